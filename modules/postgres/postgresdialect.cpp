/*
 * Makes SQL in PostgreSQL's form: the constructor registers templates in which %1, %2, ... stand
 * for a function's arguments, and FormatDatepart supplies the part keyword or interval that fills
 * %1 in the generic date templates. Parts PostgreSQL cannot serve through a plain EXTRACT,
 * DATE_TRUNC or interval get special formulas, built as text by the helpers in the anonymous
 * namespace. Every date argument goes through a TIMESTAMP cast so that time-zone-dependent
 * overloads are never picked. String literals come from one writer, used both by the value
 * formatter and by QuoteStringLiteral. The remaining methods format row limits, SELECT INTO,
 * INSERT SELECT, column definitions and $n parameter markers.
 */
#include "postgresdialect.h"

#include <cmath>
#include <limits>

using namespace Expression;

namespace {
// Names this dialect as the source in the VEL_LOGIC_ASSERT checks of FormatRowLimit and
// FormatAppendInto.
const char* const kPostgresDialectSource = "connectors/velconnect/main/db/PostgresDialect";

// Each generic date function is registered once per entry, so DATE and DATETIME arguments share
// the same templates.
const Type kDateTypes[] = {TYPE_DATE, TYPE_DATETIME};

// A literal PostgreSQL reads the same under either standard_conforming_strings setting: '...' with quotes
// doubled, or, when the text holds a backslash, E'...' with backslashes doubled as well. Written straight
// into the room `extend` gives for it, so a bulk insert makes no text per value.
template <class Extend> void WriteStringLiteral(const TString& value, Extend extend) {
    // The first pass only counts, so that the output can be sized exactly before anything is
    // written.
    const QChar* from = value.constData();
    const int n = value.size();
    int doubled = 0;
    bool backslash = false;
    for (int i = 0; i < n; ++i) {
        const bool quote = from[i] == u'\'', slash = from[i] == u'\\';
        doubled += quote || slash ? 1 : 0;
        backslash = backslash || slash;
    }
    // The size is the text, one extra character per quote or backslash, two quotes, and the E when
    // needed. For a'b\c that is 5 + 2 + 3 = 10 characters: E'a''b\\c'. The last write does not
    // advance, so the room is filled exactly.
    QChar* to = extend(n + doubled + (backslash ? 3 : 2));
    // The E prefix appears only when a backslash is present, so text without one stays a plain
    // standard literal.
    if (backslash)
        *to++ = u'E';
    *to++ = u'\'';
    for (int i = 0; i < n; ++i) {
        *to++ = from[i];
        // Doubling the quote is correct in both literal forms; a doubled backslash only ever
        // appears inside an E'...' literal.
        if (from[i] == u'\'' || from[i] == u'\\')
            *to++ = from[i];
    }
    *to = u'\'';
}

// Typed literals, so that a value means the same in a VALUES list, a comparison or a function argument.
class PostgresValueFormatter : public BaseDialect::DataValueFormatter {
public:
    explicit PostgresValueFormatter(const IBaseDialect& dialect) : DataValueFormatter(dialect) {
        AllowAppending(typeid(PostgresValueFormatter));
    }

    // PostgreSQL's boolean keywords, so the value stays boolean rather than becoming an integer.
    void InspectBool(bool value) override { Write(value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); }
    // NaN, -0 and the infinities have no numeric literal, so each is cast from its text spelling.
    // NaN is tested first, and -0 is told apart from 0 by its sign bit. Every finite nonzero
    // value, and +0, goes to the base formatter with a and b unchanged.
    void InspectReal(double value, int a, int b) override {
        if (std::isnan(value))
            Write(QStringLiteral("CAST('NaN' AS DOUBLE PRECISION)"));
        else if (value == 0 && std::signbit(value))
            Write(QStringLiteral("CAST('-0' AS DOUBLE PRECISION)")); // a numeric literal has no -0
        else if (std::isinf(value))
            Write(value > 0 ? QStringLiteral("CAST('Infinity' AS DOUBLE PRECISION)")
                            : QStringLiteral("CAST('-Infinity' AS DOUBLE PRECISION)"));
        else
            BaseDialect::DataValueFormatter::InspectReal(value, a, b);
    }
    void InspectDate(const DateTime& value) override { WriteDateTime(value, false); }
    void InspectDatetime(const DateTime& value) override { WriteDateTime(value, true); }
    // A TIME literal of the value's own Format text, so it is compared as a time, not as text.
    void InspectTime(const Time& value) override { Write("TIME '" + value.Format() + "'"); }
    // The collation does not change the literal, so it is ignored.
    void InspectString(const Collation&, const TString& value) override {
        WriteStringLiteral(value, [this](int size) { return Extend(size); });
    }
    // The shape's text form is written as an ordinary string literal, with no cast added.
    void InspectSpatial(const SpatialValue& value) override {
        WriteStringLiteral(velgeo::to_string(value.shape), [this](int size) { return Extend(size); });
    }

private:
    // Years before 1 are written the way PostgreSQL counts them: year 0 is 1 BC.
    void WriteDateTime(const DateTime& value, bool withTime) {
        // Example: year 0 is written as year 1 with " BC", year -44 as 45 BC. Year 1 and later are
        // left as they are.
        DateTime shown = value;
        const bool bc = value.year <= 0;
        if (bc)
            shown.year = 1 - value.year;
        Write((withTime ? "TIMESTAMP '" : "DATE '") +
              shown.Format(withTime ? DatePattern::DateTimeISO : DatePattern::DateISO,
                           TLocale::GetISODefaultLocale()) +
              (bc ? " BC'" : "'"));
    }
};

// ICU pattern fields to TO_CHAR fields; literals go in double quotes.
class ToCharConverter : public ICUDateFormatConverter {
protected:
    // Exact, case-sensitive matches only: "M" gives FMMM (no zero padding) and "SSS" gives MS
    // (milliseconds). A field not in the table gives an empty text.
    TString ConvertField(const TString& field) const override {
        static const std::pair<const char*, const char*> fields[] = {
            {"y", "YYYY"},   {"yyyy", "YYYY"},    {"yy", "YY"},      {"M", "FMMM"},   {"MM", "MM"},
            {"MMM", "Mon"},  {"MMMM", "FMMonth"}, {"d", "FMDD"},     {"dd", "DD"},    {"D", "FMDDD"},
            {"DDD", "DDD"},  {"EEE", "Dy"},       {"EEEE", "FMDay"}, {"H", "FMHH24"}, {"HH", "HH24"},
            {"h", "FMHH12"}, {"hh", "HH12"},      {"mm", "MI"},      {"ss", "SS"},    {"SSS", "MS"},
            {"a", "AM"},
        };
        for (const auto& [icu, toChar] : fields)
            if (field == icu)
                return toChar;
        return {};
    }
    // In a TO_CHAR pattern, double-quoted text is copied as it is, and a backslash escapes a quote
    // inside it. Backslashes are doubled before quotes are escaped, so the escapes just added are
    // not doubled again. For example, say "hi" becomes "say \"hi\"".
    TString ConvertLiteral(const TString& literal) const override {
        TString body = literal;
        body.replace("\\", "\\\\").replace("\"", "\\\"");
        return "\"" + body + "\"";
    }
};

// Pieces of the date-part formulas. %2 (and %3 for two dates) are the date arguments; they are cast to
// TIMESTAMP so that a date never resolves to the time-zone-dependent timestamptz overloads.
TString Ts(const char* arg) {
    // Wraps the argument placeholder, for example Ts("%2") gives CAST(%2 AS TIMESTAMP).
    return TString("CAST(") + arg + " AS TIMESTAMP)";
}
TString Day(const char* arg) {
    // Going through TIMESTAMP and then DATE drops the time of day, so that subtracting two Days
    // gives whole days.
    return "CAST(" + Ts(arg) + " AS DATE)";
}
TString Field(const char* field, const char* arg) {
    // EXTRACT gives a fractional type; the INTEGER cast makes the part usable in integer
    // arithmetic and integer division.
    return TString("CAST(EXTRACT(") + field + " FROM " + Ts(arg) + ") AS INTEGER)";
}
TString Text(const TString& expr) {
    return "CAST(" + expr + " AS TEXT)";
}
// Week of the year, week 1 holding 1 January; weeks start on weekday `sow` (0 Sunday).
TString Week(const char* arg, const char* sow) {
    // jan1 is the weekday (0 Sunday) of 1 January of the date's year, taken from
    // DATE_TRUNC('year').
    const TString jan1 = TString("CAST(EXTRACT(DOW FROM DATE_TRUNC('year', ") + Ts(arg) + ")) AS INTEGER)";
    // The offset moves 1 January to its place in the first week. Example for 2022 (1 January is a
    // Saturday, DOW 6) with sow 0: the offset is (6 - 0 + 7) % 7 = 6, so 2 January (DOY 2) gives
    // (1 + 6) / 7 + 1 = 2. That Sunday starts week 2.
    return "((" + Field("DOY", arg) + " - 1 + ((" + jan1 + " - " + sow + " + 7) % 7)) / 7 + 1)";
}
// The first day of the week of a date, as a date.
TString WeekStart(const char* arg, const char* sow) {
    // Subtracting an integer from a date goes back that many days. Example: a Wednesday (DOW 3)
    // with sow 1 (Monday) goes back (3 - 1 + 7) % 7 = 2 days, to the Monday.
    return "(" + Day(arg) + " - ((" + Field("DOW", arg) + " - " + sow + " + 7) % 7))";
}
// ISO quarters are 13 ISO weeks; week 53 belongs to the fourth.
TString IsoQuarter(const char* arg) {
    // Weeks 1-13 give 1, 14-26 give 2, 27-39 give 3 and 40-52 give 4. Week 53 would give 5, and
    // LEAST keeps it at 4.
    return "LEAST((" + Field("WEEK", arg) + " - 1) / 13 + 1, 4)";
}
TString IsoYearStart(const char* arg) {
    // 4 January always lies in ISO week 1, so truncating it to the week gives that week's Monday,
    // as a timestamp.
    return "DATE_TRUNC('week', MAKE_TIMESTAMP(" + Field("ISOYEAR", arg) + ", 1, 4, 0, 0, 0))";
}
// The Monday that starts ISO year `year` (an integer expression), as a date.
TString IsoYearStartDate(const TString& year) {
    const TString jan4 = "MAKE_DATE(" + year + ", 1, 4)";
    // ISODOW counts Monday as 1 and Sunday as 7. Example: 4 January 2020 is a Saturday (6), so the
    // result is 30 December 2019, the first day of ISO 2020.
    return "(" + jan4 + " - CAST(EXTRACT(ISODOW FROM " + jan4 + ") AS INTEGER) + 1)";
}
// 52 or 53: 28 December always lies in the last ISO week of its year.
TString IsoWeeksIn(const TString& year) {
    return "CAST(EXTRACT(WEEK FROM MAKE_DATE(" + year + ", 12, 28)) AS INTEGER)";
}
// ISO dates move by whole weeks: the same weekday and time, in week `week` of ISO year `year`, both read
// from `columns` over the date's ISO year (_vc_y0) and week (_vc_w) and the amount (_vc_n). The inner
// selects name each argument once, so nested calls grow linearly.
TString IsoAdd(const TString& year, const TString& week, const TString& columns) {
    // The result is the date plus the days between the two years' starting Mondays, plus 7 days
    // per week moved, so weekday and time are kept. The layers name each piece once. _vc_a holds
    // %3 as a timestamp. _vc_b adds its ISO year, its ISO week and the amount %2. _vc_c adds the
    // caller's columns, which may use all of these. Example, AddIsoYears on Monday 2020-12-28
    // (week 53) plus 1: the target is 2021 week 52, so the shift is 371 - 7 = 364 days, giving
    // 2021-12-27.
    return "(SELECT _vc_t + ((" + IsoYearStartDate(year) + " - " + IsoYearStartDate("_vc_y0") + ") + 7 * (" +
           week + " - _vc_w)) * INTERVAL '1 day' FROM (SELECT _vc_t, _vc_y0, _vc_w, " + columns +
           " FROM (SELECT _vc_t, CAST(EXTRACT(ISOYEAR FROM _vc_t) AS INTEGER) AS _vc_y0, "
           "CAST(EXTRACT(WEEK FROM _vc_t) AS INTEGER) AS _vc_w, CAST(%2 AS INTEGER) AS _vc_n FROM (SELECT " +
           Ts("%3") + " AS _vc_t) AS _vc_a) AS _vc_b) AS _vc_c)";
}
// Week 53 becomes week 52 in a year without one, as 29 February becomes 28 February.
TString AddIsoYears() {
    // The target year is _vc_y0 + _vc_n; IsoWeeksIn clamps the week to the weeks that year has.
    return IsoAdd("_vc_y", "LEAST(_vc_w, " + IsoWeeksIn("_vc_y") + ")", "_vc_y0 + _vc_n AS _vc_y");
}
// Quarters counted from ISO year 0; the week within the quarter is kept, and the fourth quarter's 14th week
// (week 53) becomes the 13th in a quarter without one.
TString AddIsoQuarters() {
    // The quarter within the year is 0-3; week 53 gives 52 / 13 = 4, so LEAST pulls it back to 3.
    const TString quarterInYear = "LEAST((_vc_w - 1) / 13, 3)";
    const TString quarter = "(_vc_y0 * 4 + " + quarterInYear + " + _vc_n)";
    // FLOOR over a division by 4.0 rounds negative quarter totals downward, so _vc_qi stays in
    // 0-3.
    const TString year = "CAST(FLOOR(" + quarter + " / 4.0) AS INTEGER)";
    // The fourth quarter holds weeks 40 to the year's last, so it has 13 or 14 weeks; the other
    // quarters always have 13.
    const TString weeks = "CASE WHEN _vc_qi = 3 THEN " + IsoWeeksIn("_vc_y") + " - 39 ELSE 13 END";
    // The target week is the quarter's first week plus the kept week-in-quarter (_vc_wq, 1-14),
    // clamped. Example: 2020 week 53 (qi 3, wq 14) plus 4 quarters lands in 2021, which has 52
    // weeks, so it moves to week 39 + 13 = 52.
    return IsoAdd("_vc_y", "(13 * _vc_qi + LEAST(_vc_wq, " + weeks + "))",
                  year + " AS _vc_y, " + quarter + " - 4 * " + year + " AS _vc_qi, _vc_w - 13 * " +
                      quarterInYear + " AS _vc_wq");
}
// Whole hours, minutes or seconds between two truncations.
TString ClockDiff(const char* unit, const char* seconds) {
    // EXTRACT(EPOCH) of the interval is its total seconds. Truncating both ends first counts unit
    // boundaries crossed: 10:59 to 11:01 gives (11:00 - 10:00) / 3600 = 1 hour.
    return TString("CAST(EXTRACT(EPOCH FROM (DATE_TRUNC('") + unit + "', " + Ts("%3") + ") - DATE_TRUNC('" +
           unit + "', " + Ts("%2") + "))) / " + seconds + " AS BIGINT)";
}
// (a year-based count of %3) - (the same of %2)
TString CountDiff(TString (*count)(const char*)) {
    // Counts boundaries crossed. Example, Months from 2023-12-31 to 2024-01-01: (2024*12 + 1) -
    // (2023*12 + 12) = 1.
    return "(" + count("%3") + " - " + count("%2") + ")";
}
TString Quarters(const char* arg) {
    return "(" + Field("YEAR", arg) + " * 4 + " + Field("QUARTER", arg) + ")";
}
TString Months(const char* arg) {
    return "(" + Field("YEAR", arg) + " * 12 + " + Field("MONTH", arg) + ")";
}
TString IsoQuarters(const char* arg) {
    return "(" + Field("ISOYEAR", arg) + " * 4 + " + IsoQuarter(arg) + ")";
}
} // namespace

PostgresDialect::PostgresDialect(const VersionNumber& version) : SQLDialect("postgres", version, true) {
    // Identifiers are limited to 63 bytes.
    m_maxIdentifierBytes = 63; // NAMEDATALEN - 1: PostgreSQL cuts longer names itself
    AddValueFunctions("COALESCE(%1, %2)");
    // STRPOS is 1-based and gives 0 when %2 is absent, the same result FIND gives for not found.
    AddFunction2("FIND", 0, TYPE_INT, "STRPOS(%1, %2)", TYPE_STR, TYPE_STR, false);
    // The start is written once, so nested FINDs grow linearly.
    AddFunction3("FIND", 0, TYPE_INT,
                 "(SELECT COALESCE(NULLIF(STRPOS(SUBSTR(%1, _vc_start), %2), 0) + _vc_start - 1, 0) "
                 "FROM (SELECT GREATEST(%3, 1) AS _vc_start) AS _vc_find)",
                 TYPE_STR, TYPE_STR, TYPE_INT, false);
    // STRPOS of an empty %2 is 1, so an empty string is contained in any non-null string.
    AddFunction2("CONTAINS", 0, TYPE_BOOL, "(STRPOS(%1, %2) > 0)", TYPE_STR, TYPE_STR, false);
    // %2 appears twice in the template; LENGTH counts characters, so the prefix is compared
    // character by character.
    AddFunction2("STARTSWITH", 0, TYPE_BOOL, "(LEFT(%1, LENGTH(%2)) = %2)", TYPE_STR, TYPE_STR, false);
    AddFunction2("ENDSWITH", 0, TYPE_BOOL, "(RIGHT(%1, LENGTH(%2)) = %2)", TYPE_STR, TYPE_STR, false);
    AddFunction2("LEFT", 0, TYPE_STR, "LEFT(%1, %2)", TYPE_STR, TYPE_INT, false);
    AddFunction2("RIGHT", 0, TYPE_STR, "RIGHT(%1, %2)", TYPE_STR, TYPE_INT, false);
    AddFunction2("MID", 0, TYPE_STR, "SUBSTR(%1, %2)", TYPE_STR, TYPE_INT, false);
    AddFunction3("MID", 0, TYPE_STR, "SUBSTR(%1, %2, %3)", TYPE_STR, TYPE_INT, TYPE_INT, false);
    AddFunction1("LEN", 0, TYPE_INT, "LENGTH(%1)", TYPE_STR, false);
    AddFunction1("UPPER", 0, TYPE_STR, "UPPER(%1)", TYPE_STR, false);
    AddFunction1("LOWER", 0, TYPE_STR, "LOWER(%1)", TYPE_STR, false);
    // The explicit ' ' means only spaces are removed, not tabs or line breaks.
    AddFunction1("TRIM", 0, TYPE_STR, "BTRIM(%1, ' ')", TYPE_STR, false);
    AddFunction1("LTRIM", 0, TYPE_STR, "LTRIM(%1, ' ')", TYPE_STR, false);
    AddFunction1("RTRIM", 0, TYPE_STR, "RTRIM(%1, ' ')", TYPE_STR, false);
    AddFunction1("SPACE", 0, TYPE_STR, "REPEAT(' ', %1)", TYPE_INT, false);
    AddFunction1("ASCII", 0, TYPE_INT, "ASCII(%1)", TYPE_STR, false);
    AddFunction1("CHAR", 0, TYPE_STR, "CHR(%1)", TYPE_INT, false);
    AddFunction3("REPLACE", 0, TYPE_STR, "REPLACE(%1, %2, %3)", TYPE_STR, TYPE_STR, TYPE_STR, false);
    // String + becomes ||, which gives NULL when either side is NULL.
    AddFunction2("+", 0, TYPE_STR, "(%1 || %2)", TYPE_STR, TYPE_STR, false);
    AddFunctionInt1("ABS", 0, "ABS(%1)", false);
    AddFunctionReal1("ABS", 0, "ABS(%1)", false);
    // Through numeric: it rounds halves away from zero (double precision rounds them to even), and
    // ROUND(double precision, int) does not exist.
    AddFunctionReal1("ROUND", 0, "CAST(ROUND(CAST(%1 AS NUMERIC)) AS DOUBLE PRECISION)", false);
    // The same numeric route as the one-argument ROUND, with %2 as the number of decimal places.
    AddFunction2("ROUND", 0, TYPE_REAL, "CAST(ROUND(CAST(%1 AS NUMERIC), %2) AS DOUBLE PRECISION)", TYPE_REAL,
                 TYPE_INT, false);
    // Both INT and REAL registered. AVG casts to DOUBLE PRECISION, so an integer column averages
    // to REAL rather than to numeric.
    for (Type t : {TYPE_INT, TYPE_REAL}) {
        AddFunction1("SUM", FN_AGGREGATE, t, "SUM(%1)", t, false);
        AddFunction1("AVG", FN_AGGREGATE, TYPE_REAL, "AVG(CAST(%1 AS DOUBLE PRECISION))", t, false);
    }
    AddFunction1("COUNTD", FN_AGGREGATE, TYPE_INT, "COUNT(DISTINCT %1)", TYPE_ANY, false);
    for (AggType agg :
         {AggType::Sum, AggType::Avg, AggType::Min, AggType::Max, AggType::Count, AggType::CountD})
        AddSupportedAgg(agg);

    // SPLIT_PART counts from the right for a negative token since PostgreSQL 14; a NULL source gives NULL,
    // a token past the end the empty string. The token is an int, so that is the only limit.
    const bool fromRight = version.IsEmpty() || version >= VersionNumber({14});
    AddNativeSplitFunction("SPLIT_PART(%1, %2, %3)", fromRight ? "SPLIT_PART(%1, %2, %3)" : "", nullptr,
                           false, false, false, std::numeric_limits<int>::max());

    // In the generic templates %1 is the text FormatDatepart gives and %2 the date; for DATEADD
    // and DATEDIFF the date comes last, as %3.
    const TString ts2 = Ts("%2");
    for (Type t : kDateTypes) {
        // FLOOR keeps whole seconds; it leaves the other parts as they are.
        AddDatepartFunction1("DATEPART", TYPE_INT, "CAST(FLOOR(EXTRACT(%1 FROM " + ts2 + ")) AS INTEGER)", t,
                             false);
        // The part's number as text; the names of months, weekdays, weeks and ISO quarters come
        // from the special formulas below.
        AddDatepartFunction1("DATENAME", TYPE_STR,
                             Text("CAST(FLOOR(EXTRACT(%1 FROM " + ts2 + ")) AS INTEGER)"), t, false);
        AddDatepartFunction1("DATETRUNC", TYPE_DATETIME, "DATE_TRUNC(%1, " + ts2 + ")", t, false);
        // %1 is an interval literal such as '1 month', so an amount of 3 adds INTERVAL '3 months';
        // PostgreSQL clamps month ends, so 31 January plus 1 month gives 29 or 28 February.
        AddDatepartFunction2("DATEADD", TYPE_DATETIME, "(" + Ts("%3") + " + (%2) * INTERVAL %1)", TYPE_INT, t,
                             false);
        // Subtracting extracted fields counts crossings only for YEAR and ISOYEAR, the only parts
        // FormatDatepart returns for DF_DIFF; the other parts get special formulas.
        AddDatepartFunction2("DATEDIFF", TYPE_INT,
                             "(CAST(EXTRACT(%1 FROM " + Ts("%3") + ") AS INTEGER) - CAST(EXTRACT(%1 FROM " +
                                 ts2 + ") AS INTEGER))",
                             t, t, false);
        // %1 is the pattern from the ToCharConverter.
        AddDatepartFunction1("DATEFORMAT", TYPE_STR, "TO_CHAR(" + ts2 + ", %1)", t, false);
    }

    // DOW counts Sunday as 0, so this gives 1 (Sunday) to 7 (Saturday).
    AddSpecialDatepartFormula(DF_PART, DP_weekday, "(" + Field("DOW", "%2") + " + 1)");
    AddSpecialDatepartFormula(DF_PART, DP_week, Week("%2", "0"));
    AddSpecialDatepartFormulaForCustomSOW(DF_PART, DP_week, Week("%2", "%3"));
    AddSpecialDatepartFormula(DF_PART, DP_iso_quarter, IsoQuarter("%2"));

    // FM drops the blank padding TO_CHAR adds to month and day names.
    AddSpecialDatepartFormula(DF_NAME, DP_month, "TO_CHAR(" + ts2 + ", 'FMMonth')");
    AddSpecialDatepartFormula(DF_NAME, DP_weekday, "TO_CHAR(" + ts2 + ", 'FMDay')");
    AddSpecialDatepartFormula(DF_NAME, DP_week, Text(Week("%2", "0")));
    AddSpecialDatepartFormulaForCustomSOW(DF_NAME, DP_week, Text(Week("%2", "%3")));
    AddSpecialDatepartFormula(DF_NAME, DP_iso_quarter, Text(IsoQuarter("%2")));

    // WeekStart yields a date, and DATETRUNC is registered as returning a datetime, hence the
    // cast.
    AddSpecialDatepartFormula(DF_TRUNC, DP_week, "CAST(" + WeekStart("%2", "0") + " AS TIMESTAMP)");
    AddSpecialDatepartFormulaForCustomSOW(DF_TRUNC, DP_week,
                                          "CAST(" + WeekStart("%2", "%3") + " AS TIMESTAMP)");
    AddSpecialDatepartFormula(DF_TRUNC, DP_iso_year, IsoYearStart("%2"));
    // Each ISO quarter is 13 weeks (91 days) after the last, starting from the ISO year's first
    // Monday.
    AddSpecialDatepartFormula(DF_TRUNC, DP_iso_quarter,
                              "(" + IsoYearStart("%2") + " + (" + IsoQuarter("%2") +
                                  " - 1) * INTERVAL '91 days')");

    AddSpecialDatepartFormula(DF_ADD, DP_iso_year, AddIsoYears());
    AddSpecialDatepartFormula(DF_ADD, DP_iso_quarter, AddIsoQuarters());

    AddSpecialDatepartFormula(DF_DIFF, DP_quarter, CountDiff(Quarters));
    AddSpecialDatepartFormula(DF_DIFF, DP_month, CountDiff(Months));
    AddSpecialDatepartFormula(DF_DIFF, DP_iso_quarter, CountDiff(IsoQuarters));
    // Date subtraction gives whole calendar days and ignores the time of day.
    for (DatePart dp : {DP_dayofyear, DP_day, DP_weekday, DP_iso_weekday})
        AddSpecialDatepartFormula(DF_DIFF, dp, "(" + Day("%3") + " - " + Day("%2") + ")");
    // Both ends are moved back to their week's start, so the difference is an exact multiple of 7.
    AddSpecialDatepartFormula(DF_DIFF, DP_week,
                              "((" + WeekStart("%3", "0") + " - " + WeekStart("%2", "0") + ") / 7)");
    AddSpecialDatepartFormulaForCustomSOW(
        DF_DIFF, DP_week, "((" + WeekStart("%3", "%4") + " - " + WeekStart("%2", "%4") + ") / 7)");
    // DATE_TRUNC('week') goes back to Monday, the ISO week start.
    AddSpecialDatepartFormula(DF_DIFF, DP_iso_week,
                              "((CAST(DATE_TRUNC('week', " + Ts("%3") +
                                  ") AS DATE) - CAST(DATE_TRUNC('week', " + ts2 + ") AS DATE)) / 7)");
    AddSpecialDatepartFormula(DF_DIFF, DP_hour, ClockDiff("hour", "3600"));
    AddSpecialDatepartFormula(DF_DIFF, DP_minute, ClockDiff("minute", "60"));
    AddSpecialDatepartFormula(DF_DIFF, DP_second, ClockDiff("second", "1"));
}

// The lambda resizes out to the requested size and hands back its buffer, which WriteStringLiteral
// then fills exactly. Empty text gives ''.
TString PostgresDialect::QuoteStringLiteral(const TString& text) const {
    TString out;
    WriteStringLiteral(text, [&out](int size) {
        out.resize(size);
        return out.data();
    });
    return out;
}

// Gives the text that fills %1 of the generic templates. An empty result is given for parts that
// have a special formula here or that are not supported.
TString PostgresDialect::FormatDatepart(DateFunction df, DatePart dp) const {
    switch (df) {
    case DF_NAME:
    case DF_PART:
        switch (dp) {
        case DP_year:
            return "YEAR";
        case DP_quarter:
            return "QUARTER";
        case DP_month:
            return "MONTH";
        case DP_dayofyear:
            return "DOY";
        case DP_day:
            return "DAY";
        case DP_hour:
            return "HOUR";
        case DP_minute:
            return "MINUTE";
        case DP_second:
            return "SECOND";
        case DP_iso_year:
            return "ISOYEAR";
        case DP_iso_week:
            return "WEEK";
        case DP_iso_weekday:
            return "ISODOW";
        default:
            return {};
        }
    case DF_ADD:
        switch (dp) {
        case DP_year:
            return "'1 year'";
        case DP_quarter:
            return "'3 months'";
        case DP_month:
            return "'1 month'";
        case DP_dayofyear:
        case DP_day:
        case DP_weekday:
        case DP_iso_weekday:
            return "'1 day'";
        case DP_week:
        case DP_iso_week:
            return "'7 days'";
        case DP_hour:
            return "'1 hour'";
        case DP_minute:
            return "'1 minute'";
        case DP_second:
            return "'1 second'";
        default:
            return {};
        }
    case DF_DIFF:
        // Only YEAR and ISOYEAR fit the generic field-subtraction DATEDIFF template.
        return dp == DP_year ? "YEAR" : dp == DP_iso_year ? "ISOYEAR" : "";
    case DF_TRUNC:
        switch (dp) {
        case DP_year:
            return "'year'";
        case DP_quarter:
            return "'quarter'";
        case DP_month:
            return "'month'";
        case DP_dayofyear:
        case DP_day:
        case DP_weekday:
        case DP_iso_weekday:
            return "'day'";
        case DP_iso_week:
            return "'week'";
        case DP_hour:
            return "'hour'";
        case DP_minute:
            return "'minute'";
        case DP_second:
            return "'second'";
        default:
            return {};
        }
    default:
        return {};
    }
}

bool PostgresDialect::SupportsDatepart(DateFunction df, DatePart dp) const {
    return HasOwnDatepart(df, dp);
}

bool PostgresDialect::SupportsStartOfWeek(DateFunction df, DatePart dp) const {
    return SupportsStartOfWeekButNotForWeekdays(df, dp);
}

TString PostgresDialect::FormatStartOfWeek(DateStartOfWeek sow) const {
    return FormatStartOfWeekFromSunday(sow);
}

std::unique_ptr<ICUDateFormatConverter> PostgresDialect::MakeDateFormatConverter() const {
    return std::make_unique<ToCharConverter>();
}

std::unique_ptr<IDataValueFormatter> PostgresDialect::MakeDataValueFormatter() const {
    return std::make_unique<PostgresValueFormatter>(*this);
}

// IS [NOT] DISTINCT FROM treats two NULLs as equal and a NULL and a value as distinct; the type
// and join kind do not change it.
TString PostgresDialect::FormatIsDistinct(const TString& a, const TString& b, Type, SQLJoinType,
                                          bool notDistinct) const {
    return "(" + a + (notDistinct ? " IS NOT DISTINCT FROM " : " IS DISTINCT FROM ") + b + ")";
}

TString PostgresDialect::FormatRowLimit(double topN, SortUnits units, const TString* from,
                                        const TString* where, const TString* groupBy, const TString* having,
                                        const TString* orderBy) {
    // -1 means no row limit, so nothing is appended.
    if (topN == -1)
        return {};
    const bool percent = units == SortUnits::Percent || units == SortUnits::PercentWithTies;
    // Ties need an ORDER BY; without one, a with-ties request falls back to a plain LIMIT.
    const bool ties = (units == SortUnits::RowsWithTies || units == SortUnits::PercentWithTies) && orderBy;
    TString count;
    if (percent) {
        VEL_LOGIC_ASSERT(topN >= 0 && topN <= 100, "topN >= 0 && topN <= 100", kPostgresDialectSource);
        // The share of the rows the query gives, rounded up, counted by the same FROM ... HAVING.
        TString rows = "SELECT 1";
        // The counting query repeats the same FROM to HAVING but leaves out ORDER BY, which a
        // count does not need.
        AppendSelectClauses(rows, nullptr, from, where, groupBy, having, nullptr);
        // NUMERIC keeps the percentage exact, and 17 significant digits carry the double in full.
        // Example: 25 percent of 10 rows is CEIL(2.5) = 3.
        count = "(SELECT CAST(CEIL(COUNT(*) * CAST(" + TString::Number(topN, 'g', 17) +
                " AS NUMERIC) / 100) AS BIGINT) FROM (" + rows + ") AS _vc_rows)";
    } else {
        // Row counts drop any fraction through the integer cast.
        count = TString::Number(static_cast<long long>(topN));
    }
    return ties ? "\nFETCH FIRST " + count + " ROWS WITH TIES" : "\nLIMIT " + count;
}

std::vector<TString> PostgresDialect::FormatSelectInto(const TString& select, const SQL::Columns&,
                                                       const TString* from, const TString* where,
                                                       const TString* groupBy, const TString* having,
                                                       const TString* orderBy, double topN, SortUnits units,
                                                       const TString* into) const {
    // With a target this becomes CREATE TABLE ... AS; without one it is a plain SELECT.
    TString out = into ? "CREATE TABLE " + *into + " AS SELECT " + select : "SELECT " + select;
    AppendSelectClauses(out, nullptr, from, where, groupBy, having, orderBy);
    out += FormatRowLimit(topN, units, from, where, groupBy, having, orderBy);
    return {out};
}

std::vector<TString> PostgresDialect::FormatAppendInto(const TString& select, const SQL::Columns&,
                                                       const TString* from, const TString* where,
                                                       const TString* groupBy, const TString* having,
                                                       const TString* orderBy, double topN, SortUnits units,
                                                       const TString* into) const {
    VEL_LOGIC_ASSERT(into != nullptr, "into", kPostgresDialectSource);
    VEL_LOGIC_ASSERT(!select.isEmpty(), "select", kPostgresDialectSource);
    // The rows are appended with INSERT INTO ... SELECT, sharing the clause and limit formatting
    // of FormatSelectInto.
    TString out = "INSERT INTO " + *into + "\nSELECT " + select;
    AppendSelectClauses(out, nullptr, from, where, groupBy, having, orderBy);
    out += FormatRowLimit(topN, units, from, where, groupBy, having, orderBy);
    return {out};
}

std::vector<TString> PostgresDialect::FormatCreateTable(const QualifiedName& table, bool temporary, bool,
                                                        const SQL::Columns& columns) const {
    // The third flag is ignored; the base always receives false.
    return SQLDialect::FormatCreateTable(table, temporary, false, columns);
}

// DateTime columns use the storage type to choose DATE, TIME or TIMESTAMP. Types not listed here
// go to the base dialect.
TString PostgresDialect::FormatColumnDefinition(const SQL::ColumnDefinition& column) const {
    TString type;
    switch (column.dataType) {
    case DataType::Int:
        type = "BIGINT";
        break;
    case DataType::Real:
        type = "DOUBLE PRECISION";
        break;
    case DataType::String:
        type = "TEXT";
        break;
    case DataType::DateTime:
        type = column.storageType == SQL::StorageType::Date   ? "DATE"
               : column.storageType == SQL::StorageType::Time ? "TIME"
                                                              : "TIMESTAMP";
        break;
    case DataType::Bool:
        type = "BOOLEAN";
        break;
    case DataType::Date:
        type = "DATE";
        break;
    default:
        return SQLDialect::FormatColumnDefinition(column);
    }
    // The name is quoted, and NOT NULL is added only for non-nullable columns.
    return QuoteIdentifier(column.name) + " " + type + (column.nullable ? "" : " NOT NULL");
}

// Plain EXPLAIN shows the plan without running the query.
std::vector<TString> PostgresDialect::FormatExplainPlan(const TString& query) const {
    return {"EXPLAIN " + query};
}

// One positional marker per column in order, $1 to $n, as used by PostgreSQL's parameterized
// statements.
std::vector<TString> PostgresDialect::GetParameterMarkers(const SQL::Columns& columns) const {
    std::vector<TString> markers;
    for (size_t i = 0; i < columns.size(); ++i)
        markers.push_back("$" + TString::Number(static_cast<unsigned long long>(i + 1)));
    return markers;
}
