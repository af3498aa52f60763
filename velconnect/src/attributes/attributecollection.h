#pragma once
// The concrete attribute classes. Not exported: other modules reach them through the attribute factory.

#include "velconnect/attributes/attributefactory.h"
#include "velconnect/attributes/iattributecollection.h"

#include "core/hash.h"
#include "core/sync.h"

#include <unordered_map>

namespace Connect {

// Never changes after construction, so one attribute may sit in any number of collections.
class Attribute final : public RefCounted<IAttribute> {
public:
    Attribute(const TString& name, TString value) : m_name(name), m_value(std::move(value)) {}

    AttrCatalogPtr QueryInterface(AttrCatalogPtr request) const override;
    bool IsEqual(const IAttribute& other) const override;
    const TString& Name() const override { return m_name; }
    TString Value() const override { return m_value; }

private:
    const TString m_name;
    const TString m_value;
};

// A fixed hash of the name's UTF-16 code units, independent of the standard library's.
struct AttributeNameHash {
    size_t operator()(const TString& name) const noexcept { return THash32(name, 0xdeadbeef); }
};

// Read-only to everyone but the modifiable collection that owns it as its inner collection. No lock: safe to
// share between threads while nobody changes it.
class AttributeCollection final : public RefCounted<IAttributeCollection> {
public:
    using Map = std::unordered_map<TString, RefCntPtr<IAttribute>, AttributeNameHash>;

    AttributeCollection() = default;
    AttributeCollection(const AttributeCollection& other) : RefCounted(), m_attributes(other.m_attributes) {}
    explicit AttributeCollection(const IAttributeCollection& other);
    explicit AttributeCollection(const std::unordered_map<TString, TString>& attributes);
    AttributeCollection& operator=(const AttributeCollection&) = delete;

    RefCntPtr<IAttributeCollection> Clone() const override;
    RefCntPtr<IModifiableAttributeCollection> CloneModifiable() const override;
    void ForEach(const Visitor& fn) const override;
    bool ForEachWhile(const WhileVisitor& fn) const override;
    AttrCatalogPtr QueryInterface(AttrCatalogPtr request) const override;
    RefCntPtr<IAttribute> Get(const TString& name) const override;
    bool IsEqual(const IAttributeCollection& other) const override;
    int Size() const override { return int(m_attributes.size()); }

    // Only for the owning modifiable collection, under its lock.
    RefCntPtr<IAttribute> Put(RefCntPtr<IAttribute> attr);
    RefCntPtr<IAttribute> Remove(const TString& name);

private:
    Map m_attributes;
};

class ModifiableAttributeCollection final : public RefCounted<IModifiableAttributeCollection> {
public:
    ModifiableAttributeCollection(const ModifiableAttributeCollection& other);
    ModifiableAttributeCollection(RefCntPtr<IAttributeCodecRegistry> codecs,
                                  const IAttributeCollection& attrs);
    ModifiableAttributeCollection(RefCntPtr<IAttributeCodecRegistry> codecs,
                                  const std::unordered_map<TString, TString>& attrs);
    ModifiableAttributeCollection& operator=(const ModifiableAttributeCollection&) = delete;

    RefCntPtr<IAttributeCollection> Clone() const override;
    RefCntPtr<IModifiableAttributeCollection> CloneModifiable() const override;
    void ForEach(const Visitor& fn) const override;
    bool ForEachWhile(const WhileVisitor& fn) const override;
    AttrCatalogPtr QueryInterface(AttrCatalogPtr request) const override;
    RefCntPtr<IAttribute> Get(const TString& name) const override;
    bool IsEqual(const IAttributeCollection& other) const override;
    int Size() const override;

    void Clear() override;
    RefCntPtr<IAttribute> Put(RefCntPtr<IAttribute> attr) override;
    RefCntPtr<IAttribute> Set(const TString& name, const TString& value) override;
    RefCntPtr<IAttribute> Remove(const TString& name) override;

private:
    class IterationScope;
    void CheckNotIterating() const;

    mutable TRecursiveMutex m_mutex;
    RefCntPtr<AttributeCollection> m_inner; // never null; owned, never shared with another collection
    RefCntPtr<IAttributeCodecRegistry> m_codecs;
    mutable int m_iterating = 0; // visits in progress on the thread holding m_mutex
};

} // namespace Connect
