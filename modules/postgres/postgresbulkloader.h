#pragma once
// PostgresBulkLoader: loads rows into a PostgreSQL table in one transaction (a savepoint when the caller has
// one open). Rows are gathered a column at a time into arrays and sent as
//     INSERT INTO t (a, b) SELECT * FROM unnest($1::bigint[], $2::text[])
// with the arrays as parameters, so the server reads each value with its type's input function instead of
// parsing a literal, and no value is ever part of the SQL text. Statements are pipelined: the server inserts
// one batch while the next is gathered and sent. Any failure rolls back everything since Begin and throws
// the connection's ConnectivityException, so a table is never half-loaded. Memory stays flat: only the
// batch being gathered is kept.
//
// The arrays have the types the dialect's CREATE TABLE gives the columns (bigint, double precision, text,
// boolean, date, timestamp, time); a column of another type takes them as an INSERT assigns them.
//
//     PostgresBulkLoader loader(connection, dialect, table, columns);
//     loader.Begin(dialect.FormatCreateTable(table, false, false, columns)); // optional statements first
//     for (...) loader.Add(row);
//     loader.Commit();                                                      // else rolled back
//
// The connection runs nothing else from Begin to Commit; one thread uses a loader at a time.

#include "postgresconnection.h"
#include "postgresdialect.h"

#include <memory>
#include <string>
#include <vector>

class PostgresBulkLoader {
public:
    // Rows sent in one statement unless the caller asks otherwise: large enough that a statement's own
    // cost is spread thin, small enough that the first batch reaches the server early.
    static constexpr size_t kDefaultRowsPerStatement = 5000;
    // A batch is sent early once its arrays hold this many bytes: the server takes no value over 1 GB, and
    // long texts should not make a batch hog memory.
    static constexpr size_t kMaxBatchBytes = size_t(16) << 20;

    // `connection` and `dialect` must outlive the loader.
    PostgresBulkLoader(PostgresConnection& connection, const PostgresDialect& dialect, QualifiedName table,
                       SQL::Columns columns, size_t rowsPerStatement = kDefaultRowsPerStatement);
    // Rolls back unless committed.
    ~PostgresBulkLoader();
    PostgresBulkLoader(const PostgresBulkLoader&) = delete;
    PostgresBulkLoader& operator=(const PostgresBulkLoader&) = delete;

    // Opens the transaction and sends `statementsFirst` inside it (say the CREATE TABLE, so that a rollback
    // removes the table too); each must be a single statement.
    void Begin(const std::vector<TString>& statementsFirst = {});
    // Adds one row, a value per column; a full batch is sent. A failure (a value the column cannot take, a
    // constraint, a lost connection) may be reported by a later Add or by Commit.
    void Add(const SQL::Tuple& row);
    // Sends the last batch, waits for every statement and commits.
    void Commit();
    // The rows added since Begin.
    size_t RowCount() const { return m_rows; }

private:
    class ArrayWriter;
    enum class State { Created, Begun, Committed, RolledBack };

    void SendBatch();
    // Runs `step`; on any failure the load is rolled back and the failure passed on.
    template <class Step> void Guarded(Step step);

    PostgresConnection& m_connection;
    const PostgresDialect& m_dialect;
    const QualifiedName m_table;
    const SQL::Columns m_columns;
    const size_t m_rowsPerStatement;
    std::unique_ptr<ArrayWriter> m_writer;
    std::string m_insert;
    State m_state = State::Created;
    size_t m_rows = 0;
    size_t m_rowsInBatch = 0;
};
