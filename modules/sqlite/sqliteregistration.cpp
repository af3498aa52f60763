/*
 * Registers the SQLite connector: a provider that describes a local-file connection class needing
 * no authentication, and a dialect kept in a function-local static. RegisterSQLiteModule gives the
 * provider to the class registry under the connection class, and the dialect accessor to the
 * dialect registry under the dialect name, the class and the minimum version.
 */
#include "sqliteregistration.h"

#include "sqlitedialect.h"

#include "core/strings.h"

namespace {
// A database in one local file.
class SQLiteProvider final : public Connect::Provider {
public:
    bool IsSupported() const override { return true; }
    int GetConnectionType() const override { return 1; }
    int GetListingCategory() const override { return 1; }
    // Extensions are given without a leading dot.
    std::vector<TString> GetFileExtensions() const override { return {"sqlite", "sqlite3", "db"}; }
    TString Describe(const TString&) const override {
        return LookupTStr(CoreStrings::IDS_DATASOURCE_DESC_SQLITE);
    }
    uint32_t GetDescriptionStringId() const override { return CoreStrings::IDS_DATASOURCE_DESC_SQLITE; }
    bool MayNeedAuth() const override { return false; }
    // No attribute combination ever requires credentials, in line with MayNeedAuth.
    bool NeedsAuth(const ConnectionAttributeMap&) const override { return false; }
    TString GetProductName() const override { return "SQLite"; }
    VersionNumber GetMinimumServerVersion() const override { return SQLiteModule::kMinimumVersion; }
};

// Dialects are immutable and shared by every caller for the life of the process.
IBaseDialect* SharedDialect() {
    // Built once on the first call, with C++11 guaranteeing thread-safe initialization; every
    // caller then gets the same address.
    static SQLiteDialect dialect(SQLiteModule::kMinimumVersion);
    return &dialect;
}
} // namespace

void RegisterSQLiteModule(const Connect::IRegistry& registry, DialectRegistry& dialects) {
    const RefCntPtr<Connect::Provider> provider(new SQLiteProvider());
    registry.RegisterProvider(SQLiteModule::kConnectionClass, provider);
    // The registry receives the accessor function, not a dialect object.
    dialects.RegisterDialect(SharedDialect, SQLiteModule::kDialectName, SQLiteModule::kConnectionClass,
                             SQLiteModule::kMinimumVersion, TString());
}
