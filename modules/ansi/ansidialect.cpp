/*
 * Implements standard SQL output for AnsiDialect. Conditionals always render as CASE, quotes are
 * escaped by doubling, and booleans become constant comparisons. Values go through the base
 * dialect's formatter.
 */
#include "ansidialect.h"

using namespace Expression;

AnsiDialect::AnsiDialect(const TString& dbClass, const VersionNumber& version)
    : BaseDialect(dbClass, version) {}

bool AnsiDialect::SupportsConditional(Type) const {
    return true;
}

TString AnsiDialect::FormatSimpleCase(Type, Type, const std::vector<TString>& args) const {
    return FormatSimpleCase_CASE(args);
}

TString AnsiDialect::FormatIfThenElse(Type, const std::vector<TString>& args) const {
    return FormatIfThenElse_CASE(args);
}

TString AnsiDialect::FormatDatepart(DateFunction, DatePart dp) const {
    static const char* const keywords[] = {"YEAR", "QUARTER", "MONTH", "DOY",    "DAY",
                                           "DOW",  "WEEK",    "HOUR",  "MINUTE", "SECOND"};
    // The keyword is chosen by indexing with dp's own value, so the table's order must follow the
    // enumeration. A part outside DP_year..DP_second yields an empty string.
    return dp >= DP_year && dp <= DP_second ? TString(keywords[dp]) : TString();
}

TString AnsiDialect::QuoteIdentifier(const QualifiedName& name) const {
    std::vector<TString> parts;
    for (const TString& p : name.Parts())
        parts.push_back(QuoteIdentifier(p));
    // Each part is quoted on its own, so a dot inside a part stays inside its quotes: parts s and
    // a.b give "s"."a.b".
    return TString::Join(parts, ".");
}

TString AnsiDialect::QuoteIdentifier(const TString& name) const {
    TString body = name;
    body.replace("\"", "\"\"");
    return "\"" + body + "\"";
}

TString AnsiDialect::QuoteStringLiteral(const TString& text) const {
    TString body = text;
    body.replace("'", "''");
    return "'" + body + "'";
}

TString AnsiDialect::MangleIdentifier(const TString& name) const {
    TString out = name;
    for (QChar& c : out)
        if (!c.isLetterOrNumber() && c != u'_')
            c = u'_';
    return out;
}

TString AnsiDialect::FormatNULL(DataType) const {
    return "NULL";
}

TString AnsiDialect::FormatTrueFalse(bool value) const {
    return value ? "(1=1)" : "(1=0)";
}

TString AnsiDialect::FormatBoolAsValue(TString expr, bool value) const {
    // With value false, a true expr gives 0. A NULL expr falls to ELSE, giving 0 when value is
    // true and 1 when it is false.
    return "(CASE WHEN " + expr + " THEN " + (value ? "1" : "0") + " ELSE " + (value ? "0" : "1") + " END)";
}

std::unique_ptr<IDataValueFormatter> AnsiDialect::MakeDataValueFormatter() const {
    return std::make_unique<BaseDialect::DataValueFormatter>(*this);
}
