#pragma once
// A plain name-to-value map of an attribute collection, for code that works on text pairs.

#include "velconnect/attributes/iattributecollection.h"

#include <unordered_map>
#include <utility>

class AttributeCollectionAdapter {
public:
    using Map = std::unordered_map<TString, TString>;

    explicit AttributeCollectionAdapter(const Connect::IAttributeCollection& attrs) {
        size_t visited = 0;
        attrs.ForEach([&](const RefCntPtr<Connect::IAttribute>& a) {
            m_attr[a->Name()] = a->Value();
            ++visited;
        });
        // Two attributes of one name would lose a value here. The visit counts the collection itself: asking
        // Size() afterwards could see another thread's change to a modifiable collection and fail falsely.
        VEL_LOGIC_ASSERT(visited == m_attr.size(), "attrs.Size() == m_attr.size()",
                         "connectors/velconnect/public/utility/AttributeCollectionAdapter");
    }

    const Map& GetMap() const& { return m_attr; }
    Map GetMap() && { return std::move(m_attr); }

private:
    Map m_attr;
};
