#include "ansiregistration.h"

#include "ansidialect.h"

#include "core/strings.h"

namespace {
// Any database reached through an ODBC driver the product has no connector for.
class GenericOdbcProvider final : public Connect::Provider {
public:
    bool IsSupported() const override { return true; }
    int GetConnectionType() const override { return 2; }
    int GetListingCategory() const override { return 2; }
    // Listed after the named databases.
    int GetSortRank() const override { return 100; }
    TString Describe(const TString&) const override {
        return LookupTStr(CoreStrings::IDS_DATASOURCE_DESC_GENERICODBC);
    }
    uint32_t GetDescriptionStringId() const override { return CoreStrings::IDS_DATASOURCE_DESC_GENERICODBC; }
    bool SupportDialectSelect() const override { return true; }
};

// Dialects are immutable and shared by every caller for the life of the process.
IBaseDialect* SharedDialect() {
    static AnsiDialect dialect(AnsiModule::kConnectionClass);
    return &dialect;
}
} // namespace

void RegisterAnsiModule(const Connect::IRegistry& registry, DialectRegistry& dialects) {
    const RefCntPtr<Connect::Provider> provider(new GenericOdbcProvider());
    registry.RegisterProvider(AnsiModule::kConnectionClass, provider);
    dialects.RegisterDialect(SharedDialect, AnsiModule::kDialectName, AnsiModule::kConnectionClass,
                             VersionNumber(), TString());
}
