#include "sqlitebulkloader.h"

#include "sqlitefailure.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {
const char* const kLoaderSource = "modules/sqlite/SQLiteBulkLoader";
const char* const kSavepoint = "velconnect_bulk_load";

// Appends the UTF-8 form of `n` UTF-16 code units; false at an unpaired surrogate, which the caller leaves
// to Qt's conversion so that the bytes match the statement text's.
bool AppendUtf8(std::string& out, const QChar* text, int n) {
    const size_t start = out.size();
    out.resize(start + 3 * size_t(n)); // the most a code unit takes (a surrogate pair takes 4 for 2)
    char* to = &out[start];
    for (int i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            *to++ = char(c);
        } else if (c < 0x800) {
            *to++ = char(0xC0 | (c >> 6));
            *to++ = char(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            *to++ = char(0xE0 | (c >> 12));
            *to++ = char(0x80 | ((c >> 6) & 0x3F));
            *to++ = char(0x80 | (c & 0x3F));
        } else {
            if (c > 0xDBFF || i + 1 == n || !text[i + 1].isLowSurrogate())
                return false;
            const char32_t u = QChar::surrogateToUcs4(c, text[++i].unicode());
            *to++ = char(0xF0 | (u >> 18));
            *to++ = char(0x80 | ((u >> 12) & 0x3F));
            *to++ = char(0x80 | ((u >> 6) & 0x3F));
            *to++ = char(0x80 | (u & 0x3F));
        }
    }
    out.resize(size_t(to - out.data()));
    return true;
}

void ToUtf8(std::string& out, const TString& text) {
    out.clear();
    if (!AppendUtf8(out, text.constData(), text.size()))
        out = text.ToUtf8();
}
} // namespace

// Binds each value as SQLite would have stored the dialect's literal for it: integers and texts directly,
// everything else through the literal the dialect writes, read back as SQLite reads it.
class SQLiteBulkLoader::Binder : public DataValueInspector {
public:
    Binder(const SQLiteDialect& dialect, size_t columns)
        : m_formatter(dialect.MakeDataValueFormatter()), m_texts(columns) {}

    // SQLITE_OK, or the bind's result code; SQLITE_MISMATCH for a value that has no column form.
    int Bind(sqlite3_stmt* statement, size_t column, const DataValue& value) {
        m_statement = statement;
        m_column = column;
        m_rc = SQLITE_OK;
        value.Accept(*this);
        return m_rc;
    }

    void InspectSpecial(SpecialValue, DataType) override { m_rc = sqlite3_bind_null(m_statement, Index()); }
    void InspectBool(bool value) override {
        m_formatter->InspectBool(value);
        BindLiteral(m_formatter->GetResult());
    }
    void InspectInt(int64_t value) override { m_rc = sqlite3_bind_int64(m_statement, Index(), value); }
    void InspectReal(double value, int a, int b) override {
        if (a != -1 && b != -1) { // written with `b` decimals: the literal decides
            m_formatter->InspectReal(value, a, b);
            BindLiteral(m_formatter->GetResult());
        } else if (std::isnan(value)) {
            m_rc = sqlite3_bind_null(m_statement, Index()); // the dialect writes NULL
        } else if (value == std::trunc(value) && std::fabs(value) < 1e17) {
            // 17 significant digits write a whole number below 1e17 without point or exponent, and SQLite
            // reads that literal as an integer.
            m_rc = sqlite3_bind_int64(m_statement, Index(), int64_t(value));
        } else {
            m_rc = sqlite3_bind_double(m_statement, Index(), value); // infinities included: 9e999
        }
    }
    void InspectDate(const DateTime& value) override {
        m_formatter->InspectDate(value);
        BindLiteral(m_formatter->GetResult());
    }
    void InspectDatetime(const DateTime& value) override {
        m_formatter->InspectDatetime(value);
        BindLiteral(m_formatter->GetResult());
    }
    void InspectTime(const Time& value) override {
        m_formatter->InspectTime(value);
        BindLiteral(m_formatter->GetResult());
    }
    void InspectString(const Collation&, const TString& value) override {
        std::string& text = m_texts[m_column];
        ToUtf8(text, value);
        BindText(text);
    }
    void InspectTuple(const std::vector<DataValue>&) override { m_rc = SQLITE_MISMATCH; }
    void InspectSpatial(const SpatialValue& value) override {
        m_formatter->InspectSpatial(value);
        BindLiteral(m_formatter->GetResult());
    }

private:
    int Index() const { return int(m_column) + 1; }

    void BindText(const std::string& text) {
        // The buffer stays untouched until the row is stepped.
        m_rc =
            sqlite3_bind_text64(m_statement, Index(), text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }

    // A literal of the dialect: NULL, a quoted text, or a number.
    void BindLiteral(const TString& literal) {
        std::string& text = m_texts[m_column];
        const int n = literal.size();
        if (n >= 2 && literal.at(0) == u'\'' && literal.at(n - 1) == u'\'') {
            const QChar* body = literal.constData() + 1;
            const int length = n - 2;
            // ASCII without quotes, as dates and times are: a byte a character, into the room the column's
            // last value left (resizing to the same length writes nothing).
            text.resize(size_t(length));
            int i = 0;
            for (; i < length && body[i].unicode() < 0x80 && body[i] != u'\''; ++i)
                text[size_t(i)] = char(body[i].unicode());
            if (i == length) {
                BindText(text);
                return;
            }
            text.clear();
            if (std::find(body, body + length, QChar(u'\'')) != body + length ||
                !AppendUtf8(text, body, length)) {
                TString unquoted = literal.mid(1, length);
                unquoted.replace("''", "'"); // a doubled quote stands for one
                text = unquoted.ToUtf8();
            }
            BindText(text);
            return;
        }
        if (literal == QLatin1String("NULL")) {
            m_rc = sqlite3_bind_null(m_statement, Index());
            return;
        }
        text.clear();
        for (const QChar c : literal) // a number: ASCII only
            text += char(c.unicode() < 0x80 ? c.unicode() : '?');
        BindNumber(text);
    }

    // SQLite reads digits alone (after an optional minus) as an integer when they fit 64 bits, and any
    // other number as a real.
    void BindNumber(const std::string& text) {
        const char* begin = text.c_str();
        const char* end = begin + text.size();
        const bool digitsOnly = text.find_first_not_of("-0123456789") == std::string::npos;
        int64_t integer = 0;
        const auto [stop, error] = std::from_chars(begin, end, integer);
        if (digitsOnly && error == std::errc() && stop == end) {
            m_rc = sqlite3_bind_int64(m_statement, Index(), integer);
            return;
        }
        char* parsed = nullptr;
        const double real = std::strtod(begin, &parsed);
        VEL_LOGIC_ASSERT(parsed == end && !text.empty(), "the dialect writes a number", kLoaderSource);
        m_rc = sqlite3_bind_double(m_statement, Index(), real);
    }

    std::unique_ptr<IDataValueFormatter> m_formatter;
    std::vector<std::string> m_texts; // one per column, alive until the row is stepped
    sqlite3_stmt* m_statement = nullptr;
    size_t m_column = 0;
    int m_rc = SQLITE_OK;
};

SQLiteBulkLoader::SQLiteBulkLoader(SQLiteDatabase& database, const SQLiteDialect& dialect,
                                   QualifiedName table, SQL::Columns columns)
    : m_database(database), m_dialect(dialect), m_table(std::move(table)), m_columns(std::move(columns)),
      m_binder(std::make_unique<Binder>(dialect, m_columns.size())) {}

SQLiteBulkLoader::~SQLiteBulkLoader() {
    RollBack();
}

void SQLiteBulkLoader::Begin(const std::vector<TString>& statementsFirst) {
    VEL_LOGIC_ASSERT(m_state == State::Created, "Begin once", kLoaderSource);
    VEL_LOGIC_ASSERT(!m_columns.empty(), "!columns.empty()", kLoaderSource);
    sqlite3* db = m_database.Handle();
    const std::string savepoint = std::string("SAVEPOINT ") + kSavepoint;
    const int rc = sqlite3_exec(db, savepoint.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(SQLiteFailureType(rc), 0x5A1D0B01, "Cannot start loading into ", TString(sqlite3_errmsg(db)));
    m_state = State::Begun;
    for (const TString& statement : statementsFirst) {
        try {
            m_database.Execute(statement);
        } catch (const std::runtime_error& e) {
            Fail(SQLiteFailureType(sqlite3_errcode(db)), 0x5A1D0B02, "Cannot prepare loading into ",
                 TString(e.what()));
        }
    }
    const std::string insert = m_dialect.FormatInsertParameterMarker(m_table, m_columns).ToUtf8();
    if (insert.find('\0') != std::string::npos)
        Fail(DataSourceExceptionType::Unknown, 0x5A1D0B03, "Cannot load into ",
             "the table or a column name holds a NUL character");
    const int prepared = sqlite3_prepare_v3(db, insert.c_str(), int(insert.size()), SQLITE_PREPARE_PERSISTENT,
                                            &m_statement, nullptr);
    if (prepared != SQLITE_OK) {
        const TString message(sqlite3_errmsg(db));
        Fail(message.startsWith("no such table") ? DataSourceExceptionType::TableNotFound
                                                 : SQLiteFailureType(prepared),
             0x5A1D0B04, "Cannot load into ", message);
    }
}

void SQLiteBulkLoader::Add(const SQL::Tuple& row) {
    VEL_LOGIC_ASSERT(m_state == State::Begun, "Add after Begin, before Commit", kLoaderSource);
    if (row.size() != m_columns.size()) {
        RollBack();
        ThrowLogicException(kLoaderSource, __LINE__, "row.size() == columns.size()");
    }
    for (size_t i = 0; i < row.size(); ++i)
        Set(i, row[i]);
    AddSet();
}

void SQLiteBulkLoader::Set(size_t column, const DataValue& value) {
    VEL_LOGIC_ASSERT(m_state == State::Begun && column < m_columns.size(), "Set a column after Begin",
                     kLoaderSource);
    const int rc = m_binder->Bind(m_statement, column, value);
    if (rc != SQLITE_OK)
        FailBind(column, rc);
}

void SQLiteBulkLoader::SetText(size_t column, std::string_view utf8) {
    VEL_LOGIC_ASSERT(m_state == State::Begun && column < m_columns.size(), "Set a column after Begin",
                     kLoaderSource);
    const int rc = sqlite3_bind_text64(m_statement, int(column) + 1, utf8.data(), utf8.size(), SQLITE_STATIC,
                                       SQLITE_UTF8);
    if (rc != SQLITE_OK)
        FailBind(column, rc);
}

void SQLiteBulkLoader::AddSet() {
    VEL_LOGIC_ASSERT(m_state == State::Begun, "Add after Begin, before Commit", kLoaderSource);
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_DONE)
        Fail(SQLiteFailureType(rc), 0x5A1D0B07, RowText(), TString(sqlite3_errmsg(m_database.Handle())));
    sqlite3_reset(m_statement);
    ++m_rows;
}

void SQLiteBulkLoader::FailBind(size_t column, int rc) {
    if (rc == SQLITE_MISMATCH)
        Fail(DataSourceExceptionType::UnsupportedOperation, 0x5A1D0B05, RowText(),
             "the value of column " + m_dialect.QuoteIdentifier(m_columns[column].name) +
                 " is a tuple, which no column holds");
    Fail(SQLiteFailureType(rc), 0x5A1D0B06, RowText(), TString(sqlite3_errmsg(m_database.Handle())));
}

TString SQLiteBulkLoader::RowText() const {
    return "Cannot load row " + TString::number(qulonglong(m_rows + 1)) + " into ";
}

void SQLiteBulkLoader::Commit() {
    VEL_LOGIC_ASSERT(m_state == State::Begun, "Commit after Begin, once", kLoaderSource);
    FinalizeStatement();
    sqlite3* db = m_database.Handle();
    const std::string release = std::string("RELEASE ") + kSavepoint;
    const int rc = sqlite3_exec(db, release.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(SQLiteFailureType(rc), 0x5A1D0B08, "Cannot commit the rows loaded into ",
             TString(sqlite3_errmsg(db)));
    m_state = State::Committed;
}

void SQLiteBulkLoader::Fail(DataSourceExceptionType type, uint32_t code, const TString& what,
                            const TString& reason) {
    // The reason is read before the rollback replaces SQLite's last error.
    const TString message = what + m_dialect.QuoteIdentifier(m_table) + ": " + reason;
    RollBack();
    ThrowSQLiteFailure(type, code, message);
}

void SQLiteBulkLoader::RollBack() {
    FinalizeStatement();
    if (m_state != State::Begun)
        return;
    m_state = State::RolledBack;
    // SQLite may have rolled the transaction back itself (a full disk, an I/O error); then there is no
    // savepoint left and these fail harmlessly.
    const std::string rollback = std::string("ROLLBACK TO ") + kSavepoint + "; RELEASE " + kSavepoint;
    sqlite3_exec(m_database.Handle(), rollback.c_str(), nullptr, nullptr, nullptr);
}

void SQLiteBulkLoader::FinalizeStatement() {
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
}
