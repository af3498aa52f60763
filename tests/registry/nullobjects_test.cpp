/*
 * Checks the null objects the connect layer hands out when nothing real is available: the null
 * provider's fixed answers, the calls on it that throw, and the null connection resolver and null
 * data-driven resolver registry. Each test runs under the host fixture, which puts the process in
 * test mode, and the null provider factory refuses to work outside that mode. Warnings are read
 * back from the fixture's captured log. Two small tracked types set a caller's bool when they are
 * destroyed, which shows that a call released what it was given.
 */
#include "registry_fixture.h"

#include "velconnect/errors/connectivityexception.h"

#include "core/errors.h"

namespace {
// Reference-counted object that sets the caller's flag from its destructor; only a reference to
// the flag is held, so the flag must outlive the object.
class TrackedObject : public RefCntObject {
public:
    explicit TrackedObject(bool& destroyed) : m_destroyed(destroyed) {}
    ~TrackedObject() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

// Exception that records its own destruction, used to show that DescribeFailure takes ownership of
// the exception it is passed and does not keep it.
class TrackedFailure : public VelorixException {
public:
    explicit TrackedFailure(bool& destroyed) : VelorixException("failure"), m_destroyed(&destroyed) {}
    ~TrackedFailure() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};
} // namespace

class NullObjects : public HostContextTest {};

TEST_F(NullObjects, AttributesComparatorIgnoresNoEvictionAndEmptyValues) {
    // Each row compares requested attributes against a pooled connection's attributes. Read
    // together, the rows expect the no-eviction key to be ignored, keys present only on the pooled
    // side to be ignored, and values to compare case-sensitively. An empty requested value matches
    // only a pooled side that lacks the key: port "" against no port is equal, but port "" against
    // port 5432 is not. Server a against an empty pooled map is unequal.
    const auto same = Connect::CreateNullProvider()->GetAttributesComparator();
    const struct {
        ConnectionAttributeMap requested;
        ConnectionAttributeMap pooled;
        bool equal;
    } cases[] = {
        {{{"server", "a"}, {"no-eviction", "1"}}, {{"server", "a"}}, true},
        {{{"server", "a"}}, {}, false},
        {{{"server", "a"}, {"port", ""}}, {{"server", "a"}}, true},
        {{{"server", "a"}, {"port", ""}}, {{"server", "a"}, {"port", "5432"}}, false},
        {{{"server", "a"}}, {{"server", "a"}, {"dbname", "extra"}}, true},
        {{{"server", "a"}}, {{"server", "A"}}, false},
        {{}, {{"server", "a"}}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(same(c.requested, c.pooled), c.equal) << c.requested.size() << " / " << c.pooled.size();
}

TEST_F(NullObjects, ProviderAnswers) {
    // A count of 1 shows the factory returns a fresh object held only by this pointer.
    const RefCntPtr<Connect::Provider> null = Connect::CreateNullProvider();
    EXPECT_EQ(null->GetReferenceCount(), 1);
    EXPECT_EQ(null->Describe("en_US"), TString("unknown"));
    EXPECT_EQ(null->Describe("de_DE"), TString("unbekannt"));
    EXPECT_EQ(null->GetSortRank(), 1);
    EXPECT_EQ(null->GetConnectionType(), 0);
    EXPECT_TRUE(null->MayNeedAuth());
    EXPECT_TRUE(null->NeedsAuth({}));
    EXPECT_TRUE(null->SupportsCustomSQL());
    EXPECT_FALSE(null->IsSupported());
    EXPECT_FALSE(null->GetDSConnectionConfigFunction());
    EXPECT_FALSE(null->FormatProperties());
    EXPECT_EQ(null->FormatTableName(), nullptr);
    EXPECT_FALSE(null->GetKeychainAttributeExtractor());
    EXPECT_EQ(null->GetMinimumServerVersion().Numbers(), (std::vector<int>{0, 0, 0}));
    // Two separate null providers return the same map object, so the map is shared between them.
    EXPECT_EQ(&null->GetAuthenticationOptionMap(),
              &Connect::CreateNullProvider()->GetAuthenticationOptionMap());
    TString value = "untouched";
    // On a miss the output argument is left as it was.
    EXPECT_FALSE(null->GetProperty("anything", value));
    EXPECT_EQ(value, TString("untouched"));
    const ConnectionAttributeMap attributes = {{"class", "acme"}, {"password", "p"}};
    // The key comes back equal to the input even though password is passed in the second list.
    EXPECT_EQ(null->GetQueryCacheKey(attributes, {"password"}), attributes);

    bool destroyed = false;
    // The temporary pointer is the only other owner, so destroyed being true afterwards shows the
    // provider kept no reference.
    EXPECT_FALSE(null->AcceptsForwardedObject(RefCntPtr<RefCntObject>(new TrackedObject(destroyed))));
    EXPECT_TRUE(destroyed);

    null->GetConnectHook()(attributes); // does nothing
    null->GetDisconnectHook()(attributes);
}

TEST_F(NullObjects, DatabaseAndProtocolMakersFailLoudly) {
    const RefCntPtr<Connect::Provider> null = Connect::CreateNullProvider();
    const struct {
        const char* operation;
        std::function<void()> call;
    } makers[] = {
        {"Connect::NullProvider::GetDatabaseConstructor",
         [&] {
             // Fetching the constructor succeeds; calling it is what throws. Each maker's message
             // is exactly its qualified operation name.
             null->GetDatabaseConstructor()({});
         }},
        {"Connect::NullProvider::GetDatabaseDestructor",
         [&] {
             null->GetDatabaseDestructor()(nullptr);
         }},
    };
    for (const auto& m : makers) {
        try {
            m.call();
            ADD_FAILURE() << m.operation << " did not throw";
        } catch (const ConnectivityException& e) {
            EXPECT_EQ(e.GetConnectivityErrorInfo().GetConnectivityStage(),
                      TString("ConnectivityStage::Unknown"));
            EXPECT_EQ(e.GetConcatenatedMessages(), TString(m.operation));
        }
    }
    try {
        // The protocol creator fails differently, with a logic exception whose condition is the
        // literal false.
        null->GetProtocolCreator()({{"class", "acme"}});
        FAIL() << "expected a logic exception";
    } catch (const LogicException& e) {
        EXPECT_EQ(e.GetCondition(), TString("false"));
        EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/main/db/NullProvider"));
    }
}

TEST_F(NullObjects, NullProvidersOnlyInTestMode) {
    AppConfig::SetTestMode(false);
    // Test mode must be switched back on afterwards because the fixture's teardown does not
    // restore it, and tests outside the fixture would otherwise run without it.
    EXPECT_THROW(Connect::CreateNullProvider(), LogicException);
    AppConfig::SetTestMode(true);
}

TEST_F(NullObjects, ConnectionResolverChangesNothingAndSaysSo) {
    const auto resolver = Connect::CreateNullConnectionResolver();
    ConnectionAttributeMap attributes = {{"class", "postgres"}, {":subclass", "sub"}, {"server", "db"}};
    const ConnectionAttributeMap before = attributes;
    resolver->NormalizeConnectionAttributes(attributes);
    EXPECT_EQ(attributes, before);
    // Only class and :subclass are echoed in the warning; server is left out.
    EXPECT_EQ(Warnings(),
              std::vector<TString>{"Connect::NullConnectionResolver::NormalizeConnectionAttributes: no "
                                   "normalization applied, class=postgres, :subclass=sub"});
    EXPECT_EQ(resolver->ResolveConnectionAttributes(attributes), attributes);
    EXPECT_FALSE(resolver->CanResolve(attributes));
    EXPECT_TRUE(resolver->GetRequiredAttributes().empty());
    bool destroyed = false;
    // Ownership of the exception moves into the resolver, and destroyed being true shows the
    // resolver does not keep it.
    EXPECT_TRUE(resolver->DescribeFailure(std::make_unique<TrackedFailure>(destroyed)).isEmpty());
    EXPECT_TRUE(destroyed);
}

TEST_F(NullObjects, DataDrivenResolutionNeedsTheHostsRegistry) {
    // A fresh test registry has no data-driven resolver registry set, so both lookups fail even
    // for a registered class.
    const auto registry = Connect::Registry::CreateTestInstance();
    registry->RegisterProvider("acme", MakeFakeProvider());
    for (const auto& resolve :
         std::vector<std::function<void()>>{[&] {
                                                registry->GetDriverResolver({{"class", "acme"}});
                                            },
                                            [&] {
                                                registry->GetConnectionResolver({{"class", "acme"}});
                                            }}) {
        try {
            resolve();
            ADD_FAILURE() << "expected a logic exception";
        } catch (const LogicException& e) {
            EXPECT_EQ(e.GetCondition(), TString("false"));
            EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/main/db/NullDataDrivenResolverRegistry"));
        }
    }
}
