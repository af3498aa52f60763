/*
 * Builds the SQL function objects a dialect registers: n-ary AND/OR, IN and NOT IN, a raw-SQL
 * passthrough, and two SPLIT implementations. Each object matches argument types in CheckArgs, may
 * check constant arguments in ValidateLocalArg, and writes SQL in Format from argument strings
 * that are already formatted. Both SPLIT classes read the dialect's own IIF, IFNULL, ISNULL, FIND,
 * LEFT, MID and LEN formulas once, in their constructors, and later fill them in with
 * ExpandVariablesInFormula. So the dialect's function set must hold those functions before a split
 * is made, and the stored dialect pointer must outlive the object, because Format dereferences it.
 */
#include "sqlfunctions_impl.h"

#include "velconnect/dialects/sqlfunctions.h"
#include "velconnect/strings/modulestrings.h"

#include "core/strings.h"

#include <limits>

using namespace Expression;

namespace SQLFunctions {

namespace {
// Source tags that the logic assertions below report.
const char* const kSQLPassthroughSource = "connectors/velconnect/main/db/SQLPassthrough";
const char* const kSQLDialectSource = "connectors/velconnect/main/db/SQLDialect";

// AND / OR over any number of boolean arguments.
class SQLBooleanNaryOperator : public Function {
public:
    SQLBooleanNaryOperator(const TString& name, const TString& keyword)
        : Function(name, FN_SYSTEM, TYPE_BOOL, true), m_keyword(keyword) {}

    bool IsVarArgs() const override { return true; }

    // The cost is always 0, so this operator never counts as a conversion; an empty list and any
    // non-boolean argument are both rejected.
    int CheckArgs(const std::vector<Type>& types, unsigned& cost) const override {
        cost = 0;
        if (types.empty())
            return MATCH_WRONG_COUNT;
        for (Type t : types)
            if (t != TYPE_BOOL)
                return MATCH_WRONG_TYPES;
        return MATCH_EXACT;
    }

    // For example, args {a, b, c} with keyword "AND" give "(a AND b AND c)"; a single argument is
    // returned without parentheses or keyword.
    TString Format(const std::vector<TString>& args, bool) const override {
        if (args.size() == 1)
            return args.front();
        return "(" + TString::Join(args, " " + m_keyword + " ") + ")";
    }

private:
    TString m_keyword;
};

// RAWSQL: the user's SQL text, with the other arguments filled into its %1, %2, ...
class SQLPassthrough : public Function {
public:
    // Only an aggregate passthrough carries FN_AGGREGATE; any other passthrough has no flags.
    SQLPassthrough(const IBaseDialect* dialect, const TString& name, Type returnType, bool aggregate)
        : Function(name, aggregate ? unsigned(FN_AGGREGATE) : 0u, returnType, true), m_returnType(returnType),
          m_aggregate(aggregate), m_dialect(dialect) {}

    bool IsVarArgs() const override { return true; }
    bool AlwaysAllowAggregates() const override { return true; }

    // Only the first argument, the SQL text, is type-checked; the arguments after it may be of any
    // type.
    int CheckArgs(const std::vector<Type>& types, unsigned& cost) const override {
        cost = 0;
        if (types.empty())
            return MATCH_WRONG_COUNT;
        if (types.front() != TYPE_STR && types.front() != TYPE_LITERAL)
            return MATCH_WRONG_TYPES;
        return MATCH_EXACT;
    }

    TString Format(const std::vector<TString>& args, bool inAggregate) const override {
        // An aggregate passthrough written outside an aggregate context becomes a NULL of its
        // return type, so that type must map to a known DataType.
        if (m_aggregate && !inAggregate) {
            const DataType dt = DataTypeFromExprType(m_returnType);
            VEL_LOGIC_ASSERT(dt != DataType::Unknown, "dt != DataType::Unknown", kSQLPassthroughSource);
            return m_dialect->FormatNULL(dt);
        }
        VEL_LOGIC_ASSERT(!args.empty(), "!args.empty()", kSQLPassthroughSource);
        // With no further arguments the text is used verbatim, so "%%" and "%1" stay as written
        // instead of going through FormatPassthroughText.
        if (args.size() == 1)
            return "(" + args.front() + ")";
        return "(" + FormatPassthroughText(args.front(), std::vector<TString>(args.begin() + 1, args.end())) +
               ")";
    }

private:
    Type m_returnType;
    bool m_aggregate;
    const IBaseDialect* m_dialect;
};

// Checks shared by both SPLIT forms.
TString ValidateSplitArg(size_t index, const DataValue& value, bool fromRightSupported, int maxSplits,
                         const TString& functionName) {
    // Index 0, the source text, is never checked here; index 1 is the delimiter and index 2 the
    // token number.
    if (index == 1) {
        if (value.AsString().isEmpty())
            return VelConnectStrings::LookupString(
                VelConnectStrings::IDP_ERR_DELIMITER_MUST_BE_AT_LEAST_LENGTH_ONE);
        return {};
    }
    if (index != 2)
        return {};
    bool ok = false;
    const double token = value.AsReal(&ok);
    if (!ok)
        return LookupTFmtStr(CoreStrings::IDS_INVALID_ARGUMENT).arg(value.AsString()).arg(functionName);
    // With maxSplits 10: a token of 11 or -11 is rejected, 0 is rejected, and -3 passes only when
    // splitting from the right is supported.
    if (!fromRightSupported && token < 0)
        return VelConnectStrings::LookupString(VelConnectStrings::IDP_ERR_SPLIT_FROM_RIGHT_NOT_SUPPORTED);
    if (token == 0)
        return VelConnectStrings::LookupString(
            VelConnectStrings::IDP_ERR_SPLIT_ON_ZEROTH_COLUMN_NOT_SUPPORTED);
    if (token > maxSplits || token < -double(maxSplits))
        return VelConnectStrings::LookupFormat(
                   VelConnectStrings::IDP_ERR_SPLIT_ON_MORE_THAN_X_COLUMNS_NOT_SUPPORTED)
            .arg(maxSplits);
    return {};
}

// The raw formula of the first overload of `name` that satisfies `wanted`, or empty.
TString FindFormula(const IBaseDialect* dialect, const TString& name,
                    const std::function<bool(const Function&)>& wanted) {
    TString formula;
    // The callback stores the formula of a matching overload and returns true for it; when no
    // overload matches, the result stays empty, and callers use that to detect a missing function.
    dialect->GetFunctionSet().HasFunction(name, [&](const Function& fn) {
        if (!wanted(fn))
            return false;
        formula = fn.GetRawFormula(false);
        return true;
    });
    return formula;
}

// A varargs overload never matches, whatever the size of its declared list.
bool HasArgs(const Function& fn, size_t count) {
    return !fn.IsVarArgs() && fn.GetArgTypes().size() == count;
}

// The empty string in the dialect's own quoting, used as the fallback value in IFNULL.
TString EmptyStringLiteral(const IBaseDialect& dialect) {
    return dialect.QuoteStringLiteral(TString(""));
}

// Source text, delimiter, token number.
const std::vector<Type> kSplitArgs = {TYPE_STR, TYPE_STR, TYPE_INT};

// SPLIT through the database's own split function.
class NativeSplitFunction : public Function {
public:
    // The two formulas are expanded with {source, delimiter, token}; an empty fromRightFormula
    // means negative tokens are rejected during validation.
    NativeSplitFunction(const IBaseDialect* dialect, const TString& formula, const TString& fromRightFormula,
                        std::function<TString(const TString&, const IBaseDialect&)> delimiterFormatter,
                        bool zeroBasedToken, bool guardNull, bool coalesceSource, int maxSplits)
        : Function("SPLIT", FN_STRING_SPLIT, TYPE_STR, formula, kSplitArgs),
          m_fromRightFormula(fromRightFormula), m_delimiterFormatter(std::move(delimiterFormatter)),
          m_zeroBasedToken(zeroBasedToken), m_maxSplits(maxSplits), m_dialect(dialect) {
        m_iifFormula = FindFormula(dialect, "IIF", [](const Function& fn) {
            return HasArgs(fn, 3) && fn.GetReturnType() == TYPE_STR;
        });
        m_ifNullFormula =
            FindFormula(dialect, "IFNULL", [](const Function& fn) { return fn.GetReturnType() == TYPE_STR; });
        m_isNullFormula = FindFormula(dialect, "ISNULL", [](const Function& fn) {
            return HasArgs(fn, 1) && fn.GetArgTypes().front() == TYPE_STR;
        });
        // The NULL guard and the source coalescing are each switched off when a formula they need
        // is missing from the dialect.
        m_guardNull =
            guardNull && !m_iifFormula.isEmpty() && !m_ifNullFormula.isEmpty() && !m_isNullFormula.isEmpty();
        m_coalesceSource = coalesceSource && !m_ifNullFormula.isEmpty();
    }

    TString Format(const std::vector<TString>& args, bool) const override {
        VEL_LOGIC_ASSERT(args.size() == 3, "args.size() == 3", kSQLDialectSource);
        const TString& source = args[0];
        // A token text before "0" is a negative number: split from the right.
        const bool fromRight = args[2] < QString("0");
        const TString formula = fromRight ? m_fromRightFormula : GetRawFormula(false);
        VEL_LOGIC_ASSERT(!formula.isEmpty(), "!formula.isEmpty()", kSQLDialectSource);
        std::vector<TString> out = args;
        // The source becomes IFNULL(source, ''), so a NULL source is split as an empty string.
        if (m_coalesceSource)
            out[0] = ExpandVariablesInFormula(m_ifNullFormula, {args[0], EmptyStringLiteral(*m_dialect)});
        // The delimiter is quoted here, so args[1] must be its plain, unquoted text.
        out[1] = m_delimiterFormatter ? m_delimiterFormatter(args[1], *m_dialect)
                                      : m_dialect->QuoteStringLiteral(args[1]);
        // For a zero-based database function, token "3" is written as 2.
        if (m_zeroBasedToken)
            out[2] = TString::Number(args[2].toLongLong() - 1);
        TString result = ExpandVariablesInFormula(formula, out);
        // The result becomes IIF(ISNULL(source), NULL, IFNULL(result, '')): a NULL source still
        // gives NULL, even when the source was coalesced above, and a missing token gives ''.
        if (m_guardNull)
            result = ExpandVariablesInFormula(
                m_iifFormula,
                {ExpandVariablesInFormula(m_isNullFormula, {source}), m_dialect->FormatNULL(DataType::String),
                 ExpandVariablesInFormula(m_ifNullFormula, {result, EmptyStringLiteral(*m_dialect)})});
        return result;
    }

    TString ValidateLocalArg(size_t index, const DataValue& value,
                             const std::vector<std::pair<size_t, DataValue>>&) const override {
        return ValidateSplitArg(index, value, !m_fromRightFormula.isEmpty(), m_maxSplits, GetName());
    }

private:
    TString m_fromRightFormula;
    TString m_ifNullFormula;
    TString m_isNullFormula;
    TString m_iifFormula;
    // When this is empty, the delimiter goes through QuoteStringLiteral.
    std::function<TString(const TString&, const IBaseDialect&)> m_delimiterFormatter;
    bool m_zeroBasedToken;
    bool m_guardNull = false;
    bool m_coalesceSource = false;
    int m_maxSplits;
    const IBaseDialect* m_dialect;
};

// SPLIT for databases without one, written with FIND, LEFT, MID and LEN: token k starts after the
// (k-1)-th delimiter. Splitting from the right runs the same on the reversed text.
class RecursiveSplitFunction : public Function {
public:
    // An empty reverseFormula means negative tokens are rejected; nullResult chooses whether a
    // missing token gives NULL or ''.
    RecursiveSplitFunction(const IBaseDialect* dialect, const TString& reverseFormula, bool nullResult,
                           int maxSplits)
        : Function("SPLIT", FN_STRING_SPLIT, TYPE_STR, TString(), kSplitArgs),
          m_reverseFormula(reverseFormula), m_nullResult(nullResult), m_maxSplits(maxSplits),
          m_dialect(dialect) {
        m_iifIntFormula = FindFormula(dialect, "IIF", [](const Function& fn) {
            return HasArgs(fn, 3) && fn.GetReturnType() == TYPE_INT;
        });
        m_iifStrFormula = FindFormula(dialect, "IIF", [](const Function& fn) {
            return HasArgs(fn, 3) && fn.GetReturnType() == TYPE_STR;
        });
        m_find2Formula = FindFormula(dialect, "FIND", [](const Function& fn) { return HasArgs(fn, 2); });
        m_find3Formula = FindFormula(dialect, "FIND", [](const Function& fn) { return HasArgs(fn, 3); });
        m_leftFormula = FindFormula(dialect, "LEFT", [](const Function& fn) { return HasArgs(fn, 2); });
        m_midFormula = FindFormula(dialect, "MID", [](const Function& fn) { return HasArgs(fn, 2); });
        m_lenFormula = FindFormula(dialect, "LEN", [](const Function& fn) { return HasArgs(fn, 1); });
        m_ifNullFormula =
            FindFormula(dialect, "IFNULL", [](const Function& fn) { return fn.GetReturnType() == TYPE_STR; });
        m_isNullFormula = FindFormula(dialect, "ISNULL", [](const Function& fn) {
            return HasArgs(fn, 1) && fn.GetArgTypes().front() == TYPE_STR;
        });
        // The value Token returns when the requested token does not exist.
        m_nullText = nullResult ? dialect->FormatNULL(DataType::String) : EmptyStringLiteral(*dialect);
    }

    TString Format(const std::vector<TString>& args, bool) const override {
        VEL_LOGIC_ASSERT(args.size() == 3, "args.size() == 3", kSQLDialectSource);
        // Only these formulas are required; without IFNULL, Format skips the final NULL wrapping.
        VEL_LOGIC_ASSERT(!m_iifIntFormula.isEmpty() && !m_find2Formula.isEmpty() &&
                             !m_find3Formula.isEmpty() && !m_leftFormula.isEmpty() &&
                             !m_midFormula.isEmpty() && !m_lenFormula.isEmpty(),
                         "SPLIT needs IIF, FIND, LEFT, MID and LEN", kSQLDialectSource);
        const TString source = args[0];
        TString delimiter = m_dialect->QuoteStringLiteral(args[1]);
        // The length of the raw delimiter text, so quote characters and escapes added by quoting
        // are not counted.
        const int delimiterLength = args[1].size();
        TString result;
        // A token text after "0" is a positive number.
        if (args[2] > QString("0")) {
            result = Token(int(args[2].toLongLong()), source, delimiter, TString::Number(delimiterLength));
        } else {
            VEL_LOGIC_ASSERT(!m_reverseFormula.isEmpty(), "!reverseFormula.isEmpty()", kSQLDialectSource);
            const int token = -int(args[2].toLongLong());
            VEL_LOGIC_ASSERT(token >= 1, "token != 0", kSQLDialectSource);
            const TString reversed = Rev(source);
            // A one-character delimiter is its own reverse, so it needs no REVERSE call.
            if (delimiterLength > 1)
                delimiter = Rev(delimiter);
            // Token -1 on "a,b,c" takes token 1 of "c,b,a", which is "c", and reverses it back to
            // "c".
            result = Rev(Token(token, reversed, delimiter, TString::Number(delimiterLength)));
        }
        // A NULL source already yields NULL, because FIND and LEFT propagate it, so the wrap is
        // only needed to turn missing tokens into '' while keeping a NULL source as NULL.
        if (m_nullResult || m_ifNullFormula.isEmpty())
            return result;
        return ExpandVariablesInFormula(m_iifStrFormula,
                                        {ExpandVariablesInFormula(m_isNullFormula, {source}),
                                         m_dialect->FormatNULL(DataType::String),
                                         ExpandVariablesInFormula(m_ifNullFormula, {result, m_nullText})});
    }

    TString ValidateLocalArg(size_t index, const DataValue& value,
                             const std::vector<std::pair<size_t, DataValue>>&) const override {
        return ValidateSplitArg(index, value, !m_reverseFormula.isEmpty(), m_maxSplits, GetName());
    }

private:
    // Each helper substitutes its arguments into the dialect's formula, building nested SQL text
    // rather than values.
    TString Rev(const TString& a) const { return ExpandVariablesInFormula(m_reverseFormula, {a}); }
    TString Find(const TString& a, const TString& b) const {
        return ExpandVariablesInFormula(m_find2Formula, {a, b});
    }
    TString Find(const TString& a, const TString& b, const TString& c) const {
        return ExpandVariablesInFormula(m_find3Formula, {a, b, c});
    }
    TString Iif(const TString& a, const TString& b, const TString& c) const {
        return ExpandVariablesInFormula(m_iifIntFormula, {a, b, c});
    }
    TString Left(const TString& a, const TString& b) const {
        return ExpandVariablesInFormula(m_leftFormula, {a, b});
    }
    TString Mid(const TString& a, const TString& b) const {
        return ExpandVariablesInFormula(m_midFormula, {a, b});
    }
    TString Len(const TString& a) const { return ExpandVariablesInFormula(m_lenFormula, {a}); }

    // Builds the SQL for token n (1-based) of s, split on the quoted delimiter d of length L.
    // Example with s "a,b,c" and L 1: first is 2, so token 1 is LEFT(s, 1), which is "a". For n 3,
    // pos[2] is FIND(s, d, 3) = 4, and rest is MID(s, 5) = "c", which contains no delimiter, so
    // the result is "c".
    TString Token(int n, const TString& s, const TString& d, const TString& L) const {
        const TString first = Find(s, d);
        if (n == 1)
            return Iif(first + "= 0", s, Left(s, first + "- 1"));
        // pos[k]: where the k-th delimiter is searched for; next[k]: where the search after it starts.
        std::vector<TString> pos(static_cast<size_t>(n)), next(static_cast<size_t>(n));
        pos[1] = first;
        // When a delimiter is missing, the next search starts at LEN(s) + 1, past the end, so
        // every later FIND returns 0 instead of starting over and finding the first delimiter
        // again.
        next[1] = Iif(first + "= 0", Len(s) + "+ 1", first + "+ " + L);
        for (int k = 2; k < n; ++k) {
            pos[size_t(k)] = Find(s, d, pos[size_t(k - 1)] + "+ " + L);
            // next[n-1] is never read, so the loop does not build it.
            if (k < n - 1)
                next[size_t(k)] =
                    Iif(Find(s, d, next[size_t(k - 1)]) + "= 0", Len(s) + "+ 1", pos[size_t(k)] + "+ " + L);
        }
        // start is 0 exactly when fewer than n-1 delimiters exist. It follows the next chain,
        // because pos values computed after a missing delimiter would search from L again.
        const TString start = n - 1 == 1 ? first : Find(s, d, next[size_t(n - 2)]);
        const TString rest = Mid(s, pos[size_t(n - 1)] + "+ " + L);
        const TString found = Find(rest, d);
        // Token 4 of "a,b,c" gives a start of FIND(s, d, 5) = 0, so the result is the null text.
        return Iif(start + "= 0", m_nullText, Iif(found + "= 0", rest, Left(rest, found + "- 1")));
    }

    TString m_reverseFormula;
    TString m_iifIntFormula;
    TString m_iifStrFormula;
    TString m_find2Formula;
    TString m_find3Formula;
    TString m_leftFormula;
    TString m_midFormula;
    TString m_lenFormula;
    TString m_ifNullFormula;
    TString m_isNullFormula;
    bool m_nullResult;
    TString m_nullText;
    int m_maxSplits;
    const IBaseDialect* m_dialect;
};
} // namespace

// positive chooses IN; otherwise the operator writes NOT IN.
SQLInSetOperator::SQLInSetOperator(const TString& name, bool positive)
    : Function(name, FN_SYSTEM, TYPE_BOOL, true), m_positive(positive) {}

SQLInSetOperator::~SQLInSetOperator() = default;

bool SQLInSetOperator::IsVarArgs() const {
    return true;
}

// The first type is the tested value and the rest are set members. A TYPE_TUPLE tested value
// accepts members of any type; otherwise each INT/REAL or DATE/DATETIME mismatch adds 1 to the
// cost, and any other mismatch fails.
int SQLInSetOperator::CheckArgs(const std::vector<Type>& types, unsigned& cost) const {
    cost = 0;
    if (types.size() < 2)
        return MATCH_WRONG_COUNT;
    const Type tested = types.front();
    for (size_t i = 1; i < types.size(); ++i) {
        const Type t = types[i];
        if (t == tested || tested == TYPE_TUPLE)
            continue;
        const bool converts =
            (t == TYPE_INT && tested == TYPE_REAL) || (t == TYPE_REAL && tested == TYPE_INT) ||
            (t == TYPE_DATETIME && tested == TYPE_DATE) || (t == TYPE_DATE && tested == TYPE_DATETIME);
        if (!converts)
            return MATCH_WRONG_TYPES;
        ++cost;
    }
    // A tested INT against {INT, REAL, REAL} gives cost 2 and MATCH_CONVERTED.
    return cost > 0 ? MATCH_CONVERTED : MATCH_EXACT;
}

TString SQLInSetOperator::Format(const std::vector<TString>& args, bool) const {
    VEL_LOGIC_ASSERT(args.size() >= 2, "args.size() >= 2", kSQLDialectSource);
    // Args {x, 1, 2} give "(x IN (1, 2))".
    TString out = "(" + args[0] + (m_positive ? " IN (" : " NOT IN (") + args[1];
    for (size_t i = 2; i < args.size(); ++i)
        out += ", " + args[i];
    out += "))";
    return out;
}

// Placeholders are 1-based. Substituted text is copied into out and never rescanned, so a "%1"
// inside an argument stays literal.
TString FormatPassthroughText(const TString& sql, const std::vector<TString>& args) {
    const int n = sql.size();
    TString out;
    out.reserve(n + 16);
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i + 1 < n && sql.at(i + 1) == u'%') { // a pair is one literal percent sign
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= n || !sql.at(i + 1).isDigit()) { // a lone percent sign stays as it is
            out += c;
            continue;
        }
        // %n, or %nn when the two-digit number names an argument.
        int index = sql.at(i + 1).digitValue();
        int len = 2;
        // Two digits are taken only when that number names an argument: with 3 args, "%12" is
        // args[0] followed by "2"; with 12 args, it is args[11].
        if (i + 2 < n && sql.at(i + 2).isDigit()) {
            const int two = index * 10 + sql.at(i + 2).digitValue();
            if (two >= 1 && size_t(two) <= args.size()) {
                index = two;
                len = 3;
            }
        }
        if (index >= 1 && size_t(index) <= args.size()) {
            out += args[size_t(index - 1)];
            i += len - 1;
        } else {
            // "%0" and "%7" with fewer than 7 args keep the percent sign, and the digit is copied
            // on the next pass of the loop.
            out += c; // a placeholder without an argument stays as written
        }
    }
    return out;
}

// The factories return the classes above, which are hidden in this file, as shared FunctionPtr
// objects.
FunctionPtr MakeBooleanNaryOperator(const TString& name, const TString& keyword) {
    return std::make_shared<SQLBooleanNaryOperator>(name, keyword);
}

FunctionPtr MakePassthrough(const IBaseDialect* dialect, const TString& name, Type returnType,
                            bool aggregate) {
    return std::make_shared<SQLPassthrough>(dialect, name, returnType, aggregate);
}

FunctionPtr MakeNativeSplit(const IBaseDialect* dialect, const TString& formula,
                            const TString& fromRightFormula,
                            std::function<TString(const TString&, const IBaseDialect&)> delimiterFormatter,
                            bool zeroBasedToken, bool guardNull, bool coalesceSource, int maxSplits) {
    return std::make_shared<NativeSplitFunction>(dialect, formula, fromRightFormula,
                                                 std::move(delimiterFormatter), zeroBasedToken, guardNull,
                                                 coalesceSource, maxSplits);
}

FunctionPtr MakeRecursiveSplit(const IBaseDialect* dialect, const TString& reverseFormula, bool nullResult,
                               int maxSplits) {
    return std::make_shared<RecursiveSplitFunction>(dialect, reverseFormula, nullResult, maxSplits);
}

} // namespace SQLFunctions
