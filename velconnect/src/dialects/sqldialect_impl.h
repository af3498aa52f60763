#pragma once
// Shared by the files that implement SQLDialect.

#include "velconnect/dialects/sqldialect.h"

inline const char* const kSQLDialectSource = "connectors/velconnect/main/db/SQLDialect";

// The column names of `columns`, each quoted by the dialect, joined with ", ".
TString JoinQuotedColumnNames(const SQLDialect& dialect, const SQL::Columns& columns);
TString JoinQuotedNames(const SQLDialect& dialect, const std::vector<TString>& names);
