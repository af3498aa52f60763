/*
 * Tests DialectRegistry lookups by class, version and qualifier, along with name listing,
 * replacement, removal, factory calls and per-instance state. It then tests
 * BaseDialect::GetDialect, which asks the process-wide registry before the per-class tables and
 * raises a ConnectivityException when told to. Factories return function-local static dialects, so
 * pointers compared across lookups stay valid. Tests on TestDialectRegistry are isolated; the
 * BaseDialectLookup tests use the singleton and mostly unregister what they add.
 */
#include "registry_fixture.h"

#include "ansidialect.h"

#include "velconnect/dialects/basedialect.h"
#include "velconnect/dialects/dialectregistry.h"
#include "velconnect/errors/connectivityexception.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {
// A registry of the test's own; the process-wide one is shared by every test.
class TestDialectRegistry : public DialectRegistry {
public:
    TestDialectRegistry() = default;
};

// Parses a version string; "9" and "9.0", and likewise "8.0.0" and "8.0", count as the same
// version in the lookups below.
VersionNumber V(const char* text) {
    return VersionNumber::Parse(text);
}

// Dialects outlive every lookup, as the registry expects of factories.
IBaseDialect* Acme8() {
    static AnsiDialect dialect("acme", VersionNumber({8, 0}));
    return &dialect;
}
IBaseDialect* Acme9() {
    static AnsiDialect dialect("acme", VersionNumber({9, 0}));
    return &dialect;
}
// Registered without a version under the class that the capitalised class name is redirected to.
IBaseDialect* Generic() {
    static AnsiDialect dialect("genericodbc");
    return &dialect;
}

bool Contains(const std::vector<TString>& list, const TString& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
} // namespace

TEST(DialectRegistry, BestAndExactVersionMatches) {
    TestDialectRegistry registry;
    // Two versions of one class; the names acme8 and acme9 only feed name lookup.
    registry.RegisterDialect(Acme8, "acme8", "acme", V("8.0"), "");
    registry.RegisterDialect(Acme9, "acme9", "acme", V("9.0"), "");
    const struct {
        const char* requested;
        IBaseDialect* best;
        IBaseDialect* exact;
    } cases[] = {
        {"7.0", nullptr, nullptr}, {"8.0", Acme8(), Acme8()}, {"8.5", Acme8(), nullptr},
        {"9.0", Acme9(), Acme9()}, {"9", Acme9(), Acme9()},   {"12.0", Acme9(), nullptr},
    };
    // Best match takes the highest registered version not above the request, so 8.5 gives 8.0,
    // 12.0 gives 9.0 and 7.0 gives nothing; exact match needs an equal version.
    for (const auto& c : cases) {
        EXPECT_EQ(registry.GetBestDialect("acme", V(c.requested), ""), c.best) << c.requested;
        EXPECT_EQ(registry.GetExactDialect("acme", V(c.requested), ""), c.exact) << c.requested;
    }
}

TEST(DialectRegistry, ClassAndQualifierMatchExactly) {
    TestDialectRegistry registry;
    // An entry with a qualifier is found only with that qualifier in the same case, and class
    // names match case-sensitively too.
    registry.RegisterDialect(Acme9, "", "acme", V("9.0"), "odbc");
    EXPECT_EQ(registry.GetBestDialect("acme", V("9.0"), "odbc"), Acme9());
    EXPECT_EQ(registry.GetBestDialect("acme", V("9.0"), ""), nullptr);
    EXPECT_EQ(registry.GetBestDialect("acme", V("9.0"), "ODBC"), nullptr);
    EXPECT_EQ(registry.GetBestDialect("Acme", V("9.0"), "odbc"), nullptr);
    EXPECT_EQ(registry.GetExactDialect("nothing", V("9.0"), "odbc"), nullptr);
}

TEST(DialectRegistry, NamesOutliveTheirClassEntries) {
    TestDialectRegistry registry;
    // An empty name registers by class only, so it adds nothing to the name list.
    registry.RegisterDialect(Acme8, "", "acme", V("8.0"), "");
    registry.RegisterDialect(Acme9, "acme-latest", "acme", V("9.0"), "");
    EXPECT_EQ(registry.GetDialectNameList(), std::vector<TString>{"acme-latest"});

    // Removing the 9.0 class entry makes 9.5 fall back to 8.0, while the name acme-latest is still
    // listed and still yields Acme9.
    registry.UnregisterDialect("acme", V("9.0"), "");
    EXPECT_EQ(registry.GetBestDialect("acme", V("9.5"), ""), Acme8());
    EXPECT_EQ(registry.GetDialectNameList(), std::vector<TString>{"acme-latest"});
    EXPECT_EQ(registry.GetDialectByName("acme-latest"), Acme9());
    // Name lookup is case-sensitive.
    EXPECT_EQ(registry.GetDialectByName("ACME-LATEST"), nullptr);

    // Unregistering what is not there changes nothing.
    registry.UnregisterDialect("acme", V("3.0"), "");
    registry.UnregisterDialect("other", V("8.0"), "");
    EXPECT_EQ(registry.GetExactDialect("acme", V("8.0"), ""), Acme8());
}

TEST(DialectRegistry, RegisteringAgainReplaces) {
    TestDialectRegistry registry;
    registry.RegisterDialect(Acme8, "acme", "acme", V("8.0"), "");
    // 8.0.0 equals 8.0, so this replaces the class entry, and reusing the name replaces the named
    // factory instead of adding a second one.
    registry.RegisterDialect(Acme9, "acme", "acme", V("8.0.0"), "");
    EXPECT_EQ(registry.GetExactDialect("acme", V("8.0"), ""), Acme9());
    EXPECT_EQ(registry.GetDialectByName("acme"), Acme9());
    EXPECT_EQ(registry.GetDialectNameList().size(), 1u);
}

TEST(DialectRegistry, FactoriesRunOutsideTheLockAndEveryTime) {
    TestDialectRegistry registry;
    std::atomic<int> calls{0};
    // A factory that registers another dialect would wait forever on a lock held by its caller.
    registry.RegisterDialect(
        [&] {
            // Counts calls: three lookups give three calls, so results are not cached.
            ++calls;
            registry.RegisterDialect(Acme8, "made-by-factory", "acme", V("8.0"), "");
            return Acme9();
        },
        "acme9", "acme", V("9.0"), "");
    // Version 10 is above 9.0, so best match picks Acme9; this lookup, the exact one and the name
    // one each run the factory.
    EXPECT_EQ(registry.GetBestDialect("acme", V("10"), ""), Acme9());
    EXPECT_EQ(registry.GetExactDialect("acme", V("9"), ""), Acme9());
    EXPECT_EQ(registry.GetDialectByName("acme9"), Acme9());
    EXPECT_EQ(calls.load(), 3);
    // The nested registration took effect, which shows that the factory's own call into the
    // registry completed.
    EXPECT_EQ(registry.GetDialectByName("made-by-factory"), Acme8());
}

// A thread keeps the tables it last read; a lookup must still answer from the registry asked, as it stands
// after its last registration, also when a new registry takes the place of a destroyed one.
TEST(DialectRegistry, LookupsAnswerFromTheRegistryAskedAsItStandsNow) {
    TestDialectRegistry first;
    TestDialectRegistry second;
    first.RegisterDialect(Acme8, "", "acme", V("8.0"), "");
    EXPECT_EQ(first.GetBestDialect("acme", V("9"), ""), Acme8());
    // Entries are per instance, so the empty second registry sees nothing of first.
    EXPECT_EQ(second.GetBestDialect("acme", V("9"), ""), nullptr);
    first.RegisterDialect(Acme9, "", "acme", V("9.0"), "");
    EXPECT_EQ(first.GetBestDialect("acme", V("9"), ""), Acme9());
    first.UnregisterDialect("acme", V("9.0"), "");
    EXPECT_EQ(first.GetBestDialect("acme", V("9"), ""), Acme8());
    // Each round destroys the previous registry, so a fresh one that takes its place must still
    // start empty and then see its own registration.
    for (int round = 0; round < 3; ++round) {
        auto fresh = std::make_unique<TestDialectRegistry>();
        EXPECT_EQ(fresh->GetBestDialect("acme", V("9"), ""), nullptr);
        fresh->RegisterDialect(Acme9, "", "acme", V("9.0"), "");
        EXPECT_EQ(fresh->GetBestDialect("acme", V("9"), ""), Acme9());
    }
}

class BaseDialectLookup : public HostContextTest {};

TEST_F(BaseDialectLookup, UpperCaseSQLiteIsWrittenInTheGenericOdbcDialect) {
    // genericodbc with an empty version is the target that the capitalised class name is
    // redirected to.
    DialectRegistry::Singleton()->RegisterDialect(Generic, "", "genericodbc", VersionNumber(), "");
    EXPECT_EQ(BaseDialect::GetDialect("SQLite", V("3.40"), false), Generic());
    // Only the capitalised spelling is redirected; the lower-case one finds nothing and, with
    // false, returns null instead of raising.
    EXPECT_EQ(BaseDialect::GetDialect("sqlite", V("3.40"), false), nullptr);
    // A registration of "SQLite" itself wins over the substitution.
    DialectRegistry::Singleton()->RegisterDialect(Acme8, "", "SQLite", V("3"), "");
    EXPECT_EQ(BaseDialect::GetDialect("SQLite", V("3.40"), false), Acme8());
    // Unregistering both entries restores the singleton for the tests that follow.
    DialectRegistry::Singleton()->UnregisterDialect("SQLite", V("3"), "");
    DialectRegistry::Singleton()->UnregisterDialect("genericodbc", VersionNumber(), "");
}

TEST_F(BaseDialectLookup, QualifiedDialectsAreNotFoundByClass) {
    DialectRegistry::Singleton()->RegisterDialect(Acme9, "", "qualified-only", V("9"), "jdbc");
    // Class-based lookup does not find an entry that has a qualifier.
    EXPECT_EQ(BaseDialect::GetDialect("qualified-only", V("9"), false), nullptr);
}

TEST_F(BaseDialectLookup, PerClassTablesComeAfterTheRegistry) {
    static VersionNumber seenVersion;
    // The per-class table receives the requested version unchanged and is asked only while the
    // registry has no entry for the class.
    BaseDialect::sDialects.Register("table-class", [](const VersionNumber& v) -> const IBaseDialect* {
        seenVersion = v;
        return Acme8();
    });
    EXPECT_EQ(BaseDialect::GetDialect("table-class", V("4.2"), true), Acme8());
    EXPECT_EQ(seenVersion, V("4.2"));
    // Once the registry knows the class, its entry wins, even at version 1, below the request.
    DialectRegistry::Singleton()->RegisterDialect(Acme9, "", "table-class", V("1"), "");
    EXPECT_EQ(BaseDialect::GetDialect("table-class", V("4.2"), true), Acme9());
    DialectRegistry::Singleton()->UnregisterDialect("table-class", V("1"), "");
    BaseDialect::sDialects.Unregister("table-class");
}

TEST_F(BaseDialectLookup, FullDialectFactoriesReceiveTheWholeConnection) {
    static BaseDialect::AttributeMap seenAttributes;
    // Full factories are keyed by class and are given the whole attribute map, not only the class.
    BaseDialect::sFullDialects.Register(
        "full-class",
        [](const BaseDialect::AttributeMap& attributes, const VersionNumber&) -> const IBaseDialect* {
            seenAttributes = attributes;
            return Acme9();
        });
    const BaseDialect::AttributeMap connection = {{"class", "full-class"}, {"server", "db1"}};
    // A full factory registered for the map's class takes precedence and sees the map unchanged.
    EXPECT_EQ(BaseDialect::GetDialect(connection, V("2"), true), Acme9());
    EXPECT_EQ(seenAttributes, connection);
    BaseDialect::sFullDialects.Unregister("full-class");

    // Without a full factory the class decides, as in the class-based lookup.
    DialectRegistry::Singleton()->RegisterDialect(Acme8, "", "by-class", V("8"), "");
    EXPECT_EQ(BaseDialect::GetDialect(BaseDialect::AttributeMap{{"class", "by-class"}}, V("8.1"), true),
              Acme8());
    // A map with no class finds nothing and, with false, returns null.
    EXPECT_EQ(BaseDialect::GetDialect(BaseDialect::AttributeMap{{"server", "x"}}, V("8.1"), false), nullptr);
}

TEST_F(BaseDialectLookup, AMissingClassIsAConnectivityExceptionOfType69) {
    // With false, a missing class gives null; with true, the same lookup throws.
    EXPECT_EQ(BaseDialect::GetDialect("no-such-class", V("4.2.1"), false), nullptr);
    try {
        BaseDialect::GetDialect("no-such-class", V("4.2.1"), true);
        FAIL() << "expected a ConnectivityException";
    } catch (const ConnectivityException& e) {
        EXPECT_EQ(int(e.GetConnectivityErrorInfo().GetDataSourceExceptionType()), 69);
        EXPECT_EQ(e.GetConnectivityErrorInfo().GetDataSourceClass(), TString("no-such-class"));
        EXPECT_EQ(e.GetConnectivityErrorInfo().GetServerVersion(), TString("4.2.1"));
        EXPECT_EQ(e.GetConnectivityErrorInfo().GetConnectivityStage(), TString("ConnectivityStage::Unknown"));
        EXPECT_TRUE(e.GetConnectivityErrorInfo().GetDriverName().isEmpty());
        const auto& info = e.GetErrorInfo();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->error.GetTagName(), TString("DataSourceException_AutoGen_0x09DF5C3F"));
        EXPECT_EQ(info->error.GetCode(), 0x09DF5C3Fu);
        // Raised with error source 4, which hands the choice to the type: 69 is a failed precondition.
        EXPECT_EQ(int(info->source), 1);
        EXPECT_EQ(info->grpcStatus, GrpcStatus::FailedPrecondition);
        EXPECT_TRUE(e.GetConcatenatedMessages().contains("no-such-class"))
            << e.GetConcatenatedMessages().ToUtf8();
    }
    // The substituted class is the one the message names.
    try {
        BaseDialect::GetDialect("SQLite", V("3"), true);
        FAIL() << "expected a ConnectivityException";
    } catch (const ConnectivityException& e) {
        // The message quotes the redirected class in single quotes, not the one that was asked
        // for.
        EXPECT_TRUE(e.GetConcatenatedMessages().contains("'genericodbc'"))
            << e.GetConcatenatedMessages().ToUtf8();
    }
}

TEST_F(BaseDialectLookup, BestOrBaseFallsBackAndRaises) {
    TestDialectRegistry registry;
    registry.RegisterDialect(Acme9, "", "acme", V("9"), "");
    // Version 9.1 is above the registered 9, so this registry's best match answers.
    EXPECT_EQ(registry.GetBestOrBaseDialect("acme", V("9.1"), ""), Acme9());
    // Not in this registry, but in the process-wide one that BaseDialect::GetDialect asks.
    DialectRegistry::Singleton()->RegisterDialect(Acme8, "", "elsewhere", V("8"), "");
    EXPECT_EQ(registry.GetBestOrBaseDialect("elsewhere", V("8"), ""), Acme8());
    // 8 is below the only acme entry here, and the singleton has no acme entry, so the call
    // throws; a class known nowhere throws as well.
    EXPECT_THROW(registry.GetBestOrBaseDialect("acme", V("8"), ""), ConnectivityException);
    EXPECT_THROW(registry.GetBestOrBaseDialect("nowhere", V("8"), ""), ConnectivityException);
}

// Asks the dialect registry while it answers, as a provider of a generic connector may.
class DialectAwareProvider : public FakeProvider {
public:
    bool SupportDialectSelect() const override {
        // The registration made inside this answer must take effect, as the last expectation of
        // the test checks.
        DialectRegistry::Singleton()->RegisterDialect(Acme8, "", "registered-while-answering", V("1"), "");
        return true;
    }
};

TEST_F(BaseDialectLookup, GenericJdbcListsTheClassesThatSupportDialectSelection) {
    const Connect::IRegistry& classes = Connect::Registry::Instance();
    const RefCntPtr<FakeProvider> selectable = MakeFakeProvider();
    // supportDialectSelect decides whether this fake provider counts as allowing dialect
    // selection.
    selectable->supportDialectSelect = true;
    classes.RegisterProvider("jdbc-selectable", selectable);
    classes.RegisterProvider("jdbc-fixed", MakeFakeProvider());
    classes.RegisterProvider("jdbc-asks-back", RefCntPtr<Connect::Provider>(new DialectAwareProvider()));
    DialectRegistry* dialects = DialectRegistry::Singleton();
    dialects->RegisterDialect(Acme8, "", "jdbc-selectable", V("1"), "");
    dialects->RegisterDialect(Acme8, "", "jdbc-fixed", V("1"), "");
    dialects->RegisterDialect(Acme8, "", "jdbc-asks-back", V("1"), "");

    // Every test class has a dialect registered, so the list splits them only by whether their
    // provider supports dialect selection.
    const std::vector<TString> selectableClasses = dialects->GetDialectsForGenericJdbc();
    EXPECT_TRUE(Contains(selectableClasses, "jdbc-selectable"));
    EXPECT_TRUE(Contains(selectableClasses, "jdbc-asks-back"));
    EXPECT_FALSE(Contains(selectableClasses, "jdbc-fixed"));
    EXPECT_EQ(dialects->GetBestDialect("registered-while-answering", V("1"), ""), Acme8());
}
