#pragma once
// DataSourceException: the exception of every failure concerning a data source. Its type decides how
// callers classify the failure, which error source and gRPC status its error info carries, and how it is
// named in XML and in log lines. It logs itself once, when it is built.

#include "velconnect/export.h"
#include "velconnect/protocols/connectionfullname.h"

#include "core/connectorsbase.h"
#include "core/errors.h"
#include "core/logging.h"
#include "core/text.h"
#include "core/xmlenum.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// The numbers are fixed: they appear in log text and key every classification. 7 and 71 have no name.
enum class DataSourceExceptionType : int32_t {
    BadPassword = 0,
    Disconnect = 1,
    NoDriver = 2,
    UnableToConnect = 3,
    Unknown = 4,
    UnsupportedOperation = 5,
    ArithmeticAbort = 6,
    OEMBindingFailure = 8,
    OperationCanceled = 9,
    ImpersonationFailure = 10,
    InsufficientResources = 11,
    TupleLimitExceeded = 12,
    UnknownColumn = 13,
    QueryCompilation = 14,
    RowSizeLimit = 15,
    ProxyServerNoAuth = 16,
    NotFound = 17,
    TableNotFound = 18,
    PdfDataNotDiscovered = 19,
    NoPermission = 20,
    SchemaChanged = 21,
    OAuthFailure = 22,
    ExpiredPassword = 23,
    AccessTokenFailure = 24,
    InvalidRefreshToken = 25,
    AuthProxyInvalidData = 26,
    InvalidAuthorizationSpecification = 27,
    NoAssociatedCustomOAuthKey = 28,
    InvalidReplicationDate = 29,
    UnsupportedPlatform = 30,
    BadOAuthCredentials = 31,
    MaxNamingTriesExhausted = 32,
    OAuthConfigurationError = 33,
    ConnectPromptRequiresResponse = 34,
    JavascriptFunctionUndefined = 35,
    URLDenied = 36,
    APIVersionUnsupported = 37,
    WDCAbortError = 38,
    WDCPromptRequiresResponse = 39,
    WDCInvalidData = 40,
    NoPassword = 41,
    DatabaseNotFound = 42,
    RetryNextGateway = 43,
    WDCInvalidStateTransition = 44,
    AddAccessWhitelistException = 45,
    WDCInvalidCORSExceptionEntry = 46,
    PathDoesNotExist = 47,
    FederatedError = 48,
    NoJavaHome = 49,
    InvalidSemiStructData = 50,
    InvalidSemiStructDataSchema = 51,
    DataExplosionByFlatteningSemiStructData = 52,
    IntegratedAuthFailure = 53,
    UnsupportedSpatialType = 54,
    CloudFileChangeAuth = 55,
    CloudFileAbortError = 56,
    DeprecatedFeature = 57,
    UnableToConnectToFile = 58,
    ProhibitedConnection = 59,
    OperationTimedOut = 60,
    ExpiredOAuthRefreshToken = 61,
    KeychainAppearsCorrupted = 62,
    FileHasBeenDeletedFromCloudDrive = 63,
    TempTableCreationFailure = 64,
    ODBCApiError = 65,
    IncompatibleDocumentVersion = 66,
    DriverVersionMismatch = 67,
    ConnectorPluginFailure = 68,
    DataSourceClassMissing = 69,
    ApplicationTimeout = 70,
    ProxyServerMalformedRequest = 72,
    UnknownErrorType = 73,
    CustomOAuthNotConfigured = 74,
    ThrottledException = 75,
    LazyConnect = 76,
    CollationMismatch = 77,
    UnsupportedInitialSqlParameter = 78,
    ServiceUnavailableWhilePublishing = 79,
    DataSourceMustBePackagedInAnArchive = 80,
    UnableToCreateExtract = 81,
    FailedToPublish = 82,
    ProxyServerUnavailable = 83,
    RelationError = 84,
    FailedToSaveCredential = 85,
    UnableToAccessConnectedDataFile = 86,
};

enum class ConnectionErrorStage : int32_t {
    Unknown = 0,
    CreateProtocolFailed = 1,
    LoadMetadataFailed = 2,
};

// The XML names of the exception types; unknown names decode to Unknown.
class VELCONNECT_EXPORT DataSourceExceptionEncoder
    : public EnumXMLEncoding<DataSourceExceptionType, TString> {
public:
    DataSourceExceptionEncoder();
    DataSourceExceptionEncoder(const DataSourceExceptionEncoder&) = default;
    DataSourceExceptionEncoder(DataSourceExceptionEncoder&&) noexcept = default;
    DataSourceExceptionEncoder& operator=(const DataSourceExceptionEncoder&) = default;
    DataSourceExceptionEncoder& operator=(DataSourceExceptionEncoder&&) noexcept = default;
    ~DataSourceExceptionEncoder() override;

    static const DataSourceExceptionEncoder& GetSingleton();
};

class VELCONNECT_EXPORT DataSourceException : public VelorixException {
public:
    using Attributes = std::unordered_map<TString, TString>;

    DataSourceException(const std::vector<TString>& messages, const TError::ErrorInfo& errorInfo,
                        DataSourceExceptionType type);
    DataSourceException(const TFormatString& message, const TError::ErrorInfo& errorInfo,
                        DataSourceExceptionType type);
    DataSourceException(const TString& message, const TError::ErrorInfo& errorInfo,
                        DataSourceExceptionType type);
    // Copies do not log.
    DataSourceException(const DataSourceException& other);
    DataSourceException& operator=(const DataSourceException& other);
    ~DataSourceException() override;

    std::unique_ptr<VelorixException> Clone() const override;
    // Throws a copy, typed as the most derived exception class.
    [[noreturn]] virtual void Throw() const;
    [[noreturn]] void Rethrow() const override { throw *this; }

    DataSourceExceptionType GetType() const { return m_type; }
    TString GetTypeName() const;
    // Fails with XMLEnumEncodingException for a value without a name (7, 71, out of range).
    static TString GetTypeName(DataSourceExceptionType type);
    // Never fails: an unknown name gives Unknown.
    static DataSourceExceptionType DecodeTypeName(const TString& name);

    // Any key may be read; a key outside the known exception attribute keys logs a warning.
    TString GetAttribute(const TString& key) const;
    // Names the protocol utilities exclude from exceptions (credentials) are silently dropped.
    void SetAttribute(const TString& key, const TString& value);
    const Attributes& GetAttributes() const { return m_attributes; }
    std::vector<TString> GetAttributeKeys() const;

    TString GetQueryString() const;
    void SetQueryString(const TString& query);
    TString GetDataSourceCaption() const;
    void SetDataSourceCaption(const TString& caption);
    ConnectionErrorStage GetConnectionErrorStage() const;
    void SetConnectionErrorStage(ConnectionErrorStage stage);

    const ConnectionFullName& GetConnectionName() const { return m_connectionName; }
    void SetConnectionName(const ConnectionFullName& name) { m_connectionName = name; }
    void SetDataSourceName(const TString& name);
    const TString& GetDataSourceName() const { return m_connectionName.GetDataSourceName(); }

    // For callers that must report an exception once; nothing here reads it.
    bool IsReported() const { return m_reported; }
    void SetReported(bool reported) { m_reported = reported; }

    bool IsBadRequest() const;
    bool IsDisconnectedError() const;
    bool IsLocalConfigurationError() const;
    bool IsRemoteConfigurationError() const;
    bool IsUnrecoverableFailure() const;

    Severity GetDefaultLogSeverity() const { return Severity::Warning; }

    // A copy of the same dynamic type with another type, error source and status; the copy's error info
    // keeps only the error code. Nothing but one information line is logged.
    std::unique_ptr<DataSourceException> ReconstructWithDifferentType(const DataSourceExceptionType& type,
                                                                      const ErrorSource& source,
                                                                      const GrpcStatus::Code& status) const;

    // The 93 attribute keys exceptions know, in TString order.
    static const std::vector<TString>& KnownAttributeKeys();

private:
    void Init();
    TError::ErrorInfo GetErrorInfoFromExceptionType() const;
    void LogException(const TString& context) const;

    bool m_reported = false;
    DataSourceExceptionType m_type;
    ConnectionFullName m_connectionName;
    Attributes m_attributes;
};

namespace DataSourceExceptionUtils {
VELCONNECT_EXPORT std::pair<ErrorSource, GrpcStatus::Code>
GetErrorSourceAndStatusCodeFromExceptionType(const DataSourceExceptionType& type);

// The connectors-base library's table of error-message priorities, fetched afresh on every call; empty
// when that library offers none.
VELCONNECT_EXPORT ErrorMessagePriorityMap ConnectorsBaseErrorMsgPriorities();
} // namespace DataSourceExceptionUtils
