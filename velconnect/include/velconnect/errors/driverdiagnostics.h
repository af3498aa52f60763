#pragma once
// Driver diagnostics: hooks through which the module that knows the installed drivers answers whether
// the driver for a connection is present and what is wrong with it.

#include "velconnect/errors/datasourceexception.h"
#include "velconnect/export.h"

#include "core/text.h"
#include "core/version.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

// What the registered collector found; it decides what the three texts mean.
class VELCONNECT_EXPORT DriverIssues {
public:
    DriverIssues(TString first, TString second, TString third)
        : m_first(std::move(first)), m_second(std::move(second)), m_third(std::move(third)) {}
    DriverIssues(const DriverIssues&) = default;
    DriverIssues(DriverIssues&&) noexcept = default;
    DriverIssues& operator=(const DriverIssues&) = default;
    DriverIssues& operator=(DriverIssues&&) noexcept = default;

    const TString& GetFirst() const { return m_first; }
    const TString& GetSecond() const { return m_second; }
    const TString& GetThird() const { return m_third; }
    bool operator==(const DriverIssues& o) const {
        return m_first == o.m_first && m_second == o.m_second && m_third == o.m_third;
    }

private:
    TString m_first;
    TString m_second;
    TString m_third;
};

namespace DriverDiagnostics {
using AttributeMap = std::unordered_map<TString, TString>;
using HasDriverFunc = std::function<bool(const AttributeMap&, TString&)>;
using CollectDriverIssuesFunc = std::function<DriverIssues(const AttributeMap&)>;

// The last registration wins. Meant for start-up, before anyone asks.
VELCONNECT_EXPORT void RegisterHasDriverFunc(HasDriverFunc func);
VELCONNECT_EXPORT void RegisterCollectDriverIssuesFunc(CollectDriverIssuesFunc func);

// Asking before registration is a programming error (logic exception).
VELCONNECT_EXPORT bool HasDriver(const AttributeMap& attributes, TString& result);
VELCONNECT_EXPORT DriverIssues CollectDriverIssues(const AttributeMap& attributes);
VELCONNECT_EXPORT DriverIssues CollectDriverIssues(const DataSourceException& exception);
} // namespace DriverDiagnostics

namespace DataConnectionDiagnostics {
struct VELCONNECT_EXPORT DriverDetails {
    TString driverName;
    VersionNumber driverVersion = VersionNumber({0, 0, 0});
    int32_t driverKind = 0;
};

VELCONNECT_EXPORT bool operator==(const DriverDetails& a, const DriverDetails& b);
VELCONNECT_EXPORT bool operator!=(const DriverDetails& a, const DriverDetails& b);
// Kind, then name (case-sensitive), then version: a strict weak ordering, so lists can be sorted.
VELCONNECT_EXPORT bool operator<(const DriverDetails& a, const DriverDetails& b);
} // namespace DataConnectionDiagnostics
