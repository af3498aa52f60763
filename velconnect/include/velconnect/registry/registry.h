#pragma once
// The connection class registry: the one place that answers questions about a connection class ("postgres",
// "textscan", "federated" ...). Connector modules register one Connect::Provider per class at start-up; each
// question about a class goes to its provider. A class nobody registered gets the null answers and a
// warning in the log, never an exception.
//
// The registry is handed out as a const reference; registering and the setters are const operations too,
// because the host fills the process-wide registry through that reference. Registration is expected to
// finish before other threads query: the registry takes no lock.

#include "velconnect/export.h"
#include "velconnect/registry/provider.h"

#include "core/values.h"
#include "core/version.h"

#include <functional>
#include <memory>
#include <vector>

namespace ChartDataService {
// The session a server connection is being chosen for.
struct VELCONNECT_EXPORT SessionData {
    bool sessionFlag = false;
};
} // namespace ChartDataService

namespace Connect {

class VELCONNECT_EXPORT IRegistry {
public:
    // The host's constructor of proxy connections; stored and handed back, never called here.
    using ProxyConstructor = std::function<IProtocol*(const ConnectionAttributeMap& attributes)>;

    virtual ~IRegistry();
    // Registers `provider` for `connectionClass`, replacing an earlier one.
    virtual void RegisterProvider(const TString& connectionClass, RefCntPtr<Provider> provider) const = 0;
    // Null when the class is not registered (nothing logged).
    virtual RefCntPtr<Provider> GetProvider(const TString& connectionClass) const = 0;
    virtual std::vector<TString> GetAllDataSourceClasses() const = 0;
    virtual bool SupportsHybridDialog(const TString& connectionClass) const = 0;
    virtual bool SupportsTabbedAuthDialog(const TString& connectionClass) const = 0;
    virtual bool CanParticipateInFederatedConnection(const TString& connectionClass) const = 0;
    virtual bool CanUseDSConnectionConfigToDriveUI(const TString& connectionClass) const = 0;
    virtual bool FormattedNameNeededForKeychainMatching(const TString& connectionClass) const = 0;
    virtual std::shared_ptr<IOAuthProvider> GetOAuthProvider(const TString& connectionClass,
                                                             bool required) const = 0;
    virtual bool IsOAuthProviderEnabled(const TString& connectionClass) const = 0;
    virtual TString Describe(const TString& connectionClass, const TString& locale) const = 0;
    virtual bool SupportDialectSelect(const TString& connectionClass) const = 0;
    virtual TString DescribeAuthenticationType(const TString& connectionClass,
                                               const TString& authenticationType) const = 0;
    virtual TString GetAuthenticationAttribute(const TString& connectionClass,
                                               AuthenticationEnums::AuthOption option) const = 0;
    virtual AuthenticationEnums::AuthOption GetAuthenticationOption(const TString& connectionClass,
                                                                    const TString& value) const = 0;
    // Kind 1: the file data sources, kind 2: the server data sources, in display order.
    virtual std::vector<TString> GetDataSourceClasses(int kind) const = 0;
    virtual TString GetDefaultPortNumber(const TString& connectionClass) const = 0;
    virtual bool IsAllowedByServer(const TString& connectionClass) const = 0;
    virtual bool IsSupported(const TString& connectionClass) const = 0;
    virtual bool IsWebConnectionSupported(const TString& connectionClass) const = 0;
    virtual bool IsWebCreateConnectionSupported(const TString& connectionClass) const = 0;
    virtual bool IsWebEditConnectionSupported(const TString& connectionClass) const = 0;
    virtual bool IsExtractBasedDataSource(const TString& connectionClass) const = 0;
    virtual bool IsFileBasedDataSource(const TString& connectionClass) const = 0;
    virtual bool HasProvider(const TString& connectionClass) const = 0;
    virtual bool IsValidCloudFileClass(const TString& connectionClass) const = 0;
    virtual bool IsNamedWDCClass(const TString& connectionClass) const = 0;
    virtual bool ForwardObjectToProvider(const TString& connectionClass,
                                         RefCntPtr<RefCntObject> object) const = 0;
    virtual bool IsExternalProtocolSupported(const TString& connectionClass) const = 0;
    virtual Provider::ProtocolCustomizations
    GetAllowableProtocolCustomizations(const ConnectionAttributeMap& attributes) const = 0;
    virtual bool HasProperty(const TString& connectionClass, const TString& name) const = 0;
    virtual bool GetProperty(const TString& connectionClass, const TString& name, TString& value) const = 0;
    virtual void FormatProperties(const TString& connectionClass, IConnectionPropertyFormatter& formatter,
                                  const IDataConnection& connection) const = 0;
    virtual TString FormatTableName(const TString& connectionClass, const QualifiedName& name,
                                    const ConnectionAttributeMap& attributes) const = 0;
    virtual void GetConnectionFiles(const IDataConnection& connection, std::vector<TString>& files,
                                    bool includeGenerated) const = 0;
    virtual void OutputConnection(const TString& connectionClass, IDataConnectionFormatter& formatter,
                                  const IDataConnection& connection,
                                  const XMLOutputContext& context) const = 0;
    virtual bool MayNeedAuth(const TString& connectionClass) const = 0;
    virtual bool NeedsAuth(const ConnectionAttributeMap& attributes) const = 0;
    virtual bool HasIntegratedAuth(const ConnectionAttributeMap& attributes) const = 0;
    virtual bool HasKerberosRunAsAuth(const ConnectionAttributeMap& attributes) const = 0;
    virtual bool MustImpersonate(const ConnectionAttributeMap& attributes) const = 0;
    virtual std::shared_ptr<IDriverResolver>
    GetDriverResolver(const ConnectionAttributeMap& attributes) const = 0;
    virtual std::unique_ptr<IConnectionResolver>
    GetConnectionResolver(const ConnectionAttributeMap& attributes) const = 0;
    // Not owned: the host keeps each registry alive as long as this one.
    virtual void SetDataDrivenResolverRegistry(IDataDrivenResolverRegistry* registry) const = 0;
    virtual void SetOAuthServiceClientRegistry(OAuthServiceClientRegistry* registry) const = 0;
    // A logic error before SetProxyConstructor.
    virtual ProxyConstructor GetProxyConstructor() const = 0;
    virtual void SetProxyConstructor(ProxyConstructor constructor) const = 0;
    virtual bool SupportOutputInPrep(const TString& connectionClass) const = 0;
    virtual bool ShouldGenerateRowNumber(const TString& connectionClass) const = 0;
    virtual ConnectionAttributeMap GetQueryCacheKey(const ConnectionAttributeMap& attributes) const = 0;
};

// Fixed rules over class names and file extensions, and the process-wide registry. Class names and
// extensions (given without the dot) compare exactly unless a function says otherwise.
namespace Registry {
// Made on first call; concurrent first calls make one registry, which lives until the process ends.
VELCONNECT_EXPORT const IRegistry& Instance();
// A new, empty registry of the caller's own. Test mode only: otherwise a logic error.
VELCONNECT_EXPORT std::unique_ptr<IRegistry> CreateTestInstance();
// The product's external version, read once (on every call in test mode).
VELCONNECT_EXPORT VersionNumber GetConnectorPlatformVersion();

VELCONNECT_EXPORT TString GetClassForFederatedConnection();
VELCONNECT_EXPORT TString GetClassForConnectionToPublishedConnections();
VELCONNECT_EXPORT TString GetClassForVizEngine();
VELCONNECT_EXPORT TString GetClassForConnectionToVelorixServer(const ChartDataService::SessionData& session);
VELCONNECT_EXPORT bool ShouldUseChartDataService(const ChartDataService::SessionData& session);
VELCONNECT_EXPORT bool IsVelorixServerConnection(const TString& connectionClass);
VELCONNECT_EXPORT bool IsFederatedConnection(const TString& connectionClass);
VELCONNECT_EXPORT bool IsDataEngineConnection(const TString& connectionClass);
VELCONNECT_EXPORT bool IsQuillConnection(const TString& connectionClass);
VELCONNECT_EXPORT bool IsTextScanConnection(const TString& connectionClass);
VELCONNECT_EXPORT bool IsSemiStructPassiveStoreDirectConnection(const TString& connectionClass);
VELCONNECT_EXPORT bool IsAnalyticsExtensionConnection(const TString& connectionClass);
VELCONNECT_EXPORT bool IsClassRequiredForBuiltin(const TString& connectionClass);
VELCONNECT_EXPORT bool IsClassRequiredForLocalData(const TString& connectionClass);
VELCONNECT_EXPORT bool IsClassRequiredForMapping(const TString& connectionClass);
VELCONNECT_EXPORT bool IsLegacyOAuthDataSource(const TString& connectionClass);
VELCONNECT_EXPORT bool IsWDCBasedDataSource(const TString& connectionClass);
VELCONNECT_EXPORT bool IsExcelDirectOrDerivedClass(const TString& connectionClass);
VELCONNECT_EXPORT bool IsTextScanOrDerivedClass(const TString& connectionClass);
VELCONNECT_EXPORT bool IsSemiStructOrDerivedClass(const TString& connectionClass);
VELCONNECT_EXPORT bool CanRecommendDataSources(const TString& connectionClass);
VELCONNECT_EXPORT bool CanRecommendTables(const TString& connectionClass);
VELCONNECT_EXPORT bool IsUsingOAuthV2(const ConnectionAttributeMap& attributes);
VELCONNECT_EXPORT bool IsUsingOAuthV2(const IAttributeCollection& attributes);
// Whether the credentials service's test client has credentials for the class in the environment
// ("CYB_<class>_LOGIN_ID" and "CYB_<class>_API_KEY"); cached per class for the life of the process.
VELCONNECT_EXPORT bool IsCredentialsServiceTestClientEnabled(const TString& connectionClass);

VELCONNECT_EXPORT std::vector<TString> GetExcelExtensions();
VELCONNECT_EXPORT bool IsExcelExtension(const TString& extension);
VELCONNECT_EXPORT bool IsAccessExtension(const TString& extension);
VELCONNECT_EXPORT bool IsCubeExtension(const TString& extension);
VELCONNECT_EXPORT bool IsPdfExtension(const TString& extension);
VELCONNECT_EXPORT bool IsODataExtension(const TString& extension);
VELCONNECT_EXPORT bool IsStatExtension(const TString& extension);
VELCONNECT_EXPORT bool IsSpatialExtension(const TString& extension);
// A spatial extension, with the content or companion-file checks of ".json" and ".tab" files.
VELCONNECT_EXPORT bool IsSpatialFile(const TString& path);
// Whether the first 30 bytes of the file declare a GeoJSON or TopoJSON type; false when unreadable.
VELCONNECT_EXPORT bool IsSpatialJsonFile(const TString& path);
VELCONNECT_EXPORT bool IsVdeExtension(const TString& extension);   // any case
VELCONNECT_EXPORT bool IsQuillExtension(const TString& extension); // any case
VELCONNECT_EXPORT bool IsVwbxExtension(const TString& extension);
VELCONNECT_EXPORT bool IsVelorixExtension(const TString& extension);
} // namespace Registry

} // namespace Connect
