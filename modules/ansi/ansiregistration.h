#pragma once
// How a host plugs the generic ODBC connector in: one call at start-up, before other threads query,
// registers the connection class "genericodbc" (a server class whose users pick a dialect) into a class
// registry and the plain ANSI dialect for it, by class and under the name "ansi", into a dialect registry.

#include "velconnect/dialects/dialectregistry.h"
#include "velconnect/registry/registry.h"

namespace AnsiModule {
inline const TString kConnectionClass = "genericodbc";
inline const TString kDialectName = "ansi";
} // namespace AnsiModule

void RegisterAnsiModule(const Connect::IRegistry& registry, DialectRegistry& dialects);
