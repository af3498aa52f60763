// RegistryImpl: the connection class registry. Every question about a class goes to the class's provider;
// an empty or unregistered class gets the null provider's answer and a warning.
#include "cloudfileclasses.h"
#include "nullobjects.h"

#include "velconnect/registry/dataclassformatter.h"
#include "velconnect/registry/registry.h"

#include "core/context.h"
#include "core/logging.h"
#include "core/lookup.h"
#include "core/sync.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace Connect {
namespace {
// Source label reported by every VEL_LOGIC_ASSERT in this file.
const char* const kSource = "connectors/velconnect/main/db/ConnectRegistry";

// Feature switches the registry asks about.
constexpr uint32_t kWebConnectionForAllFlag = 0x18839949;
// With a provider web support level of 2, this switch makes web connection available; see
// IsWebConnectionSupported.
constexpr uint32_t kWebConnectionLevel2Flag = 0xFE7A3E63;
// Turns on web creation for every supported class, skipping both the server allow-list and the
// provider's CanCreateOnWeb.
constexpr uint32_t kWebCreateForAllFlag = 0x40B18CFA;
// Turns on web editing for every supported class, skipping both the server allow-list and the
// provider's CanEditOnWeb.
constexpr uint32_t kWebEditForAllFlag = 0x18E5C898;
// ShouldGenerateRowNumber asks the provider only when this switch is on and the process is the
// prep application.
constexpr uint32_t kRowNumbersInPrepFlag = 0xF32029D7;

// Merges the two comma-separated allow-list options into one set of trimmed, lower-cased class
// names. For example, " MySQL, oracle" and "Postgres" give {mysql, oracle, postgres}. When both
// options are empty the set is empty, and IsAllowedByServer treats that as no restriction.
std::set<TString> ReadAllowedClasses() {
    std::set<TString> allowed;
    for (const TString& option : {velorix::appoptions::AllowedConnectionsDatasource(),
                                  velorix::appoptions::AllowedConnectionsLivedb()}) {
        if (option.isEmpty())
            continue;
        for (const TString& piece : option.Split(','))
            allowed.insert(piece.trimmed().toLower());
    }
    return allowed;
}

// The external-protocol policy is fixed for the process, except in test mode, where tests change it.
int ExternalProtocolPolicy() {
    // testMode is latched on the first call, so changing test mode afterwards does not change
    // which branch is taken. Outside test mode the policy is also read only once.
    static const bool testMode = AppConfig::GetInstance().GetTestMode();
    static const int policy = AppConfig::GetUseExternalProtocol();
    return testMode ? AppConfig::GetUseExternalProtocol() : policy;
}

// Every operation is const, including registration and the setters; those write the mutable
// members below.
class RegistryImpl final : public IRegistry {
public:
    // The allow-list is read once here, so option changes after construction are not seen.
    // m_nullResolverRegistry is declared before m_resolverRegistry, so it is built first and the
    // resolver pointer starts with a valid target. The resolver queries therefore work before
    // SetDataDrivenResolverRegistry is called.
    RegistryImpl()
        : m_allowedClasses(ReadAllowedClasses()), m_nullProvider(MakeNullProvider()),
          m_nullResolverRegistry(MakeNullDataDrivenResolverRegistry()),
          m_resolverRegistry(m_nullResolverRegistry.get()) {}

    // A null provider trips the assertion. Registering a class a second time replaces its earlier
    // provider.
    void RegisterProvider(const TString& connectionClass, RefCntPtr<Provider> provider) const override {
        VEL_LOGIC_ASSERT(provider, "provider", kSource);
        m_providers[connectionClass] = std::move(provider);
    }

    // Unlike Lookup, this returns an empty pointer for an unknown class, with no warning and no
    // null-provider fallback.
    RefCntPtr<Provider> GetProvider(const TString& connectionClass) const override {
        const auto it = m_providers.find(connectionClass);
        return it == m_providers.end() ? RefCntPtr<Provider>() : it->second;
    }

    // The order follows the hash map and is unspecified; GetDataSourceClasses gives a sorted
    // listing by category.
    std::vector<TString> GetAllDataSourceClasses() const override {
        std::vector<TString> classes;
        classes.reserve(m_providers.size());
        for (const auto& entry : m_providers)
            classes.push_back(entry.first);
        return classes;
    }

    // This and the other one-line queries go through Lookup. An empty or unknown class therefore
    // logs a warning naming the method and gets the null provider's answer.
    bool SupportsHybridDialog(const TString& c) const override {
        return Lookup(c, "Connect::RegistryImpl::SupportsHybridDialog").SupportsHybridDialog();
    }
    bool SupportsTabbedAuthDialog(const TString& c) const override {
        return Lookup(c, "Connect::RegistryImpl::SupportsTabbedAuthDialog").SupportsTabbedAuthDialog();
    }
    bool CanParticipateInFederatedConnection(const TString& c) const override {
        return Lookup(c, "Connect::RegistryImpl::CanParticipateInFederatedConnection")
            .CanParticipateInFederatedConnection();
    }
    // Only the presence of the provider's connection-config function is tested; the function is
    // not called.
    bool CanUseDSConnectionConfigToDriveUI(const TString& c) const override {
        return bool(Lookup(c, "Connect::RegistryImpl::CanUseDSConnectionConfigToDriveUI")
                        .GetDSConnectionConfigFunction());
    }
    bool FormattedNameNeededForKeychainMatching(const TString& c) const override {
        return Lookup(c, "Connect::RegistryImpl::FormattedNameNeededForKeychainMatching")
            .FormattedNameNeededForKeychainMatching();
    }

    // An OAuth service client registered for the class takes precedence over the provider.
    // Otherwise the provider's answer is returned when its OAuth is enabled or the caller does not
    // require one. A required provider for a class whose OAuth is disabled logs a warning and
    // yields null. If no client registry has been set, OAuthClient logs and the provider path is
    // taken.
    std::shared_ptr<IOAuthProvider> GetOAuthProvider(const TString& c, bool required) const override {
        if (const std::shared_ptr<IOAuthServiceClient> client = OAuthClient(c))
            return client->GetOAuthProvider(required);
        const Provider& provider = Lookup(c, "Connect::RegistryImpl::GetOAuthProvider");
        if (provider.IsOAuthProviderEnabled() || !required)
            return provider.GetOAuthProvider(required);
        LogMessage(Severity::Warning, TFormatString("OAuthProvider was null unexpectedly for %1.").arg(c));
        return nullptr;
    }

    // Same precedence as GetOAuthProvider: when a service client exists, its answer overrides the
    // provider's.
    bool IsOAuthProviderEnabled(const TString& c) const override {
        if (const std::shared_ptr<IOAuthServiceClient> client = OAuthClient(c))
            return client->IsOAuthProviderEnabled();
        return Lookup(c, "Connect::RegistryImpl::IsOAuthProviderEnabled").IsOAuthProviderEnabled();
    }

    TString Describe(const TString& c, const TString& locale) const override {
        return Lookup(c, "Connect::RegistryImpl::Describe").Describe(locale);
    }
    bool SupportDialectSelect(const TString& c) const override {
        return Lookup(c, "Connect::RegistryImpl::SupportDialectSelect").SupportDialectSelect();
    }

    // Picks the provider's description keyed by the authentication type.
    TString DescribeAuthenticationType(const TString& c, const TString& authenticationType) const override {
        const Provider::AuthTypeDescriptions descriptions =
            Lookup(c, "Connect::RegistryImpl::DescribeAuthenticationType")
                .GetAuthenticationTypeDescriptions();
        return LookupString(descriptions, authenticationType);
    }

    // An option the provider does not map yields an empty string.
    TString GetAuthenticationAttribute(const TString& c,
                                       AuthenticationEnums::AuthOption option) const override {
        const Provider::AuthOptionMap& options =
            Lookup(c, "Connect::RegistryImpl::GetAuthenticationAttribute").GetAuthenticationOptionMap();
        const auto it = options.find(option);
        return it == options.end() ? TString() : it->second;
    }

    // Reverse lookup that scans for the first option whose mapped string equals value. No match
    // gives AuthNone, and if two options share a string, the first in map order wins.
    AuthenticationEnums::AuthOption GetAuthenticationOption(const TString& c,
                                                            const TString& value) const override {
        const Provider::AuthOptionMap& options =
            Lookup(c, "Connect::RegistryImpl::GetAuthenticationOption").GetAuthenticationOptionMap();
        for (const auto& [option, mapped] : options)
            if (mapped == value)
                return option;
        return AuthenticationEnums::AuthNone;
    }

    // kind 1 lists file classes and kind 2 server classes; any other value trips the assertion.
    // Classes whose provider reports that listing category are sorted by rank, then by lower-cased
    // en_US description. For example, rank 1 "Oracle", rank 1 "mysql" and rank 0 "Text" come out
    // as Text, mysql, Oracle.
    std::vector<TString> GetDataSourceClasses(int kind) const override {
        VEL_LOGIC_ASSERT(kind == 1 || kind == 2, "false", kSource);
        const char* const context = kind == 1 ? "Connect::RegistryImpl::GetFileDataSourceClasses"
                                              : "Connect::RegistryImpl::GetServerDataSourceClasses";
        struct Listed {
            int rank;
            TString description; // lower-cased English display name
            TString connectionClass;
        };
        std::vector<Listed> listed;
        for (const auto& [connectionClass, provider] : m_providers) {
            const Provider& p = Lookup(connectionClass, context);
            if (p.GetListingCategory() == kind)
                listed.push_back({p.GetSortRank(), p.Describe("en_US").toLower(), connectionClass});
        }
        // std::sort is not stable, so entries equal in both rank and description have no fixed
        // relative order.
        std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
            return a.rank != b.rank ? a.rank < b.rank : a.description < b.description;
        });
        std::vector<TString> classes;
        classes.reserve(listed.size());
        // Moving the names out is fine because listed is not used after this loop.
        for (Listed& l : listed)
            classes.push_back(std::move(l.connectionClass));
        return classes;
    }

    TString GetDefaultPortNumber(const TString& c) const override {
        return Lookup(c, "Connect::RegistryImpl::GetDefaultPortNumber").GetDefaultPortNumber();
    }

    // Only connection types 2 and 3 are checked against the allow-list; every other type is
    // allowed. An empty allow-list allows all classes. The class is lower-cased before the check,
    // so "MySQL" matches an entry "mysql".
    bool IsAllowedByServer(const TString& c) const override {
        const int type = Lookup(c, "Connect::RegistryImpl::IsAllowedByServer").GetConnectionType();
        if (type != 2 && type != 3)
            return true;
        return m_allowedClasses.empty() || m_allowedClasses.count(c.toLower()) != 0;
    }

    bool IsSupported(const TString& c) const override {
        return Lookup(c, "Connect::RegistryImpl::IsSupported").IsSupported();
    }

    // Level 3 is always supported, and the for-all switch supports every class. Level 2 needs its
    // own switch, and any other level is refused. An unknown class gets the null provider's level.
    bool IsWebConnectionSupported(const TString& c) const override {
        const int level = Lookup(c, "Connect::RegistryImpl::IsWebConnectionSupported").GetWebSupportLevel();
        if (level == 3 || FeatureFlags::IsOn(kWebConnectionForAllFlag))
            return true;
        return level == 2 && FeatureFlags::IsOn(kWebConnectionLevel2Flag);
    }

    // Unsupported classes are refused before any switch is checked. The for-all switch then skips
    // both the server allow-list and the provider's CanCreateOnWeb.
    bool IsWebCreateConnectionSupported(const TString& c) const override {
        if (!IsSupported(c))
            return false;
        if (FeatureFlags::IsOn(kWebCreateForAllFlag))
            return true;
        return IsAllowedByServer(c) &&
               Lookup(c, "Connect::RegistryImpl::IsWebCreateConnectionSupported").CanCreateOnWeb();
    }

    // Same order as IsWebCreateConnectionSupported, using the edit switch and CanEditOnWeb.
    bool IsWebEditConnectionSupported(const TString& c) const override {
        if (!IsSupported(c))
            return false;
        if (FeatureFlags::IsOn(kWebEditForAllFlag))
            return true;
        return IsAllowedByServer(c) &&
               Lookup(c, "Connect::RegistryImpl::IsWebEditConnectionSupported").CanEditOnWeb();
    }

    bool IsExtractBasedDataSource(const TString& c) const override {
        return Lookup(c, "Connect::RegistryImpl::IsExtractBasedDataSource").IsExtractBasedDataSource();
    }
    bool IsFileBasedDataSource(const TString& c) const override {
        // Connection type 1 is the file-based type.
        return Lookup(c, "Connect::RegistryImpl::IsFileBasedDataSource").GetConnectionType() == 1;
    }
    // A plain membership test that logs no warning, unlike the Lookup-based queries.
    bool HasProvider(const TString& c) const override { return m_providers.count(c) != 0; }
    bool IsValidCloudFileClass(const TString& c) const override {
        return Lookup(c, "Connect::RegistryImpl::IsValidCloudFileClass").IsValidCloudFileClass();
    }
    bool IsNamedWDCClass(const TString& c) const override {
        return Lookup(c, "Connect::RegistryImpl::IsNamedWDCClass").GetNamedWDCInfo() != nullptr;
    }

    // Uses GetProvider rather than Lookup, so an unknown class returns false quietly instead of
    // offering the object to the null provider.
    bool ForwardObjectToProvider(const TString& c, RefCntPtr<RefCntObject> object) const override {
        const RefCntPtr<Provider> provider = GetProvider(c);
        return provider && provider->AcceptsForwardedObject(std::move(object));
    }

    bool IsExternalProtocolSupported(const TString& c) const override {
        // A policy of 0 turns the feature off for every class before any provider is asked.
        // Otherwise the provider must support the protocol and must not be excluded from it.
        if (ExternalProtocolPolicy() == 0)
            return false;
        const Provider& provider = Lookup(c, "Connect::RegistryImpl::IsExternalProtocolSupported");
        return provider.SupportsExternalProtocol() && !provider.ExcludedFromExternalProtocol();
    }

    Provider::ProtocolCustomizations
    GetAllowableProtocolCustomizations(const ConnectionAttributeMap& attributes) const override {
        // The class is taken from the attributes' "class" entry, as in the other attribute-based
        // queries below.
        return Lookup(ClassOf(attributes), "Connect::RegistryImpl::GetAllowableProtocolCustomizations")
            .GetAllowableProtocolCustomizations(attributes);
    }

    bool HasProperty(const TString& c, const TString& name) const override {
        // The fetched value is discarded, so only the property's presence is reported.
        TString scratch;
        return GetProperty(c, name, scratch);
    }
    bool GetProperty(const TString& c, const TString& name, TString& value) const override {
        return Lookup(c, "Connect::RegistryImpl::GetProperty").GetProperty(name, value);
    }

    void FormatProperties(const TString& c, IConnectionPropertyFormatter& formatter,
                          const IDataConnection& connection) const override {
        // A provider may supply its own formatter function; without one, the shared
        // DataClassFormatter default is used. FormatTableName and OutputConnection follow the same
        // pattern.
        if (const auto format = Lookup(c, "Connect::RegistryImpl::FormatProperties").FormatProperties())
            format(formatter, connection);
        else
            DataClassFormatter::FormatProperties(formatter, connection);
    }

    TString FormatTableName(const TString& c, const QualifiedName& name,
                            const ConnectionAttributeMap& attributes) const override {
        if (const auto format = Lookup(c, "Connect::RegistryImpl::FormatTableName").FormatTableName())
            return format(name, attributes);
        return DataClassFormatter::FormatTableName(name, attributes);
    }

    void GetConnectionFiles(const IDataConnection& connection, std::vector<TString>& files,
                            bool includeGenerated) const override {
        // The class comes from the connection's own "class" attribute. When the provider has no
        // gather function, nothing is appended to files.
        const TString c = GetAttributeValue(connection.GetAttributes(), "class");
        if (const auto gather = Lookup(c, "Connect::RegistryImpl::GetConnectionFiles").GetConnectionFiles())
            gather(connection, files, includeGenerated);
    }

    void OutputConnection(const TString& c, IDataConnectionFormatter& formatter,
                          const IDataConnection& connection, const XMLOutputContext& context) const override {
        if (const auto output = Lookup(c, "Connect::RegistryImpl::OutputConnection").OutputConnection())
            output(formatter, connection, context);
        else
            DataClassFormatter::OutputConnection(formatter, connection, context);
    }

    bool MayNeedAuth(const TString& c) const override {
        return Lookup(c, "Connect::RegistryImpl::MayNeedAuth").MayNeedAuth();
    }
    bool NeedsAuth(const ConnectionAttributeMap& attributes) const override {
        return Lookup(ClassOf(attributes), "Connect::RegistryImpl::NeedsAuth").NeedsAuth(attributes);
    }
    bool HasIntegratedAuth(const ConnectionAttributeMap& attributes) const override {
        return Lookup(ClassOf(attributes), "Connect::RegistryImpl::HasIntegratedAuth")
            .HasIntegratedAuth(attributes);
    }
    bool HasKerberosRunAsAuth(const ConnectionAttributeMap& attributes) const override {
        return Lookup(ClassOf(attributes), "Connect::RegistryImpl::HasKerberosRunAsAuth")
            .HasKerberosRunAsAuth(attributes);
    }
    bool MustImpersonate(const ConnectionAttributeMap& attributes) const override {
        return Lookup(ClassOf(attributes), "Connect::RegistryImpl::MustImpersonate")
            .MustImpersonate(attributes);
    }

    std::shared_ptr<IDriverResolver>
    GetDriverResolver(const ConnectionAttributeMap& attributes) const override {
        // A data-driven resolver for the key takes precedence; otherwise the key's provider
        // supplies one. A key that is not registered, such as a subclass name, falls back to the
        // null provider with a warning.
        const TString key = ResolverKey(attributes);
        if (std::shared_ptr<IDriverResolver> resolver = m_resolverRegistry->GetDriverResolver(key))
            return resolver;
        return Lookup(key, "Connect::RegistryImpl::GetDriverResolver").GetDriverResolver();
    }

    std::unique_ptr<IConnectionResolver>
    GetConnectionResolver(const ConnectionAttributeMap& attributes) const override {
        // A data-driven connection resolver is used only when the provider opts in through
        // UsesDataDrivenResolver. If one exists but the provider has not opted in, a null
        // connection resolver is returned rather than the provider's own. The provider's resolver
        // is used only when the data-driven registry has none.
        const TString key = ResolverKey(attributes);
        std::unique_ptr<IConnectionResolver> resolver = m_resolverRegistry->GetConnectionResolver(key);
        const Provider& provider = Lookup(key, "Connect::RegistryImpl::GetConnectionResolver");
        if (resolver)
            return provider.UsesDataDrivenResolver() ? std::move(resolver) : CreateNullConnectionResolver();
        return provider.GetConnectionResolver();
    }

    void SetDataDrivenResolverRegistry(IDataDrivenResolverRegistry* registry) const override {
        // The pointer is stored without taking ownership, so the given registry must outlive its
        // use here.
        m_resolverRegistry = registry;
    }
    void SetOAuthServiceClientRegistry(OAuthServiceClientRegistry* registry) const override {
        m_oauthRegistry = registry;
    }

    ProxyConstructor GetProxyConstructor() const override {
        // Trips the assertion when no non-empty constructor has been set through
        // SetProxyConstructor.
        VEL_LOGIC_ASSERT(m_proxyCtor, "m_proxyCtor", kSource);
        return m_proxyCtor;
    }
    void SetProxyConstructor(ProxyConstructor constructor) const override {
        m_proxyCtor = std::move(constructor);
    }

    bool SupportOutputInPrep(const TString& c) const override {
        return Lookup(c, "Connect::RegistryImpl::SupportOutputInPrep").SupportOutputInPrep();
    }

    bool ShouldGenerateRowNumber(const TString& c) const override {
        // The global checks come first. The provider is asked, and an unknown class warned about,
        // only when the switch is on and the process is the prep application.
        return FeatureFlags::IsOn(kRowNumbersInPrepFlag) && AppConfig::IsVelorixPrep() &&
               Lookup(c, "Connect::RegistryImpl::ShouldGenerateRowNumber").ShouldGenerateRowNumber(c);
    }

    ConnectionAttributeMap GetQueryCacheKey(const ConnectionAttributeMap& attributes) const override {
        return Lookup(ClassOf(attributes), "Connect::RegistryImpl::GetQueryCacheKey")
            .GetQueryCacheKey(attributes, std::set<TString>());
    }

private:
    static TString ClassOf(const ConnectionAttributeMap& attributes) {
        return LookupString(attributes, "class");
    }

    // The provider of a class; the null provider, with a warning naming `context`, for an empty or
    // unregistered class.
    const Provider& Lookup(const TString& connectionClass, const char* context) const {
        // An empty class is checked first so that it gets its own warning rather than a failed map
        // search. The context string appears only in the warning text, which shows where the bad
        // class came from.
        if (connectionClass.isEmpty()) {
            LogMessage(Severity::Warning, TString(context) + ": unexpected empty dbClass argument");
            return *m_nullProvider;
        }
        const auto it = m_providers.find(connectionClass);
        if (it != m_providers.end())
            return *it->second;
        LogMessage(Severity::Warning, TString(context) + ": provider not found for " + connectionClass);
        return *m_nullProvider;
    }

    std::shared_ptr<IOAuthServiceClient> OAuthClient(const TString& connectionClass) const {
        // Both warnings are logged on every call until SetOAuthServiceClientRegistry is called;
        // meanwhile the callers fall back to the provider.
        if (!m_oauthRegistry) {
            LogMessage(Severity::Warning, "OAuthServiceClientRegistry is null.");
            LogMessage(Severity::Warning,
                       "ConnectRegistry has not been correctly initialized via RegisterDataSources.");
            return nullptr;
        }
        return m_oauthRegistry->GetClient(connectionClass);
    }

    // The class whose resolvers serve the connection: a remote domain when the connection goes through one,
    // else its subclass when the connection cannot use an external protocol, else its class.
    TString ResolverKey(const ConnectionAttributeMap& attributes) const {
        // The mere presence of "rqs-path" decides this case; its value is not read. Otherwise,
        // take class "a" with subclass "b". If "a" supports the external protocol, or this process
        // is an external-protocol server, the key stays "a"; otherwise it becomes "b". With no
        // subclass, the protocol check is skipped.
        if (attributes.count("rqs-path") != 0)
            return "remote-domain";
        const TString connectionClass = ClassOf(attributes);
        const TString subclass = LookupString(attributes, ":subclass");
        if (!subclass.isEmpty() && !IsExternalProtocolSupported(connectionClass) &&
            !AppConfig::GetInstance().GetIsExternalProtocolServer())
            return subclass;
        return connectionClass;
    }

    // Filled by the host at start-up through the const registration operations, then only read.
    mutable std::unordered_map<TString, RefCntPtr<Provider>> m_providers;
    // Lower-cased class names from the allow-list options; an empty set means no restriction.
    const std::set<TString> m_allowedClasses;
    // Answers queries for empty and unknown classes. Lookup returns references to it, so it must
    // live as long as the registry.
    const RefCntPtr<Provider> m_nullProvider;
    mutable ProxyConstructor m_proxyCtor;
    // Owns the default resolver registry, so m_resolverRegistry has a target before one is set.
    const std::unique_ptr<IDataDrivenResolverRegistry> m_nullResolverRegistry;
    // Not owned; it points at the owned null registry until SetDataDrivenResolverRegistry replaces
    // it.
    mutable IDataDrivenResolverRegistry* m_resolverRegistry;
    // Not owned; while null, OAuthClient warns and returns no client.
    mutable OAuthServiceClientRegistry* m_oauthRegistry = nullptr;
};
} // namespace

IRegistry::~IRegistry() = default;

namespace Registry {
const IRegistry& Instance() {
    // Never destroyed: providers and hosts may still ask while the process shuts down.
    static InitOnce* const once = new InitOnce();
    // The language initializes this function-static pointer once, in a thread-safe way, from the
    // registry made through InitOnce. Later calls return it directly.
    static const IRegistry* const instance =
        once->Get<std::shared_ptr<IRegistry>>([] { return std::shared_ptr<IRegistry>(new RegistryImpl()); })
            .get();
    return *instance;
}

// Gives tests a registry of their own, whose registrations are separate from Instance()'s. Calling
// it outside test mode trips the assertion.
std::unique_ptr<IRegistry> CreateTestInstance() {
    VEL_LOGIC_ASSERT(AppConfig::GetInstance().GetTestMode(), "AppConfig::GetInstance().GetTestMode()",
                     kSource);
    return std::make_unique<RegistryImpl>();
}
} // namespace Registry
} // namespace Connect
