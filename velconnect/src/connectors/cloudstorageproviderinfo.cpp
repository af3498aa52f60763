/*
 * Wraps one cloud-file entry of the dynamic connector list for the registry. It holds the shared
 * connector record together with the cloud-file part taken from it, and answers the name,
 * localized name, enabled state, CORS exception domains, environment and size from them.
 */
#include "velconnect/connectors/cloudfileconnectorsregistry.h"

#include "core/logging.h"

namespace {
// Asserts that the record is a cloud-file connector before its cloud-file view is taken.
const DynamicConnect::DynamicCloudFileConnectorInfo&
CheckedCloudFileInfo(const std::shared_ptr<DynamicConnect::DynamicConnectorInfo const>& connectorInfo) {
    VEL_LOGIC_ASSERT(connectorInfo && connectorInfo->IsCloudFileConnectorInfo(),
                     "connectorInfo && connectorInfo->IsCloudFileConnectorInfo()",
                     "connectors/velconnect/main/infrastructure/CloudStorageProviderInfo");
    return *connectorInfo->AsCloudFileConnectorInfo();
}
} // namespace

// m_cloudFile is computed from m_connector after the move, so m_connector must be declared before
// it.
CloudStorageProviderInfo::CloudStorageProviderInfo(
    std::shared_ptr<DynamicConnect::DynamicConnectorInfo const> connectorInfo)
    : m_connector(std::move(connectorInfo)), m_cloudFile(CheckedCloudFileInfo(m_connector)) {}

CloudStorageProviderInfo::~CloudStorageProviderInfo() = default;

TString CloudStorageProviderInfo::GetName() const {
    return m_connector->className;
}

TString CloudStorageProviderInfo::GetLocalizedName(const TString& language) const {
    // Throws if the connector's list gave no "name" string; a locale missing from it falls back to
    // the default text.
    return m_connector->localizedResources->GetLocalizedResource("name", language);
}

bool CloudStorageProviderInfo::IsEnabled() const {
    return DynamicConnect::DynamicConnectorSettingsHelpers::IsConnectorEnabled(m_connector);
}

std::vector<TString> CloudStorageProviderInfo::GetCorsExceptionDomains() const {
    return m_cloudFile.corsExceptionDomains;
}

TString CloudStorageProviderInfo::GetEnvironment() const {
    // Unreleased connectors report "dev"; any status other than prod or unreleased, such as an
    // invalid one, logs and falls back to "prod".
    switch (m_connector->status) {
    case DynamicConnect::ConnectorStatus::Prod:
        return "prod";
    case DynamicConnect::ConnectorStatus::Unreleased:
        return "dev";
    default:
        LogMessage(Severity::Info,
                   TFormatString("Cloud file connector %1 has no environment for its status; using prod")
                       .arg(m_connector->className));
        return "prod";
    }
}

int CloudStorageProviderInfo::GetWidth() const {
    return m_cloudFile.width;
}

int CloudStorageProviderInfo::GetHeight() const {
    return m_cloudFile.height;
}
