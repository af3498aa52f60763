#pragma once
// DialectRegistry: the process-wide table of dialect factories that connector modules fill, keyed by
// data-source class, qualifier and version, and separately by dialect name. Registration publishes a new
// immutable copy of the tables; lookups read the copy their thread last saw while it is still current, so
// threads looking up at once share no written memory. A lookup copies the chosen factory and calls it
// afterwards, so a factory may itself use the registry. The registry never frees what a factory returns: a
// factory hands out a dialect that lives for the process.
//
// A connector module registers its dialects at start-up, for example:
//     DialectRegistry::Singleton()->RegisterDialect([] { return &MyDialect::Shared(); }, "mydialect",
//                                                   "myclass", VersionNumber({10}), TString());

#include "velconnect/dialects/ibasedialect.h"
#include "velconnect/export.h"

#include "core/version.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class VELCONNECT_EXPORT DialectRegistry {
public:
    using DialectFactory = std::function<IBaseDialect*()>;

    // Made on first call; concurrent first calls make one registry, which is never destroyed.
    static DialectRegistry* Singleton();

    virtual ~DialectRegistry();
    // Replaces an earlier factory of the same class, qualifier and version, and of the same name. An empty
    // name registers by class only.
    virtual void RegisterDialect(DialectFactory factory, const TString& name, const TString& dialectClass,
                                 VersionNumber version, const TString& qualifier);
    // Removes the class entry of exactly that version; the name stays registered.
    virtual void UnregisterDialect(const TString& dialectClass, VersionNumber version,
                                   const TString& qualifier);
    // The dialect of the highest registered version not above `version`, or null.
    virtual IBaseDialect* GetBestDialect(const TString& dialectClass, VersionNumber version,
                                         const TString& qualifier) const;
    // The dialect registered for exactly `version`, or null.
    virtual IBaseDialect* GetExactDialect(const TString& dialectClass, VersionNumber version,
                                          const TString& qualifier) const;
    virtual IBaseDialect* GetDialectByName(const TString& name) const;
    // GetBestDialect, else BaseDialect::GetDialect(dialectClass, version, true), which throws when nothing
    // is found.
    virtual const IBaseDialect* GetBestOrBaseDialect(const TString& dialectClass, VersionNumber version,
                                                     const TString& qualifier) const;

    // Every registered name, in no particular order.
    std::vector<TString> GetDialectNameList();
    // The registered classes whose connection class supports choosing a dialect.
    std::vector<TString> GetDialectsForGenericJdbc();

protected:
    DialectRegistry();

private:
    using VersionMap = std::map<VersionNumber, DialectFactory>;
    using QualifierMap = std::unordered_map<TString, VersionMap>;
    struct Tables {
        std::unordered_map<TString, QualifierMap> byClass;
        std::unordered_map<TString, DialectFactory> byName;
    };

    // The current tables as this thread last took them, taken again only after a registration.
    const Tables& Current() const;
    // Publishes `edit` applied to a copy of the current tables.
    template <class Edit> void Publish(Edit edit);
    // The factory of the entry found by `pick` in the version map of (class, qualifier); empty when there is
    // none.
    template <class Pick>
    DialectFactory FindFactory(const TString& dialectClass, const TString& qualifier, Pick pick) const;

    mutable std::mutex m_publishLock;
    std::shared_ptr<const Tables> m_tables; // guarded by m_publishLock
    // Unique across every registry of the process, so a thread's cached tables match exactly one.
    std::atomic<uint64_t> m_generation;
};
