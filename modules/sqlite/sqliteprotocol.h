#pragma once
// SQLiteProtocol: an open SQLite database file as a protocol. The file is named by the connection attribute
// "dbname" (or "filename"); "access-mode" = "read-only" opens it read-only. Opening never creates a file.

#include "sqlitedatabase.h"

#include "velconnect/protocols/protocol.h"

#include <sys/types.h>

#include <string>

class SQLiteProtocol : public IProtocol {
public:
    // Fails with a ConnectivityException: PathDoesNotExist when the file is missing, UnableToConnectToFile
    // when it is no regular file or no SQLite database.
    static RefCntPtr<SQLiteProtocol> Open(const Attributes& attributes);

    TRecursiveMutex& GetMutex() override { return m_mutex; }
    int64_t GetProtocolId() const override { return m_protocolId; }
    const Attributes& GetConnectionAttributes(bool includeInternal) const override;
    // Tables and views of the main database by name; SQLite's own tables (and its catalogue, sqlite_schema)
    // only when "PQA-include-system-tables" is "true".
    RefCntPtr<IRowCursor> QueryTables(const Attributes& params) override;
    DateTime GetCreationTime() const override { return m_creationTime; }
    // The file's modification time (the later of the database and its write-ahead log). When the database
    // is known to have changed since it was opened (another connection committed, or the file was
    // replaced), never earlier than the creation time, however coarse the file system's clock. Null when
    // the file cannot be examined.
    DataValue GetLastModified() override;
    // Examining a local file does not block: the same as GetLastModified.
    DataValue GetLastModifiedWithTimeout(int milliseconds) override;

    // For running statements; hold an IProtocol::Locker while using it from several threads.
    SQLiteDatabase& Database() { return m_database; }

private:
    SQLiteProtocol(const Attributes& attributes, const std::string& path);
    ~SQLiteProtocol() override;
    int64_t DataVersion();

    TRecursiveMutex m_mutex;
    Attributes m_attributes;
    std::string m_path;
    SQLiteDatabase m_database;
    int64_t m_protocolId;
    DateTime m_creationTime;
    int64_t m_dataVersion;
    dev_t m_device;
    ino_t m_inode;
};
