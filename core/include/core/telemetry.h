#pragma once
// Usage telemetry and tracing. A reporter takes named product-usage events with string properties; a
// tracer's current span takes named events with attributes. Both hand what they get to the telemetry
// sinks: an in-memory sink for tests and a JSON-lines file exporter for real use.
//
// The file exporter is switched on by the host: TelemetryHelper::SetExportFile or Start, or, read once when
// the helper is first used, the application option "telemetry-file" or else the environment variable
// VELCONNECT_TELEMETRY_FILE.

#include "core/files.h"

#include <boost/variant.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace beacon {
using AttributeName = std::string;
// Construct from std::string, never from a string literal: a `const char*` would pick the bool.
using AttributeValue = boost::variant<int64_t, uint64_t, bool, int, double, unsigned int, std::string,
                                      std::shared_ptr<const std::vector<std::string>>>;
// The value as text, as the sinks show it.
std::string AttributeValueToString(const AttributeValue& value);
} // namespace beacon

namespace telemetry {

// ---- loggers: how the telemetry layer reports its own trouble ----

enum class LogLevel : int { trace = 0, debug = 1, info = 2, warn = 3, error = 4, critical = 5 };

class BaseLogger {
public:
    virtual ~BaseLogger() = default;
    void trace(const std::string& text) { logMessageWithExceptionGuard(LogLevel::trace, text); }
    void debug(const std::string& text) { logMessageWithExceptionGuard(LogLevel::debug, text); }
    void info(const std::string& text) { logMessageWithExceptionGuard(LogLevel::info, text); }
    void warn(const std::string& text) { logMessageWithExceptionGuard(LogLevel::warn, text); }
    void error(const std::string& text) { logMessageWithExceptionGuard(LogLevel::error, text); }
    void critical(const std::string& text) { logMessageWithExceptionGuard(LogLevel::critical, text); }

protected:
    virtual void logMessage(LogLevel level, const std::string& text) = 0;

private:
    // Prefixes the text with the layer's tag and never lets a logging failure escape.
    void logMessageWithExceptionGuard(LogLevel level, const std::string& text) noexcept;
};

// Writes each text (without its level) and a line end to standard output.
class ConsoleLogger : public BaseLogger {
protected:
    void logMessage(LogLevel level, const std::string& text) override;
};

class NoOpLogger : public BaseLogger {
public:
    static std::shared_ptr<BaseLogger> GetLogger();

protected:
    void logMessage(LogLevel, const std::string&) override {}
};

// ---- start-up description ----

class ProductInfo {
public:
    ProductInfo(std::string name, std::string version)
        : m_name(std::move(name)), m_version(std::move(version)) {}
    std::string ToString() const;

private:
    std::string m_name;
    std::string m_version;
};

class DeploymentInfo {
public:
    virtual ~DeploymentInfo() = default;
    virtual std::string ToString() const = 0;
};

// Where the product runs; each kind carries one identifying text (cluster, site or installation).
class KubeOnlineDeploymentInfo : public DeploymentInfo {
public:
    explicit KubeOnlineDeploymentInfo(std::string cluster) : m_cluster(std::move(cluster)) {}
    std::string ToString() const override;

private:
    std::string m_cluster;
};

class OpsOnlineDeploymentInfo : public DeploymentInfo {
public:
    explicit OpsOnlineDeploymentInfo(std::string site) : m_site(std::move(site)) {}
    std::string ToString() const override;

private:
    std::string m_site;
};

class OpsOnpremDeploymentInfo : public DeploymentInfo {
public:
    explicit OpsOnpremDeploymentInfo(std::string installation) : m_installation(std::move(installation)) {}
    std::string ToString() const override;

private:
    std::string m_installation;
};

class ComputedPropertiesSettings {
public:
    ComputedPropertiesSettings() = default;
    ComputedPropertiesSettings(std::string osVersion, std::string machineId)
        : m_osVersion(std::move(osVersion)), m_machineId(std::move(machineId)) {}

    void SetOSVersion(std::string version) { m_osVersion = std::move(version); }
    void SetProductInfo(std::unique_ptr<ProductInfo> info) { m_productInfo = std::move(info); }
    void SetDeploymentInfo(std::unique_ptr<DeploymentInfo> info) { m_deploymentInfo = std::move(info); }
    std::string ToString() const;

private:
    std::string m_osVersion;
    std::unique_ptr<DeploymentInfo> m_deploymentInfo;
    std::unique_ptr<ProductInfo> m_productInfo;
    std::string m_machineId;
};

class StartupInfo {
public:
    // The endpoint is where events go: a file path for the JSON-lines exporter, empty for none.
    StartupInfo(std::string endpoint, std::shared_ptr<BaseLogger> logger,
                std::shared_ptr<ComputedPropertiesSettings> properties = nullptr);
    const std::string& GetEndpoint() const { return m_endpoint; }
    const std::shared_ptr<BaseLogger>& GetLogger() const { return m_logger; }
    std::string ToString() const;

private:
    std::string m_endpoint;
    std::shared_ptr<BaseLogger> m_logger;
    std::shared_ptr<ComputedPropertiesSettings> m_properties;
};

// ---- events ----

class TelemetryEventCategory {
public:
    TelemetryEventCategory(int version, std::string name) : m_version(version), m_name(std::move(name)) {}
    int GetVersion() const { return m_version; }
    const std::string& GetName() const { return m_name; }

private:
    int m_version;
    std::string m_name;
};

class StandardStringProperties {
public:
    StandardStringProperties(int tfbIndex, std::string key) : m_tfbIndex(tfbIndex), m_key(std::move(key)) {}
    int GetTfbIndex() const { return m_tfbIndex; }
    const std::string& GetKey() const { return m_key; }

private:
    int m_tfbIndex;
    std::string m_key;
};

using StringProperties = std::vector<std::pair<std::string, std::string>>;

class ProductUsageEvent {
public:
    // `flushImmediately`: exporters write the event through at once instead of buffering it.
    ProductUsageEvent(const TelemetryEventCategory& category, bool flushImmediately);
    const TelemetryEventCategory& GetCategory() const { return m_category; }
    bool GetFlushImmediately() const { return m_flushImmediately; }
    std::chrono::system_clock::time_point GetTime() const { return m_time; }
    // Replaces the value of a key already set; properties keep the order they were first set in.
    void SetStringProperty(const std::string& key, const std::string& value);
    const StringProperties& GetProperties() const { return m_properties; }

private:
    TelemetryEventCategory m_category;
    bool m_flushImmediately;
    std::chrono::system_clock::time_point m_time;
    StringProperties m_properties;
};

class IEventReporter {
public:
    virtual ~IEventReporter() = default;
    virtual void Flush() = 0;
    virtual void ReportEvent(const ProductUsageEvent& event) = 0;
};

// ---- sinks ----

struct TelemetryRecord {
    enum class Kind { UsageEvent, SpanEvent };
    Kind kind = Kind::UsageEvent;
    std::string name; // the event category, or the span event's name
    std::string time; // ISO 8601, UTC, milliseconds
    std::string span; // span events: the span's name
    uint64_t spanId = 0;
    std::vector<std::pair<std::string, beacon::AttributeValue>> properties;
    bool flush = false; // the event asked to be written through at once; sinks that buffer honour it

    // The property's text, or empty when absent.
    std::string Get(const std::string& key) const;
    // One JSON object: {"kind", "name", "time", ["span", "span_id"], "properties"}.
    std::string ToJson() const;
};

class ITelemetrySink {
public:
    virtual ~ITelemetrySink() = default;
    virtual void Write(const TelemetryRecord& record) = 0;
    virtual void Flush() {}
};

class MemoryTelemetrySink : public ITelemetrySink {
public:
    void Write(const TelemetryRecord& record) override;
    std::vector<TelemetryRecord> Records() const;
    void Clear();
    // Every record as JSON, one a line.
    std::string AllText() const;

private:
    mutable std::mutex m_mutex;
    std::vector<TelemetryRecord> m_records;
};

// Appends one JSON object a line to a file (see AppendOnlyFile in core/files.h: a regular file only,
// owner-only, each line one append write, so several processes may share it). Lines are written through at
// once, so there is nothing to flush.
class JsonLinesTelemetryExporter : public ITelemetrySink {
public:
    explicit JsonLinesTelemetryExporter(const std::string& path);
    bool IsOpen() const { return m_file.IsOpen(); }
    // Why the file could not be opened.
    const std::string& GetError() const { return m_file.GetError(); }
    const std::string& GetPath() const { return m_path; }
    void Write(const TelemetryRecord& record) override;

private:
    std::string m_path;
    AppendOnlyFile m_file;
};

} // namespace telemetry

// ---- tracing ----

namespace beacon {
using BaseLogger = telemetry::BaseLogger;
using ConsoleLogger = telemetry::ConsoleLogger;
using NoOpLogger = telemetry::NoOpLogger;
using SpanAttributes = std::map<AttributeName, AttributeValue>;

class Span {
public:
    explicit Span(std::string name);
    const std::string& GetName() const { return m_name; }
    uint64_t GetId() const { return m_id; }
    void AddEvent(const std::string& name, const SpanAttributes& attributes);

private:
    std::string m_name;
    uint64_t m_id;
};

class Tracer {
public:
    std::shared_ptr<Span> StartSpan(const std::string& name);
    // The calling thread's active span (see Scope), or the process-wide span "process" when none is.
    std::shared_ptr<Span> GetCurrentSpan();
};

// Makes a span the calling thread's current span for its lifetime (and restores the previous one).
class Scope {
public:
    explicit Scope(std::shared_ptr<Span> span);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    std::shared_ptr<Span> m_previous;
};
} // namespace beacon

namespace Beacon {
std::shared_ptr<beacon::Tracer> GetTracer();
}

// The process-wide entry point: the reporter, the sinks, the exporter setting and the sanitiser.
class TelemetryHelper {
public:
    static TelemetryHelper& GetInstance();

    // Never null: the default reporter hands events to the sinks.
    std::shared_ptr<telemetry::IEventReporter> GetTelemetryReporter() const;
    // Replaces the reporter; null restores the default.
    void SetTelemetryReporter(std::shared_ptr<telemetry::IEventReporter> reporter);

    void AddSink(std::shared_ptr<telemetry::ITelemetrySink> sink);
    void RemoveSink(const std::shared_ptr<telemetry::ITelemetrySink>& sink);
    void Dispatch(const telemetry::TelemetryRecord& record);
    void Flush();

    // Writes events to a JSON-lines file from now on (an empty path stops it). False, with a warning
    // through the telemetry logger and the core log, when the file cannot be opened.
    bool SetExportFile(const std::string& path);
    std::string GetExportFile() const;
    // Takes the logger and the export file (the endpoint) of a start-up description.
    bool Start(const telemetry::StartupInfo& info);
    std::shared_ptr<telemetry::BaseLogger> GetLogger() const;

    // Scrubs free text (server versions, driver names and versions) before it is logged or sent: keeps
    // product words, version numbers, platform words and separators, and masks everything else with
    // "<secret>"; the value after a key that names a secret goes whole, whatever its quoting; paths become
    // "<path>" and addresses (URL, e-mail, IP address, host:port) "<address>". A pure function of the
    // text; more than 4096 bytes give "<too long>".
    static std::string SanitizeString(const std::string& text);
    // SanitizeString's answer, kept per distinct text: the few texts a process meets (its drivers' names
    // and versions) are scrubbed once. The cache is bounded and safe to use from any thread.
    static std::string SanitizeStringCached(const std::string& text);
    // The first `maxCharacters` characters (code points) of UTF-8 text.
    static std::string CutToCharacters(const std::string& text, size_t maxCharacters);

private:
    TelemetryHelper();
    struct State;
    std::shared_ptr<State> m_state;
};

// Adds an in-memory sink for its lifetime (tests).
class ScopedTelemetryCapture {
public:
    ScopedTelemetryCapture() : m_sink(std::make_shared<telemetry::MemoryTelemetrySink>()) {
        TelemetryHelper::GetInstance().AddSink(m_sink);
    }
    ~ScopedTelemetryCapture() { TelemetryHelper::GetInstance().RemoveSink(m_sink); }
    ScopedTelemetryCapture(const ScopedTelemetryCapture&) = delete;
    ScopedTelemetryCapture& operator=(const ScopedTelemetryCapture&) = delete;
    telemetry::MemoryTelemetrySink& Sink() const { return *m_sink; }

private:
    std::shared_ptr<telemetry::MemoryTelemetrySink> m_sink;
};
