// No secret set on an exception, or reported by a driver, may reach a log line or a telemetry event.
#include "credential_shapes.h"
#include "errors_fixture.h"

#include "velconnect/errors/connectivityexception.h"
#include "velconnect/errors/exceptiontelemetry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {
// Spelled out rather than taken from the library: a name the library forgets must fail here.
const std::vector<TString> kCredentialNames = {"password",      "encryption-key", "new-encryption-key",
                                               "access-token",  "refresh-token",  "credential-id",
                                               "connection-id", "priv-key",       "priv-key-file-pwd"};

// What was appended to a file after its first `from` bytes.
std::string ReadFrom(const std::string& path, std::streamoff from = 0) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(from);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::streamoff FileSize(const std::string& path) {
    return std::streamoff(QFileInfo(QString::fromStdString(path)).size());
}

TError::ErrorInfo Info() {
    return TError::ErrorInfo(VelorixError(1, "Test_AutoGen_0x00000001"), ErrorSource(4), GrpcStatus::Unknown);
}

// Logs to a file and sends telemetry, with span events, to a JSON-lines file, for the test's lifetime.
class FileSinksTest : public ErrorsTest {
protected:
    void SetUp() override {
        ErrorsTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        logPath = QDir(m_dir.path()).filePath("velconnect.log").toStdString();
        telemetryPath = QDir(m_dir.path()).filePath("telemetry.jsonl").toStdString();
        m_fileLog = std::make_shared<FileLogSink>(TString(logPath));
        ASSERT_TRUE(m_fileLog->IsOpen());
        Logging::AddSink(m_fileLog);
        ASSERT_TRUE(TelemetryHelper::GetInstance().SetExportFile(telemetryPath));
        FeatureFlags::Set(ConnectivityExceptionTelemetry::kTelemetryFeature, true);
        FeatureFlags::Set(ConnectivityExceptionTelemetry::kSpanEventFeature, true);
    }
    void TearDown() override {
        TelemetryHelper::GetInstance().SetExportFile("");
        Logging::RemoveSink(m_fileLog);
        ErrorsTest::TearDown();
    }

    std::string logPath;
    std::string telemetryPath;

private:
    QTemporaryDir m_dir;
    std::shared_ptr<FileLogSink> m_fileLog;
};
} // namespace

TEST_F(FileSinksTest, NoSecretReachesAttributesLogsOrTelemetry) {
    std::vector<std::string> secrets;
    const TString driverToken = "sk_live_4eC39HqLyjWDarjtT1zdp7dcQ9";
    secrets.push_back(driverToken.ToUtf8());
    secrets.push_back("hunter2hunter2");

    const ConnectivityErrorInfo record(DataSourceExceptionType::BadPassword, "postgres",
                                       "PostgreSQL 15.2 PWD=hunter2hunter2", driverToken,
                                       "13.02 token=hunter2hunter2", "28P01", "ConnectivityStage::Login");
    ConnectivityException e("password authentication failed", Info(), record);
    DataSourceException plain("login failed", Info(), DataSourceExceptionType::BadPassword);
    for (const TString& name : kCredentialNames) {
        const std::string secret = "s3cr3t-value-of-" + name.ToUtf8();
        secrets.push_back(secret);
        e.SetAttribute(name, TString(secret));
        plain.SetAttribute(name, TString(secret));
        EXPECT_EQ(e.GetAttribute(name), TString("")) << name.ToUtf8();
    }
    plain.SetAttribute("class", "postgres");
    e.SetConnectionErrorStage(ConnectionErrorStage::CreateProtocolFailed);
    const ConnectivityException converted = ConnectivityExceptionFactory::CopyFromDataSourceException(plain);
    const auto created = ConnectivityExceptionFactory::Create(TString("again"), Info(), record);
    const auto reconstructed = e.ReconstructWithDifferentType(DataSourceExceptionType::OAuthFailure,
                                                              ErrorSource(1), GrpcStatus::Unauthenticated);

    const std::vector<const DataSourceException*> all = {&e, &converted, &plain, created.get(),
                                                         reconstructed.get()};
    for (const DataSourceException* x : all) {
        for (const auto& [key, value] : x->GetAttributes()) {
            EXPECT_EQ(std::count(kCredentialNames.begin(), kCredentialNames.end(), key), 0) << key.ToUtf8();
            for (const std::string& s : secrets)
                EXPECT_EQ(value.ToUtf8().find(s), std::string::npos) << key.ToUtf8();
        }
    }

    const struct {
        const char* sink;
        std::string text;
    } sinks[] = {
        {"captured log", log.Sink().AllText().ToUtf8()},
        {"log file", ReadFrom(logPath)},
        {"in-memory telemetry", telemetry.Sink().AllText()},
        {"telemetry file", ReadFrom(telemetryPath)},
    };
    for (const auto& s : sinks) {
        EXPECT_FALSE(s.text.empty()) << s.sink;
        for (const std::string& secret : secrets)
            EXPECT_EQ(s.text.find(secret), std::string::npos) << s.sink << " holds " << secret;
        // The fragments a careless cut would leave behind are gone as well.
        EXPECT_EQ(s.text.find("hunter2"), std::string::npos) << s.sink;
        EXPECT_EQ(s.text.find("4eC39Hq"), std::string::npos) << s.sink;
    }
    // The events were there to be checked: two exceptions built with telemetry on (e, created; the
    // conversion counts too), each an event and a span event.
    EXPECT_EQ(telemetry.Sink().Records().size(), 6u);
}

TEST_F(FileSinksTest, PlantedCredentialsReachNoSink) {
    Logging::SetStderrThreshold(Severity::Debug);
    const char* const fields[] = {"server_version", "driver_name", "driver_version"};
    for (const CredentialShape& shape : CredentialShapes()) {
        for (int field = 0; field < 3; ++field) {
            log.Sink().Clear();
            telemetry.Sink().Clear();
            const std::streamoff logStart = FileSize(logPath), telemetryStart = FileSize(telemetryPath);
            const TString planted(shape.text);
            const ConnectivityErrorInfo record(
                DataSourceExceptionType::UnableToConnect, "postgres",
                field == 0 ? planted : "PostgreSQL 15.2", field == 1 ? planted : "psqlODBC",
                field == 2 ? planted : "13.02.0000", "08001", "ConnectivityStage::Connect");
            testing::internal::CaptureStderr();
            { const ConnectivityException e("could not connect", Info(), record); }
            const std::string standardError = testing::internal::GetCapturedStderr();

            const auto records = telemetry.Sink().Records();
            ASSERT_EQ(records.size(), 2u) << shape.what;
            // The field still arrives, with its secret masked.
            EXPECT_FALSE(records[0].Get(fields[field]).empty()) << shape.what;
            const struct {
                const char* sink;
                std::string text;
            } sinks[] = {
                {"captured log", log.Sink().AllText().ToUtf8()},
                {"log file", ReadFrom(logPath, logStart)},
                {"standard error", standardError},
                {"in-memory telemetry", telemetry.Sink().AllText()},
                {"telemetry file", ReadFrom(telemetryPath, telemetryStart)},
            };
            for (const auto& s : sinks) {
                EXPECT_FALSE(s.text.empty()) << s.sink;
                for (const std::string& piece : shape.secretPieces)
                    EXPECT_EQ(s.text.find(piece), std::string::npos)
                        << shape.what << " planted in " << fields[field] << ": '" << piece << "' reached the "
                        << s.sink << ":\n"
                        << s.text;
            }
        }
    }
}

TEST(ToolNoSecrets, RaisingShowsNoPlantedCredential) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int run = 0;
    for (const CredentialShape& shape : CredentialShapes()) {
        if (shape.text.find('\0') != std::string::npos)
            continue; // a command line cannot carry it
        const QString telemetryPath = QDir(dir.path()).filePath(QString("telemetry-%1.jsonl").arg(++run));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELCONNECT_TELEMETRY_FILE", telemetryPath);
        const QString planted = QString::fromStdString(shape.text);
        QStringList args = {"--feature",
                            "0x0356242C=on",
                            "--feature",
                            "0xA76CC2CA=on",
                            "--log-level",
                            "debug",
                            "error-types",
                            "--raise",
                            "UnableToConnect",
                            "--server-version=" + planted,
                            "--driver-name=" + planted,
                            "--driver-version=" + planted};
        if (run % 2 == 0)
            args << "--json";
        const ToolRun tool = RunTool(args, env);
        ASSERT_TRUE(tool.finished) << shape.what;
        EXPECT_EQ(tool.exitCode, 0) << shape.what << "\n" << tool.err;
        const struct {
            const char* output;
            std::string text;
        } outputs[] = {
            {"standard output", tool.out},
            {"standard error", tool.err},
            {"telemetry file", ReadFrom(telemetryPath.toStdString())},
        };
        for (const auto& o : outputs) {
            EXPECT_FALSE(o.text.empty()) << shape.what << ": " << o.output;
            for (const std::string& piece : shape.secretPieces)
                EXPECT_EQ(o.text.find(piece), std::string::npos)
                    << shape.what << ": '" << piece << "' reached " << o.output << ":\n"
                    << o.text;
        }
    }
}
