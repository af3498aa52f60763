/*
 * Describes one resolved driver by name, version and bitness, with defaulted copy and move, and
 * orders drivers by name, then version, then bitness.
 */
#include "velconnect/connectors/driverdetails.h"

namespace DriverResolver {
// An empty name, version 0.0.0 and unknown bitness.
DriverDetails::DriverDetails() : version({0, 0, 0}), bitness(DriverBitness::Unknown) {}

DriverDetails::DriverDetails(const TString& name, const VersionNumber& version, const DriverBitness& bitness)
    : name(name), version(version), bitness(bitness) {}

DriverDetails::DriverDetails(const DriverDetails&) = default;
DriverDetails::DriverDetails(DriverDetails&&) noexcept = default;
DriverDetails& DriverDetails::operator=(const DriverDetails&) = default;
DriverDetails& DriverDetails::operator=(DriverDetails&&) noexcept = default;
DriverDetails::~DriverDetails() = default;

// A strict ordering usable as a set or map key; a tie on name and version is broken by bitness's
// numeric enum value.
bool operator<(const DriverDetails& a, const DriverDetails& b) {
    if (const int c = a.name.Compare(b.name, 1))
        return c < 0;
    if (a.version != b.version)
        return a.version < b.version;
    return int32_t(a.bitness) < int32_t(b.bitness);
}
} // namespace DriverResolver
