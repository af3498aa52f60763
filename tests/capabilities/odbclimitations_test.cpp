/*
 * Tests how GenericODBCLimitations collects driver limitations and how FormatLimitations turns
 * them into a report. FormatLimitations overwrites the caller's title, returns a summary and
 * appends lines to the caller's vector. Adding one limitation logs its filled-in message at Info
 * level; bulk additions and suppressed instances do not log. The expected texts are English, as
 * seen on a thread without a session; the last test sets a German session locale. The fixture
 * captures every log entry while a test runs.
 */
#include "velconnect/capabilities/genericodbclimitations.h"
#include "velconnect/strings/modulestrings.h"

#include "core/context.h"
#include "core/logging.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using L = GenericODBCLimitations;

// What a user sees on a thread without a session (English).
const TString kGeneralSummary =
    "The basic capabilities required by Velorix are available with this ODBC driver. "
    "However, we've detected that it does not support everything used by Velorix.";
// This text is both the summary and the heading line of the primary group when an extract is
// recommended.
const TString kRecommended =
    "This ODBC driver does not support all the capabilities used by Velorix. While many "
    "capabilities are available, you may want to create a Velorix data extract for "
    "complete functionality.";
// This is the heading line of the Required primary group, while kRequired is the summary.
const TString kRequiredDetails = "This ODBC driver does not support important capabilities used by Velorix.";
const TString kRequired = "Create a Velorix data extract to use the full functionality of Velorix.";
const TString kUnsupported =
    "This ODBC driver has significant limitations and does not support important "
    "capabilities used by Velorix. You will experience limited functionality and may not "
    "be able to query the data source or create a data extract.";
// The section headings quote the data-source name passed to FormatLimitations.
const TString kErrors = "Velorix identified the following errors for the ODBC data source named 'Sales DSN':";
const TString kWarnings =
    "Velorix identified the following warnings for the ODBC data source named 'Sales DSN':";
const TString kRemarks = "Velorix has the following remarks for the ODBC data source named 'Sales DSN':";
// The separator goes between sections, and also between a new report and lines already in the
// vector.
const TString kSep = "-----";

const TString kGeneral = "ODBC Limitations - General";

struct ReportCase {
    const char* what;
    std::vector<L::Limitation> limitations;
    TString title;
    TString summary;
    std::vector<TString> lines;
};

// Builds an LT_General limitation; the argument replaces %1 in the message.
L::Limitation Lim(L::LimitationLevel level, L::ExtractRecommendation rec, const char* message,
                  const char* argument = "") {
    return L::Limitation{L::LT_General, level, rec, message, argument};
}

std::vector<TString> Texts(const std::vector<LogEntry>& entries) {
    std::vector<TString> out;
    for (const LogEntry& e : entries)
        out.push_back(e.text);
    return out;
}

const std::vector<ReportCase>& ReportCases() {
    // The worst recommendation present (Unsupported, then Required, then Recommended) picks the
    // title and summary, and its limitations form a primary group that comes first, sorted, even
    // at the unlisted level. The others go into error, warning and remark sections in that order,
    // each sorted. A recommendation below the worst falls back to its level, as "lesser" does.
    // Unlisted or unknown levels, such as 7, and empty messages appear nowhere; an empty message
    // with Unsupported does not raise the title either.
    static const std::vector<ReportCase> cases = {
        {"no limitations", {}, kGeneral, kGeneralSummary, {}},
        {"one primary limitation, formatted, and not repeated as a warning",
         {Lim(L::LL_Warning, L::ER_Required, "The driver does not support %1.", "LEFT JOIN")},
         "ODBC Limitations - Extract Required",
         kRequired,
         {kRequiredDetails, "The driver does not support LEFT JOIN."}},
        {"primary group sorted, then an error section after the separator",
         {Lim(L::LL_Warning, L::ER_Recommended, "b: no %1", "TOP"),
          Lim(L::LL_Error, L::ER_None, "c: no subqueries"),
          Lim(L::LL_Remark, L::ER_Recommended, "a: slow metadata")},
         "ODBC Limitations - Extract Recommended",
         kRecommended,
         {kRecommended, "a: slow metadata", "b: no TOP", kSep, kErrors, "c: no subqueries"}},
        {"no primary group: sections in order errors, warnings, remarks, each sorted",
         {Lim(L::LL_Remark, L::ER_None, "r2"), Lim(L::LL_Warning, L::ER_None, "w1"),
          Lim(L::LL_Remark, L::ER_None, "r1"), Lim(L::LL_Error, L::ER_None, "e1")},
         kGeneral,
         kGeneralSummary,
         {kErrors, "e1", kSep, kWarnings, "w1", kSep, kRemarks, "r1", "r2"}},
        {"unsupported wins; a lesser recommendation falls back to its level",
         {Lim(L::LL_Warning, L::ER_Recommended, "lesser"), Lim(L::LL_Remark, L::ER_Unsupported, "worst")},
         "ODBC Limitations - Extract Unsupported",
         kUnsupported,
         {kUnsupported, "worst", kSep, kWarnings, "lesser"}},
        {"unlisted level is written nowhere outside the primary group",
         {Lim(L::LL_Unlisted, L::ER_None, "hidden"), Lim(L::LimitationLevel(7), L::ER_None, "odd level")},
         kGeneral,
         kGeneralSummary,
         {}},
        {"unlisted level inside the primary group is shown",
         {Lim(L::LL_Unlisted, L::ER_Required, "shown")},
         "ODBC Limitations - Extract Required",
         kRequired,
         {kRequiredDetails, "shown"}},
        {"empty messages are skipped, also for the worst recommendation",
         {Lim(L::LL_Error, L::ER_Unsupported, ""), Lim(L::LL_Warning, L::ER_None, "w")},
         kGeneral,
         kGeneralSummary,
         {kWarnings, "w"}},
    };
    return cases;
}

class GenericODBCLimitationsTest : public ::testing::Test {
protected:
    // Captures the log entries made during each test.
    ScopedLogCapture m_log;
};

TEST_F(GenericODBCLimitationsTest, FormatsTheReport) {
    for (const ReportCase& c : ReportCases()) {
        SCOPED_TRACE(c.what);
        L limitations;
        limitations.AddLimitations(c.limitations);
        std::vector<TString> lines;
        // The title starts non-empty so the test shows it is overwritten, not only filled in.
        TString title = "previous title";
        const TString summary = limitations.FormatLimitations("Sales DSN", lines, title);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(summary, c.summary);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(GenericODBCLimitationsTest, AppendsToLinesAndSeparatesFromWhatIsThere) {
    L limitations;
    limitations.AddLimitations({Lim(L::LL_Error, L::ER_None, "e1")});
    std::vector<TString> lines{"caller's line"};
    TString title;
    limitations.FormatLimitations("Sales DSN", lines, title);
    limitations.FormatLimitations("Sales DSN", lines, title);
    // The caller's line is not empty, so each of the two appended reports starts with a separator.
    const std::vector<TString> expected{"caller's line", kSep, kErrors, "e1", kSep, kErrors, "e1"};
    EXPECT_EQ(lines, expected);

    // With nothing to report the caller's lines stay as they are.
    L none;
    std::vector<TString> untouched{"caller's line"};
    // With no limitations, the general summary is returned and nothing is appended.
    EXPECT_EQ(none.FormatLimitations("Sales DSN", untouched, title), kGeneralSummary);
    EXPECT_EQ(untouched, std::vector<TString>{"caller's line"});
}

TEST_F(GenericODBCLimitationsTest, AddLimitationLogsTheFormattedMessage) {
    L limitations;
    // The unlisted limitation is still logged, with %1 filled in.
    limitations.AddLimitation(L::LT_Functions, L::LL_Unlisted, L::ER_None, "No support for %1", "MEDIAN");
    // An empty message is stored but not logged, and its argument is ignored.
    limitations.AddLimitation(L::LT_Joins, L::LL_Error, L::ER_Required, "", "ignored");

    const std::vector<LogEntry> entries = m_log.Sink().Entries();
    ASSERT_EQ(entries.size(), 1u) << "an empty message is not logged";
    EXPECT_EQ(entries[0].text, TString("GenericODBCLimitations: Detected limitation: No support for MEDIAN"));
    EXPECT_EQ(entries[0].severity, Severity::Info);

    // Both are kept, with every field as given, in order of addition.
    const std::vector<L::Limitation>& stored = limitations.GetLimitations();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].type, L::LT_Functions);
    EXPECT_EQ(stored[0].level, L::LL_Unlisted);
    EXPECT_EQ(stored[0].message, TString("No support for %1"));
    EXPECT_EQ(stored[0].argument, TString("MEDIAN"));
    EXPECT_EQ(stored[1].type, L::LT_Joins);
    EXPECT_EQ(stored[1].recommendation, L::ER_Required);
    EXPECT_TRUE(stored[1].message.isEmpty());

    // The unlisted one is in the log but not in the report.
    std::vector<TString> lines;
    TString title;
    // The unlisted entry and the empty-message entry both stay out of the report, so the general
    // summary comes back.
    EXPECT_EQ(limitations.FormatLimitations("Sales DSN", lines, title), kGeneralSummary);
    EXPECT_TRUE(lines.empty());
}

TEST_F(GenericODBCLimitationsTest, MessagesAreFilledOnceAndStayBounded) {
    // The ellipsis is a single character.
    const TString ellipsis(QChar(0x2026));
    // An argument's own %1 is not expanded again; every %1 in the message is replaced. Two
    // 2048-character arguments make exactly 4096 characters, which are kept. Adding "!" makes
    // 4097, which is cut to 4095 characters plus the ellipsis. Filling 150000 placeholders with a
    // 300000-character argument is bounded to the same 4096.
    const struct {
        const char* what;
        TString message;
        TString argument;
        TString shown;
    } cases[] = {
        {"an argument's own %1 stays as it is", "no %1 here", "%1%1", "no %1%1 here"},
        {"every %1 takes the argument", "%1, %1 and %1", "TOP", "TOP, TOP and TOP"},
        {"4096 characters exactly", "%1%1", TString(std::string(2048, 'a')), TString(std::string(4096, 'a'))},
        {"longer lines are cut to 4096", "%1%1!", TString(std::string(2048, 'a')),
         TString(std::string(4095, 'a')) + ellipsis},
        {"many placeholders with a long argument", TString("%1").repeated(150000),
         TString(std::string(300000, 'A')), TString(std::string(4095, 'A')) + ellipsis},
    };
    for (const auto& c : cases) {
        // The sink is cleared on each pass so it holds only this case's entry.
        m_log.Sink().Clear();
        L limitations;
        limitations.AddLimitation(L::LT_Functions, L::LL_Error, L::ER_None, c.message, c.argument);
        std::vector<TString> lines;
        TString title;
        limitations.FormatLimitations("Sales DSN", lines, title);
        EXPECT_EQ(lines, (std::vector<TString>{kErrors, c.shown})) << c.what;
        const std::vector<LogEntry> entries = m_log.Sink().Entries();
        ASSERT_EQ(entries.size(), 1u) << c.what;
        // The log line shows the same bounded text as the report.
        EXPECT_EQ(entries[0].text, "GenericODBCLimitations: Detected limitation: " + c.shown) << c.what;
    }
}

TEST_F(GenericODBCLimitationsTest, SuppressedAndBulkAdditionsDoNotLog) {
    // Passing true suppresses logging; the copy, and copy assignment from it, keep that setting,
    // so copyTarget's addition is not logged either.
    L suppressed(true);
    suppressed.AddLimitation(L::LT_Metadata, L::LL_Error, L::ER_None, "No SQLForeignKeys", "");
    const L copy = suppressed; // the copy keeps the setting
    L copyTarget;
    copyTarget = copy;
    copyTarget.AddLimitation(L::LT_Metadata, L::LL_Error, L::ER_None, "No SQLPrimaryKeys", "");

    L bulk;
    bulk.AddLimitation(L::LT_General, L::LL_Remark, L::ER_None, "first", "");
    // The single AddLimitation above did log, so the sink is cleared before AddLimitations, which
    // adds its entries without logging.
    m_log.Sink().Clear();
    bulk.AddLimitations(
        {Lim(L::LL_Warning, L::ER_None, "second"), Lim(L::LL_Error, L::ER_Required, "third")});

    EXPECT_TRUE(Texts(m_log.Sink().Entries()).empty());
    ASSERT_EQ(copyTarget.GetLimitations().size(), 2u);
    ASSERT_EQ(bulk.GetLimitations().size(), 3u);
    EXPECT_EQ(bulk.GetLimitations()[0].message, TString("first"));
    EXPECT_EQ(bulk.GetLimitations()[2].message, TString("third"));

    bulk.Clear();
    EXPECT_TRUE(bulk.GetLimitations().empty());
}

TEST_F(GenericODBCLimitationsTest, ReportFollowsTheSessionLanguage) {
    auto session = std::make_shared<SessionContext>();
    session->sessionId = "s1";
    session->locale = "de_DE";
    // The session is current for this thread while scope lives, so lookups follow its de_DE
    // locale.
    SessionScope scope(session);

    L limitations;
    limitations.AddLimitations(
        {Lim(L::LL_Warning, L::ER_Required, "primary"), Lim(L::LL_Error, L::ER_None, "an error")});
    std::vector<TString> lines;
    TString title;
    const TString summary = limitations.FormatLimitations("Sales DSN", lines, title);

    const TString germanSummary = VelConnectStrings::LookupStringForLocale(
        VelConnectStrings::IDS_GENERICODBC_EXTRACT_REQUIRED, "de_DE");
    const TString germanHeading =
        TFormatString(VelConnectStrings::LookupStringForLocale(
                          VelConnectStrings::IDP_GENERICODBC_LIMITATION_ERROR, "de_DE"))
            .arg("Sales DSN");
    // The German text must differ from the English one, or the next check would not prove a
    // translation.
    ASSERT_NE(germanSummary, kRequired);
    EXPECT_EQ(summary, germanSummary);
    EXPECT_EQ(title, TString("ODBC Limitations - Extract Required")) << "titles are not translated";
    // The five lines are the Required details heading, "primary", the separator, the error heading
    // and "an error".
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], VelConnectStrings::LookupStringForLocale(
                            VelConnectStrings::IDS_GENERICODBC_EXTRACT_REQUIRED_DETAILS, "de_DE"));
    EXPECT_EQ(lines[3], germanHeading);
    EXPECT_TRUE(lines[3].contains("'Sales DSN'"));
}
} // namespace
