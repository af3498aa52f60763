// The SQLite module plugs in as a host's module does: a class in the class registry, a dialect found by
// class and version.
#include "ansiregistration.h"
#include "sqlitedialect.h"
#include "sqliteregistration.h"

#include "velconnect/dialects/basedialect.h"
#include "velconnect/errors/connectivityexception.h"

#include "core/context.h"
#include "core/logging.h"

#include <gtest/gtest.h>

namespace {
// Lets each fixture own a dialect registry by value, apart from DialectRegistry::Singleton(),
// which only the last test uses.
class TestDialectRegistry : public DialectRegistry {
public:
    TestDialectRegistry() = default;
};

class ModuleRegistration : public ::testing::Test {
protected:
    // Test mode is switched on before the test registry is created. Both modules register into the
    // same class registry and the same dialect registry, so the tests can see both side by side.
    void SetUp() override {
        AppConfig::SetTestMode(true);
        registry = Connect::Registry::CreateTestInstance();
        RegisterSQLiteModule(*registry, dialects);
        RegisterAnsiModule(*registry, dialects);
    }
    // Separate from Connect::Registry::Instance(), so these tests leave the process-wide registry
    // untouched.
    std::unique_ptr<Connect::IRegistry> registry;
    TestDialectRegistry dialects;
};
} // namespace

TEST_F(ModuleRegistration, SQLiteIsAListedFileClass) {
    EXPECT_TRUE(registry->HasProvider("sqlite"));
    EXPECT_TRUE(registry->IsFileBasedDataSource("sqlite"));
    EXPECT_TRUE(registry->IsSupported("sqlite"));
    // The description stays "SQLite" even under a German locale.
    EXPECT_EQ(registry->Describe("sqlite", "de_DE"), TString("SQLite"));
    // With both modules registered, only "sqlite" is listed for argument 1 and only "genericodbc"
    // for argument 2.
    EXPECT_EQ(registry->GetDataSourceClasses(1), std::vector<TString>{"sqlite"});
    // A property map naming just the class is enough to show that SQLite asks for no credentials.
    EXPECT_FALSE(registry->NeedsAuth({{"class", "sqlite"}}));
    // A file-based class is never restricted by a server's allow lists.
    EXPECT_TRUE(registry->IsAllowedByServer("sqlite"));
}

TEST_F(ModuleRegistration, GenericOdbcIsAServerClassWithDialectSelection) {
    EXPECT_FALSE(registry->IsFileBasedDataSource("genericodbc"));
    EXPECT_EQ(registry->GetDataSourceClasses(2), std::vector<TString>{"genericodbc"});
    EXPECT_TRUE(registry->SupportDialectSelect("genericodbc"));
    EXPECT_EQ(registry->Describe("genericodbc", "en_US"), TString("Other Databases (ODBC)"));
}

TEST_F(ModuleRegistration, DialectsByClassVersionAndName) {
    // Versions 3.40 and 3.0 get the same dialect while 2.8.17 gets none. The lower bound therefore
    // lies above 2.8.17 and at or below 3.0.
    const IBaseDialect* sqlite = dialects.GetBestDialect("sqlite", VersionNumber::Parse("3.40"), "");
    ASSERT_NE(sqlite, nullptr);
    EXPECT_NE(dynamic_cast<const SQLiteDialect*>(sqlite), nullptr);
    // Looking up by name returns the same pointer as by version, so a single SQLite dialect
    // instance is registered.
    EXPECT_EQ(dialects.GetDialectByName("sqlite"), sqlite);
    EXPECT_EQ(dialects.GetBestDialect("sqlite", VersionNumber::Parse("3.0"), ""), sqlite);
    EXPECT_EQ(dialects.GetBestDialect("sqlite", VersionNumber::Parse("2.8.17"), ""), nullptr);
    const IBaseDialect* ansi = dialects.GetDialectByName("ansi");
    ASSERT_NE(ansi, nullptr);
    // The ANSI dialect is registered under the genericodbc class, which is why a genericodbc
    // lookup at version 11 returns it.
    EXPECT_EQ(ansi->GetDialectClass(), TString("genericodbc"));
    EXPECT_EQ(dialects.GetBestDialect("genericodbc", VersionNumber::Parse("11"), ""), ansi);
}

TEST(ModuleRegistrationProcessWide, BaseDialectFindsTheRegisteredDialects) {
    // Registers into the process-wide registries, which BaseDialect::GetDialect consults.
    RegisterSQLiteModule(Connect::Registry::Instance(), *DialectRegistry::Singleton());
    RegisterAnsiModule(Connect::Registry::Instance(), *DialectRegistry::Singleton());
    const IBaseDialect* sqlite = BaseDialect::GetDialect("sqlite", VersionNumber::Parse("3.40"), true);
    EXPECT_EQ(sqlite, DialectRegistry::Singleton()->GetDialectByName("sqlite"));
    // A generic connection to an SQLite file is written in the generic ODBC dialect.
    EXPECT_EQ(BaseDialect::GetDialect("SQLite", VersionNumber::Parse("3.40"), true),
              DialectRegistry::Singleton()->GetDialectByName("ansi"));
    // Where a registry lookup returns nullptr for a version that is too old, GetDialect throws
    // instead.
    EXPECT_THROW(BaseDialect::GetDialect("sqlite", VersionNumber::Parse("2.8"), true), ConnectivityException);
}
