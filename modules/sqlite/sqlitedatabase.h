#pragma once
// A small handle on an embedded SQLite database: run statements, read rows back. Errors are thrown as
// std::runtime_error with SQLite's message.

#include "core/text.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

class SQLiteDatabase {
public:
    struct Value {
        enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
        int64_t integer = 0;
        double real = 0;
        TString text; // the text of every non-null value, as SQLite converts it
        bool IsNull() const { return kind == Null; }
    };
    using Row = std::vector<Value>;

    enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };
    // Whether more than one thread may use the handle at the same time. A handle only one thread uses at a
    // time spares SQLite's lock on every call.
    enum class Sharing { AnyThread, OneThreadAtATime };

    // ":memory:" opens a private in-memory database. `path` is handed to SQLite as it is (a "file:" name is
    // a URI).
    explicit SQLiteDatabase(const std::string& path = ":memory:", OpenMode mode = OpenMode::ReadWriteCreate,
                            Sharing sharing = Sharing::AnyThread);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    // Runs every statement of `sql`.
    void Execute(const TString& sql);
    // Runs one statement and returns its rows.
    std::vector<Row> Query(const TString& sql);
    // The single value of a one-row, one-column query.
    Value QueryValue(const TString& sql);
    // The SQLite connection itself, for callers that prepare and bind statements of their own.
    sqlite3* Handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};
