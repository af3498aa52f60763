#include "errors_fixture.h"

#include "velconnect/errors/connectivityexception.h"
#include "velconnect/errors/exceptiontelemetry.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <thread>

namespace {
using namespace ConnectivityExceptionTelemetry;

const std::vector<std::string> kPropertyOrder = {"exception_type",    "class",          "server_version",
                                                 "driver_name",       "driver_version", "sql_state",
                                                 "grpc_status_code",  "error_source",   "velorix_error_code",
                                                 "connectivity_stage"};

TError::ErrorInfo Info() {
    return TError::ErrorInfo(VelorixError(0x17EE26B8, "DataSourceException_AutoGen_0x17EE26B8"),
                             ErrorSource(4), GrpcStatus::Unknown);
}

ConnectivityErrorInfo Record(const TString& driverName = "psqlODBC") {
    return ConnectivityErrorInfo(DataSourceExceptionType::UnableToConnect, "postgres", "PostgreSQL 15.2",
                                 driverName, "13.02.0000", "08001", "ConnectivityStage::Connect");
}

std::vector<std::string> Keys(const telemetry::TelemetryRecord& r) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : r.properties)
        keys.push_back(k);
    return keys;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string Sanitize(const std::string& s) {
    return TelemetryHelper::SanitizeString(s);
}
} // namespace

// ---- deciding ----

TEST_F(ErrorsTest, TelemetryEventWithItsTenPropertiesInOrder) {
    FeatureFlags::Set(kTelemetryFeature, true);
    const ConnectivityException e("refused", Info(), Record());
    const auto records = telemetry.Sink().Records();
    ASSERT_EQ(records.size(), 1u);
    const telemetry::TelemetryRecord& r = records[0];
    EXPECT_EQ(r.kind, telemetry::TelemetryRecord::Kind::UsageEvent);
    EXPECT_EQ(r.name, "connectivity_exception");
    EXPECT_EQ(Keys(r), kPropertyOrder);
    EXPECT_EQ(r.Get("exception_type"), "UnableToConnect");
    EXPECT_EQ(r.Get("class"), "postgres");
    EXPECT_EQ(r.Get("server_version"), "PostgreSQL 15.2");
    EXPECT_EQ(r.Get("driver_name"), "psqlODBC");
    EXPECT_EQ(r.Get("driver_version"), "13.02.0000");
    EXPECT_EQ(r.Get("sql_state"), "08001");
    // UnableToConnect carries source 7 and UNAVAILABLE once its source-4 error info is replaced.
    EXPECT_EQ(r.Get("grpc_status_code"), "14");
    EXPECT_EQ(r.Get("error_source"), "7");
    EXPECT_EQ(r.Get("velorix_error_code"), "0x17EE26B8");
    EXPECT_EQ(r.Get("connectivity_stage"), "ConnectivityStage::Connect");
}

TEST_F(ErrorsTest, TelemetryIsOnlySentWhenAllConditionsHold) {
    const std::unordered_map<TString, TString> layered = {{"connectivity-layer", "true"}, {"class", "c"}};
    const struct {
        const char* what;
        bool feature;
        ProcessKind process;
        std::unordered_map<TString, TString> aux;
        size_t events;
    } cases[] = {
        {"all conditions", true, ProcessKind::Desktop, layered, 1},
        {"feature off", false, ProcessKind::Desktop, layered, 0},
        {"external-protocol server", true, ProcessKind::ExternalProtocolServer, layered, 0},
        {"no layer marker", true, ProcessKind::Render, {{"class", "c"}}, 0},
        {"marker not exactly true", true, ProcessKind::Desktop, {{"connectivity-layer", "TRUE"}}, 0},
        {"server process", true, ProcessKind::Gateway, layered, 1},
    };
    for (const auto& c : cases) {
        telemetry.Sink().Clear();
        FeatureFlags::Set(kTelemetryFeature, c.feature);
        FeatureFlags::Set(kSpanEventFeature, true);
        AppConfig::SetProcessKind(c.process);
        ExceptionTelemetry::CaptureExceptionEvent("Unknown", "2", "4", "0x00000000", c.aux);
        // With the span switch on, a sent event is two records: the usage event and the span event.
        EXPECT_EQ(telemetry.Sink().Records().size(), c.events * 2) << c.what;
    }
}

TEST_F(ErrorsTest, APlainDataSourceExceptionNeverProducesTelemetry) {
    FeatureFlags::Set(kTelemetryFeature, true);
    FeatureFlags::Set(kSpanEventFeature, true);
    const DataSourceException e("x", Info(), DataSourceExceptionType::UnableToConnect);
    EXPECT_TRUE(telemetry.Sink().Records().empty());
}

TEST_F(ErrorsTest, WithTheFeatureOffTheLogEntryIsStillWritten) {
    FeatureFlags::Set(kTelemetryFeature, false);
    const ConnectivityException e("refused", Info(), Record());
    EXPECT_TRUE(telemetry.Sink().Records().empty());
    EXPECT_EQ(EntriesWithContext("ConnectivityException::Init").size(), 1u);
}

TEST_F(ErrorsTest, SpanEventOnlyWithItsSwitch) {
    FeatureFlags::Set(kTelemetryFeature, true);
    const std::shared_ptr<beacon::Span> span = Beacon::GetTracer()->StartSpan("load-metadata");
    const beacon::Scope scope(span);

    FeatureFlags::Set(kSpanEventFeature, false);
    { const ConnectivityException e("refused", Info(), Record()); }
    auto records = telemetry.Sink().Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, telemetry::TelemetryRecord::Kind::UsageEvent);

    telemetry.Sink().Clear();
    FeatureFlags::Set(kSpanEventFeature, true);
    { const ConnectivityException e("refused", Info(), Record()); }
    records = telemetry.Sink().Records();
    ASSERT_EQ(records.size(), 2u);
    const telemetry::TelemetryRecord& spanEvent = records[1];
    EXPECT_EQ(spanEvent.kind, telemetry::TelemetryRecord::Kind::SpanEvent);
    EXPECT_EQ(spanEvent.name, "connectivity_exception");
    EXPECT_EQ(spanEvent.span, "load-metadata");
    EXPECT_EQ(spanEvent.spanId, span->GetId());
    std::vector<std::string> keys = Keys(spanEvent), expected = kPropertyOrder;
    std::sort(keys.begin(), keys.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
    for (const std::string& k : kPropertyOrder)
        EXPECT_EQ(spanEvent.Get(k), records[0].Get(k)) << k;
}

TEST_F(ErrorsTest, DriverTextsAreScrubbedThenCutTo63Characters) {
    FeatureFlags::Set(kTelemetryFeature, true);
    // 100 characters: plain text, then a credential whose value a cut-first would have half kept.
    const std::string name = std::string(55, 'n') + " PWD=" + std::string(40, 'S');
    ASSERT_EQ(name.size(), 100u);
    const std::string longClass(80, 'c');
    const ConnectivityException e(
        "x", Info(),
        ConnectivityErrorInfo(DataSourceExceptionType::Unknown, TString(longClass), "", TString(name), ""));
    const auto records = telemetry.Sink().Records();
    ASSERT_EQ(records.size(), 1u);
    const std::string sent = records[0].Get("driver_name");
    EXPECT_EQ(sent, (std::string(55, 'n') + " PWD=<secret>").substr(0, 63));
    EXPECT_EQ(sent.find('S'), std::string::npos);
    EXPECT_EQ(records[0].Get("class"), std::string(63, 'c'));
    // Multi-byte characters count as one each.
    EXPECT_EQ(TelemetryHelper::CutToCharacters("\xC3\xA4\xC3\xB6\xE2\x82\xAC", 2), "\xC3\xA4\xC3\xB6");
    EXPECT_EQ(TelemetryHelper::CutToCharacters("abc", 63), "abc");
}

// ---- the scrub ----

TEST(TelemetrySanitizer, RemovesSecretsPathsAndAddresses) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Driver={psqlODBC};UID=bob;PWD=hunter2;Port=5432",
         "Driver={psqlODBC};UID=<secret>;PWD=<secret>;Port=5432"},
        {"password: hunter2 ok", "password: <secret> ok"},
        {"api_key=\"a b c\" rest", "api_key=<secret> rest"},
        {"x:user=bob", "x:user=<secret>"},
        {"Authorization Bearer abc.def-ghi", "Authorization Bearer <secret>"},
        {"ghp_16C7e42F292c6912E7710c838347Ae178B4a", "ghp_<secret>"}, // the hex run goes first
        {"driver sk_live_4eC39HqLyjWDarjtT1zdp7dc", "driver <secret>"},
        {"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl", "<secret>"},
        {"build deadbeef00112233445566778899aabb", "build <secret>"},
        {"id 123e4567-e89b-12d3-a456-426614174000", "id <secret>"},
        {"/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so", "<path>"},
        {"C:\\Program Files\\psqlODBC\\bin\\psqlodbc35w.dll (x64)", "<path> (x64)"},
        {"\\\\fileserver\\drivers\\odbc.dll", "<path>"},
        {"~/drivers/libsnowflake.so", "<path>"},
        {"jdbc:postgresql://db.internal:5432/sales?user=a", "jdbc:<address>"},
        {"contact alice@example.com", "contact <address>"},
        {"PostgreSQL 15.2 on 10.1.2.3", "PostgreSQL 15.2 on <address>"},
        {"10.1.2.3:5432", "<address>"},
        {"db.example.com:5432", "<address>"},
        {"localhost:1433 via fe80::1", "<address> via <address>"},
        {"2001:db8:85a3:0:0:8a2e:370:7334", "<address>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sanitize(c.in), c.out) << c.in;
}

TEST(TelemetrySanitizer, KeepsOrdinaryNamesAndVersions) {
    for (const char* text :
         {"PostgreSQL 15.2 on x86_64-pc-linux-gnu, compiled by gcc 12.2.0, 64-bit", "psqlODBC 13.02.0000",
          "17.10.5.1", "PostgreSQL Unicode(x64)", "PostgreSQL_Unicode_x64", "MySQL_ODBC_8_0_Unicode_Driver",
          "ODBC Driver 17 for SQL Server", "Microsoft SQL Server 2019 (RTM-CU18) 15.0.4261.1",
          "built 12:30:00", "TCP/IP", "Snowflake 7.3.1", "ConnectivityStage::Unknown", ""})
        EXPECT_EQ(Sanitize(text), text) << text;
    EXPECT_EQ(Sanitize(std::string(5000, 'a')), "<too long>");
}

// ---- sinks and the layer's own pieces ----

namespace {
// Sends telemetry, with span events, to a JSON-lines file.
void ExportEventsAndSpansTo(const std::string& path) {
    ASSERT_TRUE(TelemetryHelper::GetInstance().SetExportFile(path));
    FeatureFlags::Set(kTelemetryFeature, true);
    FeatureFlags::Set(kSpanEventFeature, true);
}
} // namespace

TEST_F(ErrorsTest, FileExporterWritesOneJsonObjectPerEvent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("telemetry.jsonl").toStdString();
    ASSERT_NO_FATAL_FAILURE(ExportEventsAndSpansTo(path));
    { const ConnectivityException e("refused", Info(), Record()); }
    TelemetryHelper::GetInstance().Flush();
    ASSERT_TRUE(TelemetryHelper::GetInstance().SetExportFile(""));

    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    const auto event = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(event["kind"], "event");
    EXPECT_EQ(event["name"], "connectivity_exception");
    EXPECT_FALSE(event["time"].get<std::string>().empty());
    EXPECT_EQ(event["properties"]["class"], "postgres");
    EXPECT_EQ(event["properties"].size(), 10u);
    const auto span = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(span["kind"], "span_event");
    EXPECT_EQ(span["span"], "process");
    EXPECT_EQ(span["attributes"]["sql_state"], "08001");

    EXPECT_FALSE(
        TelemetryHelper::GetInstance().SetExportFile(dir.path().toStdString() + "/missing/dir/x.jsonl"));
    EXPECT_TRUE(TelemetryHelper::GetInstance().GetExportFile().empty());
}

namespace {
class RecordingLogger : public telemetry::BaseLogger {
public:
    std::vector<std::pair<telemetry::LogLevel, std::string>> lines;
    bool fail = false;

protected:
    void logMessage(telemetry::LogLevel level, const std::string& text) override {
        if (fail)
            throw std::runtime_error("disk full");
        lines.emplace_back(level, text);
    }
};
} // namespace

TEST(TelemetryPieces, LoggersPrefixAndNeverThrow) {
    RecordingLogger logger;
    logger.warn("w");
    logger.critical("c");
    ASSERT_EQ(logger.lines.size(), 2u);
    EXPECT_EQ(logger.lines[0], std::make_pair(telemetry::LogLevel::warn, std::string("[vevo-dedo-007] w")));
    EXPECT_EQ(logger.lines[1].first, telemetry::LogLevel::critical);
    logger.fail = true;
    EXPECT_NO_THROW(logger.error("e"));
}

TEST(TelemetryPieces, StartupDescriptionText) {
    auto properties = std::make_shared<telemetry::ComputedPropertiesSettings>("10.0", "m-1");
    EXPECT_EQ(properties->ToString(), R"({os_name="win", os_version="10.0", machine_id="m-1"})");
    properties->SetProductInfo(std::make_unique<telemetry::ProductInfo>("velconnect", "0.1"));
    properties->SetDeploymentInfo(std::make_unique<telemetry::OpsOnpremDeploymentInfo>("site-a"));
    const telemetry::StartupInfo info("", nullptr, properties);
    EXPECT_NE(info.GetLogger(), nullptr);
    EXPECT_EQ(info.ToString(),
              R"({endpoint="", computed properties={os_name="win", os_version="10.0", machine_id="m-1", )"
              R"(product="{name="velconnect", version="0.1"}", deployment={kind="ops-onprem", )"
              R"(installation="site-a"}"}})");
}

TEST_F(ErrorsTest, ExceptionsFromManyThreadsAreEachReportedOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("telemetry.jsonl").toStdString();
    ASSERT_NO_FATAL_FAILURE(ExportEventsAndSpansTo(path));
    constexpr int kThreads = 6, kEach = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            const beacon::Scope scope(Beacon::GetTracer()->StartSpan("worker-" + std::to_string(t)));
            for (int i = 0; i < kEach; ++i)
                ConnectivityExceptionFactory::Create(TString("x"), Info(),
                                                     Record("driver PWD=p" + TString::Number(i)));
        });
    for (std::thread& th : threads)
        th.join();
    TelemetryHelper::GetInstance().Flush();
    ASSERT_TRUE(TelemetryHelper::GetInstance().SetExportFile(""));

    EXPECT_EQ(telemetry.Sink().Records().size(), size_t(kThreads * kEach * 2));
    EXPECT_EQ(EntriesWithContext("ConnectivityException::Init").size(), size_t(kThreads * kEach));
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), size_t(kThreads * kEach * 2));
    for (const std::string& line : lines) {
        const auto doc = nlohmann::json::parse(line); // whole lines: writers never interleave
        if (doc["kind"] == "span_event") {
            EXPECT_EQ(doc["span"].get<std::string>().rfind("worker-", 0), 0u);
        }
    }
}
