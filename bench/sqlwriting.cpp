// Writing SQL: a 100,000-row bulk INSERT by the SQLite dialect against a hand-written std::to_chars writer of
// the same text, a balanced IIF over 1,000 pairs, and SELECT statements. bench/peers/run.sh runs this with
// the peer SQL builders side by side.
#include "benchrows.h"
#include "sqlite/sqlitedialect.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {
using namespace benchrows;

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

void AppendDate(std::string& out, const Row& r) {
    out += '\'';
    AppendDay(out, r);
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
        AppendClock(out, r);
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

// The data set's statements, as `Text`, with statements below range(0) characters (0: one statement).
template <class Text> void RunBulkInsert(benchmark::State& state) {
    const SQLiteDialect dialect;
    const DataSet& data = Data();
    const size_t maxLength = size_t(state.range(0));
    size_t chars = 0;
    for (auto _ : state) {
        std::vector<Text> statements;
        if constexpr (std::is_same_v<Text, std::string>) {
            statements = dialect.FormatBulkInsertUtf8("\"t\"", data.columns, data.tuples, maxLength);
            chars -= size_t(kRows / 13 - kRows / 91); // count characters, not UTF-8 bytes
        } else {
            statements = dialect.FormatBulkInsert("\"t\"", data.columns, data.tuples, maxLength);
        }
        for (const Text& s : statements)
            chars += size_t(s.size());
        benchmark::DoNotOptimize(statements.data());
    }
    SetInsertCounters(state, chars);
}

void BM_FormatBulkInsert(benchmark::State& state) {
    RunBulkInsert<TString>(state);
}
BENCHMARK(BM_FormatBulkInsert)->Arg(0)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The UTF-8 a database client takes, written directly: compare with the baseline, which writes UTF-8 too.
void BM_FormatBulkInsertUtf8(benchmark::State& state) {
    RunBulkInsert<std::string>(state);
}
BENCHMARK(BM_FormatBulkInsertUtf8)->Arg(0)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// One 3,000-character text as a literal: 500 lines ended by LF LF (argument 0), or a Windows memo of 500 CR
// LF line breaks (argument 1), whose carriage returns are written as char(13) calls.
void BM_SQLiteTextLiteral(benchmark::State& state) {
    const SQLiteDialect dialect;
    TString text;
    for (int i = 0; i < 500; ++i)
        text += state.range(0) ? "line\r\n" : "line\n\n";
    const DataValue value = DataValue::MakeString(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(dialect.FormatDataValue(value));
    state.SetLabel(state.range(0) ? "CR LF" : "LF LF");
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_SQLiteTextLiteral)->Arg(0)->Arg(1);

void BM_FormatBulkInsert_ToCharsBaseline(benchmark::State& state) {
    const DataSet& data = Data();
    // The baseline must write exactly what the dialect writes.
    static const bool same = [&] {
        const SQLiteDialect dialect;
        const std::string ours =
            dialect.FormatBulkInsert("\"t\"", data.columns, data.tuples, 0).front().ToUtf8();
        const std::vector<std::string> utf8 =
            dialect.FormatBulkInsertUtf8("\"t\"", data.columns, data.tuples, 0);
        return ours == BaselineInsert(data.rows) && utf8.size() == 1 && utf8.front() == ours;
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
