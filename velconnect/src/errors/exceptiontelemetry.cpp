/*
 * Turns connectivity exceptions into telemetry. SetExtraErrorDetails copies an ErrorInfo and
 * stamps connectivity details into its auxData under the ErrorKeys names, including a layer marker
 * set to "true". CaptureExceptionEvent later checks the process kind, a feature flag and that
 * marker, and only then passes the aux map to CaptureEvent. CaptureEvent builds ten string
 * properties, each cut to kMaxPropertyLength, and reports them as a product usage event. When the
 * span feature flag is on, it also adds them as an event on the current tracing span.
 */
#include "velconnect/errors/exceptiontelemetry.h"

#include "errorkeys.h"

#include "core/context.h"
#include "core/telemetry.h"

#include <string>

namespace {
// Built when the library loads; read-only afterwards.
const telemetry::TelemetryEventCategory kCategory(-1, "connectivity_exception");
// Name of the span event; the telemetry category above uses the same text.
const std::string kEventName = "connectivity_exception";

// Every property goes through this before it is reported, so no single value exceeds
// kMaxPropertyLength characters.
std::string Cut(const std::string& value) {
    return TelemetryHelper::CutToCharacters(value, ConnectivityExceptionTelemetry::kMaxPropertyLength);
}

// A missing key yields an empty string, so an absent detail becomes an empty property instead of
// failing the capture.
std::string Get(const std::unordered_map<TString, TString>& map, const TString& key) {
    const auto it = map.find(key);
    return it == map.end() ? std::string() : it->second.ToUtf8();
}
} // namespace

namespace ConnectivityExceptionTelemetry {
TError::ErrorInfo SetExtraErrorDetails(const TError::ErrorInfo& errorInfo, const TString& dataSourceClass,
                                       const TString& serverVersion, const TString& driverName,
                                       const TString& driverVersion, const TString& sqlState,
                                       const TString& connectivityStage) {
    // Works on a copy: the caller's ErrorInfo is untouched, and keys already present in the copy
    // are overwritten.
    TError::ErrorInfo info = errorInfo;
    // The marker CaptureExceptionEvent looks for; without it the exception is never reported.
    info.auxData[ErrorKeys::kLayer] = "true";
    info.auxData[ErrorKeys::kClass] = dataSourceClass;
    info.auxData[ErrorKeys::kServerVersion] = serverVersion;
    info.auxData[ErrorKeys::kDriverName] = driverName;
    info.auxData[ErrorKeys::kDriverVersion] = driverVersion;
    info.auxData[ErrorKeys::kSqlState] = sqlState;
    info.auxData[ErrorKeys::kConnectivityStage] = connectivityStage;
    return info;
}

void CaptureEvent(const TString& typeName, const TString& statusCode, const TString& errorSource,
                  const TString& errorCode, const std::unordered_map<TString, TString>& aux) {
    // Free text from drivers is scrubbed before it is cut, so a secret cannot survive as a prefix.
    const std::pair<const char*, std::string> properties[] = {
        {"exception_type", Cut(typeName.ToUtf8())},
        {"class", Cut(Get(aux, ErrorKeys::kClass))},
        {"server_version", Cut(TelemetryHelper::SanitizeStringCached(Get(aux, ErrorKeys::kServerVersion)))},
        {"driver_name", Cut(TelemetryHelper::SanitizeStringCached(Get(aux, ErrorKeys::kDriverName)))},
        {"driver_version", Cut(TelemetryHelper::SanitizeStringCached(Get(aux, ErrorKeys::kDriverVersion)))},
        {"sql_state", Cut(Get(aux, ErrorKeys::kSqlState))},
        {"grpc_status_code", Cut(statusCode.ToUtf8())},
        {"error_source", Cut(errorSource.ToUtf8())},
        {"velorix_error_code", Cut(errorCode.ToUtf8())},
        {"connectivity_stage", Cut(Get(aux, ErrorKeys::kConnectivityStage))},
    };

    telemetry::ProductUsageEvent event(kCategory, true);
    for (const auto& [key, value] : properties)
        event.SetStringProperty(key, value);
    TelemetryHelper::GetInstance().GetTelemetryReporter()->ReportEvent(event);

    // The span event reuses the already scrubbed and cut values, so both sinks see identical
    // properties.
    if (FeatureFlags::IsOn(kSpanEventFeature)) {
        beacon::SpanAttributes attributes;
        for (const auto& [key, value] : properties)
            attributes.emplace(key, beacon::AttributeValue(value));
        Beacon::GetTracer()->GetCurrentSpan()->AddEvent(kEventName, attributes);
    }
}
} // namespace ConnectivityExceptionTelemetry

namespace ExceptionTelemetry {
void CaptureExceptionEvent(const TString& typeName, const TString& statusCode, const TString& errorSource,
                           const TString& errorCode, const std::unordered_map<TString, TString>& aux) {
    // ExternalProtocolServer processes never report these events, whatever the flags say.
    if (AppConfig::GetProcessKind() == ProcessKind::ExternalProtocolServer)
        return;
    if (!FeatureFlags::IsOn(ConnectivityExceptionTelemetry::kTelemetryFeature))
        return;
    const auto it = aux.find(ErrorKeys::kLayer);
    // The value must be exactly "true"; a missing key or any other value means the exception did
    // not pass through SetExtraErrorDetails, and it is skipped.
    if (it == aux.end() || it->second != "true")
        return;
    ConnectivityExceptionTelemetry::CaptureEvent(typeName, statusCode, errorSource, errorCode, aux);
}
} // namespace ExceptionTelemetry
