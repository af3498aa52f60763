/*
 * Wraps one libpq connection: it opens it within a deadline, runs single statements and COPY FROM
 * STDIN, and offers a pipeline mode for bulk loading, turning every failure into a
 * ConnectivityException classified by SQLSTATE. Open sets session options so that text means the
 * same whatever the server's defaults are, and keeps the password so Scrub can mask it in every
 * message and statement. BeginPipeline opens a transaction or savepoint. Send queues parameterised
 * statements and collects the oldest answer once more than kMaxInFlight are waiting, and
 * EndPipeline commits, collects everything and drains up to a sync. Every pipeline failure calls
 * RollBackPipeline before it throws, and while a pipeline is open Exec refuses to run.
 */
#include "postgresconnection.h"

#include "core/logging.h"

#include <libpq-fe.h>
#include <poll.h>

#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace {
// Set as the exception's class attribute and recorded in each error record.
const char* const kClass = "postgres";
const char* const kDriverName = "libpq";
// How long opening a connection may take, the handshake included.
constexpr std::chrono::seconds kConnectTimeout(20);
// Pipelined statements sent and not yet answered: enough to keep the server busy while the next is
// written, few enough that the server's answers never fill the socket while the client is still sending.
constexpr size_t kMaxInFlight = 4;
// Savepoint name used when BeginPipeline finds a transaction already open; the RELEASE and
// ROLLBACK TO statements name the same savepoint.
const char* const kSavepoint = "velconnect_pipeline";

const VelorixError& ConnectError() {
    // Built once on first use; connect-stage failures carry this error and query failures carry
    // QueryError.
    static const VelorixError error = VelorixError::MakeError("PostgresConnection", "AutoGen", 0x5C0A7E01);
    return error;
}
const VelorixError& QueryError() {
    static const VelorixError error = VelorixError::MakeError("PostgresConnection", "AutoGen", 0x5C0A7E02);
    return error;
}

// Lets unique_ptr own a PGresult, so every early return or throw clears it.
struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

TString LibpqVersion() {
    const int v = PQlibVersion(); // e.g. 150018
    // 150018 splits into 15 and 18, giving "15.18".
    return TString::Number(v / 10000) + "." + TString::Number(v % 10000);
}

// PostgreSQL text cannot hold a NUL, and libpq reads C strings: a NUL would silently cut what is sent.
bool HasNul(const TString& text) {
    return text.contains(QChar(0));
}

// libpq's connection messages, written verbosely so that they carry the SQLSTATE ("FATAL:  28P01: ...").
// Gives the last SQLSTATE and the message as the default verbosity would have written it.
TString TakeSqlState(TString& message) {
    // Every match is visited and the last one's code is kept. "FATAL:  28P01: password ..." yields
    // 28P01 and becomes "FATAL:  password ...", and LOCATION lines are removed.
    static const QRegularExpression state(QStringLiteral("(FATAL|ERROR|PANIC):  ([0-9A-Z]{5}): "));
    static const QRegularExpression location(QStringLiteral("\\n?LOCATION:  [^\\n]*"));
    TString sqlState;
    QRegularExpressionMatchIterator it = state.globalMatch(message);
    while (it.hasNext())
        sqlState = it.next().captured(2);
    message.replace(state, QStringLiteral("\\1:  "));
    message.remove(location);
    return sqlState;
}

TString Trimmed(const char* text) {
    // A null pointer, which libpq returns for an absent field, reads as an empty text.
    return TString(QString::fromUtf8(text ? text : "").trimmed());
}
} // namespace

const char* const PostgresConnection::kConnectStage = "ConnectivityStage::CreateProtocol";
const char* const PostgresConnection::kQueryStage = "ConnectivityStage::ExecuteQuery";

PostgresConnection::PostgresConnection(const Attributes& attributes) {
    // Open can throw after m_conn has been allocated, and a constructor that throws gets no
    // destructor run, so the connection is finished here.
    try {
        Open(attributes);
    } catch (...) {
        PQfinish(m_conn);
        throw;
    }
}

void PostgresConnection::Open(const Attributes& attributes) {
    auto get = [&](const char* key) {
        const auto it = attributes.find(key);
        return it == attributes.end() ? TString() : it->second;
    };
    // Kept for Scrub, which masks it in every message and statement this connection throws or
    // logs.
    m_password = get("password");
    std::vector<std::string> keys, values;
    auto add = [&](const char* key, const TString& value) {
        // Empty values are left out, so libpq falls back to its own defaults for those keys.
        if (value.isEmpty())
            return;
        if (HasNul(value))
            ThrowUnsupported(TString("The connection attribute for ") + key + " holds a NUL character.", true,
                             TString());
        keys.emplace_back(key);
        values.push_back(value.ToUtf8());
    };
    add("host", get("server"));
    add("port", get("port"));
    add("dbname", get("dbname"));
    add("user", get("username"));
    add("password", m_password);
    add("sslmode", get("sslmode"));
    add("application_name", "velconnect");
    add("client_encoding", "UTF8");
    // Text the dialect writes and the rows read back mean one thing whatever the server's defaults.
    add("options", "-c DateStyle=ISO,MDY -c IntervalStyle=postgres -c TimeZone=UTC -c extra_float_digits=3 "
                   "-c standard_conforming_strings=on");
    // libpq takes parallel, null-terminated arrays of C strings; the pointers point into keys and
    // values, which live until Open returns.
    std::vector<const char*> keyPointers, valuePointers;
    for (size_t i = 0; i < keys.size(); ++i) {
        keyPointers.push_back(keys[i].c_str());
        valuePointers.push_back(values[i].c_str());
    }
    keyPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);

    // The dbname is never read as a connection string of its own (expand_dbname 0).
    m_conn = PQconnectStartParams(keyPointers.data(), valuePointers.data(), 0);
    if (!m_conn)
        ThrowConnectFailure("out of memory");
    // Verbose while connecting so TakeSqlState can find the SQLSTATE in the message; the default
    // verbosity is restored once connected, so query messages keep their usual form.
    PQsetErrorVerbosity(m_conn, PQERRORS_VERBOSE);
    const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
    // A start that already failed skips the loop; otherwise polling begins by waiting for the
    // socket to be writable, as libpq's non-blocking connect expects.
    PostgresPollingStatusType status =
        PQstatus(m_conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        // The time left is recomputed each round, so the single deadline covers the whole
        // handshake; once it reaches zero no poll runs, ready stays 0 and a timeout is reported.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{PQsocket(m_conn), short(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = left.count() > 0 ? ::poll(&fd, 1, int(left.count())) : 0;
        if (ready == 0)
            ThrowConnectFailure("timeout expired");
        // On EINTR the status is kept and the loop polls again with whatever time is left.
        if (ready < 0 && errno != EINTR)
            ThrowConnectFailure(QString::fromLocal8Bit(std::strerror(errno)));
        if (ready > 0)
            status = PQconnectPoll(m_conn);
    }
    // PQerrorMessage still holds the verbose text here, and ThrowConnectFailure removes its
    // SQLSTATE.
    if (status == PGRES_POLLING_FAILED)
        ThrowConnectFailure(QString::fromUtf8(PQerrorMessage(m_conn)));
    PQsetErrorVerbosity(m_conn, PQERRORS_DEFAULT);
    // Notices ("table does not exist, skipping") go to the log, not to standard error.
    PQsetNoticeReceiver(
        m_conn,
        [](void* self, const PGresult* notice) {
            // The receiver gets this connection back as self, so notices are scrubbed with this
            // connection's password before they are logged.
            LogMessage(Severity::Debug, static_cast<const PostgresConnection*>(self)->Scrub(
                                            Trimmed(PQresultErrorMessage(notice))));
        },
        this);
    // Cancel uses this object rather than m_conn; the destructor frees it.
    m_cancel = PQgetCancel(m_conn);
}

PostgresConnection::~PostgresConnection() {
    if (m_cancel)
        PQfreeCancel(m_cancel);
    PQfinish(m_conn);
}

// Returns the result only for success statuses, or for COPY IN when copyIn is set; the caller then
// owns it and must clear it. Every other outcome throws, and owned frees the result.
PGresult* PostgresConnection::Exec(const TString& sql, bool copyIn) {
    if (m_pipelined)
        ThrowUnsupported("A pipeline is open on this connection: statements go through Send.", false, sql);
    if (HasNul(sql))
        ThrowUnsupported("PostgreSQL cannot receive a statement that holds a NUL character.", false, sql);
    // Cleared for each statement, so Classify counts only a cancel requested during this one.
    m_cancelRequested = false;
    PGresult* result = PQexec(m_conn, sql.ToUtf8().c_str());
    // A null result is treated as a fatal error, and ThrowQueryFailure then falls back to libpq's
    // own message.
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY ||
        (status == PGRES_COPY_IN && copyIn))
        return result;
    const ResultPtr owned(result);
    if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH) {
        // A COPY this call cannot feed or read: end it, so that the connection stays usable.
        if (status == PGRES_COPY_IN)
            PQputCopyEnd(m_conn, "COPY FROM STDIN is only fed through CopyIn");
        char* row = nullptr;
        // Rows of COPY OUT or COPY BOTH are read and freed until none are left; COPY IN was ended
        // above, so it skips this loop.
        while (status != PGRES_COPY_IN && PQgetCopyData(m_conn, &row, 0) > 0)
            PQfreemem(row);
        // The remaining results are cleared so the connection is idle before the throw.
        while (PGresult* rest = PQgetResult(m_conn))
            PQclear(rest);
        ThrowUnsupported("COPY to or from the client runs only as CopyIn.", false, sql);
    }
    ThrowQueryFailure(result, sql);
}

void PostgresConnection::Execute(const TString& sql) {
    PQclear(Exec(sql));
}

PostgresConnection::Result PostgresConnection::Run(const TString& sql) {
    const ResultPtr result(Exec(sql));
    Result out;
    const int columns = PQnfields(result.get()), rows = PQntuples(result.get());
    for (int c = 0; c < columns; ++c)
        out.columns.push_back(QString::fromUtf8(PQfname(result.get(), c)));
    out.rows.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        Row row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            // Null cells keep empty text; other cells are decoded from UTF-8 using PQgetlength as
            // their exact length.
            row[size_t(c)].null = PQgetisnull(result.get(), r, c) != 0;
            if (!row[size_t(c)].null)
                row[size_t(c)].text =
                    QString::fromUtf8(PQgetvalue(result.get(), r, c), PQgetlength(result.get(), r, c));
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

PostgresConnection::Value PostgresConnection::QueryValue(const TString& sql) {
    const std::vector<Row> rows = Query(sql);
    // Anything other than exactly one row with one column throws std::runtime_error, not a
    // ConnectivityException.
    if (rows.size() != 1 || rows.front().size() != 1)
        throw std::runtime_error("expected one value from: " + sql.ToUtf8());
    return rows.front().front();
}

void PostgresConnection::CopyIn(const TString& copyStatement, const std::string& data) {
    const ResultPtr start(Exec(copyStatement, true));
    if (PQresultStatus(start.get()) != PGRES_COPY_IN)
        ThrowUnsupported("The statement is not a COPY ... FROM STDIN.", false, copyStatement);
    // Data goes out in 1 MB pieces, each far below the int length PQputCopyData accepts.
    constexpr size_t kChunk = 1 << 20;
    for (size_t at = 0; at < data.size(); at += kChunk) {
        const size_t n = std::min(kChunk, data.size() - at);
        if (PQputCopyData(m_conn, data.data() + at, int(n)) != 1)
            break; // the failure comes with the final result
    }
    // A null error message ends the COPY normally; the results are then read until libpq returns
    // null.
    PQputCopyEnd(m_conn, nullptr);
    for (;;) {
        const ResultPtr result(PQgetResult(m_conn));
        if (!result)
            return;
        // The first result that is not OK is kept, and the rest are drained first so the
        // connection is idle when it is thrown.
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
            while (PGresult* rest = PQgetResult(m_conn))
                PQclear(rest);
            ThrowQueryFailure(result.get(), copyStatement);
        }
    }
}

void PostgresConnection::Cancel() {
    // The flag is set before the request, so a 57014 that comes back is classified as a cancel
    // rather than a timeout; PQcancel's own failure text is dropped.
    m_cancelRequested = true;
    char error[256];
    if (m_cancel)
        PQcancel(m_cancel, error, sizeof error);
}

void PostgresConnection::BeginPipeline() {
    if (m_pipelined)
        ThrowUnsupported("A pipeline is already open on this connection.", false, TString());
    // When the connection is not idle, a transaction is already open, so the load nests in a
    // savepoint that a rollback can undo alone; otherwise BEGIN starts a new transaction.
    m_savepoint = PQtransactionStatus(m_conn) != PQTRANS_IDLE;
    if (PQenterPipelineMode(m_conn) != 1)
        ThrowQueryFailure(nullptr, TString());
    m_pipelined = true;
    m_cancelRequested = false;
    // Sent as the first pipelined statement, so it counts toward the in-flight limit like any
    // other.
    Send(m_savepoint ? std::string("SAVEPOINT ") + kSavepoint : std::string("BEGIN"));
}

void PostgresConnection::Send(const std::string& sql, const std::vector<std::string>& params) {
    VEL_LOGIC_ASSERT(m_pipelined, "Send inside a pipeline", "modules/postgres/PostgresConnection");
    // libpq reads C strings: a NUL would silently cut what is sent.
    const auto hasNul = [](const std::string& text) {
        return text.find('\0') != std::string::npos;
    };
    // Checked before anything is queued, and the pipeline is rolled back first so the connection
    // can be used after the throw.
    if (hasNul(sql) || std::any_of(params.begin(), params.end(), hasNul)) {
        RollBackPipeline();
        ThrowUnsupported("PostgreSQL cannot receive a statement or value that holds a NUL character.", false,
                         QString::fromUtf8(sql.data(), int(sql.size())));
    }
    // The pointers point into params, which outlive the call; null types and formats send every
    // value as text, typed by the casts written in the statement.
    std::vector<const char*> values(params.size());
    for (size_t i = 0; i < params.size(); ++i)
        values[i] = params[i].c_str();
    // The flush request has the server send each statement's result as soon as it has one.
    if (PQsendQueryParams(m_conn, sql.c_str(), int(params.size()), nullptr, values.data(), nullptr, nullptr,
                          0) != 1 ||
        PQsendFlushRequest(m_conn) != 1 || PQflush(m_conn) != 0)
        FailPipeline(nullptr, sql);
    // The SQL is kept so a later failure can name the statement that caused it. With kMaxInFlight
    // at 4, the fifth unanswered Send waits here until the oldest statement is collected.
    m_inFlight.push_back(sql);
    while (m_inFlight.size() > kMaxInFlight)
        Collect();
}

void PostgresConnection::EndPipeline() {
    VEL_LOGIC_ASSERT(m_pipelined, "EndPipeline after BeginPipeline", "modules/postgres/PostgresConnection");
    // COMMIT or RELEASE goes through Send like any statement, and every statement is then
    // collected in order, so a failure anywhere, the commit included, throws after a rollback.
    Send(m_savepoint ? std::string("RELEASE ") + kSavepoint : std::string("COMMIT"));
    while (!m_inFlight.empty())
        Collect();
    Drain();
}

void PostgresConnection::Collect() {
    // A statement's results end with a null; the first failure is the one kept.
    ResultPtr failure;
    bool answered = false;
    // PQgetResult waits for the oldest statement's results and returns null once they are
    // complete; the flush request sent with each statement lets them arrive before the sync.
    while (PGresult* result = PQgetResult(m_conn)) {
        answered = true;
        const ExecStatusType status = PQresultStatus(result);
        if (!failure && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK &&
            status != PGRES_EMPTY_QUERY)
            failure.reset(result);
        else
            PQclear(result);
    }
    // Popped before FailPipeline runs, whose rollback clears m_inFlight anyway.
    const std::string sql = std::move(m_inFlight.front());
    m_inFlight.pop_front();
    if (failure || !answered) // no answer at all: the connection is gone
        FailPipeline(failure.get(), sql);
}

void PostgresConnection::FailPipeline(const PGresult* result, const std::string& sql) {
    // libpq's message is read before the rollback replaces it.
    const TString libpqMessage = Trimmed(PQerrorMessage(m_conn));
    RollBackPipeline();
    ThrowQueryFailure(result, QString::fromUtf8(sql.data(), int(sql.size())), libpqMessage);
}

void PostgresConnection::Drain() noexcept {
    // The sync asks the server to answer everything still queued, statements skipped after a
    // failure included; those results are read and dropped up to the sync.
    PQpipelineSync(m_conn);
    // Up to the sync's result; two nulls in a row mean nothing more will come (a lost connection).
    for (int nulls = 0; nulls < 2;) {
        PGresult* result = PQgetResult(m_conn);
        // Counts consecutive nulls: one null only ends a statement's results, while a second right
        // after it means nothing more will arrive.
        nulls = result ? 0 : nulls + 1;
        const bool synced = result && PQresultStatus(result) == PGRES_PIPELINE_SYNC;
        PQclear(result);
        if (synced)
            break;
    }
    // PQexitPipelineMode leaves pipeline mode only when no results are pending, which is why the
    // loop above runs first.
    PQexitPipelineMode(m_conn);
    m_inFlight.clear();
    m_pipelined = false;
}

void PostgresConnection::RollBackPipeline() noexcept {
    // Does nothing outside a pipeline, so Guarded, Send and the destructor can each call it after
    // another already has.
    if (!m_pipelined)
        return;
    Drain();
    // ROLLBACK TO undoes the load but leaves the caller's transaction open, and RELEASE then drops
    // the savepoint. This runs with PQexec after pipeline mode ends, and its result is discarded
    // because the callers are already failing or discarding the load.
    const std::string rollback = m_savepoint
                                     ? std::string("ROLLBACK TO ") + kSavepoint + "; RELEASE " + kSavepoint
                                     : std::string("ROLLBACK");
    PQclear(PQexec(m_conn, rollback.c_str()));
}

TString PostgresConnection::GetServerVersion() const {
    return QString::fromUtf8(PQparameterStatus(m_conn, "server_version"));
}

TString PostgresConnection::Scrub(const TString& text) const {
    // Every occurrence of the password is replaced; with no password the text is returned
    // unchanged.
    TString out = text;
    if (!m_password.isEmpty())
        out.replace(m_password, QStringLiteral("********"));
    return out;
}

void PostgresConnection::ThrowConnectFailure(const TString& libpqMessage) const {
    TString message = libpqMessage;
    // The SQLSTATE is taken out of the verbose message, so it can be classified and is left off
    // the text that is shown.
    const TString sqlState = TakeSqlState(message);
    Throw(Classify(sqlState, true, false, message), message.trimmed(), sqlState, TString());
}

void PostgresConnection::ThrowQueryFailure(const PGresult* result, const TString& sql,
                                           const TString& libpqMessage) const {
    // Without an answer from the server (no SQLSTATE) the connection is gone: libpq's message tells why.
    const TString message = result && PQresultErrorField(result, PG_DIAG_SQLSTATE)
                                ? Trimmed(PQresultErrorMessage(result))
                            : libpqMessage.isEmpty() ? Trimmed(PQerrorMessage(m_conn))
                                                     : libpqMessage;
    // With no result the SQLSTATE is empty, and Classify treats a query failure with no SQLSTATE
    // as a Disconnect.
    const TString sqlState = Trimmed(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    Throw(Classify(sqlState, false, m_cancelRequested, message), message, sqlState, sql);
}

void PostgresConnection::ThrowUnsupported(const TString& message, bool connecting, const TString& sql) const {
    // The error is raised on this side, not by the server, so it carries no SQLSTATE and is typed
    // UnsupportedOperation at either stage.
    const TError::ErrorInfo errorInfo(connecting ? ConnectError() : QueryError(), ErrorSource::Network,
                                      GrpcStatus::Unknown);
    Throw(ConnectErrorSQLStateInfo(errorInfo, connecting ? kConnectStage : kQueryStage,
                                   DataSourceExceptionType::UnsupportedOperation),
          message, TString(), sql);
}

void PostgresConnection::Throw(const ConnectErrorSQLStateInfo& info, const TString& message,
                               const TString& sqlState, const TString& sql) const {
    // The stage string decides whether this is a connect failure; the server version is asked for
    // only outside the connect stage and only when a connection exists.
    const bool connecting = info.GetConnectivityStage() == kConnectStage;
    const ConnectivityErrorInfo record(info.GetDataSourceExceptionType(), kClass,
                                       m_conn && !connecting ? GetServerVersion() : TString(), kDriverName,
                                       LibpqVersion(), sqlState, info.GetConnectivityStage());
    // Message and SQL are both scrubbed here, so every exception this class throws has the
    // password masked.
    ConnectivityException exception(Scrub(message.isEmpty() ? TString("no message from libpq") : message),
                                    info.GetErrorInfo(), record);
    exception.SetAttribute("class", kClass);
    if (connecting)
        exception.SetConnectionErrorStage(ConnectionErrorStage::CreateProtocolFailed);
    if (!sql.isEmpty())
        exception.SetQueryString(Scrub(sql));
    throw exception;
}

ConnectErrorSQLStateInfo PostgresConnection::Classify(const TString& sqlState, bool connecting,
                                                      bool cancelRequested, const TString& message) {
    using T = DataSourceExceptionType;
    static const std::pair<const char*, T> exact[] = {
        {"28P01", T::BadPassword},     {"3D000", T::DatabaseNotFound}, {"42501", T::NoPermission},
        {"42P01", T::TableNotFound},   {"42703", T::UnknownColumn},    {"3F000", T::NotFound},
        {"22012", T::ArithmeticAbort}, {"22003", T::ArithmeticAbort},  {"0A000", T::UnsupportedOperation},
        {"25006", T::NoPermission},    {"57P03", T::UnableToConnect},  {"53300", T::UnableToConnect},
    };
    // By SQLSTATE class when no exact code matched.
    static const std::pair<const char*, T> byClass[] = {
        {"28", T::InvalidAuthorizationSpecification},
        {"42", T::QueryCompilation},
        {"53", T::InsufficientResources}, // disk full, out of memory
        {"40", T::OperationCanceled},     // serialisation failure or deadlock: rolled back, may be retried
        {"57", T::Disconnect},            // the server shut the session down
    };
    // The rules are tried in order and the first match wins: exact codes, then 57014, then class
    // 08, then the other classes, then an empty SQLSTATE by stage; anything else stays Unknown.
    // 42P01 gets TableNotFound before class 42 could make it QueryCompilation, while 40001 falls
    // to class 40 and becomes OperationCanceled.
    T type = T::Unknown;
    bool found = false;
    for (const auto& [state, t] : exact)
        if (sqlState == state) {
            type = t, found = true;
            break;
        }
    if (!found && sqlState == "57014") {
        // A cancel asked for here, or a statement timeout (its message says so).
        type = !cancelRequested && message.contains("statement timeout") ? T::OperationTimedOut
                                                                         : T::OperationCanceled;
        found = true;
    }
    // Class 08 gives UnableToConnect while connecting and Disconnect afterwards.
    if (!found && sqlState.startsWith("08"))
        type = connecting ? T::UnableToConnect : T::Disconnect, found = true;
    for (const auto& [prefix, t] : byClass)
        if (!found && sqlState.startsWith(prefix))
            type = t, found = true;
    // With no SQLSTATE, a connect failure whose message contains "no password supplied" gets
    // NoPassword, any other connect failure gets UnableToConnect, and a failure after connecting
    // gets Disconnect.
    if (!found && sqlState.isEmpty()) {
        if (connecting)
            type = message.contains("no password supplied") ? T::NoPassword : T::UnableToConnect;
        else
            type = T::Disconnect;
    }
    const TError::ErrorInfo errorInfo(connecting ? ConnectError() : QueryError(), ErrorSource::Network,
                                      GrpcStatus::Unknown);
    return ConnectErrorSQLStateInfo(errorInfo, connecting ? kConnectStage : kQueryStage, type);
}
