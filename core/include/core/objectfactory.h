#pragma once
// The object factory: libraries register a factory under an id; callers make objects by (factory id,
// object id) without linking the library that makes them.

#include "core/text.h"

#include <functional>
#include <map>
#include <memory>

class IObject {
public:
    virtual ~IObject() = default;
};

class IObjectFactory {
public:
    virtual ~IObjectFactory() = default;
    // A new object, or null when this factory does not make `objectId`.
    virtual std::unique_ptr<IObject> CreateObject(const TString& objectId) const = 0;
};

// A factory made of named makers.
class ObjectFactoryBase : public IObjectFactory {
public:
    using Maker = std::function<std::unique_ptr<IObject>()>;
    void RegisterObject(const TString& objectId, Maker maker) { m_makers[objectId] = std::move(maker); }
    std::unique_ptr<IObject> CreateObject(const TString& objectId) const override;

private:
    std::map<TString, Maker> m_makers;
};

namespace FactoryRegistry {
using FactoryMaker = std::function<std::unique_ptr<IObjectFactory>()>;
// Registers (or replaces) the factory made by `maker` under `factoryId`; the maker runs once, on first use.
void Register(const TString& factoryId, FactoryMaker maker);
void Unregister(const TString& factoryId);
bool IsRegistered(const TString& factoryId);
} // namespace FactoryRegistry

namespace ObjectFactoryUtils {
std::unique_ptr<IObject> CreateObject(const TString& factoryId, const TString& objectId);

template <class T> std::unique_ptr<T> CreateObjectAs(const TString& factoryId, const TString& objectId) {
    std::unique_ptr<IObject> object = CreateObject(factoryId, objectId);
    if (T* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    return nullptr;
}
} // namespace ObjectFactoryUtils
