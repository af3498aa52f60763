// velconnect limits: the connection limit a connection gets under the built-in rules and a limits file, and
// the rule that gave it.
#include "attributeinput.h"
#include "tool.h"

#include "velconnect/protocols/connectionconfig.h"

#include "core/context.h"
#include "core/xml.h"

#include <algorithm>
#include <iostream>

namespace tool {
namespace {
struct LimitsOptions {
    std::string config;
    std::string processKind;
    bool output = false;
    bool json = false;
    std::vector<std::string> attributes;
};

// The process kinds as limits files name them, beside the tool's own names.
void SetProcessKind(const std::string& name) {
    // Keys are lower case and the lookup lower-cases its input, so "RenderServer" matches. A name
    // not found here goes to AppConfig::ParseProcessKind with its original spelling.
    static const std::map<std::string, ProcessKind> fileNames = {{"batchrunner", ProcessKind::BackgroundJob},
                                                                 {"renderserver", ProcessKind::Render},
                                                                 {"portalserver", ProcessKind::Portal},
                                                                 {"proxyserver", ProcessKind::Proxy},
                                                                 {"gatewayserver", ProcessKind::Gateway}};
    ProcessKind kind;
    if (const auto it = fileNames.find(TString(name).toLower().ToUtf8()); it != fileNames.end())
        kind = it->second;
    else if (!AppConfig::ParseProcessKind(TString(name), kind))
        throw CLI::ValidationError("--process-kind", "unknown process kind '" + name + "'");
    // This sets the process kind globally. Run calls it before building the rules and before
    // reading the kind back for output.
    AppConfig::SetProcessKind(kind);
}

// The builder ignores a file it cannot read (the rules stay as they were); the tool says why instead.
TString ReadLimitsFile(const std::string& path) {
    DOMParser parser;
    // Parse errors are reported with the file's path. A good file is rendered back to an XML
    // string, because that is what AddLimits takes.
    const std::unique_ptr<DOM> dom = parser.ParseFile(TString(path));
    if (dom->HasErrors())
        throw Failure(path + ": " + Utf8(dom->GetConcatenatedErrors()));
    return XMLDomFormatter::RenderAsXMLString(*dom);
}

// Sorting the pairs by name, then value, makes the output independent of the order Attributes
// keeps.
std::vector<std::pair<TString, TString>> Sorted(const Attributes& attributes) {
    std::vector<std::pair<TString, TString>> sorted(attributes.begin(), attributes.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// For example, a rule {server=x, class=y} prints as "class=y server=x". An empty rule prints the
// fallback text instead.
std::string RuleText(const Attributes& rule) {
    std::string text;
    for (const auto& [name, value] : Sorted(rule))
        text += (text.empty() ? "" : " ") + Utf8(name) + "=" + Utf8(value);
    return rule.empty() ? "(fallback: no attributes)" : text;
}

void Run(const LimitsOptions& o) {
    if (!o.processKind.empty())
        SetProcessKind(o.processKind);
    Attributes connection;
    AddAttributeArguments(o.attributes, connection);
    // Either KEY=VALUE attributes or --output is required. With --output alone, the rules are
    // printed and Run returns before any lookup.
    if (connection.empty() && !o.output)
        throw CLI::ValidationError("KEY=VALUE", "give the connection's attributes, or --output");

    ConnectionConfigBuilder builder;
    // Without --config the builder holds only its built-in rules.
    if (!o.config.empty())
        builder.AddLimits(ReadLimitsFile(o.config));
    const RefCntPtr<ConnectionConfig> config = builder.GetOutput();
    if (o.output) {
        std::cout << Utf8(config->OutputXML()) << "\n";
        if (connection.empty())
            return;
    }
    const ConnectionConfig::LimitMatch match = config->ExplainConnectionLimit(connection);
    // Any reason other than LocalCube or SessionLimit is reported as "rule".
    const char* reason = match.reason == ConnectionConfig::LimitReason::LocalCube      ? "local-cube"
                         : match.reason == ConnectionConfig::LimitReason::SessionLimit ? "session-limit"
                                                                                       : "rule";
    const std::string process = AppConfig::ProcessKindName(AppConfig::GetProcessKind()).ToUtf8();
    // With both --output and --json, the XML is written first and the JSON object follows it on
    // standard output.
    if (o.json) {
        nlohmann::json rule = nlohmann::json::object();
        for (const auto& [name, value] : Sorted(match.rule))
            rule[Utf8(name)] = Utf8(value);
        PrintJson({{"limit", match.limit}, {"reason", reason}, {"rule", rule}, {"process-kind", process}});
        return;
    }
    std::cout << "limit: " << match.limit << "\n";
    // A local cube is explained by its cause alone, with no rule printed.
    if (match.reason == ConnectionConfig::LimitReason::LocalCube)
        std::cout << "because: a local cube file (class msolap, server ending in a cube extension)\n";
    else
        std::cout << "rule: " << RuleText(match.rule)
                  << (match.reason == ConnectionConfig::LimitReason::SessionLimit
                          ? " (replaced by the session's limit)"
                          : "")
                  << "\n";
    std::cout << "process kind: " << process << "\n";
}
} // namespace

void AddLimitsCommand(CLI::App& app) {
    auto o = std::make_shared<LimitsOptions>();
    CLI::App* cmd = app.add_subcommand(
        "limits",
        "Show the connection limit a connection gets and the rule that gave it (built-in rules, then "
        "a limits file)");
    cmd->add_option("--config", o->config, "a connection limits file (a \"connection-list\" document)");
    cmd->add_option("--process-kind", o->processKind,
                    "the process to answer for: renderserver, portalserver, batchrunner, proxyserver, "
                    "gatewayserver, or a --process-kind name of the tool");
    cmd->add_flag("--output", o->output, "print the resulting rules as a limits document");
    cmd->add_flag("--json", o->json, "print JSON");
    cmd->add_option("attributes", o->attributes, "connection attributes as KEY=VALUE");
    cmd->callback([o] { Run(*o); });
}
} // namespace tool
