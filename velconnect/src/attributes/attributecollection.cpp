#include "attributecollection.h"

namespace Connect {
namespace {
const char* const kSource = "connectors/velconnect/main/db/AttributeCollection";

// Stores `self` through the request's target when the request asks for interface I.
template <class I> void Answer(const AttrCatalogPtr& request, const I* self) {
    if (request && request->interfaceId == I::kInterfaceId && request->target)
        *request->target = static_cast<void*>(const_cast<I*>(self));
}

void CheckKey(const TString& key, const RefCntPtr<IAttribute>& attr) {
    VEL_LOGIC_ASSERT(key == attr->Name(), "a.first == a.second->Name()", kSource);
}

const TString& ClassAttributeName() {
    static const TString name = "class";
    return name;
}
} // namespace

// --- Attribute

AttrCatalogPtr Attribute::QueryInterface(AttrCatalogPtr request) const {
    Answer<IAttribute>(request, this);
    return request;
}

bool Attribute::IsEqual(const IAttribute& other) const {
    // Values differ more often than names, so they go first.
    return m_value == other.Value() && m_name == other.Name();
}

// --- AttributeCollection

AttributeCollection::AttributeCollection(const IAttributeCollection& other) {
    other.ForEach([this](const RefCntPtr<IAttribute>& attr) { m_attributes.emplace(attr->Name(), attr); });
}

AttributeCollection::AttributeCollection(const std::unordered_map<TString, TString>& attributes) {
    m_attributes.reserve(attributes.size());
    for (const auto& [name, value] : attributes)
        m_attributes.emplace(name, RefCntPtr<IAttribute>(new Attribute(name, value)));
}

RefCntPtr<IAttributeCollection> AttributeCollection::Clone() const {
    return new AttributeCollection(*this);
}

RefCntPtr<IModifiableAttributeCollection> AttributeCollection::CloneModifiable() const {
    return GetAttributeFactory().CreateModifiable(*this);
}

void AttributeCollection::ForEach(const Visitor& fn) const {
    for (const auto& a : m_attributes) {
        CheckKey(a.first, a.second);
        fn(a.second);
    }
}

bool AttributeCollection::ForEachWhile(const WhileVisitor& fn) const {
    for (const auto& a : m_attributes) {
        CheckKey(a.first, a.second);
        if (!fn(a.second))
            return false;
    }
    return true;
}

AttrCatalogPtr AttributeCollection::QueryInterface(AttrCatalogPtr request) const {
    Answer<IAttributeCollection>(request, this);
    return request;
}

RefCntPtr<IAttribute> AttributeCollection::Get(const TString& name) const {
    const auto it = m_attributes.find(name);
    return it == m_attributes.end() ? RefCntPtr<IAttribute>() : it->second;
}

bool AttributeCollection::IsEqual(const IAttributeCollection& other) const {
    if (other.Size() != Size())
        return false;
    for (const auto& elem : m_attributes) {
        const RefCntPtr<IAttribute> pOtherAttr = other.Get(elem.first);
        if (!pOtherAttr || !pOtherAttr->IsEqual(*elem.second))
            return false;
        VEL_LOGIC_ASSERT(elem.second->IsEqual(*pOtherAttr), "elem.second->IsEqual(*pOtherAttr)", kSource);
    }
    return true;
}

RefCntPtr<IAttribute> AttributeCollection::Put(RefCntPtr<IAttribute> attr) {
    const TString& name = attr->Name();
    auto [it, inserted] = m_attributes.try_emplace(name, attr);
    if (inserted)
        return nullptr;
    RefCntPtr<IAttribute> replaced = std::move(it->second);
    it->second = std::move(attr);
    return replaced;
}

RefCntPtr<IAttribute> AttributeCollection::Remove(const TString& name) {
    const auto it = m_attributes.find(name);
    if (it == m_attributes.end())
        return nullptr;
    RefCntPtr<IAttribute> removed = std::move(it->second);
    m_attributes.erase(it);
    return removed;
}

// --- ModifiableAttributeCollection

// Counts a visit in progress so that a visitor changing the collection it iterates is stopped with a logic
// error instead of corrupting the map under the iteration.
class ModifiableAttributeCollection::IterationScope {
public:
    explicit IterationScope(int& count) : m_count(count) { ++m_count; }
    ~IterationScope() { --m_count; }
    IterationScope(const IterationScope&) = delete;
    IterationScope& operator=(const IterationScope&) = delete;

private:
    int& m_count;
};

ModifiableAttributeCollection::ModifiableAttributeCollection(const ModifiableAttributeCollection& other)
    : RefCounted(), m_codecs(other.m_codecs) {
    AutoSynchronize lock(other.m_mutex);
    m_inner = new AttributeCollection(*other.m_inner);
}

ModifiableAttributeCollection::ModifiableAttributeCollection(RefCntPtr<IAttributeCodecRegistry> codecs,
                                                             const IAttributeCollection& attrs)
    : m_inner(new AttributeCollection(attrs)), m_codecs(std::move(codecs)) {}

ModifiableAttributeCollection::ModifiableAttributeCollection(
    RefCntPtr<IAttributeCodecRegistry> codecs, const std::unordered_map<TString, TString>& attrs)
    : m_inner(new AttributeCollection(attrs)), m_codecs(std::move(codecs)) {}

void ModifiableAttributeCollection::CheckNotIterating() const {
    VEL_LOGIC_ASSERT(m_iterating == 0, "m_iterating == 0", kSource);
}

RefCntPtr<IAttributeCollection> ModifiableAttributeCollection::Clone() const {
    AutoSynchronize lock(m_mutex);
    return new AttributeCollection(*m_inner);
}

RefCntPtr<IModifiableAttributeCollection> ModifiableAttributeCollection::CloneModifiable() const {
    return new ModifiableAttributeCollection(*this); // the copy takes this collection's lock
}

void ModifiableAttributeCollection::ForEach(const Visitor& fn) const {
    AutoSynchronize lock(m_mutex);
    IterationScope scope(m_iterating);
    m_inner->ForEach(fn);
}

bool ModifiableAttributeCollection::ForEachWhile(const WhileVisitor& fn) const {
    AutoSynchronize lock(m_mutex);
    IterationScope scope(m_iterating);
    return m_inner->ForEachWhile(fn);
}

// Answers its own ids without the lock. The read-only interface (id 6) is answered with this collection
// itself, not the live inner collection: every read through it then takes the lock, so nobody reads the
// map while another thread changes it, and no unowned snapshot has to be handed out through a raw pointer.
// The inner collection answers no other id, so other requests go unanswered.
AttrCatalogPtr ModifiableAttributeCollection::QueryInterface(AttrCatalogPtr request) const {
    Answer<IModifiableAttributeCollection>(request, this);
    Answer<IAttributeCollection>(request, this);
    return request;
}

RefCntPtr<IAttribute> ModifiableAttributeCollection::Get(const TString& name) const {
    AutoSynchronize lock(m_mutex);
    return m_inner->Get(name);
}

// Compares a snapshot taken under this collection's lock, released before the other collection is asked:
// holding it while taking the other's lock would deadlock two threads comparing a with b and b with a.
bool ModifiableAttributeCollection::IsEqual(const IAttributeCollection& other) const {
    RefCntPtr<AttributeCollection> snapshot;
    {
        AutoSynchronize lock(m_mutex);
        if (&other == this)
            return true;
        snapshot = new AttributeCollection(*m_inner);
    }
    return snapshot->IsEqual(other);
}

int ModifiableAttributeCollection::Size() const {
    AutoSynchronize lock(m_mutex);
    return m_inner->Size();
}

void ModifiableAttributeCollection::Clear() {
    RefCntPtr<AttributeCollection> old;
    AutoSynchronize lock(m_mutex);
    CheckNotIterating();
    old = std::exchange(m_inner, RefCntPtr<AttributeCollection>(new AttributeCollection));
}

RefCntPtr<IAttribute> ModifiableAttributeCollection::Put(RefCntPtr<IAttribute> attr) {
    AutoSynchronize lock(m_mutex);
    CheckNotIterating();
    return m_inner->Put(std::move(attr));
}

RefCntPtr<IAttribute> ModifiableAttributeCollection::Set(const TString& name, const TString& value) {
    AutoSynchronize lock(m_mutex);
    CheckNotIterating();
    if (m_codecs) {
        const RefCntPtr<IAttribute> cls = m_inner->Get(ClassAttributeName());
        const RefCntPtr<IAttributeCodec> codec = m_codecs->GetCodec(cls ? cls->Value() : TString(), name);
        if (codec)
            return m_inner->Put(codec->MakeAttribute(name, value));
    }
    return m_inner->Put(RefCntPtr<IAttribute>(new Attribute(name, value)));
}

RefCntPtr<IAttribute> ModifiableAttributeCollection::Remove(const TString& name) {
    AutoSynchronize lock(m_mutex);
    CheckNotIterating();
    return m_inner->Remove(name);
}

} // namespace Connect
