/*
 * Builds SQLite statements for the shared dialect layer. It has three parts: a value formatter
 * that writes SQL literals straight into a shared output buffer, a converter from ICU date
 * patterns to strftime formats, and the dialect itself. The constructor registers SQL templates
 * for functions, aggregates, SPLIT and date parts, in which %1, %2, ... stand for the arguments.
 * Helpers in the anonymous namespace build the longer date, hexbin and split formulas as text.
 * FormatDatepart supplies the strftime format or modifier text that the generic date templates
 * take as %1; the remaining overrides shape whole statements: LIMIT, CREATE TABLE ... AS, INSERT
 * ... SELECT, CREATE TABLE and EXPLAIN QUERY PLAN.
 */
#include "sqlitedialect.h"

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Expression;

namespace {
// Source label passed to each VEL_LOGIC_ASSERT below, naming this dialect in assertion reports.
const char* const kSQLiteDialectSource = "connectors/velconnect/main/db/SQLiteDialect";

// Both date types get the same DATEPART, DATENAME, DATETRUNC, DATEADD, DATEDIFF and DATEFORMAT
// templates in the constructor's loop.
const Type kDateTypes[] = {TYPE_DATE, TYPE_DATETIME};

// "00" to "99", so that digits are written two per division.
struct DigitPairs {
    // Entry i sits at text[2i] and text[2i + 1] as its tens and units digit, so 47 occupies
    // offsets 94 and 95 as "47".
    char text[200];
    // Runs at compile time for kDigitPairs, so no table is built at startup.
    constexpr DigitPairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = char('0' + i / 10);
            text[2 * i + 1] = char('0' + i % 10);
        }
    }
};
constexpr DigitPairs kDigitPairs;

// Writes `value`, which is below 10^digits, as exactly `digits` decimal digits (zero-padded) and moves `to`
// past them.
void PutDigits(QChar*& to, unsigned value, int digits) {
    // Fills from the right, two digits per division by 100: value 2024 with 4 digits writes "24"
    // into to[2..3], then "20" into to[0..1].
    for (int i = digits; i >= 2; i -= 2, value /= 100) {
        const char* pair = kDigitPairs.text + 2 * (value % 100);
        to[i - 2] = QLatin1Char(pair[0]);
        to[i - 1] = QLatin1Char(pair[1]);
    }
    // An odd width leaves one leading digit: 123 with 3 digits writes "23" into to[1..2] and then
    // '1' into to[0]; by then value is below 10 because of the precondition.
    if (digits % 2)
        to[0] = QLatin1Char(char('0' + value));
    to += digits;
}

// True when every field fits the fixed widths WriteDateTime writes (4-digit year, 2-digit month
// through second, 3-digit millisecond) and there is no microsecond part, which the fast path
// cannot write; a negative year or any other case goes through DateTime::Format instead.
bool IsPlainDateTime(const DateTime& v) {
    return v.year >= 0 && v.year <= 9999 && v.month >= 0 && v.month <= 99 && v.day >= 0 && v.day <= 99 &&
           v.hour >= 0 && v.hour <= 99 && v.minute >= 0 && v.minute <= 99 && v.second >= 0 &&
           v.second <= 99 && v.millisecond >= 0 && v.millisecond <= 999 && v.microsecond == 0;
}

// SQLite's literals: dates and times as quoted ISO-8601 texts, which its date functions read. Strings and
// dates are written straight into the result's buffer, which the formatter keeps while a statement writer
// reuses it, so a bulk insert makes no text per value.
class SQLiteValueFormatter : public BaseDialect::DataValueFormatter {
public:
    explicit SQLiteValueFormatter(const IBaseDialect& dialect) : DataValueFormatter(dialect) {
        AllowAppending(typeid(SQLiteValueFormatter));
    }

    // NaN becomes the dialect's NULL for a real. Infinities become 9e999 or -9e999, a literal too
    // large for a double. Finite values use the shared formatting, with a and b passed on
    // unchanged.
    void InspectReal(double value, int a, int b) override {
        if (std::isnan(value))
            Write(m_dialect.FormatNULL(DataType::Real));
        else if (std::isinf(value))
            Write(value > 0 ? QStringLiteral("9e999") : QStringLiteral("-9e999")); // SQLite reads infinities
        else
            BaseDialect::DataValueFormatter::InspectReal(value, a, b);
    }
    void InspectDate(const DateTime& value) override { WriteDateTime(value, false); }
    void InspectDatetime(const DateTime& value) override { WriteDateTime(value, true); }
    // The first pass counts single quotes and looks for characters that need char(...); the second
    // writes. For it's (n 4, one quote), Extend reserves 4 + 1 + 2 = 7 characters and the result
    // is 'it''s'.
    void InspectString(const Collation&, const TString& value) override {
        const QChar* from = value.constData();
        const int n = value.size();
        int quotes = 0;
        bool spelledOut = false;
        for (int i = 0; i < n; ++i) {
            quotes += from[i] == u'\'' ? 1 : 0;
            spelledOut |= IsSpelledOut(from[i]);
        }
        // A single NUL or carriage return anywhere sends the whole value to the concatenated form.
        if (spelledOut) {
            WriteWithCharCalls(value);
            return;
        }
        // The reserved size is exact, so the closing quote is stored at *to without advancing past
        // the end.
        QChar* to = Extend(n + quotes + 2);
        *to++ = u'\'';
        if (quotes == 0) {
            to = std::copy(from, from + n, to); // the common case: copied whole
        } else {
            for (int i = 0; i < n; ++i) {
                *to++ = from[i];
                if (from[i] == u'\'')
                    *to++ = u'\'';
            }
        }
        *to = u'\'';
    }
    // Times and spatial shapes are first formatted as text and then quoted through a temporary
    // copy, unlike strings and plain dates.
    void InspectTime(const Time& value) override { Write(Quoted(value.Format())); }
    void InspectSpatial(const SpatialValue& value) override { Write(Quoted(velgeo::to_string(value.shape))); }

private:
    // Characters no quoted literal carries whole by every route: a NUL ends the statement text for SQLite,
    // and the sqlite3 shell drops a carriage return that ends an input line.
    static bool IsSpelledOut(QChar c) { return c == u'\0' || c == u'\r'; }

    // A piece of a text: a run of ordinary characters, written quoted, or of the characters above, written
    // as one char(...) call.
    struct Piece {
        // Half-open character range [begin, end) of the value.
        int begin, end;
        bool spelledOut;
    };

    // The text as its pieces concatenated. The || operators nest as a balanced tree, so even thousands of
    // pieces stay far below SQLite's expression depth limit. Written straight into the result, as the
    // plain form is.
    void WriteWithCharCalls(const TString& value) {
        constexpr int kMaxCharArguments = 100; // SQLite takes at most 127 arguments per call
        std::vector<Piece> pieces;
        const int n = value.size();
        // Cuts the value into runs of one kind: "ab\0c" gives [0,2) ordinary, [2,3) spelled out,
        // [3,4) ordinary.
        for (int i = 0; i < n;) {
            const bool spelledOut = IsSpelledOut(value.at(i));
            int j = i + 1;
            // Ordinary runs are never cut; runs of NULs or carriage returns are cut after 100
            // characters, so each char(...) call stays under SQLite's argument limit.
            while (j < n && IsSpelledOut(value.at(j)) == spelledOut &&
                   (!spelledOut || j - i < kMaxCharArguments))
                ++j;
            pieces.push_back({i, j, spelledOut});
            i = j;
        }
        TString& out = Output();
        out.reserve(out.size() + n * 4 + int(pieces.size()) * 8);
        // Reached only when some character is spelled out, so n is at least 1 and pieces is never
        // empty, which AppendConcatenation needs to reach its one-piece case.
        AppendConcatenation(out, value, pieces, 0, pieces.size());
    }

    // Splits [begin, end) at its middle and recurses, so nesting depth grows with the logarithm of
    // the piece count. The three pieces of "ab\0c" give ('ab' || (char(0) || 'c')). An empty range
    // would never reach the one-piece case.
    static void AppendConcatenation(TString& out, const TString& value, const std::vector<Piece>& pieces,
                                    size_t begin, size_t end) {
        if (end - begin == 1) {
            AppendPiece(out, value, pieces[begin]);
            return;
        }
        const size_t middle = begin + (end - begin) / 2;
        out += u'(';
        AppendConcatenation(out, value, pieces, begin, middle);
        out += QLatin1String(" || ");
        AppendConcatenation(out, value, pieces, middle, end);
        out += u')';
    }

    // char(...) takes each code point as a decimal argument. Only NUL (0) and carriage return (13)
    // arrive here, so they fit easily in the 8-character buffer. Ordinary pieces double their
    // single quotes, as InspectString does.
    static void AppendPiece(TString& out, const TString& value, const Piece& piece) {
        if (piece.spelledOut) {
            out += QLatin1String("char(");
            for (int i = piece.begin; i < piece.end; ++i) {
                if (i > piece.begin)
                    out += u',';
                char digits[8];
                const char* end =
                    std::to_chars(digits, digits + sizeof digits, unsigned(value.at(i).unicode())).ptr;
                out += QLatin1String(digits, int(end - digits));
            }
            out += u')';
            return;
        }
        out += u'\'';
        for (int i = piece.begin; i < piece.end; ++i) {
            out += value.at(i);
            if (value.at(i) == u'\'')
                out += u'\'';
        }
        out += u'\'';
    }

    // Doubles each single quote and wraps the text, so a'b becomes 'a''b'.
    static TString Quoted(const TString& text) {
        TString body = text;
        body.replace("'", "''");
        return "'" + body + "'";
    }

    // The fast path fills exactly what Extend reserved: 12 characters for 'YYYY-MM-DD', 21 with '
    // HH:MM:SS', and 25 when a nonzero millisecond adds '.mmm'. 2024-03-07 09:05:00.040 is written
    // as '2024-03-07 09:05:00.040'. A zero millisecond is left out rather than written as .000.
    void WriteDateTime(const DateTime& v, bool withTime) {
        if (!IsPlainDateTime(v)) {
            Write(Quoted(v.Format(withTime ? DatePattern::DateTimeISO : DatePattern::DateISO,
                                  TLocale::GetISODefaultLocale())));
            return;
        }
        QChar* to = Extend(withTime ? (v.millisecond ? 25 : 21) : 12);
        *to++ = u'\'';
        PutDigits(to, unsigned(v.year), 4);
        *to++ = u'-';
        PutDigits(to, unsigned(v.month), 2);
        *to++ = u'-';
        PutDigits(to, unsigned(v.day), 2);
        if (withTime) {
            *to++ = u' ';
            PutDigits(to, unsigned(v.hour), 2);
            *to++ = u':';
            PutDigits(to, unsigned(v.minute), 2);
            *to++ = u':';
            PutDigits(to, unsigned(v.second), 2);
            if (v.millisecond) {
                *to++ = u'.';
                PutDigits(to, unsigned(v.millisecond), 3);
            }
        }
        *to = u'\'';
    }
};

// ICU pattern fields to strftime.
class StrftimeConverter : public ICUDateFormatConverter {
protected:
    // Only exact matches of these field spellings convert; any other field, such as MMM, gives an
    // empty text.
    TString ConvertField(const TString& field) const override {
        static const std::pair<const char*, const char*> fields[] = {
            {"y", "%Y"},   {"yyyy", "%Y"}, {"MM", "%m"}, {"dd", "%d"}, {"D", "%j"},
            {"DDD", "%j"}, {"HH", "%H"},   {"mm", "%M"}, {"ss", "%S"},
        };
        for (const auto& [icu, strftime] : fields)
            if (field == icu)
                return strftime;
        return {};
    }
    // Doubles % so that strftime prints a literal percent sign instead of reading a directive:
    // "50%" becomes "50%%".
    TString ConvertLiteral(const TString& literal) const override {
        return TString(literal).replace("%", "%%");
    }
};

// Pieces of the date-part formulas. %2 (and %3 for two dates) are the date arguments.
TString Int(const char* format, const char* arg) {
    // Int("%m", "%2") gives CAST(STRFTIME('%m', %2) AS INTEGER): the month as a number instead of
    // zero-padded text.
    return TString("CAST(STRFTIME('") + format + "', " + arg + ") AS INTEGER)";
}
TString Quarter(const char* arg) {
    // Integer division groups the months into quarters: May (5) gives (5 + 2) / 3 = 2.
    return "((" + Int("%m", arg) + " + 2) / 3)";
}
TString Weekday(const char* arg) {
    // %w counts Sunday as 0, so this gives Sunday 1 through Saturday 7.
    return "(" + Int("%w", arg) + " + 1)";
}
// Week of the year, week 1 holding 1 January; weeks start on Sunday, or on weekday `sow` (0 Sunday).
TString Week(const char* arg, const char* sow = nullptr) {
    // jan1 is the weekday of 1 January; offset (shifted by sow when given) is the number of days
    // of week 1 before 1 January. With 1 January on a Wednesday (3) and weeks starting Sunday, 5
    // January (day 5) gives (5 - 1 + 3) / 7 + 1 = 2. With weeks starting Monday (sow 1), offset is
    // 2 and Monday 6 January gives (6 - 1 + 2) / 7 + 1 = 2.
    const TString jan1 = TString("CAST(STRFTIME('%w', ") + arg + ", 'start of year') AS INTEGER)";
    const TString offset = sow ? "((" + jan1 + " - " + sow + " + 7) % 7)" : jan1;
    return "((" + Int("%j", arg) + " - 1 + " + offset + ") / 7 + 1)";
}
// The first day of the week of a date, as a date.
TString WeekStart(const char* arg, const char* sow = nullptr) {
    // back is the number of days since the week began, (weekday - sow + 7) % 7, or plain %w for a
    // Sunday start. With a Monday start, a Wednesday (3) steps back 2 days, through the modifier
    // '-2 days'.
    const TString back =
        sow ? "((" + Int("%w", arg) + " - " + sow + " + 7) % 7)" : TString("STRFTIME('%w', ") + arg + ")";
    return TString("DATE(") + arg + ", '-' || " + back + " || ' days')";
}
TString Text(const TString& expr) {
    return "CAST(" + expr + " AS TEXT)";
}
// Whole days, hours, ... between two truncations, counted on the Julian day scale.
TString JulianDiff(const char* truncation, const char* scale) {
    // Both values are truncated to the unit first, so 10:59 to 11:01 counts one hour. The
    // Julian-day difference is in fractional days; multiplying by scale (24, 1440, 86400) turns it
    // into the unit, and ROUND absorbs floating-point error before CAST truncates.
    return TString("CAST(ROUND((JULIANDAY(STRFTIME('") + truncation + "', %3)) - JULIANDAY(STRFTIME('" +
           truncation + "', %2))) * " + scale + ") AS INTEGER)";
}
// Adds %2 months (times `factor`) to %3, keeping the day within the target month and the time of day.
TString AddMonths(const char* factor) {
    // Goes to the first of the month, adds the months, then adds (day - 1) days. The day is capped
    // at the target month's last day, which is found as the start of the month plus months + 1,
    // minus one day. For 2024-01-31 10:00:00 plus one month: the target is 2024-02-01, the last
    // day is 29, and MIN(31, 29) - 1 = 28 days gives 2024-02-29. DATE drops the time, so '
    // 10:00:00' is appended from the source.
    const TString months = TString("((%2) * ") + factor + ")";
    return "(DATE(%3, 'start of month', " + months + " || ' months', (MIN(" + Int("%d", "%3") +
           ", CAST(STRFTIME('%d', %3, 'start of month', (" + months +
           " + 1) || ' months', '-1 day') AS INTEGER)) - 1) || ' days') || STRFTIME(' %H:%M:%S', %3))";
}
// names[i] answers first + i, so with first 1 the value 3 gives 'March'. A number outside the list
// matches no WHEN and yields NULL.
TString CaseNames(const TString& number, const std::vector<const char*>& names, int first) {
    TString out = "(CASE " + number;
    for (size_t i = 0; i < names.size(); ++i)
        out += " WHEN " + TString::Number(first + int(i)) + " THEN '" + names[i] + "'";
    return out + " END)";
}
// Hexagonal bins of unit size: centres at (3i, s*j) and (3i + 1.5, s*j + s/2), s the square root of 3. The
// point (%1, %2) is snapped to the nearest centre of the first lattice by rounding each coordinate (SQLite's
// CAST to NUMERIC keeps fractions, so the shared formulas would return the point itself), and moves to the
// offset lattice when it lies beyond that hexagon's slanted edge.
TString HexBinFormula(bool xAxis) {
    // corner is the nearest first-lattice centre on this axis; dx and dy are the point's offsets
    // from it. The test |dy| + s(|dx| - 1) > 0 is true past the slanted edge, and the result then
    // shifts by ±1.5 (x) or ±s/2 (y), its sign following dx or dy. (1.4, 0.8): corner (0, 0), 0.8
    // + 1.732 × 0.4 ≈ 1.49 > 0, so the bin is (1.5, 0.866). (0.5, 0.2) gives about -0.67 and stays
    // at (0, 0).
    const TString corner = xAxis ? "ROUND((%1) / 3.0) * 3.0" : "ROUND((%2) / SQRT(3.0)) * SQRT(3.0)";
    const TString dx = "((%1) - ROUND((%1) / 3.0) * 3.0)",
                  dy = "((%2) - ROUND((%2) / SQRT(3.0)) * SQRT(3.0))";
    const TString half = xAxis ? "1.5" : "(SQRT(3.0) / 2.0)";
    return "(" + corner + " + (CASE WHEN ABS(" + dy + ") + SQRT(3.0) * (ABS(" + dx +
           ") - 1.0) > 0.0 THEN (CASE WHEN " + (xAxis ? dx : dy) + " < 0.0 THEN -" + half + " ELSE " + half +
           " END) ELSE 0.0 END))";
}

// %1 the source, %2 the delimiter literal, %3 the token number.
TString SplitFormula(const char* limit, const char* pick) {
    // Row i holds the i-th token and the text after it; row 0 holds the whole source and no token.
    // Without a further delimiter, the rest becomes the last token and rest turns NULL, which ends
    // the recursion. limit can end it earlier, and pick chooses the row. 'a,b,c' on ',' for token
    // 2 builds rows 0 to 2 and picks 'b'; from the right, -1 picks MAX(i) = 3, which is 'c'. A
    // NULL source yields only row 0, whose token is NULL.
    return TString(
               "(WITH RECURSIVE _vc_split(i, rest, tok) AS (SELECT 0, %1, NULL UNION ALL SELECT i + 1, "
               "CASE WHEN INSTR(rest, %2) = 0 THEN NULL ELSE SUBSTR(rest, INSTR(rest, %2) + LENGTH(%2)) END, "
               "CASE WHEN INSTR(rest, %2) = 0 THEN rest ELSE SUBSTR(rest, 1, INSTR(rest, %2) - 1) END "
               "FROM _vc_split WHERE rest IS NOT NULL ") +
           limit + ") SELECT tok FROM _vc_split WHERE i = " + pick + ")";
}
} // namespace

// Overloads share a name and differ by argument types or count; each template's %1, %2, ... are
// that function's arguments.
SQLiteDialect::SQLiteDialect(const VersionNumber& version) : SQLDialect("sqlite", version, true) {
    AddValueFunctions("IFNULL(%1, %2)");
    // INSTR answers 1-based positions and 0 on a miss. The three-argument form clamps the start to
    // at least 1, searches the tail and maps a hit back: FIND('abcabc', 'c', 4) searches 'abc',
    // finds 3 and returns 3 + 4 - 1 = 6. A miss becomes NULL through NULLIF and then 0 through
    // IFNULL.
    AddFunction2("FIND", 0, TYPE_INT, "INSTR(%1, %2)", TYPE_STR, TYPE_STR, false);
    // The start is written once, so nested FINDs (as SPLIT writes them) grow linearly.
    AddFunction3("FIND", 0, TYPE_INT,
                 "(SELECT IFNULL(NULLIF(INSTR(SUBSTR(%1, _vc_start), %2), 0) + _vc_start - 1, 0) "
                 "FROM (SELECT MAX(%3, 1) AS _vc_start))",
                 TYPE_STR, TYPE_STR, TYPE_INT, false);
    // LEFT and MID map onto SUBSTR, whose positions start at 1 like FIND's.
    AddFunction2("LEFT", 0, TYPE_STR, "SUBSTR(%1, 1, %2)", TYPE_STR, TYPE_INT, false);
    AddFunction2("MID", 0, TYPE_STR, "SUBSTR(%1, %2)", TYPE_STR, TYPE_INT, false);
    AddFunction3("MID", 0, TYPE_STR, "SUBSTR(%1, %2, %3)", TYPE_STR, TYPE_INT, TYPE_INT, false);
    AddFunction1("LEN", 0, TYPE_INT, "LENGTH(%1)", TYPE_STR, false);
    AddFunction1("UPPER", 0, TYPE_STR, "UPPER(%1)", TYPE_STR, false);
    AddFunction1("LOWER", 0, TYPE_STR, "LOWER(%1)", TYPE_STR, false);
    AddFunction1("TRIM", 0, TYPE_STR, "TRIM(%1)", TYPE_STR, false);
    AddFunction3("REPLACE", 0, TYPE_STR, "REPLACE(%1, %2, %3)", TYPE_STR, TYPE_STR, TYPE_STR, false);
    // String + is concatenation with ||.
    AddFunction2("+", 0, TYPE_STR, "(%1 || %2)", TYPE_STR, TYPE_STR, false);
    // HEXBINX is not rounded; HEXBINY is rounded to three decimals below.
    AddFunctionReal2("HEXBINX", 1, HexBinFormula(true), true);
    // Y to three decimals, as the shared formula's NUMERIC(18,3) gives it.
    AddFunctionReal2("HEXBINY", 1, "ROUND(" + HexBinFormula(false) + ", 3)", true);
    AddFunctionInt1("ABS", 0, "ABS(%1)", false);
    AddFunctionReal1("ABS", 0, "ABS(%1)", false);
    AddFunctionReal1("ROUND", 0, "ROUND(%1)", false);
    AddFunction2("ROUND", 0, TYPE_REAL, "ROUND(%1, %2)", TYPE_REAL, TYPE_INT, false);
    // SUM keeps its argument's type; AVG answers real for both.
    for (Type t : {TYPE_INT, TYPE_REAL}) {
        AddFunction1("SUM", FN_AGGREGATE, t, "SUM(%1)", t, false);
        AddFunction1("AVG", FN_AGGREGATE, TYPE_REAL, "AVG(%1)", t, false);
    }
    // COUNTD accepts an argument of any type.
    AddFunction1("COUNTD", FN_AGGREGATE, TYPE_INT, "COUNT(DISTINCT %1)", TYPE_ANY, false);
    for (AggType agg :
         {AggType::Sum, AggType::Avg, AggType::Min, AggType::Max, AggType::Count, AggType::CountD})
        AddSupportedAgg(agg);

    // SPLIT walks the text with a recursive query: one row per token. From the right, all tokens are
    // numbered first. A NULL source gives NULL, a token past the end the empty string.
    AddNativeSplitFunction(SplitFormula("AND i < %3", "%3"),
                           SplitFormula("", "(SELECT MAX(i) FROM _vc_split) + 1 + (%3)"), nullptr, false,
                           true, false, 100);

    for (Type t : kDateTypes) {
        // %1 is the text FormatDatepart returns for the part, %2 the date; '%m' yields the month
        // number.
        AddDatepartFunction1("DATEPART", TYPE_INT, "CAST(STRFTIME(%1, %2) AS INTEGER)", t, false);
        // The cast through INTEGER drops strftime's zero padding: '05' becomes '5'.
        AddDatepartFunction1("DATENAME", TYPE_STR, "CAST(CAST(STRFTIME(%1, %2) AS INTEGER) AS TEXT)", t,
                             false);
        // %1 is a modifier such as 'start of month'.
        AddDatepartFunction1("DATETRUNC", TYPE_DATETIME, "DATETIME(%2, %1)", t, false);
        // %2 is the count and %3 the date; the count joined to a unit such as ' days' forms a
        // modifier like '3 days'.
        AddDatepartFunction2("DATEADD", TYPE_DATETIME, "DATETIME(%3, (%2) || %1)", TYPE_INT, t, false);
        // Subtracting the year parts counts boundaries crossed: 2024-12-31 to 2025-01-01 gives 1.
        AddDatepartFunction2("DATEDIFF", TYPE_INT,
                             "(CAST(STRFTIME(%1, %3) AS INTEGER) - CAST(STRFTIME(%1, %2) AS INTEGER))", t, t,
                             false);
        AddDatepartFunction1("DATEFORMAT", TYPE_STR, "STRFTIME(%1, %2)", t, false);
    }

    // Parts with no strftime keyword get whole formulas. The ForCustomSOW variants take the
    // start-of-week weekday as one more argument: %3, or %4 for differences.
    AddSpecialDatepartFormula(DF_PART, DP_quarter, Quarter("%2"));
    AddSpecialDatepartFormula(DF_PART, DP_weekday, Weekday("%2"));
    AddSpecialDatepartFormula(DF_PART, DP_week, Week("%2"));
    AddSpecialDatepartFormulaForCustomSOW(DF_PART, DP_week, Week("%2", "%3"));

    AddSpecialDatepartFormula(DF_NAME, DP_quarter, Text(Quarter("%2")));
    AddSpecialDatepartFormula(DF_NAME, DP_week, Text(Week("%2")));
    AddSpecialDatepartFormulaForCustomSOW(DF_NAME, DP_week, Text(Week("%2", "%3")));
    // Month and weekday names come out in English only.
    AddSpecialDatepartFormula(DF_NAME, DP_month,
                              CaseNames(Int("%m", "%2"),
                                        {"January", "February", "March", "April", "May", "June", "July",
                                         "August", "September", "October", "November", "December"},
                                        1));
    AddSpecialDatepartFormula(
        DF_NAME, DP_weekday,
        CaseNames(Int("%w", "%2"),
                  {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}, 0));

    // Years and quarters are whole months, so they share AddMonths and its end-of-month cap: one
    // year after 2024-02-29 is 2025-02-28.
    AddSpecialDatepartFormula(DF_ADD, DP_year, AddMonths("12"));
    AddSpecialDatepartFormula(DF_ADD, DP_quarter, AddMonths("3"));
    AddSpecialDatepartFormula(DF_ADD, DP_month, AddMonths("1"));
    // Weeks are added as steps of 7 days.
    AddSpecialDatepartFormula(DF_ADD, DP_week, "DATETIME(%3, ((%2) * 7) || ' days')");

    // Each date becomes year × 4 + (month - 1) / 3 and the two are subtracted, so 2024-12 to
    // 2025-01 gives 1.
    AddSpecialDatepartFormula(DF_DIFF, DP_quarter,
                              "((" + Int("%Y", "%3") + " * 4 + (" + Int("%m", "%3") + " - 1) / 3) - (" +
                                  Int("%Y", "%2") + " * 4 + (" + Int("%m", "%2") + " - 1) / 3))");
    // Each date becomes year × 12 + month, so 2024-12 to 2025-01 gives 1.
    AddSpecialDatepartFormula(DF_DIFF, DP_month,
                              "((" + Int("%Y", "%3") + " * 12 + " + Int("%m", "%3") + ") - (" +
                                  Int("%Y", "%2") + " * 12 + " + Int("%m", "%2") + "))");
    // Day-level differences compare the dates at midnight: 23:00 to 01:00 the next day counts 1.
    for (DatePart dp : {DP_dayofyear, DP_day, DP_weekday})
        AddSpecialDatepartFormula(DF_DIFF, dp, JulianDiff("%Y-%m-%d", "1"));
    // Compares the first days of the two weeks; their Julian difference is a multiple of 7.
    AddSpecialDatepartFormula(DF_DIFF, DP_week,
                              "CAST((JULIANDAY(" + WeekStart("%3") + ") - JULIANDAY(" + WeekStart("%2") +
                                  ")) / 7 AS INTEGER)");
    AddSpecialDatepartFormulaForCustomSOW(DF_DIFF, DP_week,
                                          "CAST((JULIANDAY(" + WeekStart("%3", "%4") + ") - JULIANDAY(" +
                                              WeekStart("%2", "%4") + ")) / 7 AS INTEGER)");
    AddSpecialDatepartFormula(DF_DIFF, DP_hour, JulianDiff("%Y-%m-%d %H:00:00", "24"));
    AddSpecialDatepartFormula(DF_DIFF, DP_minute, JulianDiff("%Y-%m-%d %H:%M:00", "1440"));
    AddSpecialDatepartFormula(DF_DIFF, DP_second, JulianDiff("%Y-%m-%d %H:%M:%S", "86400"));

    // Goes back (month - 1) % 3 months from the first of the month: August (8) goes back 1 month
    // to 1 July.
    AddSpecialDatepartFormula(DF_TRUNC, DP_quarter,
                              "DATETIME(%2, 'start of month', '-' || ((" + Int("%m", "%2") +
                                  " - 1) % 3) || ' months')");
    AddSpecialDatepartFormula(DF_TRUNC, DP_week, "DATETIME(" + WeekStart("%2") + ")");
    AddSpecialDatepartFormulaForCustomSOW(DF_TRUNC, DP_week, "DATETIME(" + WeekStart("%2", "%3") + ")");
    // Sub-day truncation rewrites the datetime with the lower fields zeroed.
    AddSpecialDatepartFormula(DF_TRUNC, DP_hour, "STRFTIME('%Y-%m-%d %H:00:00', %2)");
    AddSpecialDatepartFormula(DF_TRUNC, DP_minute, "STRFTIME('%Y-%m-%d %H:%M:00', %2)");
    AddSpecialDatepartFormula(DF_TRUNC, DP_second, "STRFTIME('%Y-%m-%d %H:%M:%S', %2)");
}

// The returned text is spliced into the generic templates as %1. An empty text means SQLite has no
// keyword for that pair, and only a special formula from the constructor can serve it.
TString SQLiteDialect::FormatDatepart(DateFunction df, DatePart dp) const {
    switch (df) {
    case DF_NAME:
    case DF_PART:
        switch (dp) {
        case DP_year:
            return "'%Y'";
        case DP_month:
            return "'%m'";
        case DP_dayofyear:
            return "'%j'";
        case DP_day:
            return "'%d'";
        case DP_hour:
            return "'%H'";
        case DP_minute:
            return "'%M'";
        case DP_second:
            return "'%S'";
        default:
            return {};
        }
    // These units are appended to the count, so the leading space is needed: 3 || ' days' reads '3
    // days'.
    case DF_ADD:
        switch (dp) {
        case DP_dayofyear:
        case DP_day:
        case DP_weekday:
            return "' days'";
        case DP_hour:
            return "' hours'";
        case DP_minute:
            return "' minutes'";
        case DP_second:
            return "' seconds'";
        default:
            return {};
        }
    case DF_DIFF:
        // Only years have a keyword for differences; the other parts rely on formulas.
        return dp == DP_year ? "'%Y'" : "";
    // These modifiers go straight into DATETIME(%2, ...).
    case DF_TRUNC:
        switch (dp) {
        case DP_year:
            return "'start of year'";
        case DP_month:
            return "'start of month'";
        case DP_dayofyear:
        case DP_day:
        case DP_weekday:
            return "'start of day'";
        default:
            return {};
        }
    default:
        return {};
    }
}

bool SQLiteDialect::SupportsDatepart(DateFunction df, DatePart dp) const {
    return HasOwnDatepart(df, dp);
}

bool SQLiteDialect::SupportsStartOfWeek(DateFunction df, DatePart dp) const {
    return SupportsStartOfWeekButNotForWeekdays(df, dp);
}

TString SQLiteDialect::FormatStartOfWeek(DateStartOfWeek sow) const {
    return FormatStartOfWeekFromSunday(sow);
}

std::unique_ptr<ICUDateFormatConverter> SQLiteDialect::MakeDateFormatConverter() const {
    return std::make_unique<StrftimeConverter>();
}

std::unique_ptr<IDataValueFormatter> SQLiteDialect::MakeDataValueFormatter() const {
    return std::make_unique<SQLiteValueFormatter>(*this);
}

// -1 means no limit and adds nothing. Any other count is truncated to an integer, so 10.7 gives
// LIMIT 10. The leading newline puts LIMIT on its own line after the other clauses.
TString SQLiteDialect::FormatLimitClause(double topN, SortUnits units) {
    if (topN == -1)
        return {};
    VEL_LOGIC_ASSERT(units != SortUnits::Percent && units != SortUnits::PercentWithTies,
                     "TOP PERCENT is not supported by SQLite", kSQLiteDialectSource);
    return "\nLIMIT " + TString::Number(static_cast<long long>(topN));
}

std::vector<TString> SQLiteDialect::FormatSelectInto(const TString& select, const SQL::Columns&,
                                                     const TString* from, const TString* where,
                                                     const TString* groupBy, const TString* having,
                                                     const TString* orderBy, double topN, SortUnits units,
                                                     const TString* into) const {
    // The column definitions are not used; CREATE TABLE ... AS takes its columns from the query.
    TString out = into ? "CREATE TABLE " + *into + " AS SELECT " + select : "SELECT " + select;
    AppendSelectClauses(out, nullptr, from, where, groupBy, having, orderBy);
    out += FormatLimitClause(topN, units);
    return {out};
}

std::vector<TString> SQLiteDialect::FormatAppendInto(const TString& select, const SQL::Columns&,
                                                     const TString* from, const TString* where,
                                                     const TString* groupBy, const TString* having,
                                                     const TString* orderBy, double topN, SortUnits units,
                                                     const TString* into) const {
    // Both are checked before *into is dereferenced.
    VEL_LOGIC_ASSERT(into != nullptr, "into", kSQLiteDialectSource);
    VEL_LOGIC_ASSERT(!select.isEmpty(), "select", kSQLiteDialectSource);
    TString out = "INSERT INTO " + *into + "\nSELECT " + select;
    AppendSelectClauses(out, nullptr, from, where, groupBy, having, orderBy);
    out += FormatLimitClause(topN, units);
    return {out};
}

std::vector<TString> SQLiteDialect::FormatCreateTable(const QualifiedName& table, bool temporary, bool,
                                                      const SQL::Columns& columns) const {
    // Columns whose definition comes back empty are left out.
    std::vector<TString> definitions;
    for (const SQL::ColumnDefinition& column : columns) {
        TString definition = FormatColumnDefinitionForRegularTable(column);
        if (!definition.isEmpty())
            definitions.push_back(std::move(definition));
    }
    // The global flag is not used; only TEMP marks a temporary table.
    return {TString("CREATE ") + (temporary ? "TEMP " : "") + "TABLE " + QuoteIdentifier(table) + " (\n\t" +
            TString::Join(definitions, ",\n\t") + "\n\t)"};
}

// A single statement: SQLite's EXPLAIN QUERY PLAN prefix on the query.
std::vector<TString> SQLiteDialect::FormatExplainPlan(const TString& query) const {
    return {"EXPLAIN QUERY PLAN " + query};
}
