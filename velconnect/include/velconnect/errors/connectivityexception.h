#pragma once
// ConnectivityException: a data-source exception that also knows the technical circumstances of the
// failure (class, server and driver versions, SQLSTATE, stage, query category). It stamps them into its
// error info, logs itself once and reports itself to exception telemetry.

#include "velconnect/errors/datasourceexception.h"
#include "velconnect/export.h"

#include "core/querycategory.h"

#include <memory>
#include <vector>

class VELCONNECT_EXPORT ConnectivityErrorInfo {
public:
    ConnectivityErrorInfo(const DataSourceExceptionType& type = DataSourceExceptionType::Unknown,
                          const TString& dataSourceClass = TString(),
                          const TString& serverVersion = TString(), const TString& driverName = TString(),
                          const TString& driverVersion = TString(), const TString& sqlState = TString(),
                          const TString& connectivityStage = TString("ConnectivityStage::Unknown"),
                          const QueryCategory& queryCategory = QueryCategory::Unknown);

    DataSourceExceptionType GetDataSourceExceptionType() const { return m_type; }
    TString GetConnectivityStage() const { return m_connectivityStage; }
    TString GetDataSourceClass() const { return m_dataSourceClass; }
    TString GetServerVersion() const { return m_serverVersion; }
    TString GetDriverName() const { return m_driverName; }
    TString GetDriverVersion() const { return m_driverVersion; }
    TString GetSQLState() const { return m_sqlState; }
    QueryCategory GetQueryCategory() const { return m_queryCategory; }

private:
    DataSourceExceptionType m_type;
    TString m_connectivityStage;
    TString m_dataSourceClass;
    TString m_serverVersion;
    TString m_driverName;
    TString m_driverVersion;
    TString m_sqlState;
    QueryCategory m_queryCategory;
};

class VELCONNECT_EXPORT ConnectivityException : public DataSourceException {
public:
    ConnectivityException(const std::vector<TString>& messages, const TError::ErrorInfo& errorInfo,
                          ConnectivityErrorInfo connectivityErrorInfo);
    ConnectivityException(const TFormatString& message, const TError::ErrorInfo& errorInfo,
                          ConnectivityErrorInfo connectivityErrorInfo);
    ConnectivityException(const TString& message, const TError::ErrorInfo& errorInfo,
                          ConnectivityErrorInfo connectivityErrorInfo);
    // Copies neither log nor report.
    ConnectivityException(const ConnectivityException& other);
    ConnectivityException& operator=(const ConnectivityException& other);
    ~ConnectivityException() override;

    std::unique_ptr<VelorixException> Clone() const override;
    [[noreturn]] void Throw() const override;
    [[noreturn]] void Rethrow() const override { throw *this; }

    ConnectivityErrorInfo GetConnectivityErrorInfo() const { return m_connectivityErrorInfo; }
    // The query that failed was a capability probe.
    bool IsCapabilityProbeFailure() const;

private:
    static TError::ErrorInfo CustomizeErrorInfo(const TError::ErrorInfo& errorInfo,
                                                const ConnectivityErrorInfo& connectivityErrorInfo);
    void LogException(const TString& context) const;

    ConnectivityErrorInfo m_connectivityErrorInfo;
};

namespace ConnectivityExceptionFactory {
// Each builds (and so logs and reports) one exception and returns a copy that does neither again.
VELCONNECT_EXPORT std::unique_ptr<ConnectivityException>
Create(const std::vector<TString>& messages, const TError::ErrorInfo& errorInfo, ConnectivityErrorInfo info);
VELCONNECT_EXPORT std::unique_ptr<ConnectivityException>
Create(const TFormatString& message, const TError::ErrorInfo& errorInfo, ConnectivityErrorInfo info);
VELCONNECT_EXPORT std::unique_ptr<ConnectivityException>
Create(const TString& message, const TError::ErrorInfo& errorInfo, ConnectivityErrorInfo info);

// The same failure as a connectivity exception: type, messages, error info, connection name and the
// attributes the protocol utilities allow. The result starts unreported.
VELCONNECT_EXPORT ConnectivityException CopyFromDataSourceException(const DataSourceException& exception);
} // namespace ConnectivityExceptionFactory

// Pairs an error info and a connectivity stage with an exception type, for code that translates driver
// SQLSTATEs.
class VELCONNECT_EXPORT ConnectErrorSQLStateInfo {
public:
    ConnectErrorSQLStateInfo(TError::ErrorInfo errorInfo = DefaultErrorInfo(),
                             TString connectivityStage = TString(),
                             DataSourceExceptionType type = DataSourceExceptionType::Unknown);

    TString GetConnectivityStage() const { return m_connectivityStage; }
    DataSourceExceptionType GetDataSourceExceptionType() const { return m_type; }
    TError::ErrorInfo GetErrorInfo() const { return m_errorInfo; }

    static TError::ErrorInfo DefaultErrorInfo();

private:
    TString m_connectivityStage;
    DataSourceExceptionType m_type;
    TError::ErrorInfo m_errorInfo;
};
