/*
 * Keeps a process-wide registry of named boolean options, each a setter and getter pair. Lookups
 * take the lock shared and registration takes it exclusively. Get and Set copy the pair out and
 * call the function after the lock is released. An unknown name or a missing function throws a
 * VelorixException.
 */
#include "velconnect/protocols/dataconnectionoption.h"

#include "core/errors.h"
#include "core/logging.h"

#include <shared_mutex>
#include <unordered_map>

namespace {
struct Option {
    std::function<void(bool)> setter;
    std::function<bool()> getter;
};

struct Options {
    std::shared_mutex mutex;
    std::unordered_map<TString, Option> byName;
};

Options& Registry() {
    // Created on first use, so registration from static initializers in other files does not
    // depend on initialization order.
    static Options options;
    return options;
}

Option Find(const TString& name) {
    std::shared_lock lock(Registry().mutex);
    const auto it = Registry().byName.find(name);
    // An unknown name gives an empty Option, which Get and Set treat as a missing getter or
    // setter.
    return it == Registry().byName.end() ? Option() : it->second;
}

[[noreturn]] void ThrowUndefined(const TString& message, uint32_t code) {
    throw VelorixException(message, std::make_shared<TError::ErrorInfo>(
                                        VelorixError::MakeError("VelorixException", "AutoGen", code),
                                        ErrorSource(4), GrpcStatus::Unknown));
}
} // namespace

namespace DataConnectionOption {
void RegisterOptionBool(const TString& name, std::function<void(bool)> setter, std::function<bool()> getter) {
    std::unique_lock lock(Registry().mutex);
    // A second registration is only logged; the new pair replaces the old one.
    if (Registry().byName.count(name))
        LogMessage(Severity::Info, "Warning: Option is being registered twice:" + name);
    Registry().byName[name] = Option{std::move(setter), std::move(getter)};
}

// The functions run outside the lock: they may use other options.
bool Get(const TString& name) {
    const Option option = Find(name);
    // Code differs between the getter and setter cases, so the two failures can be told apart.
    if (!option.getter)
        ThrowUndefined("DataConnectionOption: No Getter defined.", 0x2D40B6E1);
    return option.getter();
}

void Set(const TString& name, bool value) {
    const Option option = Find(name);
    if (!option.setter)
        ThrowUndefined("DataConnectionOption: No Setter defined.", 0x2D40B6E2);
    option.setter(value);
}
} // namespace DataConnectionOption
