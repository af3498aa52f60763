#pragma once
// The one place where capability values meet their CAP_ names: an immutable, process-wide, two-way table.

#include "velconnect/capabilities/datasourcecapability.h"
#include "velconnect/export.h"

#include "core/sync.h"
#include "core/text.h"

#include <map>
#include <set>

class VELCONNECT_EXPORT DataSourceCapabilityNames {
public:
    // Built on the first call; any thread may call it.
    static const DataSourceCapabilityNames& Singleton();

    DataSourceCapabilityNames(const DataSourceCapabilityNames& other);
    DataSourceCapabilityNames(DataSourceCapabilityNames&& other) noexcept;
    DataSourceCapabilityNames& operator=(const DataSourceCapabilityNames& other);
    DataSourceCapabilityNames& operator=(DataSourceCapabilityNames&& other) noexcept;
    ~DataSourceCapabilityNames();

    // The empty text for a value without a name.
    TString GetName(DataSourceCapability capability) const;
    bool HasName(DataSourceCapability capability) const;
    // The name must be known (check HasEnum first): an unknown name is a logic exception, so a misspelt
    // name in configuration cannot pass as some other capability.
    DataSourceCapability GetEnum(TString name) const;
    bool HasEnum(TString name) const;
    // Every named capability, ascending.
    std::set<DataSourceCapability> GetCapabilities() const;

private:
    DataSourceCapabilityNames();

    static TRecursiveMutex sm_critsec;
    static const int sm_csClassPriority = 16;

    std::map<DataSourceCapability, TString> m_namesByCapability;
    std::map<TString, DataSourceCapability> m_capabilitiesByName;
};
