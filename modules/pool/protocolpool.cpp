#include "protocolpool.h"

#include "velconnect/errors/connectivityexception.h"

#include "core/connectorsbase.h"
#include "core/logging.h"

#include <condition_variable>
#include <vector>

struct ProtocolPool::Source {
    ConnectionInfo description; // normal form, as the opener gets it
    int limit = 0;
    int open = 0;
    std::vector<RefCntPtr<IProtocol>> idle; // the most recently returned last
    int waiting = 0;
    std::condition_variable freed;
};

namespace {
[[noreturn]] void ThrowLimitReached(const ConnectionInfo& description, int limit,
                                    std::chrono::milliseconds waited) {
    const DataSourceExceptionType type = DataSourceExceptionType::InsufficientResources;
    const auto [source, status] =
        DataSourceExceptionUtils::GetErrorSourceAndStatusCodeFromExceptionType(type);
    const auto cls = description.find("class");
    throw ConnectivityException(
        TFormatString(
            "The connection limit (%1) of this data source is reached and no connection was given back "
            "within %2 ms.")
            .arg(limit)
            .arg(static_cast<long long>(waited.count())),
        TError::ErrorInfo(VelorixError::MakeError("ConnectivityException", "AutoGen", 0x7A9D2E51), source,
                          status),
        ConnectivityErrorInfo(type, cls == description.end() ? TString() : cls->second));
}
} // namespace

size_t ProtocolPool::DescriptionHash::operator()(const ConnectionInfo& description) const {
    // Order-independent, as equality of unordered maps is.
    size_t h = description.size();
    const std::hash<TString> hash;
    for (const auto& [name, value] : description)
        h += hash(name) * 0x9E3779B97F4A7C15ull ^ hash(value);
    return h;
}

ProtocolPool::ProtocolPool(Opener opener, RefCntPtr<ConnectionConfig> limits,
                           std::chrono::milliseconds waitTimeout)
    : m_opener(std::move(opener)), m_limits(std::move(limits)), m_waitTimeout(waitTimeout) {}

ProtocolPool::~ProtocolPool() {
    CloseIdle();
}

ProtocolPool::Source& ProtocolPool::SourceFor(const ConnectionInfo& connection) {
    if (const auto it = m_sources.find(connection); it != m_sources.end())
        return *it->second;
    ConnectionInfo normalized = connection;
    if (const auto utils = ObjectFactoryUtils::CreateObjectAs<IProtocolUtils>(
            ConnectorsBase::kFactoryId, ConnectorsBase::kProtocolUtilsId))
        utils->NormalizeConnectionAttributes(normalized);
    Source*& source = m_sources[normalized];
    if (!source) {
        m_ownedSources.push_back(std::make_unique<Source>());
        source = m_ownedSources.back().get();
        source->description = normalized;
        source->limit = m_limits->GetConnectionLimit(normalized);
    }
    m_sources.emplace(connection, source);
    return *source;
}

ProtocolRef ProtocolPool::Acquire(const ConnectionInfo& connection) {
    return Acquire(connection, std::nullopt);
}

ProtocolRef ProtocolPool::Acquire(const ConnectionInfo& connection, const DateTime& freshnessTime) {
    return Acquire(connection, std::optional<DateTime>(freshnessTime));
}

ProtocolRef ProtocolPool::Acquire(const ConnectionInfo& connection,
                                  const std::optional<DateTime>& freshnessTime) {
    std::optional<std::chrono::steady_clock::time_point> deadline; // the clock is read only to wait
    std::unique_lock lock(m_mutex);
    Source& source = SourceFor(connection);
    for (;;) {
        if (!source.idle.empty()) {
            RefCntPtr<IProtocol> protocol = std::move(source.idle.back());
            source.idle.pop_back();
            m_members.at(protocol.get()).handedOut = true;
            lock.unlock();
            // Asking a data source when it last changed may take a while: not under the pool's lock.
            if (!freshnessTime || !IProtocol::ShouldRefreshProtocol(protocol, *freshnessTime))
                return HandOut(protocol);
            lock.lock();
            m_members.erase(protocol.get());
            FreeSlot(source);
            lock.unlock();
            protocol.reset(); // closes it, outside the lock
            lock.lock();
            continue;
        }
        if (source.open < source.limit) {
            ++source.open;
            lock.unlock();
            RefCntPtr<IProtocol> protocol;
            try {
                protocol = m_opener(source.description);
                VEL_LOGIC_ASSERT(protocol, "protocol", "modules/pool/ProtocolPool");
            } catch (...) {
                lock.lock();
                FreeSlot(source);
                throw;
            }
            lock.lock();
            m_members.emplace(protocol.get(), Membership{&source, true});
            lock.unlock();
            return HandOut(protocol);
        }
        // Waiting cannot help when nothing may ever be open.
        if (source.limit <= 0)
            ThrowLimitReached(source.description, source.limit, std::chrono::milliseconds(0));
        if (!deadline)
            deadline = std::chrono::steady_clock::now() + m_waitTimeout;
        ++source.waiting;
        const bool freed = source.freed.wait_until(
            lock, *deadline, [&] { return !source.idle.empty() || source.open < source.limit; });
        --source.waiting;
        if (!freed)
            ThrowLimitReached(source.description, source.limit, m_waitTimeout);
    }
}

// Called with the lock held.
void ProtocolPool::FreeSlot(Source& source) {
    --source.open;
    if (source.waiting)
        source.freed.notify_one();
}

ProtocolRef ProtocolPool::HandOut(const RefCntPtr<IProtocol>& protocol) {
    try {
        return ProtocolRef(protocol);
    } catch (...) {
        // No handle was made (no thread context): nobody else will give it back.
        ReleaseProtocol(protocol, 0);
        throw;
    }
}

void ProtocolPool::ReleaseProtocol(const RefCntPtr<IProtocol>& protocol, uint64_t contextId) {
    if (!protocol)
        return;
    std::unique_lock lock(m_mutex);
    const auto it = m_members.find(protocol.get());
    if (it == m_members.end() || !it->second.handedOut) {
        lock.unlock();
        LogMessage(Severity::Warning,
                   TFormatString("ProtocolPool: protocol-id=%1 from context %2 was not handed "
                                 "out by this pool; it is closed, not kept")
                       .arg(static_cast<long long>(protocol->GetProtocolId()))
                       .arg(static_cast<unsigned long long>(contextId)));
        return;
    }
    it->second.handedOut = false;
    Source& source = *it->second.source;
    source.idle.push_back(protocol);
    if (source.waiting)
        source.freed.notify_one();
}

ProtocolPool::Counts ProtocolPool::GetCounts(const ConnectionInfo& connection) {
    std::lock_guard lock(m_mutex);
    const Source& source = SourceFor(connection);
    return {source.open, int(source.idle.size()), source.limit};
}

void ProtocolPool::CloseIdle() {
    std::vector<RefCntPtr<IProtocol>> closing; // destroyed after the lock is let go
    std::lock_guard lock(m_mutex);
    for (const std::unique_ptr<Source>& source : m_ownedSources) {
        source->open -= int(source->idle.size());
        for (RefCntPtr<IProtocol>& protocol : source->idle) {
            m_members.erase(protocol.get());
            closing.push_back(std::move(protocol));
        }
        source->idle.clear();
        if (source->waiting)
            source->freed.notify_all();
    }
}
