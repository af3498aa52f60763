#pragma once
// The attribute interfaces: one name/value pair, a read-only set of them keyed by exact, case-sensitive
// name, and a thread-safe changeable set. Collections are made by the attribute factory
// (velconnect/attributes/attributefactory.h); other modules only ever see these interfaces, so the order
// of the virtual operations below is part of the library's boundary.

#include "core/errors.h"
#include "core/refcount.h"
#include "core/text.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Interface {
// A request for one interface of an object, by id. An object that has the interface stores its own
// interface pointer (of the type that owns the id) through `target`, adding no reference, and returns the
// request. Id 0 is never answered; nothing is written when `target` is null.
struct AttrCatalog {
    int32_t interfaceId = 0;
    void** target = nullptr;
};
} // namespace Interface

namespace Connect {

class IAttribute;
class IAttributeCollection;
class IModifiableAttributeCollection;

using AttrCatalogPtr = std::shared_ptr<Interface::AttrCatalog>;

class IAttribute : public IRefCounted {
public:
    static constexpr int32_t kInterfaceId = 7;

    virtual AttrCatalogPtr QueryInterface(AttrCatalogPtr request) const = 0;
    // Same value and same name, both exact.
    virtual bool IsEqual(const IAttribute& other) const = 0;
    virtual const TString& Name() const = 0;
    virtual TString Value() const = 0;
};

class IAttributeCollection : public IRefCounted {
public:
    static constexpr int32_t kInterfaceId = 6;
    using Visitor = std::function<void(const RefCntPtr<IAttribute>&)>;
    using WhileVisitor = std::function<bool(const RefCntPtr<IAttribute>&)>;

    // A read-only snapshot; the attribute objects are shared.
    virtual RefCntPtr<IAttributeCollection> Clone() const = 0;
    // A new modifiable collection with the same entries, carrying the attribute factory's codecs.
    virtual RefCntPtr<IModifiableAttributeCollection> CloneModifiable() const = 0;
    virtual void ForEach(const Visitor& fn) const = 0;
    // Stops at the first false; true when every attribute was visited (an empty collection gives true).
    virtual bool ForEachWhile(const WhileVisitor& fn) const = 0;
    virtual AttrCatalogPtr QueryInterface(AttrCatalogPtr request) const = 0;
    // The attribute of exactly that name, or null.
    virtual RefCntPtr<IAttribute> Get(const TString& name) const = 0;
    // Same size and, name by name, equal attributes.
    virtual bool IsEqual(const IAttributeCollection& other) const = 0;
    virtual int Size() const = 0;
};

// Every operation but QueryInterface and the counting runs under the collection's own recursive mutex,
// iterations included: a visitor may read the collection it iterates on the same thread but must not
// change it (doing so is a logic error).
class IModifiableAttributeCollection : public IAttributeCollection {
public:
    static constexpr int32_t kInterfaceId = 4;

    virtual void Clear() = 0;
    // Stores the attribute under its own name; returns the attribute it replaced, or null.
    virtual RefCntPtr<IAttribute> Put(RefCntPtr<IAttribute> attr) = 0;
    // Stores a value, through the codec registered for the collection's class and this name when there is
    // one; returns the attribute it replaced, or null.
    virtual RefCntPtr<IAttribute> Set(const TString& name, const TString& value) = 0;
    // Returns the removed attribute, or null when there was none.
    virtual RefCntPtr<IAttribute> Remove(const TString& name) = 0;
};

// Asks `object` for interface I; null when it does not have it. The pointer carries no reference of its own.
template <class I, class Object> I* QueryInterfaceAs(const Object& object) {
    void* slot = nullptr;
    object.QueryInterface(
        std::make_shared<Interface::AttrCatalog>(Interface::AttrCatalog{I::kInterfaceId, &slot}));
    return static_cast<I*>(slot);
}

// The named attribute's value, or empty text when there is no such attribute.
inline TString GetAttributeValue(const RefCntPtr<IAttributeCollection>& attrs, const TString& name) {
    VEL_LOGIC_ASSERT(attrs.get() != nullptr, "attrs.Get() != nullptr",
                     "connectors/velconnect/public/db/IAttributeCollection");
    const RefCntPtr<IAttribute> attr = attrs->Get(name);
    return attr ? attr->Value() : TString();
}

} // namespace Connect
