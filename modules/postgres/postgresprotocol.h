#pragma once
// PostgresProtocol: an open PostgreSQL connection as a protocol, opened from the connection attributes
// "server", "port", "dbname", "username", "password" and "sslmode".

#include "postgresconnection.h"

#include "velconnect/protocols/protocol.h"

class PostgresProtocol : public IProtocol {
public:
    // Connects, or throws the ConnectivityException PostgresConnection classifies from the server's answer.
    static RefCntPtr<PostgresProtocol> Open(const Attributes& attributes);
    // The same as a new protocol nobody holds yet, for the class registry's protocol creator.
    static IProtocol* Create(const Attributes& attributes);

    TRecursiveMutex& GetMutex() override { return m_mutex; }
    int64_t GetProtocolId() const override { return m_protocolId; }
    // The attributes it was opened with, except the password, which is never handed on.
    const Attributes& GetConnectionAttributes(bool includeInternal) const override;
    // Tables, views, materialized views and foreign tables as "schema.name", ordered by schema and name.
    // The catalogues (information_schema and the schemas named "pg_...") only when
    // "PQA-include-system-tables" is "true".
    RefCntPtr<IRowCursor> QueryTables(const Attributes& params) override;
    DateTime GetCreationTime() const override { return m_creationTime; }
    // The time of the latest commit in the server when it keeps commit times (track_commit_timestamp);
    // null when it does not, or when the server cannot be asked.
    DataValue GetLastModified() override;
    // Answered by one catalogue read that never waits on a lock: the same as GetLastModified.
    DataValue GetLastModifiedWithTimeout(int milliseconds) override;

    // For running statements; hold an IProtocol::Locker while using it from several threads.
    PostgresConnection& Connection() { return m_connection; }

private:
    explicit PostgresProtocol(const Attributes& attributes);
    ~PostgresProtocol() override;

    TRecursiveMutex m_mutex;
    Attributes m_attributes;
    PostgresConnection m_connection;
    int64_t m_protocolId;
    DateTime m_creationTime;
};
