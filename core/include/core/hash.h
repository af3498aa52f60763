#pragma once
// THash32: a 32-bit hash over a text's UTF-16 code units (murmur3 mixing), stable across runs and
// platforms so it may be stored.

#include "core/text.h"

#include <cstdint>

uint32_t THash32(const uint16_t* units, size_t count, uint32_t seed = 0);
inline uint32_t THash32(const TString& s, uint32_t seed = 0) {
    return THash32(reinterpret_cast<const uint16_t*>(s.utf16()), size_t(s.size()), seed);
}

// Mixes `value` into the running hash `seed` (order matters: combining a, then b differs from b, then a).
inline uint32_t THashCombine32(uint32_t value, uint32_t seed) {
    return seed ^ (value + 0x9E3779B9u + (seed << 6) + (seed >> 2));
}
