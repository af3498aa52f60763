/*
 * Defines the base data-source exception: its message list, its error info, a type drawn from a
 * fixed enum, named attributes and a connection name. Construction ends in Init, which fills in an
 * unassigned error source from a per-type table and writes a warning log entry unless the error
 * info asks it to skip. A process-wide encoder maps each type to and from its name. Integer sets
 * over the type answer the bad-request, disconnect, configuration and unrecoverable questions.
 * Attributes are filtered on write against an exclusion set and checked on read against a fixed
 * list of known keys.
 */
#include "velconnect/errors/datasourceexception.h"

#include "core/sync.h"

#include <algorithm>
#include <initializer_list>
#include <set>

namespace {
// The error source every type without one of its own gets; an incoming error info with this source is
// replaced by the type's own source and status.
constexpr ErrorSource kUnassignedSource = ErrorSource(4);

// Each of these four colon-prefixed keys also appears in the known-key list, so the accessors
// built on them never trigger the unknown-key warning in GetAttribute.
const TString kQueryStringKey = ":query-string";
const TString kDataSourceCaptionKey = ":data-source-caption";
const TString kConnectionErrorStageKey = ":connection-error-stage";
const TString kSkipLogKey = ":skip-log-ds-exception";

// Built when the library loads; read-only afterwards.
const std::vector<TString> kKnownKeysInOrder = {
    "dialect-hint-join-each",
    "dialect-hint-group-each",
    "cloudFileExtension",
    "cloudFileId",
    "cloudFileName",
    "cloudFileProvider",
    "cloudFileRequestURL",
    "authentication",
    "authentication-type",
    "class",
    "connection-type",
    "dbname",
    ":datasource-filename",
    "directory",
    "disable-unicode",
    "driver",
    "encryptionMode",
    "enum-with-permissions",
    "expected-driver-version",
    "federated-connection",
    "filename",
    "http-path",
    "one-time-sql",
    "IsolationLevel",
    "kerberos-host",
    "kerberos-realm",
    "kerberos-service",
    "minimum-driver-version",
    "name",
    "odbc-native-protocol",
    "use-native-query",
    "odbc-dbms-name",
    "port",
    "references-user",
    "schema",
    "server",
    "server-ds-friendly-name",
    "service",
    "source-charset",
    "sslfile",
    "sslmode",
    "transport-type",
    "username",
    "uses-jdbc",
    "warehouse",
    "workgroup-auth-mode",
    "caption",
    "java-use",
    "java-version-required",
    "cleaning",
    "compat",
    "dataRefreshTime",
    "interpretationMode",
    "validate",
    "account-id",
    "account-name",
    "currency",
    "date-type",
    "dimensions",
    "end-date",
    "goal-name-ids",
    "incremental-refresh-enabled",
    "metrics",
    "profile-id",
    "profile-name",
    "login_title",
    "oauth-client",
    "server-oauth",
    "odbc-connect-string-extras",
    "odbc-dsn",
    "odbc-suppress-connection-pooling",
    "odbc-use-connection-pooling",
    "single-node",
    "userLanguage",
    "channel",
    "local-proxyserver",
    "is-single-table-union",
    "cloudFileMetadata_-_folder",
    "cloudFileRequestHeader_-_Dropbox-API-Arg",
    "saved-credentials-viewerid",
    ":driver-bitness",
    ":leaf-connection-name",
    ":locale",
    ":protocol-clone-parent",
    ":protocol-customizations",
    ":protocol-id",
    ":subclass",
    ":thread-session",
    ":user-groups",
    ":connection-error-stage",
    ":data-source-caption",
    ":query-string",
    ":vdsVersion",
};
// The lookup set is sorted and deduplicated, so its iteration order differs from the listing order
// above.
const std::set<TString> kKnownKeys(kKnownKeysInOrder.begin(), kKnownKeysInOrder.end());

// This is a linear scan over the integer value of the type. For example, a type whose value is 68
// is found in {1, 3, 68}, so IsDisconnectedError returns true.
bool InSet(DataSourceExceptionType type, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), int(type)) != values.end();
}

TString BoolText(bool b) {
    return b ? "true" : "false";
}
} // namespace

// ---- encoder ----

DataSourceExceptionEncoder::DataSourceExceptionEncoder()
    : EnumXMLEncoding<DataSourceExceptionType, TString>(DataSourceExceptionType::Unknown) {
    // The pairs are kept as a static table and copied into the encoder's map one by one; a
    // repeated type would keep the last name given.
    static const std::pair<DataSourceExceptionType, const char*> kNames[] = {
        {DataSourceExceptionType::BadPassword, "BadPassword"},
        {DataSourceExceptionType::Disconnect, "Disconnect"},
        {DataSourceExceptionType::NoDriver, "NoDriver"},
        {DataSourceExceptionType::UnableToConnect, "UnableToConnect"},
        {DataSourceExceptionType::Unknown, "Unknown"},
        {DataSourceExceptionType::UnsupportedOperation, "UnsupportedOperation"},
        {DataSourceExceptionType::ArithmeticAbort, "ArithmeticAbort"},
        {DataSourceExceptionType::OEMBindingFailure, "OEMBindingFailure"},
        {DataSourceExceptionType::OperationCanceled, "OperationCanceled"},
        {DataSourceExceptionType::ImpersonationFailure, "ImpersonationFailure"},
        {DataSourceExceptionType::InsufficientResources, "InsufficientResources"},
        {DataSourceExceptionType::TupleLimitExceeded, "TupleLimitExceeded"},
        {DataSourceExceptionType::UnknownColumn, "UnknownColumn"},
        {DataSourceExceptionType::QueryCompilation, "QueryCompilation"},
        {DataSourceExceptionType::RowSizeLimit, "RowSizeLimit"},
        {DataSourceExceptionType::ProxyServerNoAuth, "ProxyServerNoAuth"},
        {DataSourceExceptionType::NotFound, "NotFound"},
        {DataSourceExceptionType::TableNotFound, "TableNotFound"},
        {DataSourceExceptionType::PdfDataNotDiscovered, "PdfDataNotDiscovered"},
        {DataSourceExceptionType::NoPermission, "NoPermission"},
        {DataSourceExceptionType::SchemaChanged, "SchemaChanged"},
        {DataSourceExceptionType::OAuthFailure, "OAuthFailure"},
        {DataSourceExceptionType::ExpiredPassword, "ExpiredPassword"},
        {DataSourceExceptionType::AccessTokenFailure, "AccessTokenFailure"},
        {DataSourceExceptionType::InvalidRefreshToken, "InvalidRefreshToken"},
        {DataSourceExceptionType::AuthProxyInvalidData, "AuthProxyInvalidData"},
        {DataSourceExceptionType::InvalidAuthorizationSpecification, "InvalidAuthorizationSpecification"},
        {DataSourceExceptionType::NoAssociatedCustomOAuthKey, "NoAssociatedCustomOAuthKey"},
        {DataSourceExceptionType::InvalidReplicationDate, "InvalidReplicationDate"},
        {DataSourceExceptionType::UnsupportedPlatform, "UnsupportedPlatform"},
        {DataSourceExceptionType::BadOAuthCredentials, "BadOAuthCredentials"},
        {DataSourceExceptionType::MaxNamingTriesExhausted, "MaxNamingTriesExhausted"},
        {DataSourceExceptionType::OAuthConfigurationError, "OAuthConfigurationError"},
        {DataSourceExceptionType::ConnectPromptRequiresResponse, "ConnectPromptRequiresResponse"},
        {DataSourceExceptionType::JavascriptFunctionUndefined, "JavascriptFunctionUndefined"},
        {DataSourceExceptionType::URLDenied, "URLDenied"},
        {DataSourceExceptionType::APIVersionUnsupported, "APIVersionUnsupported"},
        {DataSourceExceptionType::WDCAbortError, "WDCAbortError"},
        {DataSourceExceptionType::WDCPromptRequiresResponse, "WDCPromptRequiresResponse"},
        {DataSourceExceptionType::WDCInvalidData, "WDCInvalidData"},
        {DataSourceExceptionType::NoPassword, "NoPassword"},
        {DataSourceExceptionType::DatabaseNotFound, "DatabaseNotFound"},
        {DataSourceExceptionType::RetryNextGateway, "RetryNextGateway"},
        {DataSourceExceptionType::WDCInvalidStateTransition, "WDCInvalidStateTransition"},
        {DataSourceExceptionType::AddAccessWhitelistException, "AddAccessWhitelistException"},
        {DataSourceExceptionType::WDCInvalidCORSExceptionEntry, "WDCInvalidCORSExceptionEntry"},
        {DataSourceExceptionType::PathDoesNotExist, "PathDoesNotExist"},
        {DataSourceExceptionType::FederatedError, "FederatedError"},
        {DataSourceExceptionType::NoJavaHome, "NoJavaHome"},
        {DataSourceExceptionType::InvalidSemiStructData, "InvalidSemiStructData"},
        {DataSourceExceptionType::InvalidSemiStructDataSchema, "InvalidSemiStructDataSchema"},
        {DataSourceExceptionType::DataExplosionByFlatteningSemiStructData,
         "DataExplosionByFlatteningSemiStructData"},
        {DataSourceExceptionType::IntegratedAuthFailure, "IntegratedAuthFailure"},
        {DataSourceExceptionType::UnsupportedSpatialType, "UnsupportedSpatialType"},
        {DataSourceExceptionType::CloudFileChangeAuth, "CloudFileChangeAuth"},
        {DataSourceExceptionType::CloudFileAbortError, "CloudFileAbortError"},
        {DataSourceExceptionType::DeprecatedFeature, "DeprecatedFeature"},
        {DataSourceExceptionType::UnableToConnectToFile, "UnableToConnectToFile"},
        {DataSourceExceptionType::ProhibitedConnection, "ProhibitedConnection"},
        {DataSourceExceptionType::OperationTimedOut, "OperationTimedOut"},
        {DataSourceExceptionType::ExpiredOAuthRefreshToken, "ExpiredOAuthRefreshToken"},
        {DataSourceExceptionType::KeychainAppearsCorrupted, "KeychainAppearsCorrupted"},
        {DataSourceExceptionType::FileHasBeenDeletedFromCloudDrive, "FileHasBeenDeletedFromCloudDrive"},
        {DataSourceExceptionType::TempTableCreationFailure, "TempTableCreationFailure"},
        {DataSourceExceptionType::ODBCApiError, "ODBCApiError"},
        {DataSourceExceptionType::IncompatibleDocumentVersion, "IncompatibleDocumentVersion"},
        {DataSourceExceptionType::DriverVersionMismatch, "DriverVersionMismatch"},
        {DataSourceExceptionType::ConnectorPluginFailure, "ConnectorPluginFailure"},
        {DataSourceExceptionType::DataSourceClassMissing, "DataSourceClassMissing"},
        {DataSourceExceptionType::ApplicationTimeout, "ApplicationTimeout"},
        {DataSourceExceptionType::ProxyServerMalformedRequest, "ProxyServerMalformedRequest"},
        {DataSourceExceptionType::UnknownErrorType, "UnknownErrorType"},
        {DataSourceExceptionType::CustomOAuthNotConfigured, "CustomOAuthNotConfigured"},
        {DataSourceExceptionType::ThrottledException, "ThrottledException"},
        {DataSourceExceptionType::LazyConnect, "LazyConnect"},
        {DataSourceExceptionType::CollationMismatch, "CollationMismatch"},
        {DataSourceExceptionType::UnsupportedInitialSqlParameter, "UnsupportedInitialSqlParameter"},
        {DataSourceExceptionType::ServiceUnavailableWhilePublishing, "ServiceUnavailableWhilePublishing"},
        {DataSourceExceptionType::DataSourceMustBePackagedInAnArchive, "DataSourceMustBePackagedInAnArchive"},
        {DataSourceExceptionType::UnableToCreateExtract, "UnableToCreateExtract"},
        {DataSourceExceptionType::FailedToPublish, "FailedToPublish"},
        {DataSourceExceptionType::ProxyServerUnavailable, "ProxyServerUnavailable"},
        {DataSourceExceptionType::RelationError, "RelationError"},
        {DataSourceExceptionType::FailedToSaveCredential, "FailedToSaveCredential"},
        {DataSourceExceptionType::UnableToAccessConnectedDataFile, "UnableToAccessConnectedDataFile"},
    };
    for (const auto& [value, name] : kNames)
        (*this)[value] = TString(name);
}

DataSourceExceptionEncoder::~DataSourceExceptionEncoder() = default;

// The encoder is built on the first call through InitOnce. The shared_ptr keeps it alive, so later
// calls return the same object.
const DataSourceExceptionEncoder& DataSourceExceptionEncoder::GetSingleton() {
    static InitOnce once;
    return *once.Get<std::shared_ptr<DataSourceExceptionEncoder>>(
        [] { return std::make_shared<DataSourceExceptionEncoder>(); });
}

// ---- mapping ----

namespace DataSourceExceptionUtils {
// Maps a type to the error source and status used when the incoming error info has none of its
// own. The switch is on the integer value of the type, so this mapping is tied to the enum's
// numbering rather than to its names.
std::pair<ErrorSource, GrpcStatus::Code>
GetErrorSourceAndStatusCodeFromExceptionType(const DataSourceExceptionType& type) {
    switch (int(type)) {
    case 0:
    case 10:
    case 16:
    case 22:
    case 23:
    case 24:
    case 27:
    case 31:
    case 41:
    case 53:
    case 55:
    case 61:
        return {ErrorSource(1), GrpcStatus::Unauthenticated};
    case 3:
        return {ErrorSource::External, GrpcStatus::Unavailable};
    case 5:
    case 6:
    case 11:
    case 14:
    case 21:
    case 28:
    case 30:
    case 35:
    case 36:
    case 37:
    case 40:
    case 44:
    case 46:
    case 50:
    case 51:
    case 52:
    case 54:
    case 66:
    case 72:
    case 74:
        return {ErrorSource(1), GrpcStatus::InvalidArgument};
    case 20:
    case 59:
        return {ErrorSource(1), GrpcStatus::PermissionDenied};
    // This case returns the unassigned source itself, only with a Cancelled status. Init does not
    // loop on it, because Init applies the mapping once.
    case 9:
        return {ErrorSource(4), GrpcStatus::Cancelled};
    case 13:
    case 17:
    case 18:
    case 19:
    case 42:
    case 47:
    case 63:
        return {ErrorSource(1), GrpcStatus::NotFound};
    case 32:
    case 43:
    case 49:
        return {ErrorSource(2), GrpcStatus::Internal};
    case 33:
    case 69:
        return {ErrorSource(1), GrpcStatus::FailedPrecondition};
    case 34:
    case 39:
        return {ErrorSource(1), GrpcStatus::OK};
    case 57:
        return {ErrorSource(1), GrpcStatus::Unimplemented};
    case 60:
        return {ErrorSource::External, GrpcStatus::DeadlineExceeded};
    case 70:
        return {ErrorSource(2), GrpcStatus::DeadlineExceeded};
    // Any value not listed gets the unassigned source with Unknown status, so Init leaves the
    // source unassigned for those types.
    default:
        return {kUnassignedSource, GrpcStatus::Unknown};
    }
}
} // namespace DataSourceExceptionUtils

// ---- the exception ----

DataSourceException::DataSourceException(const std::vector<TString>& messages,
                                         const TError::ErrorInfo& errorInfo, DataSourceExceptionType type)
    : m_type(type) {
    // The base is default-constructed here, so each message is appended in order before the error
    // info is set. Init must come last, because it reads the error info.
    for (const TString& m : messages)
        AddMessage(m);
    SetErrorInfo(std::make_shared<TError::ErrorInfo>(errorInfo));
    Init();
}

// Delegates to the single-message constructor, which passes the text to the VelorixException base.
DataSourceException::DataSourceException(const TFormatString& message, const TError::ErrorInfo& errorInfo,
                                         DataSourceExceptionType type)
    : DataSourceException(message.ToString(), errorInfo, type) {}

DataSourceException::DataSourceException(const TString& message, const TError::ErrorInfo& errorInfo,
                                         DataSourceExceptionType type)
    : VelorixException(message, std::make_shared<TError::ErrorInfo>(errorInfo)), m_type(type) {
    Init();
}

DataSourceException::DataSourceException(const DataSourceException& other) = default;
DataSourceException& DataSourceException::operator=(const DataSourceException& other) = default;
DataSourceException::~DataSourceException() = default;

std::unique_ptr<VelorixException> DataSourceException::Clone() const {
    return std::make_unique<DataSourceException>(*this);
}

void DataSourceException::Throw() const {
    throw DataSourceException(*this);
}

// Runs only from the constructors, not from the defaulted copy. It resets the reported flag, takes
// the current connection name and clears the attributes, so callers must set attributes and names
// after construction.
void DataSourceException::Init() {
    m_reported = false;
    m_connectionName = ConnectionFullName();
    m_attributes.clear();
    // An incoming source equal to the unassigned value is replaced by the type's source and
    // status. The error code and aux data are kept, so the skip flag below still applies.
    if (GetErrorInfo()->source == kUnassignedSource)
        SetErrorInfo(std::make_shared<TError::ErrorInfo>(GetErrorInfoFromExceptionType()));
    // Only the exact text "true" skips: the connectivity layer sets it and logs on its own.
    if (GetAuxData(kSkipLogKey) == "true")
        return;
    LogException("DataSourceException::Init");
}

// Builds new info from the current error code and the mapped source and status, then copies all
// aux data across.
TError::ErrorInfo DataSourceException::GetErrorInfoFromExceptionType() const {
    const auto [source, status] =
        DataSourceExceptionUtils::GetErrorSourceAndStatusCodeFromExceptionType(m_type);
    TError::ErrorInfo info(GetErrorInfo()->error, source, status);
    info.auxData = GetErrorInfo()->auxData;
    return info;
}

// Skipped by Init when the skip flag is set. The class value is read through GetAttribute, and
// Init has just cleared the attributes, so here it is always empty.
void DataSourceException::LogException(const TString& context) const {
    const NamedValues values = {
        {"dse-type", GetTypeName()},
        {"class", GetAttribute("class")},
        {"is-bad-request", BoolText(IsBadRequest())},
        {"is-local-configuration-error", BoolText(IsLocalConfigurationError())},
        {"is-remote-configuration-error", BoolText(IsRemoteConfigurationError())},
    };
    // Takes a local copy so the logging call gets a pointer whose object lives for the whole call.
    const TError::ErrorInfo info = *GetErrorInfo();
    TLog::LogException(Severity::Warning, context, *this, &info, values);
}

TString DataSourceException::GetTypeName() const {
    return GetTypeName(m_type);
}

// Relies on the encoder's Encode; the names come from the table in the encoder constructor.
TString DataSourceException::GetTypeName(DataSourceExceptionType type) {
    return DataSourceExceptionEncoder::GetSingleton().Encode(type);
}

// Passes false as the encoder's second argument; for a name the table lacks, the result is
// whatever Decode returns for it.
DataSourceExceptionType DataSourceException::DecodeTypeName(const TString& name) {
    return DataSourceExceptionEncoder::GetSingleton().Decode(name, false);
}

// Built once from the set, so callers get the keys sorted and without duplicates, not in the
// listing order.
const std::vector<TString>& DataSourceException::KnownAttributeKeys() {
    static const std::vector<TString> ordered(kKnownKeys.begin(), kKnownKeys.end());
    return ordered;
}

// An unknown key is only reported as a warning; the lookup still runs, so a value stored under an
// unlisted key is still returned.
TString DataSourceException::GetAttribute(const TString& key) const {
    if (kKnownKeys.count(key) == 0) {
        LogEntry entry;
        entry.severity = Severity::Warning;
        entry.text = TFormatString("DataSourceException::GetAttribute: %1").arg(key).ToString();
        entry.values.emplace_back(
            "error", VelorixError(0x421760B0, "DataSourceException_AutoGen_0x421760B0").GetTagName());
        entry.values.emplace_back("error-source", TString::Number(1));
        entry.values.emplace_back("status", TString::Number(int(GrpcStatus::OK)));
        Logging::Write(entry);
    }
    // An absent key yields an empty string, the same as a key stored with an empty value.
    const auto it = m_attributes.find(key);
    return it == m_attributes.end() ? TString() : it->second;
}

// A utilities object is created through the object factory on every call.
void DataSourceException::SetAttribute(const TString& key, const TString& value) {
    const std::unique_ptr<IProtocolUtils> utils = ObjectFactoryUtils::CreateObjectAs<IProtocolUtils>(
        ConnectorsBase::kFactoryId, ConnectorsBase::kProtocolUtilsId);
    // Without the connectors-base utilities, the built-in credential names still stay out.
    const std::set<TString>& excluded =
        utils ? utils->GetExceptionExcludedAttributes() : ConnectorsBase::CredentialAttributeNames();
    // Excluded keys are dropped without notice, so a later GetAttribute for them returns an empty
    // string.
    if (excluded.count(key) != 0)
        return;
    m_attributes[key] = value;
}

// Reserves the exact size first, then copies the keys in the map's iteration order.
std::vector<TString> DataSourceException::GetAttributeKeys() const {
    std::vector<TString> keys;
    keys.reserve(m_attributes.size());
    for (const auto& entry : m_attributes)
        keys.push_back(entry.first);
    return keys;
}

TString DataSourceException::GetQueryString() const {
    return GetAttribute(kQueryStringKey);
}
void DataSourceException::SetQueryString(const TString& query) {
    SetAttribute(kQueryStringKey, query);
}
TString DataSourceException::GetDataSourceCaption() const {
    return GetAttribute(kDataSourceCaptionKey);
}
void DataSourceException::SetDataSourceCaption(const TString& caption) {
    SetAttribute(kDataSourceCaptionKey, caption);
}

// Round-trips the text written by SetConnectionErrorStage. An absent value, "Unknown" or any other
// text maps to Unknown.
ConnectionErrorStage DataSourceException::GetConnectionErrorStage() const {
    const TString stage = GetAttribute(kConnectionErrorStageKey);
    if (stage == "CreateProtocolFailed")
        return ConnectionErrorStage::CreateProtocolFailed;
    if (stage == "LoadMetadataFailed")
        return ConnectionErrorStage::LoadMetadataFailed;
    return ConnectionErrorStage::Unknown;
}

// The default branch stores the text "Unknown", which the getter maps back to Unknown.
void DataSourceException::SetConnectionErrorStage(ConnectionErrorStage stage) {
    switch (stage) {
    case ConnectionErrorStage::CreateProtocolFailed:
        SetAttribute(kConnectionErrorStageKey, "CreateProtocolFailed");
        return;
    case ConnectionErrorStage::LoadMetadataFailed:
        SetAttribute(kConnectionErrorStageKey, "LoadMetadataFailed");
        return;
    default:
        SetAttribute(kConnectionErrorStageKey, "Unknown");
        return;
    }
}

// Replaces the whole connection name with a top-level one built from the given name and an empty
// second part.
void DataSourceException::SetDataSourceName(const TString& name) {
    m_connectionName = ConnectionFullName::TopLevelConnection(name, TString());
}

// These predicates are independent sets, not one partition. For example, the value 47 is in the
// bad-request, local-configuration and remote-configuration sets at once, so all three return true
// for it.
bool DataSourceException::IsBadRequest() const {
    return InSet(m_type, {3, 13, 17, 18, 19, 20, 21, 35, 37, 42, 47, 50, 51, 57, 63});
}
bool DataSourceException::IsDisconnectedError() const {
    return InSet(m_type, {1, 3, 68});
}
bool DataSourceException::IsLocalConfigurationError() const {
    return InSet(m_type, {2, 8, 10, 28, 30, 33, 35, 45, 46, 47, 49, 53, 54, 59, 62, 65, 67, 68});
}
bool DataSourceException::IsRemoteConfigurationError() const {
    return InSet(m_type, {10, 23, 47, 53, 55, 63});
}
// Some values here, such as 0 and 31, also get the Unauthenticated status from the mapping above.
bool DataSourceException::IsUnrecoverableFailure() const {
    return InSet(m_type, {0, 2, 3, 4, 23, 30, 31, 41, 49, 53, 54, 58, 59, 61, 62, 63, 68, 69, 76, 78, 86});
}

// Only the copy's error info and type change; its messages, attributes and connection name carry
// over from Clone.
std::unique_ptr<DataSourceException> DataSourceException::ReconstructWithDifferentType(
    const DataSourceExceptionType& type, const ErrorSource& source, const GrpcStatus::Code& status) const {
    LogMessage(Severity::Info,
               TFormatString("Reinterpreting DSE type from %1 to %2").arg(int(m_type)).arg(int(type)));
    // Clone keeps the dynamic type: a connectivity exception stays one.
    std::unique_ptr<VelorixException> copy = Clone();
    // The static_cast relies on Clone returning an object of this class or a derived one; both
    // Clone overrides shown here do.
    auto* result = static_cast<DataSourceException*>(copy.release());
    // The new info holds only the error code with the given source and status; the original aux
    // data is not placed in it.
    result->SetErrorInfo(std::make_shared<TError::ErrorInfo>(GetErrorInfo()->error, source, status));
    // The type is set after cloning, and Init is not rerun, so the reinterpreted exception writes
    // no new log entry.
    result->m_type = type;
    return std::unique_ptr<DataSourceException>(result);
}
