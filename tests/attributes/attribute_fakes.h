#pragma once
// Small stand-ins for the outside objects the attribute classes talk to: codecs and attributes from other
// modules, and a foreign collection that counts how it is asked.

#include "velconnect/attributes/attributefactory.h"

#include <atomic>
#include <map>

namespace attrtest {

// An attribute made outside the library.
class ForeignAttribute : public RefCounted<Connect::IAttribute> {
public:
    ForeignAttribute(TString name, TString value) : m_name(std::move(name)), m_value(std::move(value)) {}
    Connect::AttrCatalogPtr QueryInterface(Connect::AttrCatalogPtr r) const override { return r; }
    bool IsEqual(const Connect::IAttribute& o) const override {
        return m_value == o.Value() && m_name == o.Name();
    }
    const TString& Name() const override { return m_name; }
    TString Value() const override { return m_value; }

private:
    TString m_name, m_value;
};

// Stores "<tag>:<value>", so a test can see which codec made an attribute.
class TaggingCodec : public RefCounted<Connect::IAttributeCodec> {
public:
    explicit TaggingCodec(TString tag, TString storedName = {})
        : m_tag(std::move(tag)), m_storedName(std::move(storedName)) {}
    TString DecodeValue(const Connect::IAttribute& a) const override {
        return a.Value().mid(m_tag.size() + 1);
    }
    RefCntPtr<Connect::IAttribute> MakeAttribute(const TString& name, const TString& value) const override {
        ++m_calls;
        return new ForeignAttribute(m_storedName.isEmpty() ? name : m_storedName, m_tag + ":" + value);
    }
    int Calls() const { return m_calls; }

private:
    TString m_tag, m_storedName;
    mutable std::atomic<int> m_calls{0};
};

// A read-only collection of another module, counting lookups. `reportedSize` may lie about its size.
class CountingCollection : public RefCounted<Connect::IAttributeCollection> {
public:
    explicit CountingCollection(std::multimap<TString, TString> entries) : m_entries(std::move(entries)) {}
    RefCntPtr<Connect::IAttributeCollection> Clone() const override { return nullptr; }
    RefCntPtr<Connect::IModifiableAttributeCollection> CloneModifiable() const override { return nullptr; }
    void ForEach(const Visitor& fn) const override {
        for (const auto& [n, v] : m_entries)
            fn(RefCntPtr<Connect::IAttribute>(new ForeignAttribute(n, v)));
    }
    bool ForEachWhile(const WhileVisitor& fn) const override {
        for (const auto& [n, v] : m_entries)
            if (!fn(RefCntPtr<Connect::IAttribute>(new ForeignAttribute(n, v))))
                return false;
        return true;
    }
    Connect::AttrCatalogPtr QueryInterface(Connect::AttrCatalogPtr r) const override { return r; }
    RefCntPtr<Connect::IAttribute> Get(const TString& name) const override {
        ++gets;
        const auto it = m_entries.find(name);
        return it == m_entries.end() ? nullptr
                                     : RefCntPtr<Connect::IAttribute>(new ForeignAttribute(name, it->second));
    }
    bool IsEqual(const Connect::IAttributeCollection&) const override { return false; }
    int Size() const override { return int(m_entries.size()); }

    mutable int gets = 0;

private:
    std::multimap<TString, TString> m_entries;
};

using Map = std::unordered_map<TString, TString>;

inline RefCntPtr<Connect::IModifiableAttributeCollection> Make(const Map& m) {
    return Connect::GetAttributeFactory().Create(m);
}

} // namespace attrtest
