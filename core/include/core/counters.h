#pragma once
// Process-wide instance counters, read by hosts for diagnostics.

#include <atomic>
#include <cstdint>

namespace VelorixCounters {
// Protocols (open connections) alive in the process.
extern std::atomic<int64_t> ProtocolInstanceCount;
} // namespace VelorixCounters
