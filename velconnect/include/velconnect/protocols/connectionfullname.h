#pragma once
// The name of one connection inside a data source: the data source, the connection (empty for the data
// source's top-level connection) and a context. Used as a key in ordered and hashed containers.

#include "velconnect/export.h"

#include "core/text.h"

#include <cstdint>
#include <functional>

class VELCONNECT_EXPORT ConnectionFullName {
public:
    ConnectionFullName() = default;

    static ConnectionFullName TopLevelConnection(const TString& dataSourceName, const TString& context);
    static ConnectionFullName LeafConnection(const TString& dataSourceName, const TString& connectionName,
                                             const TString& context);

    const TString& GetDataSourceName() const { return dataSourceName; }
    const TString& GetContext() const { return context; }
    // A top-level connection is named after its data source.
    const TString& GetConnectionName() const {
        return connectionName.isEmpty() ? dataSourceName : connectionName;
    }

    bool IsTopLevel() const { return connectionName.isEmpty(); }
    // The context does not count: a name with only a context is still empty.
    bool IsEmpty() const { return dataSourceName.isEmpty() && connectionName.isEmpty(); }

    // A top-level name never equals a leaf name, even one spelled out with the data source's name.
    bool operator==(const ConnectionFullName& other) const;
    bool operator!=(const ConnectionFullName& other) const { return !(*this == other); }
    // Data source name, then connection name, then context, case-sensitive; at a tie a top-level name
    // comes before the leaf of the same spelling (they are not ==).
    bool operator<(const ConnectionFullName& other) const;

    TString dataSourceName;
    TString connectionName;
    TString context;
};

namespace ConnectionFullNameUtil {
VELCONNECT_EXPORT uint32_t Hash(const ConnectionFullName& name);
}

namespace std {
template <> struct hash<ConnectionFullName> {
    size_t operator()(const ConnectionFullName& name) const noexcept {
        return ConnectionFullNameUtil::Hash(name);
    }
};
} // namespace std
