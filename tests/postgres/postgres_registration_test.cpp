// The PostgreSQL module plugs in as a host's module does: a server class in the class registry, dialects
// found by class and server version.
#include "pg_fixture.h"
#include "postgresregistration.h"

#include "core/context.h"

namespace {
// An empty subclass of DialectRegistry, held as a fixture member, so each test registers dialects
// into its own registry instead of the process-wide singleton used at 57.
class TestDialectRegistry : public DialectRegistry {
public:
    TestDialectRegistry() = default;
};

class PostgresRegistration : public ::testing::Test {
protected:
    // Test mode is switched on before the test registry is created, and every test then registers
    // the module into a fresh registry and a fresh dialect registry.
    void SetUp() override {
        AppConfig::SetTestMode(true);
        registry = Connect::Registry::CreateTestInstance();
        RegisterPostgresModule(*registry, dialects);
    }
    std::unique_ptr<Connect::IRegistry> registry;
    TestDialectRegistry dialects;
};

TEST_F(PostgresRegistration, PostgresIsAServerClassOnPort5432) {
    EXPECT_TRUE(registry->HasProvider("postgres"));
    EXPECT_FALSE(registry->IsFileBasedDataSource("postgres"));
    // The provider's own connection type and the class list for that type must agree: postgres is
    // the only class of that type in a fresh test registry.
    EXPECT_EQ(registry->GetProvider("postgres")->GetConnectionType(), 2);
    EXPECT_EQ(registry->GetDataSourceClasses(2), std::vector<TString>{"postgres"});
    EXPECT_EQ(registry->GetDefaultPortNumber("postgres"), TString("5432"));
    EXPECT_EQ(registry->Describe("postgres", "en_US"), TString("PostgreSQL"));
    EXPECT_TRUE(registry->NeedsAuth({{"class", "postgres"}}));
}

TEST_F(PostgresRegistration, DialectsByServerVersion) {
    // 15.18 and 14 resolve to the same object, the one named plain postgres; 13.9 gets a separate
    // one named postgres13; 12.17 gets none.
    const IBaseDialect* current = dialects.GetBestDialect("postgres", VersionNumber::Parse("15.18"), "");
    ASSERT_NE(dynamic_cast<const PostgresDialect*>(current), nullptr);
    EXPECT_EQ(dialects.GetDialectByName("postgres"), current);
    EXPECT_EQ(dialects.GetBestDialect("postgres", VersionNumber::Parse("14"), ""), current);
    const IBaseDialect* thirteen = dialects.GetBestDialect("postgres", VersionNumber::Parse("13.9"), "");
    ASSERT_NE(thirteen, nullptr);
    EXPECT_NE(thirteen, current);
    EXPECT_EQ(dialects.GetDialectByName("postgres13"), thirteen);
    EXPECT_EQ(dialects.GetBestDialect("postgres", VersionNumber::Parse("12.17"), ""), nullptr);
    // Splitting from the right needs SPLIT_PART of PostgreSQL 14.
    using namespace Expression;
    // A negative count of -1 asks SPLIT to count from the right. The current dialect's validator
    // returns an empty string, which means accepted, while the 13 dialect returns an error text.
    const DataValue fromRight = DataValue::MakeInt(-1);
    EXPECT_EQ(current->TryResolveFunction("SPLIT", {TYPE_STR, TYPE_STR, TYPE_INT})
                  ->ValidateLocalArg(2, fromRight, {}),
              TString());
    EXPECT_NE(thirteen->TryResolveFunction("SPLIT", {TYPE_STR, TYPE_STR, TYPE_INT})
                  ->ValidateLocalArg(2, fromRight, {}),
              TString());
}

TEST(PostgresRegistrationProcessWide, BaseDialectFindsThePostgresDialect) {
    // Registers into the process-wide registry and singleton, where BaseDialect::GetDialect looks.
    RegisterPostgresModule(Connect::Registry::Instance(), *DialectRegistry::Singleton());
    EXPECT_EQ(BaseDialect::GetDialect("postgres", VersionNumber::Parse("15.18"), true),
              DialectRegistry::Singleton()->GetDialectByName("postgres"));
}
} // namespace
