/*
 * Tests how log entries reach standard error and other sinks: the stderr threshold filter, file
 * sinks that cannot use their file, the append format and file mode of a working file sink, and
 * sinks that pick their own severities. The LoggingTest fixture records the stderr threshold when
 * it is constructed and restores it in TearDown. Tests can therefore raise the threshold to Fatal
 * to keep standard error quiet.
 */
#include "core/logging.h"

#include "file_fixtures.h"

#include <gtest/gtest.h>

namespace {
// Restores the standard error threshold.
class LoggingTest : public ::testing::Test {
protected:
    void TearDown() override { Logging::SetStderrThreshold(m_before); }

private:
    // This initializer runs when the fixture is constructed, before the test body changes the
    // threshold.
    Severity m_before = Logging::GetStderrThreshold();
};
} // namespace

TEST_F(LoggingTest, StandardErrorGetsTheThresholdAndAbove) {
    const Severity all[] = {Severity::Debug, Severity::Info, Severity::Warning, Severity::Error,
                            Severity::Fatal};
    const char* const lines[] = {"debug: entry 0\n", "info: entry 1\n", "warning: entry 2\n",
                                 "error: entry 3\n", "fatal: entry 4\n"};
    // Each threshold is tried in turn. At index 2 (Warning), for example, only the warning, error
    // and fatal lines are expected. Each line is the lower-case severity name, a colon and the
    // text.
    for (int threshold = 0; threshold < 5; ++threshold) {
        Logging::SetStderrThreshold(all[threshold]);
        testing::internal::CaptureStderr();
        for (int s = 0; s < 5; ++s)
            LogMessage(all[s], TFormatString("entry %1").arg(s));
        const std::string written = testing::internal::GetCapturedStderr();
        std::string expected;
        for (int s = threshold; s < 5; ++s)
            expected += lines[s];
        EXPECT_EQ(written, expected) << "threshold " << SeverityName(all[threshold]);
    }
}

TEST_F(LoggingTest, AFileSinkThatCannotUseItsFileWarnsOnceAndWritesNothing) {
    // The Fatal threshold keeps the sink's Warning off standard error, so it reaches only the
    // capture.
    Logging::SetStderrThreshold(Severity::Fatal);
    const UnusableFiles files;
    // Each path gets its own capture, so "exactly one warning" is counted per path. It covers both
    // the failed open and the later Write, which must not warn again, and the warning must name
    // the path.
    for (const auto& [what, path] : files.Paths()) {
        const ScopedLogCapture capture;
        FileLogSink sink{TString(path)};
        EXPECT_FALSE(sink.IsOpen()) << what;
        LogEntry entry;
        entry.text = "never written";
        sink.Write(entry);
        const std::vector<LogEntry> warnings = capture.Sink().Entries();
        ASSERT_EQ(warnings.size(), 1u) << what;
        EXPECT_EQ(warnings[0].severity, Severity::Warning);
        EXPECT_TRUE(warnings[0].text.contains(TString(path))) << warnings[0].text.ToUtf8();
    }
    EXPECT_TRUE(files.TargetUntouched());
}

TEST_F(LoggingTest, AFileSinkAppendsWholeLinesToAnOwnerOnlyFile) {
    // The file already holds a line, so the sink has to append to it rather than replace it.
    const ExistingSharedFile file("velconnect.log", "earlier line");
    {
        // The sink lives in its own scope and is destroyed before the file is read back.
        FileLogSink sink{TString(file.Path())};
        ASSERT_TRUE(sink.IsOpen());
        LogEntry entry;
        entry.severity = Severity::Error;
        entry.text = "disk full";
        entry.values = {{"class", "postgres"}};
        sink.Write(entry);
    }
    // The file existed before, yet after the sink has used it the mode is owner read and write
    // only.
    EXPECT_EQ(file.Mode(), 0600u);
    const std::vector<std::string> lines = ReadLines(file.Path());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "earlier line");
    // A time stamp, then the entry's line.
    EXPECT_EQ(lines[1].substr(lines[1].find(' ') + 1), "error: disk full class=postgres");
}

// A sink that takes only the severities it names.
class ChoosySink : public CapturingLogSink {
public:
    explicit ChoosySink(Severity least) : m_least(least) {}
    // Logging asks Takes whether this sink receives an entry of the given severity.
    bool Takes(Severity severity) const override { return severity >= m_least; }

private:
    const Severity m_least;
};

TEST_F(LoggingTest, SinksGetOnlyWhatTheyTakeAndSomeoneListensWhenAnyTakes) {
    Logging::SetStderrThreshold(Severity::Fatal);
    auto errorsOnly = std::make_shared<ChoosySink>(Severity::Error);
    Logging::AddSink(errorsOnly);
    // A severity is heard when standard error or any sink takes it. With standard error at Fatal
    // and this sink at Error, no one takes Warning.
    EXPECT_FALSE(Logging::IsListening(Severity::Warning));
    EXPECT_TRUE(Logging::IsListening(Severity::Error)); // exactly the sink's least severity
    LogMessage(Severity::Warning, "unheard");
    LogMessage(Severity::Error, "heard");
    ASSERT_EQ(errorsOnly->Entries().size(), 1u);
    EXPECT_EQ(errorsOnly->Entries()[0].text, TString("heard"));

    // Standard error alone now makes Warning heard, while Info still has no listener.
    Logging::SetStderrThreshold(Severity::Warning); // standard error takes warnings again
    EXPECT_TRUE(Logging::IsListening(Severity::Warning));
    EXPECT_FALSE(Logging::IsListening(Severity::Info));
    // Sinks are global, so this one is removed for later tests.
    Logging::RemoveSink(errorsOnly);
}
