#pragma once
// Connect::Provider: what a connector module tells the library about one connection class. A module derives
// from it, overrides what its class answers and registers one provider per class into the connection class
// registry (velconnect/registry/registry.h). Every operation it does not override gives the null answer,
// the one the registry also gives for a class nobody registered. The operations keep their slot order: it is
// part of the library's boundary.

#include "velconnect/attributes/keychainattributeextractorwrapper.h"
#include "velconnect/export.h"
#include "velconnect/registry/hostinterfaces.h"

#include "core/refcount.h"
#include "core/values.h"
#include "core/version.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Connect {

class VELCONNECT_EXPORT Provider : public RefCntObject {
public:
    using AuthOptionMap = std::map<AuthenticationEnums::AuthOption, TString>;
    using AuthTypeDescriptions = std::map<TString, TString>;
    using AttributeValidator =
        std::function<bool(const ConnectionAttributeMap& attributes, TString& problem)>;
    using ConnectionNameFunction = std::function<TString(const ConnectionAttributeMap& attributes)>;
    using DSConnectionConfigFunction =
        std::function<bool(const TString& configName, ConnectionAttributeMap& attributes)>;
    // True when a pooled connection made for `pooled` may serve a request for `requested`.
    using AttributesComparator =
        std::function<bool(const ConnectionAttributeMap& requested, const ConnectionAttributeMap& pooled)>;
    using ConnectionHook = std::function<void(const ConnectionAttributeMap& attributes)>;
    using DatabaseConstructor = std::function<IDatabase*(const ConnectionAttributeMap& attributes)>;
    using DatabaseDestructor = std::function<void(IDatabase* database)>;
    using ProtocolCreator = std::function<IProtocol*(const ConnectionAttributeMap& attributes)>;
    using FormatPropertiesFunction =
        std::function<void(IConnectionPropertyFormatter& formatter, const IDataConnection& connection)>;
    using FormatTableNameFunction = TString (*)(const QualifiedName& name,
                                                const ConnectionAttributeMap& attributes);
    // Adds the files a connection reads to `files`; with `includeGenerated`, also the ones it writes.
    using GetConnectionFilesFunction = void (*)(const IDataConnection& connection,
                                                std::vector<TString>& files, bool includeGenerated);
    using OutputConnectionFunction =
        std::function<void(IDataConnectionFormatter& formatter, const IDataConnection& connection,
                           const XMLOutputContext& context)>;
    using ProtocolCustomizations = std::set<uint32_t>;

    ~Provider() override;                                        // 1
    virtual uint32_t GetCapabilityFlags() const;                 // 2
    virtual bool UsesDataDrivenResolver() const;                 // 3
    virtual bool IsSupported() const;                            // 4
    virtual bool CanParticipateInFederatedConnection() const;    // 5
    virtual bool FormattedNameNeededForKeychainMatching() const; // 6
    // 0 none, 1 file-based, 2 and 3 the two server kinds that a server's allowed-class lists govern.
    virtual int GetConnectionType() const;                  // 7
    virtual TString GetDefaultPortNumber() const;           // 8
    virtual int GetWebSupportLevel() const;                 // 9 (0..3)
    virtual bool CanCreateOnWeb() const;                    // 10
    virtual bool CanEditOnWeb() const;                      // 11
    virtual std::vector<TString> GetFileExtensions() const; // 12
    virtual bool AllowsMultipleFiles() const;               // 13
    // 1 listed among file data sources, 2 among server data sources, anything else in neither list.
    virtual int GetListingCategory() const;                                                             // 14
    virtual int GetSortRank() const;                                                                    // 15
    virtual int GetIconId() const;                                                                      // 16
    virtual int GetHelpTopicId() const;                                                                 // 17
    virtual void AddDefaultAttributes(ConnectionAttributeMap& attributes, const TString& locale) const; // 18
    virtual AttributeValidator GetAttributeValidator() const;                                           // 19
    // The display name in `locale` (empty: the caller's language).
    virtual TString Describe(const TString& locale) const;                           // 20
    virtual uint32_t GetDescriptionStringId() const;                                 // 21
    virtual ConnectionNameFunction GetConnectionNameFunction() const;                // 22
    virtual DSConnectionConfigFunction GetDSConnectionConfigFunction() const;        // 23
    virtual std::shared_ptr<IDriverResolver> GetDriverResolver() const;              // 24
    virtual std::unique_ptr<IConnectionResolver> GetConnectionResolver() const;      // 25
    virtual int GetDefaultConnectTimeoutSeconds() const;                             // 26
    virtual AttributesComparator GetAttributesComparator() const;                    // 27
    virtual ConnectionHook GetConnectHook() const;                                   // 28
    virtual DatabaseConstructor GetDatabaseConstructor() const;                      // 29
    virtual ConnectionHook GetDisconnectHook() const;                                // 30
    virtual DatabaseDestructor GetDatabaseDestructor() const;                        // 31
    virtual ProtocolCreator GetProtocolCreator() const;                              // 32
    virtual int GetMaxProtocolsPerConnection() const;                                // 33
    virtual KeychainAttributeExtractorWrapper GetKeychainAttributeExtractor() const; // 34
    virtual int GetKeychainVersion() const;                                          // 35
    virtual FormatPropertiesFunction FormatProperties() const;                       // 36
    virtual FormatTableNameFunction FormatTableName() const;                         // 37
    virtual GetConnectionFilesFunction GetConnectionFiles() const;                   // 38
    virtual OutputConnectionFunction OutputConnection() const;                       // 39
    virtual int GetConnectionDialogId() const;                                       // 40
    virtual int GetAuthenticationDialogId() const;                                   // 41
    virtual int GetMetadataCacheSeconds() const;                                     // 42
    virtual int GetMaxIdentifierLength() const;                                      // 43
    virtual int GetMaxStatementLength() const;                                       // 44
    virtual const AuthOptionMap& GetAuthenticationOptionMap() const;                 // 45
    virtual AuthTypeDescriptions GetAuthenticationTypeDescriptions() const;          // 46
    virtual bool MustImpersonate(const ConnectionAttributeMap& attributes) const;    // 47
    virtual int GetImpersonationMode() const;                                        // 48
    virtual ProtocolCustomizations
    GetAllowableProtocolCustomizations(const ConnectionAttributeMap& attributes) const; // 49
    virtual bool IsExtractBasedDataSource() const;                                      // 50
    virtual bool SupportsCustomSQL() const;                                             // 51
    virtual bool IsValidCloudFileClass() const;                                         // 52
    virtual bool SupportsExternalProtocol() const;                                      // 53
    virtual bool SupportsInitialSQL() const;                                            // 54
    virtual bool SupportsQueryBanding() const;                                          // 55
    // Null unless the class is a named web data connector.
    virtual std::shared_ptr<const NamedWDCInfo> GetNamedWDCInfo() const;               // 56
    virtual bool HasIntegratedAuth(const ConnectionAttributeMap& attributes) const;    // 57
    virtual bool MayNeedAuth() const;                                                  // 58
    virtual bool NeedsAuth(const ConnectionAttributeMap& attributes) const;            // 59
    virtual bool IsOAuthProviderEnabled() const;                                       // 60
    virtual std::shared_ptr<IOAuthProvider> GetOAuthProvider(bool required) const;     // 61
    virtual bool HasKerberosRunAsAuth(const ConnectionAttributeMap& attributes) const; // 62
    // An object the host hands to the class's module; the provider keeps it or lets it go.
    virtual bool AcceptsForwardedObject(RefCntPtr<RefCntObject> object) const; // 63
    virtual bool SupportsHybridDialog() const;                                 // 64
    virtual bool SupportsConnectionWizard() const;                             // 65
    virtual bool SupportsTabbedAuthDialog() const;                             // 66
    // Called by the host once the provider is registered under `connectionClass`.
    virtual void OnRegistered(const TString& connectionClass) const;                      // 67
    virtual std::shared_ptr<IConnectionDialogFactory> GetConnectionDialogFactory() const; // 68
    // Leaves `value` untouched when the class has no such property.
    virtual bool GetProperty(const TString& name, TString& value) const;        // 69
    virtual bool ExcludedFromExternalProtocol() const;                          // 70
    virtual bool SupportDialectSelect() const;                                  // 71
    virtual bool SupportOutputInPrep() const;                                   // 72
    virtual TString GetDefaultDatabaseName() const;                             // 73
    virtual TString GetDriverDownloadUrl() const;                               // 74
    virtual TString GetDocumentationUrl() const;                                // 75
    virtual VersionNumber GetMinimumServerVersion() const;                      // 76
    virtual bool ShouldGenerateRowNumber(const TString& connectionClass) const; // 77
    // The attributes that identify the connection's cached query results; `excluded` names ones to leave out.
    virtual ConnectionAttributeMap GetQueryCacheKey(const ConnectionAttributeMap& attributes,
                                                    const std::set<TString>& excluded) const; // 78
    virtual TString GetProductName() const;                                                   // 79

protected:
    Provider() = default;
};

// A provider that gives the null answer to everything, with one reference. Tests only: outside test mode
// this is a logic error.
VELCONNECT_EXPORT RefCntPtr<Provider> CreateNullProvider();

// A connection resolver that changes nothing (and says so in the log).
VELCONNECT_EXPORT std::unique_ptr<IConnectionResolver> CreateNullConnectionResolver();

} // namespace Connect
