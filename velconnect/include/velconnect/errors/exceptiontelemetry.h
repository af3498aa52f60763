#pragma once
// Exception telemetry: connectivity failures are counted as one product-usage event
// "connectivity_exception" with ten string properties, and optionally as an event on the current span.

#include "velconnect/export.h"

#include "core/errors.h"
#include "core/text.h"

#include <cstdint>
#include <unordered_map>

namespace ConnectivityExceptionTelemetry {
// Feature switches: the usage event, and the span event besides it.
constexpr uint32_t kTelemetryFeature = 0x0356242C;
constexpr uint32_t kSpanEventFeature = 0xA76CC2CA;
// Property values are cut to this many characters (after scrubbing).
constexpr size_t kMaxPropertyLength = 63;

// A copy of the error info marked as having passed through the connectivity layer, with the details.
VELCONNECT_EXPORT TError::ErrorInfo
SetExtraErrorDetails(const TError::ErrorInfo& errorInfo, const TString& dataSourceClass,
                     const TString& serverVersion, const TString& driverName, const TString& driverVersion,
                     const TString& sqlState, const TString& connectivityStage);

// Sends the event without deciding whether it should be sent.
VELCONNECT_EXPORT void CaptureEvent(const TString& typeName, const TString& statusCode,
                                    const TString& errorSource, const TString& errorCode,
                                    const std::unordered_map<TString, TString>& auxAttributes);
} // namespace ConnectivityExceptionTelemetry

namespace ExceptionTelemetry {
// Sends the event when the failure passed through the connectivity layer, the feature is on and this is
// not the external-protocol server.
VELCONNECT_EXPORT void CaptureExceptionEvent(const TString& typeName, const TString& statusCode,
                                             const TString& errorSource, const TString& errorCode,
                                             const std::unordered_map<TString, TString>& auxAttributes);
} // namespace ExceptionTelemetry
