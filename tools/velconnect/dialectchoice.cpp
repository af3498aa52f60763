// Finding the dialect a subcommand writes in, through the dialect registry.
#include "tool.h"

#include "velconnect/dialects/basedialect.h"
#include "velconnect/dialects/dialectregistry.h"
#include "velconnect/dialects/sqldialect.h"

#include <algorithm>

namespace tool {
void AddDialectOptions(CLI::App* cmd, DialectChoice& choice) {
    cmd->add_option("--dialect", choice.name, "dialect by name")->capture_default_str();
    cmd->add_option("--class", choice.connectionClass,
                    "dialect of a connection class instead (e.g. sqlite), with --version");
    cmd->add_option("--version", choice.version, "the data source's version, e.g. 3.40 (with --class)")
        ->needs(cmd->get_option("--class"));
}

const IBaseDialect& FindDialect(const DialectChoice& choice) {
    if (!choice.connectionClass.empty()) {
        const TString text(choice.version);
        const VersionNumber version = VersionNumber::Parse(text);
        // Parse stops at the first piece that is not a number; a typo must not pick an older dialect.
        if (!text.isEmpty() && int(version.Numbers().size()) != int(text.count('.')) + 1)
            throw Failure("'" + choice.version + "' is not a version (numbers separated by dots)");
        // Throws the library's ConnectivityException when no dialect serves the class and version.
        return *BaseDialect::GetDialect(TString(choice.connectionClass), version, true);
    }
    if (const IBaseDialect* dialect = DialectRegistry::Singleton()->GetDialectByName(TString(choice.name)))
        return *dialect;
    std::vector<TString> known = DialectRegistry::Singleton()->GetDialectNameList();
    std::sort(known.begin(), known.end());
    throw Failure("unknown dialect '" + choice.name + "' (known: " + Utf8(TString::Join(known, ", ")) + ")");
}

const SQLDialect& FindStatementDialect(const DialectChoice& choice) {
    const IBaseDialect& dialect = FindDialect(choice);
    if (const auto* statements = dynamic_cast<const SQLDialect*>(&dialect))
        return *statements;
    throw Failure("the " + Utf8(dialect.GetDialectClass()) + " dialect writes expressions, not statements");
}
} // namespace tool
