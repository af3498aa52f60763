/*
 * Exercises the connect registry through test instances created per test, so providers registered
 * in one test never reach the process-wide instance. A typical test registers FakeProvider
 * objects, changes feature flags, application options or the process kind, and checks the
 * registry's answers. Several tests are table-driven, with a fresh registry for each row. Local
 * fakes stand in for driver resolvers, data-driven resolver registries and OAuth service clients,
 * and they record what they were asked. The static class-rule helpers are checked without the
 * fixture.
 */
#include "registry_fixture.h"

#include "core/errors.h"
#include "core/lookup.h"

#include <cstdlib>
#include <set>

using Connect::IRegistry;

namespace {
// Creating a test instance needs test mode, which the fixture's SetUp provides.
std::unique_ptr<IRegistry> MakeRegistry() {
    return Connect::Registry::CreateTestInstance();
}

// OAuth provider that only reports the id it was built with, so a test can tell whose provider
// came back.
class FixedOAuthProvider : public Connect::IOAuthProvider {
public:
    explicit FixedOAuthProvider(TString id) : m_id(std::move(id)) {}
    TString GetProviderId() const override { return m_id; }

private:
    TString m_id;
};
} // namespace

class ClassRegistry : public HostContextTest {};

TEST_F(ClassRegistry, EmptyAndUnknownClassesGetNullAnswersAndAWarning) {
    const auto registry = MakeRegistry();
    // An empty class name answers false and logs one warning.
    EXPECT_FALSE(registry->IsFileBasedDataSource(""));
    EXPECT_EQ(Warnings(),
              std::vector<TString>{
                  "Connect::RegistryImpl::IsFileBasedDataSource: unexpected empty dbClass argument"});
    // Clearing the sink keeps each Warnings comparison limited to the call just made.
    log.Sink().Clear();
    EXPECT_EQ(registry->Describe("nosuch", "en_US"), TString("unknown"));
    EXPECT_EQ(Warnings(),
              std::vector<TString>{"Connect::RegistryImpl::Describe: provider not found for nosuch"});
    log.Sink().Clear();
    // The silent variants.
    EXPECT_FALSE(registry->GetProvider("nosuch"));
    EXPECT_FALSE(registry->HasProvider("nosuch"));
    // Forwarding to an unknown class reports false without logging.
    EXPECT_FALSE(registry->ForwardObjectToProvider("nosuch", nullptr));
    EXPECT_TRUE(Warnings().empty());
    // Null answers that are not false.
    EXPECT_TRUE(registry->MayNeedAuth("nosuch"));
    EXPECT_TRUE(registry->NeedsAuth({{"class", "nosuch"}}));
    EXPECT_TRUE(registry->IsAllowedByServer("nosuch"));
    // An unknown class's cache key is the full attribute map unchanged, including the class entry.
    EXPECT_EQ(registry->GetQueryCacheKey({{"class", "nosuch"}, {"server", "a"}}),
              (ConnectionAttributeMap{{"class", "nosuch"}, {"server", "a"}}));
}

TEST_F(ClassRegistry, RegisteringAClassAgainReplacesItsProvider) {
    const auto registry = MakeRegistry();
    const RefCntPtr<FakeProvider> first = MakeFakeProvider();
    const RefCntPtr<FakeProvider> second = MakeFakeProvider();
    first->description = "First";
    second->description = "Second";
    second->connectionType = 1;
    registry->RegisterProvider("acme", first);
    // The second registration replaces the first under the same key, and the class list still
    // holds acme only once.
    registry->RegisterProvider("acme", second);
    EXPECT_EQ(registry->Describe("acme", ""), TString("Second"));
    // The answer comes from the second provider, whose connection type is 1.
    EXPECT_TRUE(registry->IsFileBasedDataSource("acme"));
    EXPECT_EQ(registry->GetProvider("acme"), RefCntPtr<Connect::Provider>(second.get()));
    EXPECT_EQ(registry->GetAllDataSourceClasses(), std::vector<TString>{"acme"});
    EXPECT_EQ(first->GetReferenceCount(), 1); // only the test holds the replaced provider
    // A null provider is refused with a logic exception.
    EXPECT_THROW(registry->RegisterProvider("acme", nullptr), LogicException);
}

TEST_F(ClassRegistry, ServerAllowListsAreTrimmedAndLowerCased) {
    // Each row sets both allow-list options, builds a fresh registry and registers one class with
    // the given connection type. Read together, the rows expect the livedb list to restrict types
    // 2 and 3 and the datasource list to restrict type 2. Entries are trimmed and matched against
    // the class without regard to case; empty options allow everything, and a list of only commas
    // allows nothing. For example, " Postgres , MySQL " admits MySQL of type 3 but rejects oracle
    // of type 2, while oracle of type 1 passes.
    const struct {
        const char* datasourceOption;
        const char* livedbOption;
        const char* connectionClass;
        int connectionType;
        bool allowed;
    } cases[] = {
        {"", "", "oracle", 2, true},
        {"", " Postgres , MySQL ", "postgres", 2, true},
        {"", " Postgres , MySQL ", "mysql", 3, true},
        {"", " Postgres , MySQL ", "MySQL", 3, true},
        {"", " Postgres , MySQL ", "oracle", 2, false},
        {"", " Postgres , MySQL ", "oracle", 3, false},
        {"", " Postgres , MySQL ", "oracle", 1, true},
        {"", " Postgres , MySQL ", "oracle", 0, true},
        {"oracle", "", "oracle", 2, true},
        {"oracle", "", "postgres", 2, false},
        {"oracle", "postgres", "postgres", 3, true},
        {",,", "", "oracle", 2, false},
    };
    for (const auto& c : cases) {
        ApplicationOptions::Set("AllowedConnectionsDatasource", c.datasourceOption);
        ApplicationOptions::Set("AllowedConnectionsLivedb", c.livedbOption);
        const auto registry = MakeRegistry();
        const RefCntPtr<FakeProvider> provider = MakeFakeProvider();
        provider->connectionType = c.connectionType;
        registry->RegisterProvider(c.connectionClass, provider);
        EXPECT_EQ(registry->IsAllowedByServer(c.connectionClass), c.allowed)
            << c.datasourceOption << " | " << c.livedbOption << " | " << c.connectionClass << " type "
            << c.connectionType;
    }
}

TEST_F(ClassRegistry, ClassListsSortByRankThenLowerCasedDescription) {
    const auto registry = MakeRegistry();
    // Registers a provider with the listing category, rank and description that the class lists
    // filter and sort on.
    const auto add = [&](const char* cls, int category, int rank, const char* description) {
        const RefCntPtr<FakeProvider> p = MakeFakeProvider();
        p->listingCategory = category;
        p->sortRank = rank;
        p->description = description;
        registry->RegisterProvider(cls, p);
    };
    add("beta-file", 1, 1, "beta");
    add("alpha-file", 1, 1, "Alpha");
    add("first-file", 1, 0, "Zulu");
    add("server", 2, 1, "Server");
    add("unlisted", 3, 0, "Aardvark");
    // Rank 0 puts first-file ahead despite its description Zulu. Alpha-file and beta-file share
    // rank 1 and order by lower-cased description. Category 2 holds only server.
    EXPECT_EQ(registry->GetDataSourceClasses(1),
              (std::vector<TString>{"first-file", "alpha-file", "beta-file"}));
    EXPECT_EQ(registry->GetDataSourceClasses(2), std::vector<TString>{"server"});
    EXPECT_TRUE(Warnings().empty());
    // Asking for category 3 throws a logic exception.
    EXPECT_THROW(registry->GetDataSourceClasses(3), LogicException);
}

TEST_F(ClassRegistry, WebAuthoringFollowsLevelsAndFlags) {
    const struct {
        // Rows expect level 3 to be supported with no flags, level 2 only with the 0xFE7A3E63
        // flag, level 1 not even with that flag, and level 0 when the 0x18839949 flag is set.
        int level;
        bool forAll; // 0x18839949
        bool level2; // 0xFE7A3E63
        bool supported;
    } cases[] = {
        {3, false, false, true}, {2, false, false, false}, {2, false, true, true},
        {1, false, true, false}, {0, true, false, true},
    };
    for (const auto& c : cases) {
        FeatureFlags::Set(0x18839949, c.forAll);
        FeatureFlags::Set(0xFE7A3E63, c.level2);
        const auto registry = MakeRegistry();
        const RefCntPtr<FakeProvider> p = MakeFakeProvider();
        p->webSupportLevel = c.level;
        registry->RegisterProvider("acme", p);
        EXPECT_EQ(registry->IsWebConnectionSupported("acme"), c.supported) << "level " << c.level;
    }
    // Flags are cleared before the create and edit checks so that the level flags above cannot
    // affect them.
    FeatureFlags::Reset();

    // The allow list names postgres only, and connection type 2 makes acme subject to it.
    ApplicationOptions::Set("AllowedConnectionsLivedb", "postgres");
    const auto registry = MakeRegistry();
    const RefCntPtr<FakeProvider> p = MakeFakeProvider();
    p->connectionType = 2;
    p->canCreateOnWeb = true;
    p->canEditOnWeb = true;
    registry->RegisterProvider("acme", p);
    EXPECT_FALSE(registry->IsWebCreateConnectionSupported("acme")); // not allowed by the server
    // With the 0x40B18CFA flag set, create becomes supported although the allow list is unchanged;
    // edit still needs its own flag, 0x18E5C898.
    FeatureFlags::Set(0x40B18CFA, true);
    EXPECT_TRUE(registry->IsWebCreateConnectionSupported("acme"));
    EXPECT_FALSE(registry->IsWebEditConnectionSupported("acme"));
    FeatureFlags::Set(0x18E5C898, true);
    EXPECT_TRUE(registry->IsWebEditConnectionSupported("acme"));
    // The registry consults the registered object on each call, so clearing supported after
    // registration turns both answers false.
    p->supported = false;
    EXPECT_FALSE(registry->IsWebCreateConnectionSupported("acme"));
    EXPECT_FALSE(registry->IsWebEditConnectionSupported("acme"));
}

TEST_F(ClassRegistry, ExternalProtocolNeedsThePolicyAndTheProvider) {
    const auto registry = MakeRegistry();
    const RefCntPtr<FakeProvider> p = MakeFakeProvider();
    p->supportsExternalProtocol = true;
    registry->RegisterProvider("acme", p);
    // Declared support from the provider is not enough while the external protocol setting is 0.
    EXPECT_FALSE(registry->IsExternalProtocolSupported("acme"));
    AppConfig::SetUseExternalProtocol(1); // read afresh in test mode
    EXPECT_TRUE(registry->IsExternalProtocolSupported("acme"));
    // Exclusion turns the answer false even with the setting on and support declared.
    p->excludedFromExternalProtocol = true;
    EXPECT_FALSE(registry->IsExternalProtocolSupported("acme"));
}

namespace {
// Driver resolver that returns one driver named after its constructor argument, so a test can tell
// which resolver the registry handed out.
class NamedDriverResolver : public Connect::IDriverResolver {
public:
    explicit NamedDriverResolver(TString name) : m_name(std::move(name)) {}
    std::vector<DriverResolver::DriverDetails> ResolveDrivers(const ConnectionAttributeMap&) const override {
        return {DriverResolver::DriverDetails(m_name, VersionNumber(), DriverBitness::Unknown)};
    }

private:
    TString m_name;
};

// Connection resolver whose only distinguishing answer is the required attribute data-driven.
class PassThroughResolver : public Connect::IConnectionResolver {
public:
    std::vector<TString> GetRequiredAttributes() const override { return {"data-driven"}; }
    void NormalizeConnectionAttributes(ConnectionAttributeMap&) const override {}
    bool CanResolve(const ConnectionAttributeMap&) const override { return true; }
    TString DescribeFailure(std::unique_ptr<VelorixException>) const override { return {}; }
    ConnectionAttributeMap ResolveConnectionAttributes(const ConnectionAttributeMap& a) const override {
        return a;
    }
};

// Has data-driven resolvers for the classes it is given, and records what it was asked.
class FakeResolverRegistry : public IDataDrivenResolverRegistry {
public:
    // Classes for which this fake returns resolvers; tests change the set between lookups.
    std::set<TString> classesWithResolvers;
    // Mutable because the const lookups append the class they were asked for, in call order.
    mutable std::vector<TString> asked;

    // Records the class, then returns a resolver only for a listed class and nullptr otherwise.
    std::shared_ptr<Connect::IDriverResolver> GetDriverResolver(const TString& c) const override {
        asked.push_back(c);
        return classesWithResolvers.count(c) ? std::make_shared<NamedDriverResolver>("data-driven " + c)
                                             : nullptr;
    }
    std::unique_ptr<Connect::IConnectionResolver> GetConnectionResolver(const TString& c) const override {
        asked.push_back(c);
        return classesWithResolvers.count(c) ? std::make_unique<PassThroughResolver>() : nullptr;
    }
    bool HasResolvers(const TString& c) const override { return classesWithResolvers.count(c) != 0; }
    void RegisterResolvers(const TString& c, const TString&) override { classesWithResolvers.insert(c); }
};
} // namespace

TEST_F(ClassRegistry, ResolversFollowTheResolverKey) {
    const auto registry = MakeRegistry();
    EXPECT_THROW(registry->GetDriverResolver({{"class", "acme"}}), LogicException); // no host registry yet

    FakeResolverRegistry resolvers;
    // Later lookups go through this pointer, so the fake must outlive every lookup in the test.
    registry->SetDataDrivenResolverRegistry(&resolvers);
    const RefCntPtr<FakeProvider> acme = MakeFakeProvider();
    acme->driverResolver = std::make_shared<NamedDriverResolver>("compiled acme");
    registry->RegisterProvider("acme", acme);
    registry->RegisterProvider("sub", MakeFakeProvider());

    const struct {
        ConnectionAttributeMap attributes;
        ProcessKind process;
        // Each row names the key the data-driven registry is asked for. In a desktop process the
        // key is the :subclass, and in the external protocol server it is the class itself.
        // Whenever rqs-path is present, even with an empty value, the key is remote-domain.
        const char* key;
    } cases[] = {
        {{{"class", "acme"}}, ProcessKind::Desktop, "acme"},
        {{{"class", "acme"}, {":subclass", "sub"}}, ProcessKind::Desktop, "sub"},
        {{{"class", "acme"}, {":subclass", "sub"}}, ProcessKind::ExternalProtocolServer, "acme"},
        {{{"class", "acme"}, {":subclass", "sub"}, {"rqs-path", ""}}, ProcessKind::Desktop, "remote-domain"},
    };
    for (const auto& c : cases) {
        AppConfig::SetProcessKind(c.process);
        resolvers.asked.clear();
        registry->GetDriverResolver(c.attributes);
        // Each lookup asks exactly one question, so a fallback to a second key would show up as a
        // longer list here.
        EXPECT_EQ(resolvers.asked, std::vector<TString>{c.key});
    }
    AppConfig::SetProcessKind(ProcessKind::Desktop);

    // The compiled resolver answers unless a data-driven one exists.
    EXPECT_EQ(registry->GetDriverResolver({{"class", "acme"}})->ResolveDrivers({}).front().name,
              TString("compiled acme"));
    // Once the data-driven registry has a resolver for acme, it is preferred over the provider's
    // compiled one.
    resolvers.classesWithResolvers = {"acme"};
    EXPECT_EQ(registry->GetDriverResolver({{"class", "acme"}})->ResolveDrivers({}).front().name,
              TString("data-driven acme"));

    // A data-driven connection resolver is used only by providers that say they use one.
    EXPECT_EQ(registry->GetConnectionResolver({{"class", "acme"}})->GetRequiredAttributes(),
              std::vector<TString>{});
    // Before the flag is set, the empty attribute list shows the data-driven PassThroughResolver
    // was not used; after it is set, the data-driven resolver is returned.
    acme->usesDataDrivenResolver = true;
    EXPECT_EQ(registry->GetConnectionResolver({{"class", "acme"}})->GetRequiredAttributes(),
              std::vector<TString>{"data-driven"});
    resolvers.classesWithResolvers.clear();
    EXPECT_EQ(registry->GetConnectionResolver({{"class", "acme"}}), nullptr); // the provider's own: none
}

namespace {
class FakeOAuthClient : public IOAuthServiceClient {
public:
    // Enabled by default; the test disables it to show that the client's answer replaces the
    // provider's own.
    bool enabled = true;
    bool IsOAuthProviderEnabled() const override { return enabled; }
    std::shared_ptr<Connect::IOAuthProvider> GetOAuthProvider(bool) const override {
        // Always answers with the id service, which tells it apart from the provider's own.
        return std::make_shared<FixedOAuthProvider>("service");
    }
};

class FakeOAuthRegistry : public OAuthServiceClientRegistry {
public:
    // Null by default, and with no client the registry falls back to the provider.
    std::shared_ptr<IOAuthServiceClient> client;
    std::shared_ptr<IOAuthServiceClient> GetClient(const TString&) const override { return client; }
};
} // namespace

TEST_F(ClassRegistry, OAuthWithoutTheServiceWarnsAndAsksTheProvider) {
    const auto registry = MakeRegistry();
    const RefCntPtr<FakeProvider> p = MakeFakeProvider();
    p->oauthProvider = std::make_shared<FixedOAuthProvider>("provider");
    registry->RegisterProvider("acme", p);

    // Without a service registry the lookup answers false and logs two warnings, although the
    // provider is registered.
    EXPECT_FALSE(registry->IsOAuthProviderEnabled("acme"));
    EXPECT_EQ(Warnings(), (std::vector<TString>{"OAuthServiceClientRegistry is null.",
                                                "ConnectRegistry has not been correctly initialized via "
                                                "RegisterDataSources."}));
    EXPECT_EQ(registry->GetOAuthProvider("acme", false)->GetProviderId(), TString("provider"));
    log.Sink().Clear();
    // Asking for an enabled provider returns null with a warning while the provider reports OAuth
    // disabled.
    EXPECT_EQ(registry->GetOAuthProvider("acme", true), nullptr);
    EXPECT_EQ(Warnings().back(), TString("OAuthProvider was null unexpectedly for acme."));
    p->oauthEnabled = true;
    EXPECT_EQ(registry->GetOAuthProvider("acme", true)->GetProviderId(), TString("provider"));

    FakeOAuthRegistry service;
    // From here the missing-service warnings stop, as the empty check at the end confirms.
    registry->SetOAuthServiceClientRegistry(&service);
    log.Sink().Clear();
    EXPECT_TRUE(registry->IsOAuthProviderEnabled("acme")); // no client: the provider answers
    auto client = std::make_shared<FakeOAuthClient>();
    client->enabled = false;
    service.client = client;
    // A client that reports disabled overrides the provider's oauthEnabled of true, yet the
    // provider lookup now returns the service's provider.
    EXPECT_FALSE(registry->IsOAuthProviderEnabled("acme"));
    EXPECT_EQ(registry->GetOAuthProvider("acme", true)->GetProviderId(), TString("service"));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ClassRegistry, AuthenticationOptionsMapBothWays) {
    const auto registry = MakeRegistry();
    const RefCntPtr<FakeProvider> p = MakeFakeProvider();
    // Two enums share auth-user-pass, and the reverse lookup for that attribute answers
    // AuthUsernamePassword. Matching is case-sensitive, and an enum with no entry maps to an empty
    // attribute.
    p->authOptions = {{AuthenticationEnums::AuthUsernamePassword, "auth-user-pass"},
                      {AuthenticationEnums::AuthIntegrated, "auth-integrated"},
                      {AuthenticationEnums::AuthOAuth, "auth-user-pass"}};
    registry->RegisterProvider("acme", p);
    EXPECT_EQ(registry->GetAuthenticationOption("acme", "auth-user-pass"),
              AuthenticationEnums::AuthUsernamePassword);
    EXPECT_EQ(registry->GetAuthenticationOption("acme", "AUTH-USER-PASS"), AuthenticationEnums::AuthNone);
    EXPECT_EQ(registry->GetAuthenticationAttribute("acme", AuthenticationEnums::AuthIntegrated),
              TString("auth-integrated"));
    EXPECT_TRUE(registry->GetAuthenticationAttribute("acme", AuthenticationEnums::AuthKerberos).isEmpty());
    EXPECT_TRUE(registry->DescribeAuthenticationType("acme", "auth-integrated").isEmpty());
}

TEST_F(ClassRegistry, RowNumbersOnlyInDataPreparationWithTheFlag) {
    const auto registry = MakeRegistry();
    const RefCntPtr<FakeProvider> p = MakeFakeProvider();
    p->generatesRowNumbers = true;
    registry->RegisterProvider("acme", p);
    // Three conditions must all hold: the 0xF32029D7 flag, the DataPrep process kind and the
    // provider's own answer. The checks below add them one at a time.
    EXPECT_FALSE(registry->ShouldGenerateRowNumber("acme"));
    FeatureFlags::Set(0xF32029D7, true);
    EXPECT_FALSE(registry->ShouldGenerateRowNumber("acme"));
    AppConfig::SetProcessKind(ProcessKind::DataPrep);
    EXPECT_TRUE(registry->ShouldGenerateRowNumber("acme"));
    p->generatesRowNumbers = false;
    EXPECT_FALSE(registry->ShouldGenerateRowNumber("acme"));
    // Without the flag the provider is not asked, so an unknown class logs nothing.
    FeatureFlags::Reset();
    EXPECT_FALSE(registry->ShouldGenerateRowNumber("nosuch"));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ClassRegistry, ProxyConstructorMustBeSetBeforeUse) {
    const auto registry = MakeRegistry();
    try {
        registry->GetProxyConstructor();
        FAIL() << "expected a logic exception";
    } catch (const LogicException& e) {
        // The condition text names the unset member, which shows that the proxy constructor's
        // setter was never called.
        EXPECT_EQ(e.GetCondition(), TString("m_proxyCtor"));
    }
    int calls = 0;
    // The stored constructor is called through the getter, and the counter shows it ran exactly
    // once.
    registry->SetProxyConstructor([&](const ConnectionAttributeMap&) -> IProtocol* {
        ++calls;
        return nullptr;
    });
    registry->GetProxyConstructor()({});
    EXPECT_EQ(calls, 1);
}

TEST_F(ClassRegistry, TestInstancesOnlyInTestModeAndIndependent) {
    const auto registry = MakeRegistry();
    registry->RegisterProvider("only-in-test-instance", MakeFakeProvider());
    // The test instance's provider is invisible to the process-wide instance.
    EXPECT_FALSE(Connect::Registry::Instance().HasProvider("only-in-test-instance"));
    AppConfig::SetTestMode(false);
    try {
        Connect::Registry::CreateTestInstance();
        FAIL() << "expected a logic exception";
    } catch (const LogicException& e) {
        EXPECT_EQ(e.GetCondition(), TString("AppConfig::GetInstance().GetTestMode()"));
        EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/main/db/ConnectRegistry"));
    }
    // Restored so that later tests, including those outside the fixture, still run in test mode.
    AppConfig::SetTestMode(true);
}

TEST_F(ClassRegistry, PlatformVersionReadsVersionAndBuild) {
    // The build string's parts follow the version's: 2025.1.3 with 4310.7 gives 2025, 1, 3, 4310,
    // 7, and without a build only three parts remain.
    AppConfig::SetAppExternalVersion("2025.1.3", "4310.7");
    EXPECT_EQ(Connect::Registry::GetConnectorPlatformVersion(), VersionNumber({2025, 1, 3, 4310, 7}));
    AppConfig::SetAppExternalVersion("2025.2.0");
    EXPECT_EQ(Connect::Registry::GetConnectorPlatformVersion(), VersionNumber({2025, 2, 0}));
}

TEST_F(ClassRegistry, ChartDataServiceRule) {
    // Rows pair a process kind with the 0x440631F3 and 0x20812B5E remote flags and the session's
    // own flag. In Render the 0x440631F3 flag is required, and a set session flag gives sqlproxy
    // unless 0x20812B5E is also on. In BackgroundJob, 0x20812B5E with the session flag gives
    // chartdataservice even with 0x440631F3 off. DataPrep gets sqlproxy with both remote flags on.
    const struct {
        ProcessKind process;
        bool serviceFlag;  // 0x440631F3
        bool sessionsFlag; // 0x20812B5E
        bool sessionFlag;
        const char* serverClass;
    } cases[] = {
        {ProcessKind::DataPrep, true, true, false, "sqlproxy"},
        {ProcessKind::BackgroundJob, false, true, true, "chartdataservice"},
        {ProcessKind::BackgroundJob, true, false, false, "sqlproxy"},
        {ProcessKind::Render, false, true, false, "sqlproxy"},
        {ProcessKind::Render, true, false, false, "chartdataservice"},
        {ProcessKind::Render, true, false, true, "sqlproxy"},
        {ProcessKind::Render, true, true, true, "chartdataservice"},
    };
    for (const auto& c : cases) {
        AppConfig::SetProcessKind(c.process);
        RemoteFeatureFlags::Set(0x440631F3, c.serviceFlag);
        RemoteFeatureFlags::Set(0x20812B5E, c.sessionsFlag);
        ChartDataService::SessionData session;
        session.sessionFlag = c.sessionFlag;
        EXPECT_EQ(Connect::Registry::GetClassForConnectionToVelorixServer(session), TString(c.serverClass))
            << AppConfig::ProcessKindName(c.process).ToUtf8() << " " << c.serviceFlag << c.sessionsFlag
            << c.sessionFlag;
    }
}

TEST_F(ClassRegistry, OAuthVersion2) {
    const struct {
        // Rows expect crmhub to qualify with authentication oauth or auth-oauth, with server-oauth
        // only in Render, or with oauth-client in Portal. Bigquery qualifies with no other
        // attributes. For postgres only auth-oauth-service-account counts, and values compare
        // case-sensitively, so OAuth fails. An empty map gives false.
        ConnectionAttributeMap attributes;
        ProcessKind process;
        bool expected;
    } cases[] = {
        {{{"class", "crmhub"}, {"authentication", "oauth"}}, ProcessKind::Desktop, true},
        {{{"class", "crmhub"}}, ProcessKind::Desktop, false},
        {{{"class", "bigquery"}}, ProcessKind::Desktop, true},
        {{{"class", "crmhub"}, {"authentication", "auth-oauth"}}, ProcessKind::Desktop, true},
        {{{"class", "crmhub"}, {"server-oauth", "server-custom"}}, ProcessKind::Render, true},
        {{{"class", "crmhub"}, {"server-oauth", "server-custom"}}, ProcessKind::Desktop, false},
        {{{"class", "crmhub"}, {"oauth-client", "server-custom"}}, ProcessKind::Portal, true},
        {{{"class", "postgres"}, {"authentication", "auth-oauth"}}, ProcessKind::Desktop, false},
        {{{"class", "postgres"}, {"authentication", "auth-oauth-service-account"}},
         ProcessKind::Desktop,
         true},
        {{{"class", "postgres"}, {"authentication", "OAuth"}}, ProcessKind::Desktop, false},
        {{}, ProcessKind::Desktop, false},
    };
    for (const auto& c : cases) {
        AppConfig::SetProcessKind(c.process);
        EXPECT_EQ(Connect::Registry::IsUsingOAuthV2(c.attributes), c.expected)
            << c.attributes.size() << " attributes, class " << LookupString(c.attributes, "class").ToUtf8();
    }
}

// The webdata-direct name also matches with a colon and any suffix, but not with a hyphenated
// extension. Pdf counts as Excel-derived while excel itself does not. Extension checks are mostly
// case-sensitive, but the vde and quill checks ignore case, and the velorix set accepts VDE while
// rejecting VDS.
TEST(ClassRules, NamesAndExtensionsCompareExactlyUnlessStatedOtherwise) {
    using namespace Connect::Registry;
    EXPECT_TRUE(IsWDCBasedDataSource("webdata"));
    EXPECT_TRUE(IsWDCBasedDataSource("webdata-direct"));
    EXPECT_TRUE(IsWDCBasedDataSource("webdata-direct:"));
    EXPECT_TRUE(IsWDCBasedDataSource("webdata-direct:weather"));
    EXPECT_FALSE(IsWDCBasedDataSource("Webdata"));
    EXPECT_FALSE(IsWDCBasedDataSource("webdata-direct-x"));
    EXPECT_FALSE(IsClassRequiredForMapping("vizengine"));
    EXPECT_TRUE(IsClassRequiredForLocalData("vizengine"));
    EXPECT_TRUE(IsVelorixServerConnection("chartdataservice"));
    EXPECT_FALSE(IsFederatedConnection("Federated"));
    EXPECT_TRUE(CanRecommendTables("snowflake"));
    EXPECT_FALSE(CanRecommendDataSources("snowflake"));
    EXPECT_TRUE(IsExcelDirectOrDerivedClass("pdf"));
    EXPECT_FALSE(IsExcelDirectOrDerivedClass("excel"));

    EXPECT_TRUE(IsExcelExtension("xlsx"));
    EXPECT_FALSE(IsExcelExtension("XLSX"));
    EXPECT_EQ(GetExcelExtensions(), (std::vector<TString>{"xls", "xlsx", "xlsm", "xlsb"}));
    EXPECT_TRUE(IsVdeExtension("VDE"));
    EXPECT_TRUE(IsQuillExtension("Quill"));
    EXPECT_FALSE(IsVwbxExtension("VWBX"));
    EXPECT_TRUE(IsVelorixExtension("vwbx"));
    EXPECT_TRUE(IsVelorixExtension("vwb"));
    EXPECT_TRUE(IsVelorixExtension("vwbr"));
    EXPECT_TRUE(IsVelorixExtension("vdsx"));
    EXPECT_TRUE(IsVelorixExtension("VDE"));
    EXPECT_FALSE(IsVelorixExtension("VDS"));
    EXPECT_TRUE(IsStatExtension("rdata"));
    EXPECT_FALSE(IsStatExtension("RData"));
    EXPECT_TRUE(IsAccessExtension("accdb"));
    EXPECT_TRUE(IsCubeExtension("cub"));
    EXPECT_TRUE(IsSpatialExtension("geojson"));
    EXPECT_FALSE(IsSpatialExtension("SHP"));
}

// The test-run and vault-client answers are read once per process, so each case runs in a fresh one.
TEST(CredentialsTestClientDeathTest, EnvironmentCredentialsAreIgnoredByProductionServers) {
    // The threadsafe style re-runs the test binary for each child, so no child inherits cached
    // answers. The variables set below are in the environment before any child starts, so every
    // child inherits them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("CYB_envclass_LOGIN_ID", "login", 1);
    ::setenv("CYB_envclass_API_KEY", "key", 1);
    ::setenv("CYB_halfclass_LOGIN_ID", "login", 1);
    // Halfclass has only the login variable, so it stays disabled. Rows expect the exact class
    // name, and either a desktop process or, in Render, the vault option true or test mode.
    const struct {
        ProcessKind process;
        bool testMode;
        const char* vaultOption;
        const char* connectionClass;
        bool enabled;
    } cases[] = {
        {ProcessKind::Desktop, false, "", "envclass", true},
        {ProcessKind::Desktop, false, "", "halfclass", false},
        {ProcessKind::Desktop, false, "", "ENVCLASS", false},
        {ProcessKind::Render, false, "", "envclass", false},
        {ProcessKind::Render, false, "true", "envclass", true},
        {ProcessKind::Render, true, "", "envclass", true},
    };
    for (const auto& c : cases) {
        // The child's exit code carries the answer: 1 for enabled, 0 for disabled.
        EXPECT_EXIT(
            {
                AppConfig::SetProcessKind(c.process);
                AppConfig::SetTestMode(c.testMode);
                ApplicationOptions::Set("UseCyberArkClient", c.vaultOption);
                std::exit(Connect::Registry::IsCredentialsServiceTestClientEnabled(c.connectionClass) ? 1
                                                                                                      : 0);
            },
            ::testing::ExitedWithCode(c.enabled ? 1 : 0), "")
            << AppConfig::ProcessKindName(c.process).ToUtf8() << " test mode " << c.testMode << " vault '"
            << c.vaultOption << "' " << c.connectionClass;
    }
}
