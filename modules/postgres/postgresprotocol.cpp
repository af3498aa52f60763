/*
 * Wraps one PostgresConnection as a protocol. The constructor keeps a copy of the attributes
 * without the password for callers, gives the full set to the connection, and stamps a
 * process-wide id and a creation time. QueryTables and GetLastModified build catalogue SQL and run
 * it on the connection while holding the protocol's recursive mutex. They then turn the answer
 * into a name cursor or a DataValue outside the lock.
 */
#include "postgresprotocol.h"

#include "core/logging.h"

#include <atomic>

namespace {
// Shared by every instance: fetch_add gives each new protocol a distinct id, starting at 1, even
// when protocols are created from several threads.
std::atomic<int64_t> sNextProtocolId{1};

IProtocol::Attributes WithoutPassword(IProtocol::Attributes attributes) {
    attributes.erase("password");
    return attributes;
}
} // namespace

RefCntPtr<PostgresProtocol> PostgresProtocol::Open(const Attributes& attributes) {
    return RefCntPtr<PostgresProtocol>(new PostgresProtocol(attributes));
}

IProtocol* PostgresProtocol::Create(const Attributes& attributes) {
    return new PostgresProtocol(attributes);
}

// The connection is built from `attributes` with the password included; only m_attributes drops
// it.
PostgresProtocol::PostgresProtocol(const Attributes& attributes)
    : m_attributes(WithoutPassword(attributes)), m_connection(attributes),
      m_protocolId(sNextProtocolId.fetch_add(1)), m_creationTime(Now()) {}

PostgresProtocol::~PostgresProtocol() = default;

const IProtocol::Attributes& PostgresProtocol::GetConnectionAttributes(bool) const {
    return m_attributes;
}

RefCntPtr<IRowCursor> PostgresProtocol::QueryTables(const Attributes& params) {
    const auto flag = params.find("PQA-include-system-tables");
    // Only the exact text "true" includes the catalogues; a missing flag or any other value leaves
    // them out.
    const bool includeSystem = flag != params.end() && flag->second == "true";
    // Relation kinds: ordinary, partitioned, view, materialized view, foreign table. Partitions are listed
    // through their parent only.
    TString sql = "SELECT n.nspname, c.relname FROM pg_catalog.pg_class c "
                  "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                  "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND NOT c.relispartition";
    // The backslash escapes the underscore for LIKE, so only schemas that begin with the literal
    // "pg_" are skipped.
    if (!includeSystem)
        sql += " AND n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\\_%'";
    // COLLATE "C" orders by bytes, so the listing order does not depend on the database's
    // collation.
    sql += " ORDER BY n.nspname COLLATE \"C\", c.relname COLLATE \"C\"";
    std::vector<PostgresConnection::Row> rows;
    {
        // The lock covers only the round trip to the server; converting the rows does not use the
        // connection.
        AutoSynchronize lock(m_mutex);
        rows = m_connection.Query(sql);
    }
    std::vector<TString> names;
    names.reserve(rows.size());
    for (const PostgresConnection::Row& row : rows)
        names.push_back(QualifiedName({row.at(0).text, row.at(1).text}).ToLocalString());
    return MakeNameCursor(std::move(names));
}

DataValue PostgresProtocol::GetLastModified() {
    // pg_last_committed_xact() fails when commit times are not kept: ask only when they are.
    const TString sql =
        "SELECT CASE WHEN current_setting('track_commit_timestamp') = 'on' THEN "
        "to_char((pg_last_committed_xact()).timestamp AT TIME ZONE 'UTC', 'YYYY MM DD HH24 MI SS US') END";
    PostgresConnection::Value value;
    try {
        AutoSynchronize lock(m_mutex);
        value = m_connection.QueryValue(sql);
    } catch (const ConnectivityException& e) {
        LogMessage(Severity::Debug, TFormatString("PostgresProtocol: protocol-id=%1 cannot tell when the "
                                                  "database last changed: %2")
                                        .arg(static_cast<long long>(m_protocolId))
                                        .arg(e.GetConcatenatedMessages()));
        return DataValue::Null(DataType::DateTime);
    }
    // No commit since the server started is also an unknown time.
    const QStringList fields = value.text.split(' ');
    // to_char writes seven space-separated fields, year through microseconds; a null or any other
    // shape is treated as an unknown time.
    if (value.IsNull() || fields.size() != 7)
        return DataValue::Null(DataType::DateTime);
    // The last field is microseconds: "123456" gives 123 milliseconds and 456 left over.
    const int micros = fields[6].toInt();
    return DataValue::MakeDateTime(DateTime{fields[0].toInt(), fields[1].toInt(), fields[2].toInt(),
                                            fields[3].toInt(), fields[4].toInt(), fields[5].toInt(),
                                            micros / 1000, micros % 1000});
}

// The timeout is not passed on; this call takes m_mutex just as GetLastModified does.
DataValue PostgresProtocol::GetLastModifiedWithTimeout(int) {
    return GetLastModified();
}
