#pragma once
// SQLiteBulkLoader: loads rows into a SQLite table through the dialect's parameter-marker INSERT, prepared
// once and bound per row, inside one savepoint. A loaded row is the row the dialect's INSERT text would have
// stored, value for value; any failure rolls back everything since Begin, so a table is never half-loaded.
// Rows are streamed: memory stays flat however many are added.
//
//     SQLiteBulkLoader loader(database, dialect, table, columns);
//     loader.Begin(dialect.FormatCreateTable(table, false, false, columns)); // optional statements first
//     for (...) loader.Add(row);
//     loader.Commit();                                                      // else rolled back

#include "sqlitedatabase.h"
#include "sqlitedialect.h"

#include "velconnect/errors/datasourceexception.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

class SQLiteBulkLoader {
public:
    // `database` and `dialect` must outlive the loader.
    SQLiteBulkLoader(SQLiteDatabase& database, const SQLiteDialect& dialect, QualifiedName table,
                     SQL::Columns columns);
    // Rolls back unless committed.
    ~SQLiteBulkLoader();
    SQLiteBulkLoader(const SQLiteBulkLoader&) = delete;
    SQLiteBulkLoader& operator=(const SQLiteBulkLoader&) = delete;

    // Opens the savepoint (a transaction of its own, or nested in the caller's), runs `statementsFirst`
    // inside it (say the CREATE TABLE, so that a rollback removes the table too) and prepares the INSERT.
    void Begin(const std::vector<TString>& statementsFirst = {});
    // Binds one row, a value per column, and inserts it. Failures (a constraint, a full disk, a tuple
    // value) roll back and throw a ConnectivityException naming the row, counted from 1.
    void Add(const SQL::Tuple& row);
    // The same a value at a time, for values held in other forms (texts read from a file): Set every
    // column, then AddSet. A text is bound as it is, UTF-8, and must stay unchanged until AddSet returns.
    void Set(size_t column, const DataValue& value);
    void SetText(size_t column, std::string_view utf8);
    void AddSet();
    // Makes the rows permanent (within the caller's transaction, if one is open).
    void Commit();
    // The rows added since Begin.
    size_t RowCount() const { return m_rows; }

private:
    class Binder;
    enum class State { Created, Begun, Committed, RolledBack };

    // Rolls back and throws for a bind that did not return SQLITE_OK.
    [[noreturn]] void FailBind(size_t column, int rc);
    // Rolls back, then throws `what` + the table + ": " + `reason`.
    [[noreturn]] void Fail(DataSourceExceptionType type, uint32_t code, const TString& what,
                           const TString& reason);
    void RollBack();
    // The start of a failure message for the row being added.
    TString RowText() const;
    void FinalizeStatement();

    SQLiteDatabase& m_database;
    const SQLiteDialect& m_dialect;
    QualifiedName m_table;
    SQL::Columns m_columns;
    std::unique_ptr<Binder> m_binder;
    sqlite3_stmt* m_statement = nullptr;
    State m_state = State::Created;
    size_t m_rows = 0;
};
