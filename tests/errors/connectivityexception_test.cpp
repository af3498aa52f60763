#include "errors_fixture.h"

#include "velconnect/errors/connectivityexception.h"
#include "velconnect/errors/exceptiontelemetry.h"
#include "velconnect/strings/modulestrings.h"

#include "ansidialect.h"

#include "core/xmlenum.h"

namespace {
TError::ErrorInfo Info(ErrorSource source = ErrorSource(4)) {
    return TError::ErrorInfo(VelorixError(0x0BADF00D, "Test_AutoGen_0x0BADF00D"), source,
                             GrpcStatus::Unknown);
}

ConnectivityErrorInfo Record(DataSourceExceptionType type = DataSourceExceptionType::TableNotFound) {
    return ConnectivityErrorInfo(type, "postgres", "PostgreSQL 15.2", "psqlODBC", "13.02.0000", "42P01",
                                 "ConnectivityStage::LoadMetadata", QueryCategory(5));
}
} // namespace

TEST(ConnectivityErrorInfo, DefaultsAndFieldOrder) {
    const ConnectivityErrorInfo empty;
    EXPECT_EQ(empty.GetDataSourceExceptionType(), DataSourceExceptionType::Unknown);
    EXPECT_EQ(empty.GetConnectivityStage(), TString("ConnectivityStage::Unknown"));
    EXPECT_TRUE(empty.GetDataSourceClass().isEmpty());
    EXPECT_TRUE(empty.GetSQLState().isEmpty());
    EXPECT_EQ(empty.GetQueryCategory(), QueryCategory(0));

    const ConnectivityErrorInfo r = Record();
    EXPECT_EQ(r.GetDataSourceClass(), TString("postgres"));
    EXPECT_EQ(r.GetServerVersion(), TString("PostgreSQL 15.2"));
    EXPECT_EQ(r.GetDriverName(), TString("psqlODBC"));
    EXPECT_EQ(r.GetDriverVersion(), TString("13.02.0000"));
    EXPECT_EQ(r.GetSQLState(), TString("42P01"));
    EXPECT_EQ(r.GetConnectivityStage(), TString("ConnectivityStage::LoadMetadata"));
    EXPECT_EQ(r.GetQueryCategory(), QueryCategory(5));
}

TEST(ConnectErrorSQLStateInfo, Defaults) {
    const ConnectErrorSQLStateInfo info;
    EXPECT_EQ(info.GetErrorInfo().error.GetTagName(), TString("DataSourceException_AutoGen_0x48015836"));
    EXPECT_EQ(info.GetErrorInfo().error.GetCode(), 0x48015836u);
    EXPECT_EQ(int(info.GetErrorInfo().source), 4);
    EXPECT_EQ(info.GetErrorInfo().grpcStatus, GrpcStatus::Unknown);
    EXPECT_TRUE(info.GetConnectivityStage().isEmpty());
    EXPECT_EQ(info.GetDataSourceExceptionType(), DataSourceExceptionType::Unknown);
    const ConnectErrorSQLStateInfo given(Info(ErrorSource(1)), "stage", DataSourceExceptionType::NoDriver);
    EXPECT_EQ(given.GetConnectivityStage(), TString("stage"));
    EXPECT_EQ(given.GetDataSourceExceptionType(), DataSourceExceptionType::NoDriver);
}

TEST_F(ErrorsTest, ConstructionStampsTheErrorInfoAndLogsOnce) {
    TError::ErrorInfo in = Info();
    in.auxData["class"] = "stale-class";
    in.auxData["request-id"] = "r-1";
    const ConnectivityException e("relation missing", in, Record());

    EXPECT_EQ(e.GetAuxData("connectivity-layer"), TString("true"));
    EXPECT_EQ(e.GetAuxData("class"), TString("postgres")); // replaced by the record's
    EXPECT_EQ(e.GetAuxData("server_version"), TString("PostgreSQL 15.2"));
    EXPECT_EQ(e.GetAuxData("driver_name"), TString("psqlODBC"));
    EXPECT_EQ(e.GetAuxData("driver_version"), TString("13.02.0000"));
    EXPECT_EQ(e.GetAuxData("sql_state"), TString("42P01"));
    EXPECT_EQ(e.GetAuxData("connectivity_stage"), TString("ConnectivityStage::LoadMetadata"));
    EXPECT_EQ(e.GetAuxData(":skip-log-ds-exception"), TString("true"));
    EXPECT_EQ(e.GetAuxData("request-id"), TString("r-1"));
    // Source 4 came in, so the type's own source and status went out.
    EXPECT_EQ(int(e.GetErrorInfo()->source), 1);
    EXPECT_EQ(e.GetErrorInfo()->grpcStatus, GrpcStatus::NotFound);

    const auto all = log.Sink().Entries();
    ASSERT_EQ(all.size(), 1u);
    const LogEntry& entry = all[0];
    EXPECT_EQ(entry.context, TString("ConnectivityException::Init"));
    EXPECT_EQ(entry.severity, Severity::Warning);
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"dse-type", "TableNotFound"},
        {"class", "postgres"},
        {"is-bad-request", "true"},
        {"is-local-configuration-error", "false"},
        {"is-remote-configuration-error", "false"},
        {"is-capability-probe-failure", "false"},
        {"server_version", "PostgreSQL 15.2"},
        {"sql_state", "42P01"},
        {"connectivity_stage", "ConnectivityStage::LoadMetadata"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(ValueOf(entry, name), TString(value)) << name;

    // Copies, clones and throws stay quiet.
    const ConnectivityException copy(e);
    const std::unique_ptr<VelorixException> clone = e.Clone();
    EXPECT_NE(dynamic_cast<ConnectivityException*>(clone.get()), nullptr);
    EXPECT_THROW(e.Throw(), ConnectivityException);
    EXPECT_THROW(clone->Rethrow(), ConnectivityException);
    EXPECT_EQ(log.Sink().Entries().size(), 1u);
}

TEST_F(ErrorsTest, CapabilityProbeFailureOnlyForItsTwoCategories) {
    for (int category = 0; category <= 40; ++category) {
        const ConnectivityException e("x", Info(),
                                      ConnectivityErrorInfo(DataSourceExceptionType::Unknown, "", "", "", "",
                                                            "", "s", QueryCategory(category)));
        EXPECT_EQ(e.IsCapabilityProbeFailure(), category == 2 || category == 38) << category;
    }
}

TEST_F(ErrorsTest, CreateLogsAndReportsOnceAndReturnsAnEqualCopy) {
    FeatureFlags::Set(ConnectivityExceptionTelemetry::kTelemetryFeature, true);
    std::unique_ptr<ConnectivityException> made =
        ConnectivityExceptionFactory::Create(TString("gone"), Info(), Record());
    EXPECT_EQ(log.Sink().Entries().size(), 1u);
    EXPECT_EQ(telemetry.Sink().Records().size(), 1u);
    EXPECT_EQ(made->GetType(), DataSourceExceptionType::TableNotFound);
    EXPECT_EQ(made->GetConcatenatedMessages(), TString("gone"));
    EXPECT_EQ(made->GetAuxData("sql_state"), TString("42P01"));
    EXPECT_EQ(made->GetConnectivityErrorInfo().GetDriverName(), TString("psqlODBC"));
    made.reset();

    auto fromList = ConnectivityExceptionFactory::Create(std::vector<TString>{"a", "b"}, Info(), Record());
    auto fromFormat = ConnectivityExceptionFactory::Create(TFormatString("%1!").arg("c"), Info(), Record());
    EXPECT_EQ(fromList->GetConcatenatedMessages(), TString("a\nb"));
    EXPECT_EQ(fromFormat->GetConcatenatedMessages(), TString("c!"));
    EXPECT_EQ(log.Sink().Entries().size(), 3u);
    EXPECT_EQ(telemetry.Sink().Records().size(), 3u);
}

TEST_F(ErrorsTest, CopyFromDataSourceException) {
    TError::ErrorInfo quiet =
        TError::ErrorInfo(VelorixError(1, "Test_AutoGen_0x00000001"), ErrorSource(2), 13);
    DataSourceException source(std::vector<TString>{"one", "two"}, quiet,
                               DataSourceExceptionType::NoPermission);
    source.SetQueryString("SELECT secret_column FROM t");
    source.SetAttribute("class", "mysql");
    source.SetConnectionName(ConnectionFullName::LeafConnection("ds", "leaf", "ctx"));
    source.SetReported(true);
    log.Sink().Clear();

    const ConnectivityException copy = ConnectivityExceptionFactory::CopyFromDataSourceException(source);
    EXPECT_EQ(copy.GetType(), DataSourceExceptionType::NoPermission);
    EXPECT_EQ(copy.GetConcatenatedMessages(), TString("one\ntwo"));
    EXPECT_EQ(copy.GetConnectionName(), source.GetConnectionName());
    EXPECT_EQ(copy.GetQueryString(), TString("SELECT secret_column FROM t"));
    EXPECT_EQ(copy.GetAttribute("class"), TString("mysql"));
    EXPECT_EQ(copy.GetAttributes().size(), 2u);
    EXPECT_FALSE(copy.IsReported());
    EXPECT_EQ(copy.GetAuxData("connectivity_stage"), TString("ConnectivityStage::Unknown"));
    EXPECT_EQ(copy.GetErrorInfo()->error, quiet.error);
    EXPECT_EQ(copy.GetConnectivityErrorInfo().GetDataSourceExceptionType(),
              DataSourceExceptionType::NoPermission);
    EXPECT_EQ(EntriesWithContext("ConnectivityException::Init").size(), 1u);
    EXPECT_EQ(log.Sink().Entries().size(), 1u);
}

TEST_F(ErrorsTest, ATypeWithoutNameFailsConnectivityConstruction) {
    EXPECT_THROW(ConnectivityException("x", Info(), ConnectivityErrorInfo(DataSourceExceptionType(71))),
                 XMLEnumEncodingException);
}

TEST_F(ErrorsTest, MissingIsNullInACaseIsAConnectivityException) {
    FeatureFlags::Set(ConnectivityExceptionTelemetry::kTelemetryFeature, true);
    AnsiDialect dialect;
    dialect.RemoveFunctions("ISNULL", true, {});
    const std::vector<TString> caseArgs = {"x", "NULL", "'none'", "1", "'one'", "'other'"};
    try {
        dialect.FormatInCase(Expression::Type(4), Expression::Type(3), caseArgs, InCaseFormat(1));
        FAIL() << "no exception";
    } catch (const ConnectivityException& e) {
        EXPECT_EQ(e.GetConcatenatedMessages(), TString("CASE statement requires ISNULL implementation"));
        EXPECT_EQ(e.GetType(), DataSourceExceptionType::Unknown);
        EXPECT_EQ(e.GetErrorInfo()->error.GetTagName(), TString("DataSourceException_AutoGen_0x17EE26B8"));
        EXPECT_EQ(e.GetErrorInfo()->error.GetCode(), 0x17EE26B8u);
        EXPECT_EQ(int(e.GetErrorInfo()->source), 1);
        EXPECT_EQ(e.GetErrorInfo()->grpcStatus, 3);
        const ConnectivityErrorInfo info = e.GetConnectivityErrorInfo();
        EXPECT_EQ(info.GetConnectivityStage(), TString("ConnectivityStage::Unknown"));
        EXPECT_TRUE(info.GetDataSourceClass().isEmpty() && info.GetServerVersion().isEmpty() &&
                    info.GetDriverName().isEmpty() && info.GetDriverVersion().isEmpty() &&
                    info.GetSQLState().isEmpty());
    }
    EXPECT_EQ(EntriesWithContext("ConnectivityException::Init").size(), 1u);
    EXPECT_EQ(telemetry.Sink().Records().size(), 1u);
}
