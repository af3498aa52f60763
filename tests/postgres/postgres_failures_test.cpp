// Failures provoked on a real server arrive as ConnectivityExceptions with the type, stage and SQLSTATE a
// user expects, and the server's message; no password reaches a message, a log line or a telemetry event.
#include "pg_fixture.h"

#include "postgresbulkloader.h"

#include "core/context.h"
#include "core/logging.h"
#include "core/telemetry.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using T = DataSourceExceptionType;

// The failure `action` must raise.
ConnectivityException Failure(const std::function<void()>& action) {
    // Only a ConnectivityException is caught and returned; any other exception thrown by `action`
    // leaves Failure unchanged.
    try {
        action();
    } catch (const ConnectivityException& e) {
        return e;
    }
    // Reached only when `action` returned normally, so every Failure call also asserts that the
    // action threw; the runtime_error fails the calling test.
    throw std::runtime_error("no ConnectivityException");
}

// A loopback port nothing listens on: bound, then released.
TString ClosedPort() {
    // The socket is bound to loopback with port 0, so the kernel picks a free port and getsockname
    // reads back which one it chose.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    // The port comes back in network byte order and is turned into text, the form the "port"
    // connection attribute takes.
    return TString::Number(int(ntohs(addr.sin_port)));
}

// Classify's arguments are the SQLSTATE, whether the connection was being opened, whether a cancel
// was asked for, and the server's message; the table covers cases chosen by SQLSTATE, by message
// alone and by both.
TEST(PostgresClassify, SqlStatesGiveTheTypeAUserExpects) {
    struct Case {
        const char* sqlState;
        bool connecting;
        const char* message;
        T type;
    };
    // An empty SQLSTATE is decided by the message: "Connection refused" gives UnableToConnect and
    // "fe_sendauth: no password supplied" gives NoPassword. 08006 gives UnableToConnect while
    // connecting and Disconnect afterwards. 57014 splits on its text into timeout or cancel.
    // 23505, which has no mapping, falls back to Unknown.
    const Case cases[] = {
        {"28P01", true, "password authentication failed", T::BadPassword},
        {"28000", true, "no pg_hba.conf entry", T::InvalidAuthorizationSpecification},
        {"3D000", true, "database \"x\" does not exist", T::DatabaseNotFound},
        {"", true, "Connection refused", T::UnableToConnect},
        {"", true, "fe_sendauth: no password supplied", T::NoPassword},
        {"08006", true, "", T::UnableToConnect},
        {"08006", false, "", T::Disconnect},
        {"", false, "server closed the connection unexpectedly", T::Disconnect},
        {"57P01", false, "terminating connection due to administrator command", T::Disconnect},
        {"57P03", true, "the database system is starting up", T::UnableToConnect},
        {"53300", true, "too many connections", T::UnableToConnect},
        {"42501", false, "permission denied for table t", T::NoPermission},
        {"42601", false, "syntax error at or near", T::QueryCompilation},
        {"42883", false, "function f() does not exist", T::QueryCompilation},
        {"42P01", false, "relation \"t\" does not exist", T::TableNotFound},
        {"42703", false, "column \"c\" does not exist", T::UnknownColumn},
        {"57014", false, "canceling statement due to statement timeout", T::OperationTimedOut},
        {"57014", false, "canceling statement due to user request", T::OperationCanceled},
        {"53100", false, "could not extend file: No space left on device", T::InsufficientResources},
        {"53200", false, "out of memory", T::InsufficientResources},
        {"40001", false, "could not serialize access", T::OperationCanceled},
        {"40P01", false, "deadlock detected", T::OperationCanceled},
        {"22012", false, "division by zero", T::ArithmeticAbort},
        {"0A000", false, "not supported", T::UnsupportedOperation},
        {"23505", false, "duplicate key", T::Unknown},
    };
    // Every case runs with no cancel asked for, so the only cancel result comes from the 57014
    // message or from 40001 and 40P01.
    for (const Case& c : cases) {
        const ConnectErrorSQLStateInfo info =
            PostgresConnection::Classify(c.sqlState, c.connecting, false, c.message);
        // The streamed SQLSTATE and message name the failing row in the gtest output.
        EXPECT_EQ(info.GetDataSourceExceptionType(), c.type) << c.sqlState << " " << c.message;
        // The stage follows only the connecting flag: CreateProtocol while opening and
        // ExecuteQuery otherwise, whatever the SQLSTATE.
        EXPECT_EQ(info.GetConnectivityStage(), TString(c.connecting ? "ConnectivityStage::CreateProtocol"
                                                                    : "ConnectivityStage::ExecuteQuery"));
    }
    // A cancel asked for here is a cancel even when a timeout was also set.
    EXPECT_EQ(
        PostgresConnection::Classify("57014", false, true, "canceling statement due to statement timeout")
            .GetDataSourceExceptionType(),
        T::OperationCanceled);
}

// Telemetry on, every log line and event captured; none may hold a password.
class PostgresFailures : public ::testing::Test {
protected:
    // VC_REQUIRE_SERVER may skip the test when no server is available; TearDown then restores
    // state but checks no secrets.
    void SetUp() override {
        VC_REQUIRE_SERVER();
        // Two feature flags are switched on before any connection opens; TearDown clears them all
        // with FeatureFlags::Reset.
        FeatureFlags::Set(0x0356242C, true);
        FeatureFlags::Set(0xA76CC2CA, true);
        // The current stderr threshold is saved, then raised to Fatal so the failures these tests
        // provoke stay off stderr; TearDown puts the saved value back.
        m_threshold = Logging::GetStderrThreshold();
        Logging::SetStderrThreshold(Severity::Fatal);
    }
    // Flags and threshold are restored before the skip check, so a skipped test restores them too.
    void TearDown() override {
        FeatureFlags::Reset();
        Logging::SetStderrThreshold(m_threshold);
        if (IsSkipped())
            return;
        // Each secret is searched for in everything the log and telemetry sinks captured over the
        // whole test, including the passwords that individual tests push onto `secrets`.
        for (const TString& secret : secrets) {
            EXPECT_FALSE(log.Sink().AllText().contains(secret)) << secret.ToUtf8();
            // The telemetry sink's text is a std::string, so it goes through QString into TString
            // for the contains check.
            EXPECT_FALSE(TString(QString::fromStdString(telemetry.Sink().AllText())).contains(secret));
        }
    }

    // Checks what a user reads of a failure, and that it was logged and reported once.
    void Expect(const ConnectivityException& e, T type, const char* stage, const char* sqlState,
                const char* inMessage) {
        // Type, stage and SQLSTATE are compared exactly, and the data source class and driver must
        // be "postgres" and "libpq".
        const ConnectivityErrorInfo info = e.GetConnectivityErrorInfo();
        EXPECT_EQ(e.GetType(), type) << e.GetConcatenatedMessages().ToUtf8();
        EXPECT_EQ(info.GetConnectivityStage(), TString(stage));
        EXPECT_EQ(info.GetSQLState(), TString(sqlState));
        EXPECT_EQ(info.GetDataSourceClass(), TString("postgres"));
        EXPECT_EQ(info.GetDriverName(), TString("libpq"));
        // `inMessage` only has to be a substring of the concatenated messages, so the rest of the
        // server's wording is not pinned.
        EXPECT_TRUE(e.GetConcatenatedMessages().contains(inMessage)) << e.GetConcatenatedMessages().ToUtf8();
        for (const TString& secret : secrets)
            EXPECT_FALSE(e.GetConcatenatedMessages().contains(secret) || e.GetQueryString().contains(secret));
        // All captured telemetry records are scanned; at least one must match on name, exception
        // type name, SQLSTATE and stage.
        bool reported = false;
        for (const auto& record : telemetry.Sink().Records())
            reported = reported ||
                       (record.name == "connectivity_exception" &&
                        record.Get("exception_type") == e.GetTypeName().ToUtf8() &&
                        record.Get("sql_state") == sqlState && record.Get("connectivity_stage") == stage);
        EXPECT_TRUE(reported) << e.GetTypeName().ToUtf8();
    }

    // Copies the server's working attributes and overrides a single key, so each connection
    // failure comes from that one setting alone.
    static PostgresConnection::Attributes With(const char* key, const TString& value) {
        PostgresConnection::Attributes attributes = pgtest::ServerAttributes();
        attributes[key] = value;
        return attributes;
    }

    // Starts with the real server password; tests append any other password they use, and Expect
    // and TearDown check every entry.
    std::vector<TString> secrets = {pgtest::Env("VELCONNECT_PG_PASSWORD")};
    // Both captures are members, so they record from before SetUp until after TearDown's checks.
    ScopedLogCapture log;
    ScopedTelemetryCapture telemetry;

private:
    // Overwritten in SetUp before use; the initial value matters only if SetUp never reaches that
    // line.
    Severity m_threshold = Severity::Warning;
};

TEST_F(PostgresFailures, ConnectionFailures) {
    // The pid suffix gives each process its own wrong password; pushing it onto `secrets` makes
    // Expect and TearDown look for it as well.
    const TString wrong = "Wr0ng-pa55word-" + TString::Number(static_cast<long long>(::getpid()));
    secrets.push_back(wrong);
    const char* connect = "ConnectivityStage::CreateProtocol";
    // The constructor is what fails, so the connection object `c` never completes and the lambda
    // body does nothing else.
    Expect(Failure([&] { PostgresConnection c(With("password", wrong)); }), T::BadPassword, connect, "28P01",
           "password authentication failed for user");
    Expect(Failure([&] { PostgresConnection c(With("dbname", "no_such_database")); }), T::DatabaseNotFound,
           connect, "3D000", "database \"no_such_database\" does not exist");
    // No server ever answers on this port, so the failure happens in the client and carries an
    // empty SQLSTATE.
    Expect(Failure([&] { PostgresConnection c(With("port", ClosedPort())); }), T::UnableToConnect, connect,
           "", "Connection refused");
    // With an empty password the client cannot answer the server's password request, which reports
    // "no password supplied" and maps to NoPassword.
    Expect(Failure([&] { PostgresConnection c(With("password", "")); }), T::NoPassword, connect, "",
           "no password supplied");
    // The dbname is a name, not a connection string that could change the password or the host.
    Expect(
        Failure([&] { PostgresConnection c(With("dbname", "postgres password=x host=127.0.0.2 port=1")); }),
        T::DatabaseNotFound, connect, "3D000", "does not exist");
    // A NUL inside the server name is refused before any connection attempt, so only type and
    // stage are checked, without Expect's SQLSTATE or telemetry checks.
    const ConnectivityException nul =
        Failure([&] { PostgresConnection c(With("server", QString("127.0.0.1") + QChar(0) + "x")); });
    EXPECT_EQ(nul.GetType(), T::UnsupportedOperation);
    EXPECT_EQ(nul.GetConnectionErrorStage(), ConnectionErrorStage::CreateProtocolFailed);
}

TEST_F(PostgresFailures, QueryFailures) {
    // One connection serves every failure below, and the last line checks it still answers.
    PostgresConnection db(pgtest::ServerAttributes());
    const char* query = "ConnectivityStage::ExecuteQuery";
    const TString password = pgtest::Env("VELCONNECT_PG_PASSWORD");
    // The password sits inside a string literal of a statement that cannot parse; the message and
    // query string must show it as ******** instead.
    const ConnectivityException syntax = Failure([&] { db.Execute("SELECT '" + password + "' FROM"); });
    Expect(syntax, T::QueryCompilation, query, "42601", "syntax error at end of input");
    EXPECT_TRUE(syntax.GetConcatenatedMessages().contains("SELECT '********' FROM"))
        << syntax.GetConcatenatedMessages().ToUtf8();
    EXPECT_EQ(syntax.GetQueryString(), TString("SELECT '********' FROM"));

    Expect(Failure([&] { db.Execute("SELECT * FROM no_such_table"); }), T::TableNotFound, query, "42P01",
           "relation \"no_such_table\" does not exist");
    // The 50 ms timeout is set in the same call as pg_sleep(5), so the sleep is cut off with
    // 57014, and the "statement timeout" text gives OperationTimedOut.
    Expect(Failure([&] { db.Execute("SET statement_timeout = 50; SELECT pg_sleep(5)"); }),
           T::OperationTimedOut, query, "57014", "statement timeout");
    // statement_timeout stays set on the session after the failure, so it is reset before the
    // later statements.
    db.Execute("SET statement_timeout = 0");
    // A NUL in the statement text is refused in the client with no SQLSTATE.
    Expect(Failure([&] { db.Execute(QString("SELECT 'a") + QChar(0) + "b'"); }), T::UnsupportedOperation,
           query, "", "NUL character");
    // The connection is still usable after each failure.
    EXPECT_EQ(db.QueryValue("SELECT 1 + 1").text, TString("2"));
}

TEST_F(PostgresFailures, CancelFromAnotherThread) {
    PostgresConnection db(pgtest::ServerAttributes());
    // Atomic because the main thread writes it while the canceller thread reads it in its loop.
    std::atomic<bool> failed{false};
    std::thread canceller([&] {
        // Keep asking until the statement has failed: an ask that comes before it starts cancels nothing.
        while (!failed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Cancel runs on the canceller thread while Execute is blocked on this one.
            db.Cancel();
        }
    });
    // The 30 second sleep only bounds the wait; a cancel that lands ends it with 57014 long
    // before.
    const ConnectivityException e = Failure([&] { db.Execute("SELECT pg_sleep(30)"); });
    // The flag is set only after Execute has thrown, then join waits for the canceller, which
    // stops after at most one more sleep and Cancel, before Expect reads the captures.
    failed = true;
    canceller.join();
    Expect(e, T::OperationCanceled, "ConnectivityStage::ExecuteQuery", "57014", "canceling statement");
}

TEST_F(PostgresFailures, PermissionSerialisationAndATerminatedSession) {
    PostgresConnection admin(pgtest::ServerAttributes());
    // The pid suffix keeps role and table names apart from those of other processes using the same
    // server.
    const TString suffix = TString::Number(static_cast<long long>(::getpid()));
    const TString role = "vc_reader_" + suffix, table = "vc_secret_" + suffix;
    const TString rolePassword = "R0le-pa55-" + suffix;
    secrets.push_back(rolePassword);
    PostgresDialect dialect;
    // The table belongs to the admin and no privilege on it is granted to the new role, so the
    // reader's SELECT fails with 42501.
    admin.Execute("CREATE ROLE " + role + " LOGIN PASSWORD " + dialect.QuoteStringLiteral(rolePassword) +
                  "; CREATE TABLE " + table + "(a int); INSERT INTO " + table + " VALUES (1), (2)");
    {
        // The reader lives in its own block, so its connection is closed before the role is
        // dropped at the end.
        PostgresConnection::Attributes readerAttributes = With("username", role);
        readerAttributes["password"] = rolePassword;
        PostgresConnection reader(readerAttributes);
        Expect(Failure([&] { reader.Execute("SELECT * FROM " + table); }), T::NoPermission,
               "ConnectivityStage::ExecuteQuery", "42501", "permission denied for table");
    }

    // Two serialisable transactions that read what the other writes: one of them must give way.
    PostgresConnection other(pgtest::ServerAttributes());
    // Both serialisable transactions read SUM(a) before either inserts, so each one's insert
    // depends on rows the other is writing.
    admin.Execute("BEGIN ISOLATION LEVEL SERIALIZABLE; SELECT SUM(a) FROM " + table);
    other.Execute("BEGIN ISOLATION LEVEL SERIALIZABLE; SELECT SUM(a) FROM " + table);
    admin.Execute("INSERT INTO " + table + " SELECT SUM(a) FROM " + table);
    other.Execute("INSERT INTO " + table + " SELECT SUM(a) FROM " + table);
    // The admin commits first, so the conflict falls on `other`: its COMMIT fails with 40001,
    // which maps to OperationCanceled.
    admin.Execute("COMMIT");
    Expect(Failure([&] { other.Execute("COMMIT"); }), T::OperationCanceled, "ConnectivityStage::ExecuteQuery",
           "40001", "could not serialize access");

    // The failed COMMIT has ended other's transaction, so it can run this query and report its
    // backend pid.
    const TString pid = other.QueryValue("SELECT pg_backend_pid()").text;
    // The admin ends other's backend; the next statement on `other` finds the session closed.
    admin.Execute("SELECT pg_terminate_backend(" + pid + ")");
    const ConnectivityException gone = Failure([&] { other.Execute("SELECT 1"); });
    EXPECT_EQ(gone.GetType(), T::Disconnect) << gone.GetConcatenatedMessages().ToUtf8();
    // Besides the Disconnect type, the exception also marks itself as a disconnection.
    EXPECT_TRUE(gone.IsDisconnectedError());
    admin.Execute("DROP TABLE " + table + "; DROP ROLE " + role);
}

// A failing statement in a pipeline skips the rest and rolls back every statement before it.
TEST_F(PostgresFailures, PipelineFailureRollsBackEverything) {
    // Statements sent inside a pipeline run only at EndPipeline; the first failure there is thrown
    // out of the lambda.
    PostgresConnection db(pgtest::ServerAttributes());
    const TString table = "vc_pipe_" + TString::Number(static_cast<long long>(::getpid()));
    const std::string t = table.ToUtf8();
    const ConnectivityException e = Failure([&] {
        db.BeginPipeline();
        db.Send("CREATE TABLE " + t + " (a int)");
        db.Send("INSERT INTO " + t + " VALUES ($1)", {"1"});
        // $1 is bound to "0", so this third statement divides by zero with 22012 and the fourth is
        // never run.
        db.Send("INSERT INTO " + t + " VALUES (1 / $1::int)", {"0"});
        db.Send("INSERT INTO " + t + " VALUES (3)");
        db.EndPipeline();
    });
    Expect(e, T::ArithmeticAbort, "ConnectivityStage::ExecuteQuery", "22012", "division by zero");
    // The query string is the failing statement's text with its placeholder, not with the value
    // bound to it.
    EXPECT_EQ(e.GetQueryString(), "INSERT INTO " + table + " VALUES (1 / $1::int)");
    // A failed pipeline is closed, so the connection is back to taking single statements.
    EXPECT_FALSE(db.InPipeline());
    // to_regclass gives NULL for a relation that does not exist, which shows the CREATE TABLE and
    // the first INSERT were rolled back.
    EXPECT_TRUE(db.QueryValue("SELECT to_regclass('" + table + "')").IsNull());

    // Statements of their own and a second pipeline are refused while one is open.
    db.BeginPipeline();
    // Execute is refused while a pipeline is open, with no SQLSTATE.
    Expect(Failure([&] { db.Execute("SELECT 1"); }), T::UnsupportedOperation,
           "ConnectivityStage::ExecuteQuery", "", "pipeline is open");
    Expect(Failure([&] { db.BeginPipeline(); }), T::UnsupportedOperation, "ConnectivityStage::ExecuteQuery",
           "", "pipeline is already open");
    db.Send("CREATE TABLE " + t + " (a int)");
    // RollBackPipeline discards the queued CREATE TABLE, and the connection then answers ordinary
    // queries again.
    db.RollBackPipeline();
    EXPECT_TRUE(db.QueryValue("SELECT to_regclass('" + table + "')").IsNull());
    EXPECT_EQ(db.QueryValue("SELECT 1 + 1").text, TString("2"));
}

TEST_F(PostgresFailures, CancelAPipelineFromAnotherThread) {
    PostgresConnection db(pgtest::ServerAttributes());
    const TString table = "vc_cancel_" + TString::Number(static_cast<long long>(::getpid()));
    std::atomic<bool> failed{false};
    std::thread canceller([&] {
        while (!failed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            db.Cancel();
        }
    });
    // The CREATE TABLE runs before the sleep that gets cancelled, and the later to_regclass check
    // shows the cancel undid it too.
    const ConnectivityException e = Failure([&] {
        db.BeginPipeline();
        db.Send("CREATE TABLE " + table.ToUtf8() + " (a int)");
        db.Send("SELECT pg_sleep(30)");
        db.EndPipeline();
    });
    failed = true;
    canceller.join();
    Expect(e, T::OperationCanceled, "ConnectivityStage::ExecuteQuery", "57014", "canceling statement");
    EXPECT_TRUE(db.QueryValue("SELECT to_regclass('" + table + "')").IsNull());
}

// A session the server ends in the middle of a pipeline is a disconnect, reported without waiting forever.
TEST_F(PostgresFailures, PipelineOnATerminatedSession) {
    // Two connections: `admin` ends the backend of `db` in the middle of its pipeline.
    PostgresConnection admin(pgtest::ServerAttributes()), db(pgtest::ServerAttributes());
    const TString pid = db.QueryValue("SELECT pg_backend_pid()").text;
    const ConnectivityException e = Failure([&] {
        db.BeginPipeline();
        db.Send("SELECT 1");
        // The session is ended after the first Send; the ten Sends after it and EndPipeline have
        // to notice the closed session and throw.
        admin.Execute("SELECT pg_terminate_backend(" + pid + ")");
        for (int i = 0; i < 10; ++i)
            db.Send("SELECT 2");
        db.EndPipeline();
    });
    // Only the type and the closed pipeline are checked here, not the SQLSTATE or the telemetry.
    EXPECT_EQ(e.GetType(), T::Disconnect) << e.GetConcatenatedMessages().ToUtf8();
    EXPECT_FALSE(db.InPipeline());
}

class PostgresLoaderFailures : public PostgresFailures {
protected:
    // Base SetUp runs first; when it skipped the test, no connection or table name is set up.
    void SetUp() override {
        PostgresFailures::SetUp();
        if (IsSkipped())
            return;
        db = std::make_unique<PostgresConnection>(pgtest::ServerAttributes());
        table = QualifiedName({"vc_load_" + TString::Number(static_cast<long long>(::getpid()))});
        columns = {SQL::ColumnDefinition("id", DataType::Int),
                   SQL::ColumnDefinition("name", DataType::String)};
        // `id` is NOT NULL, so a null id makes the server refuse the row with 23502.
        columns[0].nullable = false;
    }

    // Loads `rows` two per statement into a table the load creates; a failure is thrown.
    void Load(const std::vector<SQL::Tuple>& rows) {
        // Begin is handed the CREATE TABLE statements, so the table only exists if the load
        // commits.
        PostgresBulkLoader loader(*db, dialect, table, columns, 2);
        loader.Begin(dialect.FormatCreateTable(table, false, false, columns));
        for (const SQL::Tuple& row : rows)
            loader.Add(row);
        loader.Commit();
    }

    // The table name is quoted as an identifier and then as a string literal, so to_regclass gets
    // the exact quoted name.
    bool TableExists() {
        return !db->QueryValue("SELECT to_regclass(" +
                               dialect.QuoteStringLiteral(dialect.QuoteIdentifier(table)) + ")")
                    .IsNull();
    }

    static SQL::Tuple Row(const DataValue& id, const TString& name) {
        return {id, DataValue::MakeString(name)};
    }

    PostgresDialect dialect;
    std::unique_ptr<PostgresConnection> db;
    QualifiedName table;
    SQL::Columns columns;
};

TEST_F(PostgresLoaderFailures, AFailingRowRollsBackTheWholeLoad) {
    const char* query = "ConnectivityStage::ExecuteQuery";
    // `five` builds rows 1 to 5 with row 4 replaced; with two rows per statement, row 4 falls in
    // the second statement, after rows 1 and 2 were already sent.
    const auto five = [](const DataValue& fourth) {
        std::vector<SQL::Tuple> rows;
        for (int i = 1; i <= 5; ++i)
            rows.push_back(Row(i == 4 ? fourth : DataValue::MakeInt(i), "row " + TString::Number(i)));
        return rows;
    };
    Expect(Failure([&] { Load(five(DataValue::Null(DataType::Int))); }), T::Unknown, query, "23502",
           "null value in column \"id\"");
    EXPECT_FALSE(TableExists());

    // The server quotes the value it could not read: the password in it is masked.
    const TString password = pgtest::Env("VELCONNECT_PG_PASSWORD");
    // Row 4's id is the password as a string; the server quotes that value in its 22P02 error, and
    // Expect checks it comes out masked.
    Expect(Failure([&] { Load(five(DataValue::MakeString(password))); }), T::Unknown, query, "22P02",
           "invalid input syntax for type bigint");
    EXPECT_FALSE(TableExists());

    // A tuple as row 4's id is refused by the loader itself, with no SQLSTATE, and the message
    // names the row by its number.
    Expect(Failure([&] { Load(five(DataValue::MakeTuple({DataValue::MakeInt(1)}))); }),
           T::UnsupportedOperation, query, "", "Cannot load row 4 into");
    EXPECT_FALSE(TableExists());

    const ConnectivityException nul = Failure([&] {
        Load({Row(DataValue::MakeInt(1), "ok"), Row(DataValue::MakeInt(2), QString("a") + QChar(0) + "b")});
    });
    Expect(nul, T::UnsupportedOperation, query, "", "NUL character");
    EXPECT_FALSE(TableExists());
    EXPECT_EQ(db->QueryValue("SELECT 1 + 1").text, TString("2"));
}

TEST_F(PostgresLoaderFailures, ALoadNotCommittedLeavesNothing) {
    {
        // The loader is destroyed without Commit; afterwards no pipeline may be open and the table
        // must not exist.
        PostgresBulkLoader loader(*db, dialect, table, columns, 2);
        loader.Begin(dialect.FormatCreateTable(table, false, false, columns));
        for (int i = 1; i <= 5; ++i)
            loader.Add(Row(DataValue::MakeInt(i), "kept?"));
    }
    EXPECT_FALSE(db->InPipeline());
    EXPECT_FALSE(TableExists());
}

// Inside the caller's transaction a failed load undoes only itself; the caller's work stays and commits.
TEST_F(PostgresLoaderFailures, AFailedLoadLeavesTheCallersTransactionUsable) {
    // The caller's own transaction creates the table and inserts row 100 before any load starts.
    db->Execute("BEGIN");
    for (const TString& sql : dialect.FormatCreateTable(table, false, false, columns))
        db->Execute(sql);
    db->Execute(dialect.FormatInsert(table, columns, Row(DataValue::MakeInt(100), "the caller's")));
    const ConnectivityException e = Failure([&] {
        PostgresBulkLoader loader(*db, dialect, table, columns, 2);
        // Begin with no arguments runs no CREATE TABLE, since the caller's transaction already
        // made the table.
        loader.Begin();
        loader.Add(Row(DataValue::MakeInt(1), "loaded"));
        loader.Add(Row(DataValue::Null(DataType::Int), "refused"));
        loader.Commit();
    });
    Expect(e, T::Unknown, "ConnectivityStage::ExecuteQuery", "23502", "null value in column \"id\"");
    {
        // A second load in the same transaction succeeds after the failed one.
        PostgresBulkLoader loader(*db, dialect, table, columns, 2);
        loader.Begin();
        loader.Add(Row(DataValue::MakeInt(2), "loaded"));
        loader.Commit();
    }
    db->Execute("COMMIT");
    // Ordered by id this gives "2 loaded|100 the caller's": row 1 of the failed load is gone, and
    // row 2 and the caller's row 100 were committed.
    EXPECT_EQ(db->QueryValue("SELECT string_agg(id || ' ' || name, '|' ORDER BY id) FROM " +
                             dialect.QuoteIdentifier(table))
                  .text,
              TString("2 loaded|100 the caller's"));
    db->Execute("DROP TABLE " + dialect.QuoteIdentifier(table));
}

} // namespace
