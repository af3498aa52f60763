// velconnect connectors: the merged dynamic connector list as this machine sees it, where each connector
// came from and whether it is offered; `connectors check` validates a list file; `cloudfile` shows every
// answer of the cloud-file registry for a class or storage provider.
#include "tool.h"

#include "velconnect/connectors/cloudfileconnectorsregistry.h"
#include "velconnect/connectors/dynamicconnectors.h"

#include "core/context.h"
#include "core/resources.h"
#include "core/xml.h"

#include <QFileInfo>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <map>

namespace tool {
namespace {
using namespace DynamicConnect;

// The application identity the lists depend on; each wins over the environment.
struct IdentityOptions {
    // An empty field leaves that part of the application identity as the environment set it.
    std::string edition;
    std::string buildType;
    std::string appTitle;
    std::string productVersion;

    // Registers the identity options on a command. Apply must run in that command's callback
    // before anything reads AppConfig.
    void Add(CLI::App* cmd) {
        cmd->add_option("--edition", edition, "product edition: essentials, premier, kiosk, community");
        cmd->add_option("--build-type", buildType, "internal, release or beta");
        cmd->add_option("--app-title", appTitle, "application title (names the per-user connector folder)");
        cmd->add_option("--product-version", productVersion, "product version, e.g. 2024.2.1");
    }

    // Each non-empty field is parsed and written into the process-wide AppConfig. An unparsable
    // edition or build type throws a CLI::ValidationError naming the option.
    void Apply() const {
        if (!edition.empty()) {
            AppConfigEnums::ProductEdition e;
            if (!AppConfig::ParseProductEdition(TString(edition), e))
                throw CLI::ValidationError("--edition", "expected essentials, premier, kiosk or community");
            AppConfig::SetProductEdition(e);
        }
        if (!buildType.empty()) {
            BuildType type;
            if (!AppConfig::ParseBuildType(TString(buildType), type))
                throw CLI::ValidationError("--build-type", "expected internal, release or beta");
            AppConfig::SetBuildType(type);
        }
        if (!appTitle.empty())
            AppConfig::SetAppTitle(TString(appTitle));
        if (!productVersion.empty())
            AppConfig::SetAppProductVersion(TString(productVersion));
    }
};

// The label is used in the source rows, in the skipped lines and in each connector's "from"
// column. "?" appears only for a value outside the enum.
const char* OriginName(CollectionParser::CollectionSource::Origin origin) {
    switch (origin) {
    case CollectionParser::CollectionSource::Origin::BuiltIn:
        return "built-in";
    case CollectionParser::CollectionSource::Origin::UserList:
        return "user list";
    case CollectionParser::CollectionSource::Origin::OverrideList:
        return "override list";
    }
    return "?";
}

// Both InvalidStatus and any value outside the enum print as "invalid".
const char* StatusName(ConnectorStatus status) {
    switch (status) {
    case ConnectorStatus::Prod:
        return "prod";
    case ConnectorStatus::Unreleased:
        return "unreleased";
    case ConnectorStatus::InvalidStatus:
        break;
    }
    return "invalid";
}

// The WDC test comes first; a connector that is neither kind is "invalid".
const char* KindName(const DynamicConnectorInfo& info) {
    return info.IsWebDataConnectorInfo() ? "wdc" : info.IsCloudFileConnectorInfo() ? "cloud-file" : "invalid";
}

// An invalid date, for example a list with no modified date, gives an empty string.
std::string IsoDate(const QDateTime& date) {
    return date.isValid() ? date.toString(Qt::ISODateWithMs).toStdString() : std::string();
}

struct ListOptions {
    bool json = false;
    IdentityOptions identity;
};

// Applies the identity, reads the default lists, merges them in source order and builds a
// cloud-file registry from the merge. Each connector row then adds enablement and origin.
void RunList(const ListOptions& o) {
    o.identity.Apply();
    std::vector<CollectionParser::CollectionSource> sources = CollectionParser::ParseDefaultSources();
    // Where each connector of the merge came from: the last list that declares its class-name.
    std::map<TString, const char*> origins;
    ConnectorInfoOverrider overrider;
    for (CollectionParser::CollectionSource& s : sources) {
        // A source with no collection is left out of the merge but still listed with its path and
        // error.
        if (!s.collection)
            continue;
        for (const auto& c : s.collection->connectors)
            origins[c->className] = OriginName(s.origin);
        // The collection is moved out, so later loops over `sources` must read only origin,
        // exists, path and error.
        overrider.AddCollection(std::move(s.collection));
    }
    const auto merged = overrider.GetMergedCollection();
    // From the lists just read: the process-wide registry would read them again and warn again.
    const CloudFileConnectorsRegistry cloudFiles(*merged);

    nlohmann::json sourceRows = nlohmann::json::array();
    for (const auto& s : sources) {
        nlohmann::json row = {{"origin", OriginName(s.origin)}, {"exists", s.exists}};
        // An empty path or error is JSON null rather than "".
        row["path"] = s.path.isEmpty() ? nlohmann::json() : nlohmann::json(Utf8(s.path));
        row["error"] = s.error.isEmpty() ? nlohmann::json() : nlohmann::json(Utf8(s.error));
        sourceRows.push_back(row);
    }
    nlohmann::json connectorRows = nlohmann::json::array();
    for (const auto& c : merged->connectors) {
        // `enablement` carries a flag and a human-readable reason, and can be overridden just
        // below.
        auto enablement = DynamicConnectorSettingsHelpers::DescribeConnectorEnablement(*c);
        // Some storage providers are offered only while a feature is on, whatever their list says.
        if (enablement.enabled && c->IsCloudFileConnectorInfo() &&
            !cloudFiles.IsValidCloudFileStorageProvider(c->className))
            enablement = {false, "its cloud-file classes are offered only while their feature flag is on"};
        connectorRows.push_back({{"className", Utf8(c->className)},
                                 {"name", Utf8(c->name)},
                                 {"kind", KindName(*c)},
                                 {"status", StatusName(c->status)},
                                 {"from", origins[c->className]},
                                 {"enabled", enablement.enabled},
                                 {"reason", Utf8(enablement.reason)},
                                 {"featureFlag", Utf8(c->featureFlagName)}});
    }
    // When local lists are not read, the user and override paths are still shown but marked "not
    // read".
    const bool localAllowed = DynamicConnectorSettingsHelpers::AllowsLocalConnectorFiles();
    if (o.json) {
        PrintJson(
            {{"localListsRead", localAllowed},
             {"userListPath", Utf8(DynamicConnectorSettingsHelpers::GetConnectorListPath())},
             {"overrideListPath", Utf8(DynamicConnectorSettingsHelpers::GetConnectorListOverridePath())},
             {"sources", sourceRows},
             {"etag", Utf8(merged->etag)},
             {"modifiedDate", IsoDate(merged->modifiedDate)},
             {"targetVersion", Utf8(merged->targetVersion.GetAsString())},
             {"connectors", connectorRows}});
        return;
    }
    std::cout << "Connector lists ("
              << (localAllowed ? "local lists are read" : "local lists are not read here") << "):\n";
    // The status is "not read", then "exists" or "missing", checked in that order.
    auto showLocal = [&](const char* label, const TString& path) {
        std::cout << "  " << std::left << std::setw(14) << label << Utf8(path) << "  ("
                  << (!localAllowed             ? "not read"
                      : QFileInfo::exists(path) ? "exists"
                                                : "missing")
                  << ")\n";
    };
    // The built-in list has no path, so it is printed apart from the local lists.
    std::cout << "  " << std::left << std::setw(14) << "built-in"
              << "compiled in\n";
    showLocal("user list", DynamicConnectorSettingsHelpers::GetConnectorListPath());
    showLocal("override list", DynamicConnectorSettingsHelpers::GetConnectorListOverridePath());
    // Only sources that produced an error get a "skipped" line.
    for (const auto& s : sources)
        if (!s.error.isEmpty())
            std::cout << "  skipped " << OriginName(s.origin) << ": " << Utf8(s.error) << "\n";
    std::cout << "Merged list: etag " << Utf8(merged->etag) << ", modified " << IsoDate(merged->modifiedDate)
              << ", target version " << Utf8(merged->targetVersion.GetAsString()) << "\n\n";
    // Fixed column widths are 28, 12, 12, 15 and 9. A longer value runs into the next column.
    std::cout << std::left << std::setw(28) << "CLASS-NAME" << std::setw(12) << "KIND" << std::setw(12)
              << "STATUS" << std::setw(15) << "FROM" << std::setw(9) << "ENABLED"
              << "WHY\n";
    // The text table is read back from `connectorRows`, so both modes show the same values and
    // reasons.
    for (const auto& row : connectorRows)
        std::cout << std::left << std::setw(28) << row["className"].get<std::string>() << std::setw(12)
                  << row["kind"].get<std::string>() << std::setw(12) << row["status"].get<std::string>()
                  << std::setw(15) << row["from"].get<std::string>() << std::setw(9)
                  << (row["enabled"].get<bool>() ? "yes" : "no") << row["reason"].get<std::string>() << "\n";
}

struct CheckOptions {
    std::string file;
    bool json = false;
};

// The file is first validated against the connector list XSD. Only a file without errors is parsed
// again by CollectionParser to count connectors, so an invalid file reports 0. Output is written
// before the Failure, so the errors are shown and the command still fails.
void RunCheck(const CheckOptions& o) {
    const TString path(o.file);
    DOMParser parser;
    parser.AddXSDResourceId(CoreResources::DynamicConnectorListSchema);
    const std::unique_ptr<DOM> dom = parser.ParseFile(path);
    size_t connectors = 0;
    if (!dom->HasErrors())
        connectors = CollectionParser::ParseFile(path)->connectors.size();
    if (o.json) {
        nlohmann::json errors = nlohmann::json::array();
        for (const XMLDiagnostic& e : dom->GetErrors())
            errors.push_back({{"line", e.line}, {"column", e.column}, {"message", Utf8(e.message)}});
        PrintJson(
            {{"file", o.file}, {"valid", !dom->HasErrors()}, {"errors", errors}, {"connectors", connectors}});
    } else {
        for (const XMLDiagnostic& e : dom->GetErrors()) {
            std::cout << o.file << ":";
            if (e.line > 0)
                std::cout << e.line << ":" << (e.column > 0 ? std::to_string(e.column) + ":" : "");
            std::cout << " " << Utf8(e.message) << "\n";
        }
        if (!dom->HasErrors())
            std::cout << o.file << ": a valid connector list with " << connectors << " connectors\n";
    }
    // Pluralised by count, for example "(1 error)" or "(3 errors)".
    if (dom->HasErrors())
        throw Failure(o.file + " is not a valid connector list (" + std::to_string(dom->GetErrors().size()) +
                      (dom->GetErrors().size() == 1 ? " error)" : " errors)"));
}

// `locale` has no default, so an empty locale is passed to the description calls as it is.
struct CloudFileOptions {
    std::string name;
    std::string locale;
    bool json = false;
    IdentityOptions identity;
};

// CloudFileType::Invalid and any value outside the enum print as "invalid".
const char* TypeName(CloudFileType type) {
    switch (type) {
    case CloudFileType::Excel:
        return "excel";
    case CloudFileType::Text:
        return "text";
    case CloudFileType::SemiStruct:
        return "semiStruct";
    case CloudFileType::Invalid:
        break;
    }
    return "invalid";
}

// Uses the process-wide registry from Get(), unlike RunList, after applying the identity. The
// input is asked about both as a class and through the storage provider derived from it.
void RunCloudFile(const CloudFileOptions& o) {
    o.identity.Apply();
    CloudFileConnectorsRegistry& registry = CloudFileConnectorsRegistry::Get();
    const TString name(o.name);
    const TString locale(o.locale);
    const TString provider = registry.GetStorageProviderFromClassName(name);
    const bool validClass = registry.IsValidCloudFileClass(name);
    const bool validProvider = registry.IsValidCloudFileStorageProvider(provider);

    nlohmann::json byBaseClass = nlohmann::json::object();
    for (const auto& [baseClass, extensions] : registry.GetSupportedExtensionsForClass(name))
        byBaseClass[Utf8(baseClass)] = TextList(extensions);
    // Collects every cloud-file class with the same derived provider. Sorting makes front() below
    // the alphabetically first class.
    std::vector<TString> providerClasses;
    for (const TString& c : registry.GetAllCloudFileClasses())
        if (registry.GetStorageProviderFromClassName(c) == provider)
            providerClasses.push_back(c);
    std::sort(providerClasses.begin(), providerClasses.end());

    // ordered_json keeps this insertion order, so the text listing follows it too; plain
    // nlohmann::json would sort the keys.
    nlohmann::ordered_json doc = {
        {"input", o.name},
        {"validCloudFileClass", validClass},
        {"storageProvider", Utf8(provider)},
        {"validStorageProvider", validProvider},
        {"type", TypeName(registry.GetCloudFileTypeFromClassName(name))},
        {"compositeClass", Utf8(registry.GetCompositeClassName(name))},
        {"keychainClass", Utf8(registry.GetKeychainConnectionClass(name))},
        {"description",
         Utf8(validClass || validProvider ? registry.GetClassDescription(name, locale) : TString())},
        {"providerDescription",
         Utf8(validProvider ? registry.GetStorageProviderDescription(name, locale) : TString())},
        {"extensions", TextList(registry.GetSupportedFileExtensions(name))},
        {"extensionsByBaseClass", byBaseClass},
        {"webDataTabSupport", int(registry.GetWebDataTabSupportLevel(name))},
        {"webCloudConnector", registry.ShouldAllowWebCloudConnector(provider)},
        {"oauthService", registry.ShouldUseOAuthService(name)},
        {"corsProxyUrlPrefix", Utf8(registry.GetCorsProxyUrlPrefix(name))},
        {"providerClasses", TextList(providerClasses)},
    };
    // For a valid provider, the environment, dialog size and CORS domains come from the first of
    // its sorted classes.
    if (validProvider) {
        const auto info = registry.GetCloudFileConnector(providerClasses.front());
        doc["environment"] = Utf8(info->GetEnvironment());
        doc["dialogSize"] = std::to_string(info->GetWidth()) + "x" + std::to_string(info->GetHeight());
        doc["corsExceptionDomains"] = TextList(info->GetCorsExceptionDomains());
    }
    if (o.json) {
        // Dumped directly with two-space indentation so the ordered keys keep their order.
        std::cout << doc.dump(2) << "\n";
    } else {
        // Text rendering: strings as they are, booleans as yes/no, arrays joined by ", " and
        // numbers as JSON. Objects become "base: ext ext; other: (none)", for example
        // {"excel":["xlsx","xls"]} prints "excel: xlsx xls".
        for (const auto& [key, value] : doc.items()) {
            std::string text;
            if (value.is_string())
                text = value.get<std::string>();
            else if (value.is_boolean())
                text = value.get<bool>() ? "yes" : "no";
            else if (value.is_array())
                for (const auto& item : value)
                    text += (text.empty() ? "" : ", ") + item.get<std::string>();
            else if (value.is_object())
                for (const auto& [k, list] : value.items()) {
                    std::string items;
                    for (const auto& item : list)
                        items += (items.empty() ? "" : " ") + item.get<std::string>();
                    text += (text.empty() ? "" : "; ") + k + ": " + (items.empty() ? "(none)" : items);
                }
            else
                text = value.dump();
            // An empty value prints as "(none)".
            std::cout << std::left << std::setw(24) << key << (text.empty() ? "(none)" : text) << "\n";
        }
    }
    // The Failure comes after the full output, so the answers are still shown for an unknown
    // input.
    if (!validClass && !validProvider)
        throw Failure("'" + o.name + "' is not a cloud file class or storage provider offered here");
}
} // namespace

// "connectors" lists, "connectors check" validates, and "cloudfile" is a separate top-level
// command. Each keeps its own options object.
void AddConnectorsCommands(CLI::App& app) {
    auto list = std::make_shared<ListOptions>();
    CLI::App* cmd = app.add_subcommand(
        "connectors", "List the merged dynamic connector list: origin, status and whether each is offered");
    cmd->add_flag("--json", list->json, "print JSON");
    list->identity.Add(cmd);
    // Allows zero or one subcommand: bare "connectors" lists, and "connectors check FILE"
    // validates.
    cmd->require_subcommand(0, 1);

    auto check = std::make_shared<CheckOptions>();
    CLI::App* checkCmd = cmd->add_subcommand(
        "check", "Validate a connector list file; each error with its line (exit 1 if invalid)");
    checkCmd->add_option("FILE", check->file, "connector list file")->required();
    checkCmd->add_flag("--json", check->json, "print JSON");
    checkCmd->callback([check] { RunCheck(*check); });
    // The parent's callback also runs when check is used, so it lists only when check was not
    // given.
    cmd->callback([cmd, checkCmd, list] {
        if (!cmd->got_subcommand(checkCmd))
            RunList(*list);
    });

    auto cloud = std::make_shared<CloudFileOptions>();
    CLI::App* cloudCmd = app.add_subcommand(
        "cloudfile", "Show every answer of the cloud-file registry for a class or provider");
    cloudCmd->add_option("CLASS-OR-PROVIDER", cloud->name, "e.g. cloudfile:dropbox-textscan or dropbox")
        ->required();
    // There is no default locale; an empty one is passed through as it is.
    cloudCmd->add_option("--locale", cloud->locale, "language of the descriptions, e.g. de_DE");
    cloudCmd->add_flag("--json", cloud->json, "print JSON");
    cloud->identity.Add(cloudCmd);
    cloudCmd->callback([cloud] { RunCloudFile(*cloud); });
}
} // namespace tool
