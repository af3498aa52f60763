// Attribute collection reads and writes against the plain alternative: a std::unordered_map under a
// std::mutex. 30 attributes, like a full connection description.
#include "velconnect/attributes/attributefactory.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {
// Number of names Names() returns, and the modulus every benchmark loop uses to cycle through
// them.
constexpr int kAttributes = 30;

// Built once, on first call, as a function-local static; index 0 is "class", followed by
// "attribute-1" to "attribute-29", 30 names in all.
const std::vector<TString>& Names() {
    static const std::vector<TString> names = [] {
        std::vector<TString> n{"class"};
        for (int i = 1; i < kAttributes; ++i)
            n.push_back("attribute-" + TString::Number(i));
        return n;
    }();
    return names;
}

// Maps "class" to "postgres" and every other name n to "value of " + n; each call builds a fresh
// map, so the collection and the locked map start with equal contents.
std::unordered_map<TString, TString> Description() {
    std::unordered_map<TString, TString> m;
    for (const TString& n : Names())
        m[n] = n == TString("class") ? TString("postgres") : "value of " + n;
    return m;
}

// Shared by the threads of one benchmark.
RefCntPtr<Connect::IModifiableAttributeCollection>& Shared() {
    // Created on first call from Description() and shared by every benchmark and thread, so values
    // the Set benchmark writes stay in it for any benchmark that runs later.
    static RefCntPtr<Connect::IModifiableAttributeCollection> c =
        Connect::GetAttributeFactory().Create(Description());
    return c;
}

// The baseline: one std::mutex guarding every access to a std::unordered_map filled from
// Description().
struct LockedMap {
    std::mutex mutex;
    std::unordered_map<TString, TString> map = Description();
};
LockedMap& SharedMap() {
    // One static instance, shared by all threads and by all the MapMutex benchmarks.
    static LockedMap m;
    return m;
}

void BM_Collection_Get(benchmark::State& state) {
    const auto& c = Shared();
    const auto& names = Names();
    // Threads start 7 names apart: with two threads, thread 0 reads names 0, 1, 2, … and thread 1
    // reads 7, 8, 9, …; i is local to each thread, so the counters never race.
    size_t i = size_t(state.thread_index()) * 7;
    for (auto _ : state) {
        RefCntPtr<Connect::IAttribute> a = c->Get(names[i++ % kAttributes]);
        benchmark::DoNotOptimize(a);
    }
}

void BM_MapMutex_Get(benchmark::State& state) {
    LockedMap& m = SharedMap();
    const auto& names = Names();
    size_t i = size_t(state.thread_index()) * 7;
    for (auto _ : state) {
        TString v;
        {
            // The lock covers only the find and the copy of the value; DoNotOptimize runs after
            // the lock is released.
            std::lock_guard<std::mutex> lock(m.mutex);
            const auto it = m.map.find(names[i++ % kAttributes]);
            if (it != m.map.end())
                v = it->second;
        }
        benchmark::DoNotOptimize(v);
    }
}

void BM_Collection_Set(benchmark::State& state) {
    const auto& c = Shared();
    const auto& names = Names();
    const TString value = "new value";
    // Starting at 1 means thread 0 meets "class" only once every 30 iterations, and thread 1
    // starts at 8; a skipped iteration still counts as an iteration, with no Set done.
    size_t i = 1 + size_t(state.thread_index()) * 7;
    for (auto _ : state) {
        const TString& name = names[i++ % kAttributes];
        if (name == TString("class"))
            continue; // keep the class, so every Set asks the codecs for the same class
        RefCntPtr<Connect::IAttribute> old = c->Set(name, value);
        benchmark::DoNotOptimize(old);
    }
}

void BM_MapMutex_Set(benchmark::State& state) {
    LockedMap& m = SharedMap();
    const auto& names = Names();
    const TString value = "new value";
    size_t i = 1 + size_t(state.thread_index()) * 7;
    for (auto _ : state) {
        const TString& name = names[i++ % kAttributes];
        if (name == TString("class"))
            continue;
        // The lock covers only the assignment; the "class" check needs none, because Names() never
        // changes.
        std::lock_guard<std::mutex> lock(m.mutex);
        m.map[name] = value;
    }
}

void BM_Collection_CloneModifiable(benchmark::State& state) {
    const auto& c = Shared();
    for (auto _ : state) {
        // Copies the whole 30-attribute collection on a single thread.
        RefCntPtr<Connect::IModifiableAttributeCollection> copy = c->CloneModifiable();
        benchmark::DoNotOptimize(copy);
    }
}

void BM_MapMutex_Copy(benchmark::State& state) {
    LockedMap& m = SharedMap();
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(m.mutex);
        // Copies the map under the lock, the counterpart of CloneModifiable.
        std::unordered_map<TString, TString> copy = m.map;
        benchmark::DoNotOptimize(copy);
    }
}
} // namespace

// Each Get and Set benchmark runs once with one thread and once with two, and the two threads
// share Shared() or SharedMap().
BENCHMARK(BM_Collection_Get)->Threads(1)->Threads(2);
BENCHMARK(BM_MapMutex_Get)->Threads(1)->Threads(2);
BENCHMARK(BM_Collection_Set)->Threads(1)->Threads(2);
BENCHMARK(BM_MapMutex_Set)->Threads(1)->Threads(2);
BENCHMARK(BM_Collection_CloneModifiable);
BENCHMARK(BM_MapMutex_Copy);
