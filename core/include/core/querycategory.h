#pragma once
// What a query is run for. Hosts number their own purposes; the library names only the ones it checks.

#include <cstdint>

enum class QueryCategory : int32_t {
    Unknown = 0,
    // The two purposes of capability probes: queries that find out what a data source supports.
    CapabilityProbe = 2,
    CapabilityProbeMetadata = 38,
};
