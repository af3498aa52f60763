// The PostgreSQL protocol on the test server, opened the way a host opens one: through the class registry's
// protocol creator and a protocol pool.
#include "fakeprotocol.h"
#include "pg_fixture.h"
#include "postgresprotocol.h"
#include "postgresregistration.h"
#include "protocolpool.h"

#include "core/logging.h"
#include "core/threadcontext.h"

#include <algorithm>

namespace {
using namespace std::chrono_literals;

// Only redeclares the default constructor, so the fixture can make a local registry to pass to
// RegisterPostgresModule.
class TestDialectRegistry : public DialectRegistry {
public:
    TestDialectRegistry() = default;
};

class PostgresProtocolTest : public pgtest::ServerTest {
protected:
    // Order matters: base SetUp may skip; otherwise test mode is set, a fresh class registry is
    // made and the PostgreSQL module is registered into it.
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped())
            return;
        AppConfig::SetTestMode(true);
        registry = Connect::Registry::CreateTestInstance();
        TestDialectRegistry dialects;
        RegisterPostgresModule(*registry, dialects);
    }

    // The limit applies to the "postgres" class and the pool opens protocols through the test
    // registry; the fixture also keeps a session scope over the pool, replacing any earlier one.
    std::shared_ptr<ProtocolPool> MakePool(int limit, std::chrono::milliseconds timeout = 5s) {
        ConnectionConfigBuilder builder;
        builder.AddLimit("postgres", limit);
        auto pool = std::make_shared<ProtocolPool>(ProtocolPool::OpenThroughRegistry(*registry),
                                                   builder.GetOutput(), timeout);
        session = std::make_unique<SessionScope>(SessionWithPool(pool));
        return pool;
    }

    // The tables of this test's schema, as "schema|name".
    std::vector<TString> OwnTables(IProtocol& protocol, bool includeSystem) {
        // Enumerates with no options and keeps only tables whose first name part is this test's
        // schema, joined as "schema|name".
        std::vector<QualifiedName> tables;
        protocol.EnumerateTables({}, tables, includeSystem);
        std::vector<TString> names;
        for (const QualifiedName& t : tables)
            if (t.Parts().front() == schema)
                names.push_back(TString::Join(t.Parts(), "|"));
        return names;
    }

    static bool Lists(const std::vector<QualifiedName>& tables, const TString& schemaName,
                      const TString& name) {
        // True only for an exact two-part name match.
        return std::any_of(tables.begin(), tables.end(), [&](const QualifiedName& t) {
            return t.Parts() == std::vector<TString>{schemaName, name};
        });
    }

    // Declared first, so it is built before the registry and session and destroyed after them.
    ThreadContextScope context;
    std::unique_ptr<Connect::IRegistry> registry;
    std::unique_ptr<SessionScope> session;
};

TEST_F(PostgresProtocolTest, OpensThroughTheRegistryAndKeepsThePasswordToItself) {
    const DateTime before = IProtocol::Now();
    const Connect::Provider::ProtocolCreator create = registry->GetProvider("postgres")->GetProtocolCreator();
    // The provider's creator is called directly, without a pool; the RefCntPtr holds the only
    // reference.
    const RefCntPtr<IProtocol> protocol(create(pgtest::ServerAttributes()));
    ASSERT_TRUE(protocol);
    EXPECT_EQ(protocol->GetReferenceCount(), 1);
    // The creation time has to fall between the two readings of Now taken around the open.
    EXPECT_LE(before, protocol->GetCreationTime());
    EXPECT_LE(protocol->GetCreationTime(), IProtocol::Now());
    EXPECT_EQ(protocol->GetConnectionAttribute("server"), pgtest::Env("VELCONNECT_PG_SERVER"));
    EXPECT_EQ(protocol->GetConnectionAttribute("dbname"), pgtest::Env("VELCONNECT_PG_DBNAME"));
    EXPECT_EQ(protocol->GetConnectionAttribute("username"), pgtest::Env("VELCONNECT_PG_USER"));
    // Server, database and user can be read back, but the password is not kept as an attribute.
    EXPECT_FALSE(protocol->HasConnectionAttribute("password"));
    // A reference dynamic_cast throws std::bad_cast if the created protocol is not a
    // PostgresProtocol.
    auto& postgres = dynamic_cast<PostgresProtocol&>(*protocol);
    EXPECT_EQ(postgres.Connection().QueryValue("SELECT current_user").text,
              pgtest::Env("VELCONNECT_PG_USER"));
}

TEST_F(PostgresProtocolTest, ListsTablesAndViewsWithSystemOnesOnlyWhenAsked) {
    db->Execute("CREATE TABLE orders(id bigint); CREATE TABLE \"Q1.2024\"(x int);"
                "CREATE VIEW big_orders AS SELECT * FROM orders WHERE id > 100;"
                "CREATE MATERIALIZED VIEW order_count AS SELECT count(*) FROM orders;"
                "CREATE TABLE sales(d date) PARTITION BY RANGE (d);"
                "CREATE TABLE sales_2024 PARTITION OF sales FOR VALUES FROM ('2024-01-01') TO ('2025-01-01');"
                "CREATE SEQUENCE order_ids; CREATE INDEX orders_id ON orders(id)");
    // These objects were made through the fixture's `db` connection in the test schema; the
    // protocol is opened separately and held locked while it enumerates.
    const RefCntPtr<PostgresProtocol> protocol = PostgresProtocol::Open(pgtest::ServerAttributes());
    const IProtocol::Locker lock(protocol);
    // Partitions through their parent only; sequences and indexes are no tables.
    const std::vector<TString> expected{schema + "|Q1.2024", schema + "|big_orders", schema + "|order_count",
                                        schema + "|orders", schema + "|sales"};
    EXPECT_EQ(OwnTables(*protocol, false), expected);
    // The same list with includeSystem set, because OwnTables keeps only this test's schema.
    EXPECT_EQ(OwnTables(*protocol, true), expected);

    std::vector<QualifiedName> user, all;
    // The option asking for system tables does not add them while the includeSystem argument is
    // false.
    protocol->EnumerateTables({{"PQA-include-system-tables", "true"}}, user, false);
    protocol->EnumerateTables({}, all, true);
    for (const auto& [schemaName, name] : std::vector<std::pair<TString, TString>>{
             {"pg_catalog", "pg_class"}, {"information_schema", "tables"}}) {
        EXPECT_FALSE(Lists(user, schemaName, name)) << schemaName.ToUtf8();
        EXPECT_TRUE(Lists(all, schemaName, name)) << schemaName.ToUtf8();
    }
}

TEST_F(PostgresProtocolTest, LastModifiedIsTheLatestCommitOrNull) {
    const RefCntPtr<PostgresProtocol> protocol = PostgresProtocol::Open(pgtest::ServerAttributes());
    db->Execute("CREATE TABLE touched(x int); INSERT INTO touched VALUES (1)");
    const DataValue modified = protocol->GetLastModified();
    // Whether a time can be found depends on the server's track_commit_timestamp setting.
    if (db->QueryValue("SHOW track_commit_timestamp").text == "on") {
        ASSERT_FALSE(modified.IsNull());
        EXPECT_GE(*modified.AsDateTime(), protocol->GetCreationTime());
    } else {
        EXPECT_TRUE(modified.IsNull());
        // Without a modification time the protocol is never due for a refresh.
        EXPECT_FALSE(IProtocol::ShouldRefreshProtocol(protocol, IProtocol::Now()));
    }
    // The variant with a timeout must agree with the plain call on whether the value is null.
    EXPECT_EQ(protocol->GetLastModifiedWithTimeout(100).IsNull(), modified.IsNull());
}

TEST_F(PostgresProtocolTest, PoolReusesAnIdleProtocolWithinTheLimit) {
    // A limit of 1 with a 50 ms timeout makes the second Acquire below fail without a long wait.
    const auto pool = MakePool(1, 50ms);
    const ConnectionInfo connection = pgtest::ServerAttributes();
    int64_t firstId = 0;
    {
        ProtocolRef a = pool->Acquire(connection);
        firstId = a->GetProtocolId();
        ScopedLogCapture quiet;
        try {
            // `a` still holds the only slot, so this Acquire must throw InsufficientResources;
            // `quiet` captures what it logs.
            pool->Acquire(connection);
            ADD_FAILURE() << "a second protocol past the limit of 1";
        } catch (const ConnectivityException& e) {
            EXPECT_EQ(e.GetType(), DataSourceExceptionType::InsufficientResources);
        }
    }
    // Once `a` is out of scope its protocol goes back to the pool as idle, and the next Acquire
    // gets the same protocol id.
    EXPECT_EQ(pool->GetCounts(connection).idle, 1);
    ProtocolRef again = pool->Acquire(connection);
    EXPECT_EQ(again->GetProtocolId(), firstId);
    std::vector<QualifiedName> tables;
    again->EnumerateTables({}, tables, false); // still connected
    EXPECT_EQ(pool->GetCounts(connection).open, 1);
}

TEST_F(PostgresProtocolTest, FailuresArriveClassifiedWithoutThePassword) {
    const auto pool = MakePool(2);
    ConnectionInfo wrong = pgtest::ServerAttributes();
    // A known wrong password that must appear in neither the exception nor the captured log.
    wrong["password"] = "planted-secret-81f3";
    ConnectionInfo unregistered = pgtest::ServerAttributes();
    unregistered["class"] = "no-such-class";
    const struct {
        const char* name;
        ConnectionInfo connection;
        DataSourceExceptionType type;
    } cases[] = {
        {"a wrong password", wrong, DataSourceExceptionType::BadPassword},
        {"a class nobody registered", unregistered, DataSourceExceptionType::UnsupportedOperation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        try {
            pool->Acquire(c.connection);
            ADD_FAILURE() << "expected the open to fail";
        } catch (const ConnectivityException& e) {
            EXPECT_EQ(e.GetType(), c.type);
            EXPECT_FALSE(e.GetConcatenatedMessages().contains("planted-secret-81f3"));
        }
        EXPECT_FALSE(log.Sink().AllText().contains("planted-secret-81f3"));
        // A failed open takes up no slot, so nothing is left open for that connection.
        EXPECT_EQ(pool->GetCounts(c.connection).open, 0); // the slot is given back
    }
}
} // namespace
