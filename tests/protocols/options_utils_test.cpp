/*
 * Tests several small helpers of the data-connection layer. These are the process-wide registry of
 * named boolean options with their getter and setter functions, the check for whether connection
 * attributes describe a local source, and date-time parsing. They also include the records used by
 * the connection dialog and the exception thrown for an unsupported class or version. Option names
 * live for the whole process, so each test uses names no other test registers.
 */
#include "velconnect/protocols/connectiondialog.h"
#include "velconnect/protocols/dataconnectionoption.h"
#include "velconnect/protocols/dataconnectionutils.h"

#include "velconnect/errors/datasourceexception.h"
#include "velconnect/registry/registry.h"

#include "core/logging.h"

#include "sqliteregistration.h"

#include <gtest/gtest.h>

// A second registration under the same name logs a warning and replaces both the setter and the
// getter; the first setter is never called again.
TEST(DataConnectionOption, RegisteringTwiceWarnsAndTheLaterFunctionsWin) {
    bool first = false, second = false;
    ScopedLogCapture log;
    DataConnectionOption::RegisterOptionBool(
        "opt.twice", [&](bool v) { first = v; }, [] { return false; });
    // The first registration of a name is silent.
    EXPECT_FALSE(log.Sink().AllText().contains("registered twice"));
    DataConnectionOption::RegisterOptionBool(
        "opt.twice", [&](bool v) { second = v; }, [] { return true; });
    EXPECT_TRUE(log.Sink().AllText().contains("Warning: Option is being registered twice:opt.twice"));
    DataConnectionOption::Set("opt.twice", true);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_TRUE(DataConnectionOption::Get("opt.twice"));
}

// Each lookup with no matching function throws with a fixed message. This covers a name never
// registered, a name in different case (names compare exactly), a setter-only option read, and a
// getter-only or unknown option set.
TEST(DataConnectionOption, MissingFunctionsAreErrors) {
    DataConnectionOption::RegisterOptionBool("opt.readonly", nullptr, [] { return true; });
    DataConnectionOption::RegisterOptionBool(
        "opt.writeonly", [](bool) {}, nullptr);
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[] { DataConnectionOption::Get("opt.never"); }, "DataConnectionOption: No Getter defined."},
        {[] { DataConnectionOption::Get("Opt.Readonly"); }, "DataConnectionOption: No Getter defined."},
        {[] { DataConnectionOption::Get("opt.writeonly"); }, "DataConnectionOption: No Getter defined."},
        {[] { DataConnectionOption::Set("opt.readonly", true); }, "DataConnectionOption: No Setter defined."},
        {[] { DataConnectionOption::Set("opt.never", false); }, "DataConnectionOption: No Setter defined."},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Reached only if the call did not throw, naming the expected message.
            ADD_FAILURE() << c.message;
        } catch (const VelorixException& e) {
            EXPECT_EQ(e.GetConcatenatedMessages(), TString(c.message));
            // Every one of these errors carries the same error source and gRPC status numbers.
            EXPECT_EQ(int(e.GetErrorInfo()->source), 4);
            EXPECT_EQ(e.GetErrorInfo()->grpcStatus, 2);
        }
    }
    // A read-only option still reads through its getter.
    EXPECT_TRUE(DataConnectionOption::Get("opt.readonly"));
}

// A postgres connection with an empty server, a file-based sqlite connection and an empty map
// count as local. A named server, a "connection" attribute, and the classes bigquery,
// publishedConnection and crmhub-lake do not. The class check is exact, so "BigQuery" counts as
// local.
TEST(DataConnectionUtils, IsLocalConnection) {
    const struct {
        std::unordered_map<TString, TString> attributes;
        bool local;
    } cases[] = {
        {{{"class", "postgres"}, {"server", ""}}, true},
        {{{"class", "sqlite"}, {"dbname", "/data/a.db"}}, true},
        {{}, true},
        {{{"class", "postgres"}, {"server", "db1"}}, false},
        {{{"class", "postgres"}, {"connection", "c1"}}, false},
        {{{"class", "bigquery"}}, false},
        {{{"class", "publishedConnection"}}, false},
        {{{"class", "crmhub-lake"}}, false},
        {{{"class", "BigQuery"}}, true}, // the class names compare exactly
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataConnectionUtils::IsLocalConnection(c.attributes), c.local);
}

// ISO forms with a space or "T" and an optional trailing Z are accepted. Fractions are cut to
// milliseconds, so .1234 gives 123, and a bare date gives midnight. Other layouts fall back to
// locale forms. Invalid dates such as 2023-02-29, hour 24, a dangling dot, empty text and words
// all fail.
TEST(DataConnectionUtils, ParseDUTReadsTheIsoFormsAndLocaleForms) {
    const struct {
        const char* text;
        bool ok;
        DateTime expected;
    } cases[] = {
        {"2024-02-29 23:59:58", true, {2024, 2, 29, 23, 59, 58, 0}},
        {"2024-02-29T23:59:58Z", true, {2024, 2, 29, 23, 59, 58, 0}},
        {"2024-02-29T23:59:58.1234", true, {2024, 2, 29, 23, 59, 58, 123}},
        {"2024-03-31 02:30:00", true, {2024, 3, 31, 2, 30, 0, 0}}, // a daylight-saving gap in many zones
        {"2024-02-29", true, {2024, 2, 29, 0, 0, 0, 0}},
        {"02/29/2024", true, {2024, 2, 29, 0, 0, 0, 0}},           // the ISO locale reads month first
        {"31.12.2023 08:00:00", true, {2023, 12, 31, 8, 0, 0, 0}}, // any format at all
        {"2023-02-29 00:00:00", false, {}},
        {"2024-02-29 24:00:00", false, {}},
        {"2024-02-29T23:59:58.", false, {}},
        {"", false, {}},
        {"yesterday", false, {}},
    };
    for (const auto& c : cases) {
        DateTime result;
        EXPECT_EQ(DataConnectionUtils::ParseDUT(c.text, result), c.ok) << c.text;
        // The output is compared only when parsing succeeds, so failed cases say nothing about
        // what result holds.
        if (c.ok) {
            EXPECT_EQ(result, c.expected) << c.text;
        }
    }
}

// Checks that the dialog's value records keep what they were built with, including through a copy.
TEST(ConnectionDialogRecords, KeepTheirFields) {
    const Connect::DSNDetails none;
    EXPECT_EQ(none.m_bitness, Connect::DSNBitness::Undetermined);
    // The undetermined bitness is stored as -1.
    EXPECT_EQ(int(none.m_bitness), -1);
    EXPECT_TRUE(none.m_name.isEmpty() && none.m_driver.isEmpty());
    const Connect::TransportTypeConfig transport(
        "HTTPS", "https", true,
        {Connect::ConnTypeToAuthOptionMapping(
            "direct", {AuthenticationEnums::AuthUsernamePassword, AuthenticationEnums::AuthOAuth})});
    const Connect::TransportTypeConfig copy = transport;
    EXPECT_EQ(copy.GetName(), TString("HTTPS"));
    EXPECT_EQ(copy.GetTransportTypeValue(), TString("https"));
    EXPECT_TRUE(copy.GetShowHttpPrompt());
    ASSERT_EQ(copy.GetConnTypeToAuthOptionMappings().size(), 1u);
    EXPECT_EQ(copy.GetConnTypeToAuthOptionMappings()[0].GetAuthOptions(),
              (std::vector<AuthenticationEnums::AuthOption>{AuthenticationEnums::AuthUsernamePassword,
                                                            AuthenticationEnums::AuthOAuth}));
    const Connect::ConnectionSettingsOption settings("Direct", "direct", "Server", true, false);
    EXPECT_TRUE(settings.ShowPortPrompt());
    EXPECT_FALSE(settings.ShowServicePrompt());
    EXPECT_EQ(settings.GetServerPrompt(), TString("Server"));
    const Connect::DsnSettingsOption dsn("n", "d", "s", "5432", "db", "u", "p");
    EXPECT_EQ(dsn.GetDsnPort(), TString("5432"));
    EXPECT_EQ(dsn.GetDsnPassword(), TString("p"));
}

namespace {
// Returns the exception ThrowUnsupported raises. If nothing is thrown, it records a failure and
// returns an empty Unknown-type exception so the test can go on.
DataSourceException CatchUnsupported(const TString& connectionClass, const VersionNumber* version) {
    try {
        DataConnectionUtils::ThrowUnsupported(connectionClass, version);
    } catch (const DataSourceException& e) {
        return e;
    }
    ADD_FAILURE() << "expected a DataSourceException";
    return DataSourceException(TString(), TError::ErrorInfo(), DataSourceExceptionType::Unknown);
}
} // namespace

TEST(DataConnectionUtils, ThrowUnsupportedNamesTheClassAndTheVersion) {
    // A function-local static runs the registration once per process, even when the test is
    // repeated.
    static const bool registered = [] {
        RegisterSQLiteModule(Connect::Registry::Instance(), *DialectRegistry::Singleton());
        return true;
    }();
    ASSERT_TRUE(registered);
    // The registry's display name for sqlite, which must lead both messages.
    const TString sqlite = Connect::Registry::Instance().Describe("sqlite", "");
    ASSERT_FALSE(sqlite.isEmpty());
    // Captures the log so messages logged while throwing do not reach the test output.
    ScopedLogCapture quiet;
    const VersionNumber version = VersionNumber::Parse("3.7.1");
    // With a version the message says versions older than it are not supported; without one it
    // says the class as a whole is not.
    const DataSourceException withVersion = CatchUnsupported("sqlite", &version);
    EXPECT_EQ(withVersion.GetConcatenatedMessages(),
              sqlite + " versions older than 3.7.1 are not supported by this version of Velorix.");
    EXPECT_EQ(withVersion.GetType(), DataSourceExceptionType::UnsupportedPlatform);
    const DataSourceException withoutVersion = CatchUnsupported("sqlite", nullptr);
    EXPECT_EQ(withoutVersion.GetConcatenatedMessages(),
              sqlite + " is not supported by this version of Velorix.");
    EXPECT_EQ(withoutVersion.GetType(), DataSourceExceptionType::UnsupportedPlatform);
}
