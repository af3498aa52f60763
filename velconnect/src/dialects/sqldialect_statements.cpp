// SELECT, INSERT, UPDATE and DELETE statements, joins, unions, windows and prepared statements.
#include "sqldialect_impl.h"

#include "basedialect_impl.h"
#include "velconnect/dialects/bulkinsertwriter.h"

#include <algorithm>

using namespace Expression;

// A topN of -1 means no limit and gives empty text. Percent units keep up to six significant
// digits, so 12.5 gives "TOP 12.5 PERCENT ". Row counts are cut to an integer, so 10.9 gives "TOP
// 10 ". The trailing space separates the clause from the select list.
TString SQLDialect::FormatTopClause(double topN, SortUnits units) {
    if (topN == -1)
        return {};
    if (units == SortUnits::Percent || units == SortUnits::PercentWithTies)
        return "TOP " + TString::Number(topN, 'g', 6) + " PERCENT ";
    return "TOP " + TString::Number(static_cast<long long>(topN)) + " ";
}

// Each non-null pointer adds one clause on its own line, in the fixed order INTO, FROM, WHERE,
// GROUP BY, HAVING, ORDER BY.
void SQLDialect::AppendSelectClauses(TString& out, const TString* into, const TString* from,
                                     const TString* where, const TString* groupBy, const TString* having,
                                     const TString* orderBy) {
    if (into)
        out += "\nINTO " + *into;
    if (from)
        out += "\nFROM " + *from;
    if (where)
        out += "\nWHERE " + *where;
    if (groupBy)
        out += "\nGROUP BY " + *groupBy;
    if (having)
        out += "\nHAVING " + *having;
    if (orderBy)
        out += "\nORDER BY " + *orderBy;
}

// Routes through FormatSelectInto with no columns and no target, then asserts that exactly one
// statement came back. Any FormatSelectInto that returns several statements fails that assertion.
TString SQLDialect::FormatSelect(const TString& select, const TString* from, const TString* where,
                                 const TString* groupBy, const TString* having, const TString* orderBy,
                                 double topN, SortUnits units) const {
    const std::vector<TString> cmds =
        FormatSelectInto(select, SQL::Columns(), from, where, groupBy, having, orderBy, topN, units, nullptr);
    VEL_LOGIC_ASSERT(cmds.size() == 1, "cmds.size() == 1", kSQLDialectSource);
    return cmds.front();
}

// The column list is ignored here. When into is given, the INTO clause follows the select list.
std::vector<TString> SQLDialect::FormatSelectInto(const TString& select, const SQL::Columns&,
                                                  const TString* from, const TString* where,
                                                  const TString* groupBy, const TString* having,
                                                  const TString* orderBy, double topN, SortUnits units,
                                                  const TString* into) const {
    TString out = "SELECT " + FormatTopClause(topN, units) + select;
    AppendSelectClauses(out, into, from, where, groupBy, having, orderBy);
    return {out};
}

std::vector<TString> SQLDialect::FormatSelectIntoRegularTable(const TString& select,
                                                              const SQL::Columns& columns,
                                                              const TString* from, const TString* where,
                                                              const TString* groupBy, const TString* having,
                                                              const TString* orderBy, double topN,
                                                              SortUnits units, const TString* into) const {
    return FormatSelectInto(select, columns, from, where, groupBy, having, orderBy, topN, units, into);
}

std::vector<TString> SQLDialect::FormatAppendInto(const TString& select, const SQL::Columns&,
                                                  const TString* from, const TString* where,
                                                  const TString* groupBy, const TString* having,
                                                  const TString* orderBy, double topN, SortUnits units,
                                                  const TString* into) const {
    // A target and a select list are both required. AppendSelectClauses gets nullptr for into so
    // that no INTO clause is added after INSERT INTO.
    VEL_LOGIC_ASSERT(into != nullptr, "into", kSQLDialectSource);
    VEL_LOGIC_ASSERT(!select.isEmpty(), "select", kSQLDialectSource);
    TString out = "INSERT INTO " + *into + "\nSELECT " + FormatTopClause(topN, units) + select;
    AppendSelectClauses(out, nullptr, from, where, groupBy, having, orderBy);
    return {out};
}

// The alias is pasted as given. Callers such as FormatUnion quote it first.
TString SQLDialect::FormatSelectMember(const TString& expr, const TString& alias) const {
    return expr + " AS " + alias;
}

TString SQLDialect::FormatFromClause(const TString& table, const TString& alias) const {
    return TFormatString("%1 %2").arg(table).arg(alias);
}

TString SQLDialect::FormatDefaultFromClause() const {
    return {};
}

TString SQLDialect::FormatPartitionBy(const TString& expr) const {
    return expr;
}

TString SQLDialect::FormatOrderBy(const TString& expr, Type, SortDirection direction) const {
    // ASC is written out for every direction other than Descending.
    return expr + (direction == SortDirection::Descending ? " DESC" : " ASC");
}

// Without a where clause the statement deletes every row of the table.
TString SQLDialect::FormatDelete(const TString& table, const TString* where) const {
    TString out = "DELETE \nFROM " + table;
    if (where)
        out += "\nWHERE " + *where;
    return out;
}

// Every part is pasted as given, with no quoting or value formatting.
TString SQLDialect::FormatUpdate(const TString& table, const TString& setColumn, const TString& setValue,
                                 const TString& whereColumn, const TString& whereValue) const {
    return "UPDATE " + table + " SET " + setColumn + " = " + setValue + " WHERE " + whereColumn + " = " +
           whereValue;
}

TString SQLDialect::FormatInsertDataValue(const DataValue& value, const SQL::ColumnDefinition&) const {
    return FormatDataValue(value);
}

// Each value is formatted by FormatInsertDataValue together with its own column definition, so
// values and columns must be listed in the same order.
TString SQLDialect::FormatInsert(const QualifiedName& table, const SQL::Columns& columns,
                                 const SQL::Tuple& values) const {
    VEL_LOGIC_ASSERT(columns.size() == values.size(), "columns.size() == values.size()", kSQLDialectSource);
    TString out = "INSERT INTO " + QuoteIdentifier(table) + " (" + JoinQuotedColumnNames(*this, columns) +
                  ")\n    VALUES (";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ", ";
        out += FormatInsertDataValue(values[i], columns[i]);
    }
    out += ")";
    return out;
}

// Unlike the QualifiedName overload, the table text is used as given. The head is built once and
// shared by all tuples. Each tuple becomes a separate INSERT statement and must hold exactly one
// value per column. reuse stays alive for the whole loop.
std::vector<TString> SQLDialect::FormatInsert(const TString& table, const SQL::Columns& columns,
                                              const std::vector<SQL::Tuple>& tuples) const {
    VEL_LOGIC_ASSERT(!tuples.empty(), "!tuples.empty()", kSQLDialectSource);
    const size_t nCols = columns.size();
    const TString head =
        "INSERT INTO " + table + " (" + JoinQuotedColumnNames(*this, columns) + ")\n    VALUES (";
    const ScopedValueFormatterReuse reuse(*this);
    std::vector<TString> out;
    out.reserve(tuples.size());
    for (const SQL::Tuple& values : tuples) {
        VEL_LOGIC_ASSERT(values.size() == nCols, "values.size() == nCols", kSQLDialectSource);
        TString statement = head;
        for (size_t i = 0; i < nCols; ++i) {
            if (i)
                statement += ", ";
            statement += FormatInsertDataValue(values[i], columns[i]);
        }
        statement += ")";
        out.push_back(std::move(statement));
    }
    return out;
}

// Returns one "?" per column, in column order.
std::vector<TString> SQLDialect::GetParameterMarkers(const SQL::Columns& columns) const {
    return std::vector<TString>(columns.size(), TString("?"));
}

TString SQLDialect::FormatInsertParameterMarker(const QualifiedName& table,
                                                const SQL::Columns& columns) const {
    return "INSERT INTO " + QuoteIdentifier(table) + " (" + JoinQuotedColumnNames(*this, columns) +
           ")\n    VALUES (" + TString::Join(GetParameterMarkers(columns), ", ") + ")";
}

namespace {
// Shared by the TString and UTF-8 outputs. Statements reach the result only through the writer's
// callback. The writer is told the row count first, receives every row in order, and Finish is
// called last.
template <class Text>
std::vector<Text> WriteBulkInsert(const SQLDialect& dialect, const TString& table,
                                  const SQL::Columns& columns, const std::vector<SQL::Tuple>& tuples,
                                  size_t maxLength) {
    VEL_LOGIC_ASSERT(!tuples.empty(), "!tuples.empty()", kSQLDialectSource);
    std::vector<Text> statements;
    BasicBulkInsertWriter<Text> writer(dialect, table, columns, maxLength, [&statements](Text&& statement) {
        statements.push_back(std::move(statement));
    });
    writer.ExpectRows(tuples.size());
    for (const SQL::Tuple& values : tuples)
        writer.Add(values);
    writer.Finish();
    return statements;
}
} // namespace

std::vector<TString> SQLDialect::FormatBulkInsert(const TString& table, const SQL::Columns& columns,
                                                  const std::vector<SQL::Tuple>& tuples,
                                                  size_t maxLength) const {
    return WriteBulkInsert<TString>(*this, table, columns, tuples, maxLength);
}

std::vector<std::string> SQLDialect::FormatBulkInsertUtf8(const TString& table, const SQL::Columns& columns,
                                                          const std::vector<SQL::Tuple>& tuples,
                                                          size_t maxLength) const {
    return WriteBulkInsert<std::string>(*this, table, columns, tuples, maxLength);
}

TString SQLDialect::FormatInsertIntoSelect(const QualifiedName& table, const TString& select) const {
    return TFormatString("INSERT INTO %1 %2").arg(QuoteIdentifier(table)).arg(select);
}

TString SQLDialect::FormatExecStoredProcInto(const QualifiedName& table, const TString& call) const {
    // No INTO keyword is written between INSERT and the table.
    return TFormatString("INSERT %1 %2").arg(QuoteIdentifier(table)).arg(call);
}

TString SQLDialect::FormatStoredProcCall(const TString& procedure, const TString& args) const {
    return TFormatString("EXEC %1 %2").arg(procedure).arg(args);
}

TString SQLDialect::FormatStoredProcArgList(const SQL::StoredProcArgs& args) const {
    return FormatStoredProcArgListImpl(args, true);
}

// With names, each argument becomes name=value, where the name is pasted as given and the value
// comes from FormatDataValue. Arguments are separated by ", ".
TString SQLDialect::FormatStoredProcArgListImpl(const SQL::StoredProcArgs& args, bool withNames) const {
    TString out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            out += ", ";
        if (withNames)
            out += args[i].first + "=";
        out += FormatDataValue(args[i].second);
    }
    return out;
}

TString SQLDialect::FormatIsDistinct(const TString& a, const TString& b, Type, SQLJoinType,
                                     bool notDistinct) const {
    // Both forms are true or false, never NULL, with NULL counting as a value: a comparison with one NULL
    // side is NULL, so each form settles that case with the NULL tests alone.
    const std::wstring wa = a.ToWide(), wb = b.ToWide();
    // FormatIsNull takes a wchar_t pointer, so wa and wb keep the wide copies alive for these
    // calls. Traced for not-distinct with a NULL and b = 1: the first branch is FALSE and the
    // second is TRUE AND FALSE, so the result is FALSE. When both are NULL, the second branch
    // gives TRUE.
    const TString aNull = FormatIsNull(wa.c_str()), bNull = FormatIsNull(wb.c_str());
    const TString aNotNull = FormatIsNotNull(wa.c_str()), bNotNull = FormatIsNotNull(wb.c_str());
    if (notDistinct)
        return "(((" + a + " = " + b + ") AND " + aNotNull + " AND " + bNotNull + ") OR (" + aNull + " AND " +
               bNull + "))";
    return "(((" + a + " != " + b + ") OR " + aNull + " OR " + bNull + ") AND (" + aNotNull + " OR " +
           bNotNull + "))";
}

// Any value outside the five listed join types throws.
TString SQLDialect::GetJoinKeyword(SQLJoinType type) const {
    switch (type) {
    case SQLJoinType::Inner:
        return "INNER JOIN";
    case SQLJoinType::Left:
        return "LEFT JOIN";
    case SQLJoinType::Right:
        return "RIGHT JOIN";
    case SQLJoinType::Full:
        return "FULL JOIN";
    case SQLJoinType::Cross:
        return "CROSS JOIN";
    }
    ThrowLogicException(kSQLDialectSource, __LINE__, "Unsupported join type");
}

TString SQLDialect::FormatJoin(const TString& left, const TString& right, SQLJoinType type,
                               const TString* on) const {
    // A cross join is written as a comma list without ON.
    if (type == SQLJoinType::Cross)
        return left + ",\n  " + right;
    TString onPart;
    if (on)
        onPart = " ON " + *on;
    else if (type != SQLJoinType::Inner)
        onPart = " ON 1=1";
    // An inner join without a condition is written as CROSS JOIN. An outer join without a
    // condition gets ON 1=1, so Left with no on gives "l\n  LEFT JOIN r ON 1=1".
    const SQLJoinType keyword = (type == SQLJoinType::Inner && !on) ? SQLJoinType::Cross : type;
    return left + TFormatString("\n  %1 ").arg(GetJoinKeyword(keyword)).ToString() + right + onPart;
}

TString SQLDialect::FormatRange(const TString& expr, DataType type, const DataValue& low,
                                const DataValue& high) const {
    std::vector<TString> conditions;
    // A NULL bound is skipped. Otherwise the >= or <= overload resolved for the column and value
    // types formats the test, and a plain infix comparison is used when no overload resolves.
    auto bound = [&](const DataValue& value, const TString& op) {
        if (value.IsNull())
            return;
        const TString literal = FormatDataValue(value);
        const Function* fn =
            TryResolveFunction(op, {ExprTypeFromDataType(type), ExprTypeFromDataType(value.GetType())});
        conditions.push_back(fn ? fn->Format({expr, literal}, false) : expr + " " + op + " " + literal);
    };
    bound(low, OPFN_GEQUAL);
    bound(high, OPFN_LEQUAL);
    // With both bounds NULL the range is (1=1), which matches every row.
    if (conditions.empty())
        conditions.push_back("1=1");
    return "(" + TString::Join(conditions, " AND ") + ")";
}

TString SQLDialect::FormatUnion(const std::vector<TString>& sources,
                                const std::vector<SQL::ColumnMap>& columnMaps, bool all,
                                const TString& alias) const {
    // columnMaps runs in parallel with sources, one map per source.
    VEL_LOGIC_ASSERT(columnMaps.size() == sources.size(), "columnMaps.size() == sources.size()",
                     kSQLDialectSource);
    TString text;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (i)
            text += TString("\n UNION ") + (all ? " ALL " : "") + "\n";
        TString members;
        if (columnMaps[i].empty()) {
            // A source without mapped columns still needs a select list, so it selects the
            // constant 1 under a fixed quoted name.
            members = FormatSelectMember("1", QuoteIdentifier(TString("_Velorix_union_flag")));
        } else {
            for (size_t c = 0; c < columnMaps[i].size(); ++c) {
                const auto& [source, target] = columnMaps[i][c];
                if (c)
                    members += ", ";
                // Where source and target names are equal, only the quoted name is emitted,
                // without AS.
                members += source == target
                               ? QuoteIdentifier(source)
                               : FormatSelectMember(QuoteIdentifier(source), QuoteIdentifier(target));
            }
        }
        // The -1 passed to FormatSelect means no TOP clause.
        text += "\n" +
                FormatSelect(members, &sources[i], nullptr, nullptr, nullptr, nullptr, -1, SortUnits::Rows) +
                "\n";
    }
    return "(\n" + IndentLines(text) + "\n)" + " " + QuoteIdentifier(alias);
}

TString SQLDialect::FormatLateralValuesClause(const SQL::LateralColumns& columns) const {
    // Each entry pairs a column name with that column's values, one per row, and the row count
    // comes from the first column. Worked example: a with [1,2] and b with [3,4] gives LATERAL
    // (VALUES (1, 3), (2, 4)) v(a, b). An empty input gives empty text.
    if (columns.empty() || columns.front().second.empty())
        return {};
    const size_t nRows = columns.front().second.size();
    std::vector<TString> rows;
    rows.reserve(nRows);
    for (size_t r = 0; r < nRows; ++r) {
        TString row;
        for (size_t c = 0; c < columns.size(); ++c) {
            VEL_LOGIC_ASSERT(columns[c].second.size() == nRows, "columns[c].second.size() == nRows",
                             kSQLDialectSource);
            if (c)
                row += ", ";
            row += columns[c].second[r];
        }
        rows.push_back(std::move(row));
    }
    std::vector<TString> names;
    for (const auto& column : columns)
        names.push_back(column.first);
    return "LATERAL " + ("(VALUES (" + TString::Join(rows, "), (") + "))") + " v(" +
           TString::Join(names, ", ") + ")";
}

// Positive offsets follow the current row, 0 is the row itself, and negative offsets precede it.
// The offset is widened before negation so that the most negative int still prints its magnitude.
TString SQLDialect::FormatFrameHelper(int offset) const {
    if (offset > 0)
        return TString::Number(offset) + " FOLLOWING";
    if (offset == 0)
        return "CURRENT ROW";
    return TString::Number(-static_cast<long long>(offset)) + " PRECEDING";
}

TString SQLDialect::FormatFrame(bool rows, SQL::FrameBound start, SQL::FrameBound end) const {
    TString out = rows ? "ROWS" : "RANGE";
    // When the end is the current row, only the start is written. For example, a start of -3 gives
    // "ROWS 3 PRECEDING".
    if (!end.unbounded && end.offset == 0) {
        if (start.unbounded)
            out += " UNBOUNDED PRECEDING";
        else if (start.offset != 0)
            out += " " + TString::Number(-static_cast<long long>(start.offset)) + " PRECEDING";
        else
            out += " CURRENT ROW";
        return out;
    }
    // For example, a start of -2 and an end of 2 give "ROWS BETWEEN 2 PRECEDING AND 2 FOLLOWING".
    out += " BETWEEN " +
           (start.unbounded ? TString("UNBOUNDED PRECEDING") : FormatFrameHelper(start.offset)) + " AND " +
           (end.unbounded ? TString("UNBOUNDED FOLLOWING") : FormatFrameHelper(end.offset));
    return out;
}

TString SQLDialect::FormatWindowFunction(const TString& fn, const std::vector<TString>& partitionBy,
                                         const std::vector<TString>& orderBy, const TString& frame) const {
    // Empty partition and order lists are left out, and frame is appended as given, including
    // empty text.
    TString out = fn + " OVER (";
    if (!partitionBy.empty())
        out += "PARTITION BY " + TString::Join(partitionBy, ", ") + " ";
    if (!orderBy.empty())
        out += "ORDER BY " + TString::Join(orderBy, ", ") + " ";
    out += frame + ")";
    return out;
}

// The statement name is "stmt" followed by the suffix. Each parameter's type is chosen from its
// data type: Int gives int, Real gives double precision and String gives text. Any other type
// leaves an empty entry. For example, an Int and a String parameter give "PREPARE stmt1(int, text)
// AS …".
TString SQLDialect::FormatPreparedStatement(const TString& suffix, const TString& sql,
                                            const std::vector<DataValue>& params) const {
    TString out = "PREPARE stmt" + suffix;
    if (!params.empty()) {
        std::vector<TString> types;
        for (const DataValue& p : params) {
            switch (p.GetType()) {
            case DataType::Int:
                types.push_back("int");
                break;
            case DataType::Real:
                types.push_back("double precision");
                break;
            case DataType::String:
                types.push_back("text");
                break;
            default:
                types.push_back(TString());
                break;
            }
        }
        out += "(" + TString::Join(types, ", ") + ")";
    }
    return out + " AS " + sql;
}

TString SQLDialect::FormatExecuteStatement(const TString& suffix,
                                           const std::vector<DataValue>& params) const {
    // Values are formatted in order and must line up with the types in the matching PREPARE. No
    // parameters means no parentheses.
    TString out = "EXECUTE stmt" + suffix;
    if (!params.empty()) {
        std::vector<TString> values;
        for (const DataValue& p : params)
            values.push_back(FormatDataValue(p));
        out += "(" + TString::Join(values, ", ") + ")";
    }
    return out;
}
