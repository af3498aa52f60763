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

// Raised when an IN-case with a NULL branch meets a dialect without ISNULL.
[[noreturn]] void ThrowCaseRequiresIsNull();
