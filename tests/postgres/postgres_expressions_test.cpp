// Date parts, conditionals, IN-case, SPLIT and string functions written by the PostgreSQL dialect, evaluated
// by the server and compared with answers computed here from the calendar.
#include "engine_cases.h"
#include "pg_fixture.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

using namespace Expression;

namespace {

// Exposes the shared conditional shapes.
class ShapesDialect : public PostgresDialect {
public:
    using BaseDialect::FormatIfThenElse_BalancedIIF;
    using BaseDialect::FormatIfThenElse_IIF;
    using BaseDialect::FormatSimpleCase_BalancedIIF;
    using BaseDialect::FormatSimpleCase_IIF;
};

// Fixture that adds function lookup to the server fixture. Lookups go through the shapes dialect,
// a PostgresDialect with some conditional helpers made public, so it resolves the same functions
// as dialect.
class PostgresExpressions : public pgtest::ServerTest {
protected:
    // Resolves a function by name and argument types. It throws std::runtime_error when none
    // matches, so the test fails with the function's name instead of going on with a null pointer.
    const Function& Resolve(const TString& name, const std::vector<Type>& types) const {
        const Function* fn = shapes.TryResolveFunction(name, types);
        if (!fn)
            throw std::runtime_error("no function " + name.ToUtf8());
        return *fn;
    }
    ShapesDialect shapes;
};

// ---- the calendar the date functions follow ----

QDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    // Every reference time is built in UTC, so the addSecs, secsTo and daysTo arithmetic below is
    // never shifted by daylight-saving changes.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Weekday counted from Sunday 0.
int Dow(const QDate& d) {
    // QDate numbers Monday 1 to Sunday 7. Taking that modulo 7 turns Sunday into 0 and leaves
    // Monday to Saturday as 1 to 6.
    return d.dayOfWeek() % 7;
}
// Steps back to the latest day whose Dow equals sow, using the same Sunday-0 numbering. For
// Wednesday 2024-05-15 (Dow 3) and sow 1, it goes back (3 - 1 + 7) % 7 = 2 days to Monday
// 2024-05-13. A date already on sow stays put.
QDate WeekStart(const QDate& d, int sow) {
    return d.addDays(-((Dow(d) - sow + 7) % 7));
}
// Week 1 is the week holding 1 January, however few of its days fall in the year, and offset
// counts the days of that week before 1 January. For 2023, whose 1 January is a Sunday, sow 1
// gives an offset of 6. So 1 January is week 1 and Monday 2 January is (1 + 6) / 7 + 1 = 2.
int Week(const QDate& d, int sow) {
    const int offset = (Dow(QDate(d.year(), 1, 1)) - sow + 7) % 7;
    return (d.dayOfYear() - 1 + offset) / 7 + 1;
}
// QDate::weekNumber stores the ISO year through its pointer. Near the ends of the year this
// differs from the calendar year: 2023-01-01 falls in ISO week 52 of 2022.
int IsoYear(const QDate& d) {
    int year = 0;
    d.weekNumber(&year);
    return year;
}
// ISO quarters are taken as 13 weeks each. A week 53 would give (53 - 1) / 13 + 1 = 5, so it is
// held in quarter 4.
int IsoQuarter(const QDate& d) {
    return std::min((d.weekNumber() - 1) / 13 + 1, 4);
}
// The ISO year starts on the Monday of the week holding 4 January. For 2020, 4 January is a
// Saturday (6), so the start is 5 days earlier, on Monday 2019-12-30.
QDate IsoYearStart(int isoYear) {
    const QDate jan4(isoYear, 1, 4);
    return jan4.addDays(1 - jan4.dayOfWeek());
}

QDateTime AtMidnight(const QDate& d) {
    return QDateTime(d, QTime(0, 0), Qt::UTC);
}

// Reference DATEPART value for one part. The weekday counts Sunday 1 to Saturday 7 and ignores
// sow, and only the week uses sow. Any part not listed falls to QDate's Monday 1 to Sunday 7
// count.
int Number(DatePart dp, const QDateTime& t, int sow) {
    const QDate d = t.date();
    switch (dp) {
    case DP_year:
        return d.year();
    case DP_quarter:
        return (d.month() - 1) / 3 + 1;
    case DP_month:
        return d.month();
    case DP_dayofyear:
        return d.dayOfYear();
    case DP_day:
        return d.day();
    case DP_weekday:
        return Dow(d) + 1;
    case DP_week:
        return Week(d, sow);
    case DP_hour:
        return t.time().hour();
    case DP_minute:
        return t.time().minute();
    case DP_second:
        return t.time().second();
    case DP_iso_year:
        return IsoYear(d);
    case DP_iso_quarter:
        return IsoQuarter(d);
    case DP_iso_week:
        return d.weekNumber();
    default:
        return d.dayOfWeek();
    }
}

// Reference DATENAME: English names for the month and the weekday, and the DATEPART number as text
// for every other part.
TString Name(DatePart dp, const QDateTime& t, int sow) {
    static const char* const months[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    static const char* const days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
    if (dp == DP_month)
        return months[t.date().month() - 1];
    if (dp == DP_weekday)
        return days[Dow(t.date())];
    return TString::Number(Number(dp, t, sow));
}

// Reference DATETRUNC: the start of the period holding t, at midnight for periods of a day or
// longer. A quarter starts at month (m - 1) / 3 * 3 + 1, so May gives April. An ISO quarter starts
// 91 days (thirteen weeks) per earlier quarter after the ISO year's start. So 2021-05-20, in ISO
// week 20 and quarter 2, truncates to 2021-01-04 + 91 days = 2021-04-05.
QDateTime Trunc(DatePart dp, const QDateTime& t, int sow) {
    const QDate d = t.date();
    const QTime c = t.time();
    switch (dp) {
    case DP_year:
        return AtMidnight(QDate(d.year(), 1, 1));
    case DP_quarter:
        return AtMidnight(QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1));
    case DP_month:
        return AtMidnight(QDate(d.year(), d.month(), 1));
    case DP_week:
        return AtMidnight(WeekStart(d, sow));
    case DP_hour:
        return QDateTime(d, QTime(c.hour(), 0), Qt::UTC);
    case DP_minute:
        return QDateTime(d, QTime(c.hour(), c.minute()), Qt::UTC);
    case DP_second:
        return QDateTime(d, QTime(c.hour(), c.minute(), c.second()), Qt::UTC);
    case DP_iso_year:
        return AtMidnight(IsoYearStart(IsoYear(d)));
    case DP_iso_quarter:
        return AtMidnight(IsoYearStart(IsoYear(d)).addDays(91 * (IsoQuarter(d) - 1)));
    case DP_iso_week:
        return AtMidnight(WeekStart(d, 1));
    default: // the day parts
        return AtMidnight(d);
    }
}

// Reference DATEADD. Years and months go through QDate, which keeps the day where it fits and
// otherwise uses the month's last day. So 2024-02-29 plus one year is 2025-02-28, and 2024-01-31
// plus one month is 2024-02-29. Weeks are 7 days, and any part not listed adds days.
QDateTime Add(DatePart dp, int n, const QDateTime& t) {
    switch (dp) {
    case DP_year:
        return QDateTime(t.date().addYears(n), t.time(), Qt::UTC);
    case DP_quarter:
        return QDateTime(t.date().addMonths(3 * n), t.time(), Qt::UTC);
    case DP_month:
        return QDateTime(t.date().addMonths(n), t.time(), Qt::UTC);
    case DP_week:
    case DP_iso_week:
        return t.addDays(7 * n);
    case DP_hour:
        return t.addSecs(3600 * n);
    case DP_minute:
        return t.addSecs(60 * n);
    case DP_second:
        return t.addSecs(n);
    default:
        return t.addDays(n);
    }
}

// Reference DATEDIFF: the number of period boundaries crossed from a to b, not the count of whole
// periods elapsed. So 2023-12-31 to 2024-01-01 is one year, and 23:59:59 to midnight the next day
// is one hour.
long long Diff(DatePart dp, const QDateTime& a, const QDateTime& b, int sow) {
    const QDate x = a.date(), y = b.date();
    switch (dp) {
    case DP_year:
    case DP_iso_year:
    case DP_quarter:
    case DP_iso_quarter: {
        // Years and quarters are counted on one running scale, year * perYear plus the quarter
        // number. 2023 Q4 is 2023 * 4 + 4 = 8096 and 2024 Q1 is 8097, a difference of one. The ISO
        // parts use the ISO year and ISO quarter instead.
        const int perYear = dp == DP_year || dp == DP_iso_year ? 1 : 4;
        const DatePart year = dp == DP_year || dp == DP_quarter ? DP_year : DP_iso_year;
        const auto count = [&](const QDateTime& t) {
            return Number(year, t, 0) * perYear + (perYear == 1 ? 0 : Number(dp, t, 0));
        };
        return count(b) - count(a);
    }
    case DP_month:
        return (y.year() * 12 + y.month()) - (x.year() * 12 + x.month());
    case DP_week:
        // Both dates move back to their week starts first, so the day count is an exact multiple
        // of 7.
        return WeekStart(x, sow).daysTo(WeekStart(y, sow)) / 7;
    case DP_iso_week:
        return WeekStart(x, 1).daysTo(WeekStart(y, 1)) / 7;
    case DP_hour:
        // Truncating both ends first, here to the hour and below to the minute and second, is what
        // makes these differences count crossed boundaries rather than elapsed units.
        return Trunc(DP_hour, a, 0).secsTo(Trunc(DP_hour, b, 0)) / 3600;
    case DP_minute:
        return Trunc(DP_minute, a, 0).secsTo(Trunc(DP_minute, b, 0)) / 60;
    case DP_second:
        return Trunc(DP_second, a, 0).secsTo(Trunc(DP_second, b, 0));
    default:
        return x.daysTo(y);
    }
}

// A timestamp as PostgreSQL writes it: the fraction only when there is one, without trailing zeros.
TString TimestampText(const QDateTime& t) {
    // Year -1 is 1 BC in both calendars.
    const QDateTime shown =
        t.date().year() > 0
            ? t
            : QDateTime(QDate(-t.date().year(), t.date().month(), t.date().day()), t.time(), Qt::UTC);
    // A shown year stays positive and the era is appended at the end. Truncating Monday 0001-01-01
    // to a week starting Sunday lands on 31 December of year -1, which this writes as 0001-12-31
    // 00:00:00 BC.
    TString out = shown.toString("yyyy-MM-dd HH:mm:ss");
    // Milliseconds are padded to three digits before trailing zeros go. So 750 gives .75, 250
    // gives .25 and 5 gives .005, and a whole second gets no fraction.
    if (t.time().msec()) {
        TString fraction = QString::number(t.time().msec()).rightJustified(3, u'0');
        while (fraction.endsWith('0'))
            fraction.chop(1);
        out += "." + fraction;
    }
    return t.date().year() > 0 ? out : out + " BC";
}

// Builds the literal's value field by field. A date keeps only year, month and day, which matches
// the midnight times the expectations use for dates.
DataValue ToValue(const QDateTime& t, bool dateOnly) {
    DateTime v;
    v.year = t.date().year(), v.month = t.date().month(), v.day = t.date().day();
    if (dateOnly)
        return DataValue::MakeDate(v);
    v.hour = t.time().hour(), v.minute = t.time().minute(), v.second = t.time().second();
    v.millisecond = t.time().msec();
    return DataValue::MakeDateTime(v);
}

// Dates around the week, quarter and ISO-year edges, with the amount each is moved by in DATEADD.
struct Moment {
    // The moment is DATEADD's and DATEPART's input on its own row. It is also the DATEDIFF end of
    // the previous moment's row.
    QDateTime at;
    // The n added by DATEADD for this moment; its sign picks the direction.
    int amount;
};
// Order matters: each moment is DATEDIFF's start and the next one is its end, wrapping from the
// last to the first. The list also holds the extremes 0001-01-01 and 9999-12-31. Its 21 entries
// appear in the count checked at the end of the first test.
const std::vector<Moment>& Moments() {
    static const std::vector<Moment> moments = {
        {Utc(2024, 2, 29, 13, 45, 30, 750), 1},
        {Utc(2023, 12, 31), -1},
        {Utc(2024, 1, 1, 23, 59, 59), 5},
        {Utc(2021, 1, 1, 6), -13},
        {Utc(2020, 12, 31, 12), 13},
        {Utc(2026, 12, 31), 2},
        {Utc(2027, 1, 3, 1, 2, 3), -2},
        {Utc(2000, 2, 29), 4},
        {Utc(1900, 3, 1), -1},
        {Utc(1999, 12, 31, 23, 59, 59), 1},
        {Utc(2024, 5, 15, 13, 45, 30), -7},
        {Utc(2023, 1, 1), 3},
        {Utc(2022, 1, 1, 12, 30), -3},
        {Utc(2038, 1, 19, 3, 14, 7), 100},
        {Utc(1970, 1, 1), -1},
        {Utc(1969, 12, 31, 23, 30), 1},
        {Utc(1, 1, 1), 1},
        {Utc(9999, 12, 31, 23, 59, 59), -1},
        {Utc(2024, 3, 31, 10), -1},
        {Utc(2024, 1, 31), 1},
        {Utc(2015, 12, 28), 1},
    };
    return moments;
}

// The first, empty entry stands for calling the function without a start-of-week argument. The
// other four are passed as that argument.
const char* const kStartsOfWeek[] = {"", "sunday", "monday", "thursday", "saturday"};

// One query per date function, part and start of week; one row per moment, compared with the calendar.
TEST_F(PostgresExpressions, EveryDatePartMatchesTheCalendar) {
    // All five date functions are checked for every part the dialect says it supports, first on
    // timestamps and then on dates.
    const DateFunction functions[] = {DF_NAME, DF_PART, DF_TRUNC, DF_ADD, DF_DIFF};
    // Counts every comparison, so the final check catches parts or functions skipped without a
    // failure.
    int checked = 0;
    for (bool dateOnly : {false, true}) {
        const Type type = dateOnly ? TYPE_DATE : TYPE_DATETIME;
        std::vector<TString> rows;
        std::vector<QDateTime> at;
        for (size_t i = 0; i < Moments().size(); ++i) {
            const Moment& m = Moments()[i];
            // Row i pairs moment i with moment i + 1, and the last with the first, so DATEDIFF has
            // a second date on every row.
            const Moment& next = Moments()[(i + 1) % Moments().size()];
            // For date rows the expected side uses the date at midnight, the value the server
            // holds once the time is dropped.
            at.push_back(dateOnly ? AtMidnight(m.at.date()) : m.at);
            rows.push_back("(" + TString::Number(int(i)) + ", " +
                           dialect.FormatDataValue(ToValue(m.at, dateOnly)) + ", " +
                           dialect.FormatDataValue(ToValue(next.at, dateOnly)) + ", " +
                           TString::Number(m.amount) + ")");
        }
        // All moments go into one VALUES table with columns i (order), x (the moment), y (the next
        // moment) and n (the amount). Each function and start of week then costs one query.
        const TString from = "(VALUES " + TString::Join(rows, ", ") + ") AS d(i, x, y, n)";
        for (DateFunction df : functions) {
            for (const char* sowName : kStartsOfWeek) {
                const bool custom = *sowName != 0;
                // DATEADD is checked only without a start-of-week argument.
                if (custom && df == DF_ADD)
                    continue;
                // The start of week is counted from DSOW_sunday, matching the Sunday-0 numbering
                // that Week and WeekStart use. Without one, 0 (Sunday) is used.
                const int sow = custom ? int(EncodeDateStartOfWeek(sowName)) - int(DSOW_sunday) : 0;
                std::vector<DatePart> parts;
                // A part is kept when the dialect supports it for this function. With a start of
                // week, the dialect must also accept one for that part, and only the week part is
                // kept; the final count relies on this.
                for (int dp = DP_year; dp <= DP_iso_weekday; ++dp)
                    if (dialect.SupportsDatepart(df, DatePart(dp)) &&
                        (!custom || dialect.SupportsStartOfWeek(df, DatePart(dp))) &&
                        (!custom || dp == DP_week))
                        parts.push_back(DatePart(dp));
                // Skips the pass when no part is supported, since the SELECT would otherwise have
                // no columns.
                if (parts.empty())
                    continue;
                std::vector<TString> exprs;
                for (DatePart dp : parts) {
                    // Argument types follow each function's signature: DATEADD(part, int, date),
                    // DATEDIFF(part, date, date), and (part, date) for the others. A start of week
                    // adds one more literal at the end.
                    std::vector<Type> types = df == DF_ADD ? std::vector<Type>{TYPE_LITERAL, TYPE_INT, type}
                                              : df == DF_DIFF ? std::vector<Type>{TYPE_LITERAL, type, type}
                                                              : std::vector<Type>{TYPE_LITERAL, type};
                    std::vector<TString> args =
                        df == DF_ADD    ? std::vector<TString>{DatePartName(dp), "d.n", "d.x"}
                        : df == DF_DIFF ? std::vector<TString>{DatePartName(dp), "d.x", "d.y"}
                                        : std::vector<TString>{DatePartName(dp), "d.x"};
                    if (custom) {
                        types.push_back(TYPE_LITERAL);
                        args.push_back(sowName);
                    }
                    exprs.push_back(Resolve(DateFunctionName(df), types).Format(args, false));
                }
                // One column per part, with rows ordered by i so that row r lines up with moment
                // r.
                const auto got =
                    db->Query("SELECT " + TString::Join(exprs, ", ") + " FROM " + from + " ORDER BY i");
                ASSERT_EQ(got.size(), at.size());
                for (size_t r = 0; r < at.size(); ++r) {
                    const QDateTime& x = at[r];
                    // y wraps the same way as the VALUES rows, so it is the server's d.y for row
                    // r.
                    const QDateTime& y = at[(r + 1) % at.size()];
                    for (size_t c = 0; c < parts.size(); ++c) {
                        const DatePart dp = parts[c];
                        TString expected;
                        switch (df) {
                        case DF_NAME:
                            expected = Name(dp, x, sow);
                            break;
                        case DF_PART:
                            expected = TString::Number(Number(dp, x, sow));
                            break;
                        case DF_TRUNC:
                            expected = TimestampText(Trunc(dp, x, sow));
                            break;
                        case DF_ADD:
                            // The amount is read from Moments() by row, because at holds only the
                            // times.
                            expected = TimestampText(Add(dp, Moments()[r].amount, x));
                            break;
                        default:
                            expected = TString::Number(Diff(dp, x, y, sow));
                        }
                        ++checked;
                        EXPECT_EQ(got[r][c].text, expected)
                            << DateFunctionName(df).ToUtf8() << " " << DatePartName(dp).ToUtf8() << " "
                            << sowName << (dateOnly ? " (date) " : " ") << TimestampText(x).ToUtf8() << " / "
                            << TimestampText(y).ToUtf8() << ": " << exprs[c].ToUtf8();
                    }
                }
            }
        }
    }
    // Per argument type and moment: 14 parts named, numbered, truncated and differenced, 12 added, and the
    // week with four starts of week in the four functions that take one.
    EXPECT_EQ(checked, 2 * 21 * (14 * 4 + 12 + 4 * 4));
}

TEST_F(PostgresExpressions, DatePartSupportAndValidation) {
    // Across every function and part, only DATEADD with iso-year or iso-quarter is reported
    // unsupported.
    for (int df = DF_NAME; df <= DF_TRUNC; ++df)
        for (int dp = DP_year; dp <= DP_iso_weekday; ++dp) {
            const bool addIsoYearOrQuarter = df == DF_ADD && (dp == DP_iso_year || dp == DP_iso_quarter);
            EXPECT_EQ(dialect.SupportsDatepart(DateFunction(df), DatePart(dp)), !addIsoYearOrQuarter)
                << df << "/" << dp;
        }
    const Function& part = Resolve("DATEPART", {TYPE_LITERAL, TYPE_DATE, TYPE_LITERAL});
    // ValidateLocalArg takes the argument's index, its value and the other known arguments by
    // index. The tests expect an empty TString when the value is accepted and the message text
    // otherwise.
    EXPECT_EQ(part.ValidateLocalArg(0, DataValue::MakeString("iso-week"), {}), TString());
    // The start-of-week argument at index 2 is refused when the part at index 0 is weekday and
    // accepted when it is week.
    EXPECT_EQ(
        part.ValidateLocalArg(2, DataValue::MakeString("monday"), {{0, DataValue::MakeString("weekday")}}),
        TString(
            "The date part weekday in the DATEPART function does not support the start_of_week parameter."));
    EXPECT_EQ(part.ValidateLocalArg(2, DataValue::MakeString("monday"), {{0, DataValue::MakeString("week")}}),
              TString());
    const Function& add = Resolve("DATEADD", {TYPE_LITERAL, TYPE_INT, TYPE_DATE});
    EXPECT_EQ(add.ValidateLocalArg(0, DataValue::MakeString("iso-year"), {}),
              TString("The date part iso-year in the DATEADD function is not supported by the database."));
    // Dependent resolution follows the same rule: DATEADD with iso-quarter resolves to nothing,
    // while DATEPART with iso-quarter resolves.
    EXPECT_EQ(shapes.ResolveDependentFunction(
                  {"DATEADD", {TYPE_LITERAL, TYPE_INT, TYPE_DATE}, {"iso-quarter"}}, true),
              nullptr);
    EXPECT_NE(shapes.ResolveDependentFunction({"DATEPART", {TYPE_LITERAL, TYPE_DATE}, {"iso-quarter"}}, true),
              nullptr);
}

TEST_F(PostgresExpressions, DateFormatsConvertIcuPatterns) {
    const Function& format = Resolve("DATEFORMAT", {TYPE_LITERAL, TYPE_DATETIME});
    const TString at = "TIMESTAMP '2024-02-09 13:05:30.25'";
    // Patterns are written in ICU form. The time carries 250 ms, which SSS prints as 250.
    EXPECT_EQ(Eval(format.Format({"yyyy/MM/dd", at}, false)), TString("2024/02/09"));
    EXPECT_EQ(Eval(format.Format({"yyyy-MM-dd 'at' HH:mm:ss.SSS", at}, false)),
              TString("2024-02-09 at 13:05:30.250"));
    // EEEE gives the weekday name, MMMM the month name, yy two digits of the year, h the 12-hour
    // hour and a the AM/PM marker.
    EXPECT_EQ(Eval(format.Format({"EEEE d MMMM yy, h a", at}, false)), TString("Friday 9 February 24, 1 PM"));
    // Text inside single quotes, including the percent sign, double quotes and backslash, comes
    // through as written. D is the day of the year: 31 + 9 = 40 for 9 February.
    EXPECT_EQ(Eval(format.Format({"'100% \"quoted\" \\' D", at}, false)), TString("100% \"quoted\" \\ 40"));
    // Two single quotes inside quoted text give one single quote.
    EXPECT_EQ(Eval(format.Format({"dd 'o''clock'", at}, false)), TString("09 o'clock"));
    // A pattern using G is refused at validation with this message.
    EXPECT_EQ(
        format.ValidateLocalArg(0, DataValue::MakeString("yyyy G"), {}),
        TString("The date format 'yyyy G' in the DATEFORMAT function is not supported by the database."));
}

TEST_F(PostgresExpressions, ThreeShapesOfIfThenElseAgree) {
    // NULL and 1 to 10. The column helper sorts NULL first so its answers line up with the
    // enginecases expectations.
    db->Execute(
        "CREATE TABLE v(x bigint); INSERT INTO v VALUES (NULL),(1),(2),(3),(4),(5),(6),(7),(8),(9),(10)");
    // Reads one column in x order, mapping NULL to std::nullopt so that a NULL result differs from
    // any text.
    const auto column = [&](const TString& expr) {
        enginecases::Answers out;
        for (const auto& row : db->Query("SELECT " + expr + " FROM v ORDER BY x NULLS FIRST"))
            out.push_back(row[0].IsNull() ? std::nullopt : std::optional<TString>(row[0].text));
        return out;
    };
    // A CASE template with placeholders %1 for the condition, %2 for the then value and %3 for the
    // else value, fed to the shared IIF shapes.
    const TString iif = "(CASE WHEN %1 THEN %2 ELSE %3 END)";
    const enginecases::ConditionalCase ite = enginecases::IfThenElse();
    // The dialect's own form, the nested IIF shape and the balanced IIF shape must all give the
    // same column.
    EXPECT_EQ(column(dialect.FormatIfThenElse(TYPE_STR, ite.args)), ite.expected);
    EXPECT_EQ(column(ShapesDialect::FormatIfThenElse_IIF(iif, ite.args)), ite.expected);
    EXPECT_EQ(
        column(ShapesDialect::FormatIfThenElse_BalancedIIF(dialect.GetIfThenElseFormula(TYPE_STR), ite.args)),
        ite.expected);

    const enginecases::ConditionalCase simple = enginecases::SimpleCase();
    // The equality the simple-case shapes use to compare the tested value with each case value.
    const Function* equals = &Resolve(OPFN_EQUALS, {TYPE_INT, TYPE_INT});
    EXPECT_EQ(column(dialect.FormatSimpleCase(TYPE_STR, TYPE_INT, simple.args)), simple.expected);
    EXPECT_EQ(column(ShapesDialect::FormatSimpleCase_IIF(iif, equals, simple.args)), simple.expected);
    EXPECT_EQ(column(ShapesDialect::FormatSimpleCase_BalancedIIF(iif, equals, simple.args)), simple.expected);

    // Every in-case format is checked for both InCase variants, withNull true and false.
    for (bool withNull : {true, false}) {
        const enginecases::ConditionalCase in = enginecases::InCase(withNull);
        for (InCaseFormat format :
             {InCaseFormat::Shortest, InCaseFormat::SimpleCase, InCaseFormat::IfThenElse})
            EXPECT_EQ(column(dialect.FormatInCase(TYPE_STR, TYPE_INT, in.args, format)), in.expected)
                << withNull << " " << int(format);
    }

    const Function& andFn = Resolve(SYSFN_NARY_AND, {TYPE_BOOL, TYPE_BOOL, TYPE_BOOL});
    const Function& orFn = Resolve(SYSFN_NARY_OR, {TYPE_BOOL, TYPE_BOOL});
    const Function& inSet = Resolve(SYSFN_IN_SET, {TYPE_INT, TYPE_INT, TYPE_INT});
    const Function& notIn = Resolve(SYSFN_NOT_IN_SET, {TYPE_INT, TYPE_INT, TYPE_INT});
    // Builds (x > 2 and x < 9 and x in 3, 5, 7) or x not in 1 to 9. The first branch picks 3, 5
    // and 7 and the second picks 10. The NULL row gives NULL on both sides and is filtered out.
    const TString cond =
        orFn.Format({andFn.Format({"x > 2", "x < 9", inSet.Format({"x", "3", "5", "7"}, false)}, false),
                     notIn.Format({"x", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, false)},
                    false);
    std::vector<TString> hits;
    for (const auto& row : db->Query("SELECT x FROM v WHERE " + cond + " ORDER BY x"))
        hits.push_back(row[0].text);
    EXPECT_EQ(hits, (std::vector<TString>{"3", "5", "7", "10"}));
}

TEST_F(PostgresExpressions, SplitTakesTokensFromEitherEnd) {
    // Every sample is split at every token number in one SELECT, and each result is compared with
    // enginecases::ReferenceSplit.
    const Function& split = Resolve("SPLIT", {TYPE_STR, TYPE_STR, TYPE_INT});
    std::vector<TString> exprs, expected;
    for (const auto& [source, delimiter] : enginecases::SplitSamples())
        for (int token : enginecases::SplitTokens()) {
            exprs.push_back(
                split.Format({dialect.QuoteStringLiteral(source), delimiter, TString::Number(token)}, false));
            expected.push_back(enginecases::ReferenceSplit(source, delimiter, token));
        }
    const auto row = db->Query("SELECT " + TString::Join(exprs, ", ")).front();
    for (size_t i = 0; i < exprs.size(); ++i)
        EXPECT_EQ(row[i].text, expected[i]) << exprs[i].ToUtf8();
    // A NULL source gives NULL whether tokens are counted from the left or, with a negative
    // number, from the right.
    EXPECT_TRUE(EvalIsNull(split.Format({"NULL", "-", "2"}, false)));
    EXPECT_TRUE(EvalIsNull(split.Format({"NULL", "-", "-2"}, false)));
    // A large negative token number is accepted. A token number of 0 and an empty delimiter are
    // refused with these messages.
    EXPECT_EQ(split.ValidateLocalArg(2, DataValue::MakeInt(-100000), {}), TString());
    EXPECT_EQ(split.ValidateLocalArg(2, DataValue::MakeInt(0), {}),
              TString("0 is not a valid token number."));
    EXPECT_EQ(split.ValidateLocalArg(1, DataValue::MakeString(""), {}),
              TString("Delimiter cannot be the empty string."));
    // Before PostgreSQL 14 SPLIT_PART counts from the left only.
    const PostgresDialect old(VersionNumber({13, 4}));
    // With server version 13.4, a negative token number such as -1 is refused.
    EXPECT_EQ(old.TryResolveFunction("SPLIT", {TYPE_STR, TYPE_STR, TYPE_INT})
                  ->ValidateLocalArg(2, DataValue::MakeInt(-1), {}),
              TString("Splitting from right is not supported by the data source."));
}

TEST_F(PostgresExpressions, StringAndNumberFunctions) {
    struct Case {
        const char* function;
        std::vector<Type> types;
        std::vector<TString> args;
        std::optional<TString> expected;
    };
    // The sample has two spaces at each end, a backslash, and a two-byte UTF-8 character at
    // position 7. So LEN counts 11 characters and MID(s, 7, 1) returns that character whole.
    const TString s = dialect.QuoteStringLiteral(QString::fromUtf8("  a\\b-\xC3\xA9-c  "));
    // FIND is 1-based: the first '-' is at 6 and the next at 8. A start of 0 searches from the
    // beginning, and a start past the end gives 0. Booleans come back as the server's t and f, and
    // ENDSWITH 'c' is false because of the trailing spaces.
    const Case cases[] = {
        {"FIND", {TYPE_STR, TYPE_STR}, {s, "'-'"}, TString("6")},
        {"FIND", {TYPE_STR, TYPE_STR, TYPE_INT}, {s, "'-'", "7"}, TString("8")},
        {"FIND", {TYPE_STR, TYPE_STR, TYPE_INT}, {s, "'-'", "0"}, TString("6")},
        {"FIND", {TYPE_STR, TYPE_STR, TYPE_INT}, {s, "'-'", "99"}, TString("0")},
        {"FIND", {TYPE_STR, TYPE_STR}, {"NULL", "'-'"}, std::nullopt},
        {"LEN", {TYPE_STR}, {s}, TString("11")},
        {"TRIM", {TYPE_STR}, {s}, QString::fromUtf8("a\\b-\xC3\xA9-c")},
        {"LTRIM", {TYPE_STR}, {s}, QString::fromUtf8("a\\b-\xC3\xA9-c  ")},
        {"UPPER", {TYPE_STR}, {s}, QString::fromUtf8("  A\\B-\xC3\x89-C  ")},
        {"LEFT", {TYPE_STR, TYPE_INT}, {s, "4"}, TString("  a\\")},
        {"RIGHT", {TYPE_STR, TYPE_INT}, {s, "3"}, TString("c  ")},
        {"MID", {TYPE_STR, TYPE_INT, TYPE_INT}, {s, "7", "1"}, QString::fromUtf8("\xC3\xA9")},
        {"REPLACE",
         {TYPE_STR, TYPE_STR, TYPE_STR},
         {s, "'-'", "'+'"},
         QString::fromUtf8("  a\\b+\xC3\xA9+c  ")},
        {"CONTAINS", {TYPE_STR, TYPE_STR}, {s, "'\\'"}, TString("t")},
        {"STARTSWITH", {TYPE_STR, TYPE_STR}, {s, "'  a'"}, TString("t")},
        {"ENDSWITH", {TYPE_STR, TYPE_STR}, {s, "'c'"}, TString("f")},
        {"+", {TYPE_STR, TYPE_STR}, {"'a'", "'b'"}, TString("ab")},
        {"IFNULL", {TYPE_STR, TYPE_STR}, {"NULL", "'x'"}, TString("x")},
        {"ROUND", {TYPE_REAL, TYPE_INT}, {"2.675", "2"}, TString("2.68")},
        {"ROUND", {TYPE_REAL}, {"CAST(-2.5 AS DOUBLE PRECISION)"}, TString("-3")},
        {"DIV", {TYPE_INT, TYPE_INT}, {"7", "0"}, std::nullopt},
        {"ABS", {TYPE_INT}, {"-9223372036854775807"}, TString("9223372036854775807")},
    };
    // Each case is formatted and evaluated alone, with NULL mapped to std::nullopt. So DIV by zero
    // is expected to give NULL, ROUND(2.675, 2) gives 2.68, and ROUND(-2.5) gives -3 with ties
    // going away from zero. ABS of -9223372036854775807 gives the largest bigint.
    for (const Case& c : cases) {
        const TString sql = Resolve(c.function, c.types).Format(c.args, false);
        const auto value = db->QueryValue("SELECT " + sql);
        EXPECT_EQ(value.IsNull() ? std::nullopt : std::optional<TString>(value.text), c.expected)
            << c.function << ": " << sql.ToUtf8();
    }
    const Function& rawInt = Resolve("RAWSQL_INT", {TYPE_STR, TYPE_INT});
    // %1 is replaced by the second argument, giving 10 % 3 = 1, and the other % stays the modulo
    // operator.
    EXPECT_EQ(Eval(rawInt.Format({"%1 % 3", "10"}, false)), TString("1"));
    const Function& rawAgg = Resolve("RAWSQLAGG_INT", {TYPE_STR, TYPE_INT});
    // The aggregate raw SQL is completed with a FROM over two rows, so SUM(x) gives 2 + 3 = 5.
    EXPECT_EQ(Eval(rawAgg.Format({"SUM(%1)", "x"}, true) + " FROM (VALUES (2), (3)) AS v(x)"), TString("5"));
}

} // namespace
