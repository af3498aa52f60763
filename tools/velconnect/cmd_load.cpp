// velconnect sql load: a CSV file loaded into a SQLite database file, the table created as `sql create-table`
// writes it and the rows bound into the dialect's prepared INSERT, all in one transaction.
#include "csvtable.h"

#include "sqlitebulkloader.h"

#include "velconnect/errors/connectivityexception.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace tool {
namespace {

constexpr size_t kProgressRows = 100000;

struct LoadOptions : CsvTableOptions {
    std::string database;
    bool progress = false;
    bool json = false;
};

// The database file as SQLite must be given it: a regular file or a new one, never a directory or a FIFO
// (which would block the first read). Returns whether it exists already.
bool CheckDatabaseFile(const std::string& path) {
    if (path.empty())
        throw Failure("name the SQLite database file");
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return false;
        throw Failure("cannot open " + path + ": " + std::strerror(errno));
    }
    if (S_ISREG(info.st_mode))
        return true;
    const char* kind = S_ISDIR(info.st_mode)    ? "a directory"
                       : S_ISFIFO(info.st_mode) ? "a FIFO"
                                                : "no regular file";
    throw Failure("cannot load into " + path + ": it is " + kind + ", not a SQLite database file");
}

void RunLoad(const LoadOptions& o) {
    const bool existed = CheckDatabaseFile(o.database);
    // SQLite reads ":memory:" and names starting with "file:" as something other than a file name.
    const std::string databasePath = o.database.front() == '/' ? o.database : "./" + o.database;
    const TString table = CsvTableName(o.table, o.path);
    const bool progress = o.progress || ::isatty(STDERR_FILENO);

    CsvPasses passes(o);
    std::optional<CsvColumns> columns;
    const std::vector<TString> header =
        passes.Read([&](const std::vector<TString>& names, const CsvRecord& record, int) {
            if (!columns)
                columns.emplace(names, o.types, o.path);
            columns->Observe(record);
        });
    if (!columns)
        columns.emplace(header, o.types, o.path);

    const SQLiteDialect dialect;
    const QualifiedName name({table});
    size_t rows = 0;
    try {
        SQLiteDatabase database(databasePath, SQLiteDatabase::OpenMode::ReadWriteCreate,
                                SQLiteDatabase::Sharing::OneThreadAtATime);
        // The write lock from the start: no one else creates the table between the check and the load.
        // Closing the database without COMMIT rolls back.
        database.Execute("BEGIN IMMEDIATE");
        // The dialect creates tables IF NOT EXISTS; loading into someone else's table is not what was asked.
        if (database
                .QueryValue("SELECT count(*) FROM sqlite_schema WHERE name = " +
                            dialect.QuoteStringLiteral(table) + " COLLATE NOCASE")
                .integer != 0)
            throw Failure("cannot load into " + o.database + ": a table " +
                          Utf8(dialect.QuoteIdentifier(name)) + " exists already");
        SQLiteBulkLoader loader(database, dialect, name, columns->Columns());
        loader.Begin(dialect.FormatCreateTable(name, false, false, columns->Columns()));
        const std::string where = o.path + ":";
        const SQL::Columns& definitions = columns->Columns();
        passes.Read([&](const std::vector<TString>&, const CsvRecord& record, int line) {
            try {
                // Texts go in as the file spells them, straight from the record.
                for (size_t c = 0; c < definitions.size(); ++c) {
                    if (record.IsNull(c))
                        loader.Set(c, DataValue::Null(definitions[c].dataType));
                    else if (columns->Type(c) == ColumnType::String)
                        loader.SetText(c, record.Text(c));
                    else
                        loader.Set(c, columns->Value(record, c, where, size_t(line)));
                }
                loader.AddSet();
            } catch (const ConnectivityException& e) {
                throw Failure(where + std::to_string(line) + ": " + e.GetConcatenatedMessages().ToUtf8());
            }
            if (progress && loader.RowCount() % kProgressRows == 0)
                std::cerr << "velconnect: " << loader.RowCount() << " rows loaded\n";
        });
        loader.Commit();
        database.Execute("COMMIT");
        rows = loader.RowCount();
    } catch (...) {
        // A file this command created holds nothing worth keeping once the load is rolled back.
        if (!existed)
            ::unlink(o.database.c_str());
        throw;
    }

    if (!o.json) {
        std::cout << "Loaded " << rows << " rows into " << Utf8(dialect.QuoteIdentifier(name)) << " in "
                  << o.database << "\n";
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (size_t c = 0; c < columns->Columns().size(); ++c)
        list.push_back({{"name", Utf8(columns->Columns()[c].name)}, {"type", TypeName(columns->Type(c))}});
    PrintJson({{"database", o.database}, {"table", Utf8(table)}, {"rows", rows}, {"columns", list}});
}
} // namespace

void AddSqlLoadCommand(CLI::App* sql) {
    auto load = std::make_shared<LoadOptions>();
    CLI::App* cmd = sql->add_subcommand(
        "load",
        "Load a CSV file into a new table of a SQLite database file, in one transaction: a failing row "
        "leaves neither rows nor table");
    AddCsvTableOptions(cmd, *load);
    cmd->add_option("dbfile", load->database, "SQLite database file (created when missing)")->required();
    cmd->add_flag("--progress", load->progress,
                  "report every 100,000 rows on standard error (the default when it is a terminal)");
    cmd->add_flag("--json", load->json, "print JSON");
    cmd->callback([load] { RunLoad(*load); });
}

} // namespace tool
