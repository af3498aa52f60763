#pragma once
// What the library asks of the sibling connectors-base library, through the object factory under
// "VelConnectorsBase". The core registers a default factory with these objects; a host may replace it.

#include "core/objectfactory.h"
#include "core/text.h"

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>

namespace ConnectorsBase {
inline const TString kFactoryId = "VelConnectorsBase";
inline const TString kProtocolUtilsId = "ProtocolUtilsID";
inline const TString kErrorMessagePrioritiesId = "ErrorMessagePriorities";
} // namespace ConnectorsBase

using ConnectionAttributeMap = std::unordered_map<TString, TString>;

class IProtocolUtils : public IObject {
public:
    // Rewrites a connection description into its normal form, in place.
    virtual void NormalizeConnectionAttributes(ConnectionAttributeMap& attributes) const = 0;
    // Attribute names an exception must never record.
    virtual const std::set<TString>& GetExceptionExcludedAttributes() const = 0;
};

// Message key -> priority, for choosing which of several error messages to show first.
using ErrorMessagePriorityMap = std::map<TString, uint32_t>;

class IErrorMessagePriorities : public IObject {
public:
    // The table itself: whoever made the object owns it and may move the table out.
    virtual ErrorMessagePriorityMap& Priorities() = 0;
};

namespace ConnectorsBase {
// The credential attribute names; the default protocol utilities keep them out of exceptions.
const std::set<TString>& CredentialAttributeNames();
// Registers the default "VelConnectorsBase" factory unless one is registered already.
void EnsureDefaultFactory();
} // namespace ConnectorsBase
