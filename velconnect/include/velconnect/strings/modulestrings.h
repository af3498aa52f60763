#pragma once
// The library's module string table: every user-visible text, by id, in the caller's language. English is
// compiled in; the other languages come from the embedded Qt translations.

#include "velconnect/export.h"

#include "core/text.h"

#include <cstdint>
#include <vector>

namespace VelConnectStrings {

enum StringId : uint32_t {
    IDP_ERR_DELIMITER_MUST_BE_AT_LEAST_LENGTH_ONE = 0x24A0485E,
    IDP_ERR_EXPR_ARG_DATEPART_UNSUPPORTED = 0x236C09D3,
    IDP_ERR_EXPR_ARG_STARTOFWEEK_UNSUPPORTED = 0xDC91D76E,
    IDP_ERR_SPLIT_FROM_RIGHT_NOT_SUPPORTED = 0x9FA395AE,
    IDP_ERR_SPLIT_ON_MORE_THAN_X_COLUMNS_NOT_SUPPORTED = 0x54DB3E03,
    IDP_ERR_SPLIT_ON_ZEROTH_COLUMN_NOT_SUPPORTED = 0xF00B51CC,
    IDP_GENERICODBC_LIMITATION_ERROR = 0x4522F63B,
    IDP_GENERICODBC_LIMITATION_REMARK = 0x2F5C7ACE,
    IDP_GENERICODBC_LIMITATION_WARNING = 0x4A5E29D4,
    IDS_DATASOURCE_CASE_REQUIRE_ISNULL = 0x3AC1F572,
    IDS_DATASOURCE_DESC_EXCEL_DIRECT = 0x61063A2F,
    IDS_DATASOURCE_DESC_SEMISTRUCT_FILE = 0x232C90AF,
    IDS_DATASOURCE_DESC_TEXTSCAN = 0xF6883F9E,
    IDS_DCL_ERROR_LOADING_RESOURCE = 0x19F99E00,
    IDS_DCL_ERROR_NOT_FOUND = 0x919AB3DF,
    IDS_DCL_ERROR_PARSING_BAD_FORMAT = 0x2FE1C4DD,
    IDS_DS_NOT_SUPPORTED = 0x976B54BF,
    IDS_DS_NOT_SUPPORTED_ON_LINUX = 0x9131D773,
    IDS_DS_NOT_SUPPORTED_ON_MAC = 0xF9ACC0CD,
    IDS_DS_VERSION_NOT_SUPPORTED = 0xDBB4EF2B,
    IDS_GENERICODBC_EXTRACT_RECOMMENDED = 0x301D44E4,
    IDS_GENERICODBC_EXTRACT_REQUIRED = 0x9FCD39C3,
    IDS_GENERICODBC_EXTRACT_REQUIRED_DETAILS = 0x0DAAE0FE,
    IDS_GENERICODBC_EXTRACT_UNSUPPORTED = 0xCF1BDC6F,
    IDS_GENERICODBC_LIMITATION_WARNING = 0x1D7469F8,
    IDS_PROP_CUBE = 0xF843CF63,
    IDS_PROP_DATABASE = 0xB811F80A,
    IDS_PROP_DIRECTORY = 0x2C1440CE,
    IDS_PROP_FILE_NAME = 0x706CD0FF,
    IDS_PROP_SERVER = 0xEE4DF317,
    IDS_PROP_SERVER_VERSION = 0xAC2C07DD,
    IDS_PROP_TABLE = 0x4D87F537,
    IDS_PROP_TYPE = 0x291A7AB9,
    IDS_PROP_USER_NAME = 0x34A91776,
    IDS_TYPE_UNKNOWN = 0xF8C6E98F,
};

struct Entry {
    const char* name;
    StringId id;
    const char* english;
};

// Every entry, in name order.
VELCONNECT_EXPORT const std::vector<Entry>& Entries();

// In the calling thread's session language; English on a thread without a session.
VELCONNECT_EXPORT TString LookupString(uint32_t id);
VELCONNECT_EXPORT TFormatString LookupFormat(uint32_t id);
// In the given locale ("de_DE"); falls back to the closest supported language, then to English.
VELCONNECT_EXPORT TString LookupStringForLocale(uint32_t id, const TString& locale);

// Supported locales whose translator has been loaded, in order (for tests and diagnostics).
VELCONNECT_EXPORT std::vector<TString> CachedLocales();

} // namespace VelConnectStrings
