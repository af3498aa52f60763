// Loading 100,000 rows x 8 columns into PostgreSQL, one connection, three ways: the PostgreSQL dialect's
// length-bounded bulk INSERT statements, COPY FROM STDIN through libpq (the fastest way in), and knex's
// INSERT text (VELCONNECT_BENCH_KNEX_SQL names the file). Each iteration loads an empty table; writing the
// text is part of the time. Needs a server: bench/peers/pg_load.sh runs it beside a throw-away one.
#include "benchrows.h"
#include "postgres/postgresbulkloader.h"
#include "postgres/postgresconnection.h"
#include "postgres/postgresdialect.h"
#include "velconnect/dialects/bulkinsertwriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace {
using namespace benchrows;

const char* const kCreate =
    "DROP TABLE IF EXISTS t; CREATE TABLE t (id bigint, name text, amount double precision, "
    "qty bigint, day date, ts timestamp, flag boolean, note text)";

std::unique_ptr<PostgresConnection> Connect(benchmark::State& state) {
    const auto env = [](const char* name) {
        return TString(std::getenv(name) ? std::getenv(name) : "");
    };
    if (env("VELCONNECT_PG_PORT").isEmpty()) {
        state.SkipWithError("no PostgreSQL server: run through scripts/with-postgres.sh");
        return nullptr;
    }
    return std::make_unique<PostgresConnection>(
        PostgresConnection::Attributes{{"server", env("VELCONNECT_PG_SERVER")},
                                       {"port", env("VELCONNECT_PG_PORT")},
                                       {"dbname", env("VELCONNECT_PG_DBNAME")},
                                       {"username", env("VELCONNECT_PG_USER")},
                                       {"password", env("VELCONNECT_PG_PASSWORD")},
                                       {"sslmode", "disable"}});
}

// CPU seconds the server process `pid` has used (it runs on this machine, beside the benchmark).
double ServerCpuSeconds(const TString& pid) {
    std::ifstream file("/proc/" + pid.ToUtf8() + "/stat");
    std::string line;
    std::getline(file, line);
    // Fields after the command name's closing parenthesis; utime and stime are the 12th and 13th.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i)
        fields >> skip;
    long user = 0, system = 0;
    fields >> user >> system;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// Runs `load` on an empty table each iteration, then checks that every row arrived. Reports the server
// process's CPU time per load beside the client's.
template <class Load> void Measure(benchmark::State& state, Load load) {
    const std::unique_ptr<PostgresConnection> db = Connect(state);
    if (!db)
        return;
    const TString pid = db->QueryValue("SELECT pg_backend_pid()").text;
    double serverCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db->Execute(kCreate);
        const double before = ServerCpuSeconds(pid);
        state.ResumeTiming();
        load(*db);
        state.PauseTiming();
        serverCpu += ServerCpuSeconds(pid) - before;
        state.ResumeTiming();
    }
    long long ids = 0;
    int notes = 0;
    for (const Row& r : Data().rows) {
        ids += r.id;
        notes += r.noteNull ? 0 : 1;
    }
    const auto check =
        db->Query("SELECT COUNT(*), SUM(id), COUNT(note), COUNT(DISTINCT name) FROM t").front();
    if (check[0].text.toInt() != kRows || check[1].text.toLongLong() != ids ||
        check[2].text.toInt() != notes || check[3].text.toInt() != kRows)
        state.SkipWithError("the table does not hold the rows");
    state.counters["rows_per_second"] =
        benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["server_cpu_ms"] = 1e3 * serverCpu / double(state.iterations());
}

void BM_PostgresBulkInsert(benchmark::State& state) {
    const PostgresDialect dialect;
    const size_t maxLength = size_t(state.range(0));
    Measure(state, [&](PostgresConnection& db) {
        for (const TString& sql : dialect.FormatBulkInsert("\"t\"", Data().columns, Data().tuples, maxLength))
            db.Execute(sql);
    });
}
BENCHMARK(BM_PostgresBulkInsert)
    ->Arg(1 << 16)
    ->Arg(1 << 20)
    ->Arg(0)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same statements pipelined in one transaction: each is sent as soon as it is written, while the server
// runs the one before.
void BM_PostgresBulkInsertPipelined(benchmark::State& state) {
    const PostgresDialect dialect;
    const size_t maxLength = size_t(state.range(0));
    Measure(state, [&](PostgresConnection& db) {
        db.BeginPipeline();
        BulkInsertWriterUtf8 writer(dialect, "\"t\"", Data().columns, maxLength,
                                    [&db](std::string&& sql) { db.Send(sql); });
        for (const SQL::Tuple& row : Data().tuples)
            writer.Add(row);
        writer.Finish();
        db.EndPipeline();
    });
}
BENCHMARK(BM_PostgresBulkInsertPipelined)
    ->Arg(1 << 14)
    ->Arg(1 << 16)
    ->Arg(1 << 18)
    ->Arg(1 << 20)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The module's loader: INSERT ... SELECT FROM unnest of one array per column, pipelined, one transaction.
void BM_PostgresBulkLoader(benchmark::State& state) {
    const PostgresDialect dialect;
    Measure(state, [&](PostgresConnection& db) {
        PostgresBulkLoader loader(db, dialect, QualifiedName({"t"}), Data().columns, size_t(state.range(0)));
        loader.Begin();
        for (const SQL::Tuple& row : Data().tuples)
            loader.Add(row);
        loader.Commit();
    });
}
BENCHMARK(BM_PostgresBulkLoader)
    ->Arg(1000)
    ->Arg(PostgresBulkLoader::kDefaultRowsPerStatement)
    ->Arg(20000)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same statements written before the clock starts: what the server spends on them, as for knex's text.
void BM_PostgresBulkInsertPreformatted(benchmark::State& state) {
    const PostgresDialect dialect;
    const std::vector<TString> statements =
        dialect.FormatBulkInsert("\"t\"", Data().columns, Data().tuples, size_t(state.range(0)));
    Measure(state, [&](PostgresConnection& db) {
        for (const TString& sql : statements)
            db.Execute(sql);
    });
}
BENCHMARK(BM_PostgresBulkInsertPreformatted)
    ->Arg(1 << 16)
    ->Arg(0)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// COPY's text format, written straight into a std::string.
void AppendCopyText(std::string& out, const std::string& text) {
    for (char c : text) {
        if (c == '\\' || c == '\t' || c == '\n' || c == '\r')
            out += '\\';
        out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : c;
    }
}

std::string CopyText(const std::vector<Row>& rows) {
    std::string out;
    out.reserve(rows.size() * 90);
    for (const Row& r : rows) {
        AppendNumber(out, r.id);
        out += '\t';
        AppendCopyText(out, r.name);
        out += '\t';
        AppendReal(out, r.amount);
        out += '\t';
        AppendNumber(out, r.qty);
        out += '\t';
        AppendDay(out, r);
        out += '\t';
        AppendDay(out, r);
        out += ' ';
        AppendClock(out, r);
        out += r.flag ? "\tt\t" : "\tf\t";
        if (r.noteNull)
            out += "\\N";
        else
            AppendCopyText(out, r.note);
        out += '\n';
    }
    return out;
}

void BM_PostgresCopy(benchmark::State& state) {
    Measure(state, [](PostgresConnection& db) { db.CopyIn("COPY t FROM STDIN", CopyText(Data().rows)); });
}
BENCHMARK(BM_PostgresCopy)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PostgresKnexText(benchmark::State& state) {
    const char* path = std::getenv("VELCONNECT_BENCH_KNEX_SQL");
    std::ifstream file(path ? path : "");
    if (!file) {
        state.SkipWithError("VELCONNECT_BENCH_KNEX_SQL names no file of knex's INSERT text");
        return;
    }
    std::stringstream text;
    text << file.rdbuf();
    const TString sql = QString::fromStdString(text.str());
    Measure(state, [&](PostgresConnection& db) { db.Execute(sql); });
}
BENCHMARK(BM_PostgresKnexText)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
