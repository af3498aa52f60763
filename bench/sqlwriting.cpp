// Writing SQL: a 100,000-row bulk INSERT by the SQLite dialect against a hand-written std::to_chars writer of
// the same text, a balanced IIF over 1,000 pairs, and SELECT statements. bench/peers/run.sh runs this with
// the peer SQL builders side by side.
#include "sqlite/sqlitedialect.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;

// 2000-01-01 plus `days`, in the proleptic Gregorian calendar.
void CivilFromDays(long days, int& y, int& m, int& d) {
    days += 730425; // days from 0000-03-01 to 2000-01-01
    const long era = days / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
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

Row MakeRow(int i) {
    Row r;
    r.id = i + 1;
    r.name = (i % 7 == 0 ? "O'Neil " : i % 13 == 0 ? "Zo\xC3\xAB " : "user ") + std::to_string(i);
    r.amount = i / 7.0 - 1000;
    r.qty = int64_t(i) * 7919 % 100000 - 50000;
    CivilFromDays(i % 9000, r.year, r.month, r.day);
    const int secs = int(int64_t(i) * 37 % 86400);
    r.hour = secs / 3600, r.minute = secs / 60 % 60, r.second = secs % 60;
    r.flag = i % 3 == 0;
    r.noteNull = i % 5 == 0;
    r.note = "note " + std::to_string(i % 1000);
    return r;
}

struct DataSet {
    SQL::Columns columns;
    std::vector<SQL::Tuple> tuples;
    std::vector<Row> rows;
};

const DataSet& Data() {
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

// The practical limit: the same statement written straight into a std::string.
void AppendQuoted(std::string& out, const std::string& text) {
    out += '\'';
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
}

template <class T> void AppendNumber(std::string& out, T value) {
    char buf[32];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

void AppendReal(std::string& out, double value) {
    char buf[40];
    char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17).ptr;
    for (char* p = buf; p != end; ++p)
        if (*p == 'e')
            *p = 'E';
    out.append(buf, end);
}

void Append2(std::string& out, int v) {
    out += char('0' + v / 10);
    out += char('0' + v % 10);
}

void AppendDate(std::string& out, const Row& r) {
    out += '\'';
    AppendNumber(out, r.year);
    out += '-';
    Append2(out, r.month);
    out += '-';
    Append2(out, r.day);
}

std::string BaselineInsert(const std::vector<Row>& rows) {
    std::string out = "INSERT INTO \"t\" (\"id\", \"name\", \"amount\", \"qty\", \"day\", \"ts\", \"flag\", "
                      "\"note\")\nVALUES\t(";
    out.reserve(rows.size() * 110);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (i)
            out += ",\n\t(";
        AppendNumber(out, r.id);
        out += ", ";
        AppendQuoted(out, r.name);
        out += ", ";
        AppendReal(out, r.amount);
        out += ", ";
        AppendNumber(out, r.qty);
        out += ", ";
        AppendDate(out, r);
        out += "', ";
        AppendDate(out, r);
        out += ' ';
        Append2(out, r.hour);
        out += ':';
        Append2(out, r.minute);
        out += ':';
        Append2(out, r.second);
        out += "', ";
        out += r.flag ? '1' : '0';
        out += ", ";
        if (r.noteNull)
            out += "NULL";
        else
            AppendQuoted(out, r.note);
        out += ')';
    }
    return out;
}

// Rates over CPU time, as Google Benchmark counts them, plus characters per statement written, so that
// bench/peers/run.sh can derive wall-clock rates from each repetition's real time.
void SetInsertCounters(benchmark::State& state, size_t chars) {
    const double iterations = double(state.iterations());
    state.counters["chars_per_second"] = benchmark::Counter(double(chars), benchmark::Counter::kIsRate);
    state.counters["rows_per_second"] =
        benchmark::Counter(double(kRows) * iterations, benchmark::Counter::kIsRate);
    state.counters["chars"] = benchmark::Counter(double(chars), benchmark::Counter::kAvgIterations);
}

void BM_FormatBulkInsert(benchmark::State& state) {
    const SQLiteDialect dialect;
    const DataSet& data = Data();
    const size_t maxLength = size_t(state.range(0));
    size_t chars = 0;
    for (auto _ : state) {
        const std::vector<TString> statements =
            dialect.FormatBulkInsert("\"t\"", data.columns, data.tuples, maxLength);
        for (const TString& s : statements)
            chars += size_t(s.size());
        benchmark::DoNotOptimize(statements.data());
    }
    SetInsertCounters(state, chars);
}
BENCHMARK(BM_FormatBulkInsert)->Arg(0)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_FormatBulkInsert_ToCharsBaseline(benchmark::State& state) {
    const DataSet& data = Data();
    // The baseline must write exactly what the dialect writes.
    static const bool same = [&] {
        const SQLiteDialect dialect;
        const std::string ours =
            dialect.FormatBulkInsert("\"t\"", data.columns, data.tuples, 0).front().ToUtf8();
        return ours == BaselineInsert(data.rows);
    }();
    if (!same) {
        state.SkipWithError("the baseline does not write the dialect's text");
        return;
    }
    size_t chars = 0;
    for (auto _ : state) {
        const std::string text = BaselineInsert(data.rows);
        chars += text.size() - size_t(kRows / 13 - kRows / 91); // count characters, not UTF-8 bytes
        benchmark::DoNotOptimize(text.data());
    }
    SetInsertCounters(state, chars);
}
BENCHMARK(BM_FormatBulkInsert_ToCharsBaseline)->Unit(benchmark::kMillisecond);

class ShapesDialect : public SQLiteDialect {
public:
    using BaseDialect::FormatIfThenElse_BalancedIIF;
};

void BM_FormatIfThenElse_BalancedIIF(benchmark::State& state) {
    std::vector<TString> exprs;
    for (int i = 0; i < state.range(0); ++i) {
        exprs.push_back("[x] = " + TString::Number(i));
        exprs.push_back("'r" + TString::Number(i / 3) + "'"); // runs of three equal values merge
    }
    exprs.push_back("NULL");
    size_t chars = 0;
    for (auto _ : state) {
        const TString text = ShapesDialect::FormatIfThenElse_BalancedIIF("IIF(%1, %2, %3)", exprs);
        chars += size_t(text.size());
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["chars_per_second"] = benchmark::Counter(double(chars), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormatIfThenElse_BalancedIIF)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FormatSelect(benchmark::State& state) {
    const SQLiteDialect dialect;
    const TString select = "\"a\", SUM(\"b\") AS \"s\"", from = "\"t\"", where = "(\"a\" > 1)",
                  group = "\"a\"", having = "(SUM(\"b\") > 10)", order = "\"s\" DESC";
    for (auto _ : state) {
        const TString sql =
            dialect.FormatSelect(select, &from, &where, &group, &having, &order, 100, SortUnits::Rows);
        benchmark::DoNotOptimize(sql.data());
    }
}
BENCHMARK(BM_FormatSelect);

} // namespace
