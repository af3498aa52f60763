// Building (and so logging and reporting) connectivity exceptions, with telemetry off, to the in-memory
// sink and to the JSON-lines file exporter; and the scrub of driver texts.
#include "velconnect/errors/connectivityexception.h"
#include "velconnect/errors/exceptiontelemetry.h"

#include "core/context.h"
#include "core/logging.h"
#include "core/telemetry.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>

namespace {
// Takes every log entry and drops it, so the cost measured is building and dispatching the entry.
class CountingSink : public ILogSink {
public:
    // count is atomic, so writes arriving from several threads at once do not race.
    void Write(const LogEntry&) override { ++count; }
    std::atomic<long> count{0};
};

// Wraps an in-memory telemetry sink and empties it every 4096 records, so memory stays bounded
// over long runs while each record is still written.
class MemorySinkCapped : public telemetry::ITelemetrySink {
public:
    void Write(const telemetry::TelemetryRecord& r) override {
        // The sink is cleared before the 4096th, 8192nd and later multiples are written, so it
        // never holds more than 4096 records.
        if (++written % 4096 == 0)
            sink.Clear();
        sink.Write(r);
    }
    telemetry::MemoryTelemetrySink sink;
    long written = 0;
};

struct Host {
    // Raises the stderr threshold to Fatal and adds the counting sink; the destructor removes the
    // sink again, so it lives only as long as the benchmark that creates Host.
    Host() {
        Logging::SetStderrThreshold(Severity::Fatal);
        Logging::AddSink(log);
    }
    ~Host() { Logging::RemoveSink(log); }
    std::shared_ptr<CountingSink> log = std::make_shared<CountingSink>();
};

// One error info and one connectivity record shared by all iterations, so each iteration builds
// the same exception from the same inputs.
const TError::ErrorInfo kInfo(VelorixError(0x17EE26B8, "DataSourceException_AutoGen_0x17EE26B8"),
                              ErrorSource(4), GrpcStatus::Unknown);
const ConnectivityErrorInfo kRecord(DataSourceExceptionType::UnableToConnect, "postgres",
                                    "PostgreSQL 15.2 on x86_64-pc-linux-gnu", "PostgreSQL Unicode(x64)",
                                    "13.02.0000", "08001", "ConnectivityStage::Connect");

void Build(benchmark::State& state) {
    for (auto _ : state) {
        // Only construction is measured; the exception is never thrown.
        ConnectivityException e("could not connect to server", kInfo, kRecord);
        benchmark::DoNotOptimize(e);
    }
}

void BM_ConnectivityException_TelemetryOff(benchmark::State& state) {
    Host host;
    FeatureFlags::Set(ConnectivityExceptionTelemetry::kTelemetryFeature, false);
    Build(state);
}

// Nobody takes warnings and telemetry is off: what most host processes pay for a failure.
void BM_ConnectivityException_Unheard(benchmark::State& state) {
    // Creates no Host, so this benchmark adds no sink of its own.
    Logging::SetStderrThreshold(Severity::Fatal);
    FeatureFlags::Set(ConnectivityExceptionTelemetry::kTelemetryFeature, false);
    Build(state);
}

void BM_ConnectivityException_MemorySink(benchmark::State& state) {
    Host host;
    FeatureFlags::Set(ConnectivityExceptionTelemetry::kTelemetryFeature, true);
    // range(0) turns span events on for Arg(1) and off for Arg(0).
    FeatureFlags::Set(ConnectivityExceptionTelemetry::kSpanEventFeature, state.range(0) != 0);
    auto sink = std::make_shared<MemorySinkCapped>();
    TelemetryHelper::GetInstance().AddSink(sink);
    Build(state);
    TelemetryHelper::GetInstance().RemoveSink(sink);
    // Flags are reset after the sink is removed, so later benchmarks start from default flags.
    FeatureFlags::Reset();
}

void BM_ConnectivityException_FileExporter(benchmark::State& state) {
    Host host;
    QTemporaryDir dir;
    // The export file lies in a temporary directory that is removed when dir goes out of scope;
    // the export path is set again after the loop, while dir still exists.
    TelemetryHelper::GetInstance().SetExportFile(QDir(dir.path()).filePath("t.jsonl").toStdString());
    FeatureFlags::Set(ConnectivityExceptionTelemetry::kTelemetryFeature, true);
    FeatureFlags::Set(ConnectivityExceptionTelemetry::kSpanEventFeature, state.range(0) != 0);
    Build(state);
    TelemetryHelper::GetInstance().SetExportFile("");
    FeatureFlags::Reset();
}

void BM_DataSourceException(benchmark::State& state) {
    Host host;
    for (auto _ : state) {
        DataSourceException e("table not found", kInfo, DataSourceExceptionType::TableNotFound);
        benchmark::DoNotOptimize(e);
    }
}

void BM_SanitizeString(benchmark::State& state) {
    // range(0) picks a plain version text (Arg 0) or a text with a library path, connection keys
    // and a host with a port (Arg 1).
    const std::string text = state.range(0) == 0
                                 ? "PostgreSQL 15.2 on x86_64-pc-linux-gnu, compiled by gcc 12.2.0"
                                 : "/opt/odbc/lib/psqlodbcw.so UID=bob;PWD=hunter2 db.corp:5432";
    for (auto _ : state)
        benchmark::DoNotOptimize(TelemetryHelper::SanitizeString(text));
}
} // namespace

BENCHMARK(BM_ConnectivityException_Unheard);
BENCHMARK(BM_ConnectivityException_TelemetryOff);
BENCHMARK(BM_ConnectivityException_MemorySink)->ArgName("span")->Arg(0)->Arg(1);
BENCHMARK(BM_ConnectivityException_FileExporter)->ArgName("span")->Arg(0)->Arg(1);
BENCHMARK(BM_DataSourceException);
// ArgName makes the reported names carry the argument, for example "BM_SanitizeString/secrets:1".
BENCHMARK(BM_SanitizeString)->ArgName("secrets")->Arg(0)->Arg(1);
