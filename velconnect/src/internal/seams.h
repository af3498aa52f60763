#pragma once
// Process-wide state behind the public headers that this repository's own tests steer or observe. The
// header is not installed; its functions are exported only so that the test binaries can link them.

#include "velconnect/export.h"

#include <chrono>
#include <functional>

namespace VelconnectInternal {
// The clock of the rate limit on unsupported-date-part log lines; null restores the steady clock.
using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;
VELCONNECT_EXPORT void SetDatePartLogClock(SteadyClock clock);

// How many capability-name tables this process has built.
VELCONNECT_EXPORT int CapabilityNameTablesBuilt();
} // namespace VelconnectInternal
