#pragma once
// Holds a keychain extractor of either shape (working on a modifiable collection or on a plain map) and
// calls it in either shape, converting between collection and map as needed.

#include "velconnect/attributes/iattributecollection.h"
#include "velconnect/export.h"

#include <unordered_map>

namespace Connect {

class VELCONNECT_EXPORT KeychainAttributeExtractorWrapper {
public:
    using AttributeMap = std::unordered_map<TString, TString>;
    using MapExtractor = AttributeMap (*)(AttributeMap&);
    using CollectionExtractor =
        RefCntPtr<IModifiableAttributeCollection> (*)(RefCntPtr<IModifiableAttributeCollection>&);

    KeychainAttributeExtractorWrapper() = default;
    KeychainAttributeExtractorWrapper(CollectionExtractor extractor) : m_collectionExtractor(extractor) {}
    KeychainAttributeExtractorWrapper(MapExtractor extractor) : m_mapExtractor(extractor) {}
    KeychainAttributeExtractorWrapper(const KeychainAttributeExtractorWrapper&) = default;
    KeychainAttributeExtractorWrapper(KeychainAttributeExtractorWrapper&&) = default;
    KeychainAttributeExtractorWrapper& operator=(const KeychainAttributeExtractorWrapper&) = default;
    KeychainAttributeExtractorWrapper& operator=(KeychainAttributeExtractorWrapper&&) = default;

    // True when an extractor is set; calling an empty wrapper is a logic error.
    explicit operator bool() const { return m_mapExtractor != nullptr || m_collectionExtractor != nullptr; }

    // A map extractor gets the collection's entries (none for a null collection) and its result comes back
    // as a new collection from the attribute factory; the caller's collection is not changed by the wrapper.
    RefCntPtr<IModifiableAttributeCollection>
    operator()(RefCntPtr<IModifiableAttributeCollection>& attributes) const;
    // A collection extractor gets a new collection of plain attributes holding a copy of the map.
    AttributeMap operator()(AttributeMap& attributes) const;

private:
    MapExtractor m_mapExtractor = nullptr;
    CollectionExtractor m_collectionExtractor = nullptr;
};

} // namespace Connect
