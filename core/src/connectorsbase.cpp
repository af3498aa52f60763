/*
 * Supplies default protocol utilities and error-message priorities through a factory registered
 * under kFactoryId, and names the connection attributes that hold credentials.
 * EnsureDefaultFactory registers that factory at most once per process and skips registration when
 * the id is already taken.
 */
#include "core/connectorsbase.h"

#include <mutex>

namespace {
// Leaves descriptions as they are and keeps credentials out of exceptions.
class DefaultProtocolUtils : public IProtocolUtils {
public:
    void NormalizeConnectionAttributes(ConnectionAttributeMap&) const override {}
    const std::set<TString>& GetExceptionExcludedAttributes() const override {
        return ConnectorsBase::CredentialAttributeNames();
    }
};

class DefaultErrorMessagePriorities : public IErrorMessagePriorities {
public:
    // Hands out the stored map by reference, so callers fill and edit it in place; it starts
    // empty.
    ErrorMessagePriorityMap& Priorities() override { return m_priorities; }

private:
    ErrorMessagePriorityMap m_priorities;
};
} // namespace

namespace ConnectorsBase {
const std::set<TString>& CredentialAttributeNames() {
    // Built once on first call; the returned reference stays valid for the rest of the process.
    static const std::set<TString> names = {"password",      "encryption-key", "new-encryption-key",
                                            "access-token",  "refresh-token",  "credential-id",
                                            "connection-id", "priv-key",       "priv-key-file-pwd"};
    return names;
}

void EnsureDefaultFactory() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A factory already registered under this id is kept, so the defaults never replace it.
        if (FactoryRegistry::IsRegistered(kFactoryId))
            return;
        FactoryRegistry::Register(kFactoryId, [] {
            auto f = std::make_unique<ObjectFactoryBase>();
            f->RegisterObject(kProtocolUtilsId, [] { return std::make_unique<DefaultProtocolUtils>(); });
            f->RegisterObject(kErrorMessagePrioritiesId,
                              [] { return std::make_unique<DefaultErrorMessagePriorities>(); });
            return f;
        });
    });
}
} // namespace ConnectorsBase
