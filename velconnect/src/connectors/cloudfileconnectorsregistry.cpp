/*
 * Indexes the enabled cloud-file connectors from the merged dynamic connector list by provider
 * name and by composite class name, with one composite class per provider and file type. It
 * answers questions about a class: its provider, its file type and extensions, its descriptions,
 * and how it handles web, OAuth and CORS. Composite names have the form
 * "cloudfile:<provider>-<base class>", so provider "box" with the spreadsheet type gives
 * "cloudfile:box-excel-direct". The per-type data sits in a fixed three-row table. Provider
 * feature flags are stored with each class but checked at query time, so a flag switched on later
 * takes effect without rebuilding the singleton.
 */
#include "velconnect/connectors/cloudfileconnectorsregistry.h"
#include "velconnect/strings/modulestrings.h"

#include "core/fileextensions.h"
#include "core/logging.h"

#include <QStringView>

#include <algorithm>

namespace {
const char* const kSource = "connectors/velconnect/main/infrastructure/CloudFileConnectorsRegistry";
// Composite class names start with this prefix; GetStorageProviderFromClassName treats a name
// without it as a bare provider name, and the one-argument GetCompositeClassName returns empty for
// it.
const TString kCloudFilePrefix = "cloudfile:";

using TypeInfo = CloudFileConnectorsRegistry::CloudFileTypeInfo;

// The three file types, in the order in which every answer examines them.
const CloudFileType kTypeOrder[] = {CloudFileType::Excel, CloudFileType::Text, CloudFileType::SemiStruct};

// Each row gives the key used by GetSupportedExtensions, the base class that ends composite names,
// the description string id, the extension test and the extension list.
const std::unordered_map<CloudFileType, TypeInfo> s_cloudFileTypeInfo = {
    {CloudFileType::Excel,
     {"excel", "excel-direct", VelConnectStrings::IDS_DATASOURCE_DESC_EXCEL_DIRECT,
      FileExtensions::IsExcelDirectExtension, FileExtensions::GetExcelDirectExtensions}},
    {CloudFileType::Text,
     {"text", "textscan", VelConnectStrings::IDS_DATASOURCE_DESC_TEXTSCAN, FileExtensions::IsTxtExtension,
      FileExtensions::GetTxtExtensions}},
    {CloudFileType::SemiStruct,
     {"semiStruct", "semistructpassivestore-direct", VelConnectStrings::IDS_DATASOURCE_DESC_SEMISTRUCT_FILE,
      FileExtensions::IsSemiStructFileExtension, FileExtensions::GetSemiStructFileExtensions}},
};

// Only the three listed types pass the assertion, so CloudFileType::Invalid or any other value
// must not reach it.
const TypeInfo& TypeRow(CloudFileType type) {
    const auto it = s_cloudFileTypeInfo.find(type);
    VEL_LOGIC_ASSERT(it != s_cloudFileTypeInfo.end(), "it != s_cloudFileTypeInfo.end()", kSource);
    return it->second;
}

// Some providers are offered only while their feature is on: the flag, or 0 for the others.
FeatureFlagId ProviderGate(const TString& storageProvider) {
    if (storageProvider == QLatin1String("azuredatalakestoragegen2"))
        return FeatureFlagIds::CloudFileAzureDataLakeStorageGen2;
    if (storageProvider == QLatin1String("onedrivesharepoint"))
        return FeatureFlagIds::CloudFileOneDriveSharePoint;
    return 0;
}

// A gate of 0 means the provider is ungated; any other flag is read again on each call, never
// cached.
bool PassesGate(FeatureFlagId gate) {
    return gate == 0 || FeatureFlags::IsOn(gate);
}

bool PassesProviderGate(const TString& storageProvider) {
    return PassesGate(ProviderGate(storageProvider));
}

// An empty language selects the default string lookup; this happens when GetLanguage finds neither
// an explicit language nor a session.
TString LookupInLanguage(uint32_t id, const TString& language) {
    return language.isEmpty() ? VelConnectStrings::LookupString(id)
                              : VelConnectStrings::LookupStringForLocale(id, language);
}
} // namespace

ICloudStorageProviderInfo::~ICloudStorageProviderInfo() = default;

// Built once, on the first call, from the merged built-in, user and override lists; function-local
// static initialisation is thread-safe. The parsed collection is a temporary that is destroyed
// after construction, which works because each provider keeps its own shared_ptr to its connector
// entry.
CloudFileConnectorsRegistry& CloudFileConnectorsRegistry::Get() {
    static CloudFileConnectorsRegistry registry(*DynamicConnect::CollectionParser::ParseDefaultLocation());
    return registry;
}

CloudFileConnectorsRegistry::CloudFileConnectorsRegistry(
    const DynamicConnect::DynamicConnectorInfoCollection& collection) {
    // Non-cloud-file and disabled connectors are skipped. A provider name seen twice replaces the
    // earlier entry and its three classes, because the class names are the same. Each class stores
    // the provider, its name, its type and the provider's gate.
    for (const auto& connector : collection.connectors) {
        if (!connector->IsCloudFileConnectorInfo())
            continue;
        auto info = std::make_shared<const CloudStorageProviderInfo>(connector);
        if (!info->IsEnabled())
            continue;
        const TString name = info->GetName();
        m_storageProviders[name] = info;
        for (const CloudFileType type : kTypeOrder)
            m_compositeClasses[GetCompositeClassName(name, type)] = {info, name, type, ProviderGate(name)};
    }
}

CloudFileConnectorsRegistry::~CloudFileConnectorsRegistry() = default;

// Exact lookup of a full composite name: a version suffix such as ".2" makes it miss. The gate is
// not checked here, so each caller decides whether gated classes count.
const CloudFileConnectorsRegistry::CompositeClass*
CloudFileConnectorsRegistry::FindCompositeClass(const TString& cloudFileClass) const {
    const auto it = m_compositeClasses.find(cloudFileClass);
    return it == m_compositeClasses.end() ? nullptr : &it->second;
}

// Lists only ungated classes, in unordered_map order, which is unspecified.
std::vector<TString> CloudFileConnectorsRegistry::GetAllCloudFileClasses() const {
    std::vector<TString> classes;
    for (const auto& [name, composite] : m_compositeClasses)
        if (PassesGate(composite.gate))
            classes.push_back(name);
    return classes;
}

// Collected from the classes, so a provider with three classes appears once, gated providers drop
// out, and the set sorts the names.
std::set<TString> CloudFileConnectorsRegistry::GetAllCloudFileStorageProviders() const {
    std::set<TString> providers;
    for (const auto& entry : m_compositeClasses)
        if (PassesGate(entry.second.gate))
            providers.insert(entry.second.providerName);
    return providers;
}

// IsValidCloudFileType is true for every table type, so this yields all three base classes.
std::set<TString> CloudFileConnectorsRegistry::GetAllSupportedBaseClasses() const {
    std::set<TString> baseClasses;
    for (const CloudFileType type : kTypeOrder)
        if (IsValidCloudFileType(type))
            baseClasses.insert(TypeRow(type).baseClass);
    return baseClasses;
}

// A bare, ungated provider name yields only the provider's localized name. A composite class
// yields the type description followed by the provider in parentheses, e.g. "<spreadsheet
// description> (<provider name>)". Gated, unknown or bare gated names get a warning and an empty
// string.
TString CloudFileConnectorsRegistry::GetClassDescription(const TString& cloudFileClass,
                                                         const TString& language) const {
    if (IsValidCloudFileStorageProvider(cloudFileClass))
        return GetStorageProviderDescription(cloudFileClass, language);
    const CloudFileType type = GetCloudFileTypeFromClassName(cloudFileClass);
    // Caller input: an unknown class is a warning and an empty answer, as lookups are everywhere.
    if (type == CloudFileType::Invalid) {
        LogMessage(Severity::Warning,
                   TFormatString("Unable to get description for class '%1': it is not a cloud file class")
                       .arg(cloudFileClass));
        return {};
    }
    // GetLanguage resolves the language for the type description here, while
    // GetStorageProviderDescription resolves its own from the same raw argument.
    return TFormatString("%1 (%2)")
        .arg(LookupInLanguage(TypeRow(type).descriptionId, GetLanguage(language)))
        .arg(GetStorageProviderDescription(cloudFileClass, language));
}

// Returns the provider behind any registered composite class without consulting the feature gate.
// Unknown names, including bare providers and versioned names, throw a user-sourced NotFound
// error.
std::shared_ptr<ICloudStorageProviderInfo const>
CloudFileConnectorsRegistry::GetCloudFileConnector(const TString& cloudFileClass) const {
    if (const CompositeClass* composite = FindCompositeClass(cloudFileClass))
        return composite->provider;
    throw VelorixException(
        VelConnectStrings::LookupFormat(VelConnectStrings::IDS_DCL_ERROR_NOT_FOUND).arg(cloudFileClass),
        std::make_shared<TError::ErrorInfo>(
            VelorixError::MakeError("CloudFileConnectorsRegistry", "AutoGen", 0x919AB3E0), ErrorSource::User,
            GrpcStatus::NotFound));
}

CloudFileType
CloudFileConnectorsRegistry::GetCloudFileTypeFromClassName(const TString& cloudFileClass) const {
    // The type a class was built with; looking for a base class anywhere in the name would let a provider
    // called "excel-directx" turn its text class into a spreadsheet class.
    const CompositeClass* composite = FindCompositeClass(cloudFileClass);
    // Gated classes read as Invalid, the same as unknown ones.
    return composite && PassesGate(composite->gate) ? composite->type : CloudFileType::Invalid;
}

// Lower-cases the input and compares it exactly with each type's list in table order. The first
// type whose list holds it wins, list entries stored in mixed case can never match, and no match
// gives Invalid.
CloudFileType CloudFileConnectorsRegistry::GetCloudFileTypeFromFileExtension(const TString& extension) const {
    const TString lower = extension.toLower();
    for (const CloudFileType type : kTypeOrder) {
        const std::vector<TString> extensions = TypeRow(type).getExtensions();
        if (std::find(extensions.begin(), extensions.end(), lower) != extensions.end())
            return type;
    }
    return CloudFileType::Invalid;
}

// Drops a version suffix, so "cloudfile:box-excel-direct.2" becomes "cloudfile:box-excel-direct".
// A prefixed name without a dot comes back whole. The prefix has no dot, so the first dot found
// lies after it.
TString CloudFileConnectorsRegistry::GetCompositeClassName(const TString& cloudFileClass) const {
    if (!cloudFileClass.StartsWith(kCloudFilePrefix, 1))
        return {};
    const int dot = cloudFileClass.indexOf('.');
    return dot < 0 ? cloudFileClass : cloudFileClass.left(dot);
}

// A full class name is first reduced to its provider, so both "box" and "cloudfile:box-textscan"
// with the spreadsheet type give "cloudfile:box-excel-direct".
TString CloudFileConnectorsRegistry::GetCompositeClassName(const TString& storageProvider,
                                                           CloudFileType type) const {
    const TypeInfo& row = TypeRow(type);
    return TFormatString("%1%2-%3")
        .arg(kCloudFilePrefix)
        .arg(GetStorageProviderFromClassName(storageProvider))
        .arg(row.baseClass);
}

// Only the "box" provider, given bare or as a class, on a server installation gets a proxy prefix;
// everything else gets an empty string.
TString CloudFileConnectorsRegistry::GetCorsProxyUrlPrefix(const TString& cloudFileClass) const {
    return AppConfig::IsVelorixServer() &&
                   GetStorageProviderFromClassName(cloudFileClass) == QLatin1String("box")
               ? TString("authorization/-/get/")
               : TString();
}

// All classes of one provider map to the same keychain connection class, the provider name.
TString CloudFileConnectorsRegistry::GetKeychainConnectionClass(const TString& cloudFileClass) const {
    return GetStorageProviderFromClassName(cloudFileClass);
}

// Looks among all registered providers, gated or not; an unknown provider logs a warning and
// yields an empty string.
TString CloudFileConnectorsRegistry::GetStorageProviderDescription(const TString& cloudFileClass,
                                                                   const TString& language) const {
    const TString provider = GetStorageProviderFromClassName(cloudFileClass);
    const auto it = m_storageProviders.find(provider);
    if (it == m_storageProviders.end()) {
        LogMessage(Severity::Warning,
                   TFormatString("Unabled to get description for class '%1', provider '%2'")
                       .arg(cloudFileClass)
                       .arg(provider));
        return {};
    }
    return it->second->GetLocalizedName(GetLanguage(language));
}

// The provider is what the class was built from, matched exactly: "cloudfile:box-evil-excel-direct" is
// "box-evil"'s, never "box"'s, so no provider can borrow another's keychain, OAuth or CORS rules.
TString CloudFileConnectorsRegistry::GetStorageProviderFromClassName(const TString& cloudFileClass) const {
    // A name without the prefix is taken to be a provider name already and is returned unchanged.
    if (!cloudFileClass.StartsWith(kCloudFilePrefix, 1))
        return cloudFileClass;
    if (const CompositeClass* composite = FindCompositeClass(cloudFileClass))
        return composite->providerName;
    // Not a class of the registry (or one with a version suffix): the provider is what precedes the
    // base-class suffix of the composite part.
    QStringView rest = QStringView(AsQ(cloudFileClass)).mid(kCloudFilePrefix.size());
    if (const int dot = rest.indexOf('.'); dot >= 0)
        rest = rest.left(dot);
    // Suffixes are tried in table order and need a '-' before them plus at least one provider
    // character. For example, "cloudfile:acme-textscan.2" gives rest "acme-textscan" (13
    // characters); "textscan" has 8, the character at 13-8-1=4 is '-', so the result is "acme". A
    // rest that matches no suffix comes back whole.
    for (const CloudFileType type : kTypeOrder) {
        const TString& baseClass = TypeRow(type).baseClass;
        if (rest.size() > baseClass.size() + 1 && rest.endsWith(QStringView(AsQ(baseClass))) &&
            rest[rest.size() - baseClass.size() - 1] == '-')
            return rest.left(rest.size() - baseClass.size() - 1).toString();
    }
    return rest.toString();
}

// Keys are type names. With an extension, only the types whose test accepts it are kept,
// semiStruct included, and an unknown extension gives an empty map. With no extension, every type
// is listed, and semiStruct is dropped unless includeSemiStruct is set.
std::unordered_map<TString, std::vector<TString>>
CloudFileConnectorsRegistry::GetSupportedExtensions(const TString& extension, bool includeSemiStruct) const {
    std::unordered_map<TString, std::vector<TString>> result;
    for (const CloudFileType type : kTypeOrder) {
        if (!IsValidCloudFileType(type))
            continue;
        const TypeInfo& row = TypeRow(type);
        if (!extension.isEmpty() && !row.isExtension(extension))
            continue;
        result[row.typeName] = row.getExtensions();
    }
    if (extension.isEmpty() && !includeSemiStruct)
        result.erase("semiStruct");
    return result;
}

// Keys are base classes. On a server installation the semi-structured entry is present but empty,
// and a googledrive provider gets "gsheet" appended to the spreadsheet list.
std::unordered_map<TString, std::vector<TString>>
CloudFileConnectorsRegistry::GetSupportedExtensionsForClass(const TString& cloudFileClass) const {
    std::unordered_map<TString, std::vector<TString>> result;
    for (const CloudFileType type : kTypeOrder) {
        if (!IsValidCloudFileType(type))
            continue;
        const TString& key = TypeRow(type).baseClass;
        if (AppConfig::IsVelorixServer() && key == QLatin1String("semistructpassivestore-direct")) {
            result[key] = {};
            continue;
        }
        // The reference stays valid while the loop goes on, because unordered_map insertions never
        // move existing elements.
        std::vector<TString>& list = result[key] = TypeRow(type).getExtensions();
        if (key == QLatin1String("excel-direct") &&
            GetStorageProviderFromClassName(cloudFileClass) == QLatin1String("googledrive"))
            list.push_back("gsheet");
    }
    return result;
}

// Flattens the per-class lists in table order: spreadsheet, text, then semi-structured extensions,
// including the googledrive addition.
std::vector<TString>
CloudFileConnectorsRegistry::GetSupportedExtensionsForProvider(const TString& cloudFileClass) const {
    const auto byBaseClass = GetSupportedExtensionsForClass(cloudFileClass);
    std::vector<TString> all;
    for (const CloudFileType type : kTypeOrder) {
        const auto it = byBaseClass.find(TypeRow(type).baseClass);
        if (it != byBaseClass.end())
            all.insert(all.end(), it->second.begin(), it->second.end());
    }
    return all;
}

// A valid class gives only its type's table list, without the googledrive addition. Anything else,
// such as a bare provider, a gated class or a versioned name, gives the provider-wide list.
std::vector<TString>
CloudFileConnectorsRegistry::GetSupportedFileExtensions(const TString& cloudFileClass) const {
    const CloudFileType type = GetCloudFileTypeFromClassName(cloudFileClass);
    return type == CloudFileType::Invalid ? GetSupportedExtensionsForProvider(cloudFileClass)
                                          : TypeRow(type).getExtensions();
}

Connect::WebDataTabSupport
CloudFileConnectorsRegistry::GetWebDataTabSupportLevel(const TString& cloudFileClass) const {
    // Depends only on the provider, so all classes of one provider share one support level.
    return ShouldAllowWebCloudConnector(GetStorageProviderFromClassName(cloudFileClass))
               ? Connect::WebDataTabSupport::WebAuthoringAndViewing
               : Connect::WebDataTabSupport::DesktopOnly;
}

bool CloudFileConnectorsRegistry::IsValidCloudFileClass(const TString& cloudFileClass) const {
    const CompositeClass* composite = FindCompositeClass(cloudFileClass);
    return composite && PassesGate(composite->gate);
}

bool CloudFileConnectorsRegistry::IsValidCloudFileStorageProvider(const TString& name) const {
    // Every registered provider has its three classes, so the provider list is the registered providers
    // that pass the gate.
    return m_storageProviders.count(name) > 0 && PassesProviderGate(name);
}

// False for unknown or gated classes and for a class built with a different type.
bool CloudFileConnectorsRegistry::IsValidCloudFileTypeClass(const TString& cloudFileClass,
                                                            CloudFileType type) const {
    const CompositeClass* composite = FindCompositeClass(cloudFileClass);
    if (!composite || !PassesGate(composite->gate))
        return false;
    return IsValidCloudFileType(type) && composite->type == type;
}

// Four providers are always allowed and two follow their feature flags. Any other string,
// including a full class name, is refused.
bool CloudFileConnectorsRegistry::ShouldAllowWebCloudConnector(const TString& storageProvider) const {
    if (storageProvider == QLatin1String("googledrive") || storageProvider == QLatin1String("dropbox") ||
        storageProvider == QLatin1String("onedrive") || storageProvider == QLatin1String("box"))
        return true;
    if (storageProvider == QLatin1String("onedrivesharepoint"))
        return FeatureFlags::IsOn(FeatureFlagIds::CloudFileOneDriveSharePoint);
    if (storageProvider == QLatin1String("azuredatalakestoragegen2"))
        return FeatureFlags::IsOn(FeatureFlagIds::CloudFileAzureDataLakeStorageGen2);
    return false;
}

// Checks run in order and the first that passes wins. Two providers always use the service;
// googledrive needs its flag and a non-community build; box, dropbox and onedrive need their own
// flags. Otherwise any provider, known or not, uses it when the desktop flag is on in a desktop
// client or prep desktop.
bool CloudFileConnectorsRegistry::ShouldUseOAuthService(const TString& cloudFileClass) const {
    const TString provider = GetStorageProviderFromClassName(cloudFileClass);
    if (provider == QLatin1String("azuredatalakestoragegen2") ||
        provider == QLatin1String("onedrivesharepoint"))
        return true;
    if (provider == QLatin1String("googledrive") &&
        FeatureFlags::IsOn(FeatureFlagIds::CloudFileGoogleDriveOAuthService) &&
        !AppConfig::IsCommunityServer() && !AppConfig::IsCommunity())
        return true;
    if (provider == QLatin1String("box") && FeatureFlags::IsOn(FeatureFlagIds::CloudFileBoxOAuthService))
        return true;
    if (provider == QLatin1String("dropbox") &&
        FeatureFlags::IsOn(FeatureFlagIds::CloudFileDropboxOAuthService))
        return true;
    if (provider == QLatin1String("onedrive") &&
        FeatureFlags::IsOn(FeatureFlagIds::CloudFileOneDriveOAuthService))
        return true;
    const bool desktop = AppConfig::IsDesktopClient() || AppConfig::IsVelorixPrepDesktop();
    return FeatureFlags::IsOn(FeatureFlagIds::CloudFileDesktopOAuthService) && desktop;
}

// An explicit language comes first, then the current session's locale as an ISO code, else empty,
// which LookupInLanguage treats as the default lookup.
TString CloudFileConnectorsRegistry::GetLanguage(const TString& language) const {
    if (!language.isEmpty())
        return language;
    const std::shared_ptr<SessionContext> session = SessionContext::Current();
    return session ? LanguageUtils::ToISOCode(session->locale) : TString();
}

// Calls TypeRow only for its assertion; any type that gets past it is reported valid.
bool CloudFileConnectorsRegistry::IsValidCloudFileType(CloudFileType type) const {
    TypeRow(type);
    return true;
}
