// Scrubbing free text (server versions, driver names and versions) before it leaves in a log line or a
// telemetry event. Such texts are made of product words, version numbers and platform words, so the scrub
// keeps what looks like one of those and masks everything else: a secret of a shape nobody thought of is
// masked all the same. A few shapes get a pass of their own first, because their pieces can look harmless
// while the whole is not: the value after a key that names a secret, the credential after an
// authorization scheme, key blocks, addresses and paths.
#include "core/telemetry.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {
const QString kSecret = QStringLiteral("<secret>");
const QString kPath = QStringLiteral("<path>");
const QString kAddress = QStringLiteral("<address>");
constexpr size_t kMaxInput = 4096;
// Nothing harmless runs this long without a blank or a bracket.
constexpr int kMaxChunk = 64;
constexpr int kMaxWord = 20;
constexpr int kMaxAcronym = 12;
constexpr int kMaxDigits = 8;
constexpr int kPercentDecodingRounds = 3;

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool IsLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// URL encoding is undone so that "password%3Dx" meets the same rules as "password=x"; a few rounds undo
// double encoding too.
QString PercentDecoded(const QString& text) {
    QString current = text;
    for (int round = 0; round < kPercentDecodingRounds && current.contains(u'%'); ++round) {
        const QByteArray in = current.toUtf8();
        QByteArray out;
        out.reserve(in.size());
        bool changed = false;
        for (int i = 0; i < in.size(); ++i) {
            const int high = i + 2 < in.size() && in[i] == '%' ? HexValue(in[i + 1]) : -1;
            const int low = high >= 0 ? HexValue(in[i + 2]) : -1;
            if (low < 0) {
                out += in[i];
                continue;
            }
            out += char(high * 16 + low);
            i += 2;
            changed = true;
        }
        if (!changed)
            break;
        current = QString::fromUtf8(out);
    }
    return current;
}

// Invisible format characters (zero-width spaces, direction marks) would split a secret into harmless
// looking pieces; they carry nothing a reader needs.
void RemoveFormatCharacters(QString& text) {
    const auto isFormat = [](QChar c) {
        return c.unicode() >= 0xAD && c.category() == QChar::Other_Format;
    };
    if (std::none_of(text.cbegin(), text.cend(), isFormat))
        return;
    const auto kept = std::remove_if(text.begin(), text.end(), isFormat);
    text.truncate(int(kept - text.begin()));
}

// "-----BEGIN ... KEY-----" to its END line (or to the end of a cut text).
void MaskKeyBlocks(QString& text) {
    for (int from = 0;;) {
        const int begin = text.indexOf(QLatin1String("-----BEGIN"), from);
        if (begin < 0)
            return;
        int end = text.indexOf(QLatin1String("-----END"), begin);
        if (end >= 0) {
            const int close = text.indexOf(QLatin1String("-----"), end + 8);
            end = close < 0 ? -1 : close + 5;
        }
        if (end < 0)
            end = text.size();
        text.replace(begin, end - begin, kSecret);
        from = begin + kSecret.size();
    }
}

bool IsKeyCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.';
}

// Key names that carry a secret or name a person: PWD, client_secret, x-api-key, AccountKey, Authorization,
// UID, sessionid, ...
bool NamesASecret(const QString& key) {
    static const char* const stems[] = {"pass", "pwd",     "secret", "token", "key",   "auth",   "cred",
                                        "sig",  "session", "uid",    "user",  "login", "cookie", "private"};
    for (const char* stem : stems)
        if (key.contains(QLatin1String(stem), Qt::CaseInsensitive))
            return true;
    return false;
}

// The key that ends before `end`, blanks skipped: a quoted key as JSON writes it, or a run of key
// characters with up to two words before it ("Access Key ID"). Empty when there is none.
QString KeyBefore(const QString& text, int end, int* keyStart) {
    int j = end;
    while (j > 0 && IsBlank(text[j - 1]))
        --j;
    if (j >= 2 && (text[j - 1] == u'"' || text[j - 1] == u'\'')) {
        const int open = text.lastIndexOf(text[j - 1], j - 2);
        if (open < 0)
            return {};
        *keyStart = open;
        return text.mid(open + 1, j - 2 - open);
    }
    int k = j;
    for (int words = 1;; ++words) {
        while (k > 0 && IsKeyCharacter(text[k - 1]))
            --k;
        if (words == 3 || k < 2 || text[k - 1] != u' ' || !IsKeyCharacter(text[k - 2]))
            break;
        --k;
    }
    *keyStart = k;
    return text.mid(k, j - k);
}

// Where a value that starts at `from` ends. A quoted or braced value ends after its closing character (a
// doubled closing character, or a backslash inside quotes, escapes one); an unterminated one runs to the
// end of the text. A bare value ends at its line's end and at ';' (as in connection strings), or, as an
// element's text, at the next tag.
int ValueEnd(const QString& text, int from, bool elementText) {
    const int n = text.size();
    if (from >= n)
        return n;
    const QChar open = text[from];
    const QChar close = open == u'{' ? QChar(u'}') : open;
    if (open == u'"' || open == u'\'' || open == u'`' || open == u'{') {
        for (int i = from + 1; i < n; ++i) {
            if (text[i] == u'\\' && open != u'{') {
                ++i;
            } else if (text[i] == close) {
                if (i + 1 < n && text[i + 1] == close)
                    ++i;
                else
                    return i + 1;
            }
        }
        return n;
    }
    const QChar stop = elementText ? QChar(u'<') : QChar(u';');
    int i = from;
    while (i < n && text[i] != stop && !IsLineBreak(text[i]))
        ++i;
    return i;
}

// "PWD=x", "password : x", "\"client_secret\": \"x\"", "token => x", "<password>x</password>": the key
// stays, its whole value becomes the marker.
void MaskSecretValues(QString& text) {
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'=' && c != u':' && c != u'>')
            continue;
        int keyStart = 0;
        const QString key = KeyBefore(text, i, &keyStart);
        // An element's text follows "<key>"; the marker of an earlier pass is no element.
        const bool element = c == u'>';
        if (element && (keyStart == 0 || text[keyStart - 1] != u'<' ||
                        QStringView(text).mid(keyStart - 1, i + 1 - (keyStart - 1)) == kSecret))
            continue;
        if (key.isEmpty() || !NamesASecret(key))
            continue;
        int from = i + 1;
        if (!element) {
            while (from < text.size() && (text[from] == u'=' || text[from] == u':' || text[from] == u'>'))
                ++from;
            while (from < text.size() && IsBlank(text[from]))
                ++from;
        }
        const int end = ValueEnd(text, from, element);
        if (end > from) {
            text.replace(from, end - from, kSecret);
            from += kSecret.size();
        }
        i = from - 1;
    }
}

bool IsPlainLowerWord(const QString& word) {
    for (const QChar c : word)
        if (!c.isLower())
            return false;
    return true;
}

// Replaces every match that `isHit` (when given) accepts.
void ReplaceMatches(QString& text, const QRegularExpression& re, const QString& marker,
                    const std::function<bool(const QRegularExpressionMatch&)>& isHit = nullptr) {
    QString out;
    int last = 0;
    bool changed = false;
    for (QRegularExpressionMatchIterator it = re.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (isHit && !isHit(m))
            continue;
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += marker;
        last = m.capturedEnd();
        changed = true;
    }
    if (changed) {
        out += QStringView(text).mid(last);
        text = out;
    }
}

const char* const kSchemes[] = {"bearer", "basic", "digest", "negotiate", "ntlm", "token"};

// The credential after an authorization scheme ("Bearer x", "Basic x"). "Basic", "Digest" and "Token" are
// ordinary words too: an ordinary lower-case word after them stays. The pattern matches the credential
// alone, and only one that starts with a letter or digit, so a value masked before is left as it is.
void MaskSchemeCredentials(QString& text, const QRegularExpression& scheme) {
    // Most texts name no scheme: look for one at word starts before running the pattern.
    bool mentioned = false;
    for (int i = 0; i < text.size() && !mentioned; ++i) {
        if (i > 0 && text[i - 1].isLetterOrNumber())
            continue;
        const QStringView rest = QStringView(text).mid(i);
        mentioned = std::any_of(std::begin(kSchemes), std::end(kSchemes), [&rest](const char* name) {
            return rest.startsWith(QLatin1String(name), Qt::CaseInsensitive);
        });
    }
    if (!mentioned)
        return;
    ReplaceMatches(text, scheme, kSecret, [](const QRegularExpressionMatch& m) {
        const QString name = m.captured(1).toLower();
        const bool always = name == QLatin1String("bearer") || name == QLatin1String("negotiate") ||
                            name == QLatin1String("ntlm");
        return always || !IsPlainLowerWord(m.captured(0));
    });
}

// Letter runs that may stand beside digits in a harmless token: version and build words ("rc1", "CU18",
// "0ubuntu0", "pgdg120", "deb12u1", "jre11"), platforms ("amd64", "aarch64", "win32", "darwin21") and
// product or format names ("DB2", "ODBC3", "utf8mb4", "sha256").
bool IsKnownWord(QStringView word) {
    static const QSet<QString> words = {
        "alpha",  "b",      "beta",  "bit",   "bpo",     "build",  "cu",       "deb", "dev",    "el",
        "fc",     "ga",     "hf",    "jdk",   "jre",     "lts",    "nd",       "p",   "patch",  "pgdg",
        "pl",     "r",      "rc",    "rd",    "rel",     "rtm",    "sp",       "st",  "th",     "u",
        "ubuntu", "update", "v",     "aarch", "amd",     "arm",    "darwin",   "ia",  "le",     "linux",
        "macos",  "ppc",    "sparc", "win",   "windows", "x",      "gb",       "kb",  "mb",     "ms",
        "tb",     "ipv",    "md",    "sha",   "ssl",     "tls",    "ucs",      "utf", "db",     "java",
        "jdbc",   "mssql",  "mysql", "odbc",  "ojdbc",   "python", "psqlodbc", "sql", "sqlite", "msodbcsql"};
    return words.contains(word.toString().toLower());
}

// Words as people write them: lower case, upper case (acronyms are short), capitalised or camel case
// ("PostgreSQL", "MySQL", "SQLite", "iPhone"). Random letters switch case in ways words do not.
bool IsPlainWord(QStringView word) {
    if (word.size() > kMaxWord)
        return false;
    struct CaseRun {
        bool upper;
        int length;
    };
    CaseRun runs[kMaxWord];
    int count = 0;
    for (const QChar c : word) {
        // Letters without case (CJK, Thai) continue the run they are in.
        const bool upper = c.isUpper() || (!c.isLower() && count > 0 && runs[count - 1].upper);
        if (count > 0 && runs[count - 1].upper == upper)
            ++runs[count - 1].length;
        else
            runs[count++] = {upper, 1};
    }
    if (count == 1)
        return !runs[0].upper || runs[0].length <= kMaxAcronym;
    int oddities = 0;
    for (int r = 0; r < count; ++r) {
        if (!runs[r].upper && runs[r].length == 1 && r > 0) // "MySQL" has one
            ++oddities;
        if (runs[r].upper && runs[r].length > 1 && r + 1 < count) // "SQLite" has one
            ++oddities;
    }
    return count <= 6 && oddities <= 1;
}

// A run of letters and digits between separators: a word, a number of at most eight digits, or a
// version-shaped mix whose letter runs are known words or a lone letter at either end ("x64", "v15",
// "19c", "11g").
bool IsHarmlessToken(QStringView token) {
    constexpr int kMaxRuns = 5;
    QStringView runs[kMaxRuns];
    int count = 0;
    for (int i = 0; i < token.size();) {
        const bool digit = token[i].isDigit();
        int j = i + 1;
        while (j < token.size() && token[j].isDigit() == digit)
            ++j;
        if (count == kMaxRuns)
            return false;
        runs[count++] = token.mid(i, j - i);
        i = j;
    }
    if (count == 1)
        return runs[0][0].isDigit() ? runs[0].size() <= kMaxDigits
                                    : IsPlainWord(runs[0]) || IsKnownWord(runs[0]);
    for (int r = 0; r < count; ++r) {
        if (runs[r][0].isDigit()) {
            if (runs[r].size() > kMaxDigits)
                return false;
        } else if (!IsKnownWord(runs[r]) && !(runs[r].size() == 1 && (r == 0 || r == count - 1))) {
            return false;
        }
    }
    return true;
}

enum class CharKind { Blank, Delimiter, Joiner, Alphanumeric, Other };

CharKind KindOf(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            return CharKind::Alphanumeric;
        if (u == ' ' || (u >= '\t' && u <= '\r'))
            return CharKind::Blank;
        if (u < 0x20 || u == 0x7F)
            return CharKind::Other;
        constexpr std::string_view delimiters = ",;()[]{}\"'<>|`";
        return delimiters.find(char(u)) != std::string_view::npos ? CharKind::Delimiter : CharKind::Joiner;
    }
    if (c.isSpace())
        return CharKind::Blank;
    if (c.isLetter() || c.isDigit() || c.isMark())
        return CharKind::Alphanumeric;
    // Registered, copyright, trade mark and degree signs appear in product names.
    return u == 0xAE || u == 0xA9 || u == 0x2122 || u == 0xB0 ? CharKind::Joiner : CharKind::Other;
}

// A chunk (what lies between blanks and brackets) stays only when every token in it is harmless; control
// characters, symbols and undecodable bytes are never harmless.
bool IsHarmlessChunk(QStringView chunk) {
    if (chunk.size() > kMaxChunk)
        return false;
    int tokenStart = -1;
    for (int i = 0; i <= chunk.size(); ++i) {
        const CharKind kind = i < chunk.size() ? KindOf(chunk[i]) : CharKind::Joiner;
        if (kind == CharKind::Other)
            return false;
        if (kind == CharKind::Alphanumeric) {
            if (tokenStart < 0)
                tokenStart = i;
        } else if (tokenStart >= 0) {
            // Marks belong to the letter before them; a token of marks alone is no word.
            if (!chunk[tokenStart].isLetterOrNumber() ||
                !IsHarmlessToken(chunk.mid(tokenStart, i - tokenStart)))
                return false;
            tokenStart = -1;
        }
    }
    return true;
}

// Keeps harmless chunks and delimiters, masks every other chunk; every blank (line breaks too) becomes a
// space, so the text stays on one log line.
QString KeepHarmlessChunks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size();) {
        const CharKind kind = KindOf(text[i]);
        if (kind == CharKind::Blank || kind == CharKind::Delimiter) {
            out += kind == CharKind::Blank ? QChar(u' ') : text[i];
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < text.size() && KindOf(text[j]) != CharKind::Blank &&
               KindOf(text[j]) != CharKind::Delimiter)
            ++j;
        const QStringView chunk = QStringView(text).mid(i, j - i);
        if (IsHarmlessChunk(chunk))
            out += chunk;
        else
            out += kSecret;
        i = j;
    }
    return out;
}

struct Patterns {
    // Every pattern starts only where a run of its characters starts, and runs are matched possessively,
    // so scrubbing stays linear in the length of the text.
    QRegularExpression scheme{R"((?i)(?<![A-Za-z0-9])()" +
                              QStringList(std::begin(kSchemes), std::end(kSchemes)).join('|') +
                              R"()[ \t]++\K[A-Za-z0-9]\S*+)"};
    QRegularExpression url{R"((?<![A-Za-z0-9+.\-])[A-Za-z][A-Za-z0-9+.\-]*+://[^\s"'<>]+)"};
    QRegularExpression email{
        R"((?<![A-Za-z0-9._%+\-])[A-Za-z0-9._%+\-]++@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*)"};
    // Segments may hold spaces ("Program Files") as long as another separator follows them.
    QRegularExpression windowsPath{
        R"((?<![A-Za-z0-9])[A-Za-z]:[\\/](?:[^\\/\s"'<>|]+(?: +[^\\/\s"'<>|]+)*[\\/])*[^\\/\s"'<>|]*)"};
    QRegularExpression uncPath{R"(\\\\(?:[^\\\s"'<>|]+(?: +[^\\\s"'<>|]+)*\\)*[^\\\s"'<>|]*)"};
    QRegularExpression unixPath{
        R"((?<![A-Za-z0-9_.\-~<])(?:~|\.{1,2})?/(?=[^\s"'<>/])(?:[^/\s"'<>]+(?: +[^/\s"'<>]+)*/)*[^/\s"'<>]*)"};
    QRegularExpression ipv6{
        R"((?i)\[?(?<![0-9a-z:])(?:[0-9a-f]{0,4}:){2,7}[0-9a-f]{0,4}(?![0-9a-z:])\]?(?::\d{1,5})?)"};
    QRegularExpression ipv4{
        R"((?<![0-9.])((?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(?:\.(?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3})(:\d{1,5})?(?![0-9]|\.\d))"};
    QRegularExpression hostPort{
        R"((?<![A-Za-z0-9.\-])(?=[A-Za-z0-9.\-]*[A-Za-z])[A-Za-z0-9](?:[A-Za-z0-9\-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9\-]+)*:\d{2,5}(?![\d.]))"};
};

// QRegularExpression objects are reentrant, not shared: one set per thread.
const Patterns& ThreadPatterns() {
    thread_local const Patterns patterns;
    return patterns;
}

// Addresses and paths name hosts and people even when each of their words is harmless.
void MaskAddressesAndPaths(QString& text, const Patterns& p) {
    const auto has = [&text](const char* piece) {
        return text.contains(QLatin1String(piece));
    };
    const auto hasChar = [&text](char c) {
        return text.contains(QLatin1Char(c));
    };
    const bool colon = hasChar(':'), slash = hasChar('/'), backslash = hasChar('\\');
    // Whole addresses first, so that a path inside a URL goes with it.
    if (colon && slash && has("://"))
        ReplaceMatches(text, p.url, kAddress);
    if (hasChar('@'))
        ReplaceMatches(text, p.email, kAddress);
    if (colon && (slash || backslash) && (has(":\\") || has(":/")))
        ReplaceMatches(text, p.windowsPath, kPath);
    if (backslash && has("\\\\"))
        ReplaceMatches(text, p.uncPath, kPath);
    if (slash)
        ReplaceMatches(text, p.unixPath, kPath);
    if (colon) {
        ReplaceMatches(text, p.ipv6, kAddress, [](const QRegularExpressionMatch& m) {
            // Times ("12:30:00") have two colons and no "::"; addresses have more, or the "::" shorthand.
            const QString s = m.captured(0);
            return s.contains(QLatin1String("::")) || s.count(u':') >= 5;
        });
    }
    if (text.count(u'.') >= 3) {
        const QString trimmed = text.trimmed();
        ReplaceMatches(text, p.ipv4, kAddress, [&](const QRegularExpressionMatch& m) {
            // A bare four-part number with nothing around it is a version ("17.10.5.1"), not an address;
            // so is one that ends in 0 ("Driver 2.1.0.0"), which no host has.
            return m.capturedLength(2) > 0 || (m.captured(0) != trimmed && !m.captured(1).endsWith(u".0"));
        });
    }
    if (colon)
        ReplaceMatches(text, p.hostPort, kAddress);
}
} // namespace

std::string TelemetryHelper::SanitizeStringCached(const std::string& input) {
    // Enough for every driver of a process; a process that meets more starts over rather than grow.
    constexpr size_t kMaxEntries = 256;
    constexpr size_t kMaxCachedInput = 1024;
    if (input.size() > kMaxCachedInput)
        return SanitizeString(input);
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> cache;
    {
        const std::lock_guard lock(mutex);
        const auto it = cache.find(input);
        if (it != cache.end())
            return it->second;
    }
    std::string scrubbed = SanitizeString(input); // outside the lock: scrubbing is the slow part
    const std::lock_guard lock(mutex);
    if (cache.size() >= kMaxEntries)
        cache.clear();
    cache.emplace(input, scrubbed);
    return scrubbed;
}

std::string TelemetryHelper::SanitizeString(const std::string& input) {
    if (input.empty())
        return input;
    // Nothing a driver reports as a name or version is this long; refuse rather than scrub it partly.
    if (input.size() > kMaxInput)
        return "<too long>";
    QString text = PercentDecoded(QString::fromUtf8(input.data(), int(input.size())));
    RemoveFormatCharacters(text);
    MaskKeyBlocks(text);
    MaskSecretValues(text);
    const Patterns& p = ThreadPatterns();
    MaskSchemeCredentials(text, p.scheme);
    MaskAddressesAndPaths(text, p);
    return KeepHarmlessChunks(text).toStdString();
}
