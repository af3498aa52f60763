// Which dynamic connectors the running product offers, and where a user's own lists live.
#include "velconnect/connectors/dynamicconnectors.h"

#include "core/logging.h"

#include <QDir>
#include <QStandardPaths>

namespace DynamicConnect {
namespace {
const char* const kNullConnectorWarning =
    "DynamicConnect::DynamicConnectorSettings::IsConnectorEnabled connector was null. returning false";

// Decides whether a connector is offered; `log` says whether refusals are logged, as the host's checks
// want, or only described, as tools want.
DynamicConnectorSettingsHelpers::ConnectorEnablement Evaluate(const DynamicConnectorInfo& info, bool log) {
    auto refuse = [&](const TString& reason, const TString& logLine) {
        if (log)
            LogMessage(Severity::Warning, logLine);
        return DynamicConnectorSettingsHelpers::ConnectorEnablement{false, reason};
    };
    const AppConfigEnums::ProductEdition edition = AppConfig::GetProductEdition();
    if (AppConfig::GetBuildType() != BuildType::Internal && info.skus.count(edition))
        return refuse(
            "not offered in the " + AppConfig::ProductEditionName(edition) + " edition",
            TFormatString("Connector %1 not supported for this product edition").arg(info.className));
    // A user's list may say "invalid"; that connector is off, and never breaks the other answers.
    if (info.status != ConnectorStatus::Prod && info.status != ConnectorStatus::Unreleased)
        return refuse(
            "its status is invalid",
            TFormatString("Connector %1 has the status 'invalid' and is disabled").arg(info.className));
    if (!info.enabled)
        return {false, "its enabled element is false"};
    if (!info.featureFlagName.isEmpty() && info.featureFlag == 0)
        return {false, "the feature flag '" + info.featureFlagName + "' is unknown to this host"};
    if (info.featureFlag != 0 && !FeatureFlags::IsOn(info.featureFlag)) {
        const TString name =
            info.featureFlagName.isEmpty() ? TString::Number(info.featureFlag) : info.featureFlagName;
        return {false, "the feature flag '" + name + "' is off"};
    }
    return {true, "enabled"};
}

class DynamicConnectorSettings {
public:
    virtual ~DynamicConnectorSettings() = default;

    // Internal builds, and every edition but the public one, read a user's own lists.
    virtual bool AllowsLocalConnectorFiles() const {
        return AppConfig::GetBuildType() == BuildType::Internal || !AppConfig::IsPublic();
    }

    virtual bool IsConnectorEnabled(std::shared_ptr<DynamicConnectorInfo const> info) const {
        if (!info) {
            LogMessage(Severity::Warning, TString(kNullConnectorWarning));
            return false;
        }
        return Evaluate(*info, true).enabled;
    }

    virtual TString GetConnectorListPath() const { return LocalFile("ConnectorList.xml"); }
    virtual TString GetConnectorListOverridePath() const { return LocalFile("ConnectorList_OVERRIDE.xml"); }

private:
    // <per-user data location>/DynamicConnectors/<app title>_<product version>/<file>; empty when the
    // platform has no per-user data location, so that nothing is read from the working directory.
    static TString LocalFile(const char* fileName) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
        if (base.isEmpty())
            return {};
        // The folder is one path component whatever the host calls itself.
        QString folder =
            TFormatString("%1_%2").arg(AppConfig::GetAppTitle()).arg(AppConfig::GetAppProductVersion(false));
        folder.replace('/', '_').replace('\\', '_');
        return QDir::fromNativeSeparators(
            QDir(base).filePath("DynamicConnectors/" + folder + "/" + fileName));
    }
};

const DynamicConnectorSettings& Settings() {
    static const DynamicConnectorSettings settings;
    return settings;
}
} // namespace

namespace DynamicConnectorSettingsHelpers {
bool IsConnectorEnabled(std::shared_ptr<DynamicConnectorInfo const> info) {
    return Settings().IsConnectorEnabled(std::move(info));
}

ConnectorEnablement DescribeConnectorEnablement(const DynamicConnectorInfo& info) {
    return Evaluate(info, false);
}

bool AllowsLocalConnectorFiles() {
    return Settings().AllowsLocalConnectorFiles();
}

TString GetConnectorListPath() {
    return Settings().GetConnectorListPath();
}

TString GetConnectorListOverridePath() {
    return Settings().GetConnectorListOverridePath();
}
} // namespace DynamicConnectorSettingsHelpers
} // namespace DynamicConnect
