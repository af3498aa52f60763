#pragma once
// CSV files as tables: records read piece by piece, column types inferred from every value, and rows as the
// dialects' tuples. Shared by `sql create-table`, `sql insert` and `sql load`.

#include "tool.h"

#include "velconnect/dialects/isqldialect.h"

#include <functional>
#include <map>
#include <optional>

namespace tool {

// A record's fields as UTF-8 bytes; an unquoted field equal to the NULL text is null.
class CsvRecord {
public:
    CsvRecord() = default;
    // A copy holds its fields itself, wherever the original's are.
    CsvRecord(const CsvRecord& other);
    CsvRecord& operator=(const CsvRecord& other);

    size_t size() const { return m_fields.size(); }
    bool IsNull(size_t field) const { return m_fields[field].null; }
    std::string_view Text(size_t field) const {
        return {m_base + m_fields[field].begin, m_fields[field].size};
    }

private:
    friend class CsvParser;
    struct Field {
        size_t begin, size; // from m_base
        bool null;
    };
    void AddField(size_t begin, size_t size, bool null) { m_fields.push_back({begin, size, null}); }

    const char* m_base = nullptr; // m_bytes, or the parser's input where a record lies whole in it
    std::string m_bytes;          // the fields one after the other
    std::vector<Field> m_fields;
};

// CSV (RFC 4180): a header row, fields separated by commas, quoted fields may hold commas, doubled quotes
// and line breaks. An unquoted field equal to the NULL text is NULL; a quoted one never is. Fed UTF-8 in
// pieces of any size, it hands each record after the header on with the line it starts on; the record is
// valid while the sink runs.
class CsvParser {
public:
    using RecordSink = std::function<void(const CsvRecord& record, int line)>;
    CsvParser(const std::string& nullText, std::string path, RecordSink sink);
    void Feed(std::string_view text);
    // The end of the text: a final record without a line break, or a failure for an open quote.
    void Finish();
    const std::vector<TString>& Header() const { return m_header; }

private:
    enum class State { Plain, Quoted, QuoteInQuoted, CarriageReturn };
    void Take(char c);
    void TakePlain(char c);
    void TakeText(char c);
    void EndField();
    void EndRecord();
    // A record after the header from `at`, unquoted and ending in a line break before `end`, handed on with
    // its fields read in place; what it took, or 0 to leave it to the character-by-character path.
    size_t TakeSimpleRecord(const char* at, const char* end);
    void HandOn();
    bool FieldEmpty() const { return m_record.m_bytes.size() == m_fieldBegin; }
    [[noreturn]] void Fail(const std::string& what) const;

    std::string m_nullText;
    std::string m_path;
    RecordSink m_sink;
    std::vector<TString> m_header;
    CsvRecord m_record;
    size_t m_fieldBegin = 0;
    State m_state = State::Plain;
    bool m_quoted = false, m_any = false;
    int m_line = 1, m_recordLine = 1, m_quoteLine = 1;
};

struct Csv {
    std::vector<TString> header;
    std::vector<CsvRecord> rows;
};
Csv ParseCsv(std::string_view text, const std::string& nullText, const std::string& path);

enum class ColumnType { Int, Real, Date, DateTime, Bool, String };
std::string TypeName(ColumnType type);

// The columns of a CSV table: types given by --type COLUMN=TYPE, the others the most specific type every
// non-NULL value of the column reads as; string lengths from the longest value.
class CsvColumns {
public:
    // Checks the --type options against the header.
    CsvColumns(const std::vector<TString>& header, const std::vector<std::string>& typeOptions,
               const std::string& path);
    // Counts one record in the inference.
    void Observe(const CsvRecord& record);
    // The column definitions once every record was observed.
    const SQL::Columns& Columns();
    ColumnType Type(size_t column) { return m_types.at(column); }
    // The record's values; a Failure starting with `where` and `number` (a line, a row) for a field that
    // does not read as its type.
    SQL::Tuple ToTuple(const CsvRecord& record, const std::string& where, size_t number);
    // One of them, for a field that is not NULL.
    DataValue Value(const CsvRecord& record, size_t column, const std::string& where, size_t number);

private:
    std::vector<TString> m_header;
    std::map<size_t, ColumnType> m_given;
    std::vector<unsigned> m_candidates; // bit per ColumnType still possible
    std::vector<bool> m_anyValue;
    std::vector<uint64_t> m_longest;
    std::vector<ColumnType> m_types;
    SQL::Columns m_columns;
};

// --table, else the file name without its extension; a Failure for standard input without --table.
TString CsvTableName(const std::string& tableOption, const std::string& path);

// Adds the options every CSV table command shares (the CSV file, --table, --type, --null, --encoding).
struct CsvTableOptions {
    std::string path;
    std::string table;
    std::vector<std::string> types;
    std::string nullText;
    Encoding encoding = Encoding::Utf8;
};
void AddCsvTableOptions(CLI::App* cmd, CsvTableOptions& o);

// The CSV records, read as often as asked. A regular file is read again for each pass, so memory stays
// flat however large it is; standard input and FIFOs are held once read.
class CsvPasses {
public:
    using Sink = std::function<void(const std::vector<TString>& header, const CsvRecord& record, int line)>;

    explicit CsvPasses(const CsvTableOptions& o);
    // Hands on every record after the header; returns the header.
    std::vector<TString> Read(const Sink& sink);

private:
    const CsvTableOptions& m_options;
    std::optional<TextFileReader> m_reader;
    std::string m_held;
    int m_passes = 0;
};

} // namespace tool
