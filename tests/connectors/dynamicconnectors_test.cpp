/*
 * Tests the parsing of connector lists: fields, connector kinds, localized strings, schema
 * refusals and the built-in resource. It also covers ConnectorInfoOverrider merging and the rules
 * DynamicConnectorSettingsHelpers uses to decide whether a connector is enabled. Finally it covers
 * loading the built-in list together with the user and override lists from the per-user data
 * folder. LocalListsTest redirects that folder through environment variables and restores them
 * after each test.
 */
#include "connector_lists.h"

#include "core/resources.h"
#include "core/xml.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdlib>

using namespace DynamicConnect;
using ActionType = DynamicWebDataConnectorInfo::UrlTriggerActionType;

namespace {
// One trigger per action type, with is-regex absent, true and false. The redirect target holds the
// connector-url placeholder twice, and the close-dialog target is there to show that it is
// dropped.
const char* const kTriggers =
    R"(<url-trigger pattern="https://wdc.example.com/callback*"><action type="redirect" target="%CONNECTOR_URL%done?x=%CONNECTOR_URL%"/></url-trigger>)"
    R"(<url-trigger pattern="^https://wdc\.example\.com/close$" is-regex="true"><action type="close-dialog" target="https://ignored.example.com"/></url-trigger>)"
    R"(<url-trigger pattern="https://help.example.com/*" is-regex="false"><action type="open-external-browser"/></url-trigger>)";

// The locales are written in mixed case so lookups can be shown to ignore case; tooltip has no
// translations.
const char* const kStrings =
    R"(<string id="name" default="Cloud"><localized-string locale="ja_JP">クラウド</localized-string>)"
    R"(<localized-string locale="DE-de">Wolke</localized-string></string>)"
    R"(<string id="tooltip" default="Files in the cloud"/>)";
} // namespace

TEST_F(ConnectorsTest, ReadsEveryFieldOfAList) {
    // webdata limits editions and writes enabled as 1; cloudy is disabled and carries strings.
    const auto collection = CollectionParser::ParseString(ListXml(
        "etag-1",
        {{"webdata", "wdc", "unreleased", R"(community="false" kiosk="true")", "1", "", "", kTriggers},
         {"cloudy", "cloud", "prod", "", "false", "", kStrings}}));
    EXPECT_EQ(collection->targetVersion.Numbers(), (std::vector<int>{2024, 2, 1}));
    EXPECT_EQ(collection->modifiedDate, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    EXPECT_EQ(collection->etag, TString("etag-1"));
    ASSERT_EQ(collection->connectors.size(), 2u);

    const auto& wdcInfo = *collection->connectors[0];
    ASSERT_TRUE(wdcInfo.IsWebDataConnectorInfo());
    EXPECT_FALSE(wdcInfo.IsCloudFileConnectorInfo());
    EXPECT_EQ(wdcInfo.AsCloudFileConnectorInfo(), nullptr);
    EXPECT_EQ(wdcInfo.type, ConnectorType::Wdc);
    EXPECT_EQ(wdcInfo.name, TString("webdata connector"));
    EXPECT_EQ(wdcInfo.status, ConnectorStatus::Unreleased);
    EXPECT_EQ(wdcInfo.skus,
              (std::set<AppConfigEnums::ProductEdition>{AppConfigEnums::ProductEdition::Community}));
    EXPECT_TRUE(wdcInfo.enabled);
    // With no feature-flag element the flag reads as 0.
    EXPECT_EQ(wdcInfo.featureFlag, 0u);
    EXPECT_EQ(wdcInfo.createdDate, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // The +02:00 offset is applied, so the stored UTC time is two hours earlier than the written
    // one.
    EXPECT_EQ(wdcInfo.modifiedDate, QDateTime(QDate(2024, 2, 3), QTime(2, 5, 6, 789), Qt::UTC));
    const DynamicWebDataConnectorInfo& wdc = *wdcInfo.AsWebDataConnectorInfo();
    EXPECT_EQ(wdc.url, TString("https://wdc.example.com/app/"));
    EXPECT_EQ(wdc.width, 640);
    EXPECT_EQ(wdc.height, 480);
    EXPECT_TRUE(wdc.usesManagedKeychain);
    EXPECT_FALSE(wdc.usesGenericAuth);
    ASSERT_EQ(wdc.urlTriggers.size(), 3u);
    // Every placeholder of a redirect becomes the connector's url, the rest of the target kept.
    EXPECT_EQ(wdc.urlTriggers[0].action.type, ActionType::Redirect);
    EXPECT_EQ(wdc.urlTriggers[0].action.target,
              TString("https://wdc.example.com/app/done?x=https://wdc.example.com/app/"));
    EXPECT_FALSE(wdc.urlTriggers[0].isRegex);
    EXPECT_EQ(wdc.urlTriggers[1].action.type, ActionType::CloseDialog);
    // close-dialog drops the target written in the list.
    EXPECT_TRUE(wdc.urlTriggers[1].action.target.isEmpty());
    EXPECT_TRUE(wdc.urlTriggers[1].isRegex);
    // A regex pattern is kept as written, escapes included.
    EXPECT_EQ(wdc.urlTriggers[1].pattern, TString("^https://wdc\\.example\\.com/close$"));
    EXPECT_EQ(wdc.urlTriggers[2].action.type, ActionType::OpenExternalBrowser);
    EXPECT_FALSE(wdc.urlTriggers[2].isRegex);

    const auto& cloudInfo = *collection->connectors[1];
    ASSERT_TRUE(cloudInfo.IsCloudFileConnectorInfo());
    EXPECT_EQ(cloudInfo.AsWebDataConnectorInfo(), nullptr);
    EXPECT_FALSE(cloudInfo.enabled);
    const DynamicCloudFileConnectorInfo& cloud = *cloudInfo.AsCloudFileConnectorInfo();
    EXPECT_EQ(cloud.corsExceptionDomains, (std::vector<TString>{"api.example.com", "*.files.example.com"}));
    EXPECT_EQ(cloud.width, 900);
    EXPECT_EQ(cloud.height, 700);
}

TEST_F(ConnectorsTest, AConnectorWithBothKindsIsAWebDataConnector) {
    const auto collection = CollectionParser::ParseString(ListXml("e", {{"both", "both"}}));
    // A connector with both info blocks is classed only as wdc.
    EXPECT_TRUE(collection->connectors.at(0)->IsWebDataConnectorInfo());
    EXPECT_EQ(collection->connectors.at(0)->type, ConnectorType::Wdc);
}

TEST_F(ConnectorsTest, LocalizedResourcesIgnoreLocaleCaseAndRefuseUndeclaredIds) {
    const auto collection =
        CollectionParser::ParseString(ListXml("e", {{"cloudy", "cloud", "prod", "", "true", "", kStrings}}));
    const auto& strings = *collection->connectors.at(0)->localizedResources;
    EXPECT_EQ(strings.GetLocalizedResource("name", "JA_jp"), TString::FromUtf8("クラウド"));
    EXPECT_EQ(strings.GetLocalizedResource("name", "de-DE"), TString("Wolke"));
    // An unlisted locale falls back to the default, and a string without translations gives its
    // default for any locale.
    EXPECT_EQ(strings.GetLocalizedResource("name", "fr_FR"), TString("Cloud"));
    EXPECT_EQ(strings.GetLocalizedResource("tooltip", "ja_JP"), TString("Files in the cloud"));
    try {
        strings.GetLocalizedResource("description", "en_US");
        FAIL() << "no exception";
    } catch (const VelorixException& e) {
        EXPECT_EQ(e.GetConcatenatedMessages(), TString("Unable to find localized resource 'description'"));
    }
    // A connector without strings answers the same way rather than crashing.
    const auto bare = CollectionParser::ParseString(ListXml("e", {{"bare"}}));
    EXPECT_THROW(bare->connectors.at(0)->localizedResources->GetLocalizedResource("name", "en"),
                 VelorixException);
}

// What the schema refuses, each with the list's error text and the line of the fault.
TEST_F(ConnectorsTest, InvalidListsAreRefusedWithTheirLine) {
    const TString good = ListXml("e", {{"fine"}});
    // Each case edits a copy of a valid one-connector list, so each carries one fault.
    auto replaced = [&](const char* from, const char* to) {
        return TString(good).replace(from, to);
    };
    const struct {
        const char* name;
        TString xml;
        const char* expected;
    } cases[] = {
        {"not well-formed", good.left(good.size() - 10), "line"},
        {"colon in a class-name", replaced("<class-name>fine<", "<class-name>cloudfile:fine<"), "line 8"},
        {"dot in a class-name", replaced("<class-name>fine<", "<class-name>fine.v2<"), "line 8"},
        {"unknown status", replaced("<status>prod<", "<status>retired<"), "retired"},
        {"edition flag other than true or false", replaced("<skus ", "<skus community=\"no\" "), "community"},
        {"script url",
         ListXml("e", {{"w", "wdc"}}).replace("https://wdc.example.com/app/", "javascript:alert(1)"),
         "javascript"},
        {"unknown action",
         ListXml("e", {{"w", "wdc", "prod", "", "true", "", "",
                        "<url-trigger pattern=\"x\"><action type=\"launch\"/></url-trigger>"}}),
         "launch"},
        {"neither kind", TString(good).remove(QRegularExpression("<cloud-file-info>.*</cloud-file-info>")),
         "line 8"},
        {"two connectors of one class", ListXml("e", {{"twin"}, {"twin"}}), "line"},
        {"unknown element", replaced("<enabled>", "<secret>x</secret><enabled>"), "secret"},
        {"a DTD",
         "<!DOCTYPE connector-list SYSTEM \"/etc/passwd\">" + good.mid(good.indexOf("<connector-list>")),
         "DTD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            CollectionParser::ParseString(c.xml);
            ADD_FAILURE() << "accepted";
        } catch (const DOMException& e) {
            const TString message = e.GetConcatenatedMessages();
            // Every refusal is a DOMException with the same message prefix, whatever the fault.
            EXPECT_TRUE(message.startsWith("Error parsing connection list. Invalid format: '"))
                << message.ToUtf8();
            EXPECT_TRUE(message.contains(c.expected)) << message.ToUtf8();
        }
    }
}

TEST_F(ConnectorsTest, TheBuiltInListIsValidAndNamesTheStorageProviders) {
    const auto resource = LookupResource(CoreResources::DynamicConnectorList);
    ASSERT_NE(resource, nullptr);
    DOMParser parser;
    // Validates the resource against its schema directly, without warnings, before parsing it as a
    // collection.
    parser.AddXSDResourceId(CoreResources::DynamicConnectorListSchema);
    const auto dom = parser.ParseString(resource->GetString());
    EXPECT_FALSE(dom->HasErrors()) << dom->GetConcatenatedErrors().ToUtf8();
    EXPECT_TRUE(dom->GetWarnings().empty());

    const auto builtIn = CollectionParser::ParseString(resource->GetString());
    for (const char* provider :
         {"googledrive", "dropbox", "onedrive", "box", "onedrivesharepoint", "azuredatalakestoragegen2"}) {
        const auto connector = Find(*builtIn, provider);
        ASSERT_NE(connector, nullptr) << provider;
        EXPECT_TRUE(connector->IsCloudFileConnectorInfo()) << provider;
        // Each listed provider is a cloud connector with a non-empty English name.
        EXPECT_FALSE(connector->localizedResources->GetLocalizedResource("name", "en_US").isEmpty());
    }
    EXPECT_EQ(Find(*builtIn, "googledrive")->localizedResources->GetLocalizedResource("name", "zh_TW"),
              TString::FromUtf8("Google 雲端硬碟"));
    std::set<ActionType> actions;
    int webDataConnectors = 0;
    for (const auto& c : builtIn->connectors) {
        if (!c->IsWebDataConnectorInfo())
            continue;
        ++webDataConnectors;
        for (const auto& t : c->AsWebDataConnectorInfo()->urlTriggers)
            actions.insert(t.action.type);
    }
    // The built-in list has at least two wdc connectors, and their triggers together use all three
    // action types.
    EXPECT_GE(webDataConnectors, 2);
    EXPECT_EQ(actions, (std::set<ActionType>{ActionType::Redirect, ActionType::CloseDialog,
                                             ActionType::OpenExternalBrowser}));
}

TEST_F(ConnectorsTest, OverriderMergesByClassNameLastWins) {
    ConnectorInfoOverrider overrider;
    // Asking before any collection is added throws.
    EXPECT_THROW(overrider.GetMergedCollection(), LogicException);
    overrider.AddCollection(
        CollectionParser::ParseString(ListXml("first", {{"mid"}, {"alpha"}, {"zulu"}}, "1.0")));
    overrider.AddCollection(
        CollectionParser::ParseString(ListXml("second", {{"mid", "wdc"}, {"beta"}}, "2.5")));
    // mid appears in both lists and the later wdc entry wins. The result is sorted by class name
    // and takes the etag and target version of the last collection added.
    const auto merged = overrider.GetMergedCollection();
    EXPECT_EQ(ClassNames(*merged), (std::vector<TString>{"alpha", "beta", "mid", "zulu"}));
    EXPECT_TRUE(Find(*merged, "mid")->IsWebDataConnectorInfo());
    EXPECT_EQ(merged->etag, TString("second"));
    EXPECT_EQ(merged->targetVersion, VersionNumber({2, 5}));
}

// Editions, build types, flags, status and the enabled element, each alone.
TEST_F(ConnectorsTest, EnablementFollowsEditionFlagStatusAndEnabled) {
    ScopedLogCapture capture;
    // One connector per rule: plain has none, nocommunity excludes the community edition, flagged
    // and misspelt name a known and an unknown flag, broken has the invalid status, preview is an
    // unreleased wdc connector, and off is disabled.
    const auto list = CollectionParser::ParseString(
        ListXml("e", {{"plain"},
                      {"nocommunity", "cloud", "prod", R"(community="false" premier="true")"},
                      {"flagged", "cloud", "prod", "", "true", "CloudFileOneDriveSharePoint"},
                      {"misspelt", "cloud", "prod", "", "true", "CloudFileOneDriveSharepoint"},
                      {"broken", "cloud", "invalid"},
                      {"preview", "wdc", "unreleased"},
                      {"off", "cloud", "prod", "", "false"}}));
    // The unknown flag name is logged while the list is parsed.
    EXPECT_TRUE(capture.Sink().AllText().contains(
        "Connector misspelt names the feature flag 'CloudFileOneDriveSharepoint'"));
    auto enabled = [&](const char* name) {
        return DynamicConnectorSettingsHelpers::IsConnectorEnabled(Find(*list, name));
    };

    EXPECT_TRUE(enabled("plain"));
    EXPECT_TRUE(enabled("nocommunity"));
    // Unreleased status alone does not disable a connector.
    EXPECT_TRUE(enabled("preview"));
    EXPECT_FALSE(enabled("off"));
    EXPECT_FALSE(enabled("flagged"));
    FeatureFlags::Set(FeatureFlagIds::CloudFileOneDriveSharePoint, true);
    EXPECT_TRUE(enabled("flagged"));
    EXPECT_FALSE(enabled("misspelt")); // an unknown name never reads as "no flag"
    // DescribeConnectorEnablement gives the reason as readable text.
    EXPECT_EQ(DynamicConnectorSettingsHelpers::DescribeConnectorEnablement(*Find(*list, "misspelt")).reason,
              TString("the feature flag 'CloudFileOneDriveSharepoint' is unknown to this host"));

    capture.Sink().Clear();
    EXPECT_FALSE(enabled("broken"));
    EXPECT_TRUE(
        capture.Sink().AllText().contains("Connector broken has the status 'invalid' and is disabled"));

    AppConfig::SetProductEdition(AppConfigEnums::ProductEdition::Community);
    capture.Sink().Clear();
    EXPECT_FALSE(enabled("nocommunity"));
    EXPECT_TRUE(
        capture.Sink().AllText().contains("Connector nocommunity not supported for this product edition"));
    EXPECT_EQ(
        DynamicConnectorSettingsHelpers::DescribeConnectorEnablement(*Find(*list, "nocommunity")).reason,
        TString("not offered in the community edition"));
    AppConfig::SetBuildType(BuildType::Internal); // internal builds offer everything
    EXPECT_TRUE(enabled("nocommunity"));

    capture.Sink().Clear();
    // Null gives false and a log message instead of an exception.
    EXPECT_FALSE(DynamicConnectorSettingsHelpers::IsConnectorEnabled(nullptr));
    EXPECT_TRUE(capture.Sink().AllText().contains(
        "DynamicConnect::DynamicConnectorSettings::IsConnectorEnabled connector was null. returning false"));
}

// The user's lists live in the per-user data folder; the test points that folder at a temporary one.
class LocalListsTest : public ConnectorsTest {
public:
    // Both XDG_DATA_HOME and HOME are redirected. Version 3.4.5 gives the folder suffix 3.4, so
    // only the major and minor parts appear.
    void SetUp() override {
        ConnectorsTest::SetUp();
        ASSERT_TRUE(m_home.isValid());
        m_savedData = qgetenv("XDG_DATA_HOME");
        m_savedHome = qgetenv("HOME");
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("HOME", m_home.path().toUtf8());
        AppConfig::SetAppTitle("Test App");
        AppConfig::SetAppProductVersion("3.4.5");
        m_folder = m_home.filePath("data/DynamicConnectors/Test App_3.4");
    }
    // Restores the environment and the default title before the base TearDown resets the rest.
    void TearDown() override {
        qputenv("XDG_DATA_HOME", m_savedData);
        qputenv("HOME", m_savedHome);
        AppConfig::SetAppTitle("Velorix");
        ConnectorsTest::TearDown();
    }
    // Creates the folder on demand; a failed ASSERT here leaves only this helper, not the calling
    // test.
    void Write(const char* file, const TString& text) {
        ASSERT_TRUE(QDir().mkpath(m_folder));
        QFile f(m_folder + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    QTemporaryDir m_home;
    QByteArray m_savedData;
    QByteArray m_savedHome;
    QString m_folder;
};

TEST_F(LocalListsTest, PathsAreInThePerUserDataFolder) {
    EXPECT_EQ(DynamicConnectorSettingsHelpers::GetConnectorListPath(),
              TString(m_folder + "/ConnectorList.xml"));
    EXPECT_EQ(DynamicConnectorSettingsHelpers::GetConnectorListOverridePath(),
              TString(m_folder + "/ConnectorList_OVERRIDE.xml"));
    // Each slash in the title becomes an underscore, so the folder stays inside DynamicConnectors.
    AppConfig::SetAppTitle("../../escape");
    EXPECT_EQ(DynamicConnectorSettingsHelpers::GetConnectorListPath(),
              TString(m_home.filePath("data/DynamicConnectors/.._.._escape_3.4/ConnectorList.xml")));
}

TEST_F(LocalListsTest, OverrideListReplacesABuiltInConnector) {
    // The user list adds mycloud and turns the built-in dropbox into a wdc connector, and the
    // override list then replaces box; other built-in connectors such as googledrive remain.
    Write("ConnectorList.xml", ListXml("user-etag", {{"mycloud"}, {"dropbox", "wdc"}}));
    Write("ConnectorList_OVERRIDE.xml", ListXml("override-etag", {{"box", "cloud", "unreleased"}}, "9.9"));
    ScopedLogCapture capture;
    const auto merged = CollectionParser::ParseDefaultLocation();
    // A merge with valid files logs nothing.
    EXPECT_TRUE(capture.Sink().Entries().empty()) << capture.Sink().AllText().ToUtf8();
    EXPECT_EQ(merged->etag, TString("override-etag"));
    EXPECT_EQ(merged->targetVersion, VersionNumber({9, 9}));
    EXPECT_EQ(Find(*merged, "box")->status, ConnectorStatus::Unreleased);
    EXPECT_TRUE(Find(*merged, "dropbox")->IsWebDataConnectorInfo());
    EXPECT_NE(Find(*merged, "mycloud"), nullptr);
    EXPECT_NE(Find(*merged, "googledrive"), nullptr);
    const std::vector<TString> names = ClassNames(*merged);
    // The merge is sorted and box, present in two lists, appears once.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::count(names.begin(), names.end(), TString("box")), 1);
}

TEST_F(LocalListsTest, ABrokenLocalListIsSkippedWithOneWarning) {
    const struct {
        const char* name;
        std::function<void(LocalListsTest&)> make;
        const char* expected;
    } cases[] = {
        {"not well-formed",
         [](LocalListsTest& t) { t.Write("ConnectorList.xml", "<connector-list><dynamic-config>"); },
         "Invalid format"},
        {"schema-invalid",
         [](LocalListsTest& t) { t.Write("ConnectorList.xml", ListXml("e", {{"bad:name"}})); }, "bad:name"},
        {"a directory",
         [](LocalListsTest& t) { ASSERT_TRUE(QDir().mkpath(t.m_folder + "/ConnectorList.xml")); },
         "is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder.
        QDir(m_folder).removeRecursively();
        c.make(*this);
        ScopedLogCapture capture;
        const auto merged = CollectionParser::ParseDefaultLocation();
        const std::vector<LogEntry> entries = capture.Sink().Entries();
        // One warning per broken file, naming its path, and no other log entries.
        ASSERT_EQ(entries.size(), 1u) << capture.Sink().AllText().ToUtf8();
        EXPECT_EQ(entries[0].severity, Severity::Warning);
        EXPECT_TRUE(entries[0].text.startsWith("Error occurred parsing Dynamic Connector file '" + m_folder +
                                               "/ConnectorList.xml'. Error was '"))
            << entries[0].text.ToUtf8();
        EXPECT_TRUE(entries[0].text.contains(c.expected)) << entries[0].text.ToUtf8();
        // The built-in list still loads, and the etag is the built-in list's because no other list
        // was taken.
        EXPECT_NE(Find(*merged, "googledrive"), nullptr);
        EXPECT_EQ(merged->etag, TString("builtin-2024-06-01"));
    }
}

TEST_F(LocalListsTest, ThePublicEditionReadsNoLocalListsUnlessBuiltInternally) {
    Write("ConnectorList.xml", ListXml("user-etag", {{"mycloud"}}));
    AppConfig::SetProductEdition(AppConfigEnums::ProductEdition::Community);
    // A community release build refuses local lists, and an internal build allows them again.
    EXPECT_FALSE(DynamicConnectorSettingsHelpers::AllowsLocalConnectorFiles());
    EXPECT_EQ(Find(*CollectionParser::ParseDefaultLocation(), "mycloud"), nullptr);
    AppConfig::SetBuildType(BuildType::Internal);
    EXPECT_NE(Find(*CollectionParser::ParseDefaultLocation(), "mycloud"), nullptr);

    // Reports the built-in list, the user list and the override list in that order, each with
    // whether it exists, its collection and any error.
    const auto sources = CollectionParser::ParseDefaultSources();
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].origin, CollectionParser::CollectionSource::Origin::BuiltIn);
    EXPECT_TRUE(sources[1].exists);
    EXPECT_NE(sources[1].collection, nullptr);
    EXPECT_FALSE(sources[2].exists); // no override list: not an error, not logged
    EXPECT_TRUE(sources[2].error.isEmpty());
}
