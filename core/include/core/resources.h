#pragma once
// Resources compiled into the core library (schemas, built-in documents), looked up by id.

#include "core/text.h"

#include <QByteArray>

#include <memory>

namespace CoreResources {
// The XSD of dynamic connector lists.
inline constexpr const char DynamicConnectorListSchema[] = "dynamic-connectors.xsd";
// The built-in dynamic connector list.
inline constexpr const char DynamicConnectorList[] = "dynamic-connectors.xml";
} // namespace CoreResources

// A resource whose bytes are UTF-8 text.
class UTF8StringTResource {
public:
    explicit UTF8StringTResource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    const QByteArray& GetBytes() const { return m_bytes; }
    TString GetString() const { return TString(QString::fromUtf8(m_bytes)); }

private:
    QByteArray m_bytes;
};

// The resource with the id, or null when the core has none.
std::unique_ptr<UTF8StringTResource> LookupResource(const TString& resourceId);
