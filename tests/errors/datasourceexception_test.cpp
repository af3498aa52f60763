#include "errors_fixture.h"

#include "velconnect/errors/connectivityexception.h"
#include "velconnect/errors/datasourceexception.h"

#include "core/xmlenum.h"

namespace {
TError::ErrorInfo Info(ErrorSource source = ErrorSource(1), int status = GrpcStatus::Unknown) {
    return TError::ErrorInfo(VelorixError(0x12345678, "Test_AutoGen_0x12345678"), source, status);
}

DataSourceExceptionType T(int v) {
    return DataSourceExceptionType(v);
}

using DSE = DataSourceException;
} // namespace

// ---- the reference tables ----

TEST(DataSourceExceptionTables, EveryTypeHasItsXmlNameBothWays) {
    const auto rows = testdata::ReadTsv("exception_types.tsv");
    ASSERT_EQ(rows.size(), 85u);
    std::vector<DataSourceExceptionType> values;
    for (const auto& row : rows) {
        const auto type = T(std::stoi(row[0]));
        values.push_back(type);
        EXPECT_EQ(DSE::GetTypeName(type), TString(row[1])) << row[0];
        EXPECT_EQ(DSE::DecodeTypeName(TString(row[1])), type) << row[1];
    }
    EXPECT_EQ(DataSourceExceptionEncoder::GetSingleton().GetKeys(), values);
    EXPECT_EQ(DataSourceExceptionEncoder::GetSingleton().GetDefaultEncoding(),
              DataSourceExceptionType::Unknown);
}

TEST(DataSourceExceptionTables, ValuesWithoutNameFailToEncode) {
    for (int v : {7, 71, -1, 87, 1000})
        EXPECT_THROW(DSE::GetTypeName(T(v)), XMLEnumEncodingException) << v;
}

TEST(DataSourceExceptionTables, DecodeFallsBackToUnknown) {
    EXPECT_EQ(DSE::DecodeTypeName("NoDriver"), DataSourceExceptionType::NoDriver);
    for (const char* text : {"", "nodriver", "NoDriver ", "Foo", "7", "71"})
        EXPECT_EQ(DSE::DecodeTypeName(text), DataSourceExceptionType::Unknown) << text;
    EXPECT_THROW(DataSourceExceptionEncoder::GetSingleton().Decode("Foo", true), XMLEnumDecodingException);
}

TEST(DataSourceExceptionTables, ErrorSourceAndStatusOfEveryValue) {
    std::map<int, std::pair<int, int>> expected;
    std::pair<int, int> fallback{-1, -1};
    for (const auto& row : testdata::ReadTsv("exception_type_mapping.tsv")) {
        const std::pair<int, int> pair{std::stoi(row[1]), std::stoi(row[2])};
        if (row[0] == "every other value")
            fallback = pair;
        else
            for (int v : testdata::NumberList(row[0]))
                expected[v] = pair;
    }
    ASSERT_EQ(fallback, std::make_pair(4, 2));
    for (int v = -3; v <= 90; ++v) {
        const auto [source, status] =
            DataSourceExceptionUtils::GetErrorSourceAndStatusCodeFromExceptionType(T(v));
        const auto it = expected.find(v);
        const auto want = it == expected.end() ? fallback : it->second;
        EXPECT_EQ(std::make_pair(int(source), int(status)), want) << v;
    }
    // Source 7 has a name of its own, the one the mapping gives a server that cannot be reached.
    EXPECT_EQ(int(ErrorSource::External), 7);
    EXPECT_EQ(DataSourceExceptionUtils::GetErrorSourceAndStatusCodeFromExceptionType(T(3)).first,
              ErrorSource::External);
}

TEST_F(ErrorsTest, ClassificationPredicatesOfEveryValue) {
    std::map<std::string, std::set<int>> sets;
    for (const auto& row : testdata::ReadTsv("exception_predicates.tsv"))
        sets[row[0]] = testdata::NumberList(row[1]);
    ASSERT_EQ(sets.size(), 5u);
    TError::ErrorInfo quiet = Info();
    quiet.auxData[":skip-log-ds-exception"] = "true";
    for (int v = 0; v <= 86; ++v) {
        const DSE e("x", quiet, T(v));
        EXPECT_EQ(e.IsBadRequest(), sets["IsBadRequest"].count(v) == 1) << v;
        EXPECT_EQ(e.IsDisconnectedError(), sets["IsDisconnectedError"].count(v) == 1) << v;
        EXPECT_EQ(e.IsLocalConfigurationError(), sets["IsLocalConfigurationError"].count(v) == 1) << v;
        EXPECT_EQ(e.IsRemoteConfigurationError(), sets["IsRemoteConfigurationError"].count(v) == 1) << v;
        EXPECT_EQ(e.IsUnrecoverableFailure(), sets["IsUnrecoverableFailure"].count(v) == 1) << v;
        EXPECT_EQ(e.GetDefaultLogSeverity(), Severity::Warning) << v;
    }
}

TEST(DataSourceExceptionTables, KnownAttributeKeysAreExactlyTheReferenceSetInOrder) {
    std::set<TString> expected;
    for (const auto& row : testdata::ReadTsv("exception_attribute_keys.txt"))
        expected.insert(TString(row[0]));
    ASSERT_EQ(expected.size(), 93u);
    const std::vector<TString>& keys = DSE::KnownAttributeKeys();
    EXPECT_EQ(std::set<TString>(keys.begin(), keys.end()), expected);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys.size(), 93u);
}

// ---- construction ----

TEST_F(ErrorsTest, SourceFourIsReplacedByTheTypesSourceKeepingCodeAndAuxData) {
    TError::ErrorInfo in = Info(ErrorSource(4), GrpcStatus::Internal);
    in.auxData["trace"] = "abc";
    const DSE e("table gone", in, DataSourceExceptionType::TableNotFound);
    EXPECT_EQ(int(e.GetErrorInfo()->source), 1);
    EXPECT_EQ(e.GetErrorInfo()->grpcStatus, GrpcStatus::NotFound);
    EXPECT_EQ(e.GetErrorInfo()->error, in.error);
    EXPECT_EQ(e.GetAuxData("trace"), TString("abc"));
}

TEST_F(ErrorsTest, OtherSourcesStayWhateverTheType) {
    for (int source : {0, 1, 2, 3, 5, 7}) {
        const DSE e("x", Info(ErrorSource(source), GrpcStatus::Aborted),
                    DataSourceExceptionType::TableNotFound);
        EXPECT_EQ(int(e.GetErrorInfo()->source), source);
        EXPECT_EQ(e.GetErrorInfo()->grpcStatus, GrpcStatus::Aborted);
    }
}

TEST_F(ErrorsTest, LogsOnceAtConstructionWithItsValues) {
    const DSE e("Login failed", Info(), DataSourceExceptionType::PathDoesNotExist);
    const auto entries = EntriesWithContext("DataSourceException::Init");
    ASSERT_EQ(entries.size(), 1u);
    const LogEntry& entry = entries[0];
    EXPECT_EQ(entry.severity, Severity::Warning);
    EXPECT_EQ(entry.text, TString("Login failed"));
    EXPECT_EQ(ValueOf(entry, "dse-type"), TString("PathDoesNotExist"));
    EXPECT_EQ(ValueOf(entry, "class"), TString(""));
    EXPECT_EQ(ValueOf(entry, "is-bad-request"), TString("true"));
    EXPECT_EQ(ValueOf(entry, "is-local-configuration-error"), TString("true"));
    EXPECT_EQ(ValueOf(entry, "is-remote-configuration-error"), TString("true"));

    // Copies, clones, assignments and throws do not log again.
    DSE copy(e);
    DSE assigned("other", Info(), DataSourceExceptionType::Disconnect);
    assigned = e;
    const std::unique_ptr<VelorixException> clone = e.Clone();
    EXPECT_THROW(e.Throw(), DataSourceException);
    EXPECT_THROW(clone->Rethrow(), DataSourceException);
    EXPECT_EQ(EntriesWithContext("DataSourceException::Init").size(), 2u); // e and `assigned` only
    EXPECT_TRUE(telemetry.Sink().Records().empty());
}

TEST_F(ErrorsTest, OnlyTheExactTextTrueSkipsTheLog) {
    const struct {
        const char* value; // nullptr: absent
        bool logs;
    } cases[] = {{"true", false}, {nullptr, true}, {"", true},  {"TRUE", true},
                 {"True", true},  {"true ", true}, {"1", true}, {"yes", true}};
    for (const auto& c : cases) {
        log.Sink().Clear();
        TError::ErrorInfo in = Info(ErrorSource(4));
        if (c.value)
            in.auxData[":skip-log-ds-exception"] = c.value;
        const DSE e("x", in, DataSourceExceptionType::Unknown);
        EXPECT_EQ(EntriesWithContext("DataSourceException::Init").size(), c.logs ? 1u : 0u)
            << (c.value ? c.value : "(absent)");
    }
}

TEST_F(ErrorsTest, MessageFormsAllLogAndKeepTheirMessages) {
    const DSE list(std::vector<TString>{"first", "second"}, Info(), DataSourceExceptionType::NoDriver);
    const DSE format(TFormatString("driver %1 missing").arg("X"), Info(), DataSourceExceptionType::NoDriver);
    EXPECT_EQ(list.GetConcatenatedMessages(), TString("first\nsecond"));
    EXPECT_EQ(format.GetConcatenatedMessages(), TString("driver X missing"));
    EXPECT_EQ(EntriesWithContext("DataSourceException::Init").size(), 2u);
}

TEST_F(ErrorsTest, ATypeWithoutNameFailsConstruction) {
    EXPECT_THROW(DSE("x", Info(), T(71)), XMLEnumEncodingException);
}

// ---- attributes ----

TEST_F(ErrorsTest, UnknownAttributeKeyWarnsAndStillAnswers) {
    DSE e("x", Info(), DataSourceExceptionType::Unknown);
    log.Sink().Clear();
    EXPECT_EQ(e.GetAttribute("foo"), TString(""));
    e.SetAttribute("foo", "bar");
    EXPECT_EQ(e.GetAttribute("foo"), TString("bar"));
    const auto entries = log.Sink().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].severity, Severity::Warning);
    EXPECT_EQ(entries[0].text, TString("DataSourceException::GetAttribute: foo"));
    EXPECT_EQ(ValueOf(entries[0], "error"), TString("DataSourceException_AutoGen_0x421760B0"));

    log.Sink().Clear();
    e.SetAttribute("server", "db1");
    EXPECT_EQ(e.GetAttribute("server"), TString("db1"));
    EXPECT_EQ(e.GetConnectionErrorStage(), ConnectionErrorStage::Unknown);
    EXPECT_TRUE(log.Sink().Entries().empty());
}

TEST_F(ErrorsTest, AttributeAccessorsAndStages) {
    DSE e("x", Info(), DataSourceExceptionType::Unknown);
    EXPECT_TRUE(e.GetAttributes().empty());
    e.SetQueryString("SELECT 1");
    e.SetDataSourceCaption("Sales");
    EXPECT_EQ(e.GetAttribute(":query-string"), TString("SELECT 1"));
    EXPECT_EQ(e.GetQueryString(), TString("SELECT 1"));
    EXPECT_EQ(e.GetDataSourceCaption(), TString("Sales"));

    const struct {
        ConnectionErrorStage set;
        const char* text;
        ConnectionErrorStage back;
    } stages[] = {
        {ConnectionErrorStage::CreateProtocolFailed, "CreateProtocolFailed",
         ConnectionErrorStage::CreateProtocolFailed},
        {ConnectionErrorStage::LoadMetadataFailed, "LoadMetadataFailed",
         ConnectionErrorStage::LoadMetadataFailed},
        {ConnectionErrorStage::Unknown, "Unknown", ConnectionErrorStage::Unknown},
        {ConnectionErrorStage(9), "Unknown", ConnectionErrorStage::Unknown},
    };
    for (const auto& s : stages) {
        e.SetConnectionErrorStage(s.set);
        EXPECT_EQ(e.GetAttribute(":connection-error-stage"), TString(s.text));
        EXPECT_EQ(e.GetConnectionErrorStage(), s.back);
    }
    e.SetAttribute(":connection-error-stage", "createprotocolfailed");
    EXPECT_EQ(e.GetConnectionErrorStage(), ConnectionErrorStage::Unknown);

    std::vector<TString> keys = e.GetAttributeKeys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys,
              (std::vector<TString>{":connection-error-stage", ":data-source-caption", ":query-string"}));

    e.SetConnectionName(ConnectionFullName::LeafConnection("ds", "leaf", "ctx"));
    EXPECT_EQ(e.GetDataSourceName(), TString("ds"));
    e.SetDataSourceName("other");
    EXPECT_EQ(e.GetConnectionName(), ConnectionFullName::TopLevelConnection("other", ""));
    EXPECT_FALSE(e.IsReported());
    e.SetReported(true);
    EXPECT_TRUE(DSE(e).IsReported());
}

TEST_F(ErrorsTest, CredentialAttributesAreNeverRecorded) {
    DSE e("x", Info(), DataSourceExceptionType::BadPassword);
    for (const TString& name : ConnectorsBase::CredentialAttributeNames())
        e.SetAttribute(name, "s3cr3t-" + name);
    e.SetAttribute("username", "alice");
    EXPECT_EQ(e.GetAttributes().size(), 1u);
    EXPECT_EQ(e.GetAttribute("password"), TString(""));
}

// ---- reconstruction ----

TEST_F(ErrorsTest, ReconstructKeepsTheDynamicTypeAndLeavesTheSourceAlone) {
    TError::ErrorInfo in = Info(ErrorSource(2), GrpcStatus::Internal);
    in.auxData["kept-on-source"] = "yes";
    const ConnectivityException source(
        "no route", in, ConnectivityErrorInfo(DataSourceExceptionType::UnableToConnect, "postgres"));
    log.Sink().Clear();
    telemetry.Sink().Clear();

    const std::unique_ptr<DataSourceException> copy = source.ReconstructWithDifferentType(
        DataSourceExceptionType::OperationTimedOut, ErrorSource(7), GrpcStatus::DeadlineExceeded);
    auto* connectivity = dynamic_cast<ConnectivityException*>(copy.get());
    ASSERT_NE(connectivity, nullptr);
    EXPECT_EQ(copy->GetType(), DataSourceExceptionType::OperationTimedOut);
    EXPECT_EQ(connectivity->GetConnectivityErrorInfo().GetDataSourceClass(), TString("postgres"));
    EXPECT_EQ(int(copy->GetErrorInfo()->source), 7);
    EXPECT_EQ(copy->GetErrorInfo()->grpcStatus, GrpcStatus::DeadlineExceeded);
    EXPECT_EQ(copy->GetErrorInfo()->error, in.error);
    EXPECT_TRUE(copy->GetErrorInfo()->auxData.empty());
    EXPECT_EQ(copy->GetConcatenatedMessages(), TString("no route"));

    EXPECT_EQ(source.GetType(), DataSourceExceptionType::UnableToConnect);
    EXPECT_EQ(int(source.GetErrorInfo()->source), 2);
    EXPECT_EQ(source.GetAuxData("kept-on-source"), TString("yes"));

    const auto entries = log.Sink().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].severity, Severity::Info);
    EXPECT_EQ(entries[0].text, TString("Reinterpreting DSE type from 3 to 60"));
    EXPECT_TRUE(telemetry.Sink().Records().empty());

    const DSE plain("x", Info(), DataSourceExceptionType::Unknown);
    const auto plainCopy = plain.ReconstructWithDifferentType(DataSourceExceptionType::NotFound,
                                                              ErrorSource(1), GrpcStatus::NotFound);
    EXPECT_EQ(dynamic_cast<ConnectivityException*>(plainCopy.get()), nullptr);
    EXPECT_EQ(plainCopy->GetType(), DataSourceExceptionType::NotFound);
}
