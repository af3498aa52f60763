// velconnect classes / class: the connection class registry as a host sees it.
#include "attributeinput.h"
#include "tool.h"

#include "velconnect/dialects/basedialect.h"
#include "velconnect/registry/registry.h"

#include "core/logging.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>

namespace tool {
namespace {
// Giving both --file and --server, or neither, shows both groups.
struct ClassesOptions {
    bool file = false;
    bool server = false;
    std::string locale = "en_US";
    bool json = false;
};

// Prints, for each group, the registry's data source classes with their descriptions in the chosen
// locale.
void RunClasses(const ClassesOptions& o) {
    const Connect::IRegistry& registry = Connect::Registry::Instance();
    const TString locale(o.locale);
    nlohmann::json doc = nlohmann::json::object();
    // `kind` is passed to GetDataSourceClasses. `key` names the JSON member and `title` is the
    // text heading.
    for (const auto& [kind, key, title] :
         {std::tuple{1, "file", "File data sources"}, std::tuple{2, "server", "Server data sources"}}) {
        // A group is skipped only when the other flag is given alone: --file alone skips kind 2,
        // and --server alone skips kind 1.
        if ((kind == 1 && o.server && !o.file) || (kind == 2 && o.file && !o.server))
            continue;
        // Rows are built in both modes but only printed as JSON; text lines are printed as each
        // class is met.
        nlohmann::json rows = nlohmann::json::array();
        if (!o.json)
            std::cout << title << ":\n";
        for (const TString& connectionClass : registry.GetDataSourceClasses(kind)) {
            const TString description = registry.Describe(connectionClass, locale);
            rows.push_back({{"class", Utf8(connectionClass)}, {"description", Utf8(description)}});
            if (!o.json)
                std::printf("  %-16s %s\n", Utf8(connectionClass).c_str(), Utf8(description).c_str());
        }
        // A skipped group has no member in the JSON object.
        doc[key] = rows;
    }
    if (o.json)
        PrintJson(doc);
}

// `attributes` holds raw KEY=VALUE texts, and `version` stays empty unless --version is given.
struct ClassOptions {
    std::string connectionClass;
    std::vector<std::string> attributes;
    std::string version;
    std::string locale = "en_US";
    bool json = false;
};

// The answers of one group, in order: name and value.
using Answers = std::vector<std::pair<std::string, nlohmann::json>>;

// Each answer keeps the order of this list in both outputs. Most questions take the class name,
// while NeedsAuth, HasIntegratedAuth, HasKerberosRunAsAuth and MustImpersonate take the whole
// attribute map.
Answers ProviderAnswers(const Connect::IRegistry& r, const TString& c,
                        const ConnectionAttributeMap& attributes, const TString& locale) {
    Answers a = {
        {"HasProvider", r.HasProvider(c)},
        {"Describe", Utf8(r.Describe(c, locale))},
        {"IsSupported", r.IsSupported(c)},
        {"IsFileBasedDataSource", r.IsFileBasedDataSource(c)},
        {"IsAllowedByServer", r.IsAllowedByServer(c)},
        {"GetDefaultPortNumber", Utf8(r.GetDefaultPortNumber(c))},
        {"IsExtractBasedDataSource", r.IsExtractBasedDataSource(c)},
        {"IsValidCloudFileClass", r.IsValidCloudFileClass(c)},
        {"IsNamedWDCClass", r.IsNamedWDCClass(c)},
        {"IsWebConnectionSupported", r.IsWebConnectionSupported(c)},
        {"IsWebCreateConnectionSupported", r.IsWebCreateConnectionSupported(c)},
        {"IsWebEditConnectionSupported", r.IsWebEditConnectionSupported(c)},
        {"IsExternalProtocolSupported", r.IsExternalProtocolSupported(c)},
        {"SupportDialectSelect", r.SupportDialectSelect(c)},
        {"SupportOutputInPrep", r.SupportOutputInPrep(c)},
        {"ShouldGenerateRowNumber", r.ShouldGenerateRowNumber(c)},
        {"SupportsHybridDialog", r.SupportsHybridDialog(c)},
        {"SupportsTabbedAuthDialog", r.SupportsTabbedAuthDialog(c)},
        {"CanParticipateInFederatedConnection", r.CanParticipateInFederatedConnection(c)},
        {"CanUseDSConnectionConfigToDriveUI", r.CanUseDSConnectionConfigToDriveUI(c)},
        {"FormattedNameNeededForKeychainMatching", r.FormattedNameNeededForKeychainMatching(c)},
        {"IsOAuthProviderEnabled", r.IsOAuthProviderEnabled(c)},
        {"MayNeedAuth", r.MayNeedAuth(c)},
        {"NeedsAuth", r.NeedsAuth(attributes)},
        {"HasIntegratedAuth", r.HasIntegratedAuth(attributes)},
        {"HasKerberosRunAsAuth", r.HasKerberosRunAsAuth(attributes)},
        {"MustImpersonate", r.MustImpersonate(attributes)},
    };
    // Walks the AuthOption values by integer from AuthUsernamePassword to AuthAccessToken. It
    // keeps only options with a non-empty attribute, keyed by the option's number as text, so a
    // class with none gives {}.
    nlohmann::json options = nlohmann::json::object();
    for (int option = AuthenticationEnums::AuthUsernamePassword;
         option <= AuthenticationEnums::AuthAccessToken; ++option)
        if (const TString value = r.GetAuthenticationAttribute(c, AuthenticationEnums::AuthOption(option));
            !value.isEmpty())
            options[std::to_string(option)] = Utf8(value);
    a.emplace_back("AuthenticationOptions", options);
    return a;
}

// These are free functions of Connect::Registry rather than calls on the registry instance. Only
// IsUsingOAuthV2 reads the attribute map.
Answers ClassRules(const TString& c, const ConnectionAttributeMap& attributes) {
    using namespace Connect::Registry;
    return {
        {"IsFederatedConnection", IsFederatedConnection(c)},
        {"IsVelorixServerConnection", IsVelorixServerConnection(c)},
        {"IsDataEngineConnection", IsDataEngineConnection(c)},
        {"IsQuillConnection", IsQuillConnection(c)},
        {"IsTextScanConnection", IsTextScanConnection(c)},
        {"IsSemiStructPassiveStoreDirectConnection", IsSemiStructPassiveStoreDirectConnection(c)},
        {"IsAnalyticsExtensionConnection", IsAnalyticsExtensionConnection(c)},
        {"IsClassRequiredForBuiltin", IsClassRequiredForBuiltin(c)},
        {"IsClassRequiredForLocalData", IsClassRequiredForLocalData(c)},
        {"IsClassRequiredForMapping", IsClassRequiredForMapping(c)},
        {"IsLegacyOAuthDataSource", IsLegacyOAuthDataSource(c)},
        {"IsWDCBasedDataSource", IsWDCBasedDataSource(c)},
        {"IsExcelDirectOrDerivedClass", IsExcelDirectOrDerivedClass(c)},
        {"IsTextScanOrDerivedClass", IsTextScanOrDerivedClass(c)},
        {"IsSemiStructOrDerivedClass", IsSemiStructOrDerivedClass(c)},
        {"CanRecommendDataSources", CanRecommendDataSources(c)},
        {"CanRecommendTables", CanRecommendTables(c)},
        {"IsCredentialsServiceTestClientEnabled", IsCredentialsServiceTestClientEnabled(c)},
        {"IsUsingOAuthV2", IsUsingOAuthV2(attributes)},
    };
}

// Has three outcomes: JSON null without --version, the string "none" when no dialect is found, or
// an object with class and version. RunClass tells them apart with is_string.
nlohmann::json DialectAnswer(const TString& c, const std::string& versionText) {
    if (versionText.empty())
        return nullptr;
    const IBaseDialect* dialect =
        BaseDialect::GetDialect(c, VersionNumber::Parse(TString(versionText)), false);
    if (!dialect)
        return "none";
    return {{"class", Utf8(dialect->GetDialectClass())},
            {"version", Utf8(dialect->GetDialectVersion().GetAsString())}};
}

// Strings print without quotes; anything else prints as compact JSON, for example true or
// {"1":"x"}.
std::string Text(const nlohmann::json& value) {
    if (value.is_string())
        return value.get<std::string>();
    return value.dump();
}

void RunClass(const ClassOptions& o) {
    const TString c(o.connectionClass);
    // The map starts with "class" set to the positional name, so the attribute questions see the
    // class even when no attributes are given.
    ConnectionAttributeMap attributes = {{"class", c}};
    AddAttributeArguments(o.attributes, attributes);
    const TString locale(o.locale);

    // Each lookup of an unregistered class warns; the warnings are shown once each, after the answers.
    ScopedLogCapture capture;
    // Warnings would otherwise reach stderr once per lookup. The capture still records them while
    // the threshold is at Error, and the old threshold is restored right after the lookups.
    const Severity threshold = Logging::GetStderrThreshold();
    Logging::SetStderrThreshold(Severity::Error);
    const Connect::IRegistry& registry = Connect::Registry::Instance();
    const Answers provider = ProviderAnswers(registry, c, attributes, locale);
    const Answers rules = ClassRules(c, attributes);
    const nlohmann::json dialect = DialectAnswer(c, o.version);
    Logging::SetStderrThreshold(threshold);
    // "Connect::RegistryImpl::IsSupported: provider not found for x" and its like, one line per problem
    // with the operations that met it.
    std::vector<std::pair<std::string, std::vector<std::string>>> warnings;
    // Warnings are grouped by problem in first-seen order. For example "A::F: p", "A::G: p" and
    // "A::F: p" become one problem p with operations A::F and A::G; the duplicate adds nothing.
    for (const LogEntry& e : capture.Sink().Entries()) {
        // Only warnings are reported; entries of other severities are ignored here.
        if (e.severity != Severity::Warning)
            continue;
        const std::string text = Utf8(e.text);
        // Only the first ": " splits, so a problem text may itself contain ": ". A line with no ":
        // " is all problem and has no operation.
        const size_t colon = text.find(": ");
        const std::string problem = colon == std::string::npos ? text : text.substr(colon + 2);
        const std::string operation = colon == std::string::npos ? "" : text.substr(0, colon);
        auto it =
            std::find_if(warnings.begin(), warnings.end(), [&](const auto& w) { return w.first == problem; });
        if (it == warnings.end())
            it = warnings.insert(warnings.end(), {problem, {}});
        if (!operation.empty() &&
            std::find(it->second.begin(), it->second.end(), operation) == it->second.end())
            it->second.push_back(operation);
    }

    if (o.json) {
        nlohmann::json doc = {{"class", Utf8(c)}};
        // Pointers avoid copying the answer lists, and the group name becomes the JSON member.
        for (const auto& [group, answers] : {std::pair{"provider", &provider}, std::pair{"rules", &rules}}) {
            nlohmann::json object = nlohmann::json::object();
            for (const auto& [name, value] : *answers)
                object[name] = value;
            doc[group] = object;
        }
        // This is null when --version was not given.
        doc["dialect"] = dialect;
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [problem, operations] : warnings)
            list.push_back({{"warning", problem}, {"operations", operations}});
        doc["warnings"] = list;
        PrintJson(doc);
        return;
    }
    std::cout << "class " << o.connectionClass << "\n";
    for (const auto& [title, answers] :
         {std::pair{"provider", &provider}, std::pair{"class rules", &rules}}) {
        std::cout << title << ":\n";
        for (const auto& [name, value] : *answers)
            std::printf("  %-40s %s\n", name.c_str(), Text(value).c_str());
    }
    // The dialect line appears only with --version. Otherwise DialectAnswer gave "none" or an
    // object with class and version.
    if (!o.version.empty())
        std::printf("dialect for version %s: %s\n", o.version.c_str(),
                    dialect.is_string()
                        ? "none"
                        : (dialect["class"].get<std::string>() + " " + dialect["version"].get<std::string>())
                              .c_str());
    // Warnings go to stderr after the answers, so stdout holds only the answers. The count is of
    // distinct operations per problem.
    for (const auto& [problem, operations] : warnings)
        std::fprintf(stderr, "warning: %s (logged by %zu registry operations)\n", problem.c_str(),
                     operations.size());
}
} // namespace

// Each subcommand has its own options object, captured by its own callback.
void AddClassesCommand(CLI::App& app) {
    auto list = std::make_shared<ClassesOptions>();
    CLI::App* classes = app.add_subcommand("classes", "The registered connection classes in display order");
    classes->add_flag("--file", list->file, "only the file data sources");
    classes->add_flag("--server", list->server, "only the server data sources");
    classes->add_option("--locale", list->locale, "language of the descriptions")->capture_default_str();
    classes->add_flag("--json", list->json, "print JSON");
    classes->callback([list] { RunClasses(*list); });

    auto one = std::make_shared<ClassOptions>();
    CLI::App* cls =
        app.add_subcommand("class", "Every answer the class registry gives for one connection class");
    // The first positional is the class; every further positional is collected into `attributes`.
    cls->add_option("name", one->connectionClass, "connection class, e.g. sqlite")->required();
    cls->add_option("attributes", one->attributes,
                    "connection attributes KEY=VALUE for the attribute questions");
    cls->add_option("--version", one->version, "also find the class's dialect for this data source version");
    cls->add_option("--locale", one->locale, "language of the description")->capture_default_str();
    cls->add_flag("--json", one->json, "print JSON");
    cls->callback([one] { RunClass(*one); });
}
} // namespace tool
