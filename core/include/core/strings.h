#pragma once
// The core string table: messages of the platform itself, looked up by id.

#include "core/text.h"

#include <cstdint>

using StringId = uint32_t;

namespace CoreStrings {
enum : StringId {
    IDS_INVALID_ARGUMENT = 0x0C0E0001,          // %1 argument, %2 function
    IDS_ARGUMENT_OUT_OF_RANGE_0_1 = 0x0C0E0002, // %1 argument index, %2 function
    IDS_INVALID_START_OF_WEEK = 0x0C0E0003,     // %1 argument index, %2 function
    IDS_DATE_PATTERN_SYNTAX = 0x0C0E0004,       // %1 pattern, %2 function, %3 error, %4 position
    IDS_DATE_PATTERN_UNSUPPORTED = 0x0C0E0005,  // %1 pattern, %2 function
    IDS_DATE_PATTERN_LETTER = 0x0C0E0006,       // %1 pattern, %2 function, %3 error, %4 position
    IDS_NOT_IMPLEMENTED = 0x0C0E0007,           // %1 what
    IDS_DIALECT_NOT_FOUND = 0x0C0E0008,         // %1 data source class
    IDS_DATASOURCE_DESC_SQLITE = 0x0C0E0009,
    IDS_DATASOURCE_DESC_GENERICODBC = 0x0C0E000A,
    IDS_DATASOURCE_DESC_POSTGRES = 0x0C0E000B,
};
} // namespace CoreStrings

// The text of `id`, or empty when the table has no such id.
TString LookupTStr(StringId id);
inline TFormatString LookupTFmtStr(StringId id) {
    return TFormatString(LookupTStr(id));
}
