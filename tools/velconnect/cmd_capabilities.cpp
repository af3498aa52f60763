// velconnect capabilities: capability values and their CAP_ names, both ways.
#include "tool.h"

#include "velconnect/capabilities/datasourcecapabilitynames.h"

#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace tool {
namespace {
// Fields are filled by CLI11 while parsing and read by Run from the callback. An empty `keys`
// means list everything.
struct CapabilitiesOptions {
    std::vector<std::string> keys;
    bool json = false;
};

// The family is the name's second word: CAP_ODBC_... is in ODBC.
std::string Family(const TString& name) {
    // For example "CAP_ODBC_X" splits into CAP, ODBC and X, giving "ODBC". A name with no '_'
    // gives an empty family, which sorts first in the listing's map.
    const std::vector<TString> words = name.Split('_');
    return words.size() > 1 ? Utf8(words[1]) : std::string();
}

// True when the text is a whole number; `value` is then set, or left out of range when it is too long.
bool ParseValue(const std::string& text, long long& value) {
    // A leading '-' is allowed, and `first` is the index of the first digit. An empty text or a
    // lone "-" leaves no digits and is rejected.
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (first == text.size())
        return false;
    for (size_t j = first; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9')
            return false;
    // Texts longer than 12 characters skip std::stoll, so it cannot throw on overflow. They get
    // the long long maximum instead, which Resolve then rejects as outside int32.
    value = text.size() > 12 ? std::numeric_limits<long long>::max() : std::stoll(text);
    return true;
}

// Numeric keys are tried first, then exact CAP_ names. Each failure throws a Failure instead of
// returning a value.
DataSourceCapability Resolve(const DataSourceCapabilityNames& names, const std::string& key) {
    long long value = 0;
    if (ParseValue(key, value)) {
        // The range check comes before the cast, so only int32 values become capabilities. HasName
        // then rejects values that have no name.
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max() ||
            !names.HasName(DataSourceCapability(value)))
            throw Failure("no capability has the value " + key);
        return DataSourceCapability(value);
    }
    const TString name(key);
    // Hints, traced: "cap_odbc_x" has an upper-case match, so it gets the case hint. "odbc_x"
    // matches only as "CAP_ODBC_X", so it gets the did-you-mean hint.
    if (!names.HasEnum(name)) {
        std::string hint;
        if (names.HasEnum(name.ToUpper()))
            hint = " (names are case-sensitive: " + Utf8(name.ToUpper()) + ")";
        else if (names.HasEnum("CAP_" + name.ToUpper()))
            hint = " (did you mean " + Utf8("CAP_" + name.ToUpper()) + "?)";
        throw Failure("unknown capability name '" + key + "'" + hint);
    }
    return names.GetEnum(name);
}

void Run(const CapabilitiesOptions& o) {
    const DataSourceCapabilityNames& names = DataSourceCapabilityNames::Singleton();
    if (!o.keys.empty()) {
        // Every key is resolved before any output, so one bad key throws before a single line is
        // printed.
        std::vector<DataSourceCapability> found;
        for (const std::string& key : o.keys)
            found.push_back(Resolve(names, key));
        nlohmann::json rows = nlohmann::json::array();
        for (DataSourceCapability cap : found) {
            const TString name = names.GetName(cap);
            if (o.json)
                rows.push_back({{"value", int(cap)}, {"name", Utf8(name)}, {"family", Family(name)}});
            else
                std::printf("%3d  %s\n", int(cap), Utf8(name).c_str());
        }
        if (o.json)
            PrintJson(rows);
        return;
    }

    // std::map orders the families by name, and the std::set keeps each family's capabilities in
    // value order.
    std::map<std::string, std::vector<DataSourceCapability>> families;
    const std::set<DataSourceCapability> all = names.GetCapabilities();
    for (DataSourceCapability cap : all)
        families[Family(names.GetName(cap))].push_back(cap);
    if (o.json) {
        nlohmann::json groups = nlohmann::json::array();
        for (const auto& [family, caps] : families) {
            nlohmann::json members = nlohmann::json::array();
            for (DataSourceCapability cap : caps)
                members.push_back({{"value", int(cap)}, {"name", Utf8(names.GetName(cap))}});
            groups.push_back({{"family", family}, {"count", caps.size()}, {"capabilities", members}});
        }
        // "count" is the number of capabilities, not of families.
        PrintJson({{"count", all.size()}, {"families", groups}});
        return;
    }
    for (const auto& [family, caps] : families) {
        std::printf("%s (%zu)\n", family.c_str(), caps.size());
        for (DataSourceCapability cap : caps)
            std::printf("  %3d  %s\n", int(cap), Utf8(names.GetName(cap)).c_str());
    }
    std::printf("\n%zu capabilities in %zu families\n", all.size(), families.size());
}
} // namespace

// The options live in a shared_ptr captured by the callback, so they outlive this function and
// hold the parsed values when Run is called.
void AddCapabilitiesCommand(CLI::App& app) {
    auto o = std::make_shared<CapabilitiesOptions>();
    CLI::App* cmd = app.add_subcommand(
        "capabilities", "Look up data source capabilities by CAP_ name or by value; with none, list them all "
                        "grouped by family (the name's second word)");
    // A repeatable positional option: several keys may be given, and none means list all.
    cmd->add_option("capability", o->keys, "a CAP_ name (exact) or a value");
    cmd->add_flag("--json", o->json, "print JSON");
    cmd->callback([o] { Run(*o); });
}
} // namespace tool
