/*
 * Declares the join, sort and frame types that statement-building calls take, short aliases in
 * namespace SQL for their bulkier arguments, and the two abstract views. ISQLDialect builds
 * statement text, from table creation to SELECT, joins, unions and constraints, and repeats many
 * IBaseDialect operations. IProtocolDialect holds the small set a live connection uses, such as
 * isolation-level statements, session control and an is-connected probe. Neither view derives from
 * IBaseDialect or from the other, and unlike IBaseDialect both put the destructor last, so their
 * slot numbers start at 0. Operations returning std::vector<TString> may hand back several
 * statements for one request.
 */
#pragma once
// The two narrow views a statement dialect hands out through GetInterface: ISQLDialect (what a query
// writer needs) and IProtocolDialect (what an open connection needs). Slot order is part of the boundary.

#include "velconnect/dialects/ibasedialect.h"

#include "querycore/columndefinition.h"

#include <functional>
#include <utility>
#include <vector>

// Each kind has an explicit value, so appending a kind keeps the numbers already in use;
// FormatIsDistinct and FormatJoin both take this type.
enum class SQLJoinType : int { Inner = 0, Left = 1, Right = 2, Full = 3, Cross = 4 };

// How a TOP number is read: 0 and 2 as a percentage, the others as a row count.
enum class SortUnits : int { Percent = 0, Rows = 1, PercentWithTies = 2, RowsWithTies = 3 };

// Taken by FormatOrderBy together with the type of the sorted expression.
enum class SortDirection : int { Ascending = 0, Descending = 1 };

namespace SQL {
// One end of a window frame: an offset from the current row (negative before it) or unbounded.
struct FrameBound {
    // The defaults, offset 0 and bounded, name the current row. For example, a start of {-3,
    // false} and an end of {0, false} cover the three rows before the current one and the current
    // row itself.
    int offset = 0;
    bool unbounded = false;
};

using Tuple = std::vector<DataValue>;
using Columns = std::vector<ColumnDefinition>;
// (source column, target column) pairs of one union member.
using ColumnMap = std::vector<std::pair<TString, TString>>;
// (column name, already formatted values) of a lateral VALUES clause.
using LateralColumns = std::vector<std::pair<TString, std::vector<TString>>>;
using StoredProcArgs = std::vector<std::pair<TString, DataValue>>;
using AliasLessThan = std::function<bool(const TString&, const TString&)>;
} // namespace SQL

// Optional clauses are passed by pointer: null leaves the clause out.
class VELCONNECT_EXPORT ISQLDialect {
public:
    virtual bool IsDataDriven() const = 0;                                                 // 0
    virtual TString FormatColumnDefinition(const SQL::ColumnDefinition& column) const = 0; // 1
    virtual TString FormatColumnAttributes(const SQL::ColumnDefinition& column) const = 0; // 2
    // Returns a list because one table may need more than one statement; a caller should run every
    // element, not just the first.
    virtual std::vector<TString> FormatCreateTable(const QualifiedName& table, bool temporary, bool global,
                                                   const SQL::Columns& columns) const = 0; // 3
    virtual std::vector<TString> FormatDropTable(const TString& table) const = 0;          // 4
    // The two FormatInsert overloads differ in table type as well as in row count. This one takes
    // a plain TString name and many tuples, and may return several statements. The other takes a
    // QualifiedName and one tuple and returns one statement, so the type of the table argument
    // picks the overload.
    virtual std::vector<TString> FormatInsert(const TString& table, const SQL::Columns& columns,
                                              const std::vector<SQL::Tuple>& tuples) const = 0; // 5
    virtual TString FormatInsert(const QualifiedName& table, const SQL::Columns& columns,
                                 const SQL::Tuple& values) const = 0; // 6
    // Also slot 6 of IProtocolDialect with the same signature, so a class implementing both views
    // can serve both with one override.
    virtual TString FormatInsertParameterMarker(const QualifiedName& table,
                                                const SQL::Columns& columns) const = 0; // 7
    virtual TString FormatUpdate(const TString& table, const TString& setColumn, const TString& setValue,
                                 const TString& whereColumn, const TString& whereValue) const = 0; // 8
    // A null where leaves out the WHERE clause, so the statement covers every row of the table.
    virtual TString FormatDelete(const TString& table, const TString* where) const = 0;            // 9
    virtual TString FormatIsDistinct(const TString& a, const TString& b, Expression::Type type,
                                     SQLJoinType joinType,
                                     bool notDistinct) const = 0; // 10
    virtual TString FormatJoin(const TString& left, const TString& right, SQLJoinType type,
                               const TString* on) const = 0;                                 // 11
    virtual TString FormatLateralValuesClause(const SQL::LateralColumns& columns) const = 0; // 12
    // columnMaps holds one ColumnMap per union member and pairs with sources by position; each map
    // gives the (source, target) column pairs for its member.
    virtual TString FormatUnion(const std::vector<TString>& sources,
                                const std::vector<SQL::ColumnMap>& columnMaps, bool all,
                                const TString& alias) const = 0; // 13
    // topN is read through units, so 10 with Rows asks for ten rows and 10 with Percent for ten
    // percent; it is a double so a percentage need not be whole. The signature matches slot 8 of
    // IProtocolDialect.
    virtual TString FormatSelect(const TString& select, const TString* from, const TString* where,
                                 const TString* groupBy, const TString* having, const TString* orderBy,
                                 double topN,
                                 SortUnits units) const = 0; // 14
    // Takes the same clauses, topN and units as FormatSelect, plus the column definitions and an
    // into target that is dropped when null. It returns a list because several statements may be
    // needed.
    virtual std::vector<TString> FormatSelectInto(const TString& select, const SQL::Columns& columns,
                                                  const TString* from, const TString* where,
                                                  const TString* groupBy, const TString* having,
                                                  const TString* orderBy, double topN, SortUnits units,
                                                  const TString* into) const = 0;                        // 15
    // call is finished statement text, for example from FormatStoredProcCall, and the dialect
    // combines it with table.
    virtual TString FormatExecStoredProcInto(const QualifiedName& table, const TString& call) const = 0; // 16
    virtual TString FormatTableDEE() const = 0;                                                          // 17
    virtual TString FormatSelectMember(const TString& expr, const TString& alias) const = 0;             // 18
    virtual TString FormatFromClause(const TString& table, const TString& alias) const = 0;              // 19
    virtual TString FormatOrderBy(const TString& expr, Expression::Type type,
                                  SortDirection direction) const = 0; // 20
    virtual TString FormatPrimaryKey(const TString& name, const QualifiedName& table,
                                     const std::vector<TString>& columns) const = 0; // 21
    // columns and refColumns pair by position, the first column referencing the first referenced
    // column, so both lists should have the same length.
    virtual TString FormatForeignKey(const TString& name, const QualifiedName& table,
                                     const std::vector<TString>& columns, const QualifiedName& refTable,
                                     const std::vector<TString>& refColumns) const = 0; // 22
    virtual TString FormatUniqueConstraint(const TString& name, const QualifiedName& table,
                                           const std::vector<TString>& columns) const = 0; // 23
    virtual TString FormatRange(const TString& expr, DataType type, const DataValue& low,
                                const DataValue& high) const = 0; // 24
    // If the returned comparator is used with std::sort or as the key order of a std::map, it must
    // be a strict weak ordering.
    virtual SQL::AliasLessThan GetAliasLessThanFunc() const = 0;  // 25
    virtual TString FormatInsertDataValue(const DataValue& value,
                                          const SQL::ColumnDefinition& column) const = 0; // 26
    virtual std::vector<TString> FormatExplainPlan(const TString& query) const = 0;       // 27
    virtual TString FormatCreateSchema(const TString& name) const = 0;                    // 28
    virtual TString FormatDropSchema(const TString& name) const = 0;                      // 29
    virtual TString FormatCreateIndex(const TString& index, const QualifiedName& table,
                                      const SQL::ColumnDefinition& column) const = 0; // 30
    virtual TString FormatAddPersistedComputedColumn(const QualifiedName& table, const TString& column,
                                                     const TString& expr) const = 0;                    // 31
    virtual TString FormatDropColumn(const QualifiedName& table, const TString& column) const = 0;      // 32
    // These two take a raw wide string rather than a TString, as FormatCollationCast does, so expr
    // must point to a valid null-terminated string.
    virtual TString FormatIsNull(const wchar_t* expr) const = 0;                                        // 33
    virtual TString FormatIsNotNull(const wchar_t* expr) const = 0;                                     // 34
    // args is finished text, for example a list that FormatStoredProcArgList built from name and
    // value pairs.
    virtual TString FormatStoredProcCall(const TString& procedure, const TString& args) const = 0;      // 35
    virtual TString FormatStoredProcArgList(const SQL::StoredProcArgs& args) const = 0;                 // 36
    virtual TString FormatColumnDefinitionForSelectInto(const SQL::ColumnDefinition& column) const = 0; // 37
    // Each bound follows SQL::FrameBound. For example, a start of {0, true} with an end of {0,
    // false} has an unbounded start and ends at the current row.
    virtual TString FormatFrame(bool rows, SQL::FrameBound start, SQL::FrameBound end) const = 0;       // 38
    virtual TString FormatPlaceholder(int index, DataType type) const = 0;                              // 39
    virtual TString MangleTableName(const TString& name) const = 0;                                     // 40
    // From here through GetInterface, each declaration repeats an IBaseDialect operation by name
    // and signature. A class deriving from both interfaces overrides each matching pair with one
    // function, but the slots here are numbered separately from IBaseDialect's. Operations such as
    // GetDialectClass, SupportsConditional and FormatTaggedQueryString are not repeated.
    virtual TString FormatDataValue(const DataValue& value) const = 0;                                  // 41
    virtual const Expression::IFunctionSet& GetFunctionSet() const = 0;                                 // 42
    virtual const Expression::Function*
    TryResolveFunction(const TString& name,
                       const std::vector<Expression::Type>& argTypes) const = 0; // 43
    virtual bool
    SupportsFunction(const TString& name,
                     const std::function<bool(const Expression::Function&)>& predicate) const = 0; // 44
    virtual const Expression::Function*
    ResolveDependentFunction(const Expression::FunctionReference& reference,
                             bool checkArgs) const = 0;                                               // 45
    virtual bool SupportsDatepart(Expression::DateFunction df, Expression::DatePart dp) const = 0;    // 46
    virtual bool SupportsStartOfWeek(Expression::DateFunction df, Expression::DatePart dp) const = 0; // 47
    virtual TString FormatInCase(Expression::Type resultType, Expression::Type caseType,
                                 const std::vector<TString>& caseArgs, InCaseFormat format) const = 0; // 48
    virtual TString FormatSimpleCase(Expression::Type resultType, Expression::Type caseType,
                                     const std::vector<TString>& args) const = 0; // 49
    virtual TString FormatIfThenElse(Expression::Type resultType,
                                     const std::vector<TString>& args) const = 0; // 50
    virtual TString FormatCollationCast(const wchar_t* expr, const Collation& from,
                                        const Collation& to) const = 0;                   // 51
    virtual TString GetCollationNameAsString(const Collation& collation) const = 0;       // 52
    virtual TString PadDateParse(const TString& pattern, const TString& value) const = 0; // 53
    virtual const std::set<AggType>& GetSupportedAggTypes() const = 0;                    // 54
    virtual TString FormatDatepartString(Expression::DateFunction df,
                                         const TString& datePart) const = 0;                        // 55
    virtual TString FormatDatepart(Expression::DateFunction df, Expression::DatePart dp) const = 0; // 56
    virtual TString FormatStartOfWeek(Expression::DateStartOfWeek sow) const = 0;                   // 57
    virtual TString GetSpecialDatepartFormula(Expression::DateFunction df, Expression::DatePart dp,
                                              bool customStartOfWeek) const = 0; // 58
    virtual TString GetSpecialDatepartFormula(Expression::DateFunction df, Expression::DatePart dp,
                                              Expression::DateStartOfWeek sow) const = 0; // 59
    virtual TString FormatICUDateFormat(const TString& pattern) const = 0;                // 60
    virtual std::unique_ptr<ICUDateFormatConverter> MakeDateFormatConverter() const = 0;  // 61
    virtual TString QuoteIdentifier(const QualifiedName& name) const = 0;                 // 62
    virtual TString QuoteIdentifier(const TString& name) const = 0;                       // 63
    virtual TString QuoteStringLiteral(const TString& text) const = 0;                    // 64
    virtual TString MangleIdentifier(const TString& name) const = 0;                      // 65
    virtual TString FormatNULL(DataType type) const = 0;                                  // 66
    virtual TString FormatTrueFalse(bool value) const = 0;                                // 67
    virtual TString FormatBoolAsValue(TString expr, bool nullable) const = 0;             // 68
    virtual TString FormatStringLiteralColumn(const TString& text) const = 0;             // 69
    virtual std::unique_ptr<IDataValueFormatter> MakeDataValueFormatter() const = 0;      // 70
    virtual Interface::Dialect& GetInterface(Interface::Dialect& request) const = 0;      // 71
    // Holds the last slot, 72, unlike IBaseDialect, whose destructor comes first; any declaration
    // added above it moves it.
    virtual ~ISQLDialect();                                                               // 72
};

// Every operation other than the destructor, FormatKillSession and FormatExecuteAsUser has a
// same-signature counterpart in ISQLDialect or IBaseDialect, so one override in a class deriving
// from several of them serves each.
class VELCONNECT_EXPORT IProtocolDialect {
public:
    virtual const wchar_t* GetIsolationLevelString(Connect::IsolationLevel level) const = 0; // 0
    virtual TString FormatSetIsolationLevel(Connect::IsolationLevel level) const = 0;        // 1
    virtual TString QuoteIdentifier(const TString& name) const = 0;                          // 2
    virtual TString QuoteStringLiteral(const TString& text) const = 0;                       // 3
    virtual TString MangleIdentifier(const TString& name) const = 0;                         // 4
    virtual TString FormatIsConnectedProbeQuery() const = 0;                                 // 5
    virtual TString FormatInsertParameterMarker(const QualifiedName& table,
                                                const SQL::Columns& columns) const = 0; // 6
    virtual TString FormatSimpleCase(Expression::Type resultType, Expression::Type caseType,
                                     const std::vector<TString>& args) const = 0; // 7
    virtual TString FormatSelect(const TString& select, const TString* from, const TString* where,
                                 const TString* groupBy, const TString* having, const TString* orderBy,
                                 double topN,
                                 SortUnits units) const = 0;                      // 8
    virtual TString FormatKillSession(const TString& session) const = 0;          // 9
    virtual std::vector<TString> FormatDropTable(const TString& table) const = 0; // 10
    virtual TString FormatExecuteAsUser(const TString& user) const = 0;           // 11
    virtual ~IProtocolDialect();                                                  // 12
};
