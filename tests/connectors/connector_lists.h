/*
 * Builds connector list XML from compact specs and provides the fixture that every test in this
 * suite uses. ConnectorXml turns one ConnectorSpec into a single-line connector element, and
 * ListXml wraps several of them after a dynamic-config header. The parser tests edit substrings of
 * this text and expect errors on given lines, so its layout matters. The fixture resets flags and
 * process context around each test and offers lookups by class name.
 */
#pragma once
// Connector lists written for tests, and a fixture that puts the process context back after each test.

#include "velconnect/connectors/dynamicconnectors.h"

#include "core/context.h"
#include "core/logging.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

// The defaults describe an enabled, released cloud connector with no edition limits, flag, strings
// or triggers; aggregate initialisation lets a spec give only its leading fields.
struct ConnectorSpec {
    const char* className;
    const char* kind = "cloud"; // "cloud", "wdc" or "both"
    const char* status = "prod";
    const char* skus = ""; // attributes of <skus>, e.g. community="false"
    const char* enabled = "true";
    // Empty means no feature-flag element is written.
    const char* featureFlag = "";
    const char* strings = "";  // <string> elements
    const char* triggers = ""; // <url-trigger> elements
};

// Every cloud spec gets the same CORS domains and size, and every wdc spec the same url, size and
// keychain settings, so tests check those values without passing them.
inline TString ConnectorXml(const ConnectorSpec& c) {
    const TString cloud = "<cloud-file-info><cors-exception-domains><domain>api.example.com</domain>"
                          "<domain>*.files.example.com</domain></cors-exception-domains>"
                          "<width>900</width><height>700</height></cloud-file-info>";
    const TString wdc = TString("<wdc-info><url>https://wdc.example.com/app/</url><width>640</width>"
                                "<height>480</height><uses-managed-keychain>true</uses-managed-keychain>"
                                "<uses-generic-auth>0</uses-generic-auth><url-triggers>") +
                        c.triggers + "</url-triggers></wdc-info>";
    const TString kind = TString(c.kind);
    // Any kind other than cloud or wdc writes both blocks, with the wdc block first.
    const TString info = kind == "cloud" ? cloud : kind == "wdc" ? wdc : wdc + cloud;
    // The name element is the class name plus " connector", and the whole element has no newlines.
    return TString("<connector><name>") + c.className + " connector</name><class-name>" + c.className +
           "</class-name><status>" + c.status + "</status><skus " + c.skus + "/><enabled>" + c.enabled +
           "</enabled>" +
           (TString(c.featureFlag).isEmpty()
                ? TString()
                : "<feature-flag>" + TString(c.featureFlag) + "</feature-flag>") +
           "<created-date>2024-01-02T03:04:05Z</created-date><modified-date>2024-02-03T04:05:06.789+02:00"
           "</modified-date><localized-strings>" +
           c.strings + "</localized-strings>" + info + "</connector>";
}

inline TString ListXml(const char* etag, const std::vector<ConnectorSpec>& connectors,
                       const char* version = "2024.2-1") {
    TString xml = TString("<?xml version=\"1.0\"?>\n<connector-list>\n<dynamic-config>\n<target-version>") +
                  version + "</target-version>\n<modified-date>2024-05-06T07:08:09Z</modified-date>\n<etag>" +
                  etag + "</etag>\n<connectors>\n";
    for (const ConnectorSpec& c : connectors)
        xml += ConnectorXml(c) + "\n";
    return xml + "</connectors>\n</dynamic-config>\n</connector-list>\n";
}

// Every test starts from a release build of the premier edition on the desktop, with no flags set.
class ConnectorsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // Static so loop-driven tests can also call it between cases.
    static void Reset() {
        FeatureFlags::Reset();
        AppConfig::SetProcessKind(ProcessKind::Desktop);
        AppConfig::SetBuildType(BuildType::Release);
        AppConfig::SetProductEdition(AppConfigEnums::ProductEdition::Premier);
    }

    // Returns the first connector whose class name matches exactly, or null.
    static std::shared_ptr<DynamicConnect::DynamicConnectorInfo const>
    Find(const DynamicConnect::DynamicConnectorInfoCollection& collection, const TString& className) {
        for (const auto& c : collection.connectors)
            if (c->className == className)
                return c;
        return nullptr;
    }

    // Keeps the collection's order, so tests can check that merges sort.
    static std::vector<TString> ClassNames(const DynamicConnect::DynamicConnectorInfoCollection& collection) {
        std::vector<TString> names;
        for (const auto& c : collection.connectors)
            names.push_back(c->className);
        return names;
    }
};
