#pragma once
// Function objects whose SQL is computed rather than filled into a fixed formula. Only the IN-set
// operator is exported; the others are registered by SQLDialect and reached through its function table.

#include "velconnect/export.h"

#include "querycore/expression.h"

namespace SQLFunctions {

// x IN (a, b, ...) or x NOT IN (...). The first argument is the tested value; the others must be of its
// type, or convertible (integer and real, date and date-time).
class VELCONNECT_EXPORT SQLInSetOperator : public Expression::Function {
public:
    SQLInSetOperator(const TString& name, bool positive);
    ~SQLInSetOperator() override;
    int CheckArgs(const std::vector<Expression::Type>& types, unsigned& cost) const override;
    TString Format(const std::vector<TString>& args, bool inAggregate) const override;
    bool IsVarArgs() const override;

private:
    bool m_positive;
};

} // namespace SQLFunctions
