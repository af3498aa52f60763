/*
 * Reads CSV text into records, works out an SQL type for each column, and turns records into typed
 * tuples. CsvParser is fed the text in pieces and keeps its state between them. Records without
 * quotes are read in place, and others go through a character state machine. The first non-blank
 * record becomes the header, and each later record goes to a sink with its line number. CsvColumns
 * sees every record through Observe and narrows, per column, a bit set of the types that every
 * value reads as. Columns then fixes the types on its first call, and ToTuple converts records,
 * throwing on values that do not read. ParseCsv keeps all rows, while CsvPasses feeds new parsers
 * for repeated passes.
 */
#include "csvtable.h"

#include <sys/stat.h>

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tool {

// The null text is held as UTF-8 because fields are compared as raw bytes of the file.
CsvParser::CsvParser(const std::string& nullText, std::string path, RecordSink sink)
    : m_nullText(TString(nullText).ToUtf8()), // the form the file's well-formed UTF-8 would spell it in
      m_path(std::move(path)), m_sink(std::move(sink)) {}

// The message carries the path and the current m_line, for example "data.csv:3: ...".
void CsvParser::Fail(const std::string& what) const {
    throw Failure(m_path + ":" + std::to_string(m_line) + ": " + what);
}

namespace {
// The end of a run of field text: the first of the `stops` characters, or `end`. Sixteen bytes at a time
// where the processor compares them at once.
template <char... stops> const char* RunEnd(const char* at, const char* const end) {
#ifdef __SSE2__
    // Each 16-byte block is compared against every stop character and the matches are ORed;
    // movemask gives one bit per byte, so the lowest set bit is the first stop, and a stop at byte
    // 5 gives bit 5 and at+5.
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i found = _mm_setzero_si128();
        ((found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(stops)))), ...);
        if (const int mask = _mm_movemask_epi8(found))
            return at + __builtin_ctz(unsigned(mask));
    }
#endif
    // Fold over the stop characters: the bytes left after the last 16-byte block, or all of them
    // without SSE2, are checked one at a time.
    while (at < end && ((*at != stops) && ...))
        ++at;
    return at;
}
// Plain field text ends at a comma, a quote or either line-end character.
const char* PlainRunEnd(const char* at, const char* end) {
    return RunEnd<',', '"', '\r', '\n'>(at, end);
}
} // namespace

// Copying rebuilds the bytes, because a record read in place points into the fed text, which does
// not outlive the parser's call to the sink.
CsvRecord::CsvRecord(const CsvRecord& other) {
    *this = other;
}

CsvRecord& CsvRecord::operator=(const CsvRecord& other) {
    if (this == &other)
        return *this;
    // The copy's fields are laid out one after another in its own bytes, at offsets recomputed
    // from m_bytes.size().
    m_bytes.clear();
    m_fields.clear();
    for (size_t f = 0; f < other.size(); ++f) {
        AddField(m_bytes.size(), other.m_fields[f].size, other.IsNull(f));
        m_bytes += other.Text(f);
    }
    // m_base is set only after every append, because appending can move the buffer.
    m_base = m_bytes.data();
    return *this;
}

// Consecutive calls continue where the previous piece left off; a record split across pieces is
// finished through the slow path, which copies into m_bytes.
void CsvParser::Feed(std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        // Most records need none of the states below: their fields are read where they are.
        if (m_state == State::Plain && !m_any && m_record.m_fields.empty() && FieldEmpty() &&
            !m_header.empty()) {
            const size_t taken = TakeSimpleRecord(at, end);
            at += taken;
            // 0 means no whole simple record was found here; the same bytes are then read by the
            // slow path, since TakeSimpleRecord appended nothing to m_bytes.
            if (taken > 0)
                continue;
        }
        // Runs of characters that change nothing but the field go in at once.
        const char* run = at;
        // After a closing quote (m_quoted in Plain) each character goes through Take, so text
        // there fails at once instead of being taken in a run.
        if (m_state == State::Plain && !m_quoted) {
            run = PlainRunEnd(at, end);
            // A non-empty run marks the record as non-blank.
            m_any = m_any || run > at;
        } else if (m_state == State::Quoted) {
            // Inside quotes, text up to a quote or a line feed is taken in bulk; the line feed
            // goes through Take so that m_line stays right.
            run = RunEnd<'"', '\n'>(at, end);
        }
        if (run > at) {
            m_record.m_bytes.append(at, size_t(run - at));
            at = run;
            continue;
        }
        Take(*at++);
    }
}

// One character through the state machine; runs of ordinary text never reach here.
void CsvParser::Take(char c) {
    switch (m_state) {
    case State::Quoted:
        if (c == '"') {
            m_state = State::QuoteInQuoted;
            return;
        }
        if (c == '\n')
            ++m_line;
        m_record.m_bytes += c;
        return;
    // Right after a quote inside a quoted field: a second quote is a literal quote, so "a""b"
    // reads a"b, and anything other than a separator or line end fails, for example "a"b.
    case State::QuoteInQuoted:
        if (c == '"') { // a doubled quote
            m_record.m_bytes += c;
            m_state = State::Quoted;
            return;
        }
        if (c != ',' && c != '\n' && c != '\r')
            Fail("unexpected text after a closing quote");
        m_state = State::Plain;
        TakePlain(c);
        return;
    // CR LF keeps only the line feed's effect; a CR followed by anything else becomes field text
    // before that character is handled.
    case State::CarriageReturn:
        m_state = State::Plain;
        if (c != '\n') // a CR of its own is field text
            TakeText('\r');
        TakePlain(c);
        return;
    case State::Plain:
        TakePlain(c);
        return;
    }
}

void CsvParser::TakePlain(char c) {
    // A quote opens a quoted field only as the field's first character; in the middle of unquoted
    // text it is kept as text, so ab"c reads ab"c.
    if (c == '"' && FieldEmpty() && !m_quoted) {
        m_quoted = m_any = true;
        // Remembered so that an unclosed quote is reported at the line where it opened rather than
        // at the end of the input.
        m_quoteLine = m_line;
        m_state = State::Quoted;
    } else if (c == ',') {
        EndField();
        m_any = true;
    } else if (c == '\r') {
        m_state = State::CarriageReturn; // dropped before a line feed
    } else if (c == '\n') {
        EndRecord();
        // m_line counts every line feed, including those inside quoted fields, so m_recordLine is
        // where the next record starts and a record spanning lines is reported at its first line.
        m_recordLine = ++m_line;
    } else {
        TakeText(c);
    }
}

// Text after a closing quote fails, for example a CR of its own after "a".
void CsvParser::TakeText(char c) {
    if (m_quoted)
        Fail("unexpected text after a closing quote");
    m_record.m_bytes += c;
    m_any = true;
}

// Must follow the last Feed: it ends a final record that has no line feed, turns a trailing CR
// into text, and requires a header, so empty input or input of only blank lines fails.
void CsvParser::Finish() {
    if (m_state == State::Quoted) {
        m_line = m_quoteLine;
        Fail("a quoted field is not closed");
    }
    if (m_state == State::CarriageReturn)
        TakeText('\r');
    m_state = State::Plain;
    if (m_any || !FieldEmpty())
        EndRecord();
    if (m_header.empty())
        throw Failure(m_path + ": no header row");
}

// Reads one quote-free record straight from the fed text: fields are offsets from `at`, and the
// return value counts the bytes used, for example "a,b\r\n" gives fields (0,1) and (2,1) and
// returns 5.
size_t CsvParser::TakeSimpleRecord(const char* const at, const char* const end) {
    for (const char* field = at;;) {
        const char* stop = PlainRunEnd(field, end);
        // Both CR and LF must lie inside this piece; a CR that is the piece's last byte sends the
        // record to the slow path.
        const bool crLf = stop + 1 < end && stop[0] == '\r' && stop[1] == '\n';
        // stop == at with something other than a comma is a blank line; a leading comma is only an
        // empty first field and is accepted.
        if (stop == end || *stop == '"' || (*stop == '\r' && !crLf) || (stop == at && *stop != ',')) {
            m_record.m_fields.clear(); // quotes, a lone CR, a blank line, or the end of the piece
            return 0;
        }
        const std::string_view text(field, size_t(stop - field));
        // Quoted fields never get here, so every field is compared with the null text as it
        // stands.
        m_record.AddField(size_t(field - at), text.size(), text == std::string_view(m_nullText));
        if (*stop == ',') {
            field = stop + 1;
            continue;
        }
        m_record.m_base = at;
        // The record points into the caller's piece only while the sink runs, so a sink that keeps
        // it must copy it.
        HandOn();
        m_record.m_fields.clear();
        m_recordLine = ++m_line;
        return size_t(stop - at) + (crLf ? 2 : 1);
    }
}

// Every data record must have as many fields as the header, and a mismatch is reported at the
// record's starting line.
void CsvParser::HandOn() {
    if (m_record.size() != m_header.size())
        throw Failure(m_path + ":" + std::to_string(m_recordLine) + ": expected " +
                      std::to_string(m_header.size()) + " fields, found " + std::to_string(m_record.size()));
    m_sink(m_record, m_recordLine);
}

// Only an unquoted field equal to the null text is null, so with the default empty null text a
// quoted "" stays an empty string; a null field's bytes are dropped.
void CsvParser::EndField() {
    std::string& bytes = m_record.m_bytes;
    const bool null =
        !m_quoted && std::string_view(bytes).substr(m_fieldBegin) == std::string_view(m_nullText);
    if (null)
        bytes.resize(m_fieldBegin);
    m_record.AddField(m_fieldBegin, bytes.size() - m_fieldBegin, null);
    m_fieldBegin = bytes.size();
    m_quoted = false;
}

// A line with no characters and no comma is skipped, while a line holding just "," is a record of
// two empty fields.
void CsvParser::EndRecord() {
    if (!m_any && FieldEmpty() && m_record.m_fields.empty())
        return; // a blank line
    EndField();
    m_record.m_base = m_record.m_bytes.data();
    // The first non-blank record becomes the header and is never handed to the sink; names are
    // decoded from UTF-8, and null or all-whitespace names fail.
    if (m_header.empty()) {
        for (size_t f = 0; f < m_record.size(); ++f) {
            const std::string_view text = m_record.Text(f);
            const TString name = TString::FromUtf8(text.data(), text.size());
            if (m_record.IsNull(f) || name.trimmed().isEmpty())
                Fail("a header name is empty");
            // SQLite, like most engines, compares column names without letter case.
            const auto same = std::find_if(m_header.begin(), m_header.end(),
                                           [&](const TString& h) { return h.Equals(name, 0); });
            if (same != m_header.end())
                Fail(*same == name ? "the header names " + Printable(name) + " twice"
                                   : "the header names " + Printable(*same) + " and " + Printable(name) +
                                         ", which differ only in letter case");
            m_header.push_back(name);
        }
    } else {
        HandOn();
    }
    // Cleared, not freed: the next record reuses the room.
    m_record.m_bytes.clear();
    m_record.m_fields.clear();
    m_fieldBegin = 0;
    m_any = false;
}

// The whole text goes in with one Feed; each record is copied into rows through CsvRecord's
// rebuilding copy, because the parser reuses its own buffer for the next record.
Csv ParseCsv(std::string_view text, const std::string& nullText, const std::string& path) {
    Csv csv;
    CsvParser parser(nullText, path, [&](const CsvRecord& record, int) { csv.rows.push_back(record); });
    parser.Feed(text);
    parser.Finish();
    csv.header = parser.Header();
    return csv;
}

namespace {
// Names accepted by --type, and the names TypeName reports.
const std::map<std::string, ColumnType> kTypeNames = {
    {"int", ColumnType::Int},           {"real", ColumnType::Real}, {"date", ColumnType::Date},
    {"datetime", ColumnType::DateTime}, {"bool", ColumnType::Bool}, {"string", ColumnType::String}};

// The types inference tries, most specific first.
constexpr ColumnType kInferred[] = {ColumnType::Int, ColumnType::Real, ColumnType::Date, ColumnType::DateTime,
                                    ColumnType::Bool};

// A type's bit in the candidate masks, placed by its enum value.
unsigned Bit(ColumnType type) {
    return 1u << unsigned(type);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits from `at`: how many there are.
size_t Digits(std::string_view text, size_t at) {
    size_t i = at;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i - at;
}

// The number `count` digits from `at` make.
int Number(std::string_view text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

size_t SignLength(std::string_view text) {
    return !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
}

// [+-]?[0-9]+
bool IsIntText(std::string_view text) {
    const size_t sign = SignLength(text);
    return text.size() > sign && Digits(text, sign) == text.size() - sign;
}

// [+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?; `exponent` tells whether the last part is there.
bool IsRealText(std::string_view text, bool& exponent) {
    const size_t n = text.size();
    size_t i = SignLength(text);
    const size_t whole = Digits(text, i);
    i += whole;
    size_t fraction = 0;
    if (i < n && text[i] == '.') {
        fraction = Digits(text, ++i);
        i += fraction;
    }
    if (whole == 0 && fraction == 0)
        return false;
    exponent = i < n && (text[i] == 'e' || text[i] == 'E');
    if (exponent) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        const size_t exponent = Digits(text, i);
        if (exponent == 0)
            return false;
        i += exponent;
    }
    return i == n;
}

// yyyy-MM-dd, then for a date and time [ T]HH:mm:ss and an optional fraction of one to three digits.
bool ReadDateTime(std::string_view text, bool withTime, DateTime& v) {
    const size_t n = text.size();
    const auto digitsAt = [&](size_t at, size_t count) {
        for (size_t i = at; i < at + count; ++i)
            if (i >= n || !IsDigit(text[i]))
                return false;
        return true;
    };
    // The date part is checked by position: four digits, '-', two digits, '-', two digits.
    if (n < 10 || !digitsAt(0, 4) || text[4] != '-' || !digitsAt(5, 2) || text[7] != '-' || !digitsAt(8, 2))
        return false;
    v.year = Number(text, 0, 4), v.month = Number(text, 5, 2), v.day = Number(text, 8, 2);
    // Exactly ten characters is a date for either type, so a plain date also reads as a date and
    // time, which Observe relies on; QDate rejects a day that the month lacks.
    if (n == 10)
        return QDate::isValid(v.year, v.month, v.day);
    if (!withTime || n < 19 || (text[10] != ' ' && text[10] != 'T') || !digitsAt(11, 2) || text[13] != ':' ||
        !digitsAt(14, 2) || text[16] != ':' || !digitsAt(17, 2))
        return false;
    // A fraction is a dot followed by one to three digits; n == 20 is a dot with no digits.
    if (n > 19 && (text[19] != '.' || n > 23 || !digitsAt(20, n - 20) || n == 20))
        return false;
    v.hour = Number(text, 11, 2), v.minute = Number(text, 14, 2), v.second = Number(text, 17, 2);
    // The fraction is scaled to milliseconds: ".5" gives 500, ".25" gives 250 and ".125" gives
    // 125.
    v.millisecond = n > 20 ? Number(text, 20, n - 20) * (n == 21 ? 100 : n == 22 ? 10 : 1) : 0;
    return QDate::isValid(v.year, v.month, v.day) && v.hour <= 23 && v.minute <= 59 && v.second <= 59;
}

bool IsAscii(std::string_view text) {
    // ORs every byte together, reading eight at a time through memcpy to avoid unaligned loads; a
    // set high bit in any byte means the text is not ASCII.
    uint64_t any = 0; // eight bytes at a time, then the rest
    size_t i = 0;
    for (uint64_t word = 0; i + 8 <= text.size(); i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        any |= word;
    }
    for (; i < text.size(); ++i)
        any |= static_cast<unsigned char>(text[i]);
    return (any & 0x8080808080808080u) == 0;
}

// "true" or "false" in any letter case; compared as the decoded texts are where the text is not ASCII.
bool ReadBool(std::string_view text, bool& value) {
    const auto is = [text](std::string_view word) {
        return text.size() == word.size() &&
               std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
                   return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
               });
    };
    // Only "true" has four letters, so the length gives the value.
    if (is("true") || is("false")) {
        value = text.size() == 4;
        return true;
    }
    // Beyond ASCII a code unit takes two to three bytes (a surrogate pair four for two): five units take
    // at most twenty bytes, and fewer than five bytes make no four units with one beyond ASCII.
    if (text.size() < 5 || text.size() > 20 || IsAscii(text))
        return false;
    const TString decoded = TString::FromUtf8(text.data(), text.size());
    // Equals with option 0 ignores letter case here as well, but on the decoded text.
    value = decoded.Equals("true", 0);
    return value || decoded.Equals("false", 0);
}

// The length of the UTF-8 text in UTF-16 code units, as string lengths are counted.
uint64_t Utf16Length(std::string_view text) {
    // In UTF-8 each character starts with one lead byte, which is any byte not of the form
    // 10xxxxxx; a four-byte lead (0xF0 and up) adds one more unit, so "é" counts 1 and a four-byte
    // character counts 2.
    if (IsAscii(text))
        return text.size();
    uint64_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80 ? 1 : 0;
        units += byte >= 0xF0 ? 1 : 0; // beyond the BMP: a surrogate pair
    }
    return units;
}

// A field read as one of the types, before it becomes a value: inference only asks whether it reads.
struct Reading {
    int64_t integer = 0;
    double real = 0;
    bool boolean = false;
    DateTime dateTime;
};

// Whether `text` reads as a value of `type`, and that value unless `r` is null. Scanned by hand: inference
// tries every value of a large file.
bool Read(std::string_view text, ColumnType type, Reading* r) {
    switch (type) {
    case ColumnType::Int: {
        if (!IsIntText(text))
            return false;
        // from_chars does not accept a leading plus, so it is stepped over.
        const size_t plus = text[0] == '+' ? 1 : 0; // which from_chars does not take
        // int64 holds any number of up to 18 digits; longer ones are parsed, and one out of range,
        // such as 9223372036854775808, fails, so that column can still become Real.
        if (!r && text.size() - SignLength(text) <= 18)
            return true; // 18 digits always fit
        int64_t v = 0;
        return std::from_chars(text.data() + plus, text.data() + text.size(), r ? r->integer : v).ec ==
               std::errc();
    }
    case ColumnType::Real: {
        bool exponent = false;
        if (!IsRealText(text, exponent))
            return false;
        // Out of range either way (an overflow, or an underflow to zero) is no real; without an exponent,
        // 300 characters stay far inside the range.
        if (!r && !exponent && text.size() <= 300)
            return true;
        const size_t plus = text[0] == '+' ? 1 : 0;
        double v = 0;
        // from_chars reports an out-of-range result as an error, which counts as not reading.
        return std::from_chars(text.data() + plus, text.data() + text.size(), r ? r->real : v).ec ==
               std::errc();
    }
    case ColumnType::Bool: {
        bool value = false;
        return ReadBool(text, r ? r->boolean : value);
    }
    // Both share the parser; only DateTime accepts the time part.
    case ColumnType::Date:
    case ColumnType::DateTime: {
        DateTime v;
        return ReadDateTime(text, type == ColumnType::DateTime, r ? r->dateTime : v);
    }
    case ColumnType::String:
        return true;
    }
    return false;
}

// The value of `text`, read as `type` into `r`.
DataValue ToValue(std::string_view text, ColumnType type, const Reading& r) {
    switch (type) {
    case ColumnType::Int:
        return DataValue::MakeInt(r.integer);
    case ColumnType::Real:
        return DataValue::MakeReal(r.real);
    case ColumnType::Bool:
        return DataValue::MakeBool(r.boolean);
    case ColumnType::Date:
        return DataValue::MakeDate(r.dateTime);
    case ColumnType::DateTime:
        return DataValue::MakeDateTime(r.dateTime);
    case ColumnType::String:
        break;
    }
    return DataValue::MakeString(TString::FromUtf8(text.data(), text.size()));
}

DataType ToDataType(ColumnType type) {
    switch (type) {
    case ColumnType::Int:
        return DataType::Int;
    case ColumnType::Real:
        return DataType::Real;
    case ColumnType::Date:
        return DataType::Date;
    case ColumnType::DateTime:
        return DataType::DateTime;
    case ColumnType::Bool:
        return DataType::Bool;
    case ColumnType::String:
        return DataType::String;
    }
    return DataType::String;
}
} // namespace

// Reverse lookup in kTypeNames; "string" is the fallback.
std::string TypeName(ColumnType type) {
    for (const auto& [name, t] : kTypeNames)
        if (t == type)
            return name;
    return "string";
}

CsvColumns::CsvColumns(const std::vector<TString>& header, const std::vector<std::string>& typeOptions,
                       const std::string& path)
    : m_header(header), m_anyValue(header.size(), false), m_longest(header.size(), 1) {
    for (const std::string& spec : typeOptions) {
        // Each spec is COLUMN=TYPE; a spec without '=' or with an unknown type fails, and a later
        // spec for the same column overrides an earlier one.
        const size_t eq = spec.find('=');
        const auto type = eq == std::string::npos ? kTypeNames.end() : kTypeNames.find(spec.substr(eq + 1));
        if (type == kTypeNames.end())
            throw CLI::ValidationError("--type", "expected COLUMN=int|real|string|date|datetime|bool, got '" +
                                                     spec + "'");
        // The column is found with == against the header names, not with the case-ignoring
        // comparison used for duplicate header names.
        const auto column = std::find(header.begin(), header.end(), TString(spec.substr(0, eq)));
        if (column == header.end())
            throw CLI::ValidationError("--type", "no column named '" + spec.substr(0, eq) + "' in " + path);
        m_given[size_t(column - header.begin())] = type->second;
    }
    unsigned all = 0;
    for (ColumnType type : kInferred)
        all |= Bit(type);
    // Every inferred type starts as a candidate, and a column with a given type has nothing left
    // to infer.
    m_candidates.assign(header.size(), all);
    for (const auto& given : m_given)
        m_candidates[given.first] = 0; // nothing to infer
}

void CsvColumns::Observe(const CsvRecord& record) {
    for (size_t c = 0; c < record.size(); ++c) {
        // Null fields neither narrow the candidates nor count as a value; with a non-empty null
        // text an empty field is a value and fails every type except String.
        if (record.IsNull(c))
            continue;
        const std::string_view text = record.Text(c);
        m_anyValue[c] = true;
        m_longest[c] = std::max(m_longest[c], Utf16Length(text));
        // previous carries the result of the type tried before, so "42" reads as Int and keeps
        // Real without a second read; if Int was already dropped for this column, previous is
        // false and Real is read.
        bool previous = false; // whether the value reads as the type tried before
        for (ColumnType type : kInferred) {
            if (!(m_candidates[c] & Bit(type))) {
                previous = false;
                continue;
            }
            // An int that fits 64 bits is a real too, and a date a date and time: no need to read them again.
            previous = (previous && (type == ColumnType::Real || type == ColumnType::DateTime)) ||
                       Read(text, type, nullptr);
            if (!previous)
                m_candidates[c] &= ~Bit(type);
        }
    }
}

// The result is computed once and cached, so every Observe must come before the first call; an
// empty header gives no columns.
const SQL::Columns& CsvColumns::Columns() {
    if (!m_columns.empty() || m_header.empty())
        return m_columns;
    for (size_t c = 0; c < m_header.size(); ++c) {
        ColumnType type = ColumnType::String;
        if (m_given.count(c)) {
            type = m_given[c];
        } else if (m_anyValue[c]) {
            // The first remaining candidate in kInferred order wins, for example {Int, Real} gives
            // Int; a column with none left, or with no value at all, is String.
            for (ColumnType t : kInferred)
                if (m_candidates[c] & Bit(t)) {
                    type = t;
                    break;
                }
        }
        SQL::ColumnDefinition column(m_header[c], ToDataType(type));
        // String columns get a length equal to their longest value in UTF-16 units, and Int
        // columns get 64-bit storage.
        if (type == ColumnType::String) {
            column.storageType = SQL::StorageType::WideString;
            column.lengthKnown = true;
            column.length = m_longest[c];
        } else if (type == ColumnType::Int) {
            column.storageType = SQL::StorageType::BigInt;
        }
        m_columns.push_back(column);
        m_types.push_back(type);
    }
    return m_columns;
}

// A null field becomes a null of the column's data type; any other field goes through Value, which
// throws for text that does not read.
SQL::Tuple CsvColumns::ToTuple(const CsvRecord& record, const std::string& where, size_t number) {
    const SQL::Columns& columns = Columns();
    SQL::Tuple tuple;
    tuple.reserve(columns.size());
    for (size_t c = 0; c < columns.size(); ++c)
        tuple.push_back(record.IsNull(c) ? DataValue::Null(columns[c].dataType)
                                         : Value(record, c, where, number));
    return tuple;
}

DataValue CsvColumns::Value(const CsvRecord& record, size_t column, const std::string& where, size_t number) {
    if (m_types.empty())
        Columns();
    const std::string_view text = record.Text(column);
    Reading reading;
    // The error reads like "data.csv: row 4, column X: 'abc' does not read as int", built from
    // `where` and `number`.
    if (!Read(text, m_types[column], &reading))
        throw Failure(where + std::to_string(number) + ", column " + Printable(m_header[column]) + ": '" +
                      Printable(TString::FromUtf8(text.data(), text.size())) + "' does not read as " +
                      TypeName(m_types[column]));
    return ToValue(text, m_types[column], reading);
}

TString CsvTableName(const std::string& tableOption, const std::string& path) {
    std::string table = tableOption;
    if (table.empty()) {
        // completeBaseName keeps everything before the last dot, so "sales.q1.csv" gives
        // "sales.q1"; standard input ("-") has no name and needs --table.
        table = QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
        if (table.empty() || path == "-")
            throw Failure("name the table with --table");
    }
    return TString(table);
}

void AddCsvTableOptions(CLI::App* cmd, CsvTableOptions& o) {
    cmd->add_option("csv", o.path, "CSV file with a header row (- for standard input)")->required();
    cmd->add_option("--table", o.table, "table name (default: the file name without its extension)");
    cmd->add_option(
        "--type", o.types,
        "column type COLUMN=int|real|string|date|datetime|bool (repeatable; others are inferred)");
    cmd->add_option("--null", o.nullText, "unquoted field text read as NULL (default: the empty field)");
    AddEncodingOption(cmd, o.encoding);
}

CsvPasses::CsvPasses(const CsvTableOptions& o) : m_options(o) {
    struct stat info {};
    // A regular file is read again from disk on each pass; standard input and other non-regular
    // paths are read once, converted to UTF-8, and kept in memory for later passes.
    if (o.path != "-" && ::stat(o.path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        m_reader.emplace(o.path, o.encoding);
    else
        m_held = ReadUtf8File(o.path, o.encoding);
}

std::vector<TString> CsvPasses::Read(const Sink& sink) {
    // Each pass gets a new parser, so parsing state and the header start over every time, and the
    // sink sees the header the parser has read so far.
    CsvParser parser(m_options.nullText, m_options.path,
                     [&](const CsvRecord& record, int line) { sink(parser.Header(), record, line); });
    if (!m_reader) {
        parser.Feed(m_held);
    } else {
        // The first pass uses the reader as it was opened, and later passes rewind it to the
        // start.
        if (m_passes++ > 0)
            m_reader->Rewind();
        std::string_view piece;
        while (m_reader->Next(piece))
            parser.Feed(piece);
    }
    // Finish ends a final record without a line feed and checks for a header; the header is
    // returned even when the file has no rows.
    parser.Finish();
    return parser.Header();
}

} // namespace tool
