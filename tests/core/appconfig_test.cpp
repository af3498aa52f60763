/*
 * Tests the process-wide AppConfig settings and the feature and file-extension lookups. They cover
 * the numbers behind build types and editions, which editions count as public or community on each
 * process kind, how the product version is cut to its release, and how environment variables set
 * values or reject them. The settings are static and every test runs in one process, so tests that
 * change the edition, process kind, build type, title or version set them back at their end for
 * the tests that follow.
 */
#include "core/context.h"
#include "core/fileextensions.h"

#include <gtest/gtest.h>

#include <cstdlib>

// 0 is the internal build, which relaxes editions; a release build must never be taken for it.
TEST(AppConfig, BuildTypesAndEditionsCarryTheirNumbers) {
    EXPECT_EQ(int(BuildType::Internal), 0);
    EXPECT_NE(int(BuildType::Release), 0);
    // Release is expected as the current build type here, so this test relies on no earlier test
    // leaving Internal set.
    EXPECT_EQ(AppConfig::GetBuildType(), BuildType::Release);
    EXPECT_EQ(int(AppConfigEnums::ProductEdition::Essentials), 0);
    EXPECT_EQ(int(AppConfigEnums::ProductEdition::Premier), 1);
    EXPECT_EQ(int(AppConfigEnums::ProductEdition::Kiosk), 5);
    EXPECT_EQ(int(AppConfigEnums::ProductEdition::Community), 6);
}

TEST(AppConfig, CommunityIsThePublicEditionOnClientsAndServers) {
    const struct {
        AppConfigEnums::ProductEdition edition;
        ProcessKind kind;
        // Community is public on both process kinds, while community and communityServer split it:
        // the first holds only on Desktop and the second only on Render.
        bool isPublic, community, communityServer;
    } cases[] = {
        {AppConfigEnums::ProductEdition::Community, ProcessKind::Desktop, true, true, false},
        {AppConfigEnums::ProductEdition::Community, ProcessKind::Render, true, false, true},
        {AppConfigEnums::ProductEdition::Premier, ProcessKind::Desktop, false, false, false},
        {AppConfigEnums::ProductEdition::Kiosk, ProcessKind::Gateway, false, false, false},
    };
    for (const auto& c : cases) {
        AppConfig::SetProductEdition(c.edition);
        AppConfig::SetProcessKind(c.kind);
        EXPECT_EQ(AppConfig::IsPublic(), c.isPublic);
        EXPECT_EQ(AppConfig::IsCommunity(), c.community);
        EXPECT_EQ(AppConfig::IsCommunityServer(), c.communityServer);
    }
    // Edition and process kind are global, so the values the other tests assume are put back.
    AppConfig::SetProductEdition(AppConfigEnums::ProductEdition::Premier);
    AppConfig::SetProcessKind(ProcessKind::Desktop);
}

TEST(AppConfig, ProductVersionForFoldersIsTheRelease) {
    // The full version is saved so the overwrites in the loop can be undone.
    const TString saved = AppConfig::GetAppProductVersion(true);
    const struct {
        const char* version;
        const char* release;
    } cases[] = {
        {"2024.2.1", "2024.2"}, {"2024.2.1.977", "2024.2"}, {"2024.2", "2024.2"}, {"7", "7"}, {"", ""}};
    for (const auto& c : cases) {
        AppConfig::SetAppProductVersion(c.version);
        EXPECT_EQ(AppConfig::GetAppProductVersion(false), TString(c.release)) << c.version;
        // Passing true returns exactly the string that was set.
        EXPECT_EQ(AppConfig::GetAppProductVersion(true), TString(c.version));
    }
    AppConfig::SetAppProductVersion(saved);
}

TEST(AppConfig, EnvironmentSetsEditionBuildTypeTitleAndVersion) {
    // The final argument 1 overwrites any value the variable already has.
    setenv("VELCONNECT_PRODUCT_EDITION", "Kiosk", 1);
    setenv("VELCONNECT_BUILD_TYPE", "internal", 1);
    setenv("VELCONNECT_APP_TITLE", "Env App", 1);
    setenv("VELCONNECT_PRODUCT_VERSION", "5.6.7", 1);
    std::vector<TString> errors;
    AppConfig::LoadFromEnvironment(&errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(AppConfig::GetProductEdition(), AppConfigEnums::ProductEdition::Kiosk);
    EXPECT_EQ(AppConfig::GetBuildType(), BuildType::Internal);
    EXPECT_EQ(AppConfig::GetAppTitle(), TString("Env App"));
    EXPECT_EQ(AppConfig::GetAppProductVersion(false), TString("5.6"));

    // Neither "gold" as an edition nor "0" as a build type is accepted, and each adds one error.
    // The list was empty after the first load, so both entries come from this load, and the
    // edition keeps the Kiosk it had.
    setenv("VELCONNECT_PRODUCT_EDITION", "gold", 1);
    setenv("VELCONNECT_BUILD_TYPE", "0", 1);
    AppConfig::LoadFromEnvironment(&errors);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(AppConfig::GetProductEdition(), AppConfigEnums::ProductEdition::Kiosk);
    // The variables are removed so that later environment loads do not see them.
    for (const char* name : {"VELCONNECT_PRODUCT_EDITION", "VELCONNECT_BUILD_TYPE", "VELCONNECT_APP_TITLE",
                             "VELCONNECT_PRODUCT_VERSION"})
        unsetenv(name);
    AppConfig::SetProductEdition(AppConfigEnums::ProductEdition::Premier);
    AppConfig::SetBuildType(BuildType::Release);
    AppConfig::SetAppTitle("Velorix");
}

TEST(FeatureFlags, NamesResolveThroughTheDefaultLookup) {
    FeatureIdLookup& lookup = GetDefaultFeatureIdLookup();
    // Names must match exactly. A name with the wrong letter case, or an empty name, gives 0.
    EXPECT_EQ(lookup.GetId("CloudFileOneDriveSharePoint"), 0xB01D6B79u);
    EXPECT_EQ(lookup.GetId("cloudfileonedrivesharepoint"), 0u); // names are exact
    EXPECT_EQ(lookup.GetId(""), 0u);
    EXPECT_EQ(lookup.GetName(0xB2802103), TString("CloudFileAzureDataLakeStorageGen2"));
    // Register adds a host's own name and id to the same default lookup that holds the built-in
    // names.
    lookup.Register("HostOwnFeature", 0x12345678);
    EXPECT_EQ(lookup.GetId("HostOwnFeature"), 0x12345678u);

    // SetFromText takes comma-separated name=value items, in which a name or a hex id may stand on
    // the left and "on" or "1" turns the flag on. A space after the comma is allowed.
    EXPECT_TRUE(FeatureFlags::SetFromText("CloudFileOneDriveSharePoint=on, 0x0356242C=1"));
    EXPECT_TRUE(FeatureFlags::IsOn(FeatureFlagIds::CloudFileOneDriveSharePoint));
    // An unknown name spoils the whole list, as a malformed item does.
    EXPECT_FALSE(FeatureFlags::SetFromText("HostOwnFeature=on,NoSuchFeature=on"));
    // The failed list applies nothing, so HostOwnFeature stays off even though it came first.
    EXPECT_FALSE(FeatureFlags::IsOn(0x12345678));
    // The flags are global, so they are cleared for later tests.
    FeatureFlags::Reset();
}

TEST(FileExtensions, ListsAreLowerCaseAndChecksIgnoreCase) {
    const struct {
        const char* extension;
        // Upper and mixed case still match, but a leading dot does not, so callers must pass the
        // bare extension.
        bool excel, text, semiStruct;
    } cases[] = {
        {"xlsx", true, false, false},  {"XLSM", true, false, false}, {"xls", true, false, false},
        {"csv", false, true, false},   {"Tsv", false, true, false},  {"txt", false, true, false},
        {"json", false, false, true},  {"pdf", false, false, false}, {"", false, false, false},
        {".csv", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(FileExtensions::IsExcelDirectExtension(c.extension), c.excel);
        EXPECT_EQ(FileExtensions::IsTxtExtension(c.extension), c.text);
        EXPECT_EQ(FileExtensions::IsSemiStructFileExtension(c.extension), c.semiStruct);
    }
    // Every stored entry must equal its own lower-case form.
    for (const auto* list : {&FileExtensions::GetExcelDirectExtensions(), &FileExtensions::GetTxtExtensions(),
                             &FileExtensions::GetSemiStructFileExtensions()})
        for (const TString& e : *list)
            EXPECT_EQ(e, e.toLower());
}
