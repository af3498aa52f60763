/*
 * Opens a SQLite database file as a protocol after checking that the path names an existing
 * regular file, and answers table listings and last-modified queries for it. Open validates the
 * attributes and the path, then the private constructor opens the database, reads the catalogue to
 * prove the file is one, and records the data version and the file's device and inode.
 * GetLastModified compares those recorded values with fresh ones to decide whether the database
 * changed since opening. QueryTables and the data-version check in GetLastModified run under the
 * protocol's recursive mutex.
 */
#include "sqliteprotocol.h"

#include "sqlitefailure.h"

#include <sys/stat.h>

#include <atomic>
#include <ctime>

namespace {
// Ids start at 1 and are shared by every instance; fetch_add gives concurrent opens distinct ids.
std::atomic<int64_t> sNextProtocolId{1};

// "dbname" is tried before "filename", and an empty value falls through to the next name. The
// result is empty when neither is set, which Open rejects.
TString DatabasePath(const IProtocol::Attributes& attributes) {
    for (const char* name : {"dbname", "filename"}) {
        const auto it = attributes.find(name);
        if (it != attributes.end() && !it->second.isEmpty())
            return it->second;
    }
    return {};
}

// Read-only only when the access mode equals the read-only value exactly; an absent attribute or
// any other value opens read-write.
bool IsReadOnly(const IProtocol::Attributes& attributes) {
    const auto it = attributes.find(TString(IProtocol::attrAccessMode));
    return it != attributes.end() && it->second == TString(IProtocol::valueReadOnly);
}

// tm_year counts from 1900 and tm_mon from 0, hence the adjustments. Nanoseconds are truncated to
// milliseconds, so 999,999,999 ns becomes 999.
DateTime FromFileTime(const timespec& time) {
    std::tm utc{};
    gmtime_r(&time.tv_sec, &utc);
    return DateTime{
        utc.tm_year + 1900,         utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
        int(time.tv_nsec / 1000000)};
}

// Strictly later: equal times return false, so a WAL time equal to the database time keeps the
// database time.
bool Later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Yields one single-column string tuple per name, in vector order; calling NextRow past the end
// fails the assertion.
class TableCursor : public IRowCursor {
public:
    explicit TableCursor(std::vector<TString> names) : m_names(std::move(names)) {}
    bool HasNextRow() override { return m_next < m_names.size(); }
    RefCntPtr<Tuple> NextRow() override {
        VEL_LOGIC_ASSERT(HasNextRow(), "HasNextRow()", "modules/sqlite/SQLiteProtocol");
        return RefCntPtr<Tuple>(new Tuple({DataValue::MakeString(m_names[m_next++])}));
    }

private:
    std::vector<TString> m_names;
    size_t m_next = 0;
};
} // namespace

RefCntPtr<SQLiteProtocol> SQLiteProtocol::Open(const Attributes& attributes) {
    const TString path = DatabasePath(attributes);
    if (path.isEmpty())
        ThrowSQLiteFailure(DataSourceExceptionType::PathDoesNotExist, 0x3B8F0C41,
                           "No SQLite database file given: set \"dbname\" or \"filename\".");
    std::string file = path.ToUtf8();
    // stat and SQLite take C strings, which would end at the NUL and name a different file.
    if (file.find('\0') != std::string::npos)
        ThrowSQLiteFailure(DataSourceExceptionType::PathDoesNotExist, 0x3B8F0C42,
                           "The SQLite database file name contains a NUL character.");
    // Only a regular file: a FIFO would block the first read and a device is no database.
    struct stat info {};
    // Any stat failure, not only a missing file, is reported as PathDoesNotExist.
    if (stat(file.c_str(), &info) != 0)
        ThrowSQLiteFailure(DataSourceExceptionType::PathDoesNotExist, 0x3B8F0C43,
                           "The SQLite database file '" + path + "' does not exist or cannot be examined.");
    if (!S_ISREG(info.st_mode))
        ThrowSQLiteFailure(DataSourceExceptionType::UnableToConnectToFile, 0x3B8F0C44,
                           "'" + path + "' is not a regular file, so it cannot be a SQLite database.");
    // SQLite reads names starting with "file:" as URIs, which could change what is opened.
    if (file.rfind("file:", 0) == 0)
        file = "./" + file;
    // A std::runtime_error from the constructor (including the file vanishing after opening)
    // becomes UnableToConnectToFile, with its text appended to the message.
    try {
        return RefCntPtr<SQLiteProtocol>(new SQLiteProtocol(attributes, file));
    } catch (const std::runtime_error& e) {
        ThrowSQLiteFailure(DataSourceExceptionType::UnableToConnectToFile, 0x3B8F0C45,
                           "Cannot open the SQLite database '" + path + "': " + TString(e.what()));
    }
}

SQLiteProtocol::SQLiteProtocol(const Attributes& attributes, const std::string& path)
    : m_attributes(attributes), m_path(path),
      m_database(path, IsReadOnly(attributes) ? SQLiteDatabase::OpenMode::ReadOnly
                                              : SQLiteDatabase::OpenMode::ReadWrite),
      m_protocolId(sNextProtocolId.fetch_add(1)), m_creationTime(Now()) {
    // Reading the catalogue proves the file is a database; SQLite itself opens lazily.
    m_database.Query("SELECT count(*) FROM sqlite_schema");
    // Baseline for GetLastModified: SQLite's data_version changes when another connection commits
    // to the file.
    m_dataVersion = DataVersion();
    struct stat info {};
    // Device and inode are taken after opening, so a file later replaced under the same path
    // counts as changed in GetLastModified.
    if (stat(m_path.c_str(), &info) != 0)
        throw std::runtime_error("the file went away while it was opened");
    m_device = info.st_dev;
    m_inode = info.st_ino;
}

SQLiteProtocol::~SQLiteProtocol() = default;

// GetLastModified takes the mutex around this; the constructor calls it before the object is
// shared.
int64_t SQLiteProtocol::DataVersion() {
    return m_database.QueryValue("PRAGMA data_version").integer;
}

// includeInternal is ignored: the same map is returned either way.
const IProtocol::Attributes& SQLiteProtocol::GetConnectionAttributes(bool) const {
    return m_attributes;
}

// The flag must be exactly "true". With tables "orders" and "sqlite_sequence", the default gives
// ["orders"], and the flag gives ["sqlite_schema", "orders", "sqlite_sequence"]. BINARY collation
// sorts by bytes, so uppercase names come before lowercase ones.
RefCntPtr<IRowCursor> SQLiteProtocol::QueryTables(const Attributes& params) {
    const auto flag = params.find("PQA-include-system-tables");
    const bool includeSystem = flag != params.end() && flag->second == "true";
    std::vector<TString> names;
    AutoSynchronize lock(m_mutex);
    for (const SQLiteDatabase::Row& row : m_database.Query(
             "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') ORDER BY name COLLATE BINARY")) {
        const TString& name = row.at(0).text;
        if (includeSystem || !name.StartsWith("sqlite_", 0))
            names.push_back(QualifiedName({name}).ToLocalString());
    }
    // The catalogue has no row for itself, so it is put first, ahead of the sorted names.
    if (includeSystem)
        names.insert(names.begin(), "sqlite_schema");
    return RefCntPtr<IRowCursor>(new TableCursor(std::move(names)));
}

// Uses the later modification time of the database file and its "-wal" file; a missing WAL file is
// ignored. Returns a null DateTime only when the database file itself cannot be examined.
DataValue SQLiteProtocol::GetLastModified() {
    struct stat info {};
    if (stat(m_path.c_str(), &info) != 0)
        return DataValue::Null(DataType::DateTime);
    timespec modified = info.st_mtim;
    struct stat wal {};
    if (stat((m_path + "-wal").c_str(), &wal) == 0 && Later(wal.st_mtim, modified))
        modified = wal.st_mtim;
    // Changed when the path now names another file, or when the data version moved since opening.
    bool changed = info.st_dev != m_device || info.st_ino != m_inode;
    {
        AutoSynchronize lock(m_mutex);
        changed = DataVersion() != m_dataVersion || changed;
    }
    DateTime lastModified = FromFileTime(modified);
    // File times come from a coarse clock and can trail the moment of opening by a few milliseconds even
    // for a change made after it; a change we know of must never read as older than the protocol.
    if (changed && lastModified < m_creationTime)
        lastModified = m_creationTime;
    return DataValue::MakeDateTime(lastModified);
}

// The timeout is ignored.
DataValue SQLiteProtocol::GetLastModifiedWithTimeout(int) {
    return GetLastModified();
}
