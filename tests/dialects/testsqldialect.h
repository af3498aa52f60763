#pragma once
// The smallest concrete SQLDialect: standard date-part keywords and the base value formatter. Tests reach
// the protected builders and helpers through it.

#include "velconnect/dialects/sqldialect.h"

#include <ostream>

class TestSQLDialect : public SQLDialect {
public:
    explicit TestSQLDialect(bool addRawSqlFunctions = false)
        : SQLDialect("testsql", VersionNumber(), addRawSqlFunctions) {}

    TString FormatDatepart(Expression::DateFunction, Expression::DatePart dp) const override {
        return dp <= Expression::DP_second ? Expression::DatePartName(dp).toUpper() : TString();
    }
    std::unique_ptr<IDataValueFormatter> MakeDataValueFormatter() const override {
        return std::make_unique<BaseDialect::DataValueFormatter>(*this);
    }

    void SetMaxIdentifierBytes(uint32_t bytes) { m_maxIdentifierBytes = bytes; }

    using BaseDialect::AddFunction;
    using BaseDialect::AddFunction1;
    using BaseDialect::AddFunction2;
    using BaseDialect::AddFunction3;
    using SQLDialect::AddFunctionRaw;
    using SQLDialect::AddNativeSplitFunction;
    using SQLDialect::AddRecursiveSplitFunction;
    using SQLDialect::FormatTaggedQueryStringInternal;
    using SQLDialect::TruncateRemoteAlias;
};

// Readable failure messages for texts.
inline void PrintTo(const TString& text, std::ostream* os) {
    *os << '"' << text.ToUtf8() << '"';
}
