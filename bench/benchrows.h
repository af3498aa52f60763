/*
 * Builds, once per process, the deterministic benchmark data set. MakeRow turns an index into a
 * Row of plain values, and CivilFromDays gives that row its date. Data() turns kRows of these rows
 * into dialect column definitions and DataValue tuples, and keeps the Rows alongside them. The
 * Append helpers write Row fields as text. Since a row depends only on its index, any code that
 * calls MakeRow(i) gets the same values.
 */
#pragma once
// The 100,000 rows x 8 columns the bulk-insert benchmarks write (bench/peers build the same rows): as
// plain values and as the dialects' columns and tuples.

#include "velconnect/dialects/isqldialect.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace benchrows {

constexpr int kRows = 100000;

// 2000-01-01 plus `days`, in the proleptic Gregorian calendar.
inline void CivilFromDays(long days, int& y, int& m, int& d) {
    // Moves the epoch to 0000-03-01, so each computed year ends with February and the leap day
    // falls last; days = 0 becomes 730425.
    days += 730425; // days from 0000-03-01 to 2000-01-01
    // 146097 days is one 400-year Gregorian cycle; for non-negative input days stays non-negative,
    // so integer division acts as floor.
    const long era = days / 146097;
    const long doe = days - era * 146097;
    // Year of the era, 0..399, corrected for the 4-, 100- and 400-year leap rules; for days = 0,
    // doe = 146037 gives (146037 - 100 + 3 - 0) / 365 = 399.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index counted from March (0 = March, 11 = February), since 153 days is five months of
    // the 31/30 pattern; doy = 306 gives mp = 1532 / 153 = 10.
    const long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 belong to the next civil year, because the computed year starts in March;
    // days = 0 traces to 399 + 1600 + 1 = 2000, month 1, day 1.
    y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// Row i of the data set; bench/peers build the same rows.
struct Row {
    int64_t id;
    std::string name;
    double amount;
    int64_t qty;
    int year, month, day;
    int hour, minute, second;
    bool flag;
    bool noteNull;
    std::string note;
};

// Example: i = 0 gives id 1, name "O'Neil 0" (the i % 7 test wins), amount -1000, qty -50000, date
// 2000-01-01, time 00:00:00, flag true, and a null note.
inline Row MakeRow(int i) {
    Row r;
    r.id = i + 1;
    // Every 7th name has an apostrophe, and the other names divisible by 13 carry a two-byte UTF-8
    // character, so text writers face both quoting and multibyte cases.
    r.name = (i % 7 == 0 ? "O'Neil " : i % 13 == 0 ? "Zo\xC3\xAB " : "user ") + std::to_string(i);
    r.amount = i / 7.0 - 1000;
    // Multiplying by 7919 modulo 100000 spreads qty over -50000..49999.
    r.qty = int64_t(i) * 7919 % 100000 - 50000;
    // Dates cycle every 9000 days starting from 2000-01-01.
    CivilFromDays(i % 9000, r.year, r.month, r.day);
    // 37 seconds per row, wrapping at one day; i = 100 gives 3700 s, which is 01:01:40.
    const int secs = int(int64_t(i) * 37 % 86400);
    r.hour = secs / 3600, r.minute = secs / 60 % 60, r.second = secs % 60;
    r.flag = i % 3 == 0;
    // Every 5th row has a null note; note is still filled in, but only the Row carries it.
    r.noteNull = i % 5 == 0;
    r.note = "note " + std::to_string(i % 1000);
    return r;
}

struct DataSet {
    SQL::Columns columns;
    std::vector<SQL::Tuple> tuples;
    std::vector<Row> rows;
};

inline const DataSet& Data() {
    // Built on first call and kept for the process; tuples[i] and rows[i] describe the same row.
    static const DataSet data = [] {
        DataSet d;
        d.columns = {
            SQL::ColumnDefinition("id", DataType::Int),      SQL::ColumnDefinition("name", DataType::String),
            SQL::ColumnDefinition("amount", DataType::Real), SQL::ColumnDefinition("qty", DataType::Int),
            SQL::ColumnDefinition("day", DataType::Date),    SQL::ColumnDefinition("ts", DataType::DateTime),
            SQL::ColumnDefinition("flag", DataType::Bool),   SQL::ColumnDefinition("note", DataType::String)};
        for (int i = 0; i < kRows; ++i) {
            const Row r = MakeRow(i);
            DateTime day;
            day.year = r.year, day.month = r.month, day.day = r.day;
            // ts copies the date fields and then sets the clock fields; day keeps the time fields
            // of a default DateTime.
            DateTime ts = day;
            ts.hour = r.hour, ts.minute = r.minute, ts.second = r.second;
            d.tuples.push_back(
                {DataValue::MakeInt(r.id), DataValue::MakeString(TString(r.name)),
                 DataValue::MakeReal(r.amount), DataValue::MakeInt(r.qty), DataValue::MakeDate(day),
                 DataValue::MakeDateTime(ts), DataValue::MakeBool(r.flag),
                 r.noteNull ? DataValue::Null(DataType::String) : DataValue::MakeString(TString(r.note))});
            d.rows.push_back(r);
        }
        return d;
    }();
    return data;
}

// Plain text writers: numbers with std::to_chars (reals with 17 significant digits), two-digit fields.
template <class T> inline void AppendNumber(std::string& out, T value) {
    char buf[32];
    // Appends just the characters to_chars wrote; 32 characters hold any 64-bit integer in
    // decimal.
    out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

inline void AppendReal(std::string& out, double value) {
    char buf[40];
    // 17 significant digits reproduce any double exactly; the general format can produce exponent
    // form, whose 'e' is then rewritten as 'E'.
    char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17).ptr;
    for (char* p = buf; p != end; ++p)
        if (*p == 'e')
            *p = 'E';
    out.append(buf, end);
}

// Assumes 0 <= v <= 99: no sign and no third digit are written.
inline void Append2(std::string& out, int v) {
    out += char('0' + v / 10);
    out += char('0' + v % 10);
}

// YYYY-MM-DD and HH:MM:SS of a row.
inline void AppendDay(std::string& out, const Row& r) {
    // The year is written without padding; the years in this data set all have four digits.
    AppendNumber(out, r.year);
    out += '-';
    Append2(out, r.month);
    out += '-';
    Append2(out, r.day);
}

inline void AppendClock(std::string& out, const Row& r) {
    Append2(out, r.hour);
    out += ':';
    Append2(out, r.minute);
    out += ':';
    Append2(out, r.second);
}

} // namespace benchrows
