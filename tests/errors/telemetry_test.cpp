#include "errors_fixture.h"
#include "file_fixtures.h"

#include "velconnect/errors/connectivityexception.h"
#include "velconnect/errors/exceptiontelemetry.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// A sink that takes errors and worse, so nobody takes the exception's warning.
class ErrorsOnlySink : public CapturingLogSink {
public:
    bool Takes(Severity severity) const override { return severity >= Severity::Error; }
};

TEST(ConnectivityExceptionUnheard, NoLogEntryIsWrittenButTelemetryStillGoes) {
    const Severity threshold = Logging::GetStderrThreshold();
    Logging::SetStderrThreshold(Severity::Fatal);
    auto sink = std::make_shared<ErrorsOnlySink>();
    Logging::AddSink(sink);
    const ScopedTelemetryCapture telemetry;
    FeatureFlags::Set(kTelemetryFeature, true);
    ASSERT_FALSE(Logging::IsListening(Severity::Warning));

    const ConnectivityException e("refused", Info(), Record());
    EXPECT_TRUE(sink->Entries().empty());
    ASSERT_EQ(telemetry.Sink().Records().size(), 1u);
    EXPECT_EQ(Keys(telemetry.Sink().Records()[0]), kPropertyOrder);

    Logging::RemoveSink(sink);
    Logging::SetStderrThreshold(threshold);
    FeatureFlags::Reset();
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
    // 100 characters: plain words, then a credential whose value a cut-first would have half kept.
    const std::string words = "PostgreSQL Unicode ODBC Driver 13.02 for Linux on amd64";
    const std::string name = words + " PWD=" + std::string(40, 'S');
    ASSERT_EQ(name.size(), 100u);
    const std::string longClass(80, 'c');
    const ConnectivityException e(
        "x", Info(),
        ConnectivityErrorInfo(DataSourceExceptionType::Unknown, TString(longClass), "", TString(name), ""));
    const auto records = telemetry.Sink().Records();
    ASSERT_EQ(records.size(), 1u);
    const std::string sent = records[0].Get("driver_name");
    EXPECT_EQ(sent, (words + " PWD=<secret>").substr(0, 63));
    EXPECT_EQ(sent.find("SSSS"), std::string::npos);
    EXPECT_EQ(records[0].Get("class"), std::string(63, 'c'));
    // Multi-byte characters count as one each.
    EXPECT_EQ(TelemetryHelper::CutToCharacters("\xC3\xA4\xC3\xB6\xE2\x82\xAC", 2), "\xC3\xA4\xC3\xB6");
    EXPECT_EQ(TelemetryHelper::CutToCharacters("abc", 63), "abc");
}

// ---- the scrub ----

TEST(TelemetrySanitizer, KeepsKeysAndHarmlessWordsAndMasksTheRest) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        // After a key that names a secret, the whole value goes, whatever its quoting or escaping.
        {"Driver={psqlODBC};UID=bob;PWD=hunter2;Port=5432",
         "Driver={psqlODBC};UID=<secret>;PWD=<secret>;Port=5432"},
        {"PWD={S3cr}}et;Va1ue};Server=db", "PWD=<secret>;Server=db"},
        {"PASSWORD  :  value with blanks", "PASSWORD  :  <secret>"},
        {"password=a&b c!d;Port=5432", "password=<secret>;Port=5432"},
        {R"({"client_secret": "x\"y", "n": 1})", R"({"client_secret": <secret>, "n": 1})"},
        {"api_key='it''s' rest", "api_key=<secret> rest"},
        {"api_key=\"a b c", "api_key=<secret>"}, // unterminated: to the end
        {"x:user=bob", "x:user=<secret>"},
        {"token => 'chartreuse'", "token => <secret>"},
        {"<password>bluebird</password>", "<password><secret></password>"},
        {"password%3Dhunter%202", "password=<secret>"},
        {"line one\nPWD=x\r\nline three", "line one PWD=<secret>  line three"},
        // Authorization schemes.
        {"Authorization: Bearer abc", "Authorization: <secret>"},
        {"Authorization Bearer abc.def-ghi", "Authorization Bearer <secret>"},
        {"Basic dXNlcjpwYXNz", "Basic <secret>"},
        {"Visual Basic for Applications", "Visual Basic for Applications"},
        // Tokens that are no word and no version.
        {"-----BEGIN PRIVATE KEY-----\nabc\n-----END PRIVATE KEY----- ok", "<secret> ok"},
        {"driver AKIAIOSFODNN7EXAMPLE", "driver <secret>"},
        {"AKIA\xE2\x80\x8BIOSFODNN7EXAMPLE", "<secret>"}, // a zero-width space inside
        {"ghp_16C7e42F292c6912E7710c838347Ae178B4a", "<secret>"},
        {"driver sk_live_4eC39HqLyjWDarjtT1zdp7dc", "driver <secret>"},
        {"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl", "<secret>"},
        {"build deadbeef00112233445566778899aabb", "build <secret>"},
        {"id 123e4567-e89b-12d3-a456-426614174000", "id <secret>"},
        {"account 123456789 of 12345678", "account <secret> of 12345678"}, // nine digits, eight
        {"psqlODBC 13.02\x01\x1B[2J", "psqlODBC <secret>[2J"},
        {"M\xFCller 1.0", "<secret> 1.0"}, // not UTF-8
        {"a\xF0\x9F\x98\x80 1.0", "<secret> 1.0"},
        // Paths and addresses.
        {"/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so", "<path>"},
        {"C:\\Program Files\\psqlODBC\\bin\\psqlodbc35w.dll (x64)", "<path> (x64)"},
        {"\\\\fileserver\\drivers\\odbc.dll", "<path>"},
        {"~/drivers/libsnowflake.so", "<path>"},
        {"jdbc:postgresql://db.internal:5432/sales", "jdbc:<address>"},
        {"contact alice@example.com", "contact <address>"},
        {"PostgreSQL 15.2 on 10.1.2.3", "PostgreSQL 15.2 on <address>"},
        {"10.1.2.3:5432", "<address>"},
        {"db.example.com:5432", "<address>"},
        {"localhost:1433 via fe80::1", "<address> via <address>"},
        {"2001:db8:85a3:0:0:8a2e:370:7334", "<address>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sanitize(c.in), c.out) << c.in;
    EXPECT_EQ(Sanitize(std::string("PWD=abc\0def;x", 13)), "PWD=<secret>;x");
    EXPECT_EQ(Sanitize(std::string("abc\0def", 7)), "<secret>");
}

TEST(TelemetrySanitizer, KeepsOrdinaryServerAndDriverTexts) {
    for (const char* text : {
             "PostgreSQL 15.2 on x86_64-pc-linux-gnu, compiled by gcc 12.2.0, 64-bit",
             "PostgreSQL 16.2 (Debian 16.2-1.pgdg120+2) on x86_64-pc-linux-gnu, compiled by gcc (Debian "
             "12.2.0-14) 12.2.0, 64-bit",
             "PostgreSQL 14.11 (Ubuntu 14.11-0ubuntu0.22.04.1) on x86_64-pc-linux-gnu, compiled by gcc "
             "(Ubuntu "
             "11.4.0-1ubuntu1~22.04) 11.4.0, 64-bit",
             "PostgreSQL 15.4 on aarch64-unknown-linux-gnu, compiled by aarch64-unknown-linux-gnu-gcc (GCC) "
             "9.5.0, 64-bit",
             "PostgreSQL 13.7 on x86_64-apple-darwin21.5.0, compiled by Apple clang version 13.1.6 "
             "(clang-1316.0.21.2.5), 64-bit",
             "psqlODBC 13.02.0000",
             "PostgreSQL Unicode(x64)",
             "PostgreSQL_Unicode_x64",
             "psqlodbcw.so",
             "SQLite 3.45.1",
             "3.40.1 2022-12-28 14:03:47",
             "SQLite3 ODBC Driver 0.9998",
             "unixODBC 2.3.11",
             "iODBC Driver Manager 3.52.15",
             "Microsoft ODBC Driver Manager 03.80.0000",
             "ODBC Driver 17 for SQL Server",
             "MySQL_ODBC_8_0_Unicode_Driver",
             "Microsoft SQL Server 2019 (RTM-CU18) 15.0.4261.1",
             "Microsoft SQL Server 2022 (RTM-CU12) (KB5033663) - 16.0.4115.5 (X64)",
             "Amazon Redshift ODBC Driver (x64) 2.1.0.0",
             "Simba Spark ODBC Driver 2.7.7.1016",
             "IBM DB2 ODBC DRIVER 11.05.0800",
             "PostgreSQL JDBC Driver 42.7.3",
             "Microsoft JDBC Driver 12.6 for SQL Server",
             "mssql-jdbc-12.6.1.jre11.jar",
             "mysql-connector-j-8.3.0",
             "Oracle JDBC driver 23.3.0.23.09",
             "ojdbc11.jar",
             "Java 17.0.10+7-LTS",
             "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production",
             "MariaDB 10.11.6-MariaDB-0+deb12u1",
             "8.0.36-0ubuntu0.22.04.1",
             "Teradata Database 17.20.03.13",
             "17.10.5.1",
             "built 12:30:00",
             "TCP/IP",
             "Snowflake 7.3.1",
             "Microsoft\xC2\xAE ODBC Driver",
             "PostgreSQL 15.2 \xE7\x89\x88\xE6\x9C\xAC",
             "",
         })
        EXPECT_EQ(Sanitize(text), text) << text;
}

// The cached scrub answers as the scrub does, past its bound and from several threads at once.
TEST(TelemetrySanitizer, CachedAnswersAreTheScrubsAnswers) {
    std::vector<std::string> texts;
    for (int i = 0; i < 600; ++i) // more distinct texts than the cache keeps
        texts.push_back(i % 2 ? "PostgreSQL 15." + std::to_string(i)
                              : "UID=u" + std::to_string(i) + ";PWD=p");
    std::vector<std::string> expected;
    for (const std::string& text : texts)
        expected.push_back(Sanitize(text));
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 2; ++round)
                for (size_t i = 0; i < texts.size(); ++i)
                    if (TelemetryHelper::SanitizeStringCached(texts[i]) != expected[i])
                        ++mismatches;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(TelemetryHelper::SanitizeStringCached("UID=u0;PWD=p"), "UID=<secret>;PWD=<secret>");
    EXPECT_EQ(TelemetryHelper::SanitizeStringCached(std::string(4097, '1')), "<too long>");
}

TEST(TelemetrySanitizer, LongInputIsRefusedWhole) {
    EXPECT_EQ(Sanitize(std::string(4096, '1')), "<secret>");
    EXPECT_EQ(Sanitize(std::string(4097, '1')), "<too long>");
    EXPECT_EQ(Sanitize("PostgreSQL " + std::string(4085, ' ')), "PostgreSQL " + std::string(4085, ' '));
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

TEST_F(ErrorsTest, AnUnusableExportFileIsOneWarningAndTelemetryGoesOn) {
    FeatureFlags::Set(kTelemetryFeature, true);
    const UnusableFiles files;
    for (const auto& [what, path] : files.Paths()) {
        log.Sink().Clear();
        telemetry.Sink().Clear();
        EXPECT_FALSE(TelemetryHelper::GetInstance().SetExportFile(path)) << what;
        EXPECT_TRUE(TelemetryHelper::GetInstance().GetExportFile().empty()) << what;
        const std::vector<LogEntry> warnings = log.Sink().Entries();
        ASSERT_EQ(warnings.size(), 1u) << what;
        EXPECT_EQ(warnings[0].severity, Severity::Warning);
        EXPECT_TRUE(warnings[0].text.contains(TString(path))) << warnings[0].text.ToUtf8();
        // The failure path still runs: the exception is built, logged and counted.
        { const ConnectivityException e("refused", Info(), Record()); }
        EXPECT_EQ(telemetry.Sink().Records().size(), 1u) << what;
    }
    EXPECT_TRUE(files.TargetUntouched());
}

TEST(ToolTelemetryFile, AnUnusableFileNeitherHangsNorFailsTheTool) {
    const UnusableFiles files;
    for (const auto& [what, path] : files.Paths()) {
        for (const char* feature : {"0x0356242C=off", "0x0356242C=on"}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VELCONNECT_TELEMETRY_FILE", QString::fromStdString(path));
            const ToolRun tool =
                RunTool({"--feature", feature, "error-types", "--raise", "UnableToConnect"}, env);
            ASSERT_TRUE(tool.finished) << what;
            EXPECT_EQ(tool.exitCode, 0) << what << "\n" << tool.err;
            const QString err = QString::fromStdString(tool.err);
            EXPECT_EQ(err.count("cannot use the export file '" + QString::fromStdString(path) + "'"), 1)
                << what << "\n"
                << tool.err;
        }
    }
}

TEST_F(ErrorsTest, AnExistingExportFileIsKeptAndMadeOwnerOnly) {
    const ExistingSharedFile file("telemetry.jsonl", "{\"earlier\":1}");
    ASSERT_NO_FATAL_FAILURE(ExportEventsAndSpansTo(file.Path()));
    { const ConnectivityException e("refused", Info(), Record()); }
    ASSERT_TRUE(TelemetryHelper::GetInstance().SetExportFile(""));
    EXPECT_EQ(file.Mode(), 0600u);
    const std::vector<std::string> lines = ReadLines(file.Path());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"earlier\":1}");
}

TEST_F(ErrorsTest, ProcessesSharingTheExportFileNeverTearLines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("telemetry.jsonl").toStdString();
    // Lines longer than a stdio buffer, from both paths: usage events and span events.
    constexpr int kProcesses = 4, kEventsEach = 150;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (!TelemetryHelper::GetInstance().SetExportFile(path))
                ::_exit(2);
            const std::string payload(5000, char('a' + p));
            const telemetry::TelemetryEventCategory category(-1, "torn-line-check");
            for (int i = 0; i < kEventsEach; ++i) {
                telemetry::ProductUsageEvent event(category, true);
                event.SetStringProperty("payload", payload);
                TelemetryHelper::GetInstance().GetTelemetryReporter()->ReportEvent(event);
                Beacon::GetTracer()->GetCurrentSpan()->AddEvent(
                    "torn-line-check", {{"payload", beacon::AttributeValue(payload)}});
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<std::string> lines = ReadLines(path);
    EXPECT_EQ(lines.size(), size_t(kProcesses * kEventsEach * 2));
    int torn = 0;
    for (const std::string& line : lines) {
        const nlohmann::json doc = nlohmann::json::parse(line, nullptr, false);
        const char* group = doc.is_discarded()           ? nullptr
                            : doc.contains("properties") ? "properties"
                                                         : "attributes";
        const std::string payload = group ? doc[group].value("payload", "") : "";
        if (payload.size() != 5000 || payload.find_first_not_of(payload[0]) != std::string::npos)
            ++torn;
    }
    EXPECT_EQ(torn, 0);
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
