#include "velconnect/dialects/dialectregistry.h"

#include "velconnect/dialects/basedialect.h"
#include "velconnect/errors/connectivityexception.h"
#include "velconnect/registry/registry.h"

#include "core/lookup.h"
#include "core/strings.h"

#include <memory>

Registry<BaseDialect::DialectFactory, TString> BaseDialect::sDialects;
Registry<BaseDialect::FullDialectFactory, TString> BaseDialect::sFullDialects;
TRecursiveMutex BaseDialect::sm_critsec;

namespace {
IBaseDialect* Call(const DialectRegistry::DialectFactory& factory) {
    return factory ? factory() : nullptr;
}
} // namespace

DialectRegistry::DialectRegistry() = default;
DialectRegistry::~DialectRegistry() = default;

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
    TReadWriteLock::WriteGuard guard(m_lock);
    if (!name.isEmpty())
        m_byName[name] = factory;
    m_byClass[dialectClass][qualifier][std::move(version)] = std::move(factory);
}

void DialectRegistry::UnregisterDialect(const TString& dialectClass, VersionNumber version,
                                        const TString& qualifier) {
    TReadWriteLock::WriteGuard guard(m_lock);
    const auto cls = m_byClass.find(dialectClass);
    if (cls == m_byClass.end())
        return;
    const auto qual = cls->second.find(qualifier);
    if (qual != cls->second.end())
        qual->second.erase(version);
}

template <class Pick>
DialectRegistry::DialectFactory DialectRegistry::FindFactory(const TString& dialectClass,
                                                             const TString& qualifier, Pick pick) const {
    TReadWriteLock::ReadGuard guard(m_lock);
    const auto cls = m_byClass.find(dialectClass);
    if (cls == m_byClass.end())
        return nullptr;
    const auto qual = cls->second.find(qualifier);
    if (qual == cls->second.end())
        return nullptr;
    const VersionMap& versions = qual->second;
    const auto it = pick(versions);
    return it == versions.end() ? nullptr : it->second;
}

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
        const auto it = versions.lower_bound(version);
        return it != versions.end() && !(version < it->first) ? it : versions.end();
    }));
}

IBaseDialect* DialectRegistry::GetDialectByName(const TString& name) const {
    DialectFactory factory;
    {
        TReadWriteLock::ReadGuard guard(m_lock);
        const auto it = m_byName.find(name);
        if (it != m_byName.end())
            factory = it->second;
    }
    return Call(factory);
}

const IBaseDialect* DialectRegistry::GetBestOrBaseDialect(const TString& dialectClass, VersionNumber version,
                                                          const TString& qualifier) const {
    if (const IBaseDialect* dialect = GetBestDialect(dialectClass, version, qualifier))
        return dialect;
    return BaseDialect::GetDialect(dialectClass, version, true);
}

std::vector<TString> DialectRegistry::GetDialectNameList() {
    TReadWriteLock::ReadGuard guard(m_lock);
    std::vector<TString> names;
    names.reserve(m_byName.size());
    for (const auto& entry : m_byName)
        names.push_back(entry.first);
    return names;
}

std::vector<TString> DialectRegistry::GetDialectsForGenericJdbc() {
    // The class registry is asked after the lock is released: a provider that looks up a dialect while
    // answering must not wait on a writer queued behind this reader.
    std::vector<TString> classes;
    {
        TReadWriteLock::ReadGuard guard(m_lock);
        classes.reserve(m_byClass.size());
        for (const auto& entry : m_byClass)
            classes.push_back(entry.first);
    }
    const Connect::IRegistry& registry = Connect::Registry::Instance();
    std::vector<TString> selectable;
    for (TString& dialectClass : classes)
        if (registry.SupportDialectSelect(dialectClass))
            selectable.push_back(std::move(dialectClass));
    return selectable;
}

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
    const std::unique_ptr<ConnectivityException> failure = ConnectivityExceptionFactory::Create(
        LookupTFmtStr(CoreStrings::IDS_DIALECT_NOT_FOUND).arg(lookedUp),
        TError::ErrorInfo(VelorixError::MakeError("DataSourceException_AutoGen_0x09DF5C3F"), ErrorSource(4),
                          GrpcStatus::Unknown),
        ConnectivityErrorInfo(DataSourceExceptionType::DataSourceClassMissing, dialectClass,
                              version.GetNumbersAsString('.'), TString(), TString(), TString(),
                              "ConnectivityStage::Unknown", QueryCategory::Unknown));
    throw *failure;
}

const IBaseDialect* BaseDialect::GetDialect(const AttributeMap& attributes, const VersionNumber& version,
                                            bool throwIfMissing) {
    const TString dialectClass = LookupString(attributes, "class");
    if (const FullDialectFactory factory = sFullDialects.Get(dialectClass))
        return factory(attributes, version);
    return GetDialect(dialectClass, version, throwIfMissing);
}
