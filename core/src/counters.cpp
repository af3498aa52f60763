/*
 * Process-wide atomic count of protocol instances, starting at zero.
 */
#include "core/counters.h"

namespace VelorixCounters {
std::atomic<int64_t> ProtocolInstanceCount{0};
} // namespace VelorixCounters
