/*
 * Routes log entries to stderr and to a process-wide list of registered sinks. Write sends an
 * entry to stderr when its severity reaches the stderr threshold, then to each sink whose Takes
 * accepts it. IsListening answers the same question in advance, so callers can skip building
 * entries nothing will receive. The sink list sits behind a shared mutex, while the threshold and
 * a copy of the list's size are atomics read without the lock.
 */
#include "core/logging.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <shared_mutex>
#include <unistd.h>

namespace {
struct SinkList {
    std::shared_mutex mutex;
    std::vector<std::shared_ptr<ILogSink>> sinks;
    // Held as an int so it can be atomic; every check compares with >=, so the Severity values
    // rise in order of importance.
    std::atomic<int> stderrThreshold{int(Severity::Warning)};
    std::atomic<size_t> sinkCount{0}; // read without the lock, so an unheard entry costs no lock
};

SinkList& Sinks() {
    // A function-local static is built on first use with thread-safe initialisation, so logging
    // also works from other files' static initialisers.
    static SinkList list;
    return list;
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
    // Reached only for a value outside the listed enumerators.
    return "info";
}

// Example: Warning, context db, text slow and value ms=20 give the line warning: [db] slow ms=20.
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
    // The count is updated under the lock so it always matches the list's size.
    Sinks().sinkCount = Sinks().sinks.size();
}

void RemoveSink(const std::shared_ptr<ILogSink>& sink) {
    std::unique_lock lock(Sinks().mutex);
    auto& v = Sinks().sinks;
    // Removes every copy of that pointer; a sink that is not registered leaves the list unchanged.
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
    Sinks().sinkCount = v.size();
}

bool IsListening(Severity severity) {
    // The stderr check needs no lock, so entries at or above the threshold are answered at once.
    if (int(severity) >= Sinks().stderrThreshold.load())
        return true;
    if (Sinks().sinkCount.load() == 0)
        return false;
    std::shared_lock lock(Sinks().mutex);
    return std::any_of(Sinks().sinks.begin(), Sinks().sinks.end(),
                       [severity](const std::shared_ptr<ILogSink>& sink) { return sink->Takes(severity); });
}

void SetStderrThreshold(Severity threshold) {
    Sinks().stderrThreshold = int(threshold);
}
Severity GetStderrThreshold() {
    return Severity(Sinks().stderrThreshold.load());
}

void Write(const LogEntry& entry) {
    if (int(entry.severity) >= Sinks().stderrThreshold.load()) {
        // One write per line, so lines from other threads and processes sharing the stream stay whole.
        TFile::WriteAll(STDERR_FILENO, entry.ToLine().ToUtf8() + "\n");
    }
    // Sinks are called while the shared lock is held, so a sink's Write must not add or remove
    // sinks on the same thread, and concurrent Write calls may reach one sink from several
    // threads.
    std::shared_lock lock(Sinks().mutex);
    for (const auto& sink : Sinks().sinks)
        if (sink->Takes(entry.severity))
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

FileLogSink::FileLogSink(const TString& path) : m_file(path.ToUtf8()) {
    // The sink stays registered but drops each entry; the warning goes through Write, so it
    // reaches stderr at the default threshold.
    if (!m_file.IsOpen())
        LogMessage(Severity::Warning,
                   "Cannot use the log file '" + path + "': " + TString(m_file.GetError()));
}

void FileLogSink::Write(const LogEntry& entry) {
    if (!m_file.IsOpen())
        return;
    // Each line is the current UTC time in ISO form with milliseconds, a space, then ToLine.
    m_file.AppendLine(
        (TString(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)) + " " + entry.ToLine())
            .ToUtf8());
}

void CapturingLogSink::Write(const LogEntry& entry) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back(entry);
}

std::vector<LogEntry> CapturingLogSink::Entries() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy, so callers can read it while other threads keep writing.
    return m_entries;
}

void CapturingLogSink::Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

TString CapturingLogSink::AllText() const {
    TString all;
    // Works on a copy from Entries, so the mutex is not held while lines are formatted.
    for (const LogEntry& e : Entries())
        all += e.ToLine() + "\n";
    return all;
}
