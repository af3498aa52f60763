// Connection limits and protocol hand-outs on their hot paths, each beside the plain alternative:
// GetConnectionLimit over 1,000 rules against a hand-written loop over the same rules in the same order;
// ProtocolRef copy and drop against a std::shared_ptr copy; a pool checkout and return of an idle protocol
// against a push and pop of a mutex-guarded vector, with the part of it that any hand-out costs; and both
// again from two threads at once.
#include "fakeprotocol.h"
#include "protocolpool.h"

#include "velconnect/protocols/protocolref.h"

#include "core/threadcontext.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {
constexpr int kRules = 1000;
// Matches only the fallback, so every rule is tried.
const ConnectionInfo kConnection{{"class", "postgres"}, {"server", "db1.corp"}, {"dbname", "sales"}};

RefCntPtr<ConnectionConfig> ThousandRules() {
    ConnectionConfigBuilder builder;
    for (int i = 0; i < kRules - 3; ++i) // with the three built-in rules, 1,000
        builder.AddLimit(
            {{"class", "class-" + TString::Number(i % 50)}, {"server", "db" + TString::Number(i)}},
            1 + i % 20);
    return builder.GetOutput();
}

void BM_GetConnectionLimit(benchmark::State& state) {
    const RefCntPtr<ConnectionConfig> config = ThousandRules();
    for (auto _ : state)
        benchmark::DoNotOptimize(config->GetConnectionLimit(kConnection));
}
BENCHMARK(BM_GetConnectionLimit);

bool DottedPrefix(const TString& text, const TString& prefix) {
    return text.size() > prefix.size() && text.at(prefix.size()) == u'.' && text.startsWith(prefix);
}

// The same matching, written out by hand over a plain vector.
void BM_HandWrittenRuleLoop(benchmark::State& state) {
    const std::vector<std::pair<ConnectionInfo, int>> rules = ThousandRules()->GetRules();
    for (auto _ : state) {
        int limit = -1;
        for (const auto& [rule, ruleLimit] : rules) {
            bool matches = true;
            for (const auto& [name, value] : rule) {
                const auto it = kConnection.find(name);
                if (it == kConnection.end()
                        ? !value.isEmpty()
                        : it->second != value && !(name == "server" && (DottedPrefix(value, it->second) ||
                                                                        DottedPrefix(it->second, value)))) {
                    matches = false;
                    break;
                }
            }
            if (matches) {
                limit = ruleLimit;
                break;
            }
        }
        benchmark::DoNotOptimize(limit);
    }
}
BENCHMARK(BM_HandWrittenRuleLoop);

void BM_ProtocolRefCopyAndDrop(benchmark::State& state) {
    const ThreadContextScope context;
    const ProtocolRef ref(RefCntPtr<IProtocol>(new FakeProtocol()));
    for (auto _ : state) {
        ProtocolRef copy = ref;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ProtocolRefCopyAndDrop);

void BM_SharedPtrCopyAndDrop(benchmark::State& state) {
    const auto shared = std::make_shared<int>(1);
    for (auto _ : state) {
        std::shared_ptr<int> copy = shared;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_SharedPtrCopyAndDrop);

// What every hand-out costs whatever the pool does: a new owner, the counts, the thread context and the
// release call.
void BM_ProtocolRefHandOutAndRelease(benchmark::State& state) {
    class Discarding : public IProtocolPool {
    public:
        void ReleaseProtocol(RefCntPtr<IProtocol>, uint64_t) override {}
    };
    const ThreadContextScope context;
    const SessionScope session(SessionWithPool(std::make_shared<Discarding>()));
    const RefCntPtr<IProtocol> protocol(new FakeProtocol());
    for (auto _ : state) {
        ProtocolRef ref(protocol);
        benchmark::DoNotOptimize(ref);
    }
}
BENCHMARK(BM_ProtocolRefHandOutAndRelease);

void BM_PoolCheckoutAndReturn(benchmark::State& state) {
    const ThreadContextScope context;
    const ConnectionInfo connection{{"class", "fake"}, {"server", "db1"}};
    const auto pool = std::make_shared<ProtocolPool>(
        [](const ConnectionInfo& c) { return RefCntPtr<IProtocol>(new FakeProtocol(c)); },
        ConnectionConfigBuilder().GetOutput());
    const SessionScope session(SessionWithPool(pool));
    pool->Acquire(connection); // one idle protocol from here on
    for (auto _ : state) {
        ProtocolRef ref = pool->Acquire(connection);
        benchmark::DoNotOptimize(ref);
    }
}
BENCHMARK(BM_PoolCheckoutAndReturn);

// Every thread of a run checks out of one pool (its threads share the session); a pool and its idle
// protocols are made once per run, before the threads start, and kept for the next run.
void BM_PoolCheckoutAndReturn_Shared(benchmark::State& state) {
    static const ConnectionInfo connection{{"class", "fake"}, {"server", "db1"}};
    static const auto pool = std::make_shared<ProtocolPool>(
        [](const ConnectionInfo& c) { return RefCntPtr<IProtocol>(new FakeProtocol(c)); },
        ConnectionConfigBuilder().GetOutput());
    static const std::shared_ptr<SessionContext> session = SessionWithPool(pool);
    const ThreadContextScope context;
    const SessionScope scope(session);
    for (auto _ : state) {
        ProtocolRef ref = pool->Acquire(connection);
        benchmark::DoNotOptimize(ref);
    }
}
BENCHMARK(BM_PoolCheckoutAndReturn_Shared)->Threads(1)->Threads(2)->UseRealTime();

void GuardedVectorPopAndPush(benchmark::State& state, std::mutex& mutex,
                             std::vector<std::shared_ptr<int>>& idle) {
    for (auto _ : state) {
        std::shared_ptr<int> item;
        {
            std::lock_guard lock(mutex);
            item = std::move(idle.back());
            idle.pop_back();
        }
        benchmark::DoNotOptimize(item);
        std::lock_guard lock(mutex);
        idle.push_back(std::move(item));
    }
}

void BM_GuardedVectorPopAndPush(benchmark::State& state) {
    std::mutex mutex;
    std::vector<std::shared_ptr<int>> idle{std::make_shared<int>(1)};
    GuardedVectorPopAndPush(state, mutex, idle);
}
BENCHMARK(BM_GuardedVectorPopAndPush);

// One vector shared by the run's threads, with an item for each.
void BM_GuardedVectorPopAndPush_Shared(benchmark::State& state) {
    static std::mutex mutex;
    static std::vector<std::shared_ptr<int>> idle{std::make_shared<int>(1), std::make_shared<int>(2)};
    GuardedVectorPopAndPush(state, mutex, idle);
}
BENCHMARK(BM_GuardedVectorPopAndPush_Shared)->Threads(1)->Threads(2)->UseRealTime();
} // namespace
