// VelConnectFactory: the library's object factory, registered with the host's factory registry when the
// library is loaded and unregistered when it is unloaded.
#include "../protocols/federatedconnectionutilsimpl.h"

#include "core/objectfactory.h"

namespace {
class VelConnectFactory final : public ObjectFactoryBase {
public:
    VelConnectFactory() {
        // A handle the caller owns; the utilities themselves belong to the library.
        RegisterObject(kFederatedConnectionUtilsId, [] {
            return std::make_unique<FederatedConnectionUtilsRef>(FederatedConnectionUtilsImpl::Instance());
        });
    }
};

struct FactoryRegistration {
    FactoryRegistration() {
        FactoryRegistry::Register(kVelConnectFactoryId, [] { return std::make_unique<VelConnectFactory>(); });
    }
    ~FactoryRegistration() { FactoryRegistry::Unregister(kVelConnectFactoryId); }
};

const FactoryRegistration sRegistration;
} // namespace
