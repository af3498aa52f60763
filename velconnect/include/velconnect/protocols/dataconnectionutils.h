#pragma once
// Small functions on connection descriptions.

#include "velconnect/export.h"

#include "core/text.h"
#include "core/values.h"
#include "core/version.h"

#include <unordered_map>

namespace DataConnectionUtils {
// A description with neither a server nor a connection names something on this machine; the cloud classes
// "bigquery", "publishedConnection" and "crmhub-lake" never do.
VELCONNECT_EXPORT bool IsLocalConnection(const std::unordered_map<TString, TString>& attributes);
// Reads a date-time: "yyyy-MM-dd HH:mm:ss", ISO 8601 ("yyyy-MM-ddTHH:mm:ss[.fff][Z]"), then every other
// parsing format of the ISO locale, then every format at all.
VELCONNECT_EXPORT bool ParseDUT(const TString& text, DateTime& result);
// Throws the DataSourceException (UnsupportedPlatform) saying that the class, or the class in versions
// older than `version`, is not supported.
[[noreturn]] VELCONNECT_EXPORT void ThrowUnsupported(const TString& connectionClass,
                                                     const VersionNumber* version);
} // namespace DataConnectionUtils
