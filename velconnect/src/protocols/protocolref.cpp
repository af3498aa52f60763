#include "velconnect/protocols/protocolref.h"

#include "velconnect/errors/connectivityexception.h"

#include "core/context.h"
#include "core/logging.h"
#include "core/protocolpool.h"
#include "core/threadcontext.h"

namespace {
const char* const kSource = "connectors/velconnect/main/db/ProtocolRef";

void LogReleaseError(const TString& message) {
    LogMessage(Severity::Info, TFormatString("Error releasing the protocol: %1").arg(message));
}

[[noreturn]] void ThrowNoProtocolPool(const TString& message) {
    throw ConnectivityException(
        message,
        TError::ErrorInfo(VelorixError::MakeError("ConnectivityException", "AutoGen", 0x5C1E7A03),
                          ErrorSource::User, GrpcStatus::FailedPrecondition),
        ConnectivityErrorInfo(DataSourceExceptionType::Unknown));
}

// Without a context (a logic error) or on the UI thread: kept out of the way of every other hand-out.
[[gnu::noinline, gnu::cold]] uint64_t ContextIdOnAnUnusualThread(const ThreadContext* context) {
    VEL_LOGIC_ASSERT(context, "ThreadContext::IsSet()", kSource);
    LogMessage(Severity::Debug, "Protocol acquired on the UI thread.");
    return context->GetId();
}

// Under AddressSanitizer every owner goes to the allocator, so a handle used after its owner is gone is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKeptOwners = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kKeptOwners = 0;
#else
constexpr int kKeptOwners = 4;
#endif
#else
constexpr int kKeptOwners = 4;
#endif

// Plain data, so it can still be used while the thread's other thread-local objects are destroyed; once
// the thread's guard has given the kept blocks back, nothing more is kept.
struct KeptOwners {
    void* blocks[kKeptOwners > 0 ? kKeptOwners : 1];
    int count;
    bool guarded; // the guard below is constructed
    bool closed;
};
thread_local KeptOwners tKeptOwners VELORIX_STATIC_TLS;

struct KeptOwnersGuard {
    ~KeptOwnersGuard() {
        tKeptOwners.closed = true;
        while (tKeptOwners.count > 0)
            ::operator delete(tKeptOwners.blocks[--tKeptOwners.count]);
    }
};
thread_local KeptOwnersGuard tKeptOwnersGuard;
} // namespace

void* ProtocolOwner::operator new(size_t size) {
    KeptOwners& kept = tKeptOwners;
    if (size == sizeof(ProtocolOwner) && kept.count > 0)
        return kept.blocks[--kept.count];
    return ::operator new(size);
}

void ProtocolOwner::operator delete(void* block, size_t size) noexcept {
    KeptOwners& kept = tKeptOwners;
    if (size == sizeof(ProtocolOwner) && kept.count < kKeptOwners && !kept.closed) {
        if (!kept.guarded) {
            static_cast<void>(&tKeptOwnersGuard); // gives the blocks back when the thread ends
            kept.guarded = true;
        }
        kept.blocks[kept.count++] = block;
        return;
    }
    ::operator delete(block);
}

ProtocolOwner::ProtocolOwner(RefCntPtr<IProtocol> protocol)
    : m_protocol(std::move(protocol)), m_contextId(CurrentContextId()) {}

uint64_t ProtocolOwner::CurrentContextId() {
    const ThreadContext* context = VelorixTls::GetThreadContext();
    if (!context || TSystem::IsDesktopMainThread())
        return ContextIdOnAnUnusualThread(context);
    return context->GetId();
}

ProtocolOwner::~ProtocolOwner() {
    if (m_protocol) {
        // A destructor must not throw: whatever the pool raises is logged, so the protocol is only lost to
        // the pool, never the process.
        try {
            const SessionContext* session = SessionContext::TryGet();
            if (!session)
                ThrowNoProtocolPool("Session Context Not Found; cannot get Protocol Pool");
            const std::shared_ptr<IProtocolPool>& pool = session->GetProtocolPool();
            if (!pool)
                ThrowNoProtocolPool("Session has no Protocol Pool; cannot release the protocol");
            pool->ReleaseProtocol(std::move(m_protocol), m_contextId);
        } catch (const VelorixException& e) {
            LogReleaseError(e.GetConcatenatedMessages());
        } catch (const std::exception& e) {
            LogReleaseError(e.what());
        } catch (...) {
            LogReleaseError("unknown error");
        }
    }
    m_protocol.reset();
}

ProtocolRef::ProtocolRef() : ProtocolRef(RefCntPtr<IProtocol>()) {}

ProtocolRef::ProtocolRef(RefCntPtr<IProtocol> protocol)
    : m_protocolOwner(RefCntPtr<ProtocolOwner>::FromNew(new ProtocolOwner(std::move(protocol)))) {}

ProtocolRef& ProtocolRef::operator=(ProtocolRef&& other) noexcept {
    std::swap(m_protocolOwner, other.m_protocolOwner);
    return *this;
}

bool ProtocolRef::operator==(const ProtocolRef& other) const {
    if (m_protocolOwner && other.m_protocolOwner)
        return m_protocolOwner->GetProtocol() == other.m_protocolOwner->GetProtocol();
    return m_protocolOwner == other.m_protocolOwner;
}

IProtocol* ProtocolRef::Checked() const {
    IProtocol* protocol = m_protocolOwner->GetProtocol().get();
    VEL_LOGIC_ASSERT(protocol, "m_protocolOwner->GetProtocol()", kSource);
    return protocol;
}

IProtocol* ProtocolRef::operator->() {
    return Checked();
}
const IProtocol* ProtocolRef::operator->() const {
    return Checked();
}
IProtocol& ProtocolRef::operator*() {
    return *Checked();
}
const IProtocol& ProtocolRef::operator*() const {
    return *Checked();
}

IProtocol* ProtocolRef::Get() {
    return m_protocolOwner->GetProtocol().get();
}
const IProtocol* ProtocolRef::Get() const {
    return m_protocolOwner->GetProtocol().get();
}

RefCntPtr<IProtocol> ProtocolRef::GetPtr() const {
    return m_protocolOwner->GetProtocol();
}

bool ProtocolRef::IsValid() const {
    return m_protocolOwner->GetProtocol() != nullptr;
}
