#pragma once
// THash32: a 32-bit hash over a text's UTF-16 code units (murmur3 mixing), stable across runs and
// platforms so it may be stored.

#include "core/text.h"

#include <cstdint>

uint32_t THash32(const uint16_t* units, size_t count, uint32_t seed = 0);
inline uint32_t THash32(const TString& s, uint32_t seed = 0) {
    return THash32(reinterpret_cast<const uint16_t*>(s.utf16()), size_t(s.size()), seed);
}
