// Tables, columns, schemas, indexes and constraints.
#include "sqldialect_impl.h"

#include "core/logging.h"

#include <algorithm>

using namespace Expression;

namespace {
// Float storage gives FLOAT(24). Storage that is not exact, or has unknown precision, gives
// FLOAT(53). For example, Currency with precision 19 and scale 4 is capped to DECIMAL(18,4), and
// Numeric with precision 10 and no known scale gives NUMERIC(10).
TString RealColumnType(const SQL::ColumnDefinition& column) {
    const uint16_t storage = column.storageType;
    if (storage == SQL::StorageType::Float)
        return "FLOAT(24)";
    const bool exact = storage == SQL::StorageType::Currency || storage == SQL::StorageType::Decimal ||
                       storage == SQL::StorageType::Numeric;
    if (!exact || !column.precisionKnown)
        return "FLOAT(53)";
    const TString name = storage == SQL::StorageType::Numeric ? "NUMERIC" : "DECIMAL";
    unsigned precision = column.precision;
    if (storage == SQL::StorageType::Currency && precision >= 19)
        precision = 18;
    if (column.scaleKnown)
        return TFormatString("%1(%2,%3)").arg(name).arg(precision).arg(unsigned(column.scale));
    return TFormatString("%1(%2)").arg(name).arg(precision);
}

// Any storage other than String is treated as wide and gets the N prefix. An unknown length
// defaults to 255 and is capped at 65000, or 16250 when wide. For example, a fixed wide column of
// length 20000 gives NCHAR(16250).
TString StringColumnType(const SQL::ColumnDefinition& column) {
    const bool wide = column.storageType != SQL::StorageType::String;
    uint64_t length = column.lengthKnown ? column.length : 255;
    length = std::min<uint64_t>(length, 65000);
    if (wide)
        length = std::min<uint64_t>(length, 16250);
    return TFormatString("%1%2(%3)")
        .arg(wide ? "N" : "")
        .arg(column.fixedLength ? "CHAR" : "VARCHAR")
        .arg(static_cast<unsigned long long>(length));
}
} // namespace

TString SQLDialect::FormatColumnDefinition(const SQL::ColumnDefinition& column) const {
    TString type;
    // Int storage other than SmallInt or Int gives BIGINT. DateTime storage other than Date or
    // Time gives TIMESTAMP. Spatial returns empty text, and FormatCreateTable drops empty
    // definitions. Any other data type throws.
    switch (column.dataType) {
    case DataType::Int:
        type = column.storageType == SQL::StorageType::SmallInt ? "SMALLINT"
               : column.storageType == SQL::StorageType::Int    ? "INTEGER"
                                                                : "BIGINT";
        break;
    case DataType::Real:
        type = RealColumnType(column);
        break;
    case DataType::String:
        type = StringColumnType(column);
        break;
    case DataType::DateTime:
        type = column.storageType == SQL::StorageType::Date   ? "DATE"
               : column.storageType == SQL::StorageType::Time ? "TIME"
                                                              : "TIMESTAMP";
        break;
    case DataType::Bool:
        type = "BOOLEAN";
        break;
    case DataType::Date:
        type = "DATE";
        break;
    case DataType::Time:
        type = "TIME";
        break;
    case DataType::Spatial:
        return {}; // no column form
    default:
        ThrowLogicException(kSQLDialectSource, __LINE__, "Unknown column type");
    }
    TString out = QuoteIdentifier(column.name) + " " + type;
    if (!column.nullable)
        out += " NOT NULL";
    return out;
}

// Only the quoted name is emitted, without a type, because the selected values supply the column
// types.
TString SQLDialect::FormatColumnDefinitionForSelectInto(const SQL::ColumnDefinition& column) const {
    return QuoteIdentifier(column.name);
}

TString SQLDialect::FormatColumnDefinitionForRegularTable(const SQL::ColumnDefinition& column) const {
    return FormatColumnDefinition(column);
}

TString SQLDialect::FormatColumnAttributes(const SQL::ColumnDefinition&) const {
    // Always throws in this dialect.
    ThrowLogicException(kSQLDialectSource, __LINE__,
                        "FormatColumnAttributes not implemented for this dialect.");
}

// Temporary tables get GLOBAL or LOCAL from the global flag. global without temporary adds no
// keyword but still picks FormatColumnDefinition. For example, a global temporary table t with int
// column a yields CREATE GLOBAL TEMPORARY TABLE "t" (\n\t"a" INTEGER\n\t) ON COMMIT PRESERVE ROWS.
std::vector<TString> SQLDialect::FormatCreateTable(const QualifiedName& table, bool temporary, bool global,
                                                   const SQL::Columns& columns) const {
    TString out = "CREATE ";
    if (temporary)
        out += global ? "GLOBAL TEMPORARY " : "LOCAL TEMPORARY ";
    out += "TABLE " + QuoteIdentifier(table) + " (\n\t";
    std::vector<TString> definitions;
    for (const SQL::ColumnDefinition& column : columns) {
        TString definition = (temporary || global) ? FormatColumnDefinition(column)
                                                   : FormatColumnDefinitionForRegularTable(column);
        if (!definition.isEmpty())
            definitions.push_back(std::move(definition));
    }
    out += TString::Join(definitions, ",\n\t") + "\n\t)";
    if (temporary)
        out += " ON COMMIT PRESERVE ROWS";
    // Returns a single statement.
    return {out};
}

// The table text is used as given, without quoting.
std::vector<TString> SQLDialect::FormatDropTable(const TString& table) const {
    return {"DROP TABLE " + table};
}

TString SQLDialect::FormatCreateSchema(const TString& name) const {
    return "CREATE SCHEMA " + QuoteIdentifier(name);
}

TString SQLDialect::FormatDropSchema(const TString& name) const {
    // CASCADE also drops the objects inside the schema.
    return TFormatString("DROP SCHEMA %1 CASCADE").arg(QuoteIdentifier(name));
}

TString SQLDialect::FormatCreateIndex(const TString& index, const QualifiedName& table,
                                      const SQL::ColumnDefinition& column) const {
    return "CREATE INDEX " + QuoteIdentifier(index) + " ON " + QuoteIdentifier(table) + " (" +
           QuoteIdentifier(column.name) + ")";
}

// The constraint name in the first parameter is not used, so the database chooses the name. Table
// names and column lists are quoted. FormatPrimaryKey also ignores its name.
TString SQLDialect::FormatForeignKey(const TString&, const QualifiedName& table,
                                     const std::vector<TString>& columns, const QualifiedName& refTable,
                                     const std::vector<TString>& refColumns) const {
    return "ALTER TABLE " + QuoteIdentifier(table) + "\n ADD FOREIGN KEY (" +
           JoinQuotedNames(*this, columns) + ")" + "\n" + "  REFERENCES " + QuoteIdentifier(refTable) + " (" +
           JoinQuotedNames(*this, refColumns) + ")";
}

TString SQLDialect::FormatPrimaryKey(const TString&, const QualifiedName& table,
                                     const std::vector<TString>& columns) const {
    return "ALTER TABLE " + QuoteIdentifier(table) + "\n  ADD PRIMARY KEY (" +
           JoinQuotedNames(*this, columns) + ")";
}

TString SQLDialect::FormatUniqueConstraint(const TString& name, const QualifiedName& table,
                                           const std::vector<TString>& columns) const {
    return TFormatString("ALTER TABLE %1 ADD CONSTRAINT %2 UNIQUE (%3)")
        .arg(QuoteIdentifier(table))
        .arg(QuoteIdentifier(name))
        .arg(JoinQuotedNames(*this, columns));
}

// Logs a warning and returns empty text.
TString SQLDialect::FormatAddPersistedComputedColumn(const QualifiedName&, const TString&,
                                                     const TString&) const {
    LogMessage(Severity::Warning, TString("FormatAddPersistedComputedColumn not implemented"));
    return {};
}

// The table is quoted. The column is appended as given.
TString SQLDialect::FormatDropColumn(const QualifiedName& table, const TString& column) const {
    return "ALTER TABLE " + QuoteIdentifier(table) + "\n  DROP COLUMN " + column;
}
