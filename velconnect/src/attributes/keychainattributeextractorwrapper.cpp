/*
 * Adapts whichever extractor the wrapper holds, one working on a plain attribute map or one
 * working on a modifiable collection, to both call forms. Each call operator prefers the map
 * extractor, converts between map and collection where needed, and reports a wrapper holding
 * neither extractor as a logic error.
 */
#include "velconnect/attributes/keychainattributeextractorwrapper.h"

#include "velconnect/attributes/attributecollectionadapter.h"
#include "velconnect/attributes/attributefactory.h"

namespace Connect {
namespace {
const char* const kSource = "connectors/velconnect/main/db/KeychainAttributeExtractorWrapper";
}

RefCntPtr<IModifiableAttributeCollection>
KeychainAttributeExtractorWrapper::operator()(RefCntPtr<IModifiableAttributeCollection>& attributes) const {
    if (m_mapExtractor) {
        AttributeMap map;
        // A null collection is handed to the map extractor as an empty map.
        if (attributes)
            map = AttributeCollectionAdapter(*attributes).GetMap();
        // The result is a new collection from the factory, so it shares the factory's codec
        // registry; the caller's pointer is left as it was.
        return GetAttributeFactory().Create(m_mapExtractor(map));
    }
    if (m_collectionExtractor)
        return m_collectionExtractor(attributes);
    VEL_LOGIC_ASSERT(false, "false", kSource);
    return nullptr;
}

KeychainAttributeExtractorWrapper::AttributeMap
KeychainAttributeExtractorWrapper::operator()(AttributeMap& attributes) const {
    if (m_mapExtractor)
        return m_mapExtractor(attributes);
    if (m_collectionExtractor) {
        // The collection is built from a copy of the map, so changes the collection extractor
        // makes do not reach the caller's map.
        RefCntPtr<IModifiableAttributeCollection> collection = GetAttributeFactory().Create(attributes);
        const RefCntPtr<IModifiableAttributeCollection> result = m_collectionExtractor(collection);
        // The result is dereferenced, so the collection extractor has to return a non-null
        // collection here.
        return AttributeCollectionAdapter(*result).GetMap();
    }
    VEL_LOGIC_ASSERT(false, "false", kSource);
    return attributes;
}

} // namespace Connect
