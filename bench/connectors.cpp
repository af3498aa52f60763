// Reading a connector list of 1,000 connectors (parse, schema validation, DOM) beside `xmllint --noout
// --schema` on the same file, and cloud-file registry queries beside a bare hash lookup. Prints the ratios
// after the table.
//
// xmllint runs as a child process; its time is the child's CPU time, which includes starting the program
// and compiling the schema. A second xmllint run on a one-connector list measures that fixed cost, so the
// engine's own time on the big list is the difference.
#include "velconnect/connectors/cloudfileconnectorsregistry.h"
#include "velconnect/connectors/dynamicconnectors.h"

#include "core/resources.h"
#include "core/xml.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <unordered_map>

// The POSIX process environment, passed to posix_spawnp so xmllint inherits it.
extern char** environ;

namespace {
// A list of `count` connectors: cloud-file and web data connectors in turn, each with localized names.
TString GenerateList(int count) {
    // Each CloseTag below closes the most recently opened tag that is still open.
    XMLStringFormatter f;
    f.OpenTag("connector-list");
    f.OpenTag("dynamic-config");
    f.TextTag("target-version", "2024.2");
    f.TextTag("modified-date", "2024-06-01T08:00:00Z");
    f.TextTag("etag", "bench");
    f.OpenTag("connectors");
    const char* locales[] = {"de_DE", "fr_FR", "ja_JP", "zh_CN", "es_ES"};
    for (int i = 0; i < count; ++i) {
        const TString n = TString::Number(i);
        f.OpenTag("connector");
        f.TextTag("name", "Connector " + n);
        f.TextTag("class-name", "connector-" + n);
        // Every 7th connector (i % 7 == 0) is "unreleased", the others "prod".
        f.TextTag("status", i % 7 ? "prod" : "unreleased");
        // Connectors whose i is divisible by 3 get community "false".
        f.EmptyTag("skus", {{"community", i % 3 ? "true" : "false"}, {"kiosk", "true"}});
        f.TextTag("enabled", "true");
        f.TextTag("created-date", "2023-03-01T10:00:00Z");
        f.TextTag("modified-date", "2024-05-20T14:30:00.250+02:00");
        f.OpenTag("localized-strings");
        f.OpenTag("string", {{"id", "name"}, {"default", "Connector " + n}});
        for (const char* locale : locales)
            f.TextTag("localized-string", TString(locale) + " connector " + n, {{"locale", locale}});
        f.CloseTag();
        f.CloseTag();
        // Odd i writes web data connector info and even i writes cloud-file info, so the
        // 1000-connector list has 500 of each.
        if (i % 2) {
            f.OpenTag("wdc-info");
            f.TextTag("url", "https://connectors.example.com/" + n + "/");
            f.TextTag("width", "800");
            f.TextTag("height", "600");
            f.TextTag("uses-managed-keychain", "false");
            f.TextTag("uses-generic-auth", "true");
            f.OpenTag("url-triggers");
            f.OpenTag("url-trigger", {{"pattern", "https://login.example.com/" + n + "/*"}});
            f.EmptyTag("action", {{"type", "redirect"}, {"target", "%CONNECTOR_URL%done"}});
            f.CloseTag();
            // A second trigger whose pattern is a regular expression, marked by is-regex.
            f.OpenTag("url-trigger",
                      {{"pattern", "^https://connectors\\.example\\.com/close$"}, {"is-regex", "true"}});
            f.EmptyTag("action", {{"type", "close-dialog"}});
            f.CloseTag();
            f.CloseTag();
            f.CloseTag();
        } else {
            f.OpenTag("cloud-file-info");
            f.OpenTag("cors-exception-domains");
            f.TextTag("domain", "api" + n + ".example.com");
            f.TextTag("domain", "*.files" + n + ".example.com");
            f.CloseTag();
            f.TextTag("width", "1000");
            f.TextTag("height", "700");
            f.CloseTag();
        }
        f.CloseTag();
    }
    // Closes connectors, dynamic-config and connector-list, in that order.
    f.CloseTag();
    f.CloseTag();
    f.CloseTag();
    return f.GetString();
}

// Members are initialized in declaration order, so dir exists before the three paths are taken
// from it; the directory and its files go away with the object.
struct Files {
    QTemporaryDir dir;
    QString schema = dir.filePath("dynamic-connectors.xsd");
    QString big = dir.filePath("list-1000.xml");
    QString tiny = dir.filePath("list-1.xml");
    std::string bigBytes;

    Files() {
        // The schema file xmllint reads is the same resource BM_ParseValidateDom loads, so both
        // validate against one schema.
        Write(schema, LookupResource(CoreResources::DynamicConnectorListSchema)->GetBytes());
        // bigBytes keeps the UTF-8 of the big list in memory for the in-process parse, and the
        // same bytes are written to the file.
        bigBytes = GenerateList(1000).ToUtf8();
        Write(big, QByteArray::fromStdString(bigBytes));
        Write(tiny, GenerateList(1).toUtf8());
    }
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // Aborts on a failed open or a short write, because every benchmark here relies on these
        // files.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
};

const Files& TheFiles() {
    // Built at first use; each benchmark calls TheFiles() before its timed loop, so the files are
    // written outside the measured time.
    static const Files files;
    return files;
}

void BM_ParseValidateDom(benchmark::State& state) {
    DOMParser parser;
    parser.AddXSDResourceId(CoreResources::DynamicConnectorListSchema);
    const std::string& bytes = TheFiles().bigBytes;
    // Parses once before timing; an invalid list skips the benchmark instead of timing an error
    // path.
    if (parser.ParseBytes(bytes)->HasErrors()) {
        state.SkipWithError("the generated list is not valid");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.ParseBytes(bytes));
    // Setting bytes processed makes the report show a throughput for the parse.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_ReadConnectorList(benchmark::State& state) {
    // The file is read from disk on each iteration, so file I/O is part of the time.
    const TString path = TheFiles().big;
    for (auto _ : state)
        benchmark::DoNotOptimize(DynamicConnect::CollectionParser::ParseFile(path));
}

// One `xmllint --noout --schema` run; the iteration's time is the child's CPU time.
void RunXmllint(benchmark::State& state, const QString& document) {
    const std::string schema = TheFiles().schema.toStdString();
    const std::string doc = document.toStdString();
    for (auto _ : state) {
        // The file actions are set up and destroyed for each spawn; they send the child's stdout
        // and stderr to /dev/null.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"xmllint", "--noout", "--schema", schema.c_str(), doc.c_str(), nullptr};
        pid_t pid = 0;
        // posix_spawnp searches PATH for xmllint; a non-zero return means the spawn itself failed.
        const int spawned =
            posix_spawnp(&pid, "xmllint", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            state.SkipWithError("xmllint not found (Debian package libxml2-utils)");
            return;
        }
        int status = 0;
        rusage usage{};
        // wait4 reaps the child and fills usage with that child's resource use; a signal, an
        // abnormal end or a non-zero exit status skips the benchmark.
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("xmllint failed");
            return;
        }
        // User plus system CPU time of the child, in seconds; with UseManualTime, this value
        // replaces the measured wall time.
        state.SetIterationTime(double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    }
}

void BM_Xmllint(benchmark::State& state) {
    RunXmllint(state, TheFiles().big);
}

void BM_XmllintOneConnector(benchmark::State& state) {
    RunXmllint(state, TheFiles().tiny);
}

const CloudFileConnectorsRegistry& Registry() {
    // Parses the built-in connector list resource once and dereferences the result directly, so
    // that resource has to parse.
    static const CloudFileConnectorsRegistry registry(*DynamicConnect::CollectionParser::ParseString(
        LookupResource(CoreResources::DynamicConnectorList)->GetString()));
    return registry;
}

// What hosts ask about: cloud-file classes of the registry, and other connection classes.
const TString kClasses[] = {"cloudfile:dropbox-textscan", "cloudfile:googledrive-excel-direct",
                            "cloudfile:box-semistructpassivestore-direct", "postgres"};

void BM_IsValidCloudFileClass(benchmark::State& state) {
    const CloudFileConnectorsRegistry& registry = Registry();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.IsValidCloudFileClass(kClasses[i++ & 3]));
}

void BM_GetStorageProviderFromClassName(benchmark::State& state) {
    const CloudFileConnectorsRegistry& registry = Registry();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.GetStorageProviderFromClassName(kClasses[i++ & 3]));
}

// A "cloudfile:" class the registry does not hold: its provider is cut out of the name, a new text.
void BM_GetStorageProviderFromUnknownClass(benchmark::State& state) {
    const CloudFileConnectorsRegistry& registry = Registry();
    const TString unknown = "cloudfile:nosuch-textscan";
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.GetStorageProviderFromClassName(unknown));
}

// The floor: one lookup of the class in a hash map of the registry's size.
void BM_BareHashLookup(benchmark::State& state) {
    std::unordered_map<TString, TString> map;
    // Built outside the timed loop from every registry class and its provider, so the map holds
    // the registry's contents.
    for (const TString& c : Registry().GetAllCloudFileClasses())
        map.emplace(c, Registry().GetStorageProviderFromClassName(c));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(kClasses[i++ & 3]));
}

// Keeps each benchmark's time per iteration (manual time where the benchmark sets it, else CPU time).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by full run name, for example "BM_Xmllint/manual_time", the strings main looks up.
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions, the mean stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean")
                continue;
            // Benchmarks registered with UseManualTime carry "manual_time" as their time type, and
            // their time is read from the real-time field.
            const bool manual = run.run_name.time_type == "manual_time";
            const double t = manual ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            seconds[run.run_name.str()] = t * benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        // Passes the runs on unchanged, so the usual console table still prints.
        ConsoleReporter::ReportRuns(runs);
    }
};
} // namespace

BENCHMARK(BM_ParseValidateDom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadConnectorList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xmllint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmllintOneConnector)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsValidCloudFileClass);
BENCHMARK(BM_GetStorageProviderFromClassName);
BENCHMARK(BM_GetStorageProviderFromUnknownClass);
BENCHMARK(BM_BareHashLookup);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A missing name, for example one left out by a benchmark filter, reads as 0.
    auto at = [&](const char* name) {
        const auto it = reporter.seconds.find(name);
        return it == reporter.seconds.end() ? 0.0 : it->second;
    };
    auto ratio = [](const char* what, double ours, double theirs, double target) {
        // A value of zero or below on either side prints no line, so a skipped or filtered
        // benchmark leaves its ratio out.
        if (ours > 0 && theirs > 0)
            std::printf("%-62s %6.2fx (target %.1fx)\n", what, ours / theirs, target);
    };
    // Subtracts the one-connector run to remove start-up and schema compilation: 30 ms minus 12 ms
    // would leave 18 ms of engine time; a result of zero or below prints no ratio.
    const double engine = at("BM_Xmllint/manual_time") - at("BM_XmllintOneConnector/manual_time");
    ratio("parse+validate+DOM / xmllint engine time (minus start-up)", at("BM_ParseValidateDom"), engine,
          1.5);
    ratio("parse+validate+DOM / whole xmllint run", at("BM_ParseValidateDom"), at("BM_Xmllint/manual_time"),
          1.5);
    ratio("IsValidCloudFileClass / bare hash lookup", at("BM_IsValidCloudFileClass"), at("BM_BareHashLookup"),
          3);
    ratio("GetStorageProviderFromClassName / bare hash lookup", at("BM_GetStorageProviderFromClassName"),
          at("BM_BareHashLookup"), 3);
    // Releases the library's state once the ratios have been printed.
    benchmark::Shutdown();
    return 0;
}
