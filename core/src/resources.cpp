#include "core/resources.h"

#include <QFile>

std::unique_ptr<UTF8StringTResource> LookupResource(const TString& resourceId) {
    // Ids are plain file names under the core's resource prefix; anything else names no resource.
    if (resourceId.isEmpty() || resourceId.contains('/') || resourceId.contains('\\'))
        return nullptr;
    QFile file(":/velcore/" + resourceId);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return std::make_unique<UTF8StringTResource>(file.readAll());
}
