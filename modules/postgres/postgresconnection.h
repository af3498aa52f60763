#pragma once
// PostgresConnection: one libpq connection, opened from connection attributes ("server", "port", "dbname",
// "username", "password", "sslmode"). It runs statements and reads rows back as text. Failures are thrown
// as ConnectivityExceptions whose type follows the server's SQLSTATE; the message is the server's, and the
// password never appears in a message, a log line or a telemetry event.
//
// One thread uses a connection at a time; Cancel may be called from any thread.

#include "velconnect/errors/connectivityexception.h"

#include "core/text.h"

#include <atomic>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_cancel;
struct pg_result;

class PostgresConnection {
public:
    using Attributes = std::unordered_map<TString, TString>;
    struct Value {
        bool null = true;
        TString text; // the server's text form of the value (ISO dates, shortest exact reals, t/f)
        bool IsNull() const { return null; }
    };
    using Row = std::vector<Value>;
    struct Result {
        std::vector<TString> columns;
        std::vector<Row> rows;
    };

    // The connectivity stages a failure is reported at.
    static const char* const kConnectStage;
    static const char* const kQueryStage;

    // Connects, or throws a ConnectivityException. "server" may also name a Unix-socket folder.
    explicit PostgresConnection(const Attributes& attributes);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Runs every statement of `sql`.
    void Execute(const TString& sql);
    // Runs every statement of `sql` and returns the columns and rows of the last one.
    Result Run(const TString& sql);
    std::vector<Row> Query(const TString& sql) { return Run(sql).rows; }
    // The single value of a one-row, one-column query.
    Value QueryValue(const TString& sql);
    // COPY ... FROM STDIN, fed with `data` in COPY's text format.
    void CopyIn(const TString& copyStatement, const std::string& data);
    // Asks the server to cancel the statement running now; the statement fails with OperationCanceled.
    void Cancel();

    // Pipelined statements: Send queues one statement and returns without waiting for its result, so that
    // the server runs it while the next are written and sent. They run in order inside a transaction that
    // BeginPipeline opens (a savepoint when the caller has a transaction open) and EndPipeline commits. At
    // the first failure the rest are skipped, everything since BeginPipeline is rolled back and Send or
    // EndPipeline throws the failure. Nothing else may run on the connection while a pipeline is open.
    void BeginPipeline();
    // One statement (UTF-8), with `params` as the text values of $1, $2, ...; rows it gives are dropped.
    void Send(const std::string& sql, const std::vector<std::string>& params = {});
    // Waits for every statement sent, commits and ends the pipeline; throws the first failure.
    void EndPipeline();
    // Rolls back everything sent since BeginPipeline and ends the pipeline; nothing when none is open.
    void RollBackPipeline() noexcept;
    bool InPipeline() const { return m_pipelined; }
    // Throws an UnsupportedOperation failure of the query stage, as the connection reports its own.
    [[noreturn]] void ThrowUnsupported(const TString& message, const TString& sql) const {
        ThrowUnsupported(message, false, sql);
    }

    // The server's version text, e.g. "15.18 (Debian 15.18-0+deb12u1)".
    TString GetServerVersion() const;

    // The exception type and stage of a failure with this SQLSTATE (empty when the server sent none).
    // `cancelRequested` tells a cancel asked for here from a statement timeout; `message` is the server's.
    static ConnectErrorSQLStateInfo Classify(const TString& sqlState, bool connecting, bool cancelRequested,
                                             const TString& message);

private:
    void Open(const Attributes& attributes);
    [[noreturn]] void ThrowConnectFailure(const TString& libpqMessage) const;
    // `libpqMessage`, when given, stands for libpq's last error message.
    [[noreturn]] void ThrowQueryFailure(const pg_result* result, const TString& sql,
                                        const TString& libpqMessage = TString()) const;
    [[noreturn]] void ThrowUnsupported(const TString& message, bool connecting, const TString& sql) const;
    [[noreturn]] void Throw(const ConnectErrorSQLStateInfo& info, const TString& message,
                            const TString& sqlState, const TString& sql) const;
    // Sends `sql` and returns its last result, or throws; the caller owns the result. Only CopyIn may start
    // a COPY FROM STDIN.
    pg_result* Exec(const TString& sql, bool copyIn = false);
    // The text with every occurrence of the password masked.
    TString Scrub(const TString& text) const;
    // Reads the results of the oldest statement in the pipeline; on a failure ends the pipeline and throws.
    void Collect();
    // Reads and drops every result up to the pipeline's end, then leaves pipeline mode.
    void Drain() noexcept;
    [[noreturn]] void FailPipeline(const pg_result* result, const std::string& sql);

    // The statements sent and not yet answered, oldest first (named in a failure).
    std::deque<std::string> m_inFlight;
    bool m_pipelined = false;
    bool m_savepoint = false; // the pipeline's transaction is a savepoint in the caller's

    pg_conn* m_conn = nullptr;
    pg_cancel* m_cancel = nullptr;
    TString m_password;
    std::atomic<bool> m_cancelRequested{false};
};
