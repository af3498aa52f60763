// Parses any bytes with the connector-list schema, and without one; whatever parses must render to text
// that parses again to the same rendering.
#include "core/resources.h"
#include "core/xml.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DOMParser validating = [] {
        DOMParser parser;
        parser.AddXSDResourceId(CoreResources::DynamicConnectorListSchema);
        return parser;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    validating.ParseBytes(bytes);

    const std::unique_ptr<DOM> dom = DOMParser().ParseBytes(bytes);
    if (dom->HasErrors())
        return 0;
    const TString rendered = XMLDomFormatter::RenderAsXMLString(*dom);
    const std::unique_ptr<DOM> again = DOMParser().ParseString(rendered);
    if (again->HasErrors() || XMLDomFormatter::RenderAsXMLString(*again) != rendered)
        std::abort();
    return 0;
}
