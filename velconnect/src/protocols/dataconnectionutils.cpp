/*
 * Helpers shared by data connections. IsLocalConnection decides from connection attributes whether
 * a connection is local. ParseDUT parses a date-time through a fixed sequence of formats and
 * locales. ThrowUnsupported raises an UnsupportedPlatform DataSourceException for a connection
 * class, naming the version when one is given.
 */
#include "velconnect/protocols/dataconnectionutils.h"

#include "velconnect/errors/datasourceexception.h"
#include "velconnect/registry/registry.h"
#include "velconnect/strings/modulestrings.h"

namespace DataConnectionUtils {
// Three classes are remote whatever else is set. Otherwise a non-empty connection or server makes
// the connection non-local. Example: {class=excel, filename=x} is local, and so is {server=''}.
bool IsLocalConnection(const std::unordered_map<TString, TString>& attributes) {
    if (const auto cls = attributes.find("class"); cls != attributes.end())
        for (const char* remote : {"bigquery", "publishedConnection", "crmhub-lake"})
            if (cls->second == remote)
                return false;
    for (const char* name : {"connection", "server"})
        if (const auto it = attributes.find(name); it != attributes.end() && !it->second.isEmpty())
            return false;
    return true;
}

// Tries two specific parsing formats with the ISO locale first, then all formats with the ISO
// locale, then all formats with the default overload. The last overload reports success as a count
// greater than zero. The first success wins.
bool ParseDUT(const TString& text, DateTime& result) {
    const TLocale& iso = TLocale::GetISODefaultLocale();
    for (const int format : {6, 50})
        if (DateTime::ParseDateTime(text, LookupDateTimeParsingFormatString(format), iso, result))
            return true;
    return DateTime::ParseDateTimeTryAllFormats(text, iso, result) ||
           DateTime::ParseDateTimeTryAllFormats(text, result) > 0;
}
} // namespace DataConnectionUtils

namespace DataConnectionUtils {
// A null version gives the plain "not supported" message; otherwise the message also names the
// version text.
void ThrowUnsupported(const TString& connectionClass, const VersionNumber* version) {
    const TString name = Connect::Registry::Instance().Describe(connectionClass, "");
    const TString message =
        version
            ? VelConnectStrings::LookupFormat(VelConnectStrings::IDS_DS_VERSION_NOT_SUPPORTED)
                  .arg(name)
                  .arg(version->GetAsString())
                  .ToString()
            : VelConnectStrings::LookupFormat(VelConnectStrings::IDS_DS_NOT_SUPPORTED).arg(name).ToString();
    throw DataSourceException(
        message,
        TError::ErrorInfo(VelorixError::MakeError("DataSourceException", "AutoGen", 0x6E3A51C7),
                          ErrorSource(4), GrpcStatus::Unknown),
        DataSourceExceptionType::UnsupportedPlatform);
}
} // namespace DataConnectionUtils
