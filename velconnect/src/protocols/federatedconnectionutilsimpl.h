#pragma once
// The one federated connection utilities object of the process.

#include "velconnect/protocols/federatedconnectionutils.h"

class FederatedConnectionUtilsImpl final : public IFederatedConnectionUtils {
public:
    void RemoveUserName(ConnectionAttributeMap& attributes) const override;
    void RemoveCredentials(ConnectionAttributeMap& attributes) const override;
    TString ScrubAttribute(const TString& federatedXml, TString attributeName, bool remove) const override;
    TString ScrubAttributes(const TString& federatedXml, const std::vector<TString>& attributeNames,
                            bool remove) const override;

    // Made on first call (thread-safe); lives until the process ends.
    static const FederatedConnectionUtilsImpl& Instance();
};
