// velconnect sql: statements the SQLite or PostgreSQL dialect writes for real input (a CSV file, an
// initial-SQL file, a list of conditions).
#include "tool.h"

#include "sqlitedialect.h"

#include "velconnect/dialects/bulkinsertwriter.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <functional>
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

void PrintStatement(const TString& statement) {
    std::cout << Utf8(statement) << (statement.endsWith(';') ? "" : ";") << "\n";
}

void PrintStatements(const std::vector<TString>& statements) {
    for (const TString& s : statements)
        PrintStatement(s);
}

// CSV (RFC 4180): a header row, fields separated by commas, quoted fields may hold commas, doubled quotes
// and line breaks. An unquoted field equal to the NULL text is NULL; a quoted one never is. Read from the
// file's bytes (checked by ReadTextFileBytes) one record at a time, so that the rows never all exist as
// texts at once: the separators are ASCII, which no other UTF-8 character contains.
using CsvRecord = std::vector<std::optional<TString>>;

// Calls onRow with the header and each record after it, in order; returns the header.
std::vector<TString>
ForEachCsvRow(const std::string& bytes, Encoding encoding, const TString& nullText, const std::string& path,
              const std::function<void(const std::vector<TString>& header, CsvRecord& record)>& onRow) {
    std::vector<TString> header;
    CsvRecord record;
    std::string field;
    bool quoted = false, any = false;
    int line = 1, recordLine = 1;
    const size_t n = bytes.size();
    auto fail = [&](const std::string& what) {
        throw Failure(path + ":" + std::to_string(line) + ": " + what);
    };
    auto endField = [&] {
        TString text = encoding == Encoding::Latin1 ? TString::FromLatin1(field)
                                                    : TString::FromUtf8(field.data(), field.size());
        record.push_back(!quoted && text == nullText ? std::nullopt
                                                     : std::optional<TString>(std::move(text)));
        field.clear();
        quoted = false;
    };
    auto endRecord = [&] {
        if (!any && field.empty() && record.empty())
            return; // a blank line
        endField();
        if (header.empty()) {
            for (const auto& name : record) {
                if (!name || name->trimmed().isEmpty())
                    fail("a header name is empty");
                // SQLite, like most engines, compares column names without letter case.
                const auto same = std::find_if(header.begin(), header.end(),
                                               [&](const TString& h) { return h.Equals(*name, 0); });
                if (same != header.end())
                    fail(*same == *name ? "the header names " + Printable(*name) + " twice"
                                        : "the header names " + Printable(*same) + " and " +
                                              Printable(*name) + ", which differ only in letter case");
                header.push_back(*name);
            }
        } else {
            if (record.size() != header.size())
                throw Failure(path + ":" + std::to_string(recordLine) + ": expected " +
                              std::to_string(header.size()) + " fields, found " +
                              std::to_string(record.size()));
            onRow(header, record);
        }
        record.clear();
        any = false;
    };
    for (size_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '"' && field.empty() && !quoted) {
            quoted = any = true;
            const int start = line;
            for (++i;; ++i) {
                if (i >= n) {
                    line = start;
                    fail("a quoted field is not closed");
                }
                const char q = bytes[i];
                if (q == '"') {
                    if (i + 1 < n && bytes[i + 1] == '"') {
                        field += q;
                        ++i;
                        continue;
                    }
                    break;
                }
                if (q == '\n')
                    ++line;
                field += q;
            }
            if (i + 1 < n && bytes[i + 1] != ',' && bytes[i + 1] != '\n' && bytes[i + 1] != '\r')
                fail("unexpected text after a closing quote");
            continue;
        }
        if (c == ',') {
            endField();
            any = true;
        } else if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
            continue;
        } else if (c == '\n') {
            endRecord();
            recordLine = ++line;
        } else {
            if (quoted)
                fail("unexpected text after a closing quote");
            field += c;
            any = true;
        }
    }
    if (any || !field.empty())
        endRecord();
    if (header.empty())
        throw Failure(path + ": no header row");
    return header;
}

enum class ColumnType { Int, Real, Date, DateTime, Bool, String };

const std::map<std::string, ColumnType> kTypeNames = {
    {"int", ColumnType::Int},           {"real", ColumnType::Real}, {"date", ColumnType::Date},
    {"datetime", ColumnType::DateTime}, {"bool", ColumnType::Bool}, {"string", ColumnType::String}};

std::string TypeName(ColumnType type) {
    for (const auto& [name, t] : kTypeNames)
        if (t == type)
            return name;
    return "string";
}

// Parses `text` as a value of `type`; nullopt when it is not one.
std::optional<DataValue> Parse(const TString& text, ColumnType type) {
    static const QRegularExpression intPattern(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression realPattern(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    static const QRegularExpression datePattern(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[ T]([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]{1,3}))?)?$"));
    bool ok = false;
    switch (type) {
    case ColumnType::Int: {
        if (!intPattern.match(text).hasMatch())
            return std::nullopt;
        const qlonglong v = text.toLongLong(&ok);
        return ok ? std::optional<DataValue>(DataValue::MakeInt(v)) : std::nullopt;
    }
    case ColumnType::Real: {
        if (!realPattern.match(text).hasMatch())
            return std::nullopt;
        const double v = text.toDouble(&ok);
        return ok ? std::optional<DataValue>(DataValue::MakeReal(v)) : std::nullopt;
    }
    case ColumnType::Bool:
        if (text.Equals("true", 0))
            return DataValue::MakeBool(true);
        if (text.Equals("false", 0))
            return DataValue::MakeBool(false);
        return std::nullopt;
    case ColumnType::Date:
    case ColumnType::DateTime: {
        const QRegularExpressionMatch m = datePattern.match(text);
        if (!m.hasMatch() || (type == ColumnType::Date && !m.captured(4).isEmpty()))
            return std::nullopt;
        DateTime v;
        v.year = m.captured(1).toInt(), v.month = m.captured(2).toInt(), v.day = m.captured(3).toInt();
        if (!QDate::isValid(v.year, v.month, v.day))
            return std::nullopt;
        if (type == ColumnType::Date)
            return DataValue::MakeDate(v);
        if (!m.captured(4).isEmpty()) {
            v.hour = m.captured(4).toInt(), v.minute = m.captured(5).toInt(),
            v.second = m.captured(6).toInt();
            v.millisecond = m.captured(7).leftJustified(3, u'0').toInt();
            if (v.hour > 23 || v.minute > 59 || v.second > 59)
                return std::nullopt;
        }
        return DataValue::MakeDateTime(v);
    }
    case ColumnType::String:
        return DataValue::MakeString(text);
    }
    return std::nullopt;
}

DataType ToDataType(ColumnType type) {
    switch (type) {
    case ColumnType::Int:
        return DataType::Int;
    case ColumnType::Real:
        return DataType::Real;
    case ColumnType::Date:
        return DataType::Date;
    case ColumnType::DateTime:
        return DataType::DateTime;
    case ColumnType::Bool:
        return DataType::Bool;
    case ColumnType::String:
        return DataType::String;
    }
    return DataType::String;
}

struct TableOptions {
    std::string path;
    std::string table;
    DialectChoice dialect{"sqlite"};
    std::vector<std::string> types;
    std::string nullText;
    Encoding encoding = Encoding::Utf8;
    size_t maxLength = 0;
    bool temporary = false;
    bool noTransaction = false;
    bool json = false;
};

// A CSV file's table: its columns, read in a first pass over the file; the rows are read again by
// ForEachTuple, one at a time.
struct CsvTable {
    std::string bytes;
    SQL::Columns columns;
    std::vector<ColumnType> types;
    size_t rowCount = 0;
    TString name;
    TString quotedName;
};

// What a first pass learns of one column: the types every value so far reads as (in the order tried),
// whether it had any value, and its longest value.
struct ColumnScan {
    std::optional<ColumnType> given;
    std::vector<ColumnType> candidates = {ColumnType::Int, ColumnType::Real, ColumnType::Date,
                                          ColumnType::DateTime, ColumnType::Bool};
    bool anyValue = false;
    uint64_t longest = 1;

    // The most specific type every non-NULL value of the column reads as.
    ColumnType Type() const {
        if (given)
            return *given;
        return anyValue && !candidates.empty() ? candidates.front() : ColumnType::String;
    }
};

CsvTable ScanTable(const TableOptions& o, const SQLDialect& dialect) {
    CsvTable t;
    t.bytes = ReadTextFileBytes(o.path, o.encoding);
    const TString nullText(o.nullText);
    // Given types take effect once the header is known; a malformed --type is reported after the file is
    // read, so that a file that does not read is reported first.
    std::vector<ColumnScan> scans;
    auto startScans = [&o, &scans](const std::vector<TString>& header) {
        scans.resize(header.size());
        for (const std::string& spec : o.types) { // the last type given for a column holds
            const size_t eq = spec.find('=');
            const auto type =
                eq == std::string::npos ? kTypeNames.end() : kTypeNames.find(spec.substr(eq + 1));
            const auto column = std::find(header.begin(), header.end(), TString(spec.substr(0, eq)));
            if (type != kTypeNames.end() && column != header.end())
                scans[size_t(column - header.begin())].given = type->second;
        }
    };
    std::optional<Failure> firstBadValue;
    const std::vector<TString> header = ForEachCsvRow(
        t.bytes, o.encoding, nullText, o.path, [&](const std::vector<TString>& names, CsvRecord& record) {
            if (t.rowCount++ == 0)
                startScans(names);
            for (size_t c = 0; c < record.size(); ++c) {
                if (!record[c])
                    continue;
                const TString& text = *record[c];
                ColumnScan& scan = scans[c];
                scan.anyValue = true;
                scan.longest = std::max<uint64_t>(scan.longest, uint64_t(text.size()));
                if (scan.given) {
                    if (!firstBadValue && !Parse(text, *scan.given))
                        firstBadValue = Failure(o.path + ": row " + std::to_string(t.rowCount) + ", column " +
                                                Printable(names[c]) + ": '" + Printable(text) +
                                                "' does not read as " + TypeName(*scan.given));
                    continue;
                }
                auto& types = scan.candidates;
                types.erase(std::remove_if(types.begin(), types.end(),
                                           [&text](ColumnType type) { return !Parse(text, type); }),
                            types.end());
            }
        });
    for (const std::string& spec : o.types) {
        const size_t eq = spec.find('=');
        const auto type = eq == std::string::npos ? kTypeNames.end() : kTypeNames.find(spec.substr(eq + 1));
        if (type == kTypeNames.end())
            throw CLI::ValidationError("--type", "expected COLUMN=int|real|string|date|datetime|bool, got '" +
                                                     spec + "'");
        if (std::find(header.begin(), header.end(), TString(spec.substr(0, eq))) == header.end())
            throw CLI::ValidationError("--type", "no column named '" + spec.substr(0, eq) + "' in " + o.path);
    }
    if (t.rowCount == 0)
        startScans(header);
    std::string table = o.table;
    if (table.empty()) {
        table = QFileInfo(QString::fromStdString(o.path)).completeBaseName().toStdString();
        if (table.empty() || o.path == "-")
            throw Failure("name the table with --table");
    }
    if (firstBadValue)
        throw *firstBadValue;
    t.name = TString(table);
    t.quotedName = dialect.QuoteIdentifier(QualifiedName({t.name}));
    for (size_t c = 0; c < header.size(); ++c) {
        const ColumnType type = scans[c].Type();
        SQL::ColumnDefinition column(header[c], ToDataType(type));
        if (type == ColumnType::String) {
            column.storageType = SQL::StorageType::WideString;
            column.lengthKnown = true;
            column.length = scans[c].longest;
        } else if (type == ColumnType::Int) {
            column.storageType = SQL::StorageType::BigInt;
        }
        t.columns.push_back(column);
        t.types.push_back(type);
    }
    return t;
}

// The second pass: each row as the table's values. The first pass has checked that every value reads.
void ForEachTuple(const TableOptions& o, const CsvTable& t,
                  const std::function<void(const SQL::Tuple&)>& onTuple) {
    SQL::Tuple tuple;
    ForEachCsvRow(t.bytes, o.encoding, TString(o.nullText), o.path,
                  [&](const std::vector<TString>&, CsvRecord& record) {
                      tuple.clear();
                      for (size_t c = 0; c < t.columns.size(); ++c)
                          tuple.push_back(record[c] ? *Parse(*record[c], t.types[c])
                                                    : DataValue::Null(t.columns[c].dataType));
                      onTuple(tuple);
                  });
}

void RunCreateTable(const TableOptions& o) {
    const SQLDialect& dialect = FindStatementDialect(o.dialect);
    const CsvTable t = ScanTable(o, dialect);
    const std::vector<TString> statements =
        dialect.FormatCreateTable(QualifiedName({t.name}), o.temporary, false, t.columns);
    if (!o.json) {
        PrintStatements(statements);
        return;
    }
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
        std::cout << (m_any ? ",\n    " : "\n    ") << nlohmann::json(Utf8(statement)).dump();
        m_any = true;
    }
    void Finish() {
        if (m_json)
            std::cout << (m_any ? "\n  ]\n}\n" : "]\n}\n");
    }

private:
    const bool m_json;
    bool m_any = false;
};

void RunInsert(const TableOptions& o) {
    const SQLDialect& dialect = FindStatementDialect(o.dialect);
    const CsvTable t = ScanTable(o, dialect);
    StatementPrinter printer(o.json, dialect.GetDialectClass(), t.rowCount);
    // A file with a header and no rows is a valid, empty table: nothing to insert.
    if (t.rowCount > 0) {
        // One transaction: a shell (sqlite3, psql) would otherwise commit, and sync, after every statement.
        if (!o.noTransaction)
            printer.Print("BEGIN");
        BulkInsertWriter writer(dialect, t.quotedName, t.columns, o.maxLength,
                                [&printer](TString&& statement) { printer.Print(statement); });
        writer.ExpectRows(t.rowCount);
        ForEachTuple(o, t, [&writer](const SQL::Tuple& tuple) { writer.Add(tuple); });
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

void RunSplit(const SplitOptions& o) {
    const SQLDialect& dialect = FindStatementDialect(o.dialect);
    const std::vector<TString> statements = dialect.FormatInitialSQL(ReadTextFile(o.path, o.encoding));
    if (!o.json) {
        PrintStatements(statements);
        return;
    }
    PrintJson(TextList(statements));
}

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
    if (!formula.contains("%1") || !formula.contains("%2") || !formula.contains("%3"))
        throw CLI::ValidationError("--iif", "the formula needs %1 (condition), %2 (then) and %3 (else)");
    std::vector<std::pair<std::string, TString>> shapes;
    if (o.simple.empty()) {
        if (items.size() < 3 || items.size() % 2 == 0)
            throw Failure(
                "expected CONDITION VALUE [CONDITION VALUE ...] ELSE: an odd number of at least 3 items");
        shapes = {{"case", ToolDialect::FormatIfThenElse_CASE(items)},
                  {"iif", ToolDialect::FormatIfThenElse_IIF(formula, items)},
                  {"balanced-iif", ToolDialect::FormatIfThenElse_BalancedIIF(formula, items)}};
    } else {
        if (items.size() % 2 == 0)
            throw Failure("expected WHEN THEN [WHEN THEN ...] ELSE after --simple: an odd number of items");
        items.insert(items.begin(), TString(o.simple));
        const Expression::Function* equals =
            dialect.TryResolveFunction(Expression::OPFN_EQUALS, {Expression::TYPE_STR, Expression::TYPE_STR});
        shapes = {{"case", ToolDialect::FormatSimpleCase_CASE(items)},
                  {"iif", ToolDialect::FormatSimpleCase_IIF(formula, equals, items)},
                  {"balanced-iif", ToolDialect::FormatSimpleCase_BalancedIIF(formula, equals, items)}};
    }
    if (o.json) {
        nlohmann::json doc;
        for (const auto& [name, sql] : shapes)
            if (o.shape == "all" || o.shape == name)
                doc[name] = Utf8(sql);
        PrintJson(doc);
        return;
    }
    for (const auto& [name, sql] : shapes) {
        if (o.shape == name)
            std::cout << Utf8(sql) << "\n";
        else if (o.shape == "all")
            std::printf("%-13s %s\n", name.c_str(), Utf8(sql).c_str());
    }
}

void AddTableOptions(CLI::App* cmd, const std::shared_ptr<TableOptions>& o) {
    cmd->add_option("csv", o->path, "CSV file with a header row (- for standard input)")->required();
    cmd->add_option("--table", o->table, "table name (default: the file name without its extension)");
    cmd->add_option(
        "--type", o->types,
        "column type COLUMN=int|real|string|date|datetime|bool (repeatable; others are inferred)");
    cmd->add_option("--null", o->nullText, "unquoted field text read as NULL (default: the empty field)");
    AddDialectOptions(cmd, o->dialect);
    AddEncodingOption(cmd, o->encoding);
    cmd->add_flag("--json", o->json, "print JSON");
}
} // namespace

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
    insertCmd
        ->add_option("--max-length", insert->maxLength,
                     "keep statements below N characters (0: one statement)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    insertCmd->add_flag("--no-transaction", insert->noTransaction,
                        "leave out the BEGIN and COMMIT around the statements");
    insertCmd->callback([insert] { RunInsert(*insert); });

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
