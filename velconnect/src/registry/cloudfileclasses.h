#pragma once
// The class registry's questions to the cloud-file connectors registry, in one place. Only "cloudfile:"
// classes can be cloud-file classes, so other classes never build that registry (which reads the connector
// lists).

#include "velconnect/connectors/cloudfileconnectorsregistry.h"

#include "core/text.h"

namespace Connect::CloudFileClasses {
using FileType = CloudFileType;

inline bool IsCloudFileClassName(const TString& connectionClass) {
    return connectionClass.startsWith(QLatin1String("cloudfile:"));
}
inline bool IsValidCloudFileClass(const TString& connectionClass) {
    return IsCloudFileClassName(connectionClass) &&
           CloudFileConnectorsRegistry::Get().IsValidCloudFileClass(connectionClass);
}
inline bool IsValidCloudFileTypeClass(const TString& connectionClass, FileType type) {
    return IsCloudFileClassName(connectionClass) &&
           CloudFileConnectorsRegistry::Get().IsValidCloudFileTypeClass(connectionClass, type);
}
} // namespace Connect::CloudFileClasses
