// velconnect strings: the module string table in a locale (English where no translation exists).
#include "tool.h"

#include "velconnect/strings/modulestrings.h"

#include <cstdio>
#include <iostream>

namespace tool {
namespace {
// An empty locale selects the plain lookup, which gives English.
struct StringsOptions {
    std::string locale;
    bool json = false;
};

// Eight upper-case hex digits with a prefix, for example 255 becomes "0x000000FF"; the 16-byte
// buffer holds those 10 characters and the terminator.
std::string Hex(uint32_t id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", id);
    return buf;
}

void Run(const StringsOptions& o) {
    const TString locale(o.locale);
    nlohmann::json rows = nlohmann::json::array();
    for (const VelConnectStrings::Entry& e : VelConnectStrings::Entries()) {
        // Without a locale the tool has no session, so the caller's language is English.
        const TString text = locale.isEmpty() ? VelConnectStrings::LookupString(e.id)
                                              : VelConnectStrings::LookupStringForLocale(e.id, locale);
        // "translated" is true only when the text differs from the entry's English, so a
        // translation spelled the same as the English reports false.
        if (o.json)
            rows.push_back({{"name", e.name},
                            {"id", Hex(e.id)},
                            {"text", Utf8(text)},
                            {"translated", text != TString(e.english)}});
        else
            std::cout << e.name << "  " << Hex(e.id) << "  " << Utf8(text) << "\n";
    }
    // The JSON array is printed once, after every entry has been collected.
    if (o.json)
        PrintJson(rows);
}
} // namespace

void AddStringsCommand(CLI::App& app) {
    auto o = std::make_shared<StringsOptions>();
    CLI::App* cmd =
        app.add_subcommand("strings", "Show the module string table (name, id, text) in a locale");
    cmd->add_option("--locale", o->locale,
                    "locale such as de_DE or de_AT (nearest supported language; English when none)");
    cmd->add_flag("--json", o->json, "print JSON");
    cmd->callback([o] { Run(*o); });
}
} // namespace tool
