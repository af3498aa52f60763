#pragma once
// The keys of the details a connectivity exception carries in its error info, made once: exceptions are
// raised often enough that converting them each time shows.

#include "core/text.h"

namespace ErrorKeys {
inline const TString kLayer = "connectivity-layer";
inline const TString kClass = "class";
inline const TString kServerVersion = "server_version";
inline const TString kDriverName = "driver_name";
inline const TString kDriverVersion = "driver_version";
inline const TString kSqlState = "sql_state";
inline const TString kConnectivityStage = "connectivity_stage";
} // namespace ErrorKeys
