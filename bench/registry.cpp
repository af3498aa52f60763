// The class registry and the dialect registry on hot paths, against the plain alternative: a bare
// std::unordered_map lookup of the class (with an uncontended std::shared_mutex read lock for the dialect
// registry, which takes its read lock on every lookup). 100 classes; 20 dialect versions per class.
#include "ansidialect.h"

#include "velconnect/dialects/dialectregistry.h"
#include "velconnect/registry/registry.h"

#include <benchmark/benchmark.h>

#include <map>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace {
constexpr int kClasses = 100;
constexpr int kVersions = 20;

// Built on the first call only, then shared by every benchmark, so each loop indexes the same 100
// names, benchclass0 to benchclass99.
const std::vector<TString>& Classes() {
    static const std::vector<TString> classes = [] {
        std::vector<TString> c;
        for (int i = 0; i < kClasses; ++i)
            c.push_back("benchclass" + TString::Number(i));
        return c;
    }();
    return classes;
}

// Answers from two values fixed at construction: type i % 3 and a description made from i. BareMap
// stores the same pair, so both sides return equal results.
class BenchProvider : public Connect::Provider {
public:
    explicit BenchProvider(int i) : m_type(i % 3), m_description("Data source " + TString::Number(i)) {}
    int GetConnectionType() const override { return m_type; }
    TString Describe(const TString&) const override { return m_description; }

private:
    int m_type;
    TString m_description;
};

// Fills the process-wide Registry::Instance() with one provider per class. The lambda runs on the
// first call only, so later calls return the same filled instance.
const Connect::IRegistry& FilledRegistry() {
    static const Connect::IRegistry& registry = [&]() -> const Connect::IRegistry& {
        const Connect::IRegistry& r = Connect::Registry::Instance();
        for (int i = 0; i < kClasses; ++i)
            r.RegisterProvider(Classes()[size_t(i)], RefCntPtr<Connect::Provider>(new BenchProvider(i)));
        return r;
    }();
    return registry;
}

// What the registry stands against: the class's answers kept in a plain map.
struct BareEntry {
    int connectionType;
    TString description;
};
const std::unordered_map<TString, BareEntry>& BareMap() {
    static const std::unordered_map<TString, BareEntry> map = [] {
        std::unordered_map<TString, BareEntry> m;
        for (int i = 0; i < kClasses; ++i)
            m[Classes()[size_t(i)]] = {i % 3, "Data source " + TString::Number(i)};
        return m;
    }();
    return map;
}

// Each iteration calls Instance() again instead of using `registry`, so getting the singleton is
// part of what is timed. The reference only makes sure the registry was filled first.
void BM_Registry_IsFileBasedDataSource(benchmark::State& state) {
    const Connect::IRegistry& registry = FilledRegistry();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Connect::Registry::Instance().IsFileBasedDataSource(Classes()[i++ % kClasses]));
    benchmark::DoNotOptimize(&registry);
}

void BM_Bare_IsFileBased(benchmark::State& state) {
    const auto& map = BareMap();
    size_t i = 0;
    for (auto _ : state) {
        const auto it = map.find(Classes()[i++ % kClasses]);
        // A class counts as file-based here when its stored type is 1; with i % 3 that is a third
        // of the classes.
        benchmark::DoNotOptimize(it != map.end() && it->second.connectionType == 1);
    }
}

void BM_Registry_Describe(benchmark::State& state) {
    FilledRegistry();
    // Passed on to Describe, but BenchProvider ignores the locale.
    const TString locale = "en_US";
    size_t i = 0;
    for (auto _ : state) {
        TString d = Connect::Registry::Instance().Describe(Classes()[i++ % kClasses], locale);
        benchmark::DoNotOptimize(d);
    }
}

void BM_Bare_Describe(benchmark::State& state) {
    const auto& map = BareMap();
    size_t i = 0;
    for (auto _ : state) {
        const auto it = map.find(Classes()[i++ % kClasses]);
        // The empty text on a miss is never used, since every class is in the map.
        TString d = it == map.end() ? TString() : it->second.description;
        benchmark::DoNotOptimize(d);
    }
}

class BenchDialectRegistry : public DialectRegistry {};

// Every registration gets this factory, and it returns the same address each time, so a lookup
// creates no dialect.
IBaseDialect* SharedDialect() {
    static AnsiDialect dialect("bench");
    return &dialect;
}

const std::vector<VersionNumber>& Requests() {
    // Between registered versions, so that every lookup walks to a neighbour.
    static const std::vector<VersionNumber> requests = [] {
        std::vector<VersionNumber> r;
        // Request {v + 1, 5} falls between registered versions {v + 1} and {v + 2}; for example,
        // {3, 5} lies between {3} and {4}.
        for (int v = 0; v < kVersions; ++v)
            r.push_back(VersionNumber({v + 1, 5}));
        return r;
    }();
    return requests;
}

const DialectRegistry& FilledDialects() {
    static BenchDialectRegistry registry;
    // Registers 100 classes × 20 versions = 2,000 entries, once. DoNotOptimize keeps the flag, and
    // with it the fill, from being dropped.
    static const bool filled = [] {
        for (const TString& c : Classes())
            for (int v = 0; v < kVersions; ++v)
                registry.RegisterDialect(SharedDialect, "", c, VersionNumber({v + 1}), "");
        return true;
    }();
    benchmark::DoNotOptimize(filled);
    return registry;
}

void BM_DialectRegistry_GetBestDialect(benchmark::State& state) {
    const DialectRegistry& registry = FilledDialects();
    // Because 20 divides 100, class c is always asked for request c % 20. The offset of 13 only
    // moves where the second thread starts in that cycle.
    size_t i = size_t(state.thread_index()) * 13;
    for (auto _ : state) {
        const size_t k = i++;
        benchmark::DoNotOptimize(
            registry.GetBestDialect(Classes()[k % kClasses], Requests()[k % kVersions], TString()));
    }
    // Gives an items-per-second rate, so one-thread and two-thread runs can be compared.
    state.SetItemsProcessed(state.iterations());
}

// One factory per class with no versions, behind the same kind of read lock the dialect registry
// takes on every lookup.
struct BareDialects {
    std::shared_mutex mutex;
    std::unordered_map<TString, DialectRegistry::DialectFactory> map;
};
BareDialects& FilledBare() {
    static BareDialects bare;
    static const bool filled = [] {
        for (const TString& c : Classes())
            bare.map[c] = SharedDialect;
        return true;
    }();
    benchmark::DoNotOptimize(filled);
    return bare;
}

void BM_Bare_DialectLookupUnderReadLock(benchmark::State& state) {
    BareDialects& bare = FilledBare();
    size_t i = 0;
    for (auto _ : state) {
        std::shared_lock lock(bare.mutex);
        const auto it = bare.map.find(Classes()[i++ % kClasses]);
        // The factory is called on a hit, so this side also ends with a dialect pointer.
        benchmark::DoNotOptimize(it == bare.map.end() ? nullptr : it->second());
    }
}
} // namespace

BENCHMARK(BM_Registry_IsFileBasedDataSource);
BENCHMARK(BM_Bare_IsFileBased);
BENCHMARK(BM_Registry_Describe);
BENCHMARK(BM_Bare_Describe);
// Only the dialect registry is also run from two threads, timed on the wall clock.
BENCHMARK(BM_DialectRegistry_GetBestDialect)->Threads(1)->Threads(2)->UseRealTime();
BENCHMARK(BM_Bare_DialectLookupUnderReadLock);
