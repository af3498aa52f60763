#include "velconnect/protocols/dataconnectionutils.h"

#include "velconnect/errors/datasourceexception.h"
#include "velconnect/strings/modulestrings.h"

namespace DataConnectionUtils {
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

bool ParseDUT(const TString& text, DateTime& result) {
    const TLocale& iso = TLocale::GetISODefaultLocale();
    for (const int format : {6, 50})
        if (DateTime::ParseDateTime(text, LookupDateTimeParsingFormatString(format), iso, result))
            return true;
    return DateTime::ParseDateTimeTryAllFormats(text, iso, result) ||
           DateTime::ParseDateTimeTryAllFormats(text, result) > 0;
}
} // namespace DataConnectionUtils
