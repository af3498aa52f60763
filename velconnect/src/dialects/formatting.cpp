/*
 * Turns data values and branching expressions into SQL text for BaseDialect. DataValueFormatter is
 * a visitor: DataValue::Accept calls one Inspect method per value, which writes through Extend or
 * Write either into the formatter's own result or into a target string set by AppendTo.
 * FormatDataValue reuses one formatter per thread while a ScopedValueFormatterReuse for the same
 * dialect is open, and otherwise makes a fresh one. The CASE and IIF helpers turn lists of
 * condition and value pairs into nested SQL, and FormatInCase chooses between a simple CASE and an
 * if-then-else built on IN tests. The rest are small defaults that dialects can override.
 */
#include "basedialect_impl.h"

#include "velconnect/errors/connectivityexception.h"
#include "velconnect/strings/modulestrings.h"

#include "core/logging.h"

#include <algorithm>
#include <charconv>

using namespace Expression;

BaseDialect::DataValueFormatter::~DataValueFormatter() = default;

// A null target is always accepted and sends output back to the own result; a non-null target is
// accepted only when m_appendingClass is set and equals this object's dynamic type, and is
// otherwise refused without change.
bool BaseDialect::DataValueFormatter::AppendTo(TString* target) {
    if (target && (!m_appendingClass || *m_appendingClass != typeid(*this)))
        return false;
    m_target = target;
    return true;
}

// Without a target the own result is cleared first, so each value starts empty; a target is
// returned uncleared, so values are appended to it.
TString& BaseDialect::DataValueFormatter::Output() {
    if (m_target)
        return *m_target;
    m_result.clear();
    return m_result;
}

// Sets the own result to exactly size characters and returns the start of its buffer, not the
// start of any new room.
QChar* BaseDialect::DataValueFormatter::ExtendResult(int size) {
    m_result.resize(size);
    return m_result.data();
}

void BaseDialect::DataValueFormatter::Write(const QString& text) {
    // Copied into the result's own buffer: a formatter that is reused keeps that buffer from value to value
    // instead of sharing, and then giving up, the buffer of every text it is handed.
    std::copy(text.constData(), text.constData() + text.size(), Extend(text.size()));
}

// Every special value writes the dialect's NULL text for the type, whatever the special value is.
void BaseDialect::DataValueFormatter::InspectSpecial(SpecialValue, DataType type) {
    Write(m_dialect.FormatNULL(type));
}
void BaseDialect::DataValueFormatter::InspectBool(bool value) {
    *Extend(1) = value ? u'1' : u'0';
}
// 24 bytes holds any int64, the longest being the 20-character minimum; -42 becomes the 3
// characters "-42".
void BaseDialect::DataValueFormatter::InspectInt(int64_t value) {
    char digits[24];
    const int n = int(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    QChar* to = Extend(n);
    for (int i = 0; i < n; ++i)
        to[i] = QLatin1Char(digits[i]);
}
// When neither precision argument is -1, fixed notation with b decimals is used, so 3.14159 with b
// = 2 gives "3.14"; otherwise 17 significant digits with letters upper-cased, so 1e21 gives
// "1E+21".
void BaseDialect::DataValueFormatter::InspectReal(double value, int a, int b) {
    if (a != -1 && b != -1) {
        Write(TString::Number(value, 'f', b));
        return;
    }
    // TString::Number(value, 'G', 17), written in place.
    char digits[40];
    const int n = int(
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 17).ptr - digits);
    QChar* to = Extend(n);
    for (int i = 0; i < n; ++i)
        to[i] = QLatin1Char(digits[i] >= 'a' && digits[i] <= 'z' ? char(digits[i] - 'a' + 'A') : digits[i]);
}
// The ISO pattern and ISO default locale keep the literal the same whatever the user's locale.
void BaseDialect::DataValueFormatter::InspectDate(const DateTime& value) {
    Write(value.Format(DatePattern::DateISO, TLocale::GetISODefaultLocale()));
}
void BaseDialect::DataValueFormatter::InspectDatetime(const DateTime& value) {
    Write(value.Format(DatePattern::DateTimeISO, TLocale::GetISODefaultLocale()));
}
void BaseDialect::DataValueFormatter::InspectTime(const Time& value) {
    Write(value.Format());
}
// The collation is ignored; quoting and escaping are left to the dialect.
void BaseDialect::DataValueFormatter::InspectString(const Collation&, const TString& value) {
    Write(m_dialect.QuoteStringLiteral(value));
}
// Writes nothing and does not even clear the result, so a previous value's text would remain.
void BaseDialect::DataValueFormatter::InspectTuple(const std::vector<DataValue>&) {}
void BaseDialect::DataValueFormatter::InspectSpatial(const SpatialValue& value) {
    Write(velgeo::to_string(value.shape));
}

namespace {
// The innermost open reuse scope on this thread; scopes nest through m_outer, which the destructor
// restores.
thread_local ScopedValueFormatterReuse* tValueFormatterReuse = nullptr;
} // namespace

ScopedValueFormatterReuse::ScopedValueFormatterReuse(const BaseDialect& dialect)
    : m_dialect(dialect), m_outer(tValueFormatterReuse) {
    tValueFormatterReuse = this;
}

ScopedValueFormatterReuse::~ScopedValueFormatterReuse() {
    tValueFormatterReuse = m_outer;
}

// Gives null when no scope is open, when the scope belongs to another dialect (compared by
// address) or when its formatter is already in use by an outer call. The formatter is made on
// first use and kept until the scope closes.
IDataValueFormatter* ScopedValueFormatterReuse::Acquire(const BaseDialect& dialect) {
    ScopedValueFormatterReuse* scope = tValueFormatterReuse;
    if (!scope || &scope->m_dialect != &dialect || scope->m_inUse)
        return nullptr;
    if (!scope->m_formatter)
        scope->m_formatter = dialect.MakeDataValueFormatter();
    scope->m_inUse = true;
    return scope->m_formatter.get();
}

// Callable only after a successful Acquire on this thread while the same scope is innermost.
void ScopedValueFormatterReuse::Release() {
    tValueFormatterReuse->m_inUse = false;
}

TString BaseDialect::FormatDataValue(const DataValue& value) const {
    // A tuple leaves a formatter's result as it was, so it always gets a fresh formatter.
    if (!value.IsTuple()) {
        if (IDataValueFormatter* reused = ScopedValueFormatterReuse::Acquire(*this)) {
            // Releasing from a destructor clears the in-use mark even if Accept throws.
            struct ReleaseOnExit {
                ~ReleaseOnExit() { ScopedValueFormatterReuse::Release(); }
            } release;
            value.Accept(*reused);
            return reused->GetResult();
        }
    }
    const std::unique_ptr<IDataValueFormatter> formatter = MakeDataValueFormatter();
    value.Accept(*formatter);
    return formatter->GetResult();
}

// Expects conditions and values in pairs plus a final else: a, x, b, y, z gives "(CASE WHEN a THEN
// x WHEN b THEN y ELSE z END)".
TString BaseDialect::FormatIfThenElse_CASE(const std::vector<TString>& args) {
    VEL_LOGIC_ASSERT(args.size() >= 3, "args.size() >= 3", kBaseDialectSource);
    VEL_LOGIC_ASSERT((args.size() & 1) != 0, "(args.size() & 1) != 0", kBaseDialectSource);
    TString out = "(CASE";
    for (size_t i = 0; i + 1 < args.size(); i += 2)
        out += " WHEN " + args[i] + " THEN " + args[i + 1];
    out += " ELSE " + args.back() + " END)";
    return out;
}

// Expects the tested expression, then pairs, then the else: c, 1, 'a', 'b' gives "(CASE c WHEN 1
// THEN 'a' ELSE 'b' END)".
TString BaseDialect::FormatSimpleCase_CASE(const std::vector<TString>& args) {
    VEL_LOGIC_ASSERT(args.size() >= 2, "args.size() >= 2", kBaseDialectSource);
    VEL_LOGIC_ASSERT((args.size() & 1) == 0, "(args.size() & 1) == 0", kBaseDialectSource);
    TString out = "(CASE " + args[0];
    for (size_t i = 1; i + 1 < args.size(); i += 2)
        out += " WHEN " + args[i] + " THEN " + args[i + 1];
    out += " ELSE " + args.back() + " END)";
    return out;
}

// Builds from the inside out: with a formula such as IIF(%1, %2, %3), the arguments a, x, b, y, z
// first give IIF(b, y, z) and then IIF(a, x, IIF(b, y, z)).
TString BaseDialect::FormatIfThenElse_IIF(const TString& formula, const std::vector<TString>& args) {
    VEL_LOGIC_ASSERT(args.size() >= 3, "args.size() >= 3", kBaseDialectSource);
    VEL_LOGIC_ASSERT((args.size() & 1) != 0, "(args.size() & 1) != 0", kBaseDialectSource);
    const size_t iArgs = args.size();
    VEL_LOGIC_ASSERT(iArgs >= 1 && iArgs % 2 == 1, "iArgs >= 1 && iArgs % 2 == 1", kBaseDialectSource);
    TString out = args.back();
    // Counts the pairs down from the last to the first, so the nesting depth equals the number of
    // pairs.
    for (size_t pair = (iArgs - 1) / 2; pair-- > 0;)
        out = ExpandVariablesInFormula(formula, {args[2 * pair], args[2 * pair + 1], out});
    return out;
}

namespace {
struct CondPair {
    TString condition;
    TString value;
};

// A single pair gives its bare condition; more pairs give their conditions OR-ed inside
// parentheses.
TString JoinConditions(std::vector<CondPair>::const_iterator begin,
                       std::vector<CondPair>::const_iterator end) {
    if (end - begin == 1)
        return begin->condition;
    std::vector<TString> parts;
    for (auto it = begin; it != end; ++it)
        parts.push_back(it->condition);
    return "(" + TString::Join(parts, " OR ") + ")";
}

// Splits the pairs in halves so the nesting depth grows with the logarithm of the number of pairs.
TString BuildBalanced(const TString& formula, const std::vector<CondPair>& pairs, size_t b, size_t e,
                      const TString& elseValue) {
    VEL_LOGIC_ASSERT(b <= e, "begin <= end", kBaseDialectSource);
    const size_t n = e - b;
    if (n == 0)
        return elseValue;
    if (n == 1)
        return ExpandVariablesInFormula(formula, {pairs[b].condition, pairs[b].value, elseValue});
    // The first half gets the extra pair. For three pairs and else e, the result is IIF((c0 OR
    // c1), IIF(c0, v0, v1), IIF(c2, v2, e)).
    const size_t mid = b + (n + 1) / 2;
    const TString condition = JoinConditions(pairs.begin() + long(b), pairs.begin() + long(mid));
    // Once the OR of the half holds, its last pair needs no test of its own: that pair's value
    // becomes the else of the rest of the half.
    const TString whenTrue = BuildBalanced(formula, pairs, b, mid - 1, pairs[mid - 1].value);
    const TString whenFalse = BuildBalanced(formula, pairs, mid, e, elseValue);
    return ExpandVariablesInFormula(formula, {condition, whenTrue, whenFalse});
}
} // namespace

// With a, x, b, x, c, y, z, the first two pairs merge to ("(a OR b)", x), giving IIF((a OR b), x,
// IIF(c, y, z)).
TString BaseDialect::FormatIfThenElse_BalancedIIF(const TString& formula, const std::vector<TString>& exprs) {
    VEL_LOGIC_ASSERT((exprs.size() & 1) != 0, "exprs.size() & 1", kBaseDialectSource);
    VEL_LOGIC_ASSERT(exprs.size() >= 2, "exprs.size() >= 2", kBaseDialectSource);
    std::vector<CondPair> pairs;
    for (size_t i = 0; i + 1 < exprs.size();) {
        // Consecutive pairs with the same value become one pair with OR-ed conditions.
        size_t j = i + 2;
        // Only adjacent pairs merge, compared by their text, which keeps the first-match order of
        // the branches.
        while (j + 1 < exprs.size() && exprs[j + 1] == exprs[i + 1])
            j += 2;
        if (j == i + 2) {
            pairs.push_back({exprs[i], exprs[i + 1]});
        } else {
            std::vector<TString> conditions;
            for (size_t k = i; k < j; k += 2)
                conditions.push_back(exprs[k]);
            pairs.push_back({"(" + TString::Join(conditions, " OR ") + ")", exprs[i + 1]});
        }
        i = j;
    }
    return BuildBalanced(formula, pairs, 0, pairs.size(), exprs.back());
}

namespace {
// Rewrites e, v1, r1, ..., else as (e = v1), r1, ..., else, using the dialect's equality function
// for each comparison.
std::vector<TString> SimpleCaseToIfThenElse(const Function* equals, const std::vector<TString>& caseArgs) {
    VEL_LOGIC_ASSERT(equals, "equals", kBaseDialectSource);
    VEL_LOGIC_ASSERT(caseArgs.size() >= 2, "caseArgs.size() >= 2", kBaseDialectSource);
    VEL_LOGIC_ASSERT((caseArgs.size() & 1) == 0, "(caseArgs.size() & 1) == 0", kBaseDialectSource);
    std::vector<TString> out;
    for (size_t i = 1; i + 1 < caseArgs.size(); i += 2) {
        out.push_back(equals->Format({caseArgs[0], caseArgs[i]}, false));
        out.push_back(caseArgs[i + 1]);
    }
    out.push_back(caseArgs.back());
    return out;
}
} // namespace

TString BaseDialect::FormatSimpleCase_IIF(const TString& formula, const Function* equals,
                                          const std::vector<TString>& caseArgs) {
    return FormatIfThenElse_IIF(formula, SimpleCaseToIfThenElse(equals, caseArgs));
}

TString BaseDialect::FormatSimpleCase_BalancedIIF(const TString& formula, const Function* equals,
                                                  const std::vector<TString>& caseArgs) {
    return FormatIfThenElse_BalancedIIF(formula, SimpleCaseToIfThenElse(equals, caseArgs));
}

// Raised when a NULL branch is requested but the dialect has no ISNULL for the case type.
[[noreturn]] void ThrowCaseRequiresIsNull() {
    throw ConnectivityException(
        VelConnectStrings::LookupString(VelConnectStrings::IDS_DATASOURCE_CASE_REQUIRE_ISNULL),
        TError::ErrorInfo(VelorixError::MakeError("DataSourceException_AutoGen_0x17EE26B8"), ErrorSource(1),
                          GrpcStatus::InvalidArgument),
        ConnectivityErrorInfo(DataSourceExceptionType::Unknown, TString(), TString(), TString(), TString(),
                              TString(), "ConnectivityStage::Unknown"));
}

// Layout: the tested expression, a non-empty marker when there is a NULL branch, the NULL result,
// then value and result pairs, then the else; so the count is even and at least 4.
TString BaseDialect::FormatInCase(Type resultType, Type caseType, const std::vector<TString>& caseArgs,
                                  InCaseFormat format) const {
    VEL_LOGIC_ASSERT(caseArgs.size() >= 4, "caseArgs.size() >= 4", kBaseDialectSource);
    VEL_LOGIC_ASSERT((caseArgs.size() & 1) == 0, "(caseArgs.size() & 1) == 0", kBaseDialectSource);
    const bool hasNullBranch = !caseArgs[1].isEmpty();
    const Function* isNull = nullptr;
    if (hasNullBranch) {
        isNull = GetFunctionSet().TryResolveFunction("ISNULL", {caseType});
        if (!isNull)
            ThrowCaseRequiresIsNull();
    }
    const Function* equals = GetFunctionSet().TryResolveFunction(OPFN_EQUALS, {caseType, caseType});
    const Function* inSet = GetFunctionSet().TryResolveFunction(SYSFN_IN_SET, {caseType, caseType});
    VEL_LOGIC_ASSERT(inSet, "SYSFN_IN_SET for type " + TString(TypeName(caseType)), kBaseDialectSource);

    // A simple CASE compares with '=', which never matches NULL: the NULL branch is tested before it.
    std::vector<TString> simpleCase = {caseArgs[0]};
    // The simple CASE drops the NULL marker and NULL result, keeping the expression, the pairs and
    // the else.
    simpleCase.insert(simpleCase.end(), caseArgs.begin() + 3, caseArgs.end());
    auto simpleForm = [&]() -> TString {
        const TString simple = FormatSimpleCase(resultType, caseType, simpleCase);
        if (!hasNullBranch)
            return simple;
        return FormatIfThenElse(resultType, {isNull->Format({caseArgs[0]}, false), caseArgs[2], simple});
    };

    std::vector<TString> ifThenElse;
    if (hasNullBranch) {
        ifThenElse.push_back(isNull->Format({caseArgs[0]}, false));
        ifThenElse.push_back(caseArgs[2]);
    }
    const size_t elseIndex = caseArgs.size() - 1;
    // For e, 1, 'a', 2, 'a', 3, 'b', 'z', values 1 and 2 share 'a' and become one IN-set test, 3
    // gets an equality test with 'b', and 'z' stays the else.
    for (size_t i = 3; i < elseIndex;) {
        // A run of values with the same result becomes one IN test.
        std::vector<TString> values = {caseArgs[0], caseArgs[i]};
        size_t j = i + 2;
        while (j < elseIndex && caseArgs[j + 1] == caseArgs[i + 1]) {
            values.push_back(caseArgs[j]);
            j += 2;
        }
        if (values.size() == 2) {
            VEL_LOGIC_ASSERT(equals, "equals", kBaseDialectSource);
            ifThenElse.push_back(equals->Format(values, false));
        } else {
            ifThenElse.push_back(inSet->Format(values, false));
        }
        ifThenElse.push_back(caseArgs[i + 1]);
        i = j;
    }
    ifThenElse.push_back(caseArgs[elseIndex]);

    // A format other than the two named builds both forms and keeps the shorter text, with ties
    // going to if-then-else.
    if (format == InCaseFormat::SimpleCase)
        return simpleForm();
    if (format == InCaseFormat::IfThenElse)
        return FormatIfThenElse(resultType, ifThenElse);
    const TString simple = simpleForm();
    const TString ite = FormatIfThenElse(resultType, ifThenElse);
    return simple.size() < ite.size() ? simple : ite;
}

// Any level not listed gives an empty string.
const wchar_t* BaseDialect::GetIsolationLevelString(Connect::IsolationLevel level) const {
    switch (level) {
    case Connect::ReadUncommitted:
        return L"Read UNCOMMITTED";
    case Connect::ReadCommitted:
        return L"READ COMMITTED";
    case Connect::RepeatableRead:
        return L"REPEATABLE READ";
    case Connect::Serializable:
        return L"SERIALIZABLE";
    default:
        return L"";
    }
}

TString BaseDialect::FormatSetIsolationLevel(Connect::IsolationLevel il) const {
    VEL_LOGIC_ASSERT(il > Connect::Unspecified && il <= Connect::Serializable,
                     "il > Unspecified && il <= Serializable", kBaseDialectSource);
    // The base's own table, even when a dialect words the levels differently.
    return TString("SET TRANSACTION ISOLATION LEVEL ") + TString(BaseDialect::GetIsolationLevelString(il));
}

// The base probe is a query that needs no table.
TString BaseDialect::FormatIsConnectedProbeQuery() const {
    return "SELECT 1";
}

// The base applies no collation conversion: the expression comes back unchanged.
TString BaseDialect::FormatCollationCast(const wchar_t* expr, const Collation&, const Collation&) const {
    return TString(expr);
}

// Logs a warning and returns an empty name.
TString BaseDialect::GetCollationNameAsString(const Collation&) const {
    LogMessage(Severity::Warning, TString("GetCollationNameAsString not implemented"));
    return {};
}

// The base writes the text unchanged.
TString BaseDialect::FormatStringLiteralColumn(const TString& text) const {
    return text;
}

// The base ignores the tag and returns the query unchanged.
TString BaseDialect::FormatTaggedQueryString(const TString& query, const QueryTag&) const {
    return query;
}

// Every line, the first and blank ones included, gets two leading spaces: "a\nb" becomes "  a\n
// b".
TString BaseDialect::IndentLines(const TString& text) {
    std::vector<TString> lines = text.Split('\n');
    for (TString& line : lines)
        line.prepend("  ");
    return TString::Join(lines, "\n");
}
