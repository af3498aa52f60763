#pragma once
// One installed driver, as the host's driver resolvers describe it, with the order in which lists of
// drivers are sorted everywhere.

#include "velconnect/export.h"

#include "core/text.h"
#include "core/version.h"

#include <cstdint>

// The driver's word size. Hosts may store values of their own; only Unknown is fixed.
enum class DriverBitness : int32_t {
    Unknown = -1,
    Bits32 = 32,
    Bits64 = 64,
};

namespace DriverResolver {
struct VELCONNECT_EXPORT DriverDetails {
    DriverDetails();
    DriverDetails(const TString& name, const VersionNumber& version, const DriverBitness& bitness);
    DriverDetails(const DriverDetails&);
    DriverDetails(DriverDetails&&) noexcept;
    DriverDetails& operator=(const DriverDetails&);
    DriverDetails& operator=(DriverDetails&&) noexcept;
    ~DriverDetails();

    TString name;
    VersionNumber version;
    DriverBitness bitness;
    TString location; // filled by resolvers that know where the driver is installed
};

// Name (case-sensitive), then version, then bitness; the location takes no part.
VELCONNECT_EXPORT bool operator<(const DriverDetails& a, const DriverDetails& b);
} // namespace DriverResolver
