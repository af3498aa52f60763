/*
 * Maps numeric string ids to English texts and returns them translated into a given locale or the
 * current session's locale. Lookups scan the entry table by id, then Translate picks a translator
 * for the locale. If that locale yields none, Translate tries the session's locale, and it returns
 * English when no translation is found. Translators are loaded from embedded resources once per
 * supported language on first use. They are kept in a mutex-guarded cache for the life of the
 * process, and CachedLocales reports which languages are loaded so far.
 */
#include "velconnect/strings/modulestrings.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/sync.h"

#include <QTranslator>

#include <algorithm>
#include <map>
#include <memory>

namespace VelConnectStrings {
namespace {
// Source label reported by the logic assertion in TranslatorFor.
const char* const kSource = "connectors/velconnect/vel-codegen/gen-strings/velconnect-strings";

// Each entry holds a key name, its numeric id and the English text. The name is the key handed to
// the translator, and the English text is both the translator's source text and the fallback.
// Placeholders such as %1 and %2 are filled by callers, for example through LookupFormat.
const std::vector<Entry> kEntries = {
    {"IDP_ERR_DELIMITER_MUST_BE_AT_LEAST_LENGTH_ONE", IDP_ERR_DELIMITER_MUST_BE_AT_LEAST_LENGTH_ONE,
     "Delimiter cannot be the empty string."},
    {"IDP_ERR_EXPR_ARG_DATEPART_UNSUPPORTED", IDP_ERR_EXPR_ARG_DATEPART_UNSUPPORTED,
     "The date part %1 in the %2 function is not supported by the database."},
    {"IDP_ERR_EXPR_ARG_STARTOFWEEK_UNSUPPORTED", IDP_ERR_EXPR_ARG_STARTOFWEEK_UNSUPPORTED,
     "The date part %1 in the %2 function does not support the start_of_week parameter."},
    {"IDP_ERR_SPLIT_FROM_RIGHT_NOT_SUPPORTED", IDP_ERR_SPLIT_FROM_RIGHT_NOT_SUPPORTED,
     "Splitting from right is not supported by the data source."},
    {"IDP_ERR_SPLIT_ON_MORE_THAN_X_COLUMNS_NOT_SUPPORTED", IDP_ERR_SPLIT_ON_MORE_THAN_X_COLUMNS_NOT_SUPPORTED,
     "Only %1 or fewer splits are supported."},
    {"IDP_ERR_SPLIT_ON_ZEROTH_COLUMN_NOT_SUPPORTED", IDP_ERR_SPLIT_ON_ZEROTH_COLUMN_NOT_SUPPORTED,
     "0 is not a valid token number."},
    {"IDP_GENERICODBC_LIMITATION_ERROR", IDP_GENERICODBC_LIMITATION_ERROR,
     "Velorix identified the following errors for the ODBC data source named '%1':"},
    {"IDP_GENERICODBC_LIMITATION_REMARK", IDP_GENERICODBC_LIMITATION_REMARK,
     "Velorix has the following remarks for the ODBC data source named '%1':"},
    {"IDP_GENERICODBC_LIMITATION_WARNING", IDP_GENERICODBC_LIMITATION_WARNING,
     "Velorix identified the following warnings for the ODBC data source named '%1':"},
    {"IDS_DATASOURCE_CASE_REQUIRE_ISNULL", IDS_DATASOURCE_CASE_REQUIRE_ISNULL,
     "CASE statement requires ISNULL implementation"},
    {"IDS_DATASOURCE_DESC_EXCEL_DIRECT", IDS_DATASOURCE_DESC_EXCEL_DIRECT, "Microsoft Excel"},
    {"IDS_DATASOURCE_DESC_SEMISTRUCT_FILE", IDS_DATASOURCE_DESC_SEMISTRUCT_FILE, "JSON file"},
    {"IDS_DATASOURCE_DESC_TEXTSCAN", IDS_DATASOURCE_DESC_TEXTSCAN, "Text file"},
    {"IDS_DCL_ERROR_LOADING_RESOURCE", IDS_DCL_ERROR_LOADING_RESOURCE,
     "Unable to find localized resource '%1'"},
    {"IDS_DCL_ERROR_NOT_FOUND", IDS_DCL_ERROR_NOT_FOUND, "Unable to find connection '%1'"},
    {"IDS_DCL_ERROR_PARSING_BAD_FORMAT", IDS_DCL_ERROR_PARSING_BAD_FORMAT,
     "Error parsing connection list. Invalid format: '%1'"},
    {"IDS_DS_NOT_SUPPORTED", IDS_DS_NOT_SUPPORTED, "%1 is not supported by this version of Velorix."},
    {"IDS_DS_NOT_SUPPORTED_ON_LINUX", IDS_DS_NOT_SUPPORTED_ON_LINUX,
     "The %1 connection type is not supported on Linux."},
    {"IDS_DS_NOT_SUPPORTED_ON_MAC", IDS_DS_NOT_SUPPORTED_ON_MAC,
     "The %1 connection type is not supported on Velorix Desktop on the Mac."},
    {"IDS_DS_VERSION_NOT_SUPPORTED", IDS_DS_VERSION_NOT_SUPPORTED,
     "%1 versions older than %2 are not supported by this version of Velorix."},
    {"IDS_GENERICODBC_EXTRACT_RECOMMENDED", IDS_GENERICODBC_EXTRACT_RECOMMENDED,
     "This ODBC driver does not support all the capabilities used by Velorix. While many capabilities are "
     "available, you may want to create a Velorix data extract for complete functionality."},
    {"IDS_GENERICODBC_EXTRACT_REQUIRED", IDS_GENERICODBC_EXTRACT_REQUIRED,
     "Create a Velorix data extract to use the full functionality of Velorix."},
    {"IDS_GENERICODBC_EXTRACT_REQUIRED_DETAILS", IDS_GENERICODBC_EXTRACT_REQUIRED_DETAILS,
     "This ODBC driver does not support important capabilities used by Velorix."},
    {"IDS_GENERICODBC_EXTRACT_UNSUPPORTED", IDS_GENERICODBC_EXTRACT_UNSUPPORTED,
     "This ODBC driver has significant limitations and does not support important capabilities used by "
     "Velorix. You will experience limited functionality and may not be able to query the data source or "
     "create a data extract."},
    {"IDS_GENERICODBC_LIMITATION_WARNING", IDS_GENERICODBC_LIMITATION_WARNING,
     "The basic capabilities required by Velorix are available with this ODBC driver. However, we've "
     "detected that it does not support everything used by Velorix."},
    {"IDS_PROP_CUBE", IDS_PROP_CUBE, "Cube"},
    {"IDS_PROP_DATABASE", IDS_PROP_DATABASE, "Database"},
    {"IDS_PROP_DIRECTORY", IDS_PROP_DIRECTORY, "Directory"},
    {"IDS_PROP_FILE_NAME", IDS_PROP_FILE_NAME, "File Name"},
    {"IDS_PROP_SERVER", IDS_PROP_SERVER, "Server"},
    {"IDS_PROP_SERVER_VERSION", IDS_PROP_SERVER_VERSION, "Server Version"},
    {"IDS_PROP_TABLE", IDS_PROP_TABLE, "Table"},
    {"IDS_PROP_TYPE", IDS_PROP_TYPE, "Type"},
    {"IDS_PROP_USER_NAME", IDS_PROP_USER_NAME, "Username"},
    {"IDS_TYPE_UNKNOWN", IDS_TYPE_UNKNOWN, "unknown"},
};

// Linear search in which the first entry with a matching id wins. An unknown id gives null, which
// Translate and LookupString turn into an empty string.
const Entry* FindEntry(uint32_t id) {
    for (const Entry& e : kEntries)
        if (e.id == id)
            return &e;
    return nullptr;
}

// Translators by supported locale, loaded on first use and kept for the life of the process.
struct LocalStringTableCache {
    // Recursive, so a thread that already holds it may lock it again without deadlocking.
    TRecursiveMutex mutex;
    std::map<TString, std::shared_ptr<QTranslator>> translators;
};

// The cache object is built once through InitOnce; every caller gets a shared pointer to the same
// object.
std::shared_ptr<LocalStringTableCache> GetCache() {
    static InitOnce once;
    return once.Get<std::shared_ptr<LocalStringTableCache>>(
        [] { return std::make_shared<LocalStringTableCache>(); });
}

// Locales come from users and sessions in any spelling; keyed by the supported locale they fall back to,
// the cache holds at most one translator per translation file.
std::shared_ptr<QTranslator> TranslatorFor(const TString& locale) {
    // An empty locale gets no translator, and so does one whose closest supported language is the
    // default; the caller then falls back to English. Any other language has its translator
    // created and loaded under the lock on its first request, then shared. A translator whose
    // resource did not load stays empty but is cached all the same; Translate checks isEmpty for
    // that case.
    if (locale.isEmpty())
        return nullptr;
    const TString supported = LanguageUtils::GetClosestSupportedLanguageCode(locale);
    if (supported == LanguageUtils::GetDefaultISOString())
        return nullptr;
    const std::shared_ptr<LocalStringTableCache> cache = GetCache();
    VEL_LOGIC_ASSERT(cache, "s_cache", kSource);
    AutoSynchronize lock(cache->mutex);
    if (const auto it = cache->translators.find(supported); it != cache->translators.end())
        return it->second;
    auto translator = std::make_shared<QTranslator>();
    translator->load(":/velconnect/TQRC_MODSTRINGS_" + supported);
    cache->translators.emplace(supported, translator);
    return translator;
}

TString Translate(const Entry* entry, const TString& locale) {
    if (!entry)
        return {};
    const TString english = entry->english;
    std::shared_ptr<QTranslator> translator = TranslatorFor(locale);
    // A second attempt is made with the session's locale when three things hold: the requested
    // locale gave no translator or an empty one, the locale does not start with the default
    // language, and a session exists. For example, a request for a locale with no translation
    // file, made from a session set to French, comes back in French.
    if ((!translator || translator->isEmpty()) && !locale.startsWith(LanguageUtils::GetDefaultLanguage()) &&
        CoreThreadContext::HasSessionId()) {
        translator = TranslatorFor(LanguageUtils::ToISOCode(CoreThreadContext::GetValue("locale")));
    }
    if (!translator)
        return english;
    // A key missing from the translator gives an empty string, so the English text is returned
    // instead.
    const TString translated = translator->translate(entry->name, entry->english);
    return translated.isEmpty() ? english : translated;
}
} // namespace

const std::vector<Entry>& Entries() {
    return kEntries;
}

// Uses the locale the caller passes, with Translate's fallback to the session's locale.
TString LookupStringForLocale(uint32_t id, const TString& locale) {
    return Translate(FindEntry(id), locale);
}

// Outside a session the English text is returned without loading any translator. Inside a session
// the session's locale is converted to an ISO code and used.
TString LookupString(uint32_t id) {
    const Entry* entry = FindEntry(id);
    if (!entry)
        return {};
    if (!CoreThreadContext::HasSessionId())
        return entry->english;
    return Translate(entry, LanguageUtils::ToISOCode(CoreThreadContext::GetValue("locale")));
}

// Wraps the localized text so callers can fill its %1 and %2 placeholders.
TFormatString LookupFormat(uint32_t id) {
    return TFormatString(LookupString(id));
}

// Copies the keys under the lock. These are supported language codes, not the locales callers
// passed, so two different locales that fall back to one language show up once.
std::vector<TString> CachedLocales() {
    const std::shared_ptr<LocalStringTableCache> cache = GetCache();
    AutoSynchronize lock(cache->mutex);
    std::vector<TString> out;
    for (const auto& [locale, translator] : cache->translators)
        out.push_back(locale);
    return out;
}

} // namespace VelConnectStrings
