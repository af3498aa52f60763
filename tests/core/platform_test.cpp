/*
 * Tests core platform pieces: logic exceptions and the tags and codes of their errors, error info
 * shared by copies of an exception, log capture with named values, value literals and qualified
 * names, feature flag parsing, host context taken from the environment, per-thread session scopes,
 * language code mapping and the object factory. The tests that change global state, such as flags,
 * the process kind, application options or the stderr threshold, set it back before they end.
 */
#include "core/connectorsbase.h"
#include "core/context.h"
#include "core/errors.h"
#include "core/logging.h"
#include "core/values.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cstdlib>
#include <thread>

TEST(Errors, LogicExceptionCarriesConditionSourceAndStableTag) {
    try {
        // The condition is false, so the macro throws, and FAIL catches the case where it does
        // not.
        VEL_LOGIC_ASSERT(1 + 1 == 3, "two == three", "connectors/velconnect/main/db/Example");
        FAIL();
    } catch (const LogicException& e) {
        EXPECT_EQ(e.GetCondition(), TString("two == three"));
        EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/main/db/Example"));
        const TString tag = e.GetError().GetTagName();
        // The tag is the exception name, the reason, then 0x and exactly eight upper-case hex
        // digits.
        EXPECT_TRUE(QRegularExpression("^LogicException_LogicAssert_0x[0-9A-F]{8}$").match(tag).hasMatch())
            << tag.ToUtf8();
        // The same place gives the same code every time.
        try {
            // A direct call with the same source and condition must give the same code, so the
            // code depends on the place and not on the moment it is raised.
            ThrowLogicException("connectors/velconnect/main/db/Example", 1, "two == three");
        } catch (const LogicException& again) {
            EXPECT_EQ(again.GetError().GetCode(), e.GetError().GetCode());
        }
    }
}

TEST(Errors, MakeErrorReadsTheCodeFromTheTag) {
    // The hex after "_0x" in the tag is read back as the numeric code.
    const VelorixError e = VelorixError::MakeError("DataSourceException_AutoGen_0x421760B0");
    EXPECT_EQ(e.GetCode(), 0x421760B0u);
    // The three-argument form pads the code to eight hex digits.
    EXPECT_EQ(VelorixError::MakeError("X", "AutoGen", 0xAB).GetTagName(), TString("X_AutoGen_0x000000AB"));
}

TEST(Errors, CopiesShareErrorInfoAndConcatenateMessages) {
    VelorixException a("first", std::make_shared<TError::ErrorInfo>());
    a.AddMessage("second");
    // The copy shares a's ErrorInfo, so the aux data written through b is visible through a.
    // Messages are joined with a newline, which is also what what() returns.
    const VelorixException b = a;
    b.GetErrorInfo()->auxData["k"] = "v";
    EXPECT_EQ(a.GetAuxData("k"), TString("v"));
    EXPECT_EQ(a.GetConcatenatedMessages(), TString("first\nsecond"));
    EXPECT_STREQ(a.what(), "first\nsecond");
}

TEST(Logging, CapturingSinkSeesNamedValuesAndThresholdOnlyAffectsStandardError) {
    ScopedLogCapture capture;
    const Severity before = Logging::GetStderrThreshold();
    // At a Fatal threshold the Debug entry stays off standard error, yet the capture still
    // receives it.
    Logging::SetStderrThreshold(Severity::Fatal);
    LogMessage(Severity::Debug, TFormatString("value %1").arg(7));
    VelorixException ex("it failed",
                        std::make_shared<TError::ErrorInfo>(VelorixError::MakeError("E_AutoGen_0x1"),
                                                            ErrorSource::Network, GrpcStatus::Unavailable));
    // The extra pairs and the error's tag both show up in the entry's line, as class=... and
    // error=....
    TLog::LogException(Severity::Error, "Example", ex, ex.GetErrorInfo().get(), {{"class", "postgres"}});
    Logging::SetStderrThreshold(before);

    const std::vector<LogEntry> entries = capture.Sink().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, TString("value 7"));
    EXPECT_EQ(entries[1].context, TString("Example"));
    EXPECT_TRUE(entries[1].ToLine().contains("class=postgres"));
    EXPECT_TRUE(entries[1].ToLine().contains("error=E_AutoGen_0x1"));
}

TEST(Values, LiteralFormsOfDatesTimesAndNames) {
    const DateTime dt{2024, 2, 29, 13, 5, 9, 0};
    EXPECT_EQ(dt.Format(DatePattern::DateISO, TLocale::GetISODefaultLocale()), TString("2024-02-29"));
    EXPECT_EQ(dt.Format(DatePattern::DateTimeISO, TLocale::GetISODefaultLocale()),
              TString("2024-02-29 13:05:09"));
    EXPECT_EQ((Time{1, 2, 3, 45}).Format(), TString("01:02:03.045"));

    // Brackets quote a part that contains dots, and "]]" inside brackets stands for one "]".
    const QualifiedName q = QualifiedName::ParseLocal("[my.db].dbo.[odd]]name]");
    ASSERT_EQ(q.Size(), 3u);
    EXPECT_EQ(q.Parts()[0], TString("my.db"));
    EXPECT_EQ(q.GetLeafValue(), TString("odd]name"));
    EXPECT_EQ(DataValue::MakeString("0.25").AsReal(), 0.25);
    // A typed null keeps the type it was made with.
    EXPECT_EQ(DataValue::Null(DataType::Int).GetType(), DataType::Int);
}

TEST(Context, FeatureFlagsParseAllOrNothing) {
    FeatureFlags::Reset();
    // One bad item rejects the whole text, so the valid first item is not applied.
    EXPECT_FALSE(FeatureFlags::SetFromText("0x0356242C=on,bogus"));
    EXPECT_FALSE(FeatureFlags::IsOn(0x0356242C));
    EXPECT_TRUE(FeatureFlags::SetFromText("0x0356242C=on, 0xA76CC2CA=0"));
    EXPECT_TRUE(FeatureFlags::IsOn(0x0356242C));
    EXPECT_FALSE(FeatureFlags::IsOn(0xA76CC2CA));
    FeatureFlags::SetDefault(0x1234, true);
    // SetDefault switches on a flag that no text mentioned.
    EXPECT_TRUE(FeatureFlags::IsOn(0x1234));
    FeatureFlags::Reset();
    EXPECT_FALSE(FeatureFlags::IsOn(0x0356242C));
}

TEST(Context, EnvironmentSetsTheHostContextAndReportsBadValues) {
    setenv("VELCONNECT_PROCESS_KIND", "render", 1);
    // Options are split on ';', and each option on its first '=', so b gets "x=y".
    setenv("VELCONNECT_APP_OPTIONS", "a=1;b=x=y", 1);
    // "maybe" is not a valid boolean, and it is the only error reported. The process kind and
    // options still load.
    setenv("VELCONNECT_TEST_MODE", "maybe", 1);
    std::vector<TString> errors;
    AppConfig::LoadFromEnvironment(&errors);
    unsetenv("VELCONNECT_PROCESS_KIND");
    unsetenv("VELCONNECT_APP_OPTIONS");
    unsetenv("VELCONNECT_TEST_MODE");
    EXPECT_EQ(AppConfig::GetProcessKind(), ProcessKind::Render);
    // Render counts as a server process.
    EXPECT_TRUE(AppConfig::IsServerProcess());
    EXPECT_EQ(ApplicationOptions::Get("b"), TString("x=y"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("VELCONNECT_TEST_MODE"));
    AppConfig::SetProcessKind(ProcessKind::Desktop);
    ApplicationOptions::Clear();
}

TEST(Context, SessionScopeIsPerThreadAndNests) {
    EXPECT_FALSE(CoreThreadContext::HasSessionId());
    auto outer = std::make_shared<SessionContext>();
    outer->sessionId = "s1";
    outer->locale = "de_DE";
    {
        // A SessionScope installs its session for the current thread and brings back the previous
        // one when it ends.
        SessionScope a(outer);
        EXPECT_EQ(CoreThreadContext::GetValue("locale"), TString("de_DE"));
        EXPECT_EQ(SessionContext::TryGet(), outer.get());
        EXPECT_EQ(SessionContext::Current(), outer);
        // A new thread starts with no session, whatever its creator has.
        std::thread([] {
            EXPECT_EQ(SessionContext::TryGet(), nullptr);
            EXPECT_EQ(SessionContext::Current(), nullptr);
        }).join();
        {
            // A null scope hides the outer session until the scope ends.
            SessionScope b(nullptr);
            EXPECT_FALSE(CoreThreadContext::HasSessionId());
            EXPECT_EQ(SessionContext::TryGet(), nullptr);
        }
        EXPECT_TRUE(CoreThreadContext::HasSessionId());
        EXPECT_EQ(SessionContext::TryGet(), outer.get());
    }
    EXPECT_FALSE(CoreThreadContext::HasSessionId());
    EXPECT_EQ(SessionContext::TryGet(), nullptr);
    EXPECT_EQ(SessionContext::Current(), nullptr);
}

TEST(Context, ClosestSupportedLanguage) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"de_AT", "de_DE"},
                 {"de-de", "de_DE"},
                 {"fr_BE", "fr_FR"},
                 {"fr_CA", "fr_CA"},
                 {"pt_PT", "pt_BR"},
                 {"zh_HK", "zh_TW"},
                 {"zh_SG", "zh_CN"},
                 {"xx_YY", "en_US"},
                 {"en_AU", "en_US"},
                 // Chinese by script first, whatever the letter case, then by region.
                 {"zh-Hant", "zh_TW"},
                 {"zh-Hant-TW", "zh_TW"},
                 {"zh_hant_hk", "zh_TW"},
                 {"zh-Hans", "zh_CN"},
                 {"zh-Hans-HK", "zh_CN"},
                 {"ZH-HANT-SG", "zh_TW"},
                 {"zh-TW", "zh_TW"},
                 {"zh-MO", "zh_TW"},
                 {"zh", "zh_CN"}};
    // Script is checked before region: "zh-Hans-HK" gives zh_CN even though HK alone maps to
    // zh_TW. Unmatched languages fall back to en_US.
    for (const Case& c : cases)
        EXPECT_EQ(LanguageUtils::GetClosestSupportedLanguageCode(c.in), TString(c.out)) << c.in;
}

// The language becomes lower case, the script title case and the region upper case. Separators
// become underscores and surrounding spaces are trimmed.
TEST(Context, IsoCodesWriteEachSubtagInItsCase) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"de-at", "de_AT"},     {" DE_at ", "de_AT"}, {"zh-hant-tw", "zh_Hant_TW"},
                 {"ZH_HANS", "zh_Hans"}, {"es-419", "es_419"}, {"fr", "fr"}};
    for (const Case& c : cases)
        EXPECT_EQ(LanguageUtils::ToISOCode(c.in), TString(c.out)) << c.in;
}

TEST(ObjectFactory, DefaultConnectorsBaseAndUnknownIds) {
    // The object is found by factory id and object id, then returned as the requested interface.
    auto utils = ObjectFactoryUtils::CreateObjectAs<IProtocolUtils>(ConnectorsBase::kFactoryId,
                                                                    ConnectorsBase::kProtocolUtilsId);
    ASSERT_NE(utils, nullptr);
    // Password is among the attributes kept out of exception text.
    EXPECT_EQ(utils->GetExceptionExcludedAttributes().count("password"), 1u);
    ConnectionAttributeMap attrs = {{"class", "postgres"}};
    // A value that is already normal, such as class=postgres, is left unchanged.
    utils->NormalizeConnectionAttributes(attrs);
    EXPECT_EQ(attrs.at("class"), TString("postgres"));
    // An unknown object id or an unknown factory gives nullptr rather than an exception.
    EXPECT_EQ(ObjectFactoryUtils::CreateObject(ConnectorsBase::kFactoryId, "Nope"), nullptr);
    EXPECT_EQ(ObjectFactoryUtils::CreateObject("NoSuchFactory", "X"), nullptr);
}
