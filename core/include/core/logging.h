#pragma once
// One logging facility: severities, named values and pluggable sinks. Standard error is the default sink
// (threshold settable); a file sink and a capturing sink (for tests) can be added.

#include "core/errors.h"
#include "core/files.h"
#include "core/text.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

enum class Severity : int { Debug = 0, Info = 1, Warning = 2, Error = 3, Fatal = 4 };
const char* SeverityName(Severity s);

using NamedValues = std::vector<std::pair<TString, TString>>;

struct LogEntry {
    Severity severity = Severity::Info;
    TString context; // what logged it, e.g. an exception kind; empty for plain messages
    TString text;
    NamedValues values;
    // The text and the named values on one line, as the standard error and file sinks write them.
    TString ToLine() const;
};

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
    // Whether the sink writes entries of this severity; callers skip building entries nobody takes.
    virtual bool Takes(Severity) const { return true; }
};

namespace Logging {
void AddSink(std::shared_ptr<ILogSink> sink);
void RemoveSink(const std::shared_ptr<ILogSink>& sink);
// Entries below the threshold are not written to standard error (default: Warning).
void SetStderrThreshold(Severity threshold);
Severity GetStderrThreshold();
// Whether standard error or any sink takes entries of this severity.
bool IsListening(Severity severity);
// Writes to every sink; used by LogMessage and TLog.
void Write(const LogEntry& entry);
} // namespace Logging

void LogMessage(Severity severity, const TString& text);
void LogMessage(Severity severity, const TFormatString& text);

namespace TLog {
// Logs an exception with its messages, its error info and the given named values.
void LogException(Severity severity, const TString& context, const VelorixException& exception,
                  const TError::ErrorInfo* errorInfo, const NamedValues& values);
} // namespace TLog

// Appends each entry's line to a file (see AppendOnlyFile in core/files.h: a regular file only, owner-only,
// each line one append write). A file that cannot be used is reported by one warning, and the sink then
// writes nothing.
class FileLogSink : public ILogSink {
public:
    explicit FileLogSink(const TString& path);
    bool IsOpen() const { return m_file.IsOpen(); }
    void Write(const LogEntry& entry) override;

private:
    AppendOnlyFile m_file;
};

// Keeps every entry in memory; tests read them back.
class CapturingLogSink : public ILogSink {
public:
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Entries() const;
    void Clear();
    // Every entry's line, for "does any log line contain ..." checks.
    TString AllText() const;

private:
    mutable std::mutex m_mutex;
    std::vector<LogEntry> m_entries;
};

// Adds a capturing sink for its lifetime.
class ScopedLogCapture {
public:
    ScopedLogCapture() : m_sink(std::make_shared<CapturingLogSink>()) { Logging::AddSink(m_sink); }
    ~ScopedLogCapture() { Logging::RemoveSink(m_sink); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CapturingLogSink& Sink() const { return *m_sink; }

private:
    std::shared_ptr<CapturingLogSink> m_sink;
};
