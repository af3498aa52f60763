// Scrubbing free text (server versions, driver names and versions) before it leaves as telemetry.
#include "core/telemetry.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <functional>

namespace {
const QString kSecret = "<secret>";
const QString kPath = "<path>";
const QString kAddress = "<address>";
constexpr size_t kMaxInput = 4096;

// Replaces every match that `isHit` (when given) accepts.
void ReplaceMatches(QString& text, const QRegularExpression& re, const QString& marker,
                    const std::function<bool(const QRegularExpressionMatch&)>& isHit = nullptr) {
    QString out;
    int last = 0;
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    bool changed = false;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (isHit && !isHit(m))
            continue;
        out += text.midRef(last, m.capturedStart() - last);
        out += marker;
        last = m.capturedEnd();
        changed = true;
    }
    if (changed) {
        out += text.midRef(last);
        text = out;
    }
}

// Random tokens switch often between upper case, lower case and digits; names and words do not.
bool LooksRandom(const QString& run) {
    int digits = 0, letters = 0, switches = 0, counted = 0;
    int previous = -1;
    for (const QChar c : run) {
        int cls;
        if (c.isDigit()) {
            cls = 0;
            ++digits;
        } else if (c.isUpper()) {
            cls = 1;
            ++letters;
        } else if (c.isLower()) {
            cls = 2;
            ++letters;
        } else {
            continue; // separators and padding do not count
        }
        if (previous >= 0 && cls != previous)
            ++switches;
        previous = cls;
        ++counted;
    }
    return digits >= 2 && letters >= 2 && counted >= 20 && switches * 10 >= (counted - 1) * 4;
}

// The longest run of characters that hex and base64-like tokens are made of.
int LongestTokenRun(const QString& text) {
    int longest = 0, run = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool inToken = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                             u == '+' || u == '/' || u == '_' || u == '-' || u == 'x';
        run = inToken ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

struct Patterns {
    // Every pattern starts only where a run of its characters starts, and runs are matched possessively,
    // so scrubbing stays linear in the length of the text.
    QRegularExpression url{R"((?<![A-Za-z0-9+.\-])[A-Za-z][A-Za-z0-9+.\-]*+://[^\s"'<>]+)"};
    QRegularExpression bearer{R"((?i)\b(bearer)\s+[^\s"']+)"};
    // Any key=value or key: value; whether the key names a credential is decided in code.
    QRegularExpression keyValue{
        R"((?<![A-Za-z0-9_.\-])([A-Za-z0-9_.\-]++)(\s*+[=:]\s*+)("[^"]*"|'[^']*'|\{[^}]*\}|[^\s;,&]+))"};
    QRegularExpression credentialKey{R"((?i)pass|pwd|secret|token|key|auth|cred|sig|session|uid|user)"};
    QRegularExpression email{
        R"((?<![A-Za-z0-9._%+\-])[A-Za-z0-9._%+\-]++@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*)"};
    // Segments may hold spaces ("Program Files") as long as another separator follows them.
    QRegularExpression windowsPath{
        R"((?<![A-Za-z0-9])[A-Za-z]:[\\/](?:[^\\/\s"'<>|]+(?: +[^\\/\s"'<>|]+)*[\\/])*[^\\/\s"'<>|]*)"};
    QRegularExpression uncPath{R"(\\\\(?:[^\\\s"'<>|]+(?: +[^\\\s"'<>|]+)*\\)*[^\\\s"'<>|]*)"};
    QRegularExpression unixPath{
        R"((?<![A-Za-z0-9_.\-~])(?:~|\.{1,2})?/(?=[^\s"'<>/])(?:[^/\s"'<>]+(?: +[^/\s"'<>]+)*/)*[^/\s"'<>]*)"};
    QRegularExpression ipv6{
        R"((?i)\[?(?<![0-9a-z:])(?:[0-9a-f]{0,4}:){2,7}[0-9a-f]{0,4}(?![0-9a-z:])\]?(?::\d{1,5})?)"};
    QRegularExpression ipv4{
        R"((?<![0-9.])((?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(?:\.(?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3})(:\d{1,5})?(?![0-9]|\.\d))"};
    QRegularExpression hostPort{
        R"((?<![A-Za-z0-9.\-])(?=[A-Za-z0-9.\-]*[A-Za-z])[A-Za-z0-9](?:[A-Za-z0-9\-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9\-]+)*:\d{2,5}(?![\d.]))"};
    QRegularExpression uuid{
        R"((?i)(?<![0-9a-z])[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}(?![0-9a-z]))"};
    QRegularExpression jwt{R"(eyJ[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]*)"};
    QRegularExpression hex{R"((?<![0-9A-Za-z])(?:0x)?[0-9A-Fa-f]{16,}+(?![0-9A-Za-z]))"};
    QRegularExpression token{R"((?<![A-Za-z0-9+/_\-])[A-Za-z0-9+/_\-]{20,}+={0,2}+(?![A-Za-z0-9+/_\-=]))"};
};

// QRegularExpression objects are reentrant, not shared: one set per thread.
const Patterns& ThreadPatterns() {
    thread_local const Patterns patterns;
    return patterns;
}
} // namespace

std::string TelemetryHelper::SanitizeString(const std::string& input) {
    if (input.empty())
        return input;
    // Nothing a driver reports as a name or version is this long; refuse rather than scrub it partly.
    if (input.size() > kMaxInput)
        return "<too long>";
    QString text = QString::fromUtf8(input.data(), int(input.size()));
    const Patterns& p = ThreadPatterns();

    // Each pass runs only when the text holds what its pattern needs; most driver texts skip nearly all.
    const auto has = [&text](const char* piece) {
        return text.contains(QLatin1String(piece));
    };
    const auto hasChar = [&text](char c) {
        return text.contains(QLatin1Char(c));
    };

    // Whole addresses first, so that a password inside a URL or a path inside a URL goes with it.
    if (has("://"))
        ReplaceMatches(text, p.url, kAddress);
    // (A case-sensitive probe for the common spellings; the pattern itself ignores case.)
    if (has("earer") || has("EARER"))
        ReplaceMatches(text, p.bearer, "Bearer " + kSecret);
    // Keep the key, drop the value: "PWD=<secret>". A pair whose key is harmless is stepped over only up
    // to its value, which may itself be a pair ("x:user=bob").
    for (int from = 0; hasChar('=') || hasChar(':');) {
        const QRegularExpressionMatch m = p.keyValue.match(text, from);
        if (!m.hasMatch())
            break;
        if (p.credentialKey.match(m.capturedRef(1)).hasMatch()) {
            text.replace(m.capturedStart(3), m.capturedLength(3), kSecret);
            from = m.capturedStart(3) + kSecret.size();
        } else {
            from = m.capturedEnd(2);
        }
    }
    if (hasChar('@'))
        ReplaceMatches(text, p.email, kAddress);
    if (has("eyJ"))
        ReplaceMatches(text, p.jwt, kSecret);
    if (hasChar('-'))
        ReplaceMatches(text, p.uuid, kSecret);
    if (has(":\\") || has(":/"))
        ReplaceMatches(text, p.windowsPath, kPath);
    if (has("\\\\"))
        ReplaceMatches(text, p.uncPath, kPath);
    if (hasChar('/'))
        ReplaceMatches(text, p.unixPath, kPath);
    if (hasChar(':')) {
        ReplaceMatches(text, p.ipv6, kAddress, [](const QRegularExpressionMatch& m) {
            // Times ("12:30:00") have two colons and no "::"; addresses have more, or the "::" shorthand.
            const QString s = m.captured(0);
            return s.contains("::") || s.count(':') >= 5;
        });
    }
    if (hasChar('.')) {
        const QString trimmed = text.trimmed();
        ReplaceMatches(text, p.ipv4, kAddress, [&](const QRegularExpressionMatch& m) {
            // A bare four-part number with nothing around it is a version ("17.10.5.1"), not an address.
            return m.capturedLength(2) > 0 || m.captured(0) != trimmed;
        });
    }
    if (hasChar(':'))
        ReplaceMatches(text, p.hostPort, kAddress);
    const int longestRun = LongestTokenRun(text);
    if (longestRun >= 16) {
        ReplaceMatches(text, p.hex, kSecret, [](const QRegularExpressionMatch& m) {
            for (const QChar c : m.captured(0))
                if (c.isDigit())
                    return true;
            return false;
        });
    }
    if (longestRun >= 20) {
        ReplaceMatches(text, p.token, kSecret,
                       [](const QRegularExpressionMatch& m) { return LooksRandom(m.captured(0)); });
    }
    return text.toStdString();
}
