#pragma once
// PostgresDialect: the statement dialect for PostgreSQL. It writes typed literals PostgreSQL reads exactly
// (DATE '...', TIMESTAMP '...' with microseconds, TRUE/FALSE, 'Infinity'/'NaN' reals, E'...' strings when a
// backslash is present, so a literal means the same whatever standard_conforming_strings says), date parts
// on EXTRACT, DATE_TRUNC and interval arithmetic, LIMIT / FETCH FIRST ... WITH TIES in place of TOP, SPLIT
// on SPLIT_PART and the column types text, bigint, double precision, boolean, date and timestamp.

#include "velconnect/dialects/sqldialect.h"

class PostgresDialect : public SQLDialect {
public:
    // An empty version is taken as a current server; before 14 SPLIT cannot count from the right.
    explicit PostgresDialect(const VersionNumber& version = VersionNumber());

    TString QuoteStringLiteral(const TString& text) const override;
    TString FormatDatepart(Expression::DateFunction df, Expression::DatePart dp) const override;
    std::unique_ptr<IDataValueFormatter> MakeDataValueFormatter() const override;
    // A pair is supported when PostgreSQL can compute it: it has a keyword or a formula of its own.
    bool SupportsDatepart(Expression::DateFunction df, Expression::DatePart dp) const override;
    // The weekday number does not follow a start of week; week numbers, truncations and differences do.
    bool SupportsStartOfWeek(Expression::DateFunction df, Expression::DatePart dp) const override;
    // The EXTRACT(DOW ...) number of the first day of the week (Sunday 0).
    TString FormatStartOfWeek(Expression::DateStartOfWeek sow) const override;
    // Converts ICU patterns to TO_CHAR patterns.
    std::unique_ptr<ICUDateFormatConverter> MakeDateFormatConverter() const override;

    TString FormatIsDistinct(const TString& a, const TString& b, Expression::Type type, SQLJoinType joinType,
                             bool notDistinct) const override;
    // TOP n becomes LIMIT n, TOP n WITH TIES becomes FETCH FIRST n ROWS WITH TIES (when ordered), and a
    // percentage counts the rows the query gives first. INTO becomes CREATE TABLE ... AS.
    std::vector<TString> FormatSelectInto(const TString& select, const SQL::Columns& columns,
                                          const TString* from, const TString* where, const TString* groupBy,
                                          const TString* having, const TString* orderBy, double topN,
                                          SortUnits units, const TString* into) const override;
    std::vector<TString> FormatAppendInto(const TString& select, const SQL::Columns& columns,
                                          const TString* from, const TString* where, const TString* groupBy,
                                          const TString* having, const TString* orderBy, double topN,
                                          SortUnits units, const TString* into) const override;
    // Temporary tables are always local to the session in PostgreSQL: GLOBAL is not written.
    std::vector<TString> FormatCreateTable(const QualifiedName& table, bool temporary, bool global,
                                           const SQL::Columns& columns) const override;
    TString FormatColumnDefinition(const SQL::ColumnDefinition& column) const override;
    std::vector<TString> FormatExplainPlan(const TString& query) const override;

protected:
    // $1, $2, ... as PQexecParams binds them.
    std::vector<TString> GetParameterMarkers(const SQL::Columns& columns) const override;

private:
    static TString FormatRowLimit(double topN, SortUnits units, const TString* from, const TString* where,
                                  const TString* groupBy, const TString* having, const TString* orderBy);
};
