#pragma once
// BaseDialect's private data, shared by the files that implement it.

#include "velconnect/dialects/basedialect.h"

#include <map>
#include <utility>

inline const char* const kBaseDialectSource = "connectors/velconnect/main/db/BaseDialect";

struct BaseDialect::Impl {
    using FormulaKey = std::pair<int, int>; // (date function, date part)

    std::set<AggType> supportedAggs;
    mutable Expression::FunctionSet functionSet;
    TString dbClass;
    VersionNumber version;
    bool startOfWeekSupported = true;
    std::map<FormulaKey, TString> specialFormulas;
    std::map<FormulaKey, TString> customStartOfWeekFormulas;
};

// While a statement writer formats many values of one dialect on this thread, FormatDataValue reuses one
// value formatter for them instead of making one per value. Scopes nest; a formatter already in use (a
// formatter that formats values itself) is not shared.
class ScopedValueFormatterReuse {
public:
    explicit ScopedValueFormatterReuse(const BaseDialect& dialect);
    ~ScopedValueFormatterReuse();
    ScopedValueFormatterReuse(const ScopedValueFormatterReuse&) = delete;
    ScopedValueFormatterReuse& operator=(const ScopedValueFormatterReuse&) = delete;

    // The reusable formatter for `dialect` on this thread, marked in use; null when there is none.
    static IDataValueFormatter* Acquire(const BaseDialect& dialect);
    static void Release();

private:
    const BaseDialect& m_dialect;
    std::unique_ptr<IDataValueFormatter> m_formatter;
    bool m_inUse = false;
    ScopedValueFormatterReuse* m_outer;
};

// Raised when an IN-case with a NULL branch meets a dialect without ISNULL.
[[noreturn]] void ThrowCaseRequiresIsNull();
