// SQLite files opened as protocols, through the protocol pool a host would keep.
#include "catchlogic.h"
#include "fakeprotocol.h"
#include "protocolpool.h"
#include "sqliteprotocol.h"
#include "sqliteregistration.h"

#include "velconnect/errors/connectivityexception.h"

#include "core/logging.h"
#include "core/threadcontext.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <thread>

namespace {
using namespace std::chrono_literals;

// Gives the registration test a dialect registry to pass to RegisterSQLiteModule.
class TestDialectRegistry : public DialectRegistry {
public:
    TestDialectRegistry() = default;
};

// Joins each name's parts with '|', so a single part holding a dot, such as q1.2024, stays
// distinct from a name of two parts.
std::vector<TString> Names(const std::vector<QualifiedName>& tables) {
    std::vector<TString> names;
    for (const QualifiedName& t : tables)
        names.push_back(TString::Join(t.Parts(), "|"));
    return names;
}

// The type of the ConnectivityException that opening fails with.
template <class Open> DataSourceExceptionType OpenFailure(Open&& open) {
    // Returns the type of the first ConnectivityException. Any other exception escapes to the
    // test, and a call that returns normally is recorded as a failure and yields Unknown.
    try {
        open();
    } catch (const ConnectivityException& e) {
        return e.GetType();
    }
    ADD_FAILURE() << "expected the open to fail";
    return DataSourceExceptionType::Unknown;
}

// Moves a file's times into the past, as if it had been written long before it was opened.
void BackdateFile(const std::string& path) {
    // Access and modification times are set to the same fixed instant long past, so an opening or
    // a later write is newer than the file.
    const timeval past[2] = {{1000000000, 0}, {1000000000, 0}};
    // ASSERT_EQ in a void helper only returns from the helper, so a failure is reported but the
    // calling test goes on.
    ASSERT_EQ(utimes(path.c_str(), past), 0);
}

class SQLiteProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Each test gets a new temporary directory with two tables, a table whose name holds a
        // dot, a view and one order row. AUTOINCREMENT makes SQLite create sqlite_sequence, which
        // the system-table listing expects.
        SQLiteDatabase db(path);
        db.Execute("CREATE TABLE orders(id INTEGER PRIMARY KEY AUTOINCREMENT, amount REAL);"
                   "CREATE TABLE customers(id INTEGER, name TEXT);"
                   "CREATE TABLE \"q1.2024\"(x);"
                   "CREATE VIEW big_orders AS SELECT * FROM orders WHERE amount > 100;"
                   "INSERT INTO orders(amount) VALUES (5);");
    }
    // Also the map that GetConnectionAttributes(false) is expected to return unchanged.
    ConnectionInfo Connection() const { return {{"class", "sqlite"}, {"dbname", TString(path)}}; }

    QTemporaryDir dir;
    // Declared after dir, so the directory exists when the path is built from it.
    std::string path = dir.filePath("shop.db").toStdString();
};

class ProtocolPoolTest : public SQLiteProtocolTest {
protected:
    // The opener counts every attempt in opened, even ones that throw. Installing the pool in a
    // new session means that a second call replaces the first session, and handles from then on
    // return to the newest pool.
    std::shared_ptr<ProtocolPool> MakePool(int limit, std::chrono::milliseconds timeout = 5s) {
        ConnectionConfigBuilder builder;
        builder.AddLimit("sqlite", limit);
        auto pool = std::make_shared<ProtocolPool>(
            [this](const ConnectionInfo& c) {
                ++opened;
                return RefCntPtr<IProtocol>(SQLiteProtocol::Open(c));
            },
            builder.GetOutput(), timeout);
        session = std::make_unique<SessionScope>(SessionWithPool(pool));
        return pool;
    }

    ThreadContextScope context;
    std::unique_ptr<SessionScope> session;
    // Atomic because the opener can run on the waiter thread as well as the test thread.
    std::atomic<int> opened{0};
};
} // namespace

TEST_F(SQLiteProtocolTest, EnumeratesTablesAndViewsFromTheCatalogue) {
    const RefCntPtr<SQLiteProtocol> p = SQLiteProtocol::Open(Connection());
    IProtocol::Locker lock(p);
    std::vector<QualifiedName> tables;
    p->EnumerateTables({}, tables, false);
    EXPECT_EQ(Names(tables), (std::vector<TString>{"big_orders", "customers", "orders", "q1.2024"}));
    tables.clear();
    // The argument overrides the caller's 'false', so this listing adds sqlite_schema and
    // sqlite_sequence to the user tables and views.
    p->EnumerateTables({{"PQA-include-system-tables", "false"}}, tables, true);
    EXPECT_EQ(Names(tables), (std::vector<TString>{"sqlite_schema", "big_orders", "customers", "orders",
                                                   "q1.2024", "sqlite_sequence"}));
    EXPECT_EQ(p->GetConnectionAttributes(false), Connection());
    EXPECT_EQ(p->GetConnectionAttribute("class"), TString("sqlite"));
}

TEST_F(SQLiteProtocolTest, OpensOnlyExistingRegularDatabaseFiles) {
    const std::string fifo = dir.filePath("pipe").toStdString();
    // A FIFO checks that opening one fails instead of blocking while waiting for a writer.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = dir.filePath("notes.txt").toStdString();
    // A file that exists but holds plain text, so it is no database.
    std::FILE* f = std::fopen(text.c_str(), "w");
    std::fputs("these are not the pages of a database, just words in a file.\n", f);
    std::fclose(f);
    const struct {
        const char* name;
        ConnectionInfo attributes;
        DataSourceExceptionType type;
    } cases[] = {
        {"no file named", {{"class", "sqlite"}}, DataSourceExceptionType::PathDoesNotExist},
        {"a missing file (never created)",
         {{"dbname", TString(dir.filePath("missing.db"))}},
         DataSourceExceptionType::PathDoesNotExist},
        {"a directory", {{"dbname", TString(dir.path())}}, DataSourceExceptionType::UnableToConnectToFile},
        {"a FIFO (must not block)",
         {{"dbname", TString(fifo)}},
         DataSourceExceptionType::UnableToConnectToFile},
        {"a text file", {{"filename", TString(text)}}, DataSourceExceptionType::UnableToConnectToFile},
        {"a NUL in the name",
         {{"dbname", TString(path) + QChar(0) + "x"}},
         DataSourceExceptionType::PathDoesNotExist},
        {"a URI name",
         {{"dbname", "file:" + TString(path) + "?mode=memory"}},
         DataSourceExceptionType::PathDoesNotExist},
    };
    // Captures the log so that the expected failures stay out of the test output.
    ScopedLogCapture quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OpenFailure([&] { SQLiteProtocol::Open(c.attributes); }), c.type);
    }
    // The failed opens must not leave a new file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.db")));
}

TEST_F(SQLiteProtocolTest, ReadOnlyAccessModeRefusesWrites) {
    ConnectionInfo attributes = Connection();
    // With access-mode read-only, writes raise std::runtime_error while reads still see the one
    // row from SetUp.
    attributes["access-mode"] = "read-only";
    const RefCntPtr<SQLiteProtocol> p = SQLiteProtocol::Open(attributes);
    EXPECT_THROW(p->Database().Execute("INSERT INTO orders(amount) VALUES (1)"), std::runtime_error);
    EXPECT_EQ(p->Database().QueryValue("SELECT count(*) FROM orders").integer, 1);
}

TEST_F(SQLiteProtocolTest, LastModifiedTellsChangesAfterOpeningFromOlderOnes) {
    // Backdated first, so the file's time is older than the protocol's creation time.
    BackdateFile(path);
    const RefCntPtr<SQLiteProtocol> p = SQLiteProtocol::Open(Connection());
    // A year past the creation time, so freshness is later than the opening whatever the clock's
    // resolution.
    const DateTime afterOpening = DateTime{p->GetCreationTime().year + 1, 1, 1};
    EXPECT_EQ(p->GetLastModified().AsDateTime(), (DateTime{2001, 9, 9, 1, 46, 40, 0}));
    // The file was not changed after opening, so no refresh is needed, even with a late freshness
    // time.
    EXPECT_FALSE(IProtocol::ShouldRefreshProtocol(p, afterOpening));

    // A write through a separate connection moves the file's time to no earlier than the opening,
    // and that now calls for a refresh.
    SQLiteDatabase(path).Execute("INSERT INTO orders(amount) VALUES (7)");
    EXPECT_GE(*p->GetLastModified().AsDateTime(), p->GetCreationTime());
    EXPECT_TRUE(IProtocol::ShouldRefreshProtocol(p, afterOpening));

    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_TRUE(p->GetLastModified().IsNull()); // the file is gone: nothing is known
}

TEST_F(ProtocolPoolTest, ReusesAnIdleProtocol) {
    const auto pool = MakePool(4);
    IProtocol* first = nullptr;
    {
        // While a is held its protocol counts as open but not idle; dropping a makes it idle.
        ProtocolRef a = pool->Acquire(Connection());
        first = a.Get();
        const ProtocolPool::Counts counts = pool->GetCounts(Connection());
        EXPECT_EQ(counts.open, 1);
        EXPECT_EQ(counts.idle, 0);
        EXPECT_EQ(counts.limit, 4);
    }
    EXPECT_EQ(pool->GetCounts(Connection()).idle, 1);
    // The idle protocol is handed out again. With it held, the next checkout must open a new one,
    // which makes two opens in all.
    ProtocolRef again = pool->Acquire(Connection());
    EXPECT_EQ(again.Get(), first);
    ProtocolRef second = pool->Acquire(Connection());
    EXPECT_NE(second.Get(), first);
    EXPECT_EQ(opened, 2);
}

TEST_F(ProtocolPoolTest, AProtocolChangedFromOutsideIsRefreshed) {
    // The file is older than the opening, so reacquiring with freshness 'now' keeps the first
    // protocol.
    BackdateFile(path);
    const auto pool = MakePool(1);
    // GetPtr keeps a reference after the temporary handle is dropped and its protocol goes idle,
    // so the test can compare and count references later.
    RefCntPtr<IProtocol> first = pool->Acquire(Connection()).GetPtr();
    // Unchanged since it was opened: kept, even when the caller asks for data as of now.
    EXPECT_EQ(pool->Acquire(Connection(), IProtocol::Now()).Get(), first.get());

    // A schema change through another connection makes the idle protocol stale.
    SQLiteDatabase(path).Execute("CREATE TABLE returns(id INTEGER)");
    DateTime later = IProtocol::Now();
    later.year += 1; // later than the opening, whatever the clock's resolution
    // The pool finds the idle protocol changed after opening, closes it instead of handing it out,
    // and opens a new one within the limit of 1.
    ProtocolRef fresh = pool->Acquire(Connection(), later);
    EXPECT_NE(fresh.Get(), first.get());
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(pool->GetCounts(Connection()).open, 1); // the stale one was closed, not kept
    EXPECT_EQ(first->GetReferenceCount(), 1);         // only this test holds it now
    std::vector<QualifiedName> tables;
    // The new protocol sees the table created after the first one was opened.
    fresh->EnumerateTables({}, tables, false);
    EXPECT_EQ(Names(tables),
              (std::vector<TString>{"big_orders", "customers", "orders", "q1.2024", "returns"}));
}

TEST_F(ProtocolPoolTest, RefusesToOpenPastTheLimit) {
    // A 50 ms wait makes the third checkout give up quickly.
    const auto pool = MakePool(2, 50ms);
    ProtocolRef a = pool->Acquire(Connection());
    ProtocolRef b = pool->Acquire(Connection());
    ScopedLogCapture quiet;
    try {
        // At the limit the checkout waits out the timeout, then fails with InsufficientResources
        // naming the class, without opening another protocol.
        pool->Acquire(Connection());
        FAIL() << "expected the limit to hold";
    } catch (const ConnectivityException& e) {
        EXPECT_EQ(e.GetType(), DataSourceExceptionType::InsufficientResources);
        EXPECT_EQ(e.GetConnectivityErrorInfo().GetDataSourceClass(), TString("sqlite"));
    }
    EXPECT_EQ(opened, 2);

    // A caller at the limit gets the first protocol given back.
    IProtocol* const given = a.Get();
    // The waiter sets up its own context and session before checking out, because a handle cannot
    // be made without a context.
    std::thread waiter([&] {
        ThreadContextScope waiterContext;
        SessionScope waiterSession(SessionWithPool(pool));
        ProtocolRef c = pool->Acquire(Connection());
        EXPECT_EQ(c.Get(), given);
    });
    // Dropping a gives its protocol back. Whether the waiter is already blocked or arrives later,
    // it receives that protocol and no third one is opened.
    a = ProtocolRef();
    waiter.join();
    EXPECT_EQ(opened, 2);
}

TEST_F(ProtocolPoolTest, ALimitOfZeroFailsAtOnceAndAFailedOpenFreesItsSlot) {
    // With limit 0 there is no slot to wait for, so the checkout throws at once despite the
    // one-hour timeout.
    const auto pool = MakePool(0, 1h);
    ScopedLogCapture quiet;
    EXPECT_THROW(pool->Acquire(Connection()), ConnectivityException);

    const auto pool1 = MakePool(1, 1h);
    const ConnectionInfo missing{{"class", "sqlite"}, {"dbname", TString(dir.filePath("missing.db"))}};
    // Two rounds at limit 1. If a failed open kept its slot, the second round would wait an hour
    // instead of failing with PathDoesNotExist.
    for (int i = 0; i < 2; ++i) {
        try {
            pool1->Acquire(missing);
            FAIL() << "expected the open to fail";
        } catch (const ConnectivityException& e) {
            EXPECT_EQ(e.GetType(), DataSourceExceptionType::PathDoesNotExist);
        }
    }
    EXPECT_EQ(pool1->GetCounts(missing).open, 0);
}

TEST_F(ProtocolPoolTest, AProtocolFromElsewhereIsLoggedAndNotKept) {
    const auto pool = MakePool(2);
    // A protocol this pool never handed out. Releasing it only logs, and the pool keeps no
    // reference, so the count stays at 1.
    const RefCntPtr<IProtocol> stranger(new FakeProtocol());
    ScopedLogCapture log;
    pool->ReleaseProtocol(stranger, 5);
    EXPECT_TRUE(
        log.Sink().AllText().contains("protocol-id=42 from context 5 was not handed out by this pool"));
    EXPECT_EQ(stranger->GetReferenceCount(), 1);

    // One of its own given back a second time, straight after the first: kept once.
    RefCntPtr<IProtocol> taken = pool->Acquire(Connection()).GetPtr();
    EXPECT_EQ(pool->GetCounts(Connection()).idle, 1);
    pool->ReleaseProtocol(taken, 6);
    EXPECT_TRUE(log.Sink().AllText().contains(
        "from context 6 was not handed out by this pool; it is closed, not kept"));
    EXPECT_EQ(pool->GetCounts(Connection()).idle, 1);
    EXPECT_EQ(pool->GetCounts(Connection()).open, 1);
}

// A host opens protocols for any registered class through the class registry, without naming the module.
TEST_F(ProtocolPoolTest, OpensThroughTheClassRegistry) {
    AppConfig::SetTestMode(true);
    const std::unique_ptr<Connect::IRegistry> registry = Connect::Registry::CreateTestInstance();
    TestDialectRegistry dialects;
    RegisterSQLiteModule(*registry, dialects);
    ConnectionConfigBuilder limits;
    limits.AddLimit("sqlite", 1);
    // The pool opens protocols through the registry by the connection's class, with a limit of 1
    // and a 50 ms wait.
    const auto pool = std::make_shared<ProtocolPool>(ProtocolPool::OpenThroughRegistry(*registry),
                                                     limits.GetOutput(), 50ms);
    const SessionScope poolSession(SessionWithPool(pool));

    IProtocol* first = nullptr;
    {
        ProtocolRef protocol = pool->Acquire(Connection());
        first = protocol.Get();
        // The registry must produce a SQLiteProtocol.
        ASSERT_NE(dynamic_cast<SQLiteProtocol*>(first), nullptr);
        std::vector<QualifiedName> tables;
        protocol->EnumerateTables({}, tables, false);
        EXPECT_EQ(Names(tables), (std::vector<TString>{"big_orders", "customers", "orders", "q1.2024"}));
        EXPECT_EQ(protocol.GetPtr()->GetReferenceCount(), 2); // the handle's and this copy's: nothing leaked
    }
    // Once the handle is gone, the same protocol comes back from the idle list.
    EXPECT_EQ(pool->Acquire(Connection()).Get(), first);

    const ConnectionInfo missing{{"class", "sqlite"}, {"dbname", TString(dir.filePath("missing.db"))}};
    ScopedLogCapture quiet;
    // An open that fails through the registry keeps the PathDoesNotExist type, frees its slot and
    // creates no file.
    EXPECT_EQ(OpenFailure([&] { pool->Acquire(missing); }), DataSourceExceptionType::PathDoesNotExist);
    EXPECT_EQ(pool->GetCounts(missing).open, 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.db")));
}

// A checkout on a thread without a context cannot make a handle: the protocol it opened is closed and its
// place under the limit given back, so the next checkout (with a context) still finds room.
TEST_F(ProtocolPoolTest, ACheckoutWithoutAThreadContextGivesItsPlaceBack) {
    // Limit 1 with a short wait: if the failed checkout kept its slot, the checkout below would
    // time out.
    const auto pool = MakePool(1, 50ms);
    // The worker thread sets a session but no thread context, so Acquire opens a protocol and then
    // fails while making the handle.
    std::thread([&] {
        const SessionScope workerSession(SessionWithPool(pool));
        EXPECT_EQ(CatchLogic([&] { pool->Acquire(Connection()); }).GetCondition(),
                  TString("ThreadContext::IsSet()"));
    }).join();
    EXPECT_EQ(pool->GetCounts(Connection()).open, 0);
    const ProtocolRef protocol = pool->Acquire(Connection());
    EXPECT_TRUE(protocol.IsValid());
    // Two opens: the protocol closed after the failed checkout and the one held now.
    EXPECT_EQ(opened, 2);
}
