/*
 * Maps each core string id to its English text, where %1, %2 and so on are slots that callers fill
 * in order.
 */
#include "core/strings.h"

#include <unordered_map>

TString LookupTStr(StringId id) {
    // Built once on first call with thread-safe static initialisation; later calls only read it.
    static const std::unordered_map<StringId, const char*> table = {
        {CoreStrings::IDS_INVALID_ARGUMENT, "'%1' is not a valid argument of the %2 function."},
        {CoreStrings::IDS_ARGUMENT_OUT_OF_RANGE_0_1,
         "Argument %1 of the %2 function must be between 0 and 1."},
        {CoreStrings::IDS_INVALID_START_OF_WEEK,
         "Argument %1 of the %2 function is not a valid start of week."},
        {CoreStrings::IDS_DATE_PATTERN_SYNTAX,
         "The date format '%1' in the %2 function is not valid: %3 at position %4."},
        {CoreStrings::IDS_DATE_PATTERN_UNSUPPORTED,
         "The date format '%1' in the %2 function is not supported by the database."},
        {CoreStrings::IDS_DATE_PATTERN_LETTER,
         "The date format '%1' in the %2 function uses an unknown pattern letter: %3 at position %4."},
        {CoreStrings::IDS_NOT_IMPLEMENTED, "%1 is not implemented."},
        {CoreStrings::IDS_DIALECT_NOT_FOUND, "No SQL dialect is available for data sources of class '%1'."},
        {CoreStrings::IDS_DATASOURCE_DESC_SQLITE, "SQLite"},
        {CoreStrings::IDS_DATASOURCE_DESC_GENERICODBC, "Other Databases (ODBC)"},
        {CoreStrings::IDS_DATASOURCE_DESC_POSTGRES, "PostgreSQL"},
    };
    const auto it = table.find(id);
    // An id missing from the table gives an empty TString, so callers cannot tell it apart from an
    // entry with empty text.
    return it == table.end() ? TString() : TString(it->second);
}
