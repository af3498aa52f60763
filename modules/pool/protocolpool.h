#pragma once
// ProtocolPool: keeps open protocols per connection description and hands them out as ProtocolRefs. A
// protocol comes back when the last handle goes (through the session's pool, so a session whose pool this
// is must be current on the thread that drops it). No more than the connection limit of a description is
// ever open at once; a caller beyond it waits for one to come back, up to a timeout. The pool must outlive
// the handles it gave out: a session holding it by its shared pointer sees to that.

#include "velconnect/protocols/connectionconfig.h"
#include "velconnect/protocols/protocolref.h"
#include "velconnect/registry/registry.h"

#include "core/protocolpool.h"
#include "core/sync.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class ProtocolPool : public IProtocolPool {
public:
    // Opens a protocol for a (normalised) connection description; may throw.
    using Opener = std::function<RefCntPtr<IProtocol>(const ConnectionInfo& connection)>;

    // Opens through the protocol creator of the provider that `registry` holds for the description's
    // "class"; an unregistered class fails with a ConnectivityException. The registry must outlive the pool.
    static Opener OpenThroughRegistry(const Connect::IRegistry& registry);

    ProtocolPool(Opener opener, RefCntPtr<ConnectionConfig> limits,
                 std::chrono::milliseconds waitTimeout = std::chrono::seconds(30));
    ~ProtocolPool() override;
    ProtocolPool(const ProtocolPool&) = delete;
    ProtocolPool& operator=(const ProtocolPool&) = delete;

    // An idle protocol for `connection` when there is one, else a new one while the limit allows, else the
    // first one given back within the timeout. At the limit for longer than the timeout (at once when the
    // limit is 0 or less): a ConnectivityException of type InsufficientResources.
    ProtocolRef Acquire(const ConnectionInfo& connection);
    // The same, but an idle protocol that IProtocol::ShouldRefreshProtocol finds stale as of
    // `freshnessTime` is closed instead of handed out.
    ProtocolRef Acquire(const ConnectionInfo& connection, const DateTime& freshnessTime);

    // Keeps the protocol for reuse. One this pool did not hand out is logged and dropped.
    void ReleaseProtocol(RefCntPtr<IProtocol> protocol, uint64_t contextId) override;

    struct Counts {
        int open = 0; // idle, handed out, or being opened
        int idle = 0;
        int limit = 0;
    };
    Counts GetCounts(const ConnectionInfo& connection);
    // Closes every idle protocol.
    void CloseIdle();

private:
    struct Source;
    // Every checkout looks its description up: both are cheaper than the defaults for maps of a few entries.
    struct DescriptionHash {
        size_t operator()(const ConnectionInfo& description) const;
    };
    struct DescriptionEqual {
        bool operator()(const ConnectionInfo& a, const ConnectionInfo& b) const;
    };

    // Where an open protocol belongs, and whether it is handed out; kept while it is open.
    struct Membership {
        Source* source;
        bool handedOut;
    };

    ProtocolRef Acquire(const ConnectionInfo& connection, const std::optional<DateTime>& freshnessTime);
    // Called with the lock held.
    Source& SourceFor(const ConnectionInfo& connection);
    ProtocolRef HandOut(Source& source, RefCntPtr<IProtocol> protocol);
    void FreeSlot(Source& source);
    // Drops the membership of a protocol that is being closed.
    void Forget(const IProtocol* protocol);

    Opener m_opener;
    RefCntPtr<ConnectionConfig> m_limits;
    std::chrono::milliseconds m_waitTimeout;
    // The lock and what every checkout and return writes under it share a cache line; what checkouts only
    // read has a line of its own.
    alignas(64) LeanMutex m_mutex;
    // The protocol handed out last and its membership: a host usually gives back first what it took last.
    struct {
        const IProtocol* protocol = nullptr;
        Membership* membership = nullptr;
    } m_lastHandedOut;
    std::vector<std::unique_ptr<Source>> m_ownedSources;
    // Keyed both by descriptions as callers give them and by their normal form, which may differ.
    std::unordered_map<ConnectionInfo, Source*, DescriptionHash, DescriptionEqual> m_sources;
    // The entry of m_sources looked up last. The map never lets an entry go and its entries stay put, so a
    // checkout reads it without the lock and, when it asks for the same description again, holds the lock
    // only for the idle list.
    using SourceEntry = std::pair<const ConnectionInfo, Source*>;
    alignas(64) std::atomic<const SourceEntry*> m_lastEntry{nullptr};
    std::unordered_map<const IProtocol*, Membership> m_members;
};
