/*
 * Identifies a connection by data source name, connection name and context, plus whether it is top
 * level. A top-level name is built as a leaf whose connection name is empty. Equality and ordering
 * both take the top-level flag into account, so they agree with each other. Hash combines the
 * three strings only.
 */
#include "velconnect/protocols/connectionfullname.h"

#include "core/hash.h"

ConnectionFullName ConnectionFullName::TopLevelConnection(const TString& dataSourceName,
                                                          const TString& context) {
    return LeafConnection(dataSourceName, TString(), context);
}

ConnectionFullName ConnectionFullName::LeafConnection(const TString& dataSourceName,
                                                      const TString& connectionName, const TString& context) {
    ConnectionFullName name;
    name.dataSourceName = dataSourceName;
    name.connectionName = connectionName;
    name.context = context;
    return name;
}

// The flag is compared first, so a top-level name never equals a leaf even when the strings match.
bool ConnectionFullName::operator==(const ConnectionFullName& other) const {
    return IsTopLevel() == other.IsTopLevel() && dataSourceName == other.dataSourceName &&
           GetConnectionName() == other.GetConnectionName() && context == other.context;
}

// Compares data source name, then connection name, then context, each with Compare; the flag only
// breaks a full tie.
bool ConnectionFullName::operator<(const ConnectionFullName& other) const {
    if (const int c = dataSourceName.Compare(other.dataSourceName, 1))
        return c < 0;
    if (const int c = GetConnectionName().Compare(other.GetConnectionName(), 1))
        return c < 0;
    if (const int c = context.Compare(other.context, 1))
        return c < 0;
    // Keeps the order consistent with ==: a top-level name sorts before the leaf spelled the same way.
    return IsTopLevel() && !other.IsTopLevel();
}

namespace ConnectionFullNameUtil {
// Ignores the top-level flag, which stays consistent with == because equal names always have equal
// strings; a top-level name and its same-spelled leaf share a hash.
uint32_t Hash(const ConnectionFullName& name) {
    uint32_t h = THash32(name.GetDataSourceName());
    h = THashCombine32(THash32(name.GetConnectionName()), h);
    h = THashCombine32(THash32(name.GetContext()), h);
    return h;
}
} // namespace ConnectionFullNameUtil
