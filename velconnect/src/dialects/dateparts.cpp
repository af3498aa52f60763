/*
 * Gives BaseDialect its date-part support. It registers date-part functions, adding a
 * start-of-week overload for four date functions, and stores special formulas keyed by (function,
 * part). It also says which parts and start-of-week options a dialect supports.
 * DatepartFunction::Format gets a special formula and a formatted part from its dialect and
 * expands the formula with them. ValidateLocalArg checks literal arguments against the same
 * dialect. Unsupported parts are logged through one process-wide rate limit whose clock
 * SetDatePartLogClock can replace.
 */
#include "basedialect_impl.h"
#include "dialectfunctions.h"
#include "internal/seams.h"

#include "velconnect/strings/modulestrings.h"

#include "core/logging.h"
#include "core/strings.h"

#include <mutex>

using namespace Expression;

namespace {
const char* const kDatepartFunctionSource = "connectors/velconnect/main/db/DatepartFunction";

// Indexes the table by enum value, so its entries must stay in enum order up to DF_FORMAT; any
// other value, negatives included, prints as Inv.
const char* DateFunctionAbbrev(DateFunction df) {
    static const char* const names[] = {"Na", "Pa", "Ad", "Di", "Tr", "P5", "F6"};
    return df >= 0 && df <= DF_FORMAT ? names[df] : "Inv";
}

// Same rule as above, up to DP_iso_weekday.
const char* DatePartAbbrev(DatePart dp) {
    static const char* const names[] = {"Yr", "Qt", "Mo", "YD", "Dy", "Wd", "Wk",
                                        "Hr", "Mi", "Se", "IY", "IQ", "IW", "ID"};
    return dp >= 0 && dp <= DP_iso_weekday ? names[dp] : "Inv";
}

// Shared by all dialects: the last time each (dialect name, function and part) was seen, guarded
// by the mutex; an empty clock means the steady clock is read.
struct RateLimit {
    std::mutex mutex;
    std::map<std::pair<std::string, int>, std::chrono::steady_clock::time_point> lastLogged;
    VelconnectInternal::SteadyClock clock;
};

RateLimit& Limits() {
    static RateLimit r;
    return r;
}

// Only these four date functions get the extra overload with a trailing start-of-week literal.
bool TakesStartOfWeek(DateFunction df) {
    return df == DF_NAME || df == DF_PART || df == DF_DIFF || df == DF_TRUNC;
}
} // namespace

// The leading TYPE_LITERAL is the date part. For example, arg TYPE_DATE registers (literal, date),
// and for one of the four start-of-week functions also (literal, date, literal).
void BaseDialect::AddDatepartFunction1(const TString& name, Type returnType, const TString& formula, Type arg,
                                       bool replace) {
    std::vector<Type> types = {TYPE_LITERAL, arg};
    AddFunction(std::make_shared<DatepartFunction>(this, name, returnType, formula, types), replace);
    MaybeAddDatepartFunctionOverloadWithStartOfWeekArg(name, returnType, formula, types, replace);
}

void BaseDialect::AddDatepartFunction2(const TString& name, Type returnType, const TString& formula,
                                       Type arg1, Type arg2, bool replace) {
    std::vector<Type> types = {TYPE_LITERAL, arg1, arg2};
    AddFunction(std::make_shared<DatepartFunction>(this, name, returnType, formula, types), replace);
    MaybeAddDatepartFunctionOverloadWithStartOfWeekArg(name, returnType, formula, types, replace);
}

// Unlike the one- and two-argument forms, this adds no start-of-week overload.
void BaseDialect::AddDatepartFunction(const TString& name, Type returnType, const TString& formula,
                                      std::vector<Type>& argTypes, bool replace) {
    AddFunction(std::make_shared<DatepartFunction>(this, name, returnType, formula, argTypes), replace);
}

// The overload copies the given types and appends a literal for the start of week. It uses the
// same replace flag, so replacing the base overload also replaces the extended one.
void BaseDialect::MaybeAddDatepartFunctionOverloadWithStartOfWeekArg(const TString& name, Type returnType,
                                                                     const TString& formula,
                                                                     std::vector<Type>& argTypes,
                                                                     bool replace) {
    if (!TakesStartOfWeek(EncodeDateFunction(name)))
        return;
    std::vector<Type> extended = argTypes;
    extended.push_back(TYPE_LITERAL);
    AddFunction(std::make_shared<DatepartFunction>(this, name, returnType, formula, std::move(extended)),
                replace);
}

// A later formula for the same (function, part) overwrites the earlier one.
void BaseDialect::AddSpecialDatepartFormula(DateFunction df, DatePart dp, const TString& formula) {
    m_pImpl->specialFormulas[{df, dp}] = formula;
}

// Custom start-of-week formulas are allowed only for the week and weekday parts, and are kept
// apart from the plain special formulas.
void BaseDialect::AddSpecialDatepartFormulaForCustomSOW(DateFunction df, DatePart dp,
                                                        const TString& formula) {
    VEL_LOGIC_ASSERT(dp == DP_week || dp == DP_weekday,
                     "part == Expression::DP_week || part == Expression::DP_weekday", kBaseDialectSource);
    m_pImpl->customStartOfWeekFormulas[{df, dp}] = formula;
}

// Only the plain special formulas are checked, not the custom start-of-week ones.
bool BaseDialect::HasSpecialDatepartFormula(DateFunction df, DatePart dp) const {
    return m_pImpl->specialFormulas.count({df, dp}) != 0;
}

void BaseDialect::ClearSpecialDatePartFormulas() {
    m_pImpl->specialFormulas.clear();
    m_pImpl->customStartOfWeekFormulas.clear();
}

// Erases the entries for df in the chosen map; any part value of 255 or more matches every part,
// so all of df's formulas go.
void BaseDialect::RemoveSpecialDatePartFormulas(DateFunction df, DatePart dp, bool customStartOfWeek) {
    auto& formulas = customStartOfWeek ? m_pImpl->customStartOfWeekFormulas : m_pImpl->specialFormulas;
    for (auto it = formulas.begin(); it != formulas.end();) {
        if (it->first.first == df && (dp >= 255 || it->first.second == dp))
            it = formulas.erase(it);
        else
            ++it;
    }
}

// An empty string means no formula; Format then keeps the function's registered formula.
TString BaseDialect::GetSpecialDatepartFormula(DateFunction df, DatePart dp, bool customStartOfWeek) const {
    const auto& formulas = customStartOfWeek ? m_pImpl->customStartOfWeekFormulas : m_pImpl->specialFormulas;
    const auto it = formulas.find({df, dp});
    return it == formulas.end() ? TString() : it->second;
}

// The custom map is consulted only for the week part with a non-default start of week; every other
// part, weekday included, is looked up among the plain formulas.
TString BaseDialect::GetSpecialDatepartFormula(DateFunction df, DatePart dp, DateStartOfWeek sow) const {
    return GetSpecialDatepartFormula(df, dp, dp == DP_week && sow != DSOW_default);
}

// By default every part except the ISO 8601 ones is supported, whatever the function.
bool BaseDialect::SupportsDatepartDefault(DateFunction, DatePart dp) {
    return !IsISO8601DatePart(dp);
}

bool BaseDialect::SupportsDatepart(DateFunction df, DatePart dp) const {
    return SupportsDatepartDefault(df, dp);
}

// SetStartOfWeekSupport can switch start of week off for the whole dialect, and it never applies
// to ISO parts.
bool BaseDialect::SupportsStartOfWeek(DateFunction, DatePart dp) const {
    return m_pImpl->startOfWeekSupported && !IsISO8601DatePart(dp);
}

bool BaseDialect::SupportsDatepart(const std::string& dialectName, DateFunction df, DatePart dp) {
    // 254 stands for "any ISO part": answered as ISO year, and never logged.
    const bool supported = SupportsDatepartDefault(df, dp == 254 ? DP_iso_year : dp);
    if (!supported && dp != 254)
        LogNonSupportedDatePart(dialectName, df, dp);
    return supported;
}

void BaseDialect::LogNonSupportedDatePart(const std::string& dialectName, DateFunction df, DatePart dp) {
    const size_t cut = dialectName.find("Dialect");
    const std::string name = cut == std::string::npos ? dialectName : dialectName.substr(0, cut);
    RateLimit& limits = Limits();
    bool log = false;
    {
        std::lock_guard lock(limits.mutex);
        const auto now = limits.clock ? limits.clock() : std::chrono::steady_clock::now();
        // Packs function and part as df*256+dp, which keeps pairs distinct while the part stays
        // below 256.
        const auto key = std::make_pair(name, int(df) * 256 + int(dp));
        const auto it = limits.lastLogged.find(key);
        log = it == limits.lastLogged.end() ||
              std::chrono::duration_cast<std::chrono::seconds>(now - it->second).count() > 2;
        limits.lastLogged[key] = now;
    }
    if (log)
        LogMessage(Severity::Info, TString("UnsISO8601") + "\nDB:" + TString(name) +
                                       "\nFn:" + DateFunctionAbbrev(df) + "\nPt:" + DatePartAbbrev(dp));
}

// Takes the logger's mutex, so the clock can be swapped while other threads log; an empty clock
// brings back the steady clock.
void VelconnectInternal::SetDatePartLogClock(SteadyClock clock) {
    std::lock_guard lock(Limits().mutex);
    Limits().clock = std::move(clock);
}

// By default the value is passed through unpadded.
TString BaseDialect::PadDateParse(const TString&, const TString& value) const {
    return value;
}

// Empty by default, so a week part with a custom start of week writes an empty string in that
// argument's place.
TString BaseDialect::FormatStartOfWeek(DateStartOfWeek) const {
    return {};
}

// Parse and format take an ICU-style pattern, which is converted and quoted as a string literal;
// other functions take a part name, which must encode to a valid part.
TString BaseDialect::FormatDatepartString(DateFunction df, const TString& datePart) const {
    if (df == DF_PARSE || df == DF_FORMAT)
        return QuoteStringLiteral(FormatICUDateFormat(datePart));
    const DatePart dp = EncodeDatePart(datePart);
    VEL_LOGIC_ASSERT(dp != DP_invalid, "dp != Expression::DP_invalid", kBaseDialectSource);
    return FormatDatepart(df, dp);
}

// InspectPattern returns true when the pattern has a problem (ValidateLocalArg then reads its
// error code), so a pattern that fails yields an empty string.
TString BaseDialect::FormatICUDateFormat(const TString& pattern) const {
    const std::unique_ptr<ICUDateFormatConverter> converter = MakeDateFormatConverter();
    return converter->InspectPattern(pattern) ? TString() : converter->GetResult();
}

std::unique_ptr<ICUDateFormatConverter> BaseDialect::MakeDateFormatConverter() const {
    return std::make_unique<ICUDateFormatConverter>();
}

// args are the arguments already formatted as text, with args[0] the part name or the pattern. A
// name that is not a date function, or a first argument that is not a part, is logged and then
// raised as a logic error.
TString DatepartFunction::Format(const std::vector<TString>& args, bool) const {
    const DateFunction df = EncodeDateFunction(GetName());
    if (df == DF_INVALID) {
        LogMessage(Severity::Error, TFormatString("Could not encode date function [%1]").arg(GetName()));
        ThrowLogicException(kDatepartFunctionSource, __LINE__, "df != Expression::DF_INVALID");
    }
    TString formula = GetRawFormula();
    std::vector<TString> out = args;
    if (df == DF_PARSE || df == DF_FORMAT) {
        // For parse and format, the pattern is converted and the value may be padded, each only if
        // that argument is present.
        if (!args.empty())
            out[0] = m_dialect->FormatDatepartString(df, args[0]);
        if (args.size() >= 2)
            out[1] = m_dialect->PadDateParse(args[0], args[1]);
    } else {
        const DatePart dp = args.empty() ? DP_invalid : EncodeDatePart(args[0]);
        if (dp == DP_invalid) {
            LogMessage(Severity::Error, TFormatString("Could not encode date part [%1] for function [%2]")
                                            .arg(args.empty() ? TString() : args[0])
                                            .arg(GetName()));
            ThrowLogicException(kDatepartFunctionSource, __LINE__, "dp != Expression::DP_invalid");
        }
        // The last argument is read as a start of week only if this overload ends in a literal and
        // there are at least two arguments; (week, date) alone stays at the default.
        DateStartOfWeek sow = DSOW_default;
        if (!GetArgTypes().empty() && GetArgTypes().back() == TYPE_LITERAL && args.size() >= 2)
            sow = EncodeDateStartOfWeek(args.back());
        // A special formula replaces the registered formula entirely, and the arguments are still
        // substituted into it.
        const TString special = m_dialect->GetSpecialDatepartFormula(df, dp, sow);
        if (!special.isEmpty())
            formula = special;
        out[0] = m_dialect->FormatDatepart(df, dp);
        // Only the week part has its start-of-week argument rewritten; for other parts that
        // literal stays as passed.
        if (dp == DP_week && sow != DSOW_default)
            out.back() = m_dialect->FormatStartOfWeek(sow);
    }
    return ExpandVariablesInFormula(formula, out);
}

// Returns a localized error message for a bad literal argument, or an empty string when the value
// is acceptable; index is the argument's position, and localArgs pairs literal arguments with
// their positions.
TString DatepartFunction::ValidateLocalArg(size_t index, const DataValue& value,
                                           const std::vector<std::pair<size_t, DataValue>>& localArgs) const {
    const TString text = value.AsString();
    const DateFunction df = EncodeDateFunction(GetName());
    // For parse and format, only the pattern at index 0 is checked. The converter's error code
    // picks the message, and error positions are shown 1-based.
    if (df == DF_PARSE || df == DF_FORMAT) {
        if (index != 0)
            return {};
        const std::unique_ptr<ICUDateFormatConverter> converter = m_dialect->MakeDateFormatConverter();
        if (!converter->InspectPattern(text))
            return {};
        switch (converter->GetErrorCode()) {
        case ICUDateFormatConverter::UnterminatedQuote:
        case ICUDateFormatConverter::UnknownLetter:
            return LookupTFmtStr(converter->GetErrorCode() == ICUDateFormatConverter::UnterminatedQuote
                                     ? CoreStrings::IDS_DATE_PATTERN_SYNTAX
                                     : CoreStrings::IDS_DATE_PATTERN_LETTER)
                .arg(text)
                .arg(GetName())
                .arg(converter->GetErrorText())
                .arg(converter->GetErrorPosition() + 1);
        case ICUDateFormatConverter::UnsupportedField:
            return LookupTFmtStr(CoreStrings::IDS_DATE_PATTERN_UNSUPPORTED).arg(text).arg(GetName());
        default:
            return LookupTFmtStr(CoreStrings::IDS_INVALID_ARGUMENT).arg(text).arg(GetName());
        }
    }
    // For other functions, the part at index 0 must encode and must be supported by this dialect
    // for this function.
    if (index == 0) {
        const DatePart dp = EncodeDatePart(text);
        if (dp == DP_invalid)
            return LookupTFmtStr(CoreStrings::IDS_INVALID_ARGUMENT).arg(text).arg(GetName());
        if (!m_dialect->SupportsDatepart(df, dp))
            return VelConnectStrings::LookupFormat(VelConnectStrings::IDP_ERR_EXPR_ARG_DATEPART_UNSUPPORTED)
                .arg(text)
                .arg(GetName());
        return {};
    }
    // The final literal of a start-of-week overload must encode, and the part at index 0 in
    // localArgs must allow a start of week. If index 0 is not in localArgs, no support check is
    // made.
    if (index + 1 == GetArgTypes().size() && GetArgTypes().back() == TYPE_LITERAL) {
        if (EncodeDateStartOfWeek(text) == DSOW_invalid)
            return LookupTFmtStr(CoreStrings::IDS_INVALID_START_OF_WEEK)
                .arg(static_cast<unsigned long>(index))
                .arg(GetName());
        for (const auto& [argIndex, argValue] : localArgs) {
            if (argIndex != 0)
                continue;
            const TString partText = argValue.AsString();
            if (!m_dialect->SupportsStartOfWeek(df, EncodeDatePart(partText)))
                return VelConnectStrings::LookupFormat(
                           VelConnectStrings::IDP_ERR_EXPR_ARG_STARTOFWEEK_UNSUPPORTED)
                    .arg(partText)
                    .arg(GetName());
        }
    }
    return {};
}
