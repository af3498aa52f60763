/*
 * Turns usage events and span events into TelemetryRecord values and fans each one out to
 * registered sinks and to an optional JSON-lines export file. A ProductUsageEvent reaches
 * TelemetryHelper::Dispatch through the default reporter, and Span::AddEvent calls Dispatch
 * directly. The single helper holds the reporter, sinks, exporter and logger in one State behind a
 * shared mutex. Start installs the logger before it opens the export file, so a failure to open is
 * reported through that logger. Each thread tracks its own current span, which Scope objects set
 * and restore.
 */
#include "core/telemetry.h"

#include "core/context.h"
#include "core/logging.h"

#include <QByteArray>
#include <QDateTime>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <shared_mutex>

namespace beacon {
namespace {
struct ToJsonValue : boost::static_visitor<nlohmann::ordered_json> {
    template <class T> nlohmann::ordered_json operator()(const T& v) const { return v; }
    nlohmann::ordered_json operator()(const std::shared_ptr<const std::vector<std::string>>& v) const {
        // A null list pointer becomes an empty JSON array instead of null.
        return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json::array();
    }
};

struct ToText : boost::static_visitor<std::string> {
    // Strings are returned as they are, without JSON quotes, while numbers and lists are dumped as
    // compact JSON.
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(const std::shared_ptr<const std::vector<std::string>>& v) const {
        // The replace handler puts U+FFFD in place of invalid UTF-8 instead of throwing.
        return ToJsonValue()(v).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    template <class T> std::string operator()(const T& v) const {
        return nlohmann::ordered_json(v).dump(-1, ' ', false,
                                              nlohmann::ordered_json::error_handler_t::replace);
    }
};
} // namespace

std::string AttributeValueToString(const AttributeValue& value) {
    return boost::apply_visitor(ToText(), value);
}
} // namespace beacon

namespace telemetry {
namespace {
std::string Quoted(const std::string& piece) {
    return "\"" + piece + "\"";
}

std::string IsoTime(std::chrono::system_clock::time_point t) {
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    // Sub-millisecond precision is dropped, and the time is always written in UTC.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}
} // namespace

// ---- loggers ----

void BaseLogger::logMessageWithExceptionGuard(LogLevel level, const std::string& text) noexcept {
    try {
        // Every message gets the same fixed prefix, built once.
        static const std::string prefix = "[vevo-dedo-007] ";
        logMessage(level, prefix + text);
    } catch (...) {
        // A logger must never take its caller down.
    }
}

void ConsoleLogger::logMessage(LogLevel, const std::string& text) {
    // The level is ignored; std::endl flushes after every line.
    std::cout << text << std::endl;
}

std::shared_ptr<BaseLogger> NoOpLogger::GetLogger() {
    // One shared instance, so every caller of GetLogger gets the same pointer.
    static const std::shared_ptr<BaseLogger> shared = std::make_shared<NoOpLogger>();
    return shared;
}

// ---- start-up description ----

std::string ProductInfo::ToString() const {
    return "{name=" + Quoted(m_name) + ", version=" + Quoted(m_version) + "}";
}

std::string KubeOnlineDeploymentInfo::ToString() const {
    return "{kind=\"kube-online\", cluster=" + Quoted(m_cluster) + "}";
}

std::string OpsOnlineDeploymentInfo::ToString() const {
    return "{kind=\"ops-online\", site=" + Quoted(m_site) + "}";
}

std::string OpsOnpremDeploymentInfo::ToString() const {
    return "{kind=\"ops-onprem\", installation=" + Quoted(m_installation) + "}";
}

std::string ComputedPropertiesSettings::ToString() const {
    std::string out = "{os_name=\"win\", os_version=\"" + m_osVersion + "\", machine_id=\"" + m_machineId;
    if (m_productInfo)
        out += "\", product=\"" + m_productInfo->ToString();
    if (m_deploymentInfo)
        out += "\", deployment=" + m_deploymentInfo->ToString();
    return out + "\"}";
}

// A null logger becomes the no-op logger and null properties become default settings, so ToString
// can dereference m_properties without a check.
StartupInfo::StartupInfo(std::string endpoint, std::shared_ptr<BaseLogger> logger,
                         std::shared_ptr<ComputedPropertiesSettings> properties)
    : m_endpoint(std::move(endpoint)), m_logger(logger ? std::move(logger) : NoOpLogger::GetLogger()),
      m_properties(properties ? std::move(properties) : std::make_shared<ComputedPropertiesSettings>()) {}

std::string StartupInfo::ToString() const {
    return "{endpoint=\"" + m_endpoint + "\", computed properties=" + m_properties->ToString() + "}";
}

// ---- events ----

ProductUsageEvent::ProductUsageEvent(const TelemetryEventCategory& category, bool flushImmediately)
    : m_category(category), m_flushImmediately(flushImmediately), m_time(std::chrono::system_clock::now()) {}

void ProductUsageEvent::SetStringProperty(const std::string& key, const std::string& value) {
    // A key that is already present keeps its place and takes the new value, so properties stay in
    // first-insertion order.
    for (auto& [k, v] : m_properties) {
        if (k == key) {
            v = value;
            return;
        }
    }
    m_properties.emplace_back(key, value);
}

std::string TelemetryRecord::Get(const std::string& key) const {
    for (const auto& [k, v] : properties)
        if (k == key)
            return beacon::AttributeValueToString(v);
    // A missing key and a key with an empty string value both give an empty result.
    return {};
}

std::string TelemetryRecord::ToJson() const {
    // ordered_json keeps keys in insertion order, so properties appear in the order they were set.
    nlohmann::ordered_json doc;
    // Usage events write their map under properties and span events under attributes; only span
    // events carry span and span_id.
    doc["kind"] = kind == Kind::UsageEvent ? "event" : "span_event";
    doc["name"] = name;
    doc["time"] = time;
    if (kind == Kind::SpanEvent) {
        doc["span"] = span;
        doc["span_id"] = spanId;
    }
    nlohmann::ordered_json props = nlohmann::ordered_json::object();
    for (const auto& [k, v] : properties)
        props[k] = boost::apply_visitor(beacon::ToJsonValue(), v);
    doc[kind == Kind::UsageEvent ? "properties" : "attributes"] = std::move(props);
    return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// ---- sinks ----

void MemoryTelemetrySink::Write(const TelemetryRecord& record) {
    std::lock_guard lock(m_mutex);
    m_records.push_back(record);
}

std::vector<TelemetryRecord> MemoryTelemetrySink::Records() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy; AllText formats that copy without holding the lock.
    return m_records;
}

void MemoryTelemetrySink::Clear() {
    std::lock_guard lock(m_mutex);
    m_records.clear();
}

std::string MemoryTelemetrySink::AllText() const {
    std::string out;
    for (const TelemetryRecord& r : Records())
        out += r.ToJson() + "\n";
    return out;
}

JsonLinesTelemetryExporter::JsonLinesTelemetryExporter(const std::string& path)
    : m_path(path), m_file(path) {}

void JsonLinesTelemetryExporter::Write(const TelemetryRecord& record) {
    m_file.AppendLine(record.ToJson());
}

namespace {
// Hands each usage event to the sinks.
class SinkReporter : public IEventReporter {
public:
    void Flush() override;
    void ReportEvent(const ProductUsageEvent& event) override {
        TelemetryRecord record;
        record.kind = TelemetryRecord::Kind::UsageEvent;
        record.name = event.GetCategory().GetName();
        record.time = IsoTime(event.GetTime());
        record.flush = event.GetFlushImmediately();
        // Reserved up front because each event property becomes exactly one record property.
        record.properties.reserve(event.GetProperties().size());
        for (const auto& [k, v] : event.GetProperties())
            record.properties.emplace_back(k, beacon::AttributeValue(v));
        TelemetryHelper::GetInstance().Dispatch(record);
    }
};
} // namespace
} // namespace telemetry

// ---- the helper ----

struct TelemetryHelper::State {
    mutable std::shared_mutex mutex;
    // Built with the State and used whenever no reporter has been set.
    std::shared_ptr<telemetry::IEventReporter> defaultReporter = std::make_shared<telemetry::SinkReporter>();
    // Setting this back to null falls back to defaultReporter.
    std::shared_ptr<telemetry::IEventReporter> reporter;
    std::vector<std::shared_ptr<telemetry::ITelemetrySink>> sinks;
    std::shared_ptr<telemetry::JsonLinesTelemetryExporter> exporter;
    // Starts as the no-op logger, so logger is never null before Start.
    std::shared_ptr<telemetry::BaseLogger> logger = telemetry::NoOpLogger::GetLogger();
};

void telemetry::SinkReporter::Flush() {
    TelemetryHelper::GetInstance().Flush();
}

void TelemetryHelper::Flush() {
    std::shared_lock lock(m_state->mutex);
    // Each sink's Flush runs under the shared lock, so a sink must not add or remove sinks from
    // Flush.
    for (const auto& sink : m_state->sinks)
        sink->Flush();
}

TelemetryHelper::TelemetryHelper() : m_state(std::make_shared<State>()) {}

TelemetryHelper& TelemetryHelper::GetInstance() {
    static TelemetryHelper* instance = [] {
        // Never destroyed: reporters may run from other objects' destructors at exit.
        auto* helper = new TelemetryHelper();
        // The telemetry-file option wins; the environment variable is read only when that option
        // is empty.
        std::string path = ApplicationOptions::Get("telemetry-file").ToUtf8();
        if (path.empty())
            path = QString::fromLocal8Bit(qgetenv("VELCONNECT_TELEMETRY_FILE")).toStdString();
        // Runs during first initialisation, while the logger is still the no-op one, so a failure
        // shows only as the stderr warning.
        if (!path.empty())
            helper->SetExportFile(path);
        return helper;
    }();
    return *instance;
}

std::shared_ptr<telemetry::IEventReporter> TelemetryHelper::GetTelemetryReporter() const {
    std::shared_lock lock(m_state->mutex);
    return m_state->reporter ? m_state->reporter : m_state->defaultReporter;
}

void TelemetryHelper::SetTelemetryReporter(std::shared_ptr<telemetry::IEventReporter> reporter) {
    std::unique_lock lock(m_state->mutex);
    m_state->reporter = std::move(reporter);
}

void TelemetryHelper::AddSink(std::shared_ptr<telemetry::ITelemetrySink> sink) {
    // Null sinks are ignored, so Dispatch never sees a null entry.
    if (!sink)
        return;
    std::unique_lock lock(m_state->mutex);
    m_state->sinks.push_back(std::move(sink));
}

void TelemetryHelper::RemoveSink(const std::shared_ptr<telemetry::ITelemetrySink>& sink) {
    std::unique_lock lock(m_state->mutex);
    auto& v = m_state->sinks;
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void TelemetryHelper::Dispatch(const telemetry::TelemetryRecord& record) {
    std::shared_lock lock(m_state->mutex);
    // Sinks run under the shared lock and must not add or remove sinks from Write; only
    // std::exception is caught, one failing sink does not stop the rest, and the exporter's own
    // errors are not caught here.
    for (const auto& sink : m_state->sinks) {
        try {
            sink->Write(record);
        } catch (const std::exception& e) {
            m_state->logger->error(std::string("telemetry sink failed: ") + e.what());
        }
    }
    if (m_state->exporter)
        m_state->exporter->Write(record);
}

bool TelemetryHelper::SetExportFile(const std::string& path) {
    std::shared_ptr<telemetry::JsonLinesTelemetryExporter> exporter;
    // An empty path leaves exporter null, which turns export off and returns true.
    if (!path.empty()) {
        // The file is opened before the lock is taken; on failure the previous exporter stays in
        // place and false is returned.
        exporter = std::make_shared<telemetry::JsonLinesTelemetryExporter>(path);
        if (!exporter->IsOpen()) {
            const std::string what =
                "telemetry: cannot use the export file '" + path + "': " + exporter->GetError();
            GetLogger()->error(what);
            LogMessage(Severity::Warning, TString(what));
            return false;
        }
    }
    std::unique_lock lock(m_state->mutex);
    m_state->exporter = std::move(exporter);
    return true;
}

std::string TelemetryHelper::GetExportFile() const {
    std::shared_lock lock(m_state->mutex);
    return m_state->exporter ? m_state->exporter->GetPath() : std::string();
}

bool TelemetryHelper::Start(const telemetry::StartupInfo& info) {
    {
        std::unique_lock lock(m_state->mutex);
        m_state->logger = info.GetLogger();
    }
    // The endpoint is used as the export file path, so an empty endpoint turns export off.
    const bool ok = SetExportFile(info.GetEndpoint());
    if (ok)
        GetLogger()->info("telemetry started: " + info.ToString());
    return ok;
}

std::shared_ptr<telemetry::BaseLogger> TelemetryHelper::GetLogger() const {
    std::shared_lock lock(m_state->mutex);
    return m_state->logger;
}

std::string TelemetryHelper::CutToCharacters(const std::string& text, size_t maxCharacters) {
    size_t characters = 0;
    // Counts UTF-8 code points, not bytes; for example, a followed by é with a limit of 1 stops at
    // the é lead byte and returns just a.
    for (size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts only at the start of a character, so a multi-byte character is never split; a
            // limit of 0 on non-empty text gives an empty string.
            if (characters == maxCharacters)
                return text.substr(0, i);
            ++characters;
        }
    }
    // Text with at most maxCharacters characters comes back whole.
    return text;
}

// ---- tracing ----

namespace beacon {
namespace {
// Ids start at 1 and come from an atomic post-increment, so concurrent spans never share an id.
std::atomic<uint64_t> sNextSpanId{1};
// Each thread has its own current span, null until a Scope installs one.
thread_local std::shared_ptr<Span> tCurrentSpan;
} // namespace

Span::Span(std::string name) : m_name(std::move(name)), m_id(sNextSpanId++) {}

void Span::AddEvent(const std::string& name, const SpanAttributes& attributes) {
    telemetry::TelemetryRecord record;
    record.kind = telemetry::TelemetryRecord::Kind::SpanEvent;
    record.name = name;
    record.time = telemetry::IsoTime(std::chrono::system_clock::now());
    record.span = m_name;
    record.spanId = m_id;
    record.properties.assign(attributes.begin(), attributes.end());
    TelemetryHelper::GetInstance().Dispatch(record);
}

std::shared_ptr<Span> Tracer::StartSpan(const std::string& name) {
    // The new span does not become current; only a Scope makes it so.
    return std::make_shared<Span>(name);
}

std::shared_ptr<Span> Tracer::GetCurrentSpan() {
    if (tCurrentSpan)
        return tCurrentSpan;
    // Threads with no Scope share one span named process, built on first use.
    static const std::shared_ptr<Span> processSpan = std::make_shared<Span>("process");
    return processSpan;
}

// Saves the thread's current span and installs the new one; a Scope must be destroyed on its own
// thread in reverse order of creation.
Scope::Scope(std::shared_ptr<Span> span) : m_previous(std::move(tCurrentSpan)) {
    tCurrentSpan = std::move(span);
}

Scope::~Scope() {
    // Puts back the span saved at construction, which may be null.
    tCurrentSpan = std::move(m_previous);
}
} // namespace beacon

namespace Beacon {
std::shared_ptr<beacon::Tracer> GetTracer() {
    // Every caller gets one shared tracer, built on first use.
    static const std::shared_ptr<beacon::Tracer> tracer = std::make_shared<beacon::Tracer>();
    return tracer;
}
} // namespace Beacon
