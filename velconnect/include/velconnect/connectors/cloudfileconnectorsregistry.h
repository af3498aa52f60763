#pragma once
// Cloud-file connectors: a spreadsheet, text or JSON file in a cloud storage service. Each pair of a
// storage provider (from the dynamic connector lists) and a file type is a connection class of its own,
// "cloudfile:<provider>-<base class>", e.g. "cloudfile:dropbox-textscan". The registry is built once per
// process from the merged connector lists and only read afterwards, from any thread.

#include "velconnect/connectors/dynamicconnectors.h"
#include "velconnect/export.h"

#include "core/text.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

enum class CloudFileType : int { Excel = 0, Text = 1, SemiStruct = 2, Invalid = 3 };

namespace Connect {
// How far the web data tab supports a connection class.
enum class WebDataTabSupport : int {
    None = 0,
    DesktopOnly = 1,
    WebAuthoring = 2,
    WebAuthoringAndViewing = 3
};
} // namespace Connect

class VELCONNECT_EXPORT ICloudStorageProviderInfo {
public:
    virtual ~ICloudStorageProviderInfo();
    virtual TString GetName() const = 0;
    virtual TString GetLocalizedName(const TString& language) const = 0;
    virtual bool IsEnabled() const = 0;
    virtual std::vector<TString> GetCorsExceptionDomains() const = 0;
    virtual TString GetEnvironment() const = 0; // "prod" or "dev"
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
};

// A storage provider described by a cloud-file connector of the dynamic connector lists.
class VELCONNECT_EXPORT CloudStorageProviderInfo : public ICloudStorageProviderInfo {
public:
    // `connectorInfo` must be a cloud-file connector (logic assertion
    // "connectorInfo && connectorInfo->IsCloudFileConnectorInfo()").
    explicit CloudStorageProviderInfo(
        std::shared_ptr<DynamicConnect::DynamicConnectorInfo const> connectorInfo);
    ~CloudStorageProviderInfo() override;
    TString GetName() const override;
    TString GetLocalizedName(const TString& language) const override;
    bool IsEnabled() const override;
    std::vector<TString> GetCorsExceptionDomains() const override;
    TString GetEnvironment() const override;
    int GetWidth() const override;
    int GetHeight() const override;

private:
    std::shared_ptr<DynamicConnect::DynamicConnectorInfo const> m_connector;
    const DynamicConnect::DynamicCloudFileConnectorInfo& m_cloudFile;
};

class VELCONNECT_EXPORT CloudFileConnectorsRegistry {
public:
    struct CloudFileTypeInfo {
        TString typeName;
        TString baseClass;
        uint32_t descriptionId;
        std::function<bool(const TString&)> isExtension;
        std::function<std::vector<TString>()> getExtensions;
    };

    // The process-wide registry, built on first call from CollectionParser::ParseDefaultLocation().
    static CloudFileConnectorsRegistry& Get();

    std::vector<TString> GetAllCloudFileClasses() const;
    std::set<TString> GetAllCloudFileStorageProviders() const;
    std::set<TString> GetAllSupportedBaseClasses() const;
    // "<type description> (<provider's localized name>)", or the provider's name for a provider; empty
    // (with a warning) for a class or provider the registry does not know. An empty language means the
    // calling thread's session language.
    TString GetClassDescription(const TString& cloudFileClass, const TString& language) const;
    // Throws VelorixException "Unable to find connection '<class>'" for a class that is not registered.
    std::shared_ptr<ICloudStorageProviderInfo const>
    GetCloudFileConnector(const TString& cloudFileClass) const;
    CloudFileType GetCloudFileTypeFromClassName(const TString& cloudFileClass) const;
    CloudFileType GetCloudFileTypeFromFileExtension(const TString& extension) const;
    // "cloudfile:box-excel-direct.v2" -> "cloudfile:box-excel-direct"; empty for other classes.
    TString GetCompositeClassName(const TString& cloudFileClass) const;
    TString GetCompositeClassName(const TString& storageProvider, CloudFileType type) const;
    TString GetCorsProxyUrlPrefix(const TString& cloudFileClass) const;
    TString GetKeychainConnectionClass(const TString& cloudFileClass) const;
    TString GetStorageProviderDescription(const TString& cloudFileClass, const TString& language) const;
    // The provider a composite class was built for ("cloudfile:box-evil-textscan" -> "box-evil"); a class
    // that is not a "cloudfile:" class is its own provider.
    TString GetStorageProviderFromClassName(const TString& cloudFileClass) const;
    std::unordered_map<TString, std::vector<TString>> GetSupportedExtensions(const TString& extension,
                                                                             bool includeSemiStruct) const;
    std::unordered_map<TString, std::vector<TString>>
    GetSupportedExtensionsForClass(const TString& cloudFileClass) const;
    std::vector<TString> GetSupportedExtensionsForProvider(const TString& cloudFileClass) const;
    std::vector<TString> GetSupportedFileExtensions(const TString& cloudFileClass) const;
    Connect::WebDataTabSupport GetWebDataTabSupportLevel(const TString& cloudFileClass) const;
    bool IsValidCloudFileClass(const TString& cloudFileClass) const;
    bool IsValidCloudFileStorageProvider(const TString& name) const;
    bool IsValidCloudFileTypeClass(const TString& cloudFileClass, CloudFileType type) const;
    bool ShouldAllowWebCloudConnector(const TString& storageProvider) const;
    bool ShouldUseOAuthService(const TString& cloudFileClass) const;

    // A registry over a given collection, for tests and tools that look at a list other than the
    // process's own.
    explicit CloudFileConnectorsRegistry(const DynamicConnect::DynamicConnectorInfoCollection& collection);
    CloudFileConnectorsRegistry(const CloudFileConnectorsRegistry&) = delete;
    CloudFileConnectorsRegistry& operator=(const CloudFileConnectorsRegistry&) = delete;
    ~CloudFileConnectorsRegistry();

private:
    struct CompositeClass {
        std::shared_ptr<ICloudStorageProviderInfo const> provider;
        TString providerName;
        CloudFileType type;
        FeatureFlagId gate; // the flag that must be on for the class to be offered, or 0
    };

    TString GetLanguage(const TString& language) const;
    bool IsValidCloudFileType(CloudFileType type) const;
    const CompositeClass* FindCompositeClass(const TString& cloudFileClass) const;

    std::unordered_map<TString, std::shared_ptr<ICloudStorageProviderInfo const>> m_storageProviders;
    std::unordered_map<TString, CompositeClass> m_compositeClasses;
};
