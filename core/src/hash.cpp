/*
 * Hashes a run of 16-bit code units with murmur3_32, reading units i and i+1 as the low and high
 * halves of one block, so the result equals murmur3_32 over the units' little-endian bytes.
 */
#include "core/hash.h"

namespace {
inline uint32_t Rotl(uint32_t x, int r) {
    return (x << r) | (x >> (32 - r));
}
} // namespace

// murmur3_32 over pairs of code units (each pair one 32-bit block), then the standard finaliser.
uint32_t THash32(const uint16_t* units, size_t count, uint32_t seed) {
    const uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
    uint32_t h = seed;
    size_t i = 0;
    for (; i + 1 < count; i += 2) {
        uint32_t k = uint32_t(units[i]) | (uint32_t(units[i + 1]) << 16);
        k *= c1;
        k = Rotl(k, 15);
        k *= c2;
        h ^= k;
        h = Rotl(h, 13);
        h = h * 5 + 0xe6546b64;
    }
    // An odd count leaves one unit, which is handled like murmur3's two-byte tail: it is mixed
    // into h without the rotate and multiply of h.
    if (i < count) {
        uint32_t k = units[i];
        k *= c1;
        k = Rotl(k, 15);
        k *= c2;
        h ^= k;
    }
    // The length mixed in is in bytes, two per unit; for example, 3 units give 6.
    h ^= uint32_t(count * 2);
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}
