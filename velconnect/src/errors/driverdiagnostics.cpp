/*
 * Keeps two process-wide hooks, one that tells whether a driver is present for a set of connection
 * attributes and one that collects driver issues, and forwards each call to the registered hook.
 * Registration and calls share one mutex. Each call copies its hook under the lock and runs the
 * copy after releasing it, so a hook may itself register hooks without deadlocking. A call made
 * before its hook is registered throws a LogicException with an internal status. The DriverDetails
 * operators compare kind, name and version.
 */
#include "velconnect/errors/driverdiagnostics.h"

#include "core/errors.h"

#include <mutex>

namespace {
const TString kSource = "connectors/velconnect/main/db/DriverDiagnostics";

// Registration happens at start-up, but a late one must not tear a call in flight: calls take a copy.
std::mutex sHooksMutex;
// Empty until RegisterHasDriverFunc runs; read and written only under sHooksMutex.
DriverDiagnostics::HasDriverFunc sHasDriverFunc;
DriverDiagnostics::CollectDriverIssuesFunc sCollectDriverIssuesFunc;

// The code tells the two missing hooks apart in the error info; the condition text names the hook
// for the message.
[[noreturn]] void ThrowMissingHook(const char* condition, uint32_t code) {
    LogicException e(condition, kSource, __LINE__);
    e.SetErrorInfo(
        std::make_shared<TError::ErrorInfo>(VelorixError::MakeError("LogicException", "LogicAssert", code),
                                            ErrorSource::Unknown, GrpcStatus::Internal));
    throw e;
}
} // namespace

namespace DriverDiagnostics {
void RegisterHasDriverFunc(HasDriverFunc func) {
    std::lock_guard lock(sHooksMutex);
    // Replaces any earlier hook; registering an empty function makes later HasDriver calls throw
    // again.
    sHasDriverFunc = std::move(func);
}

void RegisterCollectDriverIssuesFunc(CollectDriverIssuesFunc func) {
    std::lock_guard lock(sHooksMutex);
    sCollectDriverIssuesFunc = std::move(func);
}

bool HasDriver(const AttributeMap& attributes, TString& result) {
    HasDriverFunc func;
    {
        std::lock_guard lock(sHooksMutex);
        func = sHasDriverFunc;
    }
    // A missing hook is a logic error, not a "no driver" answer, so this throws instead of
    // returning false.
    if (!func)
        ThrowMissingHook("sHasDriverFunc", 0x9C65AF53);
    return func(attributes, result);
}

DriverIssues CollectDriverIssues(const AttributeMap& attributes) {
    CollectDriverIssuesFunc func;
    {
        std::lock_guard lock(sHooksMutex);
        func = sCollectDriverIssuesFunc;
    }
    if (!func)
        ThrowMissingHook("sCollectDriverIssuesFunc", 0x5E9C32DD);
    return func(attributes);
}

// Takes the attributes the exception already carries, so it behaves exactly like the attribute
// overload.
DriverIssues CollectDriverIssues(const DataSourceException& exception) {
    return CollectDriverIssues(exception.GetAttributes());
}
} // namespace DriverDiagnostics

namespace DataConnectionDiagnostics {
bool operator==(const DriverDetails& a, const DriverDetails& b) {
    return a.driverKind == b.driverKind && a.driverName == b.driverName && a.driverVersion == b.driverVersion;
}

bool operator!=(const DriverDetails& a, const DriverDetails& b) {
    return !(a == b);
}

// Kind decides first, then name via Compare, then version; two details differing only in version
// order by version.
bool operator<(const DriverDetails& a, const DriverDetails& b) {
    if (a.driverKind != b.driverKind)
        return a.driverKind < b.driverKind;
    if (const int c = a.driverName.Compare(b.driverName, 1))
        return c < 0;
    return a.driverVersion < b.driverVersion;
}
} // namespace DataConnectionDiagnostics
