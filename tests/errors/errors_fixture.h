#pragma once
// Shared pieces of the error tests: a clean host context with captured log and telemetry, and the
// reference tables kept in tests/data.

#include "core/context.h"
#include "core/logging.h"
#include "core/telemetry.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

class ErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FeatureFlags::Reset();
        AppConfig::SetProcessKind(ProcessKind::Desktop);
        m_stderrThreshold = Logging::GetStderrThreshold();
        Logging::SetStderrThreshold(Severity::Fatal);
    }
    void TearDown() override {
        Logging::SetStderrThreshold(m_stderrThreshold);
        FeatureFlags::Reset();
        AppConfig::SetProcessKind(ProcessKind::Desktop);
    }

    // Entries written with a given context (e.g. "DataSourceException::Init").
    std::vector<LogEntry> EntriesWithContext(const TString& context) const {
        std::vector<LogEntry> out;
        for (const LogEntry& e : log.Sink().Entries())
            if (e.context == context)
                out.push_back(e);
        return out;
    }

    ScopedLogCapture log;
    ScopedTelemetryCapture telemetry;

private:
    Severity m_stderrThreshold = Severity::Warning;
};

inline TString ValueOf(const LogEntry& e, const TString& name) {
    for (const auto& [n, v] : e.values)
        if (n == name)
            return v;
    return "<absent>";
}

struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the command-line tool as an operator would; `finished` is false when it did not end within a minute.
inline ToolRun RunTool(const QStringList& args,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(VELCONNECT_TOOL, args);
    ToolRun run;
    run.finished = tool.waitForFinished(60000);
    if (!run.finished)
        tool.kill();
    run.exitCode = tool.exitCode();
    run.out = tool.readAllStandardOutput().toStdString();
    run.err = tool.readAllStandardError().toStdString();
    return run;
}

namespace testdata {
inline std::vector<std::vector<std::string>> ReadTsv(const std::string& file) {
    std::ifstream in(std::string(VELCONNECT_TEST_DATA) + "/" + file);
    EXPECT_TRUE(in) << file;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t'))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// "3, 13, 17" -> {3, 13, 17}
inline std::set<int> NumberList(const std::string& text) {
    std::set<int> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ','))
        out.insert(std::stoi(item));
    return out;
}
} // namespace testdata
