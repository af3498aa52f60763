#pragma once
// How a host plugs the PostgreSQL connector in: one call at start-up, before other threads query, registers
// the connection class "postgres" (a server class on port 5432) into a class registry and the PostgreSQL
// dialects into a dialect registry: "postgres" for servers from 14 on, "postgres13" for 13, which cannot
// split from the right.

#include "velconnect/dialects/dialectregistry.h"
#include "velconnect/registry/registry.h"

namespace PostgresModule {
inline const TString kConnectionClass = "postgres";
inline const TString kDialectName = "postgres";
inline const TString kDialect13Name = "postgres13";
inline const TString kDefaultPort = "5432";
// FETCH FIRST ... WITH TIES, which TOP n WITH TIES becomes, came with PostgreSQL 13.
inline const VersionNumber kMinimumVersion = VersionNumber({13});
inline const VersionNumber kSplitFromRightVersion = VersionNumber({14});
} // namespace PostgresModule

void RegisterPostgresModule(const Connect::IRegistry& registry, DialectRegistry& dialects);
