/*
 * Gathers rows into one PostgreSQL array text per column and sends each full batch as a single
 * parameterised INSERT ... SELECT FROM unnest statement through the connection's pipeline. The
 * constructor builds that statement once, with one typed array parameter per column. Add passes
 * each value to ArrayWriter, which appends it to its column's array, and SendBatch closes the
 * arrays, sends them as the parameters and reopens them. Calls must go Begin, then any number of
 * Add, then Commit. Guarded rolls the pipeline back on any exception, and the destructor rolls
 * back a load that was begun but never committed.
 */
#include "postgresbulkloader.h"

#include <charconv>
#include <cmath>

namespace {
// Source name given to every logic assertion and exception raised in this file.
const char* const kLoaderSource = "modules/postgres/PostgresBulkLoader";

// The array element type for a column, as the dialect's CREATE TABLE types it.
const char* ElementType(const SQL::ColumnDefinition& column) {
    // DateTime columns follow their storage type, so a datetime stored as a date is cast to
    // date[]; every type not listed here is sent as text[].
    switch (column.dataType) {
    case DataType::Int:
        return "bigint";
    case DataType::Real:
        return "double precision";
    case DataType::Bool:
        return "boolean";
    case DataType::Date:
        return "date";
    case DataType::Time:
        return "time";
    case DataType::DateTime:
        return column.storageType == SQL::StorageType::Date   ? "date"
               : column.storageType == SQL::StorageType::Time ? "time"
                                                              : "timestamp";
    default:
        return "text";
    }
}

// With no format argument, to_chars writes the shortest decimal that reads back as the same value;
// 32 characters hold any int64 or double in that form.
template <class T> void AppendNumber(std::string& out, T value) {
    char digits[32];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// `value` as `width` digits at least.
void AppendPadded(std::string& out, int value, int width) {
    // to_chars writes no leading zeros, so they are added in front: 7 with width 2 gives "07", and
    // 2024 with width 4 stays "2024" because n already equals width.
    char digits[16];
    const int n = int(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    out.append(size_t(std::max(0, width - n)), '0');
    out.append(digits, size_t(n));
}
} // namespace

// Appends values to the text form of PostgreSQL arrays, one array per column: "{1,2,NULL}". Text elements
// are double-quoted with backslashes before quotes and backslashes, so NULL and empty texts stay texts.
class PostgresBulkLoader::ArrayWriter : public DataValueInspector {
public:
    // The arrays are opened at once, so an array whose size is 1 holds only '{' and gets no comma
    // before its first element.
    ArrayWriter(const PostgresDialect& dialect, size_t columns)
        : m_formatter(dialect.MakeDataValueFormatter()), m_arrays(columns) {
        Clear();
    }

    // Adds a value to the array of `column`; false for a tuple, which no column holds.
    bool Append(size_t column, const DataValue& value) {
        // m_out stays pointed at this column's string for the Inspect callbacks that Accept calls;
        // a size above 1 means an element is already there, so a comma separates the new one.
        m_out = &m_arrays[column];
        if (m_out->size() > 1)
            *m_out += ',';
        // Reset before each value so an earlier tuple does not mark this one; InspectTuple sets it
        // and appends nothing.
        m_tuple = false;
        value.Accept(*this);
        return !m_tuple;
    }

    // The arrays, closed; Clear starts new ones.
    std::vector<std::string>& Close() {
        // After Close each string reads "{...}", so no Append may come before Clear reopens them,
        // or elements would land after the brace.
        for (std::string& array : m_arrays)
            array += '}';
        return m_arrays;
    }
    // Sum of all array lengths, braces and commas included; Add compares it with kMaxBatchBytes
    // after each row.
    size_t Bytes() const {
        size_t bytes = 0;
        for (const std::string& array : m_arrays)
            bytes += array.size();
        return bytes;
    }
    void Clear() {
        for (std::string& array : m_arrays)
            array.assign(1, '{');
    }

    // A bare NULL is the array's null element; text never reads as null, because AppendQuoted
    // always wraps it in quotes.
    void InspectSpecial(SpecialValue, DataType) override { *m_out += "NULL"; }
    // 't' and 'f' are input forms that PostgreSQL's boolean type accepts.
    void InspectBool(bool value) override { *m_out += value ? 't' : 'f'; }
    void InspectInt(int64_t value) override { AppendNumber(*m_out, value); }
    void InspectReal(double value, int a, int b) override {
        // NaN and the infinities are checked first and given the spellings PostgreSQL's float
        // input reads, so neither value reaches the formatter or to_chars.
        if (std::isnan(value))
            *m_out += "NaN";
        else if (std::isinf(value))
            *m_out += value > 0 ? "Infinity" : "-Infinity";
        else if (a != -1 && b != -1) // written with `b` decimals: the dialect's digits decide
            AppendLiteralText([&] { m_formatter->InspectReal(value, a, b); });
        else
            AppendNumber(*m_out, value); // the shortest text that reads back as the same double, -0 too
    }
    void InspectDate(const DateTime& value) override {
        // Years 1 to 9999 are written directly as YYYY-MM-DD; any other year takes the quoted part
        // of the dialect's date literal.
        if (!AppendDate(value))
            AppendLiteralText([&] { m_formatter->InspectDate(value); });
    }
    void InspectDatetime(const DateTime& value) override {
        // start marks where this element begins, so a year outside AppendDate's range can discard
        // the opening quote that was already written before falling back to the dialect's literal.
        const size_t start = m_out->size();
        *m_out += '"';
        if (AppendDate(value)) {
            *m_out += ' ';
            AppendPadded(*m_out, value.hour, 2);
            *m_out += ':';
            AppendPadded(*m_out, value.minute, 2);
            *m_out += ':';
            AppendPadded(*m_out, value.second, 2);
            // Milliseconds and microseconds are combined into six digits: 12 ms and 345 µs give
            // 12345, which is written as .012345. Whole seconds get no fraction.
            if (value.millisecond || value.microsecond) {
                *m_out += '.';
                AppendPadded(*m_out, value.millisecond * 1000 + value.microsecond, 6);
            }
            *m_out += '"';
            return;
        }
        m_out->resize(start);
        AppendLiteralText([&] { m_formatter->InspectDatetime(value); });
    }
    // Times are sent as the text Format gives them, quoted like any text element.
    void InspectTime(const Time& value) override { AppendQuoted(value.Format()); }
    void InspectString(const Collation&, const TString& value) override { AppendQuoted(value); }
    // Append returns false for this value, and Add then throws the unsupported-value error, which
    // rolls the load back.
    void InspectTuple(const std::vector<DataValue>&) override { m_tuple = true; }
    void InspectSpatial(const SpatialValue& value) override { AppendQuoted(velgeo::to_string(value.shape)); }

private:
    // The common years as YYYY-MM-DD; false for the others, which the dialect's literal writes.
    bool AppendDate(const DateTime& value) {
        // Only years 1 to 9999 fit the four-digit form written here.
        if (value.year < 1 || value.year > 9999)
            return false;
        AppendPadded(*m_out, value.year, 4);
        *m_out += '-';
        AppendPadded(*m_out, value.month, 2);
        *m_out += '-';
        AppendPadded(*m_out, value.day, 2);
        return true;
    }

    // What the dialect writes inside its literal (DATE '...', TIMESTAMP '...' or a number), quoted.
    template <class Write> void AppendLiteralText(Write write) {
        // The text between the first and the last single quote is kept, and the whole result is
        // kept when it has no quote, as for a number: DATE 'd' gives d. It is then escaped and
        // quoted.
        write();
        TString literal = m_formatter->GetResult();
        const int open = literal.indexOf(u'\'');
        if (open >= 0)
            literal = literal.mid(open + 1, literal.lastIndexOf(u'\'') - open - 1);
        AppendQuoted(literal);
    }

    // ASCII is copied one character per byte until the first non-ASCII character; the rest of the
    // text is then converted to UTF-8 in one go. Only quotes and backslashes get a backslash in
    // front, so a"b becomes "a\"b".
    void AppendQuoted(const TString& text) {
        std::string& out = *m_out;
        out += '"';
        const QChar* from = text.constData();
        const int n = text.size();
        int i = 0;
        for (; i < n && from[i].unicode() < 0x80; ++i) {
            const char c = char(from[i].unicode());
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        if (i <
            n) { // the rest holds non-ASCII text: through UTF-8 (quotes and backslashes stay single bytes)
            for (const char c : TString(text.mid(i)).ToUtf8()) {
                if (c == '"' || c == '\\')
                    out += '\\';
                out += c;
            }
        }
        out += '"';
    }

    std::unique_ptr<IDataValueFormatter> m_formatter;
    std::vector<std::string> m_arrays;
    std::string* m_out = nullptr;
    bool m_tuple = false;
};

// A rowsPerStatement of 0 is raised to 1, so that every batch holds at least one row.
PostgresBulkLoader::PostgresBulkLoader(PostgresConnection& connection, const PostgresDialect& dialect,
                                       QualifiedName table, SQL::Columns columns, size_t rowsPerStatement)
    : m_connection(connection), m_dialect(dialect), m_table(std::move(table)), m_columns(std::move(columns)),
      m_rowsPerStatement(std::max<size_t>(1, rowsPerStatement)),
      m_writer(std::make_unique<ArrayWriter>(dialect, m_columns.size())) {
    // Placeholders are numbered from 1 in column order, so parameter i+1 is column i's array, the
    // same order Close returns. Columns a (Int) and b (Text) give INSERT INTO t (a, b) SELECT *
    // FROM unnest($1::bigint[], $2::text[]), with names quoted by the dialect.
    TString names, arrays;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        names += (i ? ", " : "") + m_dialect.QuoteIdentifier(m_columns[i].name);
        arrays +=
            (i ? ", $" : "$") + TString::Number(qulonglong(i + 1)) + "::" + ElementType(m_columns[i]) + "[]";
    }
    m_insert = ("INSERT INTO " + m_dialect.QuoteIdentifier(m_table) + " (" + names +
                ") SELECT * FROM unnest(" + arrays + ")")
                   .ToUtf8();
}

PostgresBulkLoader::~PostgresBulkLoader() {
    // Only a Begun load is still open; after Commit, or after Guarded has already rolled back,
    // nothing is left to undo.
    if (m_state == State::Begun)
        m_connection.RollBackPipeline();
}

// The state becomes RolledBack before the rethrow, so the destructor and the assertions in later
// calls treat the load as over. RollBackPipeline does nothing when no pipeline is open, for
// example after Send has already rolled back before throwing.
template <class Step> void PostgresBulkLoader::Guarded(Step step) {
    try {
        step();
    } catch (...) {
        m_state = State::RolledBack;
        m_connection.RollBackPipeline();
        throw;
    }
}

void PostgresBulkLoader::Begin(const std::vector<TString>& statementsFirst) {
    VEL_LOGIC_ASSERT(m_state == State::Created, "Begin once", kLoaderSource);
    VEL_LOGIC_ASSERT(!m_columns.empty(), "!columns.empty()", kLoaderSource);
    m_connection.BeginPipeline();
    // Begun is set as soon as the pipeline opens, so a failing statement in statementsFirst is
    // rolled back both by Guarded and by the destructor's check.
    m_state = State::Begun;
    Guarded([&] {
        for (const TString& statement : statementsFirst)
            m_connection.Send(statement.ToUtf8());
    });
}

void PostgresBulkLoader::Add(const SQL::Tuple& row) {
    VEL_LOGIC_ASSERT(m_state == State::Begun, "Add after Begin, before Commit", kLoaderSource);
    Guarded([&] {
        // The width check runs inside Guarded, so a row with the wrong number of values also rolls
        // the whole load back.
        if (row.size() != m_columns.size())
            ThrowLogicException(kLoaderSource, __LINE__, "row.size() == columns.size()");
        // When a tuple appears in a later column, the values already appended for this row's
        // earlier columns stay in their arrays; the throw ends the load, so those arrays are never
        // sent.
        for (size_t i = 0; i < row.size(); ++i)
            if (!m_writer->Append(i, row[i]))
                m_connection.ThrowUnsupported(
                    "Cannot load row " + TString::Number(qulonglong(m_rows + 1)) + " into " +
                        m_dialect.QuoteIdentifier(m_table) + ": the value of column " +
                        m_dialect.QuoteIdentifier(m_columns[i].name) + " is a tuple, which no column holds",
                    TString());
        // Counts every row since Begin; it feeds RowCount and gives the 1-based row number in the
        // error message.
        ++m_rows;
        // A batch is sent when it reaches m_rowsPerStatement rows or kMaxBatchBytes, whichever
        // comes first. The byte check runs after the row is added, so a batch can pass the limit
        // by one row.
        if (++m_rowsInBatch == m_rowsPerStatement || m_writer->Bytes() >= kMaxBatchBytes)
            SendBatch();
    });
}

void PostgresBulkLoader::Commit() {
    VEL_LOGIC_ASSERT(m_state == State::Begun, "Commit after Begin, once", kLoaderSource);
    Guarded([&] {
        // Only a non-empty last batch is sent, so a row count that is an exact multiple of
        // rowsPerStatement sends no empty INSERT.
        if (m_rowsInBatch)
            SendBatch();
        m_connection.EndPipeline();
    });
    // Set only after Guarded returns normally, so a failed commit leaves the state RolledBack.
    m_state = State::Committed;
}

void PostgresBulkLoader::SendBatch() {
    // Send may block on older statements when too many are in flight, and it throws after rolling
    // back when any of them failed; in that case Clear does not run.
    m_connection.Send(m_insert, m_writer->Close());
    m_writer->Clear();
    m_rowsInBatch = 0;
}
