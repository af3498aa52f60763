#pragma once
// What a session's protocol pool offers the handles that give protocols back to it.

#include "core/refcount.h"

#include <cstdint>

class IProtocol;

class IProtocolPool {
public:
    virtual ~IProtocolPool() = default;
    // Takes back a protocol that was handed out on the thread context `contextId`; the pool decides whether
    // it is kept for reuse or closed.
    virtual void ReleaseProtocol(const RefCntPtr<IProtocol>& protocol, uint64_t contextId) = 0;
};
