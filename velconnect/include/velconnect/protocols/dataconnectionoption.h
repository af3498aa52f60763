#pragma once
// Process-wide boolean data-connection options, registered by name (exact, case-sensitive) during start-up
// with a setter and a getter, then read and set by name from anywhere.

#include "velconnect/export.h"

#include "core/text.h"

#include <functional>

namespace DataConnectionOption {
// Registering a name again logs a warning; the later setter and getter win.
VELCONNECT_EXPORT void RegisterOptionBool(const TString& name, std::function<void(bool)> setter,
                                          std::function<bool()> getter);
// Without a getter (or never registered): VelorixException "DataConnectionOption: No Getter defined.".
VELCONNECT_EXPORT bool Get(const TString& name);
// Without a setter (or never registered): VelorixException "DataConnectionOption: No Setter defined.".
VELCONNECT_EXPORT void Set(const TString& name, bool value);
} // namespace DataConnectionOption
