/*
 * Builds and logs data-source exceptions that carry connection details (driver, server version,
 * SQL state, connectivity stage), and can emit a telemetry event for each one. Each constructor
 * first enriches the caller's error info through CustomizeErrorInfo, passes it to the
 * DataSourceException base, and then writes the log entry itself in its constructor body. The base
 * is told to skip its own entry through an aux-data flag, so each constructed exception logs once.
 * The factory functions build one on the stack and hand back a heap copy; copies never log again.
 */
#include "velconnect/errors/connectivityexception.h"

#include "velconnect/errors/exceptiontelemetry.h"

#include "errorkeys.h"

#include "core/context.h"
#include "core/logging.h"
#include "core/telemetry.h"

#include <cstdio>

namespace {
// The base constructor reads this aux-data key; writing the exact text "true" under it makes the
// base skip its own log entry.
const TString kSkipLogKey = ":skip-log-ds-exception";
const TString kTrue = "true", kFalse = "false";
// Names of the log entry's values.
const TString kDseTypeName = "dse-type", kIsBadRequestName = "is-bad-request",
              kIsLocalConfigurationErrorName = "is-local-configuration-error",
              kIsRemoteConfigurationErrorName = "is-remote-configuration-error",
              kIsCapabilityProbeFailureName = "is-capability-probe-failure";

// Returns a reference to one of two namespace constants, so the result stays valid after the call
// returns.
const TString& BoolText(bool b) {
    return b ? kTrue : kFalse;
}

// The three error-info members as text, in the form the telemetry call takes them.
struct ErrorInfoTexts {
    TString errorCode;
    TString errorSource;
    TString statusCode;
};

// The error info's three members as text: the code in hex, the source and the status as numbers.
ErrorInfoTexts GetMembersAsStrings(const TError::ErrorInfo& info) {
    // "0x" plus eight hex digits and the terminator fit in the buffer. For example, code 0x1A2B
    // prints as "0x00001A2B"; snprintf truncates rather than overrunning if the text is wider.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", info.error.GetCode());
    return {TString(hex), TString::Number(int(info.source)), TString::Number(info.grpcStatus)};
}

// A missing key yields an empty string, so an absent aux entry shows up as an empty log value
// rather than an error.
TString Lookup(const std::map<TString, TString>& map, const TString& key) {
    const auto it = map.find(key);
    return it == map.end() ? TString() : it->second;
}
} // namespace

// ---- record ----

ConnectivityErrorInfo::ConnectivityErrorInfo(const DataSourceExceptionType& type,
                                             const TString& dataSourceClass, const TString& serverVersion,
                                             const TString& driverName, const TString& driverVersion,
                                             const TString& sqlState, const TString& connectivityStage,
                                             const QueryCategory& queryCategory)
    : m_type(type), m_connectivityStage(connectivityStage), m_dataSourceClass(dataSourceClass),
      m_serverVersion(serverVersion), m_driverName(driverName), m_driverVersion(driverVersion),
      m_sqlState(sqlState), m_queryCategory(queryCategory) {}

// ---- the exception ----

ConnectivityException::ConnectivityException(const std::vector<TString>& messages,
                                             const TError::ErrorInfo& errorInfo,
                                             ConnectivityErrorInfo connectivityErrorInfo)
    : DataSourceException(messages, CustomizeErrorInfo(errorInfo, connectivityErrorInfo),
                          connectivityErrorInfo.GetDataSourceExceptionType()),
      m_connectivityErrorInfo(std::move(connectivityErrorInfo)) {
    // This runs after the base constructor has finished, so GetErrorInfo already returns the
    // enriched info. That info may have had its source replaced by the base's type mapping, but it
    // still holds the aux data.
    LogException("ConnectivityException::Init");
}

// Delegates to the single-message constructor, so the enrichment and the single log entry happen
// there.
ConnectivityException::ConnectivityException(const TFormatString& message, const TError::ErrorInfo& errorInfo,
                                             ConnectivityErrorInfo connectivityErrorInfo)
    : ConnectivityException(message.ToString(), errorInfo, std::move(connectivityErrorInfo)) {}

ConnectivityException::ConnectivityException(const TString& message, const TError::ErrorInfo& errorInfo,
                                             ConnectivityErrorInfo connectivityErrorInfo)
    : DataSourceException(message, CustomizeErrorInfo(errorInfo, connectivityErrorInfo),
                          connectivityErrorInfo.GetDataSourceExceptionType()),
      m_connectivityErrorInfo(std::move(connectivityErrorInfo)) {
    LogException("ConnectivityException::Init");
}

// A defaulted copy runs no constructor body, so copies made by Clone, Throw or the factory do not
// log a second time.
ConnectivityException::ConnectivityException(const ConnectivityException& other) = default;
ConnectivityException& ConnectivityException::operator=(const ConnectivityException& other) = default;
ConnectivityException::~ConnectivityException() = default;

std::unique_ptr<VelorixException> ConnectivityException::Clone() const {
    return std::make_unique<ConnectivityException>(*this);
}

// Throws a copy of the derived type, so a catch site sees the connectivity record as well as the
// base data.
void ConnectivityException::Throw() const {
    throw ConnectivityException(*this);
}

// True only for the two capability-probe categories; every other query category gives false.
bool ConnectivityException::IsCapabilityProbeFailure() const {
    const QueryCategory c = m_connectivityErrorInfo.GetQueryCategory();
    return c == QueryCategory::CapabilityProbe || c == QueryCategory::CapabilityProbeMetadata;
}

// Static because it runs in the member-initializer list, before the base object exists. The
// details come only from the record's getters.
TError::ErrorInfo ConnectivityException::CustomizeErrorInfo(const TError::ErrorInfo& errorInfo,
                                                            const ConnectivityErrorInfo& info) {
    TError::ErrorInfo enriched = ConnectivityExceptionTelemetry::SetExtraErrorDetails(
        errorInfo, info.GetDataSourceClass(), info.GetServerVersion(), info.GetDriverName(),
        info.GetDriverVersion(), info.GetSQLState(), info.GetConnectivityStage());
    // This class writes its own log entry; the base must not write another.
    enriched.auxData[kSkipLogKey] = kTrue;
    return enriched;
}

void ConnectivityException::LogException(const TString& context) const {
    // Refers into the error info this exception owns, which stays alive for the whole call.
    const TError::ErrorInfo& info = *GetErrorInfo();
    const std::map<TString, TString>& aux = info.auxData;
    // The entry is built only when someone takes it: most processes do not log warnings.
    if (Logging::IsListening(Severity::Warning)) {
        // A server version is free text from the driver: it goes through the same scrub as telemetry.
        const TString serverVersion =
            TString(TelemetryHelper::SanitizeStringCached(Lookup(aux, ErrorKeys::kServerVersion).ToUtf8()));
        // The class and SQL-state values come from aux data that SetExtraErrorDetails wrote, not
        // from the record.
        const NamedValues values = {
            {kDseTypeName, GetTypeName()},
            {ErrorKeys::kClass, Lookup(aux, ErrorKeys::kClass)},
            {kIsBadRequestName, BoolText(IsBadRequest())},
            {kIsLocalConfigurationErrorName, BoolText(IsLocalConfigurationError())},
            {kIsRemoteConfigurationErrorName, BoolText(IsRemoteConfigurationError())},
            {kIsCapabilityProbeFailureName, BoolText(IsCapabilityProbeFailure())},
            {ErrorKeys::kServerVersion, serverVersion},
            {ErrorKeys::kSqlState, Lookup(aux, ErrorKeys::kSqlState)},
            {ErrorKeys::kConnectivityStage, Lookup(aux, ErrorKeys::kConnectivityStage)},
        };
        // Passes the same error info whose aux data fed the values above, so the entry and the
        // values agree.
        TLog::LogException(Severity::Warning, context, *this, &info, values);
    }
    // The event's inputs are built only when telemetry is on.
    if (!FeatureFlags::IsOn(ConnectivityExceptionTelemetry::kTelemetryFeature))
        return;
    // Any std::exception from formatting or capture is caught here, so the constructor that called
    // this never throws from telemetry.
    try {
        const ErrorInfoTexts texts = GetMembersAsStrings(info);
        // The telemetry call takes an unordered map, so the ordered aux data is copied into one.
        const std::unordered_map<TString, TString> auxByKey(aux.begin(), aux.end());
        ExceptionTelemetry::CaptureExceptionEvent(GetTypeName(), texts.statusCode, texts.errorSource,
                                                  texts.errorCode, auxByKey);
    } catch (const std::exception& e) {
        // Counting a failure must never replace the failure being raised.
        LogMessage(Severity::Warning, "Connectivity exception telemetry failed: " + TString(e.what()));
    }
}

// ---- factory ----

namespace ConnectivityExceptionFactory {
// The stack object logs once while it is constructed; the heap copy comes from the defaulted copy
// constructor and does not log.
std::unique_ptr<ConnectivityException>
Create(const std::vector<TString>& messages, const TError::ErrorInfo& errorInfo, ConnectivityErrorInfo info) {
    const ConnectivityException built(messages, errorInfo, std::move(info));
    return std::make_unique<ConnectivityException>(built);
}

std::unique_ptr<ConnectivityException>
Create(const TFormatString& message, const TError::ErrorInfo& errorInfo, ConnectivityErrorInfo info) {
    const ConnectivityException built(message, errorInfo, std::move(info));
    return std::make_unique<ConnectivityException>(built);
}

std::unique_ptr<ConnectivityException> Create(const TString& message, const TError::ErrorInfo& errorInfo,
                                              ConnectivityErrorInfo info) {
    const ConnectivityException built(message, errorInfo, std::move(info));
    return std::make_unique<ConnectivityException>(built);
}

// The record is built from the type alone, and the error info still passes through
// CustomizeErrorInfo, so the skip flag is set and only this class logs. The connection name and
// attributes are set after construction because the base Init resets both. Attributes go through
// SetAttribute again, so excluded keys are dropped.
ConnectivityException CopyFromDataSourceException(const DataSourceException& exception) {
    const ConnectivityErrorInfo info(exception.GetType());
    ConnectivityException result(exception.GetConcatenatedMessages(), *exception.GetErrorInfo(), info);
    result.SetConnectionName(exception.GetConnectionName());
    for (const auto& [key, value] : exception.GetAttributes())
        result.SetAttribute(key, value);
    return result;
}
} // namespace ConnectivityExceptionFactory

// ---- SQLSTATE record ----

ConnectErrorSQLStateInfo::ConnectErrorSQLStateInfo(TError::ErrorInfo errorInfo, TString connectivityStage,
                                                   DataSourceExceptionType type)
    : m_connectivityStage(std::move(connectivityStage)), m_type(type), m_errorInfo(std::move(errorInfo)) {}

// Its source equals the base's unassigned source, so a DataSourceException built with this info
// takes its source and status from its type during Init.
TError::ErrorInfo ConnectErrorSQLStateInfo::DefaultErrorInfo() {
    return TError::ErrorInfo(VelorixError(0x48015836, "DataSourceException_AutoGen_0x48015836"),
                             ErrorSource(4), GrpcStatus::Unknown);
}
