// The provider's null answers, and the null objects built on them.
#include "nullobjects.h"

#include "velconnect/errors/connectivityexception.h"
#include "velconnect/registry/registrationcontext.h"
#include "velconnect/strings/modulestrings.h"

#include "core/context.h"
#include "core/logging.h"
#include "core/lookup.h"

namespace Connect {
namespace {
// Source labels passed to the logic exceptions, one for the provider and one for the resolver
// registry.
const char* const kNullProviderSource = "connectors/velconnect/main/db/NullProvider";
const char* const kNullResolverRegistrySource =
    "connectors/velconnect/main/db/NullDataDrivenResolverRegistry";

// Throws a ConnectivityException whose message is the operation's name, with status Unimplemented.
// The code argument only tells the two callers apart.
[[noreturn]] void ThrowNoDatabase(const char* operation, uint32_t code) {
    throw ConnectivityException(
        TString(operation),
        TError::ErrorInfo(VelorixError::MakeError("DataSourceException", "AutoGen", code),
                          ErrorSource::Unknown, GrpcStatus::Unimplemented),
        ConnectivityErrorInfo(DataSourceExceptionType::Unknown, TString(), TString(), TString(), TString(),
                              TString(), "ConnectivityStage::Unknown"));
}

// Adds nothing, so each of its answers is Provider's default defined below.
class NullProvider final : public Provider {};

// Requires no attributes and resolves nothing. Every method returns at once or hands back its
// input.
class NullConnectionResolver final : public IConnectionResolver {
public:
    std::vector<TString> GetRequiredAttributes() const override { return {}; }
    // Only logs the class and ":subclass" values, empty when absent; the map is left as it came.
    void NormalizeConnectionAttributes(ConnectionAttributeMap& attributes) const override {
        LogMessage(Severity::Warning,
                   TFormatString("%1: no normalization applied, %2=%3, %4=%5")
                       .arg("Connect::NullConnectionResolver::NormalizeConnectionAttributes")
                       .arg("class")
                       .arg(LookupString(attributes, "class"))
                       .arg(":subclass")
                       .arg(LookupString(attributes, ":subclass")));
    }
    // Refuses every attribute map.
    bool CanResolve(const ConnectionAttributeMap&) const override { return false; }
    TString DescribeFailure(std::unique_ptr<VelorixException>) const override { return {}; }
    ConnectionAttributeMap
    ResolveConnectionAttributes(const ConnectionAttributeMap& attributes) const override {
        return attributes;
    }
};

// Stands in until the host sets its own: data-driven resolution without one is a host error.
class NullDataDrivenResolverRegistry final : public IDataDrivenResolverRegistry {
public:
    // Each method, even the HasResolvers question, raises a logic exception, so any use before the
    // host installs a real registry fails at once.
    std::shared_ptr<IDriverResolver> GetDriverResolver(const TString&) const override {
        ThrowLogicException(kNullResolverRegistrySource, __LINE__, "false");
    }
    std::unique_ptr<IConnectionResolver> GetConnectionResolver(const TString&) const override {
        ThrowLogicException(kNullResolverRegistrySource, __LINE__, "false");
    }
    bool HasResolvers(const TString&) const override {
        ThrowLogicException(kNullResolverRegistrySource, __LINE__, "false");
    }
    void RegisterResolvers(const TString&, const TString&) override {
        ThrowLogicException(kNullResolverRegistrySource, __LINE__, "false");
    }
};
} // namespace

// Interface destructors are defined here, out of line.
IOAuthProvider::~IOAuthProvider() = default;
IDriverResolver::~IDriverResolver() = default;
IConnectionResolver::~IConnectionResolver() = default;
IRegistrationContext::~IRegistrationContext() = default;

// Provider's defaults mostly answer false, zero, empty or null. The exceptions are noted where
// they occur.
Provider::~Provider() = default;
uint32_t Provider::GetCapabilityFlags() const {
    return 0;
}
bool Provider::UsesDataDrivenResolver() const {
    return false;
}
bool Provider::IsSupported() const {
    return false;
}
bool Provider::CanParticipateInFederatedConnection() const {
    return false;
}
bool Provider::FormattedNameNeededForKeychainMatching() const {
    return false;
}
int Provider::GetConnectionType() const {
    return 0;
}
TString Provider::GetDefaultPortNumber() const {
    return {};
}
int Provider::GetWebSupportLevel() const {
    return 0;
}
bool Provider::CanCreateOnWeb() const {
    return false;
}
bool Provider::CanEditOnWeb() const {
    return false;
}
std::vector<TString> Provider::GetFileExtensions() const {
    return {};
}
bool Provider::AllowsMultipleFiles() const {
    return false;
}
int Provider::GetListingCategory() const {
    return 0;
}
// The default sort rank is 1, not 0.
int Provider::GetSortRank() const {
    return 1;
}
int Provider::GetIconId() const {
    return 0;
}
int Provider::GetHelpTopicId() const {
    return 0;
}
// Adds no attributes.
void Provider::AddDefaultAttributes(ConnectionAttributeMap&, const TString&) const {}
Provider::AttributeValidator Provider::GetAttributeValidator() const {
    return {};
}
// Gives the "unknown type" text in the requested locale.
TString Provider::Describe(const TString& locale) const {
    return VelConnectStrings::LookupStringForLocale(VelConnectStrings::IDS_TYPE_UNKNOWN, locale);
}
uint32_t Provider::GetDescriptionStringId() const {
    return 0;
}
Provider::ConnectionNameFunction Provider::GetConnectionNameFunction() const {
    return {};
}
Provider::DSConnectionConfigFunction Provider::GetDSConnectionConfigFunction() const {
    return {};
}
std::shared_ptr<IDriverResolver> Provider::GetDriverResolver() const {
    return nullptr;
}
std::unique_ptr<IConnectionResolver> Provider::GetConnectionResolver() const {
    return nullptr;
}
int Provider::GetDefaultConnectTimeoutSeconds() const {
    return 0;
}
Provider::AttributesComparator Provider::GetAttributesComparator() const {
    // "no-eviction" is a hint about the pooled connection, not part of what it connects to; an empty value
    // and an absent attribute mean the same.
    return [](const ConnectionAttributeMap& requested, const ConnectionAttributeMap& pooled) {
        // For example, requested {server: a, port: "", no-eviction: x} against pooled {server: a,
        // user: b} matches. Attributes only in the pooled map are never looked at.
        for (const auto& [name, value] : requested) {
            if (name == "no-eviction")
                continue;
            const auto it = pooled.find(name);
            // When the attribute is missing from the pooled map, it fails only if the requested
            // value is non-empty. When it is present, the values must be equal.
            if (it == pooled.end() ? !value.isEmpty() : it->second != value)
                return false;
        }
        return true;
    };
}
// The connect and disconnect hooks do nothing.
Provider::ConnectionHook Provider::GetConnectHook() const {
    return [](const ConnectionAttributeMap&) {
    };
}
// The returned constructor throws on every call, so a provider relying on this default can never
// build a database.
Provider::DatabaseConstructor Provider::GetDatabaseConstructor() const {
    return [](const ConnectionAttributeMap&) -> IDatabase* {
        ThrowNoDatabase("Connect::NullProvider::GetDatabaseConstructor", 0x6C2B1E40);
    };
}
Provider::ConnectionHook Provider::GetDisconnectHook() const {
    return [](const ConnectionAttributeMap&) {
    };
}
// The default destructor throws as well, with its own code.
Provider::DatabaseDestructor Provider::GetDatabaseDestructor() const {
    return [](IDatabase*) {
        ThrowNoDatabase("Connect::NullProvider::GetDatabaseDestructor", 0x6C2B1E41);
    };
}
// The default protocol creator raises a logic exception.
Provider::ProtocolCreator Provider::GetProtocolCreator() const {
    return [](const ConnectionAttributeMap&) -> IProtocol* {
        ThrowLogicException(kNullProviderSource, __LINE__, "false");
    };
}
int Provider::GetMaxProtocolsPerConnection() const {
    return 0;
}
KeychainAttributeExtractorWrapper Provider::GetKeychainAttributeExtractor() const {
    return {};
}
int Provider::GetKeychainVersion() const {
    return 0;
}
Provider::FormatPropertiesFunction Provider::FormatProperties() const {
    return {};
}
Provider::FormatTableNameFunction Provider::FormatTableName() const {
    return nullptr;
}
Provider::GetConnectionFilesFunction Provider::GetConnectionFiles() const {
    return nullptr;
}
Provider::OutputConnectionFunction Provider::OutputConnection() const {
    return {};
}
int Provider::GetConnectionDialogId() const {
    return 0;
}
int Provider::GetAuthenticationDialogId() const {
    return 0;
}
int Provider::GetMetadataCacheSeconds() const {
    return 0;
}
int Provider::GetMaxIdentifierLength() const {
    return 0;
}
int Provider::GetMaxStatementLength() const {
    return 0;
}
// A function-local static lets a reference be returned. It is built on first use and is always
// empty.
const Provider::AuthOptionMap& Provider::GetAuthenticationOptionMap() const {
    static const AuthOptionMap none;
    return none;
}
Provider::AuthTypeDescriptions Provider::GetAuthenticationTypeDescriptions() const {
    return {};
}
bool Provider::MustImpersonate(const ConnectionAttributeMap&) const {
    return false;
}
int Provider::GetImpersonationMode() const {
    return 0;
}
Provider::ProtocolCustomizations
Provider::GetAllowableProtocolCustomizations(const ConnectionAttributeMap&) const {
    return {};
}
bool Provider::IsExtractBasedDataSource() const {
    return false;
}
// By default custom SQL is supported.
bool Provider::SupportsCustomSQL() const {
    return true;
}
bool Provider::IsValidCloudFileClass() const {
    return false;
}
bool Provider::SupportsExternalProtocol() const {
    return false;
}
bool Provider::SupportsInitialSQL() const {
    return false;
}
bool Provider::SupportsQueryBanding() const {
    return false;
}
std::shared_ptr<const NamedWDCInfo> Provider::GetNamedWDCInfo() const {
    return nullptr;
}
bool Provider::HasIntegratedAuth(const ConnectionAttributeMap&) const {
    return false;
}
// MayNeedAuth and NeedsAuth default to true, so authentication is assumed unless a provider says
// otherwise.
bool Provider::MayNeedAuth() const {
    return true;
}
bool Provider::NeedsAuth(const ConnectionAttributeMap&) const {
    return true;
}
bool Provider::IsOAuthProviderEnabled() const {
    return false;
}
std::shared_ptr<IOAuthProvider> Provider::GetOAuthProvider(bool) const {
    return nullptr;
}
bool Provider::HasKerberosRunAsAuth(const ConnectionAttributeMap&) const {
    return false;
}
// The object arrives by value; resetting it drops this reference before the refusal.
bool Provider::AcceptsForwardedObject(RefCntPtr<RefCntObject> object) const {
    object.reset();
    return false;
}
bool Provider::SupportsHybridDialog() const {
    return false;
}
bool Provider::SupportsConnectionWizard() const {
    return false;
}
bool Provider::SupportsTabbedAuthDialog() const {
    return false;
}
void Provider::OnRegistered(const TString&) const {}
std::shared_ptr<IConnectionDialogFactory> Provider::GetConnectionDialogFactory() const {
    return nullptr;
}
bool Provider::GetProperty(const TString&, TString&) const {
    return false;
}
bool Provider::ExcludedFromExternalProtocol() const {
    return false;
}
bool Provider::SupportDialectSelect() const {
    return false;
}
bool Provider::SupportOutputInPrep() const {
    return false;
}
TString Provider::GetDefaultDatabaseName() const {
    return {};
}
TString Provider::GetDriverDownloadUrl() const {
    return {};
}
TString Provider::GetDocumentationUrl() const {
    return {};
}
VersionNumber Provider::GetMinimumServerVersion() const {
    // The minimum server version defaults to 0.0.0.
    return VersionNumber({0, 0, 0});
}
bool Provider::ShouldGenerateRowNumber(const TString&) const {
    return false;
}
// The cache key is every attribute, unchanged; the set of names is ignored.
ConnectionAttributeMap Provider::GetQueryCacheKey(const ConnectionAttributeMap& attributes,
                                                  const std::set<TString>&) const {
    return attributes;
}
TString Provider::GetProductName() const {
    return {};
}

// Skips the test-mode check, which CreateNullProvider applies before calling it.
RefCntPtr<Provider> MakeNullProvider() {
    return RefCntPtr<Provider>(new NullProvider());
}

std::unique_ptr<IDataDrivenResolverRegistry> MakeNullDataDrivenResolverRegistry() {
    return std::make_unique<NullDataDrivenResolverRegistry>();
}

RefCntPtr<Provider> CreateNullProvider() {
    // The exported null provider may only be made in test mode; otherwise the assertion fails.
    VEL_LOGIC_ASSERT(AppConfig::GetInstance().GetTestMode(), "AppConfig::GetInstance().GetTestMode()",
                     kNullProviderSource);
    return MakeNullProvider();
}

// Unlike CreateNullProvider, this function has no test-mode check.
std::unique_ptr<IConnectionResolver> CreateNullConnectionResolver() {
    return std::make_unique<NullConnectionResolver>();
}
} // namespace Connect

// Defaulted virtual destructors of further interfaces, defined here out of line.
IDataDrivenResolverRegistry::~IDataDrivenResolverRegistry() = default;
IOAuthServiceClient::~IOAuthServiceClient() = default;
OAuthServiceClientRegistry::~OAuthServiceClientRegistry() = default;
IRelation::~IRelation() = default;
IDataConnection::~IDataConnection() = default;
IConnectionPropertyFormatter::~IConnectionPropertyFormatter() = default;
IDataConnectionFormatter::~IDataConnectionFormatter() = default;
