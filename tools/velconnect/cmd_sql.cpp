// velconnect sql: statements the SQLite or PostgreSQL dialect writes for real input (a CSV file, an
// initial-SQL file, a list of conditions).
#include "csvtable.h"

#include "sqlitedialect.h"

#include "velconnect/dialects/bulkinsertwriter.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <optional>

namespace tool {
namespace {

// The shared conditional shapes, in reach.
class ToolDialect : public SQLiteDialect {
public:
    using BaseDialect::FormatIfThenElse_BalancedIIF;
    using BaseDialect::FormatIfThenElse_CASE;
    using BaseDialect::FormatIfThenElse_IIF;
    using BaseDialect::FormatSimpleCase_BalancedIIF;
    using BaseDialect::FormatSimpleCase_CASE;
    using BaseDialect::FormatSimpleCase_IIF;
};

// Adds a semicolon only when the statement lacks one, so "BEGIN" prints as "BEGIN;" and "X;" stays
// "X;"; each statement is followed by a newline.
void PrintStatement(const TString& statement) {
    std::cout << Utf8(statement) << (statement.endsWith(';') ? "" : ";") << "\n";
}

void PrintStatements(const std::vector<TString>& statements) {
    for (const TString& s : statements)
        PrintStatement(s);
}

// The CSV table options plus the insert and output switches; a maxLength of 0 asks the writer for
// a single statement, as the --max-length help says.
struct TableOptions : CsvTableOptions {
    DialectChoice dialect{"sqlite"};
    size_t maxLength = 0;
    bool temporary = false;
    bool noTransaction = false;
    bool json = false;
};

// types[c] belongs to columns[c], and tuples holds one entry per CSV row in file order.
struct LoadedTable {
    SQL::Columns columns;
    std::vector<ColumnType> types;
    std::vector<SQL::Tuple> tuples;
    TString name;
    TString quotedName;
};

// Reads the whole file into memory; every row is observed before Columns() is first called,
// because Columns fixes the inferred types on that first call and returns the cached result
// afterwards.
LoadedTable Load(const TableOptions& o, const SQLDialect& dialect) {
    const Csv csv = ParseCsv(ReadUtf8File(o.path, o.encoding), o.nullText, o.path);
    CsvColumns columns(csv.header, o.types, o.path);
    for (const CsvRecord& row : csv.rows)
        columns.Observe(row);
    LoadedTable t;
    t.name = CsvTableName(o.table, o.path);
    t.quotedName = dialect.QuoteIdentifier(QualifiedName({t.name}));
    t.columns = columns.Columns();
    for (size_t c = 0; c < t.columns.size(); ++c)
        t.types.push_back(columns.Type(c));
    for (size_t r = 0; r < csv.rows.size(); ++r)
        t.tuples.push_back(columns.ToTuple(csv.rows[r], o.path + ": row ", r + 1));
    return t;
}

// The table name goes to FormatCreateTable unquoted as a QualifiedName; the dialect handles
// quoting itself.
void RunCreateTable(const TableOptions& o) {
    const SQLDialect& dialect = FindStatementDialect(o.dialect);
    const LoadedTable t = Load(o, dialect);
    const std::vector<TString> statements =
        dialect.FormatCreateTable(QualifiedName({t.name}), o.temporary, false, t.columns);
    if (!o.json) {
        PrintStatements(statements);
        return;
    }
    // For each column the JSON form gives the inferred or given type name next to the column
    // definition exactly as the dialect writes it.
    nlohmann::json columns = nlohmann::json::array();
    for (size_t c = 0; c < t.columns.size(); ++c)
        columns.push_back({{"name", Utf8(t.columns[c].name)},
                           {"type", TypeName(t.types[c])},
                           {"definition", Utf8(dialect.FormatColumnDefinition(t.columns[c]))}});
    PrintJson({{"dialect", Utf8(dialect.GetDialectClass())},
               {"columns", columns},
               {"statements", TextList(statements)}});
}

// Statements printed as they come, as PrintStatements or, with --json, as PrintJson would print the
// document {"dialect", "rows", "statements"}: the output of files of any size goes out without being held.
class StatementPrinter {
public:
    // The JSON opening, including the row count, is written at once, so rows must be known before
    // the first statement; RunInsert gets that count from a first pass over the file.
    StatementPrinter(bool json, const TString& dialect, size_t rows) : m_json(json) {
        if (m_json)
            std::cout << "{\n  \"dialect\": " << nlohmann::json(Utf8(dialect)).dump()
                      << ",\n  \"rows\": " << rows << ",\n  \"statements\": [";
    }
    void Print(const TString& statement) {
        if (!m_json) {
            PrintStatement(statement);
            return;
        }
        // m_any chooses the separator, so the first statement is written without a leading comma.
        std::cout << (m_any ? ",\n    " : "\n    ") << nlohmann::json(Utf8(statement)).dump();
        m_any = true;
    }
    // Must be called once after the last Print, or the JSON document stays unclosed; with no
    // statements the array closes directly after "[" and reads as an empty array.
    void Finish() {
        if (m_json)
            std::cout << (m_any ? "\n  ]\n}\n" : "]\n}\n");
    }

private:
    const bool m_json;
    bool m_any = false;
};

// Streams: a first pass learns the column types from every row, a second writes each statement as soon as
// it is complete. Every failure comes before the first statement, as when the whole file was read at once:
// with given types, a pass between them checks that every value reads.
void RunInsert(const TableOptions& o) {
    const SQLDialect& dialect = FindStatementDialect(o.dialect);
    // CsvPasses lets the file be read several times, from disk or from text held in memory.
    CsvPasses passes(o);
    std::optional<CsvColumns> columns;
    size_t rows = 0;
    const std::vector<TString> header =
        passes.Read([&](const std::vector<TString>& names, const CsvRecord& record, int) {
            // The header names arrive only with the first record, so the column tracker is built
            // then.
            if (!columns)
                columns.emplace(names, o.types, o.path);
            columns->Observe(record);
            ++rows;
        });
    // A file with a header and no rows calls the sink zero times, so the columns are built from
    // the header that Read returns.
    if (!columns)
        columns.emplace(header, o.types, o.path);
    const TString quotedName = dialect.QuoteIdentifier(QualifiedName({CsvTableName(o.table, o.path)}));
    const SQL::Columns definitions = columns->Columns();
    // Inferred types are by definition ones that every value already read as, so only columns
    // fixed with --type can still hold a value that fails; this pass converts every row, and the
    // first value that does not read throws before any output is written.
    if (!o.types.empty()) {
        size_t row = 0;
        passes.Read([&](const std::vector<TString>&, const CsvRecord& record, int) {
            columns->ToTuple(record, o.path + ": row ", ++row);
        });
    }

    // rows comes from the first pass and is written into the JSON header before the statements
    // begin.
    StatementPrinter printer(o.json, dialect.GetDialectClass(), rows);
    // A file with a header and no rows is a valid, empty table: nothing to insert.
    if (rows > 0) {
        // One transaction: a shell (sqlite3, psql) would otherwise commit, and sync, after every statement.
        if (!o.noTransaction)
            printer.Print("BEGIN");
        // The writer calls the lambda for each finished statement, which the printer writes out at
        // once, so whole statements are never collected into a list.
        BulkInsertWriter writer(dialect, quotedName, definitions, o.maxLength,
                                [&printer](TString&& statement) { printer.Print(statement); });
        writer.ExpectRows(rows);
        size_t row = 0;
        // The row counter starts again at 1, so row numbers in errors match those of the checking
        // pass.
        passes.Read([&](const std::vector<TString>&, const CsvRecord& record, int) {
            writer.Add(columns->ToTuple(record, o.path + ": row ", ++row));
        });
        // Finish hands on the statement still being built, so it has to run before COMMIT is
        // printed.
        writer.Finish();
        if (!o.noTransaction)
            printer.Print("COMMIT");
    }
    printer.Finish();
}

struct SplitOptions {
    std::string path;
    DialectChoice dialect{"sqlite"};
    Encoding encoding = Encoding::Utf8;
    bool json = false;
};

// The dialect splits the text of the initial-SQL file into separate statements; the JSON form is a
// plain array of strings.
void RunSplit(const SplitOptions& o) {
    const SQLDialect& dialect = FindStatementDialect(o.dialect);
    const std::vector<TString> statements = dialect.FormatInitialSQL(ReadTextFile(o.path, o.encoding));
    if (!o.json) {
        PrintStatements(statements);
        return;
    }
    PrintJson(TextList(statements));
}

// An empty `simple` selects the searched form (CONDITION VALUE pairs); the formula's %1, %2 and %3
// are filled in by the IIF shapes.
struct CaseOptions {
    std::vector<std::string> items;
    std::string simple;
    std::string shape = "all";
    std::string formula = "IIF(%1, %2, %3)";
    DialectChoice dialect{"sqlite"};
    bool json = false;
};

void RunCase(const CaseOptions& o) {
    const SQLDialect& dialect = FindStatementDialect(o.dialect);
    std::vector<TString> items;
    for (const std::string& item : o.items)
        items.emplace_back(item);
    const TString formula(o.formula);
    // All three placeholders are required; for example "IIF(%1, %2)" is rejected before any shape
    // is built.
    if (!formula.contains("%1") || !formula.contains("%2") || !formula.contains("%3"))
        throw CLI::ValidationError("--iif", "the formula needs %1 (condition), %2 (then) and %3 (else)");
    std::vector<std::pair<std::string, TString>> shapes;
    if (o.simple.empty()) {
        // Searched form: pairs followed by an else value, for example "a=1 x b=2 y z" is 5 items;
        // 1 item or any even count is rejected.
        if (items.size() < 3 || items.size() % 2 == 0)
            throw Failure(
                "expected CONDITION VALUE [CONDITION VALUE ...] ELSE: an odd number of at least 3 items");
        shapes = {{"case", ToolDialect::FormatIfThenElse_CASE(items)},
                  {"iif", ToolDialect::FormatIfThenElse_IIF(formula, items)},
                  {"balanced-iif", ToolDialect::FormatIfThenElse_BalancedIIF(formula, items)}};
    } else {
        // Simple form: WHEN THEN pairs plus ELSE, so one item (only the else) is accepted; the
        // expression is then put at the front, and for example "1 one 2 two other" becomes 6 items
        // starting with EXPR.
        if (items.size() % 2 == 0)
            throw Failure("expected WHEN THEN [WHEN THEN ...] ELSE after --simple: an odd number of items");
        items.insert(items.begin(), TString(o.simple));
        // The string equality function the dialect resolves is given only to the two IIF shapes;
        // the CASE shape is built from the items alone.
        const Expression::Function* equals =
            dialect.TryResolveFunction(Expression::OPFN_EQUALS, {Expression::TYPE_STR, Expression::TYPE_STR});
        shapes = {{"case", ToolDialect::FormatSimpleCase_CASE(items)},
                  {"iif", ToolDialect::FormatSimpleCase_IIF(formula, equals, items)},
                  {"balanced-iif", ToolDialect::FormatSimpleCase_BalancedIIF(formula, equals, items)}};
    }
    // The JSON object has a key only for each shape that was selected, or for all three with
    // "all".
    if (o.json) {
        nlohmann::json doc;
        for (const auto& [name, sql] : shapes)
            if (o.shape == "all" || o.shape == name)
                doc[name] = Utf8(sql);
        PrintJson(doc);
        return;
    }
    // A single shape prints bare SQL; "all" puts each shape's name, padded to 13 characters, in
    // front, and the longest name, "balanced-iif", is 12 characters, so the SQL lines up.
    for (const auto& [name, sql] : shapes) {
        if (o.shape == name)
            std::cout << Utf8(sql) << "\n";
        else if (o.shape == "all")
            std::printf("%-13s %s\n", name.c_str(), Utf8(sql).c_str());
    }
}

// Options shared by create-table and insert, each of which has its own TableOptions instance.
void AddTableOptions(CLI::App* cmd, const std::shared_ptr<TableOptions>& o) {
    AddCsvTableOptions(cmd, *o);
    AddDialectOptions(cmd, o->dialect);
    cmd->add_flag("--json", o->json, "print JSON");
}
} // namespace

// require_subcommand(1) means "sql" alone is rejected; each subcommand keeps its options in a
// shared_ptr that its callback captures.
void AddSqlCommand(CLI::App& app) {
    CLI::App* sql = app.add_subcommand("sql", "Statements a dialect writes for real input");
    sql->require_subcommand(1);

    auto create = std::make_shared<TableOptions>();
    CLI::App* createCmd = sql->add_subcommand("create-table", "CREATE TABLE for a CSV file's columns");
    AddTableOptions(createCmd, create);
    createCmd->add_flag("--temporary", create->temporary, "a temporary table");
    createCmd->callback([create] { RunCreateTable(*create); });

    auto insert = std::make_shared<TableOptions>();
    CLI::App* insertCmd = sql->add_subcommand("insert", "Multi-row INSERT statements for a CSV file's rows");
    AddTableOptions(insertCmd, insert);
    // NonNegativeNumber keeps the size_t from being given a negative value.
    insertCmd
        ->add_option("--max-length", insert->maxLength,
                     "keep statements below N characters (0: one statement)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    insertCmd->add_flag("--no-transaction", insert->noTransaction,
                        "leave out the BEGIN and COMMIT around the statements");
    insertCmd->callback([insert] { RunInsert(*insert); });

    AddSqlLoadCommand(sql);

    auto split = std::make_shared<SplitOptions>();
    CLI::App* splitCmd = sql->add_subcommand("split", "The statements of an initial-SQL file");
    splitCmd->add_option("file", split->path, "initial-SQL file (- for standard input)")->required();
    AddDialectOptions(splitCmd, split->dialect);
    AddEncodingOption(splitCmd, split->encoding);
    splitCmd->add_flag("--json", split->json, "print JSON");
    splitCmd->callback([split] { RunSplit(*split); });

    auto cases = std::make_shared<CaseOptions>();
    CLI::App* caseCmd = sql->add_subcommand(
        "case", "A conditional in its three shapes: CASE, nested IIF and balanced IIF.\n"
                "Items: CONDITION VALUE ... ELSE, or with --simple EXPR: WHEN THEN ... ELSE");
    caseCmd->add_option("items", cases->items, "conditions (or WHEN values) and values, then the else value")
        ->required();
    caseCmd->add_option("--simple", cases->simple, "compare this expression with each WHEN value");
    caseCmd->add_option("--shape", cases->shape, "case, iif, balanced-iif or all")
        ->check(CLI::IsMember({"case", "iif", "balanced-iif", "all"}))
        ->capture_default_str();
    caseCmd->add_option("--iif", cases->formula, "IIF formula with %1 condition, %2 then, %3 else")
        ->capture_default_str();
    AddDialectOptions(caseCmd, cases->dialect);
    caseCmd->add_flag("--json", cases->json, "print JSON");
    caseCmd->callback([cases] { RunCase(*cases); });
}

} // namespace tool
