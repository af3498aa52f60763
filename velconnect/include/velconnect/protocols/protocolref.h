#pragma once
// ProtocolRef: the counted handle through which an open protocol is passed around. All copies share one
// ProtocolOwner; when the last copy goes, the owner gives the protocol back to the session's protocol pool
// of the thread that drops it.

#include "velconnect/export.h"
#include "velconnect/protocols/protocol.h"

#include "core/refcount.h"

#include <cstddef>
#include <cstdint>

class VELCONNECT_EXPORT ProtocolOwner : public RefCntObject {
public:
    // The calling thread must have a thread context; a null protocol is allowed.
    explicit ProtocolOwner(RefCntPtr<IProtocol> protocol);
    // Gives the protocol back to the session's pool. Failures are logged; nothing leaves the destructor.
    ~ProtocolOwner() override;
    ProtocolOwner(const ProtocolOwner&) = delete;
    ProtocolOwner& operator=(const ProtocolOwner&) = delete;

    const RefCntPtr<IProtocol>& GetProtocol() const { return m_protocol; }

    // Every checkout makes an owner and every return drops one: freed owners are kept per thread for the
    // next.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

private:
    // The calling thread's context id; logs an owner made on the UI thread.
    static uint64_t CurrentContextId();

    RefCntPtr<IProtocol> m_protocol;
    uint64_t m_contextId;
};

class VELCONNECT_EXPORT ProtocolRef {
public:
    // A handle without a protocol. Like every handle made here, it needs a thread context.
    ProtocolRef();
    explicit ProtocolRef(RefCntPtr<IProtocol> protocol);
    ProtocolRef(const ProtocolRef& other) = default;
    // The source is left without an owner; only assigning to it or dropping it is allowed afterwards.
    ProtocolRef(ProtocolRef&& other) noexcept = default;
    ProtocolRef& operator=(const ProtocolRef& other) = default;
    // Swaps the owners of the two handles.
    ProtocolRef& operator=(ProtocolRef&& other) noexcept;
    ~ProtocolRef() = default;

    // Handles are equal when they hold the same protocol (or are both without one).
    bool operator==(const ProtocolRef& other) const;
    bool operator!=(const ProtocolRef& other) const { return !(*this == other); }

    // The protocol must not be null.
    IProtocol* operator->();
    const IProtocol* operator->() const;
    IProtocol& operator*();
    const IProtocol& operator*() const;

    IProtocol* Get();
    const IProtocol* Get() const;
    RefCntPtr<IProtocol> GetPtr() const;
    bool IsValid() const;

private:
    IProtocol* Checked() const;

    RefCntPtr<ProtocolOwner> m_protocolOwner;
};
