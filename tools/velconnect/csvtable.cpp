#include "csvtable.h"

#include <sys/stat.h>

#include <QDate>
#include <QFileInfo>

#include <charconv>

namespace tool {

CsvParser::CsvParser(TString nullText, std::string path, RecordSink sink)
    : m_nullText(std::move(nullText)), m_path(std::move(path)), m_sink(std::move(sink)) {}

void CsvParser::Fail(const std::string& what) const {
    throw Failure(m_path + ":" + std::to_string(m_line) + ": " + what);
}

void CsvParser::Feed(const TString& text) {
    const QChar* at = text.constData();
    const QChar* const end = at + text.size();
    while (at < end) {
        // Runs of characters that change nothing but the field go in at once.
        const QChar* run = at;
        if (m_state == State::Plain && !m_quoted) {
            while (run < end && *run != u',' && *run != u'"' && *run != u'\r' && *run != u'\n')
                ++run;
            m_any = m_any || run > at;
        } else if (m_state == State::Quoted) {
            while (run < end && *run != u'"' && *run != u'\n')
                ++run;
        }
        if (run > at) {
            m_field.append(at, int(run - at));
            at = run;
            continue;
        }
        Take(*at++);
    }
}

void CsvParser::Take(QChar c) {
    switch (m_state) {
    case State::Quoted:
        if (c == u'"') {
            m_state = State::QuoteInQuoted;
            return;
        }
        if (c == u'\n')
            ++m_line;
        m_field += c;
        return;
    case State::QuoteInQuoted:
        if (c == u'"') { // a doubled quote
            m_field += c;
            m_state = State::Quoted;
            return;
        }
        if (c != u',' && c != u'\n' && c != u'\r')
            Fail("unexpected text after a closing quote");
        m_state = State::Plain;
        TakePlain(c);
        return;
    case State::CarriageReturn:
        m_state = State::Plain;
        if (c != u'\n') // a CR of its own is field text
            TakeText(u'\r');
        TakePlain(c);
        return;
    case State::Plain:
        TakePlain(c);
        return;
    }
}

void CsvParser::TakePlain(QChar c) {
    if (c == u'"' && m_field.isEmpty() && !m_quoted) {
        m_quoted = m_any = true;
        m_quoteLine = m_line;
        m_state = State::Quoted;
    } else if (c == u',') {
        EndField();
        m_any = true;
    } else if (c == u'\r') {
        m_state = State::CarriageReturn; // dropped before a line feed
    } else if (c == u'\n') {
        EndRecord();
        m_recordLine = ++m_line;
    } else {
        TakeText(c);
    }
}

void CsvParser::TakeText(QChar c) {
    if (m_quoted)
        Fail("unexpected text after a closing quote");
    m_field += c;
    m_any = true;
}

void CsvParser::Finish() {
    if (m_state == State::Quoted) {
        m_line = m_quoteLine;
        Fail("a quoted field is not closed");
    }
    if (m_state == State::CarriageReturn)
        TakeText(u'\r');
    m_state = State::Plain;
    if (m_any || !m_field.isEmpty())
        EndRecord();
    if (m_header.empty())
        throw Failure(m_path + ": no header row");
}

void CsvParser::EndField() {
    if (!m_quoted && m_field == m_nullText)
        m_record.emplace_back(std::nullopt);
    else // a copy of its own, so that the field keeps its buffer for the next one
        m_record.emplace_back(TString(QString(m_field.constData(), m_field.size())));
    m_field.resize(0);
    m_quoted = false;
}

void CsvParser::EndRecord() {
    if (!m_any && m_field.isEmpty() && m_record.empty())
        return; // a blank line
    EndField();
    if (m_header.empty()) {
        for (const auto& name : m_record) {
            if (!name || name->trimmed().isEmpty())
                Fail("a header name is empty");
            // SQLite, like most engines, compares column names without letter case.
            const auto same = std::find_if(m_header.begin(), m_header.end(),
                                           [&](const TString& h) { return h.Equals(*name, 0); });
            if (same != m_header.end())
                Fail(*same == *name ? "the header names " + Printable(*name) + " twice"
                                    : "the header names " + Printable(*same) + " and " + Printable(*name) +
                                          ", which differ only in letter case");
            m_header.push_back(*name);
        }
    } else {
        if (m_record.size() != m_header.size())
            throw Failure(m_path + ":" + std::to_string(m_recordLine) + ": expected " +
                          std::to_string(m_header.size()) + " fields, found " +
                          std::to_string(m_record.size()));
        m_sink(std::move(m_record), m_recordLine);
    }
    m_record.clear();
    m_record.reserve(m_header.size()); // a record handed on leaves no room behind
    m_any = false;
}

Csv ParseCsv(const TString& text, const TString& nullText, const std::string& path) {
    Csv csv;
    CsvParser parser(nullText, path, [&](CsvRecord&& record, int) { csv.rows.push_back(std::move(record)); });
    parser.Feed(text);
    parser.Finish();
    csv.header = parser.Header();
    return csv;
}

namespace {
const std::map<std::string, ColumnType> kTypeNames = {
    {"int", ColumnType::Int},           {"real", ColumnType::Real}, {"date", ColumnType::Date},
    {"datetime", ColumnType::DateTime}, {"bool", ColumnType::Bool}, {"string", ColumnType::String}};

// The types inference tries, most specific first.
constexpr ColumnType kInferred[] = {ColumnType::Int, ColumnType::Real, ColumnType::Date, ColumnType::DateTime,
                                    ColumnType::Bool};

unsigned Bit(ColumnType type) {
    return 1u << unsigned(type);
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The digits from `at`: how many there are.
int Digits(const QChar* text, int n, int at) {
    int i = at;
    while (i < n && IsDigit(text[i]))
        ++i;
    return i - at;
}

// The number `count` digits from `at` make.
int Number(const QChar* text, int at, int count) {
    int value = 0;
    for (int i = at; i < at + count; ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    return value;
}

// [+-]?[0-9]+
bool IsIntText(const QChar* text, int n) {
    const int sign = n > 0 && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    return n > sign && Digits(text, n, sign) == n - sign;
}

// [+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?
bool IsRealText(const QChar* text, int n) {
    int i = n > 0 && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    const int whole = Digits(text, n, i);
    i += whole;
    int fraction = 0;
    if (i < n && text[i] == u'.') {
        fraction = Digits(text, n, ++i);
        i += fraction;
    }
    if (whole == 0 && fraction == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const int exponent = Digits(text, n, i);
        if (exponent == 0)
            return false;
        i += exponent;
    }
    return i == n;
}

// yyyy-MM-dd, then for a date and time [ T]HH:mm:ss and an optional fraction of one to three digits.
bool ReadDateTime(const QChar* text, int n, bool withTime, DateTime& v) {
    const auto digitsAt = [&](int at, int count) {
        return at + count <= n && Digits(text, at + count, at) == count;
    };
    if (n < 10 || !digitsAt(0, 4) || text[4] != u'-' || !digitsAt(5, 2) || text[7] != u'-' || !digitsAt(8, 2))
        return false;
    v.year = Number(text, 0, 4), v.month = Number(text, 5, 2), v.day = Number(text, 8, 2);
    if (n == 10)
        return QDate::isValid(v.year, v.month, v.day);
    if (!withTime || n < 19 || (text[10] != u' ' && text[10] != u'T') || !digitsAt(11, 2) ||
        text[13] != u':' || !digitsAt(14, 2) || text[16] != u':' || !digitsAt(17, 2))
        return false;
    if (n > 19 && (text[19] != u'.' || n > 23 || !digitsAt(20, n - 20) || n == 20))
        return false;
    v.hour = Number(text, 11, 2), v.minute = Number(text, 14, 2), v.second = Number(text, 17, 2);
    v.millisecond = n > 20 ? Number(text, 20, n - 20) * (n == 21 ? 100 : n == 22 ? 10 : 1) : 0;
    return QDate::isValid(v.year, v.month, v.day) && v.hour <= 23 && v.minute <= 59 && v.second <= 59;
}

// Parses `text` as a value of `type`; nullopt when it is not one. Scanned by hand: inference tries every
// value of a large file.
std::optional<DataValue> Parse(const TString& text, ColumnType type) {
    const QChar* chars = text.constData();
    const int n = text.size();
    bool ok = false;
    switch (type) {
    case ColumnType::Int: {
        if (!IsIntText(chars, n))
            return std::nullopt;
        char digits[32];
        const int sign = chars[0] == u'+' ? 1 : 0;
        if (n - sign > int(sizeof digits)) { // leading zeros, or too large
            const qlonglong v = text.toLongLong(&ok);
            return ok ? std::optional<DataValue>(DataValue::MakeInt(v)) : std::nullopt;
        }
        for (int i = sign; i < n; ++i)
            digits[i - sign] = char(chars[i].unicode());
        int64_t v = 0;
        const auto [end, error] = std::from_chars(digits, digits + (n - sign), v);
        return error == std::errc() ? std::optional<DataValue>(DataValue::MakeInt(v)) : std::nullopt;
    }
    case ColumnType::Real: {
        if (!IsRealText(chars, n))
            return std::nullopt;
        const double v = text.toDouble(&ok);
        return ok ? std::optional<DataValue>(DataValue::MakeReal(v)) : std::nullopt;
    }
    case ColumnType::Bool:
        if (text.Equals("true", 0))
            return DataValue::MakeBool(true);
        if (text.Equals("false", 0))
            return DataValue::MakeBool(false);
        return std::nullopt;
    case ColumnType::Date:
    case ColumnType::DateTime: {
        DateTime v;
        if (!ReadDateTime(chars, n, type == ColumnType::DateTime, v))
            return std::nullopt;
        return type == ColumnType::Date ? DataValue::MakeDate(v) : DataValue::MakeDateTime(v);
    }
    case ColumnType::String:
        return DataValue::MakeString(text);
    }
    return std::nullopt;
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
        const size_t eq = spec.find('=');
        const auto type = eq == std::string::npos ? kTypeNames.end() : kTypeNames.find(spec.substr(eq + 1));
        if (type == kTypeNames.end())
            throw CLI::ValidationError("--type", "expected COLUMN=int|real|string|date|datetime|bool, got '" +
                                                     spec + "'");
        const auto column = std::find(header.begin(), header.end(), TString(spec.substr(0, eq)));
        if (column == header.end())
            throw CLI::ValidationError("--type", "no column named '" + spec.substr(0, eq) + "' in " + path);
        m_given[size_t(column - header.begin())] = type->second;
    }
    unsigned all = 0;
    for (ColumnType type : kInferred)
        all |= Bit(type);
    m_candidates.assign(header.size(), all);
}

void CsvColumns::Observe(const CsvRecord& record) {
    for (size_t c = 0; c < record.size(); ++c) {
        if (!record[c])
            continue;
        m_anyValue[c] = true;
        m_longest[c] = std::max<uint64_t>(m_longest[c], uint64_t(record[c]->size()));
        if (m_given.count(c))
            continue;
        for (ColumnType type : kInferred)
            if ((m_candidates[c] & Bit(type)) && !Parse(*record[c], type))
                m_candidates[c] &= ~Bit(type);
    }
}

const SQL::Columns& CsvColumns::Columns() {
    if (!m_columns.empty() || m_header.empty())
        return m_columns;
    for (size_t c = 0; c < m_header.size(); ++c) {
        ColumnType type = ColumnType::String;
        if (m_given.count(c)) {
            type = m_given[c];
        } else if (m_anyValue[c]) {
            for (ColumnType t : kInferred)
                if (m_candidates[c] & Bit(t)) {
                    type = t;
                    break;
                }
        }
        SQL::ColumnDefinition column(m_header[c], ToDataType(type));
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

SQL::Tuple CsvColumns::ToTuple(const CsvRecord& record, const std::string& where, size_t number) {
    const SQL::Columns& columns = Columns();
    SQL::Tuple tuple;
    tuple.reserve(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        const auto& text = record[c];
        if (!text) {
            tuple.push_back(DataValue::Null(columns[c].dataType));
            continue;
        }
        std::optional<DataValue> value = Parse(*text, m_types[c]);
        if (!value)
            throw Failure(where + std::to_string(number) + ", column " + Printable(m_header[c]) + ": '" +
                          Printable(*text) + "' does not read as " + TypeName(m_types[c]));
        tuple.push_back(std::move(*value));
    }
    return tuple;
}

TString CsvTableName(const std::string& tableOption, const std::string& path) {
    std::string table = tableOption;
    if (table.empty()) {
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
    if (o.path != "-" && ::stat(o.path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        m_reader.emplace(o.path, o.encoding);
    else
        m_held = ReadTextFile(o.path, o.encoding);
}

std::vector<TString> CsvPasses::Read(const Sink& sink) {
    CsvParser parser(TString(m_options.nullText), m_options.path,
                     [&](CsvRecord&& record, int line) { sink(parser.Header(), std::move(record), line); });
    if (!m_reader) {
        parser.Feed(m_held);
    } else {
        if (m_passes++ > 0)
            m_reader->Rewind();
        TString piece;
        while (m_reader->Next(piece))
            parser.Feed(piece);
    }
    parser.Finish();
    return parser.Header();
}

} // namespace tool
