#pragma once
// DialectRegistry: the process-wide table of dialect factories that connector modules fill, keyed by
// data-source class, qualifier and version, and separately by dialect name. Lookups copy the chosen factory
// under the read lock and call it after releasing it, so a factory may itself use the registry. The
// registry never frees what a factory returns: a factory hands out a dialect that lives for the process.
//
// A connector module registers its dialects at start-up, for example:
//     DialectRegistry::Singleton()->RegisterDialect([] { return &MyDialect::Shared(); }, "mydialect",
//                                                   "myclass", VersionNumber({10}), TString());

#include "velconnect/dialects/ibasedialect.h"
#include "velconnect/export.h"

#include "core/sync.h"
#include "core/version.h"

#include <functional>
#include <map>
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

    // The factory of the entry found by `pick` in the version map of (class, qualifier), copied under
    // the read lock; empty when there is none.
    template <class Pick>
    DialectFactory FindFactory(const TString& dialectClass, const TString& qualifier, Pick pick) const;

    mutable TReadWriteLock m_lock;
    std::unordered_map<TString, QualifierMap> m_byClass;
    std::unordered_map<TString, DialectFactory> m_byName;
};
