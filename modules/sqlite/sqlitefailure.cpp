/*
 * Turns SQLite failures into the connector's exceptions: SQLiteFailureType sorts a result code
 * into an exception type, and ThrowSQLiteFailure throws a ConnectivityException of a given type
 * that also records SQLite's library version.
 */
#include "sqlitefailure.h"

#include <sqlite3.h>

// The type picks the error source and status; code becomes the error's numeric code.
void ThrowSQLiteFailure(DataSourceExceptionType type, uint32_t code, const TString& message) {
    const auto [source, status] =
        DataSourceExceptionUtils::GetErrorSourceAndStatusCodeFromExceptionType(type);
    throw ConnectivityException(
        message,
        TError::ErrorInfo(VelorixError::MakeError("ConnectivityException", "AutoGen", code), source, status),
        ConnectivityErrorInfo(type, "sqlite", sqlite3_libversion()));
}

DataSourceExceptionType SQLiteFailureType(int resultCode) {
    // Masking keeps the primary code of an extended one, which SQLite stores in the low 8 bits:
    // SQLITE_IOERR_READ (266) becomes SQLITE_IOERR (10).
    switch (resultCode & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
        return DataSourceExceptionType::InsufficientResources;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return DataSourceExceptionType::NoPermission;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DataSourceExceptionType::OperationTimedOut;
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
        return DataSourceExceptionType::UnableToAccessConnectedDataFile;
    case SQLITE_INTERRUPT:
        return DataSourceExceptionType::OperationCanceled;
    default:
        return DataSourceExceptionType::Unknown;
    }
}
