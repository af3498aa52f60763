#pragma once
// How a host plugs the SQLite connector in: one call at start-up, before other threads query, registers the
// connection class "sqlite" (a file-based class) into a class registry and the SQLite dialect, by class and
// under the name "sqlite", into a dialect registry. Other connector modules follow the same shape:
//     Register<Module>Module(Connect::Registry::Instance(), *DialectRegistry::Singleton());

#include "velconnect/dialects/dialectregistry.h"
#include "velconnect/registry/registry.h"

namespace SQLiteModule {
inline const TString kConnectionClass = "sqlite";
inline const TString kDialectName = "sqlite";
// The oldest SQLite the dialect writes for: every 3.x release reads what it writes.
inline const VersionNumber kMinimumVersion = VersionNumber({3, 0});
} // namespace SQLiteModule

void RegisterSQLiteModule(const Connect::IRegistry& registry, DialectRegistry& dialects);
