// Eight threads check protocols out of one pool with a limit below their number, hand copies of their
// handles to each other, drop them on whichever thread comes last and nest lockers. No protocol may be
// lost or held by two checkouts at once, and all are back in the pool at the end.
#include "fakeprotocol.h"
#include "protocolpool.h"

#include "core/threadcontext.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {
// Marks a protocol free before the real pool takes it back, so that a second checkout of a protocol still
// held shows up as two holders.
class CheckingPool : public IProtocolPool {
public:
    explicit CheckingPool(std::shared_ptr<ProtocolPool> pool) : m_pool(std::move(pool)) {}
    void ReleaseProtocol(RefCntPtr<IProtocol> protocol, uint64_t contextId) override {
        static_cast<FakeProtocol*>(protocol.get())->holders.fetch_sub(1);
        m_pool->ReleaseProtocol(std::move(protocol), contextId);
    }

private:
    std::shared_ptr<ProtocolPool> m_pool;
};
} // namespace

TEST(ProtocolPoolConcurrency, CheckoutsCopiesAndDropsAcrossThreadsAtTheLimit) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    constexpr int kLimit = 3;
    const ConnectionInfo connection{{"class", "fake"}, {"server", "db1"}};

    std::mutex openedMutex;
    std::vector<RefCntPtr<FakeProtocol>> opened;
    ConnectionConfigBuilder limits;
    limits.AddLimit("fake", kLimit);
    const auto pool = std::make_shared<ProtocolPool>(
        [&](const ConnectionInfo& c) {
            RefCntPtr<FakeProtocol> p(new FakeProtocol(c));
            std::lock_guard lock(openedMutex);
            opened.push_back(p);
            return RefCntPtr<IProtocol>(p);
        },
        limits.GetOutput(), std::chrono::seconds(60));
    const auto checking = std::make_shared<CheckingPool>(pool);

    // At most one handle waits here, fewer than the limit, so the threads holding the others keep going.
    std::mutex handoffMutex;
    std::vector<ProtocolRef> handoff;
    std::atomic<int> doubleCheckouts{0};

    auto worker = [&] {
        ThreadContextScope context;
        SessionScope session(SessionWithPool(checking));
        for (int round = 0; round < kRounds; ++round) {
            {
                ProtocolRef dropHere;
                {
                    std::lock_guard lock(handoffMutex);
                    if (!handoff.empty()) {
                        dropHere = std::move(handoff.back());
                        handoff.pop_back();
                    }
                }
            }
            ProtocolRef ref = pool->Acquire(connection);
            auto* fake = static_cast<FakeProtocol*>(ref.Get());
            if (fake->holders.fetch_add(1) != 0)
                ++doubleCheckouts;
            const ProtocolRef copy = ref;
            {
                IProtocol::Locker outer(copy.GetPtr());
                IProtocol::Locker inner(ref.GetPtr());
                fake->lastModifiedCalls++; // guarded by the protocol's lock
            }
            if (round % 3 == 0) {
                std::lock_guard lock(handoffMutex);
                if (handoff.empty())
                    handoff.push_back(copy);
            }
        }
    };
    {
        // The threads start at the limit: every protocol the pool may open is held here.
        ThreadContextScope context;
        SessionScope session(SessionWithPool(checking));
        std::vector<ProtocolRef> held;
        for (int i = 0; i < kLimit; ++i) {
            held.push_back(pool->Acquire(connection));
            static_cast<FakeProtocol*>(held.back().Get())->holders.fetch_add(1);
        }
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back(worker);
        held.clear();
        for (std::thread& t : threads)
            t.join();
        handoff.clear();
    }

    EXPECT_EQ(doubleCheckouts.load(), 0);
    const ProtocolPool::Counts counts = pool->GetCounts(connection);
    EXPECT_EQ(counts.limit, kLimit);
    EXPECT_EQ(int(opened.size()), kLimit); // never more
    EXPECT_EQ(counts.open, kLimit);
    EXPECT_EQ(counts.idle, kLimit);
    int uses = 0;
    for (const auto& p : opened) {
        EXPECT_EQ(p->holders.load(), 0);
        EXPECT_EQ(p->GetReferenceCount(), 2); // this test's list and the pool's idle list
        uses += p->lastModifiedCalls;
    }
    EXPECT_EQ(uses, kThreads * kRounds);
}

// Threads switch between two descriptions and a copy of one built afresh (equal, sharing no text), so the
// description looked up last keeps changing under checkouts that read it without the pool's lock. Each
// checkout must get a protocol of the description it asked for.
TEST(ProtocolPoolConcurrency, CheckoutsOfChangingDescriptionsGetTheirOwnProtocols) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 3000;
    const ConnectionInfo first{{"class", "fake"}, {"server", "db1"}};
    const ConnectionInfo second{{"class", "fake"}, {"server", "db2"}};
    const auto pool = std::make_shared<ProtocolPool>(
        [](const ConnectionInfo& c) { return RefCntPtr<IProtocol>(new FakeProtocol(c)); },
        ConnectionConfigBuilder().GetOutput());
    const auto session = SessionWithPool(pool);

    std::atomic<int> wrongProtocols{0};
    std::atomic<int> doubleCheckouts{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ThreadContextScope context;
            SessionScope scope(session);
            for (int round = 0; round < kRounds; ++round) {
                const int pick = (round + t) % 3;
                const ConnectionInfo afresh{{"server", TString("db") + TString::Number(1)},
                                            {"class", "fake"}};
                const ConnectionInfo& asked = pick == 0 ? first : pick == 1 ? second : afresh;
                ProtocolRef ref = pool->Acquire(asked);
                auto* fake = static_cast<FakeProtocol*>(ref.Get());
                if (fake->holders.fetch_add(1) != 0)
                    ++doubleCheckouts;
                if (ref->GetConnectionAttribute("server") != asked.at("server"))
                    ++wrongProtocols;
                fake->holders.fetch_sub(1);
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(wrongProtocols.load(), 0);
    EXPECT_EQ(doubleCheckouts.load(), 0);
    for (const ConnectionInfo& description : {first, second}) {
        const ProtocolPool::Counts counts = pool->GetCounts(description);
        EXPECT_GE(counts.open, 1);
        EXPECT_LE(counts.open, kThreads);
        EXPECT_EQ(counts.idle, counts.open);
    }
}
