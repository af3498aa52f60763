#include "protocolpool.h"

#include "velconnect/errors/connectivityexception.h"

#include "core/connectorsbase.h"
#include "core/logging.h"
#include "core/lookup.h"

#include <algorithm>
#include <condition_variable>
#include <vector>

struct ProtocolPool::Source {
    struct Idle {
        RefCntPtr<IProtocol> protocol;
        Membership* membership; // its entry in m_members, which stays put while it is open
    };
    ConnectionInfo description; // normal form, as the opener gets it
    int limit = 0;
    int open = 0;
    std::vector<Idle> idle; // the most recently returned last
    int waiting = 0;
    std::condition_variable_any freed;
};

namespace {
[[noreturn]] void ThrowPoolFailure(DataSourceExceptionType type, uint32_t code, const TString& message,
                                   const ConnectionInfo& description) {
    const auto [source, status] =
        DataSourceExceptionUtils::GetErrorSourceAndStatusCodeFromExceptionType(type);
    throw ConnectivityException(
        message,
        TError::ErrorInfo(VelorixError::MakeError("ConnectivityException", "AutoGen", code), source, status),
        ConnectivityErrorInfo(type, LookupString(description, "class")));
}

[[noreturn]] void ThrowLimitReached(const ConnectionInfo& description, int limit,
                                    std::chrono::milliseconds waited) {
    ThrowPoolFailure(
        DataSourceExceptionType::InsufficientResources, 0x7A9D2E51,
        TFormatString("The connection limit (%1) of this data source is reached and no connection "
                      "was given back within %2 ms.")
            .arg(limit)
            .arg(static_cast<long long>(waited.count())),
        description);
}

// Copies of one description share every text and list their entries in the same order: a host usually
// checks out with such a copy, and telling that costs a pointer comparison per text.
bool SharesEveryText(const ConnectionInfo& a, const ConnectionInfo& b) {
    if (a.size() != b.size())
        return false;
    for (auto ai = a.begin(), bi = b.begin(); ai != a.end(); ++ai, ++bi)
        if (!ai->first.isSharedWith(bi->first) || !ai->second.isSharedWith(bi->second))
            return false;
    return true;
}

[[gnu::noinline, gnu::cold]] void LogForeignProtocol(const IProtocol& protocol, uint64_t contextId) {
    LogMessage(Severity::Warning, TFormatString("ProtocolPool: protocol-id=%1 from context %2 was not handed "
                                                "out by this pool; it is closed, not kept")
                                      .arg(static_cast<long long>(protocol.GetProtocolId()))
                                      .arg(static_cast<unsigned long long>(contextId)));
}
} // namespace

size_t ProtocolPool::DescriptionHash::operator()(const ConnectionInfo& description) const {
    // The values alone tell descriptions apart well enough; summing keeps it independent of the order.
    size_t h = description.size();
    const std::hash<TString> hash;
    for (const auto& entry : description)
        h += hash(entry.second);
    return h;
}

bool ProtocolPool::DescriptionEqual::operator()(const ConnectionInfo& a, const ConnectionInfo& b) const {
    // Comparing a few entries pairwise costs less than hashing each name again to find it.
    constexpr size_t kPairwise = 8;
    if (a.size() != b.size())
        return false;
    if (a.size() > kPairwise)
        return a == b;
    if (SharesEveryText(a, b))
        return true;
    const auto same = [](const TString& x, const TString& y) {
        return x.isSharedWith(y) || std::equal_to<TString>()(x, y);
    };
    for (const auto& [name, value] : a) {
        const auto it =
            std::find_if(b.begin(), b.end(), [&](const auto& entry) { return same(entry.first, name); });
        if (it == b.end() || !same(it->second, value))
            return false;
    }
    return true;
}

ProtocolPool::Opener ProtocolPool::OpenThroughRegistry(const Connect::IRegistry& registry) {
    return [&registry](const ConnectionInfo& connection) {
        const TString connectionClass = LookupString(connection, "class");
        const RefCntPtr<Connect::Provider> provider = registry.GetProvider(connectionClass);
        if (!provider)
            ThrowPoolFailure(DataSourceExceptionType::UnsupportedOperation, 0x7A9D2E52,
                             "No connector is registered for the connection class '" + connectionClass + "'.",
                             connection);
        return RefCntPtr<IProtocol>(provider->GetProtocolCreator()(connection));
    };
}

ProtocolPool::ProtocolPool(Opener opener, RefCntPtr<ConnectionConfig> limits,
                           std::chrono::milliseconds waitTimeout)
    : m_opener(std::move(opener)), m_limits(std::move(limits)), m_waitTimeout(waitTimeout) {}

ProtocolPool::~ProtocolPool() {
    CloseIdle();
}

ProtocolPool::Source& ProtocolPool::SourceFor(const ConnectionInfo& connection) {
    // A host checks the same description out again and again.
    if (const SourceEntry* last = m_lastEntry.load(std::memory_order_relaxed);
        last && DescriptionEqual()(connection, last->first))
        return *last->second;
    if (const auto it = m_sources.find(connection); it != m_sources.end()) {
        m_lastEntry.store(&*it, std::memory_order_release);
        return *it->second;
    }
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
    const auto entry = m_sources.emplace(connection, source).first;
    m_lastEntry.store(&*entry, std::memory_order_release);
    return *entry->second;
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
    // A copy of the description looked up last shares its texts with it (keys never change).
    const SourceEntry* last = m_lastEntry.load(std::memory_order_acquire);
    Source* const known = last && SharesEveryText(connection, last->first) ? last->second : nullptr;
    std::unique_lock lock(m_mutex);
    Source& source = known ? *known : SourceFor(connection);
    for (;;) {
        if (!source.idle.empty()) {
            RefCntPtr<IProtocol> protocol = std::move(source.idle.back().protocol);
            Membership* const membership = source.idle.back().membership;
            membership->handedOut = true;
            source.idle.pop_back();
            m_lastHandedOut = {protocol.get(), membership};
            lock.unlock();
            // Asking a data source when it last changed may take a while: not under the pool's lock.
            if (!freshnessTime || !IProtocol::ShouldRefreshProtocol(protocol, *freshnessTime))
                return HandOut(source, std::move(protocol));
            lock.lock();
            Forget(protocol.get());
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
            // An entry may outlive a protocol that was closed on a thread without this pool as its session's
            // (logged by its owner); a new protocol at the same address replaces it.
            Membership& membership =
                m_members.insert_or_assign(protocol.get(), Membership{&source, true}).first->second;
            m_lastHandedOut = {protocol.get(), &membership};
            lock.unlock();
            return HandOut(source, std::move(protocol));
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
void ProtocolPool::Forget(const IProtocol* protocol) {
    m_members.erase(protocol);
    if (m_lastHandedOut.protocol == protocol)
        m_lastHandedOut = {};
}

// Called with the lock held.
void ProtocolPool::FreeSlot(Source& source) {
    --source.open;
    if (source.waiting)
        source.freed.notify_one();
}

ProtocolRef ProtocolPool::HandOut(Source& source, RefCntPtr<IProtocol> protocol) {
    const IProtocol* const handedOut = protocol.get();
    try {
        return ProtocolRef(std::move(protocol));
    } catch (...) {
        // No handle was made (no thread context, or no memory) and the protocol, held by nobody else, went
        // with it: it no longer counts against the limit.
        std::lock_guard lock(m_mutex);
        Forget(handedOut);
        FreeSlot(source);
        throw;
    }
}

void ProtocolPool::ReleaseProtocol(RefCntPtr<IProtocol> protocol, uint64_t contextId) {
    if (!protocol)
        return;
    std::unique_lock lock(m_mutex);
    Membership* membership = nullptr;
    if (protocol.get() == m_lastHandedOut.protocol) {
        membership = m_lastHandedOut.membership;
    } else if (const auto it = m_members.find(protocol.get()); it != m_members.end()) {
        membership = &it->second;
    }
    if (!membership || !membership->handedOut) {
        lock.unlock();
        LogForeignProtocol(*protocol, contextId);
        return;
    }
    membership->handedOut = false;
    Source& source = *membership->source;
    source.idle.push_back({std::move(protocol), membership});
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
        for (Source::Idle& idle : source->idle) {
            Forget(idle.protocol.get());
            closing.push_back(std::move(idle.protocol));
        }
        source->idle.clear();
        if (source->waiting)
            source->freed.notify_all();
    }
}
