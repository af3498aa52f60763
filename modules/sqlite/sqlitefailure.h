#pragma once
// Failures of the SQLite connector as a host sees them: ConnectivityExceptions of the class "sqlite".

#include "velconnect/errors/connectivityexception.h"

#include <cstdint>

// Throws a ConnectivityException of `type` with the raising place's fixed `code`.
[[noreturn]] void ThrowSQLiteFailure(DataSourceExceptionType type, uint32_t code, const TString& message);
// The exception type that tells a host what a SQLite result code means for it.
DataSourceExceptionType SQLiteFailureType(int resultCode);
