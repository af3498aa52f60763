// Reads any bytes as a connector list; a list that reads must give a cloud-file registry that answers for
// each of its connectors without failing.
#include "velconnect/connectors/cloudfileconnectorsregistry.h"
#include "velconnect/connectors/dynamicconnectors.h"

#include "core/logging.h"
#include "core/xml.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Logging::SetStderrThreshold(Severity::Fatal);
        return true;
    }();
    (void)quiet;
    std::unique_ptr<DynamicConnect::DynamicConnectorInfoCollection> list;
    try {
        list = DynamicConnect::CollectionParser::ParseString(
            TString(std::string(reinterpret_cast<const char*>(data), size)));
    } catch (const DOMException&) {
        return 0; // refused as not well-formed or not valid: the expected failure
    }
    CloudFileConnectorsRegistry registry(*list);
    for (const auto& connector : list->connectors) {
        DynamicConnect::DynamicConnectorSettingsHelpers::IsConnectorEnabled(connector);
        for (const TString& cls : registry.GetAllCloudFileClasses()) {
            if (registry.GetStorageProviderFromClassName(cls) != connector->className)
                continue;
            // Every class of a provider names that provider, with a type.
            if (registry.GetCloudFileTypeFromClassName(cls) == CloudFileType::Invalid)
                std::abort();
            registry.GetSupportedFileExtensions(cls);
            registry.ShouldUseOAuthService(cls);
        }
        try {
            registry.GetClassDescription(connector->className, "en_US");
        } catch (const VelorixException&) {
            // a provider without a "name" string: refused with an error, as it should be
        }
    }
    return 0;
}
