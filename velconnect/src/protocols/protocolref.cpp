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
} // namespace

ProtocolOwner::ProtocolOwner(RefCntPtr<IProtocol> protocol) : m_protocol(std::move(protocol)) {
    const ThreadContext* context = VelorixTls::GetThreadContext();
    VEL_LOGIC_ASSERT(context, "ThreadContext::IsSet()", kSource);
    m_contextId = context->GetId();
    if (TSystem::IsDesktopMainThread())
        LogMessage(Severity::Debug, "Protocol acquired on the UI thread.");
}

ProtocolOwner::~ProtocolOwner() {
    if (m_protocol) {
        // A destructor must not throw: whatever the pool raises is logged, so the protocol is only lost to
        // the pool, never the process.
        try {
            if (!SessionContext::HasSessionContext())
                ThrowNoProtocolPool("Session Context Not Found; cannot get Protocol Pool");
            const std::shared_ptr<IProtocolPool>& pool = SessionContext::Get().GetProtocolPool();
            if (!pool)
                ThrowNoProtocolPool("Session has no Protocol Pool; cannot release the protocol");
            pool->ReleaseProtocol(m_protocol, m_contextId);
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
    : m_protocolOwner(new ProtocolOwner(std::move(protocol))) {}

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
