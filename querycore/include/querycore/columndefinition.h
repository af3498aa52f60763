#pragma once
// A column as the dialects write it in DDL and INSERT statements.

#include "core/text.h"
#include "core/values.h"

#include <cstdint>

namespace SQL {

// Storage type codes: the OLE DB type indicators.
namespace StorageType {
constexpr uint16_t Unknown = 0;
constexpr uint16_t SmallInt = 2; // two-byte integer
constexpr uint16_t Int = 3;      // four-byte integer
constexpr uint16_t Float = 4;    // single-precision real
constexpr uint16_t Double = 5;   // double-precision real
constexpr uint16_t Currency = 6; // fixed-point money
constexpr uint16_t Decimal = 14; // exact decimal
constexpr uint16_t BigInt = 20;  // eight-byte integer
constexpr uint16_t WideString = 130;
constexpr uint16_t String = 129;  // narrow (single-byte) string
constexpr uint16_t Numeric = 131; // exact numeric
constexpr uint16_t Date = 133;
constexpr uint16_t Time = 134;
constexpr uint16_t Timestamp = 135;
} // namespace StorageType

struct ColumnDefinition {
    TString name;
    uint16_t storageType = StorageType::Unknown;
    DataType dataType = DataType::Unknown;
    bool nullable = true;
    bool fixedLength = false;
    bool precisionKnown = false;
    uint8_t precision = 0;
    bool scaleKnown = false;
    uint8_t scale = 0;
    bool lengthKnown = false;
    uint64_t length = 0;

    ColumnDefinition() = default;
    ColumnDefinition(TString columnName, DataType type, uint16_t storage = StorageType::Unknown)
        : name(std::move(columnName)), storageType(storage), dataType(type) {}
};

} // namespace SQL
