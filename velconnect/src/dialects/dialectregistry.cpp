/*
 * Keeps the process-wide dialect factory tables, one keyed by name and one keyed by class, then
 * qualifier, then version, and answers lookups from them. Writers go through Publish, which copies
 * the tables under a mutex, edits the copy, swaps it in and stamps a new generation number.
 * Readers go through Current, which refreshes a thread-local shared pointer only when the
 * generation has changed, so a lookup takes the lock only after a change. BaseDialect::GetDialect
 * tries this registry first, then BaseDialect's own static factories, and throws when neither has
 * the class.
 */
#include "velconnect/dialects/dialectregistry.h"

#include "velconnect/dialects/basedialect.h"
#include "velconnect/errors/connectivityexception.h"
#include "velconnect/registry/registry.h"

#include "core/lookup.h"
#include "core/strings.h"
#include "core/sync.h"

#include <memory>

// BaseDialect's own factories: sDialects is keyed by class name and called with a version, while
// sFullDialects is keyed by the "class" attribute and called with the whole attribute map.
Registry<BaseDialect::DialectFactory, TString> BaseDialect::sDialects;
Registry<BaseDialect::FullDialectFactory, TString> BaseDialect::sFullDialects;
TRecursiveMutex BaseDialect::sm_critsec;

namespace {
// An empty factory gives nullptr, so every lookup below reports a missing dialect as null rather
// than throwing.
IBaseDialect* Call(const DialectRegistry::DialectFactory& factory) {
    return factory ? factory() : nullptr;
}

// One counter for all registries, starting at 1: no two publishes share a generation, and a thread
// cache still at 0 always refreshes on its first lookup. Relaxed order is enough because only
// uniqueness matters.
uint64_t NextGeneration() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

// Starts with empty tables and a fresh generation, so a thread whose cache holds another
// registry's tables sees a mismatch.
DialectRegistry::DialectRegistry()
    : m_tables(std::make_shared<const Tables>()), m_generation(NextGeneration()) {}
DialectRegistry::~DialectRegistry() = default;

const DialectRegistry::Tables& DialectRegistry::Current() const {
    // One entry per thread: the tables stay alive while any thread still holds them, and a thread that
    // looks up in a registry other than its last one just takes that one's tables.
    thread_local struct {
        uint64_t generation = 0;
        std::shared_ptr<const Tables> tables;
    } cache;
    // The acquire load pairs with Publish's release store. The copy is taken under the same lock
    // that guards the swap, so the pointer and generation read together always match: a thread
    // cached at generation 5 that sees 9 takes the tables published with 9.
    if (cache.generation != m_generation.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> guard(m_publishLock);
        cache.tables = m_tables;
        cache.generation = m_generation.load(std::memory_order_relaxed);
    }
    // The reference lives only until this thread's next refresh, which may drop the last hold on
    // these tables.
    return *cache.tables;
}

template <class Edit> void DialectRegistry::Publish(Edit edit) {
    std::lock_guard<std::mutex> guard(m_publishLock);
    // Copy-on-write: readers still holding the old tables keep seeing them unchanged.
    auto tables = std::make_shared<Tables>(*m_tables);
    edit(*tables);
    m_tables = std::move(tables);
    m_generation.store(NextGeneration(), std::memory_order_release);
}

DialectRegistry* DialectRegistry::Singleton() {
    // Never destroyed: dialects may be looked up while the process shuts down.
    static InitOnce* const once = new InitOnce();
    static DialectRegistry* const instance =
        once->Get<std::shared_ptr<DialectRegistry>>(
                [] { return std::shared_ptr<DialectRegistry>(new DialectRegistry()); })
            .get();
    return instance;
}

void DialectRegistry::RegisterDialect(DialectFactory factory, const TString& name,
                                      const TString& dialectClass, VersionNumber version,
                                      const TString& qualifier) {
    Publish([&](Tables& tables) {
        // An empty name leaves the dialect reachable only by class; a repeated name replaces the
        // earlier factory.
        if (!name.isEmpty())
            tables.byName[name] = factory;
        // The same class, qualifier and version replaces the earlier factory.
        tables.byClass[dialectClass][qualifier][std::move(version)] = std::move(factory);
    });
}

void DialectRegistry::UnregisterDialect(const TString& dialectClass, VersionNumber version,
                                        const TString& qualifier) {
    // Only the class table is touched, so a name registered with the same factory still resolves;
    // an unknown class, qualifier or version leaves the tables unchanged.
    Publish([&](Tables& tables) {
        const auto cls = tables.byClass.find(dialectClass);
        if (cls == tables.byClass.end())
            return;
        const auto qual = cls->second.find(qualifier);
        if (qual != cls->second.end())
            qual->second.erase(version);
    });
}

// Gives an empty factory when the class or qualifier is unknown or when pick returns the map's
// end.
template <class Pick>
DialectRegistry::DialectFactory DialectRegistry::FindFactory(const TString& dialectClass,
                                                             const TString& qualifier, Pick pick) const {
    const Tables& tables = Current();
    const auto cls = tables.byClass.find(dialectClass);
    if (cls == tables.byClass.end())
        return nullptr;
    const auto qual = cls->second.find(qualifier);
    if (qual == cls->second.end())
        return nullptr;
    const VersionMap& versions = qual->second;
    const auto it = pick(versions);
    return it == versions.end() ? nullptr : it->second;
}

// With versions 9, 11 and 14 registered, asking for 12 gives 11 and asking for 14 gives 14, while
// asking for 8 finds no entry at or below it and gives null.
IBaseDialect* DialectRegistry::GetBestDialect(const TString& dialectClass, VersionNumber version,
                                              const TString& qualifier) const {
    return Call(FindFactory(dialectClass, qualifier, [&](const VersionMap& versions) {
        // The last entry not above `version`: the one before the first entry above it.
        auto above = versions.upper_bound(version);
        return above == versions.begin() ? versions.end() : --above;
    }));
}

IBaseDialect* DialectRegistry::GetExactDialect(const TString& dialectClass, VersionNumber version,
                                               const TString& qualifier) const {
    return Call(FindFactory(dialectClass, qualifier, [&](const VersionMap& versions) {
        // The first entry not below version matches only if it is not above it either, so with 9,
        // 11 and 14 registered, 11 matches but 12 gives null.
        const auto it = versions.lower_bound(version);
        return it != versions.end() && !(version < it->first) ? it : versions.end();
    }));
}

IBaseDialect* DialectRegistry::GetDialectByName(const TString& name) const {
    const Tables& tables = Current();
    const auto it = tables.byName.find(name);
    return Call(it == tables.byName.end() ? DialectFactory() : it->second);
}

// Falls back with throwIfMissing set, so an unknown class ends in an exception rather than null;
// the fallback looks the class up here again with an empty qualifier.
const IBaseDialect* DialectRegistry::GetBestOrBaseDialect(const TString& dialectClass, VersionNumber version,
                                                          const TString& qualifier) const {
    if (const IBaseDialect* dialect = GetBestDialect(dialectClass, version, qualifier))
        return dialect;
    return BaseDialect::GetDialect(dialectClass, version, true);
}

std::vector<TString> DialectRegistry::GetDialectNameList() {
    const Tables& tables = Current();
    std::vector<TString> names;
    names.reserve(tables.byName.size());
    for (const auto& entry : tables.byName)
        names.push_back(entry.first);
    return names;
}

std::vector<TString> DialectRegistry::GetDialectsForGenericJdbc() {
    // The classes are copied before the class registry is asked: a provider that looks up a dialect while
    // answering replaces this thread's tables.
    std::vector<TString> classes;
    {
        const Tables& tables = Current();
        classes.reserve(tables.byClass.size());
        for (const auto& entry : tables.byClass)
            classes.push_back(entry.first);
    }
    const Connect::IRegistry& registry = Connect::Registry::Instance();
    std::vector<TString> selectable;
    // Only classes the connectivity registry reports as supporting dialect selection are kept;
    // they are moved out of the local copy.
    for (TString& dialectClass : classes)
        if (registry.SupportDialectSelect(dialectClass))
            selectable.push_back(std::move(dialectClass));
    return selectable;
}

// Order: this registry with an empty qualifier, then BaseDialect's factory under the mapped name,
// then this registry under the mapped name.
const IBaseDialect* BaseDialect::GetDialect(const TString& dialectClass, const VersionNumber& version,
                                            bool throwIfMissing) {
    DialectRegistry* registry = DialectRegistry::Singleton();
    if (const IBaseDialect* dialect = registry->GetBestDialect(dialectClass, version, TString()))
        return dialect;
    // Generic connections to SQLite files are written in the generic ODBC dialect.
    const TString lookedUp = dialectClass == "SQLite" ? TString("genericodbc") : dialectClass;
    if (const DialectFactory factory = sDialects.Get(lookedUp))
        return factory(version);
    const IBaseDialect* dialect = registry->GetBestDialect(lookedUp, version, TString());
    if (dialect || !throwIfMissing)
        return dialect;
    // The message names the mapped class, while the error info carries the requested class and its
    // version joined with dots.
    const std::unique_ptr<ConnectivityException> failure = ConnectivityExceptionFactory::Create(
        LookupTFmtStr(CoreStrings::IDS_DIALECT_NOT_FOUND).arg(lookedUp),
        TError::ErrorInfo(VelorixError::MakeError("DataSourceException_AutoGen_0x09DF5C3F"), ErrorSource(4),
                          GrpcStatus::Unknown),
        ConnectivityErrorInfo(DataSourceExceptionType::DataSourceClassMissing, dialectClass,
                              version.GetNumbersAsString('.'), TString(), TString(), TString(),
                              "ConnectivityStage::Unknown", QueryCategory::Unknown));
    // Thrown by value; the heap-allocated exception is freed when the unique_ptr leaves scope.
    throw *failure;
}

// A full factory for the "class" attribute gets the whole attribute map; otherwise only the class
// name and version are used.
const IBaseDialect* BaseDialect::GetDialect(const AttributeMap& attributes, const VersionNumber& version,
                                            bool throwIfMissing) {
    const TString dialectClass = LookupString(attributes, "class");
    if (const FullDialectFactory factory = sFullDialects.Get(dialectClass))
        return factory(attributes, version);
    return GetDialect(dialectClass, version, throwIfMissing);
}
