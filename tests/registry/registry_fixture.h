/*
 * Every fixture test starts from the same global state: desktop process kind, external protocol
 * setting 0, and cleared feature flags, remote flags and application options. Teardown clears this
 * state again. Tests register FakeProvider objects into a registry and may change their public
 * fields afterwards. The log capture lives as long as the fixture, so Warnings sees everything
 * logged since set-up unless a test clears the sink.
 */
#pragma once
// Shared pieces of the registry tests: a host context in test mode with the log captured, and a provider
// whose answers a test sets field by field.

#include "velconnect/registry/registry.h"

#include "core/context.h"
#include "core/logging.h"

#include <gtest/gtest.h>

#include <memory>

class HostContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppConfig::SetTestMode(true);
        AppConfig::SetProcessKind(ProcessKind::Desktop);
        AppConfig::SetUseExternalProtocol(0);
        FeatureFlags::Reset();
        RemoteFeatureFlags::Reset();
        ApplicationOptions::Clear();
        // The stderr threshold is saved and raised to Fatal so that expected warnings stay off the
        // console; teardown puts the saved value back.
        m_stderrThreshold = Logging::GetStderrThreshold();
        Logging::SetStderrThreshold(Severity::Fatal);
    }
    // Test mode is not reset here, so a test that turns it off must turn it back on itself.
    void TearDown() override {
        Logging::SetStderrThreshold(m_stderrThreshold);
        FeatureFlags::Reset();
        RemoteFeatureFlags::Reset();
        ApplicationOptions::Clear();
        AppConfig::SetProcessKind(ProcessKind::Desktop);
        AppConfig::SetUseExternalProtocol(0);
    }

    // Returns the captured warning texts in logged order and skips other severities.
    std::vector<TString> Warnings() const {
        std::vector<TString> texts;
        for (const LogEntry& e : log.Sink().Entries())
            if (e.severity == Severity::Warning)
                texts.push_back(e.text);
        return texts;
    }

    // Tests call log.Sink().Clear() between checks so that a later Warnings() call sees only new
    // entries.
    ScopedLogCapture log;

private:
    // Overwritten in SetUp before it is ever read.
    Severity m_stderrThreshold = Severity::Warning;
};

// Answers what its fields say; everything else is the null answer.
class FakeProvider : public Connect::Provider {
public:
    // Defaults are type 0, rank 1, description Fake and supported; a test sets other values either
    // before or after registration.
    int connectionType = 0;
    int listingCategory = 0;
    int sortRank = 1;
    int webSupportLevel = 0;
    TString description = "Fake";
    bool supported = true;
    bool canCreateOnWeb = false;
    bool canEditOnWeb = false;
    bool oauthEnabled = false;
    std::shared_ptr<Connect::IOAuthProvider> oauthProvider;
    bool supportsExternalProtocol = false;
    bool excludedFromExternalProtocol = false;
    bool supportDialectSelect = false;
    bool generatesRowNumbers = false;
    bool usesDataDrivenResolver = false;
    std::shared_ptr<Connect::IDriverResolver> driverResolver;
    AuthOptionMap authOptions;

    int GetConnectionType() const override { return connectionType; }
    int GetListingCategory() const override { return listingCategory; }
    int GetSortRank() const override { return sortRank; }
    int GetWebSupportLevel() const override { return webSupportLevel; }
    TString Describe(const TString&) const override { return description; }
    bool IsSupported() const override { return supported; }
    bool CanCreateOnWeb() const override { return canCreateOnWeb; }
    bool CanEditOnWeb() const override { return canEditOnWeb; }
    bool IsOAuthProviderEnabled() const override { return oauthEnabled; }
    std::shared_ptr<Connect::IOAuthProvider> GetOAuthProvider(bool) const override { return oauthProvider; }
    bool SupportsExternalProtocol() const override { return supportsExternalProtocol; }
    bool ExcludedFromExternalProtocol() const override { return excludedFromExternalProtocol; }
    bool SupportDialectSelect() const override { return supportDialectSelect; }
    bool ShouldGenerateRowNumber(const TString&) const override { return generatesRowNumbers; }
    bool UsesDataDrivenResolver() const override { return usesDataDrivenResolver; }
    std::shared_ptr<Connect::IDriverResolver> GetDriverResolver() const override { return driverResolver; }
    const AuthOptionMap& GetAuthenticationOptionMap() const override { return authOptions; }
};

// Returns a fresh provider whose only owner is the returned pointer.
inline RefCntPtr<FakeProvider> MakeFakeProvider() {
    return RefCntPtr<FakeProvider>(new FakeProvider());
}
