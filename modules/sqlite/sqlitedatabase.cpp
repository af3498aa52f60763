/*
 * Wraps one sqlite3 handle: the constructor opens it or throws, the destructor closes it, and
 * Execute, Query and QueryValue run SQL text on it. Every failure is a std::runtime_error that
 * carries SQLite's message. Each statement is first converted to UTF-8 and refused if it holds a
 * NUL.
 */
#include "sqlitedatabase.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace {
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    // A null handle means SQLite could not allocate one, so there is no message to read.
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// SQLite reads statement text up to the first NUL, so the rest would be skipped without a word.
std::string StatementText(const TString& sql) {
    std::string text = sql.ToUtf8();
    if (text.find('\0') != std::string::npos)
        throw std::runtime_error("the SQL text holds a NUL character");
    return text;
}
} // namespace

SQLiteDatabase::SQLiteDatabase(const std::string& path, OpenMode mode, Sharing sharing) {
    const int flags = (mode == OpenMode::ReadOnly    ? SQLITE_OPEN_READONLY
                       : mode == OpenMode::ReadWrite ? SQLITE_OPEN_READWRITE
                                                     : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      (sharing == Sharing::AnyThread ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX);
    // SQLite can return a handle even when opening fails. Its message is read before it is closed,
    // and closing a null handle does nothing.
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
}

SQLiteDatabase::~SQLiteDatabase() {
    sqlite3_close(m_db);
}

void SQLiteDatabase::Execute(const TString& sql) {
    char* error = nullptr;
    // sqlite3_exec runs each statement in the text in turn and stops at the first error. SQLite
    // allocates that error message, and sqlite3_free releases it.
    if (sqlite3_exec(m_db, StatementText(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

std::vector<SQLiteDatabase::Row> SQLiteDatabase::Query(const TString& sql) {
    const std::string text = StatementText(sql);
    sqlite3_stmt* raw = nullptr;
    // Only the first statement of the text is compiled; any statements after it are ignored.
    if (sqlite3_prepare_v2(m_db, text.c_str(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        Fail(m_db, "cannot prepare");
    // Finalizes the statement on every exit, including the throws from Fail.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    std::vector<Row> rows;
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            Fail(m_db, "cannot step");
        Row row;
        const int n = sqlite3_column_count(raw);
        for (int i = 0; i < n; ++i) {
            Value v;
            switch (sqlite3_column_type(raw, i)) {
            case SQLITE_NULL:
                // A NULL column is pushed as a default-constructed Value, and no text is read for
                // it.
                row.push_back(v);
                continue;
            case SQLITE_INTEGER:
                v.kind = Value::Integer;
                v.integer = sqlite3_column_int64(raw, i);
                break;
            case SQLITE_FLOAT:
                v.kind = Value::Real;
                v.real = sqlite3_column_double(raw, i);
                break;
            case SQLITE_BLOB:
                v.kind = Value::Blob;
                break;
            default:
                v.kind = Value::Text;
                break;
            }
            // Text is read for every non-null kind: numbers in SQLite's text form, and blobs as
            // their bytes taken as UTF-8. sqlite3_column_bytes is called after sqlite3_column_text
            // so that it counts the UTF-8 bytes.
            const unsigned char* chars = sqlite3_column_text(raw, i);
            v.text =
                TString::FromUtf8(reinterpret_cast<const char*>(chars), size_t(sqlite3_column_bytes(raw, i)));
            row.push_back(std::move(v));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

SQLiteDatabase::Value SQLiteDatabase::QueryValue(const TString& sql) {
    const std::vector<Row> rows = Query(sql);
    // Exactly one row of one column is required; zero rows or two columns throw, with the SQL in
    // the message.
    if (rows.size() != 1 || rows.front().size() != 1)
        throw std::runtime_error("expected one value from: " + sql.ToUtf8());
    return rows.front().front();
}
