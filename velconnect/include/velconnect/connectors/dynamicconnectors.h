#pragma once
// Dynamic connectors: connectors described by data rather than compiled in. A connector list (the built-in
// one, and on machines that allow it a user's list and override list) names web data connectors and
// cloud-file storage providers; the lists are validated, parsed and merged by class-name.

#include "velconnect/export.h"

#include "core/context.h"
#include "core/text.h"
#include "core/version.h"

#include <QDateTime>

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace DynamicConnect {

enum class ConnectorStatus : int { Prod = 0, Unreleased = 1, InvalidStatus = 2 };
enum class ConnectorType : int { Wdc = 0, CloudFile = 1, InvalidType = 2 };

class VELCONNECT_EXPORT ILocalizedResourceRetriever {
public:
    virtual ~ILocalizedResourceRetriever();
    // The text of `resourceId` in `locale` (any letter case), or its default text; throws VelorixException
    // "Unable to find localized resource '<id>'" for an id the connector does not declare.
    virtual TString GetLocalizedResource(const TString& resourceId, const TString& locale) const = 0;
};

struct DynamicWebDataConnectorInfo;
struct DynamicCloudFileConnectorInfo;

struct VELCONNECT_EXPORT DynamicConnectorInfo {
    virtual ~DynamicConnectorInfo();
    virtual bool IsWebDataConnectorInfo() const { return false; }
    virtual const DynamicWebDataConnectorInfo* AsWebDataConnectorInfo() const { return nullptr; }
    virtual bool IsCloudFileConnectorInfo() const { return false; }
    virtual const DynamicCloudFileConnectorInfo* AsCloudFileConnectorInfo() const { return nullptr; }

    TString name;
    TString className; // for cloud-file connectors the storage provider, e.g. "dropbox"
    ConnectorStatus status = ConnectorStatus::Prod;
    std::set<AppConfigEnums::ProductEdition> skus; // editions in which the connector is NOT offered
    ConnectorType type = ConnectorType::InvalidType;
    bool enabled = false;
    FeatureFlagId featureFlag = 0; // 0 when none
    // The "feature-flag" text as written; set with featureFlag 0 when the host knows no flag of that name,
    // which keeps the connector disabled.
    TString featureFlagName;
    QDateTime createdDate;
    QDateTime modifiedDate;
    std::shared_ptr<ILocalizedResourceRetriever> localizedResources;
};

struct VELCONNECT_EXPORT DynamicWebDataConnectorInfo : DynamicConnectorInfo {
    enum class UrlTriggerActionType : int {
        None = 0,
        Redirect = 1,
        CloseDialog = 2,
        OpenExternalBrowser = 3
    };
    struct UrlTriggerAction {
        UrlTriggerActionType type = UrlTriggerActionType::None;
        TString target; // redirects only, with "%CONNECTOR_URL%" replaced by the connector's url
    };
    struct UrlTrigger {
        TString pattern;
        bool isRegex = false;
        UrlTriggerAction action;
    };

    ~DynamicWebDataConnectorInfo() override;
    bool IsWebDataConnectorInfo() const override { return true; }
    const DynamicWebDataConnectorInfo* AsWebDataConnectorInfo() const override { return this; }

    TString url;
    int width = 0;
    int height = 0;
    bool usesManagedKeychain = false;
    bool usesGenericAuth = false;
    std::vector<UrlTrigger> urlTriggers;
};

struct VELCONNECT_EXPORT DynamicCloudFileConnectorInfo : DynamicConnectorInfo {
    ~DynamicCloudFileConnectorInfo() override;
    bool IsCloudFileConnectorInfo() const override { return true; }
    const DynamicCloudFileConnectorInfo* AsCloudFileConnectorInfo() const override { return this; }

    std::vector<TString> corsExceptionDomains;
    int width = 0;
    int height = 0;
};

struct VELCONNECT_EXPORT DynamicConnectorInfoCollection {
    VersionNumber targetVersion;
    QDateTime modifiedDate;
    TString etag;
    std::vector<std::shared_ptr<DynamicConnectorInfo const>> connectors;
};

// Merges parsed collections in the order they are added: connectors by class-name, a later one replacing
// an earlier one; etag, modified date and target version from the last collection.
class VELCONNECT_EXPORT ConnectorInfoOverrider {
public:
    void AddCollection(std::unique_ptr<DynamicConnectorInfoCollection> collection);
    // The merged collection, connectors in ascending class-name order. At least one collection must have
    // been added (logic assertion "!m_collections.empty()").
    std::unique_ptr<DynamicConnectorInfoCollection> GetMergedCollection() const;

private:
    std::vector<std::unique_ptr<DynamicConnectorInfoCollection>> m_collections;
};

namespace CollectionParser {
// The merged collection a process sees: the built-in list, then (where local files are allowed) the
// user's list and override list. A local list that cannot be read or is invalid is skipped with one
// warning; a broken built-in list throws.
VELCONNECT_EXPORT std::unique_ptr<DynamicConnectorInfoCollection> ParseDefaultLocation();

// One source of ParseDefaultLocation, as it was read.
struct VELCONNECT_EXPORT CollectionSource {
    enum class Origin : int { BuiltIn = 0, UserList = 1, OverrideList = 2 };
    Origin origin = Origin::BuiltIn;
    TString path;                                               // empty for the built-in list
    bool exists = false;                                        // a local file was there to read
    std::unique_ptr<DynamicConnectorInfoCollection> collection; // null when absent or skipped
    TString error;                                              // why a local file was skipped
};
// The sources of ParseDefaultLocation in merge order, each skipped file logged as ParseDefaultLocation
// logs it (for tools that show where each connector came from).
VELCONNECT_EXPORT std::vector<CollectionSource> ParseDefaultSources();

// Validates a connector list against the schema and reads it; throws DOMException "Error parsing
// connection list. Invalid format: '<errors>'" when it is not well-formed or not valid.
VELCONNECT_EXPORT std::unique_ptr<DynamicConnectorInfoCollection> ParseString(const TString& xml);
VELCONNECT_EXPORT std::unique_ptr<DynamicConnectorInfoCollection> ParseFile(const TString& path);
} // namespace CollectionParser

namespace DynamicConnectorSettingsHelpers {
VELCONNECT_EXPORT bool IsConnectorEnabled(std::shared_ptr<DynamicConnectorInfo const> info);

// Why a connector is enabled or not, in words, without logging (for tools).
struct VELCONNECT_EXPORT ConnectorEnablement {
    bool enabled = false;
    TString reason;
};
VELCONNECT_EXPORT ConnectorEnablement DescribeConnectorEnablement(const DynamicConnectorInfo& info);

VELCONNECT_EXPORT bool AllowsLocalConnectorFiles();
VELCONNECT_EXPORT TString GetConnectorListPath();
VELCONNECT_EXPORT TString GetConnectorListOverridePath();
} // namespace DynamicConnectorSettingsHelpers

} // namespace DynamicConnect
