/*
 * Registers the PostgreSQL connector in two parts. The first is a provider that gives fixed
 * answers about the connection class. The second is two dialects, one per server version
 * threshold, each handed to the dialect registry as a function that returns a shared instance
 * built on first use.
 */
#include "postgresregistration.h"

#include "postgresdialect.h"

#include "core/strings.h"

namespace {
// A database server reached over the network with a user name and password.
class PostgresProvider final : public Connect::Provider {
public:
    bool IsSupported() const override { return true; }
    int GetConnectionType() const override { return 2; }
    int GetListingCategory() const override { return 2; }
    TString GetDefaultPortNumber() const override { return PostgresModule::kDefaultPort; }
    TString Describe(const TString&) const override {
        return LookupTStr(CoreStrings::IDS_DATASOURCE_DESC_POSTGRES);
    }
    uint32_t GetDescriptionStringId() const override { return CoreStrings::IDS_DATASOURCE_DESC_POSTGRES; }
    bool MayNeedAuth() const override { return true; }
    // Authentication is required whatever the connection attributes hold.
    bool NeedsAuth(const ConnectionAttributeMap&) const override { return true; }
    // 63 bytes is PostgreSQL's default identifier limit.
    int GetMaxIdentifierLength() const override { return 63; }
    TString GetProductName() const override { return "PostgreSQL"; }
    VersionNumber GetMinimumServerVersion() const override { return PostgresModule::kMinimumVersion; }
};

// Dialects are immutable and shared by every caller for the life of the process.
IBaseDialect* SharedDialect() {
    // A function-local static is built once, on the first call, even when threads race to make
    // that call; it lives until the process exits.
    static PostgresDialect dialect(PostgresModule::kSplitFromRightVersion);
    return &dialect;
}
IBaseDialect* SharedDialect13() {
    static PostgresDialect dialect(PostgresModule::kMinimumVersion);
    return &dialect;
}
} // namespace

void RegisterPostgresModule(const Connect::IRegistry& registry, DialectRegistry& dialects) {
    const RefCntPtr<Connect::Provider> provider(new PostgresProvider());
    registry.RegisterProvider(PostgresModule::kConnectionClass, provider);
    // Each dialect is registered with its lowest server version: 13 for the one that cannot split
    // from the right, and 14 for the full one.
    dialects.RegisterDialect(SharedDialect13, PostgresModule::kDialect13Name,
                             PostgresModule::kConnectionClass, PostgresModule::kMinimumVersion, TString());
    dialects.RegisterDialect(SharedDialect, PostgresModule::kDialectName, PostgresModule::kConnectionClass,
                             PostgresModule::kSplitFromRightVersion, TString());
}
