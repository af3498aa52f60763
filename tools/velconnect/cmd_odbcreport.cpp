// velconnect odbc-report: the limitation report a user sees for a generic ODBC driver, from a file of
// limitations.
#include "tool.h"

#include "velconnect/capabilities/genericodbclimitations.h"

#include "core/context.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

namespace tool {
namespace {
using L = GenericODBCLimitations;

// The defaults are the en_US language and UTF-8 for reading the file.
struct ReportOptions {
    std::string file;
    std::string locale = "en_US";
    std::string dataSource;
    Encoding encoding = Encoding::Utf8;
    bool json = false;
};

// Name and value pairs used to parse a column, and to list the accepted names when parsing fails.
template <class E> struct Named {
    const char* name;
    E value;
};

// Accepted names for the first column. Their order here is also the order shown in the error
// message.
const Named<L::LimitationType> kTypes[] = {
    {"general", L::LT_General},
    {"driver", L::LT_Driver},
    {"metadata", L::LT_Metadata},
    {"data-types", L::LT_DataTypes},
    {"sql-grammar", L::LT_SQLGrammar},
    {"functions", L::LT_Functions},
    {"joins", L::LT_Joins},
    {"subqueries", L::LT_Subqueries},
    {"temp-tables", L::LT_TempTables},
    {"transactions", L::LT_Transactions},
};
const Named<L::LimitationLevel> kLevels[] = {{"remark", L::LL_Remark},
                                             {"unlisted", L::LL_Unlisted},
                                             {"warning", L::LL_Warning},
                                             {"error", L::LL_Error}};
const Named<L::ExtractRecommendation> kRecommendations[] = {{"none", L::ER_None},
                                                            {"recommended", L::ER_Recommended},
                                                            {"required", L::ER_Required},
                                                            {"unsupported", L::ER_Unsupported}};

// A name (any case) or the number of a known value.
template <class E, size_t N>
E ParseNamed(const Named<E> (&table)[N], const TString& text, const char* what, const std::string& where) {
    // Whitespace around the column is ignored. A decimal number matches the entry with that enum
    // value. The first matching entry wins, so a name is tried before any later entry's number.
    const TString t = text.trimmed();
    for (const Named<E>& n : table)
        if (t.Equals(n.name, 0) || t == TString::Number(int(n.value)))
            return n.value;
    // The expected names are listed in table order, e.g. "remark, unlisted, warning, error" for
    // levels.
    std::string known;
    for (const Named<E>& n : table)
        known += (known.empty() ? "" : ", ") + std::string(n.name);
    throw Failure(where + ": unknown " + what + " '" + Printable(t) + "' (expected one of: " + known + ")");
}

std::vector<L::Limitation> ReadLimitations(const std::string& path, Encoding encoding) {
    const std::vector<TString> lines = Lines(ReadTextFile(path, encoding));
    std::vector<L::Limitation> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TString& line = lines[i];
        // Blank lines and lines whose trimmed text starts with "#" are skipped. They still count
        // toward the line numbers used in messages.
        if (line.trimmed().isEmpty() || line.trimmed().StartsWith("#"))
            continue;
        const std::string where = path + ":" + std::to_string(i + 1);
        // Splitting is on every tab, so a message that itself holds a tab yields too many columns
        // and is rejected.
        const std::vector<TString> cols = line.Split('\t');
        if (cols.size() != 4 && cols.size() != 5)
            throw Failure(where +
                          ": expected 4 or 5 tab-separated columns (type, level, recommendation, "
                          "message[, argument]), found " +
                          std::to_string(cols.size()));
        L::Limitation l;
        l.type = ParseNamed(kTypes, cols[0], "limitation type", where);
        l.level = ParseNamed(kLevels, cols[1], "level", where);
        l.recommendation = ParseNamed(kRecommendations, cols[2], "extract recommendation", where);
        // The message and argument are kept untrimmed; only the three named columns are trimmed by
        // ParseNamed.
        l.message = cols[3];
        if (cols.size() == 5)
            l.argument = cols[4];
        out.push_back(l);
    }
    return out;
}

// For example, "dir/odbc.limits.txt" gives "odbc.limits". A name whose only dot is at its start,
// such as ".txt", is kept whole.
std::string Stem(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void Run(const ReportOptions& o) {
    const std::vector<L::Limitation> found = ReadLimitations(o.file, o.encoding);

    // The report's texts follow the thread's session language.
    auto session = std::make_shared<SessionContext>();
    session->sessionId = "velconnect-odbc-report";
    session->locale = LanguageUtils::ToISOCode(TString(o.locale));
    // The scope stays alive until Run returns, so the limitations are added and formatted under
    // this session.
    SessionScope scope(session);

    L limitations;
    // Limitations are added in file order.
    for (const L::Limitation& l : found)
        limitations.AddLimitation(l.type, l.level, l.recommendation, l.message, l.argument);

    const TString dataSource(o.dataSource.empty() ? Stem(o.file) : o.dataSource);
    std::vector<TString> lines;
    TString title;
    // The title and the lines come back through the out-parameters, and the summary is the return
    // value.
    const TString summary = limitations.FormatLimitations(dataSource, lines, title);

    if (o.json) {
        PrintJson({{"dataSource", Utf8(dataSource)},
                   {"locale", Utf8(session->locale)},
                   {"title", Utf8(title)},
                   {"summary", Utf8(summary)},
                   {"lines", TextList(lines)}});
        return;
    }
    // Text output is the title, a blank line, then the summary. Another blank line separates the
    // summary from the detail lines only when there are any.
    std::cout << Utf8(title) << "\n\n" << Utf8(summary) << "\n";
    if (!lines.empty())
        std::cout << "\n";
    for (const TString& line : lines)
        std::cout << Utf8(line) << "\n";
}
} // namespace

void AddOdbcReportCommand(CLI::App& app) {
    auto o = std::make_shared<ReportOptions>();
    CLI::App* cmd = app.add_subcommand(
        "odbc-report",
        "Show the limitation report of a generic ODBC driver (title, summary, lines) from a file of "
        "limitations");
    cmd->add_option("file", o->file,
                    "tab-separated lines: type, level (error|warning|remark|unlisted), recommendation "
                    "(none|recommended|required|unsupported), message (may hold %1), optional argument; "
                    "'#' starts a comment")
        ->required();
    cmd->add_option("--locale", o->locale, "session language, e.g. de_DE (unknown ones fall back to English)")
        ->capture_default_str();
    cmd->add_option("--data-source", o->dataSource,
                    "data source name in the headings (default: the file's name)");
    AddEncodingOption(cmd, o->encoding);
    cmd->add_flag("--json", o->json, "print JSON");
    cmd->callback([o] { Run(*o); });
}
} // namespace tool
