#pragma once
// The class registry's questions to the cloud-file connectors registry, in one place.
// SEAM: the cloud-file connectors registry is not in this build yet, so no class is a cloud-file class.
// Wiring: IsValidCloudFileClass -> CloudFileConnectorsRegistry::Get().IsValidCloudFileClass(connectionClass),
// IsValidCloudFileTypeClass -> CloudFileConnectorsRegistry::Get().IsValidCloudFileTypeClass(connectionClass,
// CloudFileType::Excel / Text / SemiStruct).

#include "core/text.h"

namespace Connect::CloudFileClasses {
enum class FileType { Excel, Text, SemiStruct };

inline bool IsValidCloudFileClass(const TString& /*connectionClass*/) {
    return false;
}
inline bool IsValidCloudFileTypeClass(const TString& /*connectionClass*/, FileType /*type*/) {
    return false;
}
} // namespace Connect::CloudFileClasses
