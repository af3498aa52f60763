// The external data connection manager over data connections backed by real SQLite files and a pool.
#include "catchlogic.h"
#include "fakeprotocol.h"
#include "protocolpool.h"
#include "sqliteprotocol.h"

#include "velconnect/protocols/externaldataconnectionmanager.h"

#include "core/logging.h"
#include "core/threadcontext.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {
// A data connection that appends "acquire", "begin" or "end" plus its name to a shared call log,
// borrows its protocol from the fixture's pool, and can be told to throw from AcquireProtocol or
// BeginUse.
class SQLiteDataConnection : public IExternalDataConnection {
public:
    SQLiteDataConnection(TString name, ConnectionInfo attributes, ProtocolPool& pool,
                         std::vector<TString>& calls)
        : m_name(std::move(name)), m_attributes(std::move(attributes)), m_pool(pool), m_calls(calls) {}

    ConnectionInfo GetAttributes() const override { return m_attributes; }
    ProtocolRef AcquireProtocol() override {
        m_calls.push_back("acquire " + m_name);
        if (failAcquire)
            throw std::runtime_error("acquire failed");
        return m_pool.Acquire(m_attributes);
    }
    // Tokens count up from 1 per connection, and each live one is kept in reservations until
    // EndUse.
    int32_t BeginUse() override {
        m_calls.push_back("begin " + m_name);
        if (failBeginUse)
            throw std::runtime_error("reservation failed");
        reservations.insert(++m_lastToken);
        return m_lastToken;
    }
    void EndUse(int32_t token) override {
        m_calls.push_back("end " + m_name);
        // erase returns 1 only for a token that was handed out and not yet ended, so a repeated or
        // unknown EndUse fails the test.
        EXPECT_EQ(reservations.erase(token), 1u) << "token " << token << " of " << m_name.ToUtf8();
    }

    std::set<int32_t> reservations;
    bool failAcquire = false;
    bool failBeginUse = false;

private:
    TString m_name;
    ConnectionInfo m_attributes;
    ProtocolPool& m_pool;
    std::vector<TString>& m_calls;
    int32_t m_lastToken = 0;
};

// Each test gets two SQLite files in a temporary directory, a pool that opens SQLite protocols
// under the default connection config, a session scope holding that pool, and the shared call log.
class ExternalDataConnectionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* file : {"sales.db", "stock.db"})
            SQLiteDatabase(dir.filePath(file).toStdString()).Execute("CREATE TABLE t(x)");
    }
    // A ":thread-session" value makes two descriptions of the same file distinct.
    ConnectionInfo Description(const char* file, const char* threadSession = nullptr) const {
        ConnectionInfo d{{"class", "sqlite"}, {"dbname", dir.filePath(file)}};
        if (threadSession)
            d[":thread-session"] = threadSession;
        return d;
    }
    RefCntPtr<SQLiteDataConnection> Make(const char* name, ConnectionInfo description) {
        return RefCntPtr<SQLiteDataConnection>(
            new SQLiteDataConnection(name, std::move(description), *pool, calls));
    }
    // The names of `connections` from the highest address down.
    static std::vector<TString> ByAddress(std::vector<std::pair<const void*, TString>> connections) {
        // Highest pointer first, the order in which the manager is expected to reserve and to
        // release.
        std::sort(connections.begin(), connections.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<TString> names;
        for (const auto& c : connections)
            names.push_back(c.second);
        return names;
    }
    // Returns the names in calls that follow the prefix, in the order they were logged.
    std::vector<TString> CallsStartingWith(const TString& prefix) const {
        std::vector<TString> names;
        for (const TString& call : calls)
            if (call.StartsWith(prefix))
                names.push_back(call.mid(prefix.size()));
        return names;
    }

    QTemporaryDir dir;
    ThreadContextScope context;
    std::shared_ptr<ProtocolPool> pool = std::make_shared<ProtocolPool>(
        [](const ConnectionInfo& c) { return RefCntPtr<IProtocol>(SQLiteProtocol::Open(c)); },
        ConnectionConfigBuilder().GetOutput());
    // Declared after pool, so by member initialisation order the pool already exists when the
    // session scope is built.
    SessionScope session{SessionWithPool(pool)};
    std::vector<TString> calls;
};
} // namespace

// Three connections, one added twice and a nullptr: reservation and release go by address, only
// one of the two sales connections gets a protocol, and the stock protocol returns to the pool on
// release.
TEST_F(ExternalDataConnectionManagerTest, ReservesInAddressOrderAndSharesProtocolsAcrossThreadSessions) {
    const auto salesA = Make("salesA", Description("sales.db", "session-1"));
    const auto salesB = Make("salesB", Description("sales.db", "session-2"));
    const auto stock = Make("stock", Description("stock.db"));
    const auto manager = ExternalDataConnectionManagerFactory::MakeNew();
    manager->AddConnection(stock);
    manager->AddConnection(salesA);
    manager->AddConnection(salesB);
    manager->AddConnection(salesA); // once is enough
    // A null connection is not reserved or asked for anything; the calls below show only three
    // connections.
    manager->AddConnection(nullptr);

    // Reserves every connection by calling BeginUse in address order, then acquires the protocols.
    manager->AcquireProtocols();
    const std::vector<TString> byAddress =
        ByAddress({{salesA.get(), "salesA"}, {salesB.get(), "salesB"}, {stock.get(), "stock"}});
    EXPECT_EQ(CallsStartingWith("begin "), byAddress);
    // Of the two sales connections only the one reserved first is asked for a protocol.
    const TString salesAsked = salesA.get() > salesB.get() ? "salesA" : "salesB";
    std::vector<TString> acquired = CallsStartingWith("acquire ");
    std::sort(acquired.begin(), acquired.end());
    EXPECT_EQ(acquired, (std::vector<TString>{salesAsked, "stock"}));
    // One reservation per distinct connection, so the duplicate add is not reserved twice.
    EXPECT_EQ(salesA->reservations.size() + salesB->reservations.size() + stock->reservations.size(), 3u);
    // The sales protocol that was asked for is checked out, so none of it sits idle in the pool.
    EXPECT_EQ(
        pool->GetCounts(Description("sales.db", salesAsked == "salesA" ? "session-1" : "session-2")).idle, 0);
    EXPECT_EQ(pool->GetCounts(Description("stock.db")).open, 1);
    // Once protocols are acquired, adding a connection breaks the !m_protocolsAcquired check, and
    // a second acquisition is also refused by a logic check from the manager.
    EXPECT_EQ(CatchLogic([&] { manager->AddConnection(stock); }).GetCondition(),
              TString("!m_protocolsAcquired"));
    EXPECT_EQ(CatchLogic([&] { manager->AcquireProtocols(); }).GetSource(),
              TString("connectors/velconnect/main/db/ExternalDataConnectionManager"));

    calls.clear();
    manager->ReleaseProtocols();
    EXPECT_EQ(CallsStartingWith("end "), byAddress); // in reservation order
    EXPECT_TRUE(salesA->reservations.empty() && salesB->reservations.empty() && stock->reservations.empty());
    EXPECT_EQ(pool->GetCounts(Description("stock.db")).idle, 1); // back in the pool

    calls.clear();
    manager->ReleaseProtocols(); // twice is harmless
    EXPECT_TRUE(calls.empty());
    manager->AcquireProtocols(); // and the same connections can be acquired again
    EXPECT_EQ(CallsStartingWith("begin "), byAddress);
    // The stock protocol left idle by the release is checked out again.
    EXPECT_EQ(pool->GetCounts(Description("stock.db")).idle, 0);
}

// With nothing acquired, ReleaseProtocols makes no EndUse call at all.
TEST_F(ExternalDataConnectionManagerTest, ReleaseWithoutAcquireDoesNothing) {
    const auto stock = Make("stock", Description("stock.db"));
    const auto manager = ExternalDataConnectionManagerFactory::MakeNew();
    manager->AddConnection(stock);
    manager->ReleaseProtocols();
    EXPECT_TRUE(calls.empty());
}

// Runs twice: once with the second reservation failing and once with the second acquisition
// failing. Either way the throw must leave no reservation held and no protocol checked out, and a
// later retry must succeed.
TEST_F(ExternalDataConnectionManagerTest, AFailurePartWayGivesBackEverythingObtainedSoFar) {
    for (const bool failInReservation : {false, true}) {
        SCOPED_TRACE(failInReservation ? "the second reservation fails" : "the second acquisition fails");
        calls.clear();
        const auto sales = Make("sales", Description("sales.db"));
        const auto stock = Make("stock", Description("stock.db"));
        const auto manager = ExternalDataConnectionManagerFactory::MakeNew();
        manager->AddConnection(sales);
        manager->AddConnection(stock);
        // Whichever comes second in its step fails.
        const bool salesFirst = sales.get() > stock.get();
        // The connection reserved second; it is made to fail only in the reservation case.
        SQLiteDataConnection& second = salesFirst ? *stock : *sales;
        if (failInReservation)
            second.failBeginUse = true;
        else
            // Descriptions of equal size order by their greater dbname first.
            (Description("sales.db").at("dbname") > Description("stock.db").at("dbname") ? *stock : *sales)
                .failAcquire = true;
        EXPECT_THROW(manager->AcquireProtocols(), std::runtime_error);
        // A failed reservation stops before any acquisition, while a failed acquisition comes
        // after both connections were asked.
        EXPECT_EQ(CallsStartingWith("acquire ").size(), failInReservation ? 0u : 2u);
        EXPECT_TRUE(sales->reservations.empty());
        EXPECT_TRUE(stock->reservations.empty());
        for (const char* file : {"sales.db", "stock.db"}) {
            const ProtocolPool::Counts counts = pool->GetCounts(Description(file));
            // Equal idle and open counts mean every protocol taken before the failure was handed
            // back.
            EXPECT_EQ(counts.idle, counts.open) << file; // nothing checked out
        }
        // Still collecting: the failure can be mended and the acquisition tried again.
        sales->failAcquire = sales->failBeginUse = stock->failAcquire = stock->failBeginUse = false;
        EXPECT_NO_THROW(manager->AcquireProtocols());
        manager->ReleaseProtocols();
    }
}
