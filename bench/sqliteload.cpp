// Loading 100,000 rows x 8 columns into a SQLite database file, each way in one transaction into an empty
// table: the bulk loader with the library's values; a hand-written prepare/bind/step loop over the same rows
// as plain values (the practical limit); and, for scale, the dialect's bulk INSERT text executed. Then the
// same rows as a CSV file: `velconnect sql load` beside the sqlite3 shell's `.import` into the same table,
// timed as child processes (wall, and their CPU in the "child_cpu_ms" counter). Run with
// --benchmark_repetitions=5 for medians and spreads (min, max).
#include "benchrows.h"
#include "sqlite/sqlitebulkloader.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {
using namespace benchrows;

const SQLiteDialect& Dialect() {
    static const SQLiteDialect dialect;
    return dialect;
}

const QualifiedName kTable({"t"});

// A folder of its own for the database files, removed at exit.
const std::string& WorkFolder() {
    static const std::string folder = [] {
        char name[] = "/tmp/velconnect-sqliteload-XXXXXX";
        if (!mkdtemp(name))
            throw std::runtime_error("cannot make a temporary folder");
        std::atexit([] {
            for (const char* file : {"/load.db", "/load.db-journal", "/t.csv"})
                std::remove((WorkFolder() + file).c_str());
            rmdir(WorkFolder().c_str());
        });
        return std::string(name);
    }();
    return folder;
}

std::string FreshDatabase() {
    const std::string path = WorkFolder() + "/load.db";
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
    return path;
}

std::vector<TString> CreateTable() {
    return Dialect().FormatCreateTable(kTable, false, false, Data().columns);
}

// Every row arrived. (The shell imports empty fields as empty texts and booleans as their words, so the
// check stays with what every way stores alike.)
void Check(benchmark::State& state, SQLiteDatabase& db) {
    long long ids = 0;
    for (const Row& r : Data().rows)
        ids += r.id;
    const auto row = db.Query("SELECT count(*), sum(id), count(DISTINCT name) FROM \"t\"").front();
    if (row[0].integer != kRows || row[1].integer != ids || row[2].integer != kRows)
        state.SkipWithError("the table does not hold the rows");
}

void Finish(benchmark::State& state) {
    state.counters["rows_per_second"] =
        benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Runs `load` into a new database file with an empty table each iteration.
template <class Load> void Measure(benchmark::State& state, Load load) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = FreshDatabase();
        auto db = std::make_unique<SQLiteDatabase>(path);
        state.ResumeTiming();
        load(*db);
        state.PauseTiming();
        Check(state, *db);
        db.reset();
        state.ResumeTiming();
    }
    Finish(state);
}

void BM_SQLiteBulkLoader(benchmark::State& state) {
    Measure(state, [](SQLiteDatabase& db) {
        SQLiteBulkLoader loader(db, Dialect(), kTable, Data().columns);
        loader.Begin(CreateTable());
        for (const SQL::Tuple& row : Data().tuples)
            loader.Add(row);
        loader.Commit();
    });
}

// The practical limit: plain values bound straight into a statement written by hand.
void BM_SQLiteBindLoopBaseline(benchmark::State& state) {
    Measure(state, [](SQLiteDatabase& db) {
        sqlite3* handle = db.Handle();
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        for (const TString& statement : CreateTable())
            db.Execute(statement);
        sqlite3_stmt* insert = nullptr;
        const char* sql =
            "INSERT INTO \"t\" (\"id\", \"name\", \"amount\", \"qty\", \"day\", \"ts\", \"flag\", "
            "\"note\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
        sqlite3_prepare_v2(handle, sql, -1, &insert, nullptr);
        std::string day, ts;
        for (const Row& r : Data().rows) {
            day.clear();
            AppendDay(day, r);
            ts = day;
            ts += ' ';
            AppendClock(ts, r);
            sqlite3_bind_int64(insert, 1, r.id);
            sqlite3_bind_text(insert, 2, r.name.data(), int(r.name.size()), SQLITE_STATIC);
            sqlite3_bind_double(insert, 3, r.amount);
            sqlite3_bind_int64(insert, 4, r.qty);
            sqlite3_bind_text(insert, 5, day.data(), int(day.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 6, ts.data(), int(ts.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 7, r.flag ? 1 : 0);
            if (r.noteNull)
                sqlite3_bind_null(insert, 8);
            else
                sqlite3_bind_text(insert, 8, r.note.data(), int(r.note.size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(handle));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    });
}

// What loading cost before the loader: the dialect's INSERT text, written and parsed.
void BM_SQLiteInsertText(benchmark::State& state) {
    Measure(state, [](SQLiteDatabase& db) {
        db.Execute("BEGIN");
        for (const TString& statement : CreateTable())
            db.Execute(statement);
        for (const TString& statement :
             Dialect().FormatBulkInsert("\"t\"", Data().columns, Data().tuples, size_t(1) << 20))
            db.Execute(statement);
        db.Execute("COMMIT");
    });
}

// The rows as CSV, written once: what `sql load` infers from it is the benchmark's own column types.
const std::string& CsvFile() {
    static const std::string path = [] {
        const std::string file = WorkFolder() + "/t.csv";
        std::string text = "id,name,amount,qty,day,ts,flag,note\n";
        for (const Row& r : Data().rows) {
            AppendNumber(text, r.id);
            text += ',';
            text += r.name; // no commas or quotes that need CSV quoting beyond the apostrophe
            text += ',';
            AppendReal(text, r.amount);
            text += ',';
            AppendNumber(text, r.qty);
            text += ',';
            AppendDay(text, r);
            text += ',';
            AppendDay(text, r);
            text += ' ';
            AppendClock(text, r);
            text += r.flag ? ",true," : ",false,";
            text += r.noteNull ? "" : r.note;
            text += '\n';
        }
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }();
    return path;
}

// Runs a program and waits; its CPU time is added to `cpuSeconds`.
void RunChild(const std::vector<std::string>& args, double& cpuSeconds) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO); // the summary lines would break up the table
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + args[0]);
    cpuSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <class Args> void MeasureChild(benchmark::State& state, const char* program, Args args) {
    if (!*program) {
        state.SkipWithError("program not found at build time");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const std::string path = FreshDatabase();
        const auto start = std::chrono::steady_clock::now();
        RunChild(args(path), cpu);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        SQLiteDatabase db(path);
        Check(state, db);
    }
    state.counters["child_cpu_ms"] = 1000 * cpu / double(state.iterations());
    Finish(state);
}

void BM_ToolSqlLoad(benchmark::State& state) {
    MeasureChild(state, VELCONNECT_TOOL, [](const std::string& db) {
        return std::vector<std::string>{VELCONNECT_TOOL, "sql", "load", CsvFile(), db, "--table", "t"};
    });
}

// The shell's import into the table `sql load` creates, so both store the same values.
void BM_Sqlite3ShellImport(benchmark::State& state) {
    const std::string create = CreateTable().front().ToUtf8();
    MeasureChild(state, SQLITE3_SHELL, [&](const std::string& db) {
        return std::vector<std::string>{SQLITE3_SHELL, db, create,
                                        ".import --csv --skip 1 " + CsvFile() + " t"};
    });
}

double Min(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
double Max(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

#define LOAD_BENCHMARK(name)                                                                                 \
    BENCHMARK(name)                                                                                          \
        ->Iterations(3)                                                                                      \
        ->ComputeStatistics("min", Min)                                                                      \
        ->ComputeStatistics("max", Max)                                                                      \
        ->Unit(benchmark::kMillisecond)
LOAD_BENCHMARK(BM_SQLiteBulkLoader)->UseRealTime();
LOAD_BENCHMARK(BM_SQLiteBindLoopBaseline)->UseRealTime();
LOAD_BENCHMARK(BM_SQLiteInsertText)->UseRealTime();
LOAD_BENCHMARK(BM_ToolSqlLoad)->UseManualTime();
LOAD_BENCHMARK(BM_Sqlite3ShellImport)->UseManualTime();

} // namespace
