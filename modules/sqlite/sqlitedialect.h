#pragma once
// SQLiteDialect: the statement dialect for SQLite. It writes literals SQLite reads (ISO-8601 date texts,
// 1/0 booleans), date parts with SQLite's date functions, LIMIT in place of TOP, and carries the string,
// comparison and conditional functions the conditional, IN-case and SPLIT paths build on.

#include "velconnect/dialects/sqldialect.h"

class SQLiteDialect : public SQLDialect {
public:
    explicit SQLiteDialect(const VersionNumber& version = VersionNumber());

    TString FormatDatepart(Expression::DateFunction df, Expression::DatePart dp) const override;
    std::unique_ptr<IDataValueFormatter> MakeDataValueFormatter() const override;
    // A pair is supported when SQLite can compute it: it has a keyword or a formula of its own.
    bool SupportsDatepart(Expression::DateFunction df, Expression::DatePart dp) const override;
    // The weekday number does not follow a start of week here; the other parts do, or ignore it.
    bool SupportsStartOfWeek(Expression::DateFunction df, Expression::DatePart dp) const override;
    // The weekday number SQLite's '%w' gives for the first day of the week (Sunday 0).
    TString FormatStartOfWeek(Expression::DateStartOfWeek sow) const override;
    // Converts ICU patterns to strftime formats.
    std::unique_ptr<ICUDateFormatConverter> MakeDateFormatConverter() const override;

    // LIMIT n after the clauses; INTO becomes CREATE TABLE ... AS. A percentage is not supported.
    std::vector<TString> FormatSelectInto(const TString& select, const SQL::Columns& columns,
                                          const TString* from, const TString* where, const TString* groupBy,
                                          const TString* having, const TString* orderBy, double topN,
                                          SortUnits units, const TString* into) const override;
    std::vector<TString> FormatAppendInto(const TString& select, const SQL::Columns& columns,
                                          const TString* from, const TString* where, const TString* groupBy,
                                          const TString* having, const TString* orderBy, double topN,
                                          SortUnits units, const TString* into) const override;
    // TEMP tables; SQLite has no global temporary tables or ON COMMIT clause.
    std::vector<TString> FormatCreateTable(const QualifiedName& table, bool temporary, bool global,
                                           const SQL::Columns& columns) const override;
    std::vector<TString> FormatExplainPlan(const TString& query) const override;

private:
    static TString FormatLimitClause(double topN, SortUnits units);
};
