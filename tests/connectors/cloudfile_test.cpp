/*
 * Exercises CloudFileConnectorsRegistry. The registry expands each enabled cloud connector of a
 * parsed list into composite classes of the form cloudfile:<provider>-<base class> and answers
 * queries about them. Most tests build a registry either from a small list written with ListXml or
 * from the built-in resource. They then check class validity, file types, extensions,
 * descriptions, CORS prefixes and OAuth answers. Several answers depend on feature flags, process
 * kind or edition and are read at query time, so tests change AppConfig or FeatureFlags after
 * construction and rely on the fixture's Reset to restore them. The last test covers the
 * process-wide instance from Get and its use from several threads.
 */
#include "connector_lists.h"

#include "velconnect/connectors/cloudfileconnectorsregistry.h"
#include "velconnect/registry/registry.h"

#include "core/resources.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace DynamicConnect;

namespace {
// Gives the connector a display name, which descriptions append in parentheses after the file
// type's text.
const char* const kDropboxStrings = R"(<string id="name" default="Dropbox"/>)";
const char* const kBoxStrings = R"(<string id="name" default="Box"/>)";

// The built-in list, as a release build of the premier edition on the desktop sees it.
std::unique_ptr<DynamicConnectorInfoCollection> BuiltIn() {
    // Parses the embedded connector list resource anew on every call and hands ownership of the
    // result to the caller.
    return CollectionParser::ParseString(LookupResource(CoreResources::DynamicConnectorList)->GetString());
}

// Keeps only the keys of an extensions map, so tests can compare which file types are present
// without depending on the extension lists or on map order.
std::set<TString> Keys(const std::unordered_map<TString, std::vector<TString>>& map) {
    std::set<TString> keys;
    for (const auto& entry : map)
        keys.insert(entry.first);
    return keys;
}
} // namespace

TEST_F(ConnectorsTest, CompositeClassesOfAProvider) {
    // The second spec is a wdc connector; it contributes no classes and is not a storage provider,
    // as the checks on "web" below show.
    CloudFileConnectorsRegistry registry(*CollectionParser::ParseString(
        ListXml("e", {{"dropbox", "cloud", "prod", "", "true", "", kDropboxStrings}, {"web", "wdc"}})));
    std::vector<TString> classes = registry.GetAllCloudFileClasses();
    // Sorted because the order GetAllCloudFileClasses returns in is not under test; the three
    // classes are one per supported base class.
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ(classes, (std::vector<TString>{"cloudfile:dropbox-excel-direct",
                                             "cloudfile:dropbox-semistructpassivestore-direct",
                                             "cloudfile:dropbox-textscan"}));
    EXPECT_EQ(registry.GetAllCloudFileStorageProviders(), (std::set<TString>{"dropbox"}));
    EXPECT_EQ(registry.GetAllSupportedBaseClasses(),
              (std::set<TString>{"excel-direct", "semistructpassivestore-direct", "textscan"}));
    // Only exact composite names map to a type: a version suffix, an unknown provider, a bare base
    // class or a bare provider all give Invalid. IsValidCloudFileClass agrees with the type in
    // every row, so a suffixed class is not valid here even though GetCompositeClassName strips
    // suffixes.
    const struct {
        const char* cloudFileClass;
        CloudFileType type;
    } types[] = {
        {"cloudfile:dropbox-excel-direct", CloudFileType::Excel},
        {"cloudfile:dropbox-textscan", CloudFileType::Text},
        {"cloudfile:dropbox-semistructpassivestore-direct", CloudFileType::SemiStruct},
        {"cloudfile:dropbox-textscan.v2", CloudFileType::Invalid},
        {"cloudfile:web-textscan", CloudFileType::Invalid},
        {"textscan", CloudFileType::Invalid},
        {"dropbox", CloudFileType::Invalid},
    };
    for (const auto& t : types) {
        SCOPED_TRACE(t.cloudFileClass);
        EXPECT_EQ(registry.GetCloudFileTypeFromClassName(t.cloudFileClass), t.type);
        EXPECT_EQ(registry.IsValidCloudFileClass(t.cloudFileClass), t.type != CloudFileType::Invalid);
    }
    EXPECT_TRUE(registry.IsValidCloudFileTypeClass("cloudfile:dropbox-textscan", CloudFileType::Text));
    EXPECT_FALSE(registry.IsValidCloudFileTypeClass("cloudfile:dropbox-textscan", CloudFileType::Excel));
    // Asking about the Invalid type throws rather than returning false.
    EXPECT_THROW(registry.IsValidCloudFileTypeClass("cloudfile:dropbox-textscan", CloudFileType::Invalid),
                 LogicException);
    EXPECT_TRUE(registry.IsValidCloudFileStorageProvider("dropbox"));
    EXPECT_FALSE(registry.IsValidCloudFileStorageProvider("web"));
    // Keeps the provider and swaps the base-class part for the one of the requested type, so
    // textscan becomes excel-direct.
    EXPECT_EQ(registry.GetCompositeClassName("cloudfile:dropbox-textscan", CloudFileType::Excel),
              TString("cloudfile:dropbox-excel-direct"));
    // A bare provider name with the Invalid type throws instead of yielding an empty name.
    EXPECT_THROW(registry.GetCompositeClassName("dropbox", CloudFileType::Invalid), LogicException);
}

TEST_F(ConnectorsTest, ClassNamePartsAndVersionSuffixes) {
    CloudFileConnectorsRegistry registry(*BuiltIn());
    // Each row gives an input, its composite name with any version suffix dropped, and its
    // provider. The provider is cut out of the string even when the registry does not know it, as
    // with unknown. Inputs without the lowercase cloudfile: prefix give an empty composite and
    // come back unchanged as their provider, so a capitalised prefix counts as no prefix.
    const struct {
        const char* cloudFileClass;
        const char* composite;
        const char* provider;
    } rows[] = {
        {"cloudfile:box-excel-direct", "cloudfile:box-excel-direct", "box"},
        {"cloudfile:box-excel-direct.v2", "cloudfile:box-excel-direct", "box"},
        {"cloudfile:onedrive-semistructpassivestore-direct",
         "cloudfile:onedrive-semistructpassivestore-direct", "onedrive"},
        {"cloudfile:unknown-textscan", "cloudfile:unknown-textscan", "unknown"},
        {"excel-direct", "", "excel-direct"},
        {"onedrive", "", "onedrive"},
        {"CloudFile:box-textscan", "", "CloudFile:box-textscan"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cloudFileClass);
        EXPECT_EQ(registry.GetCompositeClassName(r.cloudFileClass), TString(r.composite));
        EXPECT_EQ(registry.GetStorageProviderFromClassName(r.cloudFileClass), TString(r.provider));
        // The keychain connection class equals the provider in every row, including the unchanged
        // fallbacks.
        EXPECT_EQ(registry.GetKeychainConnectionClass(r.cloudFileClass), TString(r.provider));
    }
}

// A provider whose name begins with another's is never taken for that other provider.
TEST_F(ConnectorsTest, AProviderNeverBorrowsAnotherProvidersIdentity) {
    // box-evil starts with box and a hyphen, so its classes could be misread as box classes with
    // base class evil-excel-direct; excel-directx starts with a base-class name.
    CloudFileConnectorsRegistry registry(*CollectionParser::ParseString(
        ListXml("e", {{"box", "cloud", "prod", "", "true", "", kBoxStrings},
                      {"box-evil", "cloud", "prod", "", "true", "", R"(<string id="name" default="Evil"/>)"},
                      {"excel-directx"}})));
    // A render process with the box OAuth flag on gives box a CORS proxy prefix and the OAuth
    // service, so the checks below show that box-evil inherits neither.
    AppConfig::SetProcessKind(ProcessKind::Render);
    FeatureFlags::Set(FeatureFlagIds::CloudFileBoxOAuthService, true);
    for (const char* cls : {"cloudfile:box-evil-excel-direct", "cloudfile:box-evil-textscan.v3"}) {
        SCOPED_TRACE(cls);
        // The whole provider name comes back, and the version suffix of the second class makes no
        // difference.
        EXPECT_EQ(registry.GetStorageProviderFromClassName(cls), TString("box-evil"));
        EXPECT_EQ(registry.GetKeychainConnectionClass(cls), TString("box-evil"));
        EXPECT_TRUE(registry.GetCorsProxyUrlPrefix(cls).isEmpty());
        EXPECT_FALSE(registry.ShouldUseOAuthService(cls));
        // box-evil gets DesktopOnly, while box supports web authoring, as the web editor test
        // shows.
        EXPECT_EQ(registry.GetWebDataTabSupportLevel(cls), Connect::WebDataTabSupport::DesktopOnly);
    }
    // The description uses box-evil's own localized name, not box's.
    EXPECT_EQ(registry.GetClassDescription("cloudfile:box-evil-excel-direct", "en_US"),
              TString("Microsoft Excel (Evil)"));
    EXPECT_EQ(registry.GetCorsProxyUrlPrefix("cloudfile:box-excel-direct"), TString("authorization/-/get/"));
    EXPECT_TRUE(registry.ShouldUseOAuthService("cloudfile:box-excel-direct"));
    // A provider named like a base class keeps the type its class was built with.
    EXPECT_EQ(registry.GetCloudFileTypeFromClassName("cloudfile:excel-directx-textscan"),
              CloudFileType::Text);
    EXPECT_FALSE(
        registry.IsValidCloudFileTypeClass("cloudfile:excel-directx-textscan", CloudFileType::Excel));
}

TEST_F(ConnectorsTest, ProviderGateHidesFlaggedProvidersWhoseClassesExist) {
    // The built-in list has onedrivesharepoint, but its feature flag is off after Reset, so every
    // validity and listing query below leaves it out.
    CloudFileConnectorsRegistry registry(*BuiltIn());
    const TString sharePoint = "cloudfile:onedrivesharepoint-excel-direct";
    EXPECT_FALSE(registry.IsValidCloudFileClass(sharePoint));
    EXPECT_FALSE(registry.IsValidCloudFileStorageProvider("onedrivesharepoint"));
    EXPECT_EQ(registry.GetAllCloudFileStorageProviders().count("onedrivesharepoint"), 0u);
    const std::vector<TString> classes = registry.GetAllCloudFileClasses();
    EXPECT_EQ(std::count(classes.begin(), classes.end(), sharePoint), 0);
    // The connector behind a hidden class is still found, so the flag gates queries rather than
    // removing classes when the registry is built.
    EXPECT_EQ(registry.GetCloudFileConnector(sharePoint)->GetName(), TString("onedrivesharepoint")); // built
    // With the flags off the built-in list offers four providers; azuredatalakestoragegen2 is
    // absent as well as onedrivesharepoint.
    EXPECT_EQ(registry.GetAllCloudFileStorageProviders(),
              (std::set<TString>{"box", "dropbox", "googledrive", "onedrive"}));

    // Setting the flag after construction is enough, and the registry is not rebuilt.
    FeatureFlags::Set(FeatureFlagIds::CloudFileOneDriveSharePoint, true);
    EXPECT_TRUE(registry.IsValidCloudFileClass(sharePoint));
    EXPECT_TRUE(registry.IsValidCloudFileStorageProvider("onedrivesharepoint"));
    EXPECT_EQ(registry.GetCloudFileTypeFromClassName(sharePoint), CloudFileType::Excel);
}

TEST_F(ConnectorsTest, ExtensionsByTypeClassAndProvider) {
    CloudFileConnectorsRegistry registry(*BuiltIn());
    // An empty filter returns every type; the bool adds semiStruct, so false leaves JSON out.
    EXPECT_EQ(Keys(registry.GetSupportedExtensions("", false)), (std::set<TString>{"excel", "text"}));
    EXPECT_EQ(Keys(registry.GetSupportedExtensions("", true)),
              (std::set<TString>{"excel", "semiStruct", "text"}));
    // A non-empty filter is an extension matched without regard to case. CSV selects text, json
    // selects semiStruct even with the bool false, and an unknown extension gives an empty map.
    EXPECT_EQ(Keys(registry.GetSupportedExtensions("CSV", false)), (std::set<TString>{"text"}));
    EXPECT_EQ(Keys(registry.GetSupportedExtensions("json", false)), (std::set<TString>{"semiStruct"}));
    EXPECT_TRUE(registry.GetSupportedExtensions("pdf", true).empty());

    const struct {
        const char* extension;
        CloudFileType type;
    } byExtension[] = {{"xlsx", CloudFileType::Excel},  {"XLS", CloudFileType::Excel},
                       {"tsv", CloudFileType::Text},    {"json", CloudFileType::SemiStruct},
                       {"pdf", CloudFileType::Invalid}, {"", CloudFileType::Invalid},
                       {".csv", CloudFileType::Invalid}};
    for (const auto& e : byExtension)
        EXPECT_EQ(registry.GetCloudFileTypeFromFileExtension(e.extension), e.type) << e.extension;

    // For a class, the map is keyed by base class and holds that provider's extensions. On the
    // desktop googledrive's excel list ends with gsheet while dropbox's ends with xls.
    const auto desktop = registry.GetSupportedExtensionsForClass("cloudfile:googledrive-textscan");
    EXPECT_EQ(desktop.at("excel-direct").back(), TString("gsheet"));
    EXPECT_EQ(desktop.at("semistructpassivestore-direct"), (std::vector<TString>{"json"}));
    EXPECT_EQ(registry.GetSupportedExtensionsForClass("cloudfile:dropbox-textscan").at("excel-direct").back(),
              TString("xls"));
    // In a portal process the same class has an empty semistruct list, so extension support also
    // depends on the process kind.
    AppConfig::SetProcessKind(ProcessKind::Portal);
    const auto server = registry.GetSupportedExtensionsForClass("cloudfile:googledrive-textscan");
    EXPECT_TRUE(server.at("semistructpassivestore-direct").empty());
    // In this process it yields the excel extensions followed by the text ones; the semistruct
    // list contributes nothing here because it is empty.
    EXPECT_EQ(registry.GetSupportedExtensionsForProvider("cloudfile:googledrive-excel-direct"),
              (std::vector<TString>{"xlsx", "xlsm", "xlsb", "xls", "gsheet", "csv", "txt", "tsv", "tab"}));
    // Limited to the class's own base type, text for textscan, and a bare provider name is also
    // accepted.
    EXPECT_EQ(registry.GetSupportedFileExtensions("cloudfile:googledrive-textscan"),
              (std::vector<TString>{"csv", "txt", "tsv", "tab"}));
    EXPECT_EQ(registry.GetSupportedFileExtensions("googledrive").back(), TString("tab"));
}

TEST_F(ConnectorsTest, WebEditorCorsAndOAuthRules) {
    CloudFileConnectorsRegistry registry(*BuiltIn());
    EXPECT_EQ(registry.GetWebDataTabSupportLevel("cloudfile:box-textscan"),
              Connect::WebDataTabSupport::WebAuthoringAndViewing);
    // The enum's numeric values are pinned too: azuredatalakestoragegen2 reads 1 while its flag is
    // off and 3 once it is set.
    EXPECT_EQ(int(registry.GetWebDataTabSupportLevel("cloudfile:box-textscan")), 3);
    EXPECT_EQ(int(registry.GetWebDataTabSupportLevel("cloudfile:azuredatalakestoragegen2-textscan")), 1);
    FeatureFlags::Set(FeatureFlagIds::CloudFileAzureDataLakeStorageGen2, true);
    EXPECT_EQ(int(registry.GetWebDataTabSupportLevel("cloudfile:azuredatalakestoragegen2-textscan")), 3);
    // The process is still the fixture's desktop, where box gets no CORS prefix; the render
    // process in an earlier test gave one.
    EXPECT_TRUE(registry.GetCorsProxyUrlPrefix("cloudfile:box-textscan").isEmpty()); // desktop

    struct Case {
        const char* name;
        const char* cloudFileClass;
        ProcessKind kind;
        AppConfigEnums::ProductEdition edition;
        std::vector<FeatureFlagId> flags;
        bool expected;
    };
    using E = AppConfigEnums::ProductEdition;
    // azuredatalakestoragegen2 and onedrivesharepoint use the OAuth service with no flag, while
    // googledrive, dropbox and onedrive each need their own flag. googledrive is refused in the
    // community edition on a render process. CloudFileDesktopOAuthService enables box in desktop
    // and data-preparation processes but not in render. Both class names and bare provider names
    // are accepted.
    const Case cases[] = {
        {"ADLS always",
         "cloudfile:azuredatalakestoragegen2-textscan",
         ProcessKind::Render,
         E::Premier,
         {},
         true},
        {"SharePoint always", "onedrivesharepoint", ProcessKind::Render, E::Premier, {}, true},
        {"Google Drive with its flag",
         "cloudfile:googledrive-textscan",
         ProcessKind::Render,
         E::Premier,
         {FeatureFlagIds::CloudFileGoogleDriveOAuthService},
         true},
        {"Google Drive, community server",
         "cloudfile:googledrive-textscan",
         ProcessKind::Render,
         E::Community,
         {FeatureFlagIds::CloudFileGoogleDriveOAuthService},
         false},
        {"Google Drive, community desktop with the desktop flag",
         "googledrive",
         ProcessKind::Desktop,
         E::Community,
         {FeatureFlagIds::CloudFileGoogleDriveOAuthService, FeatureFlagIds::CloudFileDesktopOAuthService},
         true},
        {"Dropbox with its flag",
         "dropbox",
         ProcessKind::Render,
         E::Premier,
         {FeatureFlagIds::CloudFileDropboxOAuthService},
         true},
        {"Dropbox with the OneDrive flag",
         "dropbox",
         ProcessKind::Render,
         E::Premier,
         {FeatureFlagIds::CloudFileOneDriveOAuthService},
         false},
        {"OneDrive with its flag",
         "cloudfile:onedrive-excel-direct",
         ProcessKind::Render,
         E::Premier,
         {FeatureFlagIds::CloudFileOneDriveOAuthService},
         true},
        {"desktop flag on the desktop",
         "box",
         ProcessKind::Desktop,
         E::Premier,
         {FeatureFlagIds::CloudFileDesktopOAuthService},
         true},
        {"desktop flag in data preparation",
         "box",
         ProcessKind::DataPrep,
         E::Premier,
         {FeatureFlagIds::CloudFileDesktopOAuthService},
         true},
        {"desktop flag on a server",
         "box",
         ProcessKind::Render,
         E::Premier,
         {FeatureFlagIds::CloudFileDesktopOAuthService},
         false},
        {"nothing on", "box", ProcessKind::Desktop, E::Premier, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the flags of the previous case, since the fixture's SetUp runs once for the whole
        // loop.
        Reset();
        AppConfig::SetProcessKind(c.kind);
        AppConfig::SetProductEdition(c.edition);
        for (FeatureFlagId flag : c.flags)
            FeatureFlags::Set(flag, true);
        EXPECT_EQ(registry.ShouldUseOAuthService(c.cloudFileClass), c.expected);
    }
}

TEST_F(ConnectorsTest, DescriptionsInTheCallersLanguage) {
    CloudFileConnectorsRegistry registry(*BuiltIn());
    // The file type's text in the requested locale is followed by the provider's name in
    // parentheses.
    EXPECT_EQ(registry.GetClassDescription("cloudfile:dropbox-excel-direct", "en_US"),
              TString("Microsoft Excel (Dropbox)"));
    EXPECT_EQ(registry.GetClassDescription("cloudfile:dropbox-textscan", "de_DE"),
              TString("Textdatei (Dropbox)"));
    EXPECT_EQ(registry.GetClassDescription("googledrive", "ja_JP"), TString::FromUtf8("Google ドライブ"));
    // Locale matching ignores case, and a version suffix on the class is accepted.
    EXPECT_EQ(registry.GetStorageProviderDescription("cloudfile:googledrive-textscan.v2", "KO_kr"),
              TString::FromUtf8("Google 드라이브"));
    {
        // With an empty locale argument the current session's locale is used. The scope installs
        // the session only until the closing brace, and the session locale may use a hyphen and
        // lower case.
        auto session = std::make_shared<SessionContext>();
        session->sessionId = "s";
        session->locale = "zh-cn";
        SessionScope scope(session);
        EXPECT_EQ(registry.GetClassDescription("cloudfile:googledrive-semistructpassivestore-direct", ""),
                  TString::FromUtf8("JSON 文件 (Google 云端硬盘)"));
    }
    // Unknown providers give empty text and log a message naming 'nowhere' as both class and
    // provider.
    ScopedLogCapture capture;
    EXPECT_TRUE(registry.GetClassDescription("cloudfile:nowhere-textscan", "en_US").isEmpty());
    EXPECT_TRUE(registry.GetStorageProviderDescription("nowhere", "en_US").isEmpty());
    EXPECT_TRUE(capture.Sink().AllText().contains(
        "Unabled to get description for class 'nowhere', provider 'nowhere'"));
}

TEST_F(ConnectorsTest, DisabledOrInvalidConnectorsGiveNoClasses) {
    ScopedLogCapture capture;
    // off is disabled by its enabled element and broken by its invalid status; fine takes every
    // default.
    CloudFileConnectorsRegistry registry(*CollectionParser::ParseString(
        ListXml("e", {{"off", "cloud", "prod", "", "false"}, {"broken", "cloud", "invalid"}, {"fine"}})));
    EXPECT_TRUE(
        capture.Sink().AllText().contains("Connector broken has the status 'invalid' and is disabled"));
    EXPECT_EQ(registry.GetAllCloudFileStorageProviders(), (std::set<TString>{"fine"}));
    // Only fine's three classes remain.
    EXPECT_EQ(registry.GetAllCloudFileClasses().size(), 3u);
    for (const char* cls : {"cloudfile:off-textscan", "cloudfile:broken-textscan"}) {
        EXPECT_FALSE(registry.IsValidCloudFileClass(cls));
        // A disabled connector gets no classes, so the lookup throws with the class in its
        // message; a flag-hidden class, by contrast, is still found.
        try {
            registry.GetCloudFileConnector(cls);
            FAIL() << "no exception";
        } catch (const VelorixException& e) {
            EXPECT_EQ(e.GetConcatenatedMessages(), "Unable to find connection '" + TString(cls) + "'");
        }
    }
}

TEST_F(ConnectorsTest, StorageProviderInfoAnswers) {
    const auto list = CollectionParser::ParseString(
        ListXml("e", {{"prodcloud", "cloud", "prod", "", "true", "", kDropboxStrings},
                      {"devcloud", "cloud", "unreleased"},
                      {"web", "wdc"}}));
    // Wraps one parsed cloud connector; the domains and size are the ones ConnectorXml writes for
    // every cloud spec.
    const CloudStorageProviderInfo prod(Find(*list, "prodcloud"));
    EXPECT_EQ(prod.GetName(), TString("prodcloud"));
    // A locale with no translation falls back to the name string's default.
    EXPECT_EQ(prod.GetLocalizedName("fr_FR"), TString("Dropbox"));
    EXPECT_EQ(prod.GetEnvironment(), TString("prod"));
    EXPECT_EQ(prod.GetCorsExceptionDomains(),
              (std::vector<TString>{"api.example.com", "*.files.example.com"}));
    EXPECT_EQ(prod.GetWidth(), 900);
    EXPECT_EQ(prod.GetHeight(), 700);
    EXPECT_TRUE(prod.IsEnabled());
    // The unreleased status reads as the dev environment.
    EXPECT_EQ(CloudStorageProviderInfo(Find(*list, "devcloud")).GetEnvironment(), TString("dev"));
    // A wdc connector and null are both refused with LogicException.
    EXPECT_THROW(CloudStorageProviderInfo(Find(*list, "web")), LogicException);
    EXPECT_THROW(CloudStorageProviderInfo(nullptr), LogicException);
}

// The process-wide registry reads the user's lists from the per-user data folder.
TEST_F(ConnectorsTest, TheProcessRegistryIncludesTheUsersListAndServesEveryThread) {
    QTemporaryDir home;
    // Points the per-user data folder at the temporary directory; the file is written before Get
    // is first called.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    AppConfig::SetAppTitle("Registry Test");
    // The folder name joins the app title and the product version, so it must match the title set
    // just above.
    const QString folder =
        home.filePath("DynamicConnectors/Registry Test_" + AppConfig::GetAppProductVersion(false));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile list(folder + "/ConnectorList.xml");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(ListXml("mine", {{"mycloud", "cloud", "prod", "", "true", "",
                                 R"(<string id="name" default="My Cloud"/>)"}})
                   .toUtf8());
    list.close();

    CloudFileConnectorsRegistry& registry = CloudFileConnectorsRegistry::Get();
    // A later title change does not replace the instance, and the user's provider stays valid.
    AppConfig::SetAppTitle("Velorix");
    EXPECT_EQ(&registry, &CloudFileConnectorsRegistry::Get());
    EXPECT_TRUE(registry.IsValidCloudFileClass("cloudfile:mycloud-textscan"));
    // Built-in providers remain alongside the user's.
    EXPECT_TRUE(registry.IsValidCloudFileClass("cloudfile:dropbox-textscan"));
    // The class registry sees them as the derived classes of their file types.
    EXPECT_TRUE(Connect::Registry::IsTextScanOrDerivedClass("cloudfile:mycloud-textscan"));
    EXPECT_TRUE(Connect::Registry::IsExcelDirectOrDerivedClass("cloudfile:dropbox-excel-direct"));
    EXPECT_FALSE(Connect::Registry::IsExcelDirectOrDerivedClass("cloudfile:dropbox-textscan"));
    EXPECT_TRUE(
        Connect::Registry::IsSemiStructOrDerivedClass("cloudfile:mycloud-semistructpassivestore-direct"));
    // Reads the class attribute: true for the user's provider, false for a provider the registry
    // does not know.
    EXPECT_TRUE(
        Connect::Registry::IsUsingOAuthV2(ConnectionAttributeMap{{"class", "cloudfile:mycloud-textscan"}}));
    EXPECT_FALSE(
        Connect::Registry::IsUsingOAuthV2(ConnectionAttributeMap{{"class", "cloudfile:other-textscan"}}));

    // Once built, it answers from any thread.
    std::atomic<int> wrong{0};
    // Four threads make 200 rounds of three queries each; every wrong answer increments the atomic
    // counter, which must stay zero after the joins.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                if (!registry.IsValidCloudFileClass("cloudfile:mycloud-excel-direct") ||
                    registry.GetStorageProviderFromClassName("cloudfile:box-textscan.v1") != "box" ||
                    registry.GetClassDescription("cloudfile:mycloud-textscan", "en_US") !=
                        "Text file (My Cloud)")
                    ++wrong;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}
