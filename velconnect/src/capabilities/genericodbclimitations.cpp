/*
 * Collects limitations detected in a generic ODBC driver and turns them into a report. Each
 * limitation carries a type, a level, an extract recommendation, and a message whose %1 is
 * replaced by its argument. AddLimitation logs each new limitation unless logging is suppressed,
 * while AddLimitations appends without logging. FormatLimitations finds the worst recommendation,
 * lists the limitations at that recommendation first under a summary line, then appends the rest
 * as sorted sections by level.
 */
#include "velconnect/capabilities/genericodbclimitations.h"

#include "velconnect/strings/modulestrings.h"

#include "core/logging.h"

#include <algorithm>

namespace {
using Limitations = GenericODBCLimitations;

const char* const kLogPrefix = "GenericODBCLimitations: Detected limitation: ";
const char* const kSectionSeparator = "-----";
// Message and argument both come from the driver's probe, and each %1 repeats the argument: one line of a
// report stays readable, and memory bounded, at this length.
constexpr int kMaxMessageLength = 4096;

TString FormatMessage(const Limitations::Limitation& limitation) {
    // The message is used as the format string, so each %1 becomes the argument, and the text is
    // limited to kMaxMessageLength.
    return TFormatString(limitation.message).arg(limitation.argument).ToString(kMaxMessageLength);
}

// Maps the worst recommendation to the report title. ER_None and any unknown value get the general
// title, and the titles are English literals that are not looked up in the string table.
TString TitleFor(int32_t recommendation) {
    switch (recommendation) {
    case Limitations::ER_Unsupported:
        return "ODBC Limitations - Extract Unsupported";
    case Limitations::ER_Required:
        return "ODBC Limitations - Extract Required";
    case Limitations::ER_Recommended:
        return "ODBC Limitations - Extract Recommended";
    default:
        return "ODBC Limitations - General";
    }
}

void AppendSection(std::vector<TString>& lines, uint32_t headingId, const TString& dataSourceName,
                   std::vector<TString> group) {
    // An empty group adds nothing, neither a heading nor a separator.
    if (group.empty())
        return;
    // The separator goes only between groups of output. It also appears before the first section
    // if the caller passed lines that are not empty.
    if (!lines.empty())
        lines.push_back(kSectionSeparator);
    lines.push_back(VelConnectStrings::LookupFormat(headingId).arg(dataSourceName).ToString());
    // Each section is sorted by TString ordering, independent of the order in which limitations
    // were added.
    std::sort(group.begin(), group.end());
    lines.insert(lines.end(), group.begin(), group.end());
}
} // namespace

GenericODBCLimitations::GenericODBCLimitations(bool suppressLogging) : m_suppressLogging(suppressLogging) {}
GenericODBCLimitations::GenericODBCLimitations(const GenericODBCLimitations&) = default;
GenericODBCLimitations::GenericODBCLimitations(GenericODBCLimitations&&) noexcept = default;
GenericODBCLimitations& GenericODBCLimitations::operator=(const GenericODBCLimitations&) = default;
GenericODBCLimitations& GenericODBCLimitations::operator=(GenericODBCLimitations&&) noexcept = default;
GenericODBCLimitations::~GenericODBCLimitations() = default;

void GenericODBCLimitations::AddLimitation(LimitationType type, LimitationLevel level,
                                           ExtractRecommendation recommendation, const TString& message,
                                           const TString& argument) {
    const Limitation limitation{type, level, recommendation, message, argument};
    m_limitations.push_back(limitation);
    // Logged immediately when added, so each limitation is logged once at this point.
    LogLimitation(limitation);
}

void GenericODBCLimitations::AddLimitations(const std::vector<Limitation>& limitations) {
    // Appended without logging.
    m_limitations.insert(m_limitations.end(), limitations.begin(), limitations.end());
}

void GenericODBCLimitations::Clear() {
    m_limitations.clear();
}

const std::vector<GenericODBCLimitations::Limitation>& GenericODBCLimitations::GetLimitations() const {
    return m_limitations;
}

void GenericODBCLimitations::LogLimitation(Limitation limitation) const {
    // Limitations with an empty message are skipped here and in the report.
    if (limitation.message.isEmpty())
        return;
    const TString text = FormatMessage(limitation);
    if (!m_suppressLogging)
        LogMessage(Severity::Info, kLogPrefix + text);
}

TString GenericODBCLimitations::FormatLimitations(const TString& dataSourceName, std::vector<TString>& lines,
                                                  TString& title) const {
    // Worst is the largest numeric recommendation among limitations that have a message, and
    // ER_None when there are none.
    int32_t worst = ER_None;
    for (const Limitation& l : m_limitations)
        if (!l.message.isEmpty())
            worst = std::max<int32_t>(worst, l.recommendation);
    title = TitleFor(worst);

    std::vector<TString> primary, errors, warnings, remarks;
    for (const Limitation& l : m_limitations) {
        if (l.message.isEmpty())
            continue;
        TString text = FormatMessage(l);
        // When worst is ER_None, nothing counts as primary and every limitation is placed by its
        // level instead.
        if (worst != ER_None && l.recommendation == worst)
            primary.push_back(std::move(text));
        else if (l.level == LL_Error)
            errors.push_back(std::move(text));
        else if (l.level == LL_Warning)
            warnings.push_back(std::move(text));
        else if (l.level == LL_Remark)
            remarks.push_back(std::move(text));
        // LL_Unlisted and unknown levels are not shown.
    }

    TString summary;
    // Without primary entries, the summary is the general warning string and it is not added to
    // the lines.
    if (primary.empty()) {
        summary = VelConnectStrings::LookupString(VelConnectStrings::IDS_GENERICODBC_LIMITATION_WARNING);
    } else {
        switch (worst) {
        case ER_Recommended:
            summary = VelConnectStrings::LookupString(VelConnectStrings::IDS_GENERICODBC_EXTRACT_RECOMMENDED);
            lines.push_back(summary);
            break;
        case ER_Required:
            // For Required, the lines get the detailed text while the returned summary is the
            // short one; Recommended and Unsupported push the summary itself.
            lines.push_back(
                VelConnectStrings::LookupString(VelConnectStrings::IDS_GENERICODBC_EXTRACT_REQUIRED_DETAILS));
            summary = VelConnectStrings::LookupString(VelConnectStrings::IDS_GENERICODBC_EXTRACT_REQUIRED);
            break;
        case ER_Unsupported:
            summary = VelConnectStrings::LookupString(VelConnectStrings::IDS_GENERICODBC_EXTRACT_UNSUPPORTED);
            lines.push_back(summary);
            break;
        // For any other worst value, no summary line is written and the summary stays empty, but
        // the primary entries are still listed.
        default:
            break;
        }
        std::sort(primary.begin(), primary.end());
        lines.insert(lines.end(), primary.begin(), primary.end());
    }

    // Sections always follow in the fixed order of errors, warnings, then remarks.
    AppendSection(lines, VelConnectStrings::IDP_GENERICODBC_LIMITATION_ERROR, dataSourceName,
                  std::move(errors));
    AppendSection(lines, VelConnectStrings::IDP_GENERICODBC_LIMITATION_WARNING, dataSourceName,
                  std::move(warnings));
    AppendSection(lines, VelConnectStrings::IDP_GENERICODBC_LIMITATION_REMARK, dataSourceName,
                  std::move(remarks));
    // The summary is returned, while lines and title are outputs; lines is appended to, never
    // cleared.
    return summary;
}
