// velconnect query: runs one SQL text on the connection a KEY=VALUE file describes (class=postgres or
// class=sqlite) and prints the rows, or the failure as the library classifies it.
#include "attributeinput.h"
#include "tool.h"

#include "core/lookup.h"

#include "postgresconnection.h"
#include "sqlitedatabase.h"

#include <QFileInfo>

#include <iostream>
#include <optional>

namespace tool {
namespace {
struct QueryOptions {
    std::string connectionFile;
    std::string sql;
    bool json = false;
};

// Each cell is either its text or nullopt for SQL NULL, so NULL and an empty string stay distinct.
struct Rows {
    std::vector<TString> columns; // empty when the engine does not name them
    std::vector<std::vector<std::optional<TString>>> values;
};

Rows RunPostgres(const Attributes& attrs, const TString& sql) {
    PostgresConnection connection(attrs);
    const PostgresConnection::Result result = connection.Run(sql);
    // PostgreSQL results supply their column names, so the text output gets a header row.
    Rows rows{result.columns, {}};
    for (const PostgresConnection::Row& row : result.rows) {
        rows.values.emplace_back();
        for (const PostgresConnection::Value& v : row)
            rows.values.back().push_back(v.IsNull() ? std::nullopt : std::optional<TString>(v.text));
    }
    return rows;
}

Rows RunSqlite(const Attributes& attrs, const TString& sql) {
    // dbname is preferred and filename is used when dbname is empty, although the error below
    // mentions only dbname.
    const TString path = LookupString(attrs, "dbname").isEmpty() ? LookupString(attrs, "filename")
                                                                 : LookupString(attrs, "dbname");
    if (path.isEmpty())
        throw Failure("a sqlite connection names its database file with dbname=PATH");
    // Opening creates a missing file: a mistyped path must not leave an empty database behind.
    if (!QFileInfo(path).isFile())
        throw Failure("no SQLite database file at '" + Utf8(path) + "'");
    // No column names are filled in for SQLite, so text output has no header row and JSON gets an
    // empty columns list.
    SQLiteDatabase database(path.ToUtf8());
    Rows rows;
    for (const SQLiteDatabase::Row& row : database.Query(sql)) {
        rows.values.emplace_back();
        for (const SQLiteDatabase::Value& v : row)
            rows.values.back().push_back(v.IsNull() ? std::nullopt : std::optional<TString>(v.text));
    }
    return rows;
}

// COPY's text format: tab-separated, \N for NULL, and the characters that would break a line escaped.
std::string Field(const std::optional<TString>& value) {
    // NULL is written as \N, while an empty string becomes an empty field, so the two cannot be
    // confused.
    if (!value)
        return "\\N";
    std::string out;
    // The UTF-8 bytes are scanned one at a time. Bytes of multi-byte characters never equal these
    // ASCII characters, so they pass through unchanged. For example, a value holding a tab becomes
    // a backslash followed by "t".
    for (const char c : value->ToUtf8()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void Print(const Rows& rows, bool json) {
    if (json) {
        nlohmann::json values = nlohmann::json::array();
        for (const auto& row : rows.values) {
            nlohmann::json cells = nlohmann::json::array();
            for (const auto& v : row)
                cells.push_back(v ? nlohmann::json(Utf8(*v)) : nlohmann::json());
            values.push_back(cells);
        }
        PrintJson({{"columns", TextList(rows.columns)}, {"rows", values}});
        return;
    }
    const auto line = [](const std::vector<std::string>& fields) {
        for (size_t i = 0; i < fields.size(); ++i)
            std::cout << (i ? "\t" : "") << fields[i];
        std::cout << "\n";
    };
    if (!rows.columns.empty()) {
        std::vector<std::string> header;
        for (const TString& c : rows.columns)
            header.push_back(Field(c));
        line(header);
    }
    for (const auto& row : rows.values) {
        std::vector<std::string> fields;
        for (const auto& v : row)
            fields.push_back(Field(v));
        line(fields);
    }
}

void Run(const QueryOptions& o) {
    Attributes attrs;
    ReadAttributeFile(o.connectionFile, Encoding::Utf8, attrs);
    // "-" reads the SQL text from standard input; any other value is the SQL itself.
    const TString sql = o.sql == "-" ? ReadTextFile("-", Encoding::Utf8) : TString(o.sql);
    // The class is matched with exact, case-sensitive comparison against "postgres" and "sqlite".
    const TString connectionClass = LookupString(attrs, "class");
    // Only ConnectivityException is turned into the classified report. A Failure thrown inside the
    // try propagates unchanged.
    try {
        if (connectionClass == "postgres")
            Print(RunPostgres(attrs, sql), o.json);
        else if (connectionClass == "sqlite")
            Print(RunSqlite(attrs, sql), o.json);
        else
            throw Failure(o.connectionFile + ": class '" + Utf8(connectionClass) +
                          "' cannot be queried (known: postgres, sqlite)");
    } catch (const ConnectivityException& e) {
        const ConnectivityErrorInfo info = e.GetConnectivityErrorInfo();
        const TString message = e.GetConcatenatedMessages();
        // In JSON mode the error object goes to standard output, and the Failure below is still
        // thrown, so the command fails in both modes.
        if (o.json)
            PrintJson({{"error",
                        {{"type", Utf8(e.GetTypeName())},
                         {"stage", Utf8(info.GetConnectivityStage())},
                         {"sqlState", Utf8(info.GetSQLState())},
                         {"message", Utf8(message)}}}});
        // An empty SQLSTATE is shown as "none".
        const TString state = info.GetSQLState().isEmpty() ? TString("none") : info.GetSQLState();
        // Only the first line of the concatenated messages goes into the Failure text.
        throw Failure(Utf8(e.GetTypeName()) + " at " + Utf8(info.GetConnectivityStage()) + ", SQLSTATE " +
                      Utf8(state) + ": " + Utf8(message.section(u'\n', 0, 0)));
    }
}
} // namespace

void AddQueryCommand(CLI::App& app) {
    auto o = std::make_shared<QueryOptions>();
    CLI::App* cmd = app.add_subcommand(
        "query", "Run SQL on a connection described by a KEY=VALUE file (class=postgres with server, port, "
                 "dbname, username, password, sslmode; or class=sqlite with dbname=PATH). Rows are printed "
                 "tab-separated with a header, \\N for NULL; a failure as its type, stage and SQLSTATE");
    cmd->add_option("connection", o->connectionFile, "KEY=VALUE connection file (- for standard input)")
        ->required();
    cmd->add_option("sql", o->sql, "the SQL text (- for standard input)")->required();
    cmd->add_flag("--json", o->json, "print JSON");
    cmd->callback([o] { Run(*o); });
}
} // namespace tool
