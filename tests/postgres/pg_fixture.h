#pragma once
// The PostgreSQL server the tests run against: scripts/with-postgres.sh starts a throw-away one and names
// it in VELCONNECT_PG_* variables. Without them the tests that need a server skip.

#include "postgresconnection.h"
#include "postgresdialect.h"

#include "core/text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

inline void PrintTo(const TString& text, std::ostream* os) {
    *os << '"' << text.ToUtf8() << '"';
}

namespace pgtest {

inline TString Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? TString(value) : TString();
}

inline bool HaveServer() {
    return !Env("VELCONNECT_PG_PORT").isEmpty();
}

// The attributes of the test server's password-protected role.
inline PostgresConnection::Attributes ServerAttributes() {
    return {{"class", "postgres"},
            {"server", Env("VELCONNECT_PG_SERVER")},
            {"port", Env("VELCONNECT_PG_PORT")},
            {"dbname", Env("VELCONNECT_PG_DBNAME")},
            {"username", Env("VELCONNECT_PG_USER")},
            {"password", Env("VELCONNECT_PG_PASSWORD")},
            {"sslmode", "disable"}};
}

#define VC_REQUIRE_SERVER()                                                                                  \
    do {                                                                                                     \
        if (!pgtest::HaveServer())                                                                           \
            GTEST_SKIP() << "no PostgreSQL server: run the tests through scripts/with-postgres.sh";          \
    } while (0)

// A connection working in a schema of its own, dropped at the end, so that test processes running at the
// same time never see each other's tables.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        VC_REQUIRE_SERVER();
        db = std::make_unique<PostgresConnection>(ServerAttributes());
        schema = "vc_test_" + TString::Number(static_cast<long long>(::getpid())) + "_" +
                 TString(::testing::UnitTest::GetInstance()->current_test_info()->name()).toLower();
        schema = dialect.MangleIdentifier(schema);
        db->Execute("DROP SCHEMA IF EXISTS " + dialect.QuoteIdentifier(schema) + " CASCADE; CREATE SCHEMA " +
                    dialect.QuoteIdentifier(schema) + "; SET search_path TO " +
                    dialect.QuoteIdentifier(schema));
    }
    void TearDown() override {
        if (db)
            db->Execute("DROP SCHEMA IF EXISTS " + dialect.QuoteIdentifier(schema) + " CASCADE");
    }

    TString Eval(const TString& expr) { return db->QueryValue("SELECT " + expr).text; }
    bool EvalIsNull(const TString& expr) { return db->QueryValue("SELECT " + expr).IsNull(); }

    PostgresDialect dialect;
    std::unique_ptr<PostgresConnection> db;
    TString schema;
};

} // namespace pgtest
