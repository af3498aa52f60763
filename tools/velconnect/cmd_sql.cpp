// velconnect sql: statements the SQLite or PostgreSQL dialect writes for real input (a CSV file, an
// initial-SQL file, a list of conditions).
#include "tool.h"

#include "sqlitedialect.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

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

void PrintStatements(const std::vector<TString>& statements) {
    for (const TString& s : statements)
        std::cout << Utf8(s) << (s.endsWith(';') ? "" : ";") << "\n";
}

// CSV (RFC 4180): a header row, fields separated by commas, quoted fields may hold commas, doubled quotes
// and line breaks. An unquoted field equal to the NULL text is NULL; a quoted one never is.
struct Csv {
    std::vector<TString> header;
    std::vector<std::vector<std::optional<TString>>> rows;
};

Csv ParseCsv(const TString& text, const TString& nullText, const std::string& path) {
    Csv csv;
    std::vector<std::optional<TString>> record;
    TString field;
    bool quoted = false, any = false;
    int line = 1, recordLine = 1;
    const int n = text.size();
    auto fail = [&](const std::string& what) {
        throw Failure(path + ":" + std::to_string(line) + ": " + what);
    };
    auto endField = [&] {
        record.push_back(!quoted && field == nullText ? std::nullopt : std::optional<TString>(field));
        field.clear();
        quoted = false;
    };
    auto endRecord = [&] {
        if (!any && field.isEmpty() && record.empty())
            return; // a blank line
        endField();
        if (csv.header.empty()) {
            for (const auto& name : record) {
                if (!name || name->trimmed().isEmpty())
                    fail("a header name is empty");
                // SQLite, like most engines, compares column names without letter case.
                const auto same = std::find_if(csv.header.begin(), csv.header.end(),
                                               [&](const TString& h) { return h.Equals(*name, 0); });
                if (same != csv.header.end())
                    fail(*same == *name ? "the header names " + Printable(*name) + " twice"
                                        : "the header names " + Printable(*same) + " and " +
                                              Printable(*name) + ", which differ only in letter case");
                csv.header.push_back(*name);
            }
        } else {
            if (record.size() != csv.header.size())
                throw Failure(path + ":" + std::to_string(recordLine) + ": expected " +
                              std::to_string(csv.header.size()) + " fields, found " +
                              std::to_string(record.size()));
            csv.rows.push_back(std::move(record));
        }
        record.clear();
        any = false;
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'"' && field.isEmpty() && !quoted) {
            quoted = any = true;
            const int start = line;
            for (++i;; ++i) {
                if (i >= n) {
                    line = start;
                    fail("a quoted field is not closed");
                }
                const QChar q = text.at(i);
                if (q == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        field += q;
                        ++i;
                        continue;
                    }
                    break;
                }
                if (q == u'\n')
                    ++line;
                field += q;
            }
            if (i + 1 < n && text.at(i + 1) != u',' && text.at(i + 1) != u'\n' && text.at(i + 1) != u'\r')
                fail("unexpected text after a closing quote");
            continue;
        }
        if (c == u',') {
            endField();
            any = true;
        } else if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
            continue;
        } else if (c == u'\n') {
            endRecord();
            recordLine = ++line;
        } else {
            if (quoted)
                fail("unexpected text after a closing quote");
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty())
        endRecord();
    if (csv.header.empty())
        throw Failure(path + ": no header row");
    return csv;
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

// The most specific type every non-NULL value of the column reads as.
ColumnType Infer(const Csv& csv, size_t column) {
    for (ColumnType type :
         {ColumnType::Int, ColumnType::Real, ColumnType::Date, ColumnType::DateTime, ColumnType::Bool}) {
        bool all = true, any = false;
        for (const auto& row : csv.rows) {
            if (!row[column])
                continue;
            any = true;
            if (!Parse(*row[column], type)) {
                all = false;
                break;
            }
        }
        if (all && any)
            return type;
    }
    return ColumnType::String;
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

struct LoadedTable {
    SQL::Columns columns;
    std::vector<ColumnType> types;
    std::vector<SQL::Tuple> tuples;
    TString name;
    TString quotedName;
};

LoadedTable Load(const TableOptions& o, const SQLDialect& dialect) {
    const Csv csv = ParseCsv(ReadTextFile(o.path, o.encoding), TString(o.nullText), o.path);
    std::map<TString, ColumnType> given;
    for (const std::string& spec : o.types) {
        const size_t eq = spec.find('=');
        const auto type = eq == std::string::npos ? kTypeNames.end() : kTypeNames.find(spec.substr(eq + 1));
        if (type == kTypeNames.end())
            throw CLI::ValidationError("--type", "expected COLUMN=int|real|string|date|datetime|bool, got '" +
                                                     spec + "'");
        const TString name(spec.substr(0, eq));
        if (std::find(csv.header.begin(), csv.header.end(), name) == csv.header.end())
            throw CLI::ValidationError("--type", "no column named '" + spec.substr(0, eq) + "' in " + o.path);
        given[name] = type->second;
    }
    LoadedTable t;
    std::string table = o.table;
    if (table.empty()) {
        table = QFileInfo(QString::fromStdString(o.path)).completeBaseName().toStdString();
        if (table.empty() || o.path == "-")
            throw Failure("name the table with --table");
    }
    t.name = TString(table);
    t.quotedName = dialect.QuoteIdentifier(QualifiedName({t.name}));
    for (size_t c = 0; c < csv.header.size(); ++c) {
        const auto it = given.find(csv.header[c]);
        const ColumnType type = it != given.end() ? it->second : Infer(csv, c);
        SQL::ColumnDefinition column(csv.header[c], ToDataType(type));
        if (type == ColumnType::String) {
            column.storageType = SQL::StorageType::WideString;
            column.lengthKnown = true;
            column.length = 1;
            for (const auto& row : csv.rows)
                if (row[c])
                    column.length = std::max<uint64_t>(column.length, uint64_t(row[c]->size()));
        } else if (type == ColumnType::Int) {
            column.storageType = SQL::StorageType::BigInt;
        }
        t.columns.push_back(column);
        t.types.push_back(type);
    }
    for (size_t r = 0; r < csv.rows.size(); ++r) {
        SQL::Tuple tuple;
        for (size_t c = 0; c < t.columns.size(); ++c) {
            const auto& text = csv.rows[r][c];
            if (!text) {
                tuple.push_back(DataValue::Null(t.columns[c].dataType));
                continue;
            }
            const std::optional<DataValue> value = Parse(*text, t.types[c]);
            if (!value)
                throw Failure(o.path + ": row " + std::to_string(r + 1) + ", column " +
                              Printable(csv.header[c]) + ": '" + Printable(*text) + "' does not read as " +
                              TypeName(t.types[c]));
            tuple.push_back(*value);
        }
        t.tuples.push_back(std::move(tuple));
    }
    return t;
}

void RunCreateTable(const TableOptions& o) {
    const SQLDialect& dialect = FindStatementDialect(o.dialect);
    const LoadedTable t = Load(o, dialect);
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

void RunInsert(const TableOptions& o) {
    const SQLDialect& dialect = FindStatementDialect(o.dialect);
    const LoadedTable t = Load(o, dialect);
    // A file with a header and no rows is a valid, empty table: nothing to insert.
    std::vector<TString> statements;
    if (!t.tuples.empty()) {
        statements = dialect.FormatBulkInsert(t.quotedName, t.columns, t.tuples, o.maxLength);
        // One transaction: a shell (sqlite3, psql) would otherwise commit, and sync, after every statement.
        if (!o.noTransaction) {
            statements.insert(statements.begin(), "BEGIN");
            statements.push_back("COMMIT");
        }
    }
    if (!o.json) {
        PrintStatements(statements);
        return;
    }
    PrintJson({{"dialect", Utf8(dialect.GetDialectClass())},
               {"rows", t.tuples.size()},
               {"statements", TextList(statements)}});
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
