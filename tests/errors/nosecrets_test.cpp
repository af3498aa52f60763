// No secret set on an exception, or reported by a driver, may reach a log line or a telemetry event.
#include "errors_fixture.h"

#include "velconnect/errors/connectivityexception.h"
#include "velconnect/errors/exceptiontelemetry.h"

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace {
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

TEST_F(ErrorsTest, NoSecretReachesAttributesLogsOrTelemetry) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string logPath = QDir(dir.path()).filePath("velconnect.log").toStdString();
    const std::string telemetryPath = QDir(dir.path()).filePath("telemetry.jsonl").toStdString();
    auto fileLog = std::make_shared<FileLogSink>(TString(logPath));
    ASSERT_TRUE(fileLog->IsOpen());
    Logging::AddSink(fileLog);
    ASSERT_TRUE(TelemetryHelper::GetInstance().SetExportFile(telemetryPath));
    FeatureFlags::Set(ConnectivityExceptionTelemetry::kTelemetryFeature, true);
    FeatureFlags::Set(ConnectivityExceptionTelemetry::kSpanEventFeature, true);

    std::vector<std::string> secrets;
    const TString driverToken = "sk_live_4eC39HqLyjWDarjtT1zdp7dcQ9";
    secrets.push_back(driverToken.ToUtf8());
    secrets.push_back("hunter2hunter2");

    const ConnectivityErrorInfo record(DataSourceExceptionType::BadPassword, "postgres",
                                       "PostgreSQL 15.2 PWD=hunter2hunter2", driverToken,
                                       "13.02 token=hunter2hunter2", "28P01", "ConnectivityStage::Login");
    TError::ErrorInfo info(VelorixError(1, "Test_AutoGen_0x00000001"), ErrorSource(4), GrpcStatus::Unknown);
    ConnectivityException e("password authentication failed", info, record);
    DataSourceException plain("login failed", info, DataSourceExceptionType::BadPassword);
    for (const TString& name : ConnectorsBase::CredentialAttributeNames()) {
        const std::string secret = "s3cr3t-value-of-" + name.ToUtf8();
        secrets.push_back(secret);
        e.SetAttribute(name, TString(secret));
        plain.SetAttribute(name, TString(secret));
        EXPECT_EQ(e.GetAttribute(name), TString("")) << name.ToUtf8();
    }
    plain.SetAttribute("class", "postgres");
    e.SetConnectionErrorStage(ConnectionErrorStage::CreateProtocolFailed);
    const ConnectivityException converted = ConnectivityExceptionFactory::CopyFromDataSourceException(plain);
    const auto created = ConnectivityExceptionFactory::Create(TString("again"), info, record);
    const auto reconstructed = e.ReconstructWithDifferentType(DataSourceExceptionType::OAuthFailure,
                                                              ErrorSource(1), GrpcStatus::Unauthenticated);

    const std::vector<const DataSourceException*> all = {&e, &converted, &plain, created.get(),
                                                         reconstructed.get()};
    for (const DataSourceException* x : all) {
        for (const auto& [key, value] : x->GetAttributes()) {
            EXPECT_EQ(ConnectorsBase::CredentialAttributeNames().count(key), 0u) << key.ToUtf8();
            for (const std::string& s : secrets)
                EXPECT_EQ(value.ToUtf8().find(s), std::string::npos) << key.ToUtf8();
        }
    }

    TelemetryHelper::GetInstance().Flush();
    ASSERT_TRUE(TelemetryHelper::GetInstance().SetExportFile(""));
    Logging::RemoveSink(fileLog);
    fileLog.reset();

    const struct {
        const char* sink;
        std::string text;
    } sinks[] = {
        {"captured log", log.Sink().AllText().ToUtf8()},
        {"log file", ReadFile(logPath)},
        {"in-memory telemetry", telemetry.Sink().AllText()},
        {"telemetry file", ReadFile(telemetryPath)},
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
