/*
 * Keeps a process-wide map from factory id to a maker. Each factory is built the first time it is
 * asked for, reused after that, and used to create objects by id. ObjectFactoryBase answers each
 * object id from its own map of makers.
 */
#include "core/objectfactory.h"

#include "core/connectorsbase.h"

#include <mutex>

namespace {
struct Entry {
    FactoryRegistry::FactoryMaker maker;
    std::shared_ptr<IObjectFactory> factory; // made on first use
};

struct Registry {
    std::mutex mutex;
    std::map<TString, Entry> entries;
};

Registry& Factories() {
    static Registry r;
    return r;
}

std::shared_ptr<IObjectFactory> FindFactory(const TString& factoryId) {
    // Runs before the registry lock is taken, so it is free to call Register without deadlock.
    if (factoryId == ConnectorsBase::kFactoryId)
        ConnectorsBase::EnsureDefaultFactory();
    Registry& r = Factories();
    std::lock_guard lock(r.mutex);
    const auto it = r.entries.find(factoryId);
    if (it == r.entries.end())
        return nullptr;
    // The maker runs while the registry mutex is held, so a maker must not call any registry
    // function; an entry with an empty maker yields null.
    if (!it->second.factory && it->second.maker)
        it->second.factory = std::shared_ptr<IObjectFactory>(it->second.maker());
    return it->second.factory;
}
} // namespace

std::unique_ptr<IObject> ObjectFactoryBase::CreateObject(const TString& objectId) const {
    const auto it = m_makers.find(objectId);
    // An unknown object id gives null rather than an error.
    return it == m_makers.end() ? nullptr : it->second();
}

namespace FactoryRegistry {
void Register(const TString& factoryId, FactoryMaker maker) {
    std::lock_guard lock(Factories().mutex);
    // Registering an id again replaces its maker and drops any factory already built; callers that
    // still hold the old factory keep it.
    Factories().entries[factoryId] = Entry{std::move(maker), nullptr};
}

void Unregister(const TString& factoryId) {
    std::lock_guard lock(Factories().mutex);
    Factories().entries.erase(factoryId);
}

bool IsRegistered(const TString& factoryId) {
    std::lock_guard lock(Factories().mutex);
    return Factories().entries.count(factoryId) != 0;
}
} // namespace FactoryRegistry

namespace ObjectFactoryUtils {
std::unique_ptr<IObject> CreateObject(const TString& factoryId, const TString& objectId) {
    const std::shared_ptr<IObjectFactory> factory = FindFactory(factoryId);
    // An unregistered factory id and an unknown object id both give null.
    return factory ? factory->CreateObject(objectId) : nullptr;
}
} // namespace ObjectFactoryUtils
