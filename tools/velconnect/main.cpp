// velconnect: the operator's window on the library.
#include "tool.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/logging.h"

#include <cstdio>
#include <iostream>

namespace tool {
// Writes the document indented by two spaces and ends it with a line break, so each JSON report
// stands on lines of its own.
void PrintJson(const nlohmann::json& doc) {
    std::cout << doc.dump(2) << "\n";
}

// Keeps the order of the texts; an empty list still prints as [] rather than null, because the
// array type is fixed before any element is pushed.
nlohmann::json TextList(const std::vector<TString>& texts) {
    nlohmann::json list = nlohmann::json::array();
    for (const TString& t : texts)
        list.push_back(Utf8(t));
    return list;
}
} // namespace tool

namespace {
// Host settings from the command line; they win over the environment.
struct HostOptions {
    // Each field is left empty when its option is not given, and Apply then leaves that setting to
    // the environment.
    std::string processKind;
    std::vector<std::string> features;
    std::vector<std::string> options;
    std::string logLevel;

    // The environment is loaded first so that each command-line setting applied after it overrides
    // the matching environment value; of several environment errors, only the first is reported.
    void Apply() const {
        std::vector<TString> errors;
        AppConfig::LoadFromEnvironment(&errors);
        if (!errors.empty())
            throw tool::Failure(errors.front().ToUtf8());
        if (!processKind.empty()) {
            ProcessKind kind;
            if (!AppConfig::ParseProcessKind(TString(processKind), kind))
                throw CLI::ValidationError("--process-kind", "unknown process kind '" + processKind + "'");
            AppConfig::SetProcessKind(kind);
        }
        for (const std::string& f : features)
            if (!FeatureFlags::SetFromText(TString(f)))
                throw CLI::ValidationError("--feature", "expected ID=on|off, got '" + f + "'");
        // The text is split at the first '=', so the value may itself hold '=': "A=b=c" sets A to
        // "b=c", "A=" sets A to an empty value, and "=x" is refused.
        for (const std::string& o : options) {
            const size_t eq = o.find('=');
            if (eq == std::string::npos || eq == 0)
                throw CLI::ValidationError("--option", "expected NAME=VALUE, got '" + o + "'");
            ApplicationOptions::Set(TString(o.substr(0, eq)), TString(o.substr(eq + 1)));
        }
        if (!logLevel.empty()) {
            // The level names must match exactly, so "Debug" or "WARN" is refused.
            static const std::map<std::string, Severity> levels = {{"debug", Severity::Debug},
                                                                   {"info", Severity::Info},
                                                                   {"warning", Severity::Warning},
                                                                   {"error", Severity::Error}};
            const auto it = levels.find(logLevel);
            if (it == levels.end())
                throw CLI::ValidationError("--log-level", "expected debug, info, warning or error");
            Logging::SetStderrThreshold(it->second);
        }
    }
};
} // namespace

int main(int argc, char** argv) {
    CLI::App app{"velconnect: inspect and exercise the data-source connectivity library.\n"
                 "Environment: VELCONNECT_PROCESS_KIND, VELCONNECT_EDITION, VELCONNECT_TEST_MODE, "
                 "VELCONNECT_FEATURE_FLAGS, VELCONNECT_APP_OPTIONS, VELCONNECT_TELEMETRY_FILE "
                 "(command-line options win)."};
    app.set_version_flag("--version", std::string("velconnect ") + VELCONNECT_VERSION);
    // Exactly one subcommand must be given; a command line with none fails as a parse error.
    app.require_subcommand(1);
    HostOptions host;
    app.add_option(
        "--process-kind", host.processKind,
        "desktop, dataprep, render, portal, backgroundjob, proxy, gateway, external-protocol-server");
    app.add_option("--feature", host.features, "feature switch, e.g. 0x0356242C=on (repeatable)");
    app.add_option("--option", host.options, "application option NAME=VALUE (repeatable)");
    app.add_option("--log-level", host.logLevel, "standard error log threshold: debug, info, warning, error");
    // Runs inside app.parse, so a ValidationError thrown by Apply reaches the ParseError handler
    // below and exits with 2. Host settings are applied before the modules are registered.
    app.parse_complete_callback([&] {
        host.Apply();
        tool::RegisterModules();
    });

    tool::AddFunctionsCommand(app);
    tool::AddCapabilitiesCommand(app);
    tool::AddOdbcReportCommand(app);
    tool::AddScrubCommand(app);
    tool::AddErrorTypesCommand(app);
    tool::AddStringsCommand(app);
    tool::AddSqlCommand(app);
    tool::AddClassesCommand(app);
    tool::AddFederatedCommand(app);
    tool::AddQueryCommand(app);
    tool::AddLimitsCommand(app);
    tool::AddTablesCommand(app);
    tool::AddConnectorsCommands(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help, the version or the parse error and returns 0 only for help and
        // version; every other parse error becomes exit code 2, a usage error.
        const int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    } catch (const tool::Failure& e) {
        std::fprintf(stderr, "velconnect: %s\n", e.what());
        return 1;
    } catch (const VelorixException& e) {
        std::fprintf(stderr, "velconnect: %s\n", e.GetConcatenatedMessages().ToUtf8().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velconnect: %s\n", e.what());
        return 1;
    }
    // Exit codes: 0 on success, 1 for a failure while running, 2 for bad usage.
    return 0;
}
