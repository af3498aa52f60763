// Reading and merging dynamic connector lists.
#include "velconnect/connectors/dynamicconnectors.h"
#include "velconnect/strings/modulestrings.h"

#include "core/logging.h"
#include "core/resources.h"
#include "core/xml.h"
#include "core/xmlenum.h"

#include <QFileInfo>

#include <map>
#include <stdexcept>

namespace DynamicConnect {
namespace {
const char* const kSource = "connectors/velconnect/main/infrastructure/DynamicConnectorCollectionParser";

// Outer element names of the list; string, localized-string and connector elements must carry
// these names or the reader's assertions fail.
const TString s_tagDynamicConfig = "dynamic-config";
const TString s_tagConnectors = "connectors";
const TString s_tagConnector = "connector";
const TString s_tagString = "string";
const TString s_tagLocalizedString = "localized-string";

// Built once on first use; each connector's status text is decoded through it, and InvalidStatus
// is given to the encoding at construction.
const EnumXMLEncoding<ConnectorStatus>& StatusNames() {
    static const EnumXMLEncoding<ConnectorStatus> names = [] {
        EnumXMLEncoding<ConnectorStatus> n(ConnectorStatus::InvalidStatus);
        n[ConnectorStatus::Prod] = "prod";
        n[ConnectorStatus::Unreleased] = "unreleased";
        n[ConnectorStatus::InvalidStatus] = "invalid";
        return n;
    }();
    return names;
}

using ActionType = DynamicWebDataConnectorInfo::UrlTriggerActionType;
// The action type attribute must be one of these three. Any other value makes ReadWebDataInfo
// throw std::out_of_range, which ends the reading of the whole list.
const std::map<TString, ActionType>& ActionTypes() {
    static const std::map<TString, ActionType> types = {
        {"redirect", ActionType::Redirect},
        {"close-dialog", ActionType::CloseDialog},
        {"open-external-browser", ActionType::OpenExternalBrowser}};
    return types;
}

// Only an attribute on the skus element whose value is exactly "false" adds its edition to the
// connector's skus set; missing attributes and any other value add nothing.
const std::pair<const char*, AppConfigEnums::ProductEdition> kEditionAttributes[] = {
    {"premier", AppConfigEnums::ProductEdition::Premier},
    {"community", AppConfigEnums::ProductEdition::Community},
    {"kiosk", AppConfigEnums::ProductEdition::Kiosk},
    {"essentials", AppConfigEnums::ProductEdition::Essentials},
};

// Texts by resource id and lower-cased locale, each id with a default for locales it does not hold.
class LocalizedResourceRetriever : public ILocalizedResourceRetriever {
public:
    // Registers an id with its default text; calling it again replaces only the default and keeps
    // the locale texts.
    void AddResource(const TString& resourceId, const TString& defaultText) {
        m_localizedResources[resourceId].defaultText = defaultText;
    }
    // The id must have been added first. Locales are stored lower-cased, and a repeated locale
    // replaces the earlier text.
    void AddLocalizedResource(const TString& resourceId, const TString& locale, const TString& text) {
        VEL_LOGIC_ASSERT(m_localizedResources.count(resourceId) > 0,
                         "m_localizedResources.count(resourceId) > 0", kSource);
        m_localizedResources[resourceId].texts[locale.toLower()] = text;
    }

    // An unknown id throws a configuration NotFound error. The locale is matched
    // case-insensitively but exactly: with "fr-fr" stored, "FR-fr" finds it, while "fr" or "de"
    // get the default text.
    TString GetLocalizedResource(const TString& resourceId, const TString& locale) const override {
        const auto it = m_localizedResources.find(resourceId);
        if (it == m_localizedResources.end())
            throw VelorixException(
                VelConnectStrings::LookupFormat(VelConnectStrings::IDS_DCL_ERROR_LOADING_RESOURCE)
                    .arg(resourceId),
                std::make_shared<TError::ErrorInfo>(
                    VelorixError::MakeError("LocalizedResourceRetriever", "AutoGen", 0x19F99E01),
                    ErrorSource::Configuration, GrpcStatus::NotFound));
        const auto text = it->second.texts.find(locale.toLower());
        return text == it->second.texts.end() ? it->second.defaultText : text->second;
    }

private:
    // The default text plus the texts keyed by lower-cased locale for one resource id.
    struct StringRegistry {
        TString defaultText;
        std::unordered_map<TString, TString> texts;
    };
    std::unordered_map<TString, StringRegistry> m_localizedResources;
};

// A missing child reads as an empty string.
TString ChildText(const DOMElement& element, const TString& name) {
    const DOMElement* child = element.FindChild(name);
    return child ? child->GetText() : TString();
}

// Parsed as ISO 8601; a missing or malformed date gives an invalid QDateTime.
QDateTime ChildDate(const DOMElement& element, const TString& name) {
    return QDateTime::fromString(ChildText(element, name), Qt::ISODate);
}

// The url is read first because redirect targets replace every "%CONNECTOR_URL%" with it; e.g.
// target "%CONNECTOR_URL%?done" becomes the url followed by "?done".
std::shared_ptr<DynamicWebDataConnectorInfo> ReadWebDataInfo(const DOMElement& wdc) {
    auto info = std::make_shared<DynamicWebDataConnectorInfo>();
    info->type = ConnectorType::Wdc;
    info->url = ChildText(wdc, "url");
    info->width = XMLValueParsers::ParseInt(ChildText(wdc, "width"));
    info->height = XMLValueParsers::ParseInt(ChildText(wdc, "height"));
    info->usesManagedKeychain = XMLValueParsers::ParseBool(ChildText(wdc, "uses-managed-keychain"));
    info->usesGenericAuth = XMLValueParsers::ParseBool(ChildText(wdc, "uses-generic-auth"));
    if (const DOMElement* triggers = wdc.FindChild("url-triggers")) {
        // Every child of url-triggers is read as a trigger, whatever its name. is-regex counts
        // only when it is exactly "true", and a trigger without an action keeps the action's
        // default.
        for (const DOMElement& t : triggers->GetChildren()) {
            DynamicWebDataConnectorInfo::UrlTrigger trigger;
            trigger.pattern = t.GetAttribute("pattern");
            trigger.isRegex = t.GetAttribute("is-regex") == "true";
            if (const DOMElement* action = t.FindChild("action")) {
                const auto type = ActionTypes().find(action->GetAttribute("type"));
                if (type == ActionTypes().end())
                    throw std::out_of_range("invalid map<K, T> key");
                trigger.action.type = type->second;
                // Only redirects carry a target; other action types ignore the attribute.
                if (trigger.action.type == ActionType::Redirect)
                    trigger.action.target =
                        action->GetAttribute("target").replace("%CONNECTOR_URL%", info->url);
            }
            info->urlTriggers.push_back(std::move(trigger));
        }
    }
    return info;
}

// Only "domain" children count as CORS exception domains; other children are skipped.
std::shared_ptr<DynamicCloudFileConnectorInfo> ReadCloudFileInfo(const DOMElement& cloudFile) {
    auto info = std::make_shared<DynamicCloudFileConnectorInfo>();
    info->type = ConnectorType::CloudFile;
    if (const DOMElement* domains = cloudFile.FindChild("cors-exception-domains"))
        for (const DOMElement& d : domains->GetChildren())
            if (d.GetName() == "domain")
                info->corsExceptionDomains.push_back(d.GetText());
    info->width = XMLValueParsers::ParseInt(ChildText(cloudFile, "width"));
    info->height = XMLValueParsers::ParseInt(ChildText(cloudFile, "height"));
    return info;
}

// With no localized-strings element the retriever is empty, so every later lookup, such as a
// provider's "name", throws.
std::shared_ptr<LocalizedResourceRetriever> ReadLocalizedStrings(const DOMElement* strings) {
    auto retriever = std::make_shared<LocalizedResourceRetriever>();
    if (!strings)
        return retriever;
    for (const DOMElement& stringDom : strings->GetChildren()) {
        VEL_LOGIC_ASSERT(stringDom.GetName() == s_tagString, "stringDom->GetName() == s_tagString", kSource);
        const TString id = stringDom.GetAttribute("id");
        // Each id is registered before its localized children, which keeps AddLocalizedResource's
        // precondition true.
        retriever->AddResource(id, stringDom.GetAttribute("default"));
        for (const DOMElement& localizedString : stringDom.GetChildren()) {
            VEL_LOGIC_ASSERT(localizedString.GetName() == s_tagLocalizedString,
                             "localizedString->GetName() == s_tagLocalizedString", kSource);
            retriever->AddLocalizedResource(id, localizedString.GetAttribute("locale"),
                                            localizedString.GetText());
        }
    }
    return retriever;
}

// A wdc-info child wins over cloud-file-info when both appear; a connector with neither fails the
// assertion.
std::shared_ptr<DynamicConnectorInfo> ReadConnector(const DOMElement& connector) {
    std::shared_ptr<DynamicConnectorInfo> info;
    if (const DOMElement* wdc = connector.FindChild("wdc-info"))
        info = ReadWebDataInfo(*wdc);
    else if (const DOMElement* cloudFile = connector.FindChild("cloud-file-info"))
        info = ReadCloudFileInfo(*cloudFile);
    else
        VEL_LOGIC_ASSERT(false, "false", kSource);

    info->name = ChildText(connector, "name");
    info->className = ChildText(connector, "class-name");
    info->status = StatusNames().Decode(ChildText(connector, "status"), true);
    if (const DOMElement* skus = connector.FindChild("skus"))
        for (const auto& [attribute, edition] : kEditionAttributes)
            if (skus->GetAttribute(attribute) == "false")
                info->skus.insert(edition);
    info->enabled = XMLValueParsers::ParseBool(ChildText(connector, "enabled"));
    info->featureFlagName = ChildText(connector, "feature-flag");
    if (!info->featureFlagName.isEmpty()) {
        info->featureFlag = GetDefaultFeatureIdLookup().GetId(info->featureFlagName);
        // A misspelt flag must not read as "no flag": the connector stays off until the host knows it.
        if (info->featureFlag == 0)
            LogMessage(
                Severity::Warning,
                TFormatString("Connector %1 names the feature flag '%2', which this host does not know; "
                              "the connector is disabled")
                    .arg(info->className)
                    .arg(info->featureFlagName));
    }
    // A missing or malformed date is stored as an invalid QDateTime rather than rejected.
    info->createdDate = ChildDate(connector, "created-date");
    info->modifiedDate = ChildDate(connector, "modified-date");
    info->localizedResources = ReadLocalizedStrings(connector.FindChild("localized-strings"));
    return info;
}

// Warnings are logged and reading goes on, but any parse error throws a DOMException carrying the
// errors. Connectors are kept in document order, and a missing dynamic-config root fails an
// assertion.
std::unique_ptr<DynamicConnectorInfoCollection> ReadCollection(const DOM& dom) {
    if (!dom.GetWarnings().empty())
        LogMessage(Severity::Warning, dom.GetConcatenatedWarnings());
    if (dom.HasErrors())
        throw DOMException(
            VelConnectStrings::LookupFormat(VelConnectStrings::IDS_DCL_ERROR_PARSING_BAD_FORMAT)
                .arg(dom.GetConcatenatedErrors()),
            dom.GetErrors());
    const DOMElement* root = dom.GetRoot()->FindChild(s_tagDynamicConfig);
    VEL_LOGIC_ASSERT(root, "root", kSource);

    auto collection = std::make_unique<DynamicConnectorInfoCollection>();
    collection->targetVersion = VersionNumber::Parse(ChildText(*root, "target-version"), ".-");
    collection->modifiedDate = ChildDate(*root, "modified-date");
    collection->etag = ChildText(*root, "etag");
    if (const DOMElement* connectors = root->FindChild(s_tagConnectors)) {
        for (const DOMElement& connectorElement : connectors->GetChildren()) {
            VEL_LOGIC_ASSERT(connectorElement.GetName() == s_tagConnector,
                             "connectorElement->GetName() == s_tagConnector", kSource);
            collection->connectors.push_back(ReadConnector(connectorElement));
        }
    }
    return collection;
}

// A fresh parser that validates against the connector list schema resource.
DOMParser ConnectorListParser() {
    DOMParser parser;
    parser.AddXSDResourceId(CoreResources::DynamicConnectorListSchema);
    return parser;
}

// A missing path or file gives exists false with neither a collection nor an error. A parse
// failure is logged and kept as text in error, leaving the collection empty, so one bad local file
// does not stop the other lists from loading.
CollectionParser::CollectionSource ReadLocalFile(CollectionParser::CollectionSource::Origin origin,
                                                 const TString& path) {
    CollectionParser::CollectionSource source;
    source.origin = origin;
    source.path = path;
    source.exists = !path.isEmpty() && QFileInfo::exists(path);
    if (!source.exists)
        return source;
    try {
        source.collection = CollectionParser::ParseFile(path);
    } catch (const VelorixException& e) {
        source.error = e.GetConcatenatedMessages();
        LogMessage(Severity::Warning,
                   TFormatString("Error occurred parsing Dynamic Connector file '%1'. Error was '%2'")
                       .arg(path)
                       .arg(source.error));
    } catch (...) {
        source.error = "unknown exception";
        LogMessage(Severity::Warning, TString("Unknown exception occurred parsing dynamic connector file"));
    }
    return source;
}
} // namespace

ILocalizedResourceRetriever::~ILocalizedResourceRetriever() = default;
DynamicConnectorInfo::~DynamicConnectorInfo() = default;
DynamicWebDataConnectorInfo::~DynamicWebDataConnectorInfo() = default;
DynamicCloudFileConnectorInfo::~DynamicCloudFileConnectorInfo() = default;

// The order of addition is the precedence: later collections override earlier ones in
// GetMergedCollection.
void ConnectorInfoOverrider::AddCollection(std::unique_ptr<DynamicConnectorInfoCollection> collection) {
    m_collections.push_back(std::move(collection));
}

// Connectors are keyed by class name, so a later collection's entry replaces an earlier one with
// the same name, and the result comes out sorted by class name. For example, built-in {box,
// dropbox} followed by override {box} gives box from the override and dropbox from the built-in
// list. The etag, modified date and target version come from the last collection, even one with no
// connectors.
std::unique_ptr<DynamicConnectorInfoCollection> ConnectorInfoOverrider::GetMergedCollection() const {
    VEL_LOGIC_ASSERT(!m_collections.empty(), "!m_collections.empty()", kSource);
    auto merged = std::make_unique<DynamicConnectorInfoCollection>();
    std::map<TString, std::shared_ptr<DynamicConnectorInfo const>> byClass;
    for (const auto& collection : m_collections) {
        for (const auto& connector : collection->connectors)
            byClass[connector->className] = connector;
        merged->etag = collection->etag;
        merged->modifiedDate = collection->modifiedDate;
        merged->targetVersion = collection->targetVersion;
    }
    merged->connectors.reserve(byClass.size());
    for (auto& entry : byClass)
        merged->connectors.push_back(std::move(entry.second));
    return merged;
}

namespace CollectionParser {
// Each call builds a new parser, and parse and read errors propagate to the caller.
std::unique_ptr<DynamicConnectorInfoCollection> ParseString(const TString& xml) {
    return ReadCollection(*ConnectorListParser().ParseString(xml));
}

std::unique_ptr<DynamicConnectorInfoCollection> ParseFile(const TString& path) {
    return ReadCollection(*ConnectorListParser().ParseFile(path));
}

// The built-in list comes first and must exist, and an error in it propagates. The user and
// override files follow, in that order, only when local connector files are allowed; each may be
// absent or unreadable without failing the call.
std::vector<CollectionSource> ParseDefaultSources() {
    std::vector<CollectionSource> sources(1);
    const std::unique_ptr<UTF8StringTResource> builtIn = LookupResource(CoreResources::DynamicConnectorList);
    VEL_LOGIC_ASSERT(builtIn != nullptr, "builtIn", kSource);
    sources[0].exists = true;
    sources[0].collection = ParseString(builtIn->GetString());
    if (DynamicConnectorSettingsHelpers::AllowsLocalConnectorFiles()) {
        sources.push_back(ReadLocalFile(CollectionSource::Origin::UserList,
                                        DynamicConnectorSettingsHelpers::GetConnectorListPath()));
        sources.push_back(ReadLocalFile(CollectionSource::Origin::OverrideList,
                                        DynamicConnectorSettingsHelpers::GetConnectorListOverridePath()));
    }
    return sources;
}

// Sources without a collection are skipped. The built-in source always has one, which keeps
// GetMergedCollection's non-empty assertion true.
std::unique_ptr<DynamicConnectorInfoCollection> ParseDefaultLocation() {
    ConnectorInfoOverrider overrider;
    for (CollectionSource& source : ParseDefaultSources())
        if (source.collection)
            overrider.AddCollection(std::move(source.collection));
    return overrider.GetMergedCollection();
}
} // namespace CollectionParser
} // namespace DynamicConnect
