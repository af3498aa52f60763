/*
 * Builds the SQL text that a generic dialect emits: how literals, identifiers, NULL and booleans
 * are written, CASE templates for conditionals, and the built-in functions that the constructor
 * registers through the AddFunction helpers. SQLDialect owns two small adapter objects.
 * GetInterface hands them out when a caller asks for the SQL or protocol dialect interface, and
 * each adapter forwards every call back to the same SQLDialect. Static text helpers fit aliases to
 * a UTF-8 byte budget, hex-encode non-ASCII text and replace characters that are not allowed in
 * identifiers. Other members add a tag comment to a query and split an initial-SQL script into
 * separate statements.
 */
#include "sqldialect_impl.h"

#include "dialectfunctions.h"
#include "sqlfunctions_impl.h"

#include "velconnect/dialects/delegateddialect.h"
#include "velconnect/dialects/sqlfunctions.h"

#include "core/logging.h"

using namespace Expression;

ISQLDialect::~ISQLDialect() = default;
IProtocolDialect::~IProtocolDialect() = default;

namespace {
// Presents an SQLDialect through the delegated ISQLDialect interface by returning it from
// GetDelegate. The pointer is not owned. The SQLDialect holds this adapter in a unique_ptr, so the
// adapter dies with the dialect it points to.
class SQLDialectInner final : public Connect::impl::DelegatedISQLDialect<SQLDialect*> {
public:
    explicit SQLDialectInner(SQLDialect* dialect) : m_dialect(dialect) {}
    SQLDialect* GetDelegate() const override { return m_dialect; }

private:
    SQLDialect* m_dialect;
};

// Protocol-interface counterpart of SQLDialectInner, with the same non-owning pointer and the same
// lifetime tie to its SQLDialect.
class ProtocolDialectInner final : public Connect::impl::DelegatedIProtocolDialect<SQLDialect*> {
public:
    explicit ProtocolDialectInner(SQLDialect* dialect) : m_dialect(dialect) {}
    SQLDialect* GetDelegate() const override { return m_dialect; }

private:
    SQLDialect* m_dialect;
};

// Template for HEXBINX. %1 and %2 are the first and second real arguments. Each appears several
// times, so each argument expression is pasted into the generated SQL more than once.
const char* const kHexBinX =
    "(((CASE WHEN (ABS((%2) - (CAST( ( (%2) / SQRT(3.0) ) AS NUMERIC(18, 0) ) * SQRT(3.0)))) + SQRT(3.0) * "
    "((ABS((%1) - (CAST( ( (%1) / 3.0 ) AS NUMERIC(18, 0) ) * 3.0))) - 1.0) > 0.0 THEN 1.5 ELSE 0.0 END) - "
    "(CASE "
    "WHEN ((%1) - (CAST( ( (%1) / 3.0 ) AS NUMERIC(18, 0) ) * 3.0) < 0.0) AND ((CASE WHEN (ABS((%2) - (CAST( "
    "( "
    "(%2) / SQRT(3.0) ) AS NUMERIC(18, 0) ) * SQRT(3.0)))) + SQRT(3.0) * ((ABS((%1) - (CAST( ( (%1) / 3.0 ) "
    "AS "
    "NUMERIC(18, 0) ) * 3.0))) - 1.0) > 0.0 THEN 1.5 ELSE 0.0 END) > 0.0) THEN 3.0 ELSE 0.0 END)) + (CAST( ( "
    "(%1) "
    "/ 3.0 ) AS NUMERIC(18, 0) ) * 3.0))";

// Template for HEXBINY, built the same way as kHexBinX. The outer CAST rounds the result to
// NUMERIC(18,3).
const char* const kHexBinY =
    "CAST( (((CASE WHEN (ABS((%2) - (CAST( ( (%2) / SQRT(3.0) ) AS NUMERIC(18, 0) ) * SQRT(3.0)))) + "
    "SQRT(3.0) * "
    "((ABS((%1) - (CAST( ( (%1) / 3.0 ) AS NUMERIC(18, 0) ) * 3.0))) - 1.0) > 0.0 THEN SQRT(3.0) / 2.0 ELSE "
    "0.0 "
    "END) - (CASE WHEN ((%2) - (CAST( ( (%2) / SQRT(3.0) ) AS NUMERIC(18, 0) ) * SQRT(3.0)) < 0.0) AND "
    "((CASE WHEN "
    "(ABS((%2) - (CAST( ( (%2) / SQRT(3.0) ) AS NUMERIC(18, 0) ) * SQRT(3.0)))) + SQRT(3.0) * ((ABS((%1) - "
    "(CAST( "
    "( (%1) / 3.0 ) AS NUMERIC(18, 0) ) * 3.0))) - 1.0) > 0.0 THEN SQRT(3.0) / 2.0 ELSE 0.0 END) > 0.0) THEN "
    "SQRT(3.0) ELSE 0.0 END)) + (CAST( ( (%2) / SQRT(3.0) ) AS NUMERIC(18, 0) ) * SQRT(3.0))) AS "
    "NUMERIC(18,3) )";

// Returned by GetIfThenElseFormula. %1 is the condition, %2 the value when it is true and %3 the
// value otherwise.
const char* const kCaseFormula = "(CASE WHEN %1 THEN %2 ELSE %3 END)";

// Accepts every Type whose value lies between TYPE_BOOL and TYPE_DATE inclusive, plus
// TYPE_SPATIAL. The result therefore depends on the order of the enum's values.
bool HasConditional(Type type) {
    return (type >= TYPE_BOOL && type <= TYPE_DATE) || type == TYPE_SPATIAL;
}

// Text with every occurrence of `quote` doubled, inside `quote`s.
TString QuoteDoubling(const TString& text, QChar quote) {
    // Traced with the quote character " and the text a"b: the run a" is copied, one extra " is
    // added and the tail b follows, giving "a""b". Empty text gives just two quotes.
    TString out;
    out.reserve(text.size() + 2);
    out += quote;
    const QChar* p = text.constData();
    const int n = text.size();
    int runStart = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] == quote) {
            out.append(p + runStart, i - runStart + 1);
            out += quote;
            runStart = i + 1;
        }
    }
    out.append(p + runStart, n - runStart);
    out += quote;
    return out;
}
} // namespace

// Quotes each column's name through the dialect and separates the names with ", ". An empty list
// gives empty text.
TString JoinQuotedColumnNames(const SQLDialect& dialect, const SQL::Columns& columns) {
    TString out;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i)
            out += ", ";
        out += dialect.QuoteIdentifier(columns[i].name);
    }
    return out;
}

TString JoinQuotedNames(const SQLDialect& dialect, const std::vector<TString>& names) {
    TString out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            out += ", ";
        out += dialect.QuoteIdentifier(names[i]);
    }
    return out;
}

// Both adapters are built before the body runs, so GetInterface never sees them missing. With
// addRawSqlFunctions set, twelve passthrough functions are registered: RAWSQL_BOOL through
// RAWSQL_DATETIME, plus RAWSQLAGG_ forms of the same six types marked as aggregates.
SQLDialect::SQLDialect(const TString& dbClass, const VersionNumber& version, bool addRawSqlFunctions)
    : BaseDialect(dbClass, version), m_sqlDialectInner(std::make_unique<SQLDialectInner>(this)),
      m_protocolDialectInner(std::make_unique<ProtocolDialectInner>(this)) {
    if (addRawSqlFunctions) {
        const std::pair<const char*, Type> raw[] = {{"BOOL", TYPE_BOOL}, {"INT", TYPE_INT},
                                                    {"REAL", TYPE_REAL}, {"STR", TYPE_STR},
                                                    {"DATE", TYPE_DATE}, {"DATETIME", TYPE_DATETIME}};
        for (const auto& [suffix, type] : raw)
            AddFunctionRaw(TString("RAWSQL_") + suffix, type, false);
        for (const auto& [suffix, type] : raw)
            AddFunctionRaw(TString("RAWSQLAGG_") + suffix, type, true);
    }
    AddFunction(SQLFunctions::MakeBooleanNaryOperator(SYSFN_NARY_AND, "AND"), false);
    AddFunction(SQLFunctions::MakeBooleanNaryOperator(SYSFN_NARY_OR, "OR"), false);
    AddFunction(std::make_shared<SQLFunctions::SQLInSetOperator>(SYSFN_IN_SET, true), false);
    AddFunction(std::make_shared<SQLFunctions::SQLInSetOperator>(SYSFN_NOT_IN_SET, false), false);
    // The CASE makes DIV(x, 0) yield NULL instead of evaluating the division. For example, DIV(7,
    // 0) gives NULL.
    AddFunctionInt2("DIV", 1, "CASE WHEN %2 = 0 THEN NULL ELSE ( %1 / %2 ) END", false);
    AddFunctionReal2("HEXBINX", 1, kHexBinX, false);
    AddFunctionReal2("HEXBINY", 1, kHexBinY, false);
    AddFunction1("TIME1899", 128, TYPE_DATETIME, "(CAST('1899-12-30' AS DATE) + %1)", TYPE_DATETIME, false);
    // The setting is read once, here, so the registered function set reflects whether
    // attribute-based access control was enabled when the dialect was built.
    if (AttributeBasedAccessControl::IsEnabled())
        AddFunction(std::make_shared<UserAttributeIncludesFunction>(this), false);
}

SQLDialect::~SQLDialect() = default;

// Registers a passthrough function that this dialect formats, under the given name and return
// type. aggregate marks the RAWSQLAGG_ kind.
void SQLDialect::AddFunctionRaw(const TString& name, Type returnType, bool aggregate) {
    AddFunction(SQLFunctions::MakePassthrough(this, name, returnType, aggregate), false);
}

void SQLDialect::AddNativeSplitFunction(
    const TString& formula, const TString& fromRightFormula,
    std::function<TString(const TString&, const IBaseDialect&)> delimiterFormatter, bool zeroBasedToken,
    bool guardNull, bool coalesceSource, int maxSplits) {
    AddFunction(SQLFunctions::MakeNativeSplit(this, formula, fromRightFormula, std::move(delimiterFormatter),
                                              zeroBasedToken, guardNull, coalesceSource, maxSplits),
                true);
}

void SQLDialect::AddRecursiveSplitFunction(const TString& reverseFormula, bool nullResult, int maxSplits) {
    AddFunction(SQLFunctions::MakeRecursiveSplit(this, reverseFormula, nullResult, maxSplits), true);
}

// Registers one overload per listed type for ISNULL, IFNULL, IIF, the six comparisons, MIN and
// MAX. Overloads are keyed by argument type, so each name is added six times. Only the IFNULL
// template comes from the caller.
void SQLDialect::AddValueFunctions(const TString& ifNullFormula) {
    for (Type t : {TYPE_BOOL, TYPE_REAL, TYPE_INT, TYPE_STR, TYPE_DATETIME, TYPE_DATE}) {
        AddFunction1("ISNULL", 0, TYPE_BOOL, "(%1 IS NULL)", t, false);
        AddFunction2("IFNULL", 0, t, ifNullFormula, t, t, false);
        AddFunction3("IIF", 0, t, "(CASE WHEN %1 THEN %2 ELSE %3 END)", TYPE_BOOL, t, t, false);
        AddFunction2(OPFN_EQUALS, 0, TYPE_BOOL, "(%1 = %2)", t, t, false);
        AddFunction2("<>", 0, TYPE_BOOL, "(%1 <> %2)", t, t, false);
        AddFunction2("<", 0, TYPE_BOOL, "(%1 < %2)", t, t, false);
        AddFunction2(OPFN_LEQUAL, 0, TYPE_BOOL, "(%1 <= %2)", t, t, false);
        AddFunction2(">", 0, TYPE_BOOL, "(%1 > %2)", t, t, false);
        AddFunction2(OPFN_GEQUAL, 0, TYPE_BOOL, "(%1 >= %2)", t, t, false);
        AddFunction1("MIN", FN_AGGREGATE, t, "MIN(%1)", t, false);
        AddFunction1("MAX", FN_AGGREGATE, t, "MAX(%1)", t, false);
    }
}

// True when the dialect has either a special formula or a non-empty formatted datepart for this
// function and part. An empty FormatDatepart result means there is no formula of its own.
bool SQLDialect::HasOwnDatepart(DateFunction df, DatePart dp) const {
    return HasSpecialDatepartFormula(df, dp) || !FormatDatepart(df, dp).isEmpty();
}

// The weekday part of DF_PART and DF_NAME never takes a start-of-week setting. Every other
// combination follows BaseDialect.
bool SQLDialect::SupportsStartOfWeekButNotForWeekdays(DateFunction df, DatePart dp) const {
    if (dp == DP_weekday && (df == DF_PART || df == DF_NAME))
        return false;
    return BaseDialect::SupportsStartOfWeek(df, dp);
}

// Counts days from Sunday, which relies on DSOW_sunday through DSOW_saturday being consecutive in
// the enum. Sunday gives "0". A value outside that range also falls back to "0".
TString SQLDialect::FormatStartOfWeekFromSunday(DateStartOfWeek sow) {
    if (sow >= DSOW_sunday && sow <= DSOW_saturday)
        return TString::Number(int(sow) - int(DSOW_sunday));
    return "0";
}

// For the two interface kinds this dialect owns, the adapter pointer is written only when the
// request carries a slot, and found is set only then. The request is returned either way. Any
// other kind goes to BaseDialect.
Interface::Dialect& SQLDialect::GetInterface(Interface::Dialect& request) const {
    if (request.kind == DialectInterface::SQLDialect) {
        VEL_LOGIC_ASSERT(m_sqlDialectInner != nullptr, "m_sqlDialectInner", kSQLDialectSource);
        if (request.slot) {
            *request.slot = static_cast<void*>(m_sqlDialectInner.get());
            request.found = true;
        }
        return request;
    }
    if (request.kind == DialectInterface::ProtocolDialect) {
        VEL_LOGIC_ASSERT(m_protocolDialectInner != nullptr, "m_protocolDialectInner", kSQLDialectSource);
        if (request.slot) {
            *request.slot = static_cast<void*>(m_protocolDialectInner.get());
            request.found = true;
        }
        return request;
    }
    return BaseDialect::GetInterface(request);
}

// Literals, identifiers and conditionals.

bool SQLDialect::SupportsConditional(Type type) const {
    return HasConditional(type);
}

// An empty formula means the type has no conditional form, matching SupportsConditional.
TString SQLDialect::GetIfThenElseFormula(Type type) const {
    return HasConditional(type) ? kCaseFormula : "";
}

TString SQLDialect::FormatSimpleCase(Type, Type, const std::vector<TString>& args) const {
    return FormatSimpleCase_CASE(args);
}

TString SQLDialect::FormatIfThenElse(Type, const std::vector<TString>& args) const {
    return FormatIfThenElse_CASE(args);
}

// Each part is quoted on its own and the parts are joined with dots, so schema.t becomes
// "schema"."t". A name with no parts gives empty text.
TString SQLDialect::QuoteIdentifier(const QualifiedName& name) const {
    TString out;
    for (size_t i = 0; i < name.Parts().size(); ++i) {
        if (i)
            out += '.';
        out += QuoteIdentifier(name.Parts()[i]);
    }
    return out;
}

TString SQLDialect::QuoteIdentifier(const TString& name) const {
    return QuoteDoubling(name, u'"');
}

TString SQLDialect::QuoteStringLiteral(const TString& text) const {
    return QuoteDoubling(text, u'\'');
}

// A limit of m_maxIdentifierBytes set to 0 leaves the name untouched, because TruncateRemoteAlias
// treats 0 as no limit.
TString SQLDialect::MangleIdentifier(const TString& name) const {
    return TruncateRemoteAlias(name, m_maxIdentifierBytes);
}

TString SQLDialect::MangleTableName(const TString& name) const {
    return MangleIdentifier(name);
}

// One static instance is returned for every call and data type.
TString SQLDialect::FormatNULL(DataType) const {
    static const TString null("NULL"); // shared, so no text is made per value
    return null;
}

// Emits comparisons rather than keywords, so the literal is a boolean expression wherever it is
// placed.
TString SQLDialect::FormatTrueFalse(bool value) const {
    return value ? "(1=1)" : "(1=0)";
}

// In the nullable form, a NULL %1 fails both WHEN tests and yields NULL. In the other form it
// falls to ELSE and yields 0.
TString SQLDialect::FormatBoolAsValue(TString expr, bool nullable) const {
    return ExpandVariablesInFormula(nullable ? "(CASE WHEN %1 THEN 1 WHEN NOT %1 THEN 0 ELSE NULL END)"
                                             : "(CASE WHEN %1 THEN 1 ELSE 0 END)",
                                    {expr});
}

TString SQLDialect::FormatPlaceholder(int, DataType) const {
    return "?";
}

TString SQLDialect::FormatIsNull(const wchar_t* expr) const {
    return "(" + TString(expr) + " IS NULL)";
}

TString SQLDialect::FormatIsNotNull(const wchar_t* expr) const {
    return "(" + TString(expr) + " IS NOT NULL)";
}

bool SQLDialect::IsDataDriven() const {
    return false;
}

// Only letters and digits count, so an underscore is invalid here. ReplaceInvalidAscii keeps an
// underscore only when the underscore is itself the replacement character.
bool SQLDialect::IsValidIdentifierChar(QChar c) const {
    return c.isLetter() || c.isDigit();
}

bool SQLDialect::BinaryAliasLessThan(const TString& a, const TString& b) {
    return a.Compare(b, 1) < 0;
}

bool SQLDialect::NoCaseAliasLessThan(const TString& a, const TString& b) {
    return a.Compare(b, 0) < 0;
}

// Aliases are ordered with BinaryAliasLessThan. NoCaseAliasLessThan is not chosen here.
SQL::AliasLessThan SQLDialect::GetAliasLessThanFunc() const {
    return &SQLDialect::BinaryAliasLessThan;
}

// A maxBytes of 0 returns the text unchanged. Worked example with maxBytes 4 and "aé€": a takes 1
// byte, é takes 2 (total 3), and € would need 3 more (total 6), so the result is "aé".
TString SQLDialect::TruncateRemoteAlias(const TString& text, unsigned int maxBytes) {
    if (maxBytes == 0)
        return text;
    // The longest prefix whose UTF-8 form fits, counted code point by code point.
    unsigned bytes = 0;
    int keep = 0;
    const int n = text.size();
    while (keep < n) {
        const QChar c = text.at(keep);
        unsigned width = 0;
        int units = 1;
        // Only a valid surrogate pair is counted as 4 bytes over 2 units. A lone surrogate falls
        // through to the 3-byte case.
        if (c.isHighSurrogate() && keep + 1 < n && text.at(keep + 1).isLowSurrogate()) {
            width = 4;
            units = 2;
        } else if (c.unicode() < 0x80) {
            width = 1;
        } else if (c.unicode() < 0x800) {
            width = 2;
        } else {
            width = 3;
        }
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        keep += units;
    }
    return text.left(keep);
}

// Text with no character above 127 is returned unchanged. Otherwise the UTF-8 bytes are written
// inside x'…': ASCII bytes are copied as they are and every other byte becomes two uppercase hex
// digits. For example, "aé" becomes x'aC3A9'.
TString SQLDialect::HexEncodeNonAscii(const TString& text) {
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() > 127) {
            ascii = false;
            break;
        }
    if (ascii)
        return text;
    static const char digits[] = "0123456789ABCDEF";
    const std::string bytes = text.ToUtf8();
    std::string out = "x'";
    for (unsigned char b : bytes) {
        if (b < 128) {
            out += char(b);
        } else {
            out += digits[b >> 4];
            out += digits[b & 15];
        }
    }
    out += '\'';
    return TString(out);
}

TString SQLDialect::ReplaceInvalidAscii(const TString& text, QChar replacement) const {
    // A non-ASCII replacement is refused with a warning and replaced by an underscore, so the
    // result stays pure ASCII.
    if (replacement.unicode() > 127) {
        LogMessage(
            Severity::Warning,
            TString(
                "DebugAssert: You're using a non-ASCII replacement character. Defaulting to underscore."));
        replacement = u'_';
    }
    TString out = text;
    // The ASCII test comes first, so a non-ASCII letter is replaced even though it would pass
    // IsValidIdentifierChar. For example, "a-b é" with '_' becomes "a_b__".
    for (QChar& c : out)
        if (c.unicode() > 127 || (!IsValidIdentifierChar(c) && c != replacement))
            c = replacement;
    return out;
}

TString SQLDialect::FormatTaggedQueryString(const TString& query, const QueryTag& tag) const {
    return FormatTaggedQueryStringInternal(query, tag.FormatAttributesForPublicOutput());
}

TString SQLDialect::FormatTaggedQueryStringInternal(const TString& query, const TString& attributes) {
    if (attributes.isEmpty())
        return query;
    const TString comment = "/* " + attributes + " */";
    // An empty query does not end in a line feed.
    if (query.isEmpty() || query.back() != u'\n')
        return query + "\n" + comment;
    return query + comment + "\n";
}

std::vector<TString> SQLDialect::FormatInitialSQL(const TString& text) const {
    // A statement ends at a semicolon that ends its line (only blanks follow it before a line break or the
    // end of the text), and only where the semicolon is SQL: not inside a quoted text or identifier, a
    // dollar-quoted body or a comment. An unclosed quote runs to the end, so nothing is cut or lost.
    std::vector<TString> statements;
    // The closing semicolon is not included in a statement. Each piece is trimmed, and pieces that
    // are only blanks are dropped.
    auto add = [&](int from, int to) {
        const TString statement = text.mid(from, to - from).trimmed();
        if (!statement.isEmpty())
            statements.push_back(statement);
    };
    const int n = text.size();
    // When the closing text is absent, scanning jumps to the end, which gives the unclosed-quote
    // rule.
    auto skipPast = [&](int from, const TString& end) {
        const int at = text.indexOf(end, from);
        return at < 0 ? n : at + end.size();
    };
    auto isWordChar = [](QChar c) {
        return c.isLetterOrNumber() || c == u'_';
    };
    int start = 0;
    for (int i = 0; i < n;) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"' || c == u'`') {
            i = skipPast(i + 1, c); // a doubled quote closes and reopens, which comes to the same
        } else if (c == u'-' && next == u'-') {
            i = skipPast(i + 2, "\n");
        } else if (c == u'/' && next == u'*') {
            i = skipPast(i + 2, "*/");
        } else if (c == u'$' && (i == 0 || !isWordChar(text.at(i - 1)))) {
            // $$ or $tag$ opens a body that runs to the same delimiter; $1 is a parameter.
            int j = i + 1;
            if (j < n && !text.at(j).isDigit())
                while (j < n && isWordChar(text.at(j)))
                    ++j;
            // $$ uses "$$" as its closing text and $tag$ uses "$tag$". $1, or a $ with no closing
            // $, advances by one character and is treated as ordinary text.
            i = j < n && text.at(j) == u'$' ? skipPast(j + 1, text.mid(i, j + 1 - i)) : i + 1;
        } else if (c == u';') {
            int j = i + 1;
            bool lineEnds = false;
            for (; j < n && text.at(j).isSpace(); ++j)
                lineEnds = lineEnds || text.at(j) == u'\n';
            // Traced on "SELECT 1; SELECT 2;\nSELECT 3": the first semicolon is followed on the
            // same line by S, so there is no cut. The second is followed by a line feed, so
            // "SELECT 1; SELECT 2" is emitted and the next statement starts after the line break.
            if (lineEnds || j == n) {
                add(start, i);
                start = j;
            }
            i = j;
        } else {
            ++i;
        }
    }
    // Whatever follows the last cut, including text with no final semicolon, becomes the last
    // statement.
    add(start, n);
    return statements;
}

// This dialect produces no statement for these operations and returns empty text or an empty list.
TString SQLDialect::FormatKillSession(const TString&) const {
    return {};
}

TString SQLDialect::FormatExecuteAsUser(const TString&) const {
    return {};
}

TString SQLDialect::FormatTableDEE() const {
    return {};
}

// Always throws. This dialect has no remote-query form.
TString SQLDialect::FormatRemoteQuery(const TString&) const {
    ThrowLogicException(kSQLDialectSource, __LINE__, "Not supported");
}

std::vector<TString> SQLDialect::FormatExplainPlan(const TString&) const {
    return {};
}
