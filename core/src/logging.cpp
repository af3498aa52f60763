#include "core/logging.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <shared_mutex>

namespace {
struct SinkList {
    std::shared_mutex mutex;
    std::vector<std::shared_ptr<ILogSink>> sinks;
    std::atomic<int> stderrThreshold{int(Severity::Warning)};
};

SinkList& Sinks() {
    static SinkList list;
    return list;
}

std::mutex& StderrMutex() {
    static std::mutex m;
    return m;
}
} // namespace

const char* SeverityName(Severity s) {
    switch (s) {
    case Severity::Debug:
        return "debug";
    case Severity::Info:
        return "info";
    case Severity::Warning:
        return "warning";
    case Severity::Error:
        return "error";
    case Severity::Fatal:
        return "fatal";
    }
    return "info";
}

TString LogEntry::ToLine() const {
    TString line = TString(SeverityName(severity)) + ": ";
    if (!context.isEmpty())
        line += "[" + context + "] ";
    line += text;
    for (const auto& [name, value] : values)
        line += " " + name + "=" + value;
    return line;
}

namespace Logging {
void AddSink(std::shared_ptr<ILogSink> sink) {
    std::unique_lock lock(Sinks().mutex);
    Sinks().sinks.push_back(std::move(sink));
}

void RemoveSink(const std::shared_ptr<ILogSink>& sink) {
    std::unique_lock lock(Sinks().mutex);
    auto& v = Sinks().sinks;
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void SetStderrThreshold(Severity threshold) {
    Sinks().stderrThreshold = int(threshold);
}
Severity GetStderrThreshold() {
    return Severity(Sinks().stderrThreshold.load());
}

void Write(const LogEntry& entry) {
    if (int(entry.severity) >= Sinks().stderrThreshold.load()) {
        const std::string line = entry.ToLine().ToUtf8();
        std::lock_guard lock(StderrMutex());
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    std::shared_lock lock(Sinks().mutex);
    for (const auto& sink : Sinks().sinks)
        sink->Write(entry);
}
} // namespace Logging

void LogMessage(Severity severity, const TString& text) {
    LogEntry e;
    e.severity = severity;
    e.text = text;
    Logging::Write(e);
}

void LogMessage(Severity severity, const TFormatString& text) {
    LogMessage(severity, text.ToString());
}

namespace TLog {
void LogException(Severity severity, const TString& context, const VelorixException& exception,
                  const TError::ErrorInfo* errorInfo, const NamedValues& values) {
    LogEntry e;
    e.severity = severity;
    e.context = context;
    e.text = exception.GetConcatenatedMessages();
    if (errorInfo && !errorInfo->error.IsEmpty())
        e.values.emplace_back("error", errorInfo->error.GetTagName());
    e.values.insert(e.values.end(), values.begin(), values.end());
    Logging::Write(e);
}
} // namespace TLog

FileLogSink::FileLogSink(const TString& path) : m_file(std::fopen(path.ToUtf8().c_str(), "a")) {}

FileLogSink::~FileLogSink() {
    if (m_file)
        std::fclose(m_file);
}

void FileLogSink::Write(const LogEntry& entry) {
    if (!m_file)
        return;
    const std::string line =
        (TString(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)) + " " + entry.ToLine())
            .ToUtf8();
    std::lock_guard lock(m_mutex);
    std::fprintf(m_file, "%s\n", line.c_str());
    std::fflush(m_file);
}

void CapturingLogSink::Write(const LogEntry& entry) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back(entry);
}

std::vector<LogEntry> CapturingLogSink::Entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

void CapturingLogSink::Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

TString CapturingLogSink::AllText() const {
    TString all;
    for (const LogEntry& e : Entries())
        all += e.ToLine() + "\n";
    return all;
}
