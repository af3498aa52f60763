/*
 * Two class templates that implement ISQLDialect and IProtocolDialect by passing each call, with
 * its arguments unchanged, to the object reached through GetDelegate(), a pure virtual that a
 * derived class supplies. T is whatever GetDelegate returns by value; it only needs an operator->
 * onto an object that has every forwarded member, so a raw pointer and a smart pointer both fit.
 * GetDelegate() is called afresh inside each slot and never cached, so a derived class that
 * changes its answer changes the target for the next call. Neither template adds checks or state:
 * results and exceptions come straight from the target.
 */
#pragma once
// Forwarding bases of the narrow dialect views: every slot asks GetDelegate() for its target and calls the
// operation of the same name there. A view holds nothing but the way to its target.

#include "velconnect/dialects/isqldialect.h"

namespace Connect {
namespace impl {

// A derived class supplies GetDelegate() and inherits the forwarding below. Every slot goes to the
// one target, so that target must offer the statement writers, the function table, the date-part
// formulas and the quoting operations alike.
template <class T> class DelegatedISQLDialect : public ISQLDialect {
public:
    // The view reports whatever its target reports, so two views of one target never disagree.
    bool IsDataDriven() const override { return this->GetDelegate()->IsDataDriven(); }
    TString FormatColumnDefinition(const SQL::ColumnDefinition& column) const override {
        return this->GetDelegate()->FormatColumnDefinition(column);
    }
    TString FormatColumnAttributes(const SQL::ColumnDefinition& column) const override {
        return this->GetDelegate()->FormatColumnAttributes(column);
    }
    // The temporary and global flags reach the target in the same order. The list of statements is
    // the target's own, so a caller cannot assume it holds exactly one statement.
    std::vector<TString> FormatCreateTable(const QualifiedName& table, bool temporary, bool global,
                                           const SQL::Columns& columns) const override {
        return this->GetDelegate()->FormatCreateTable(table, temporary, global, columns);
    }
    std::vector<TString> FormatDropTable(const TString& table) const override {
        return this->GetDelegate()->FormatDropTable(table);
    }
    // This overload and the next share a name; overload resolution on the argument types picks the
    // target's matching overload. The tuple-list form returns the target's statement list, and the
    // single-tuple form returns one statement.
    std::vector<TString> FormatInsert(const TString& table, const SQL::Columns& columns,
                                      const std::vector<SQL::Tuple>& tuples) const override {
        return this->GetDelegate()->FormatInsert(table, columns, tuples);
    }
    TString FormatInsert(const QualifiedName& table, const SQL::Columns& columns,
                         const SQL::Tuple& values) const override {
        return this->GetDelegate()->FormatInsert(table, columns, values);
    }
    TString FormatInsertParameterMarker(const QualifiedName& table,
                                        const SQL::Columns& columns) const override {
        return this->GetDelegate()->FormatInsertParameterMarker(table, columns);
    }
    TString FormatUpdate(const TString& table, const TString& setColumn, const TString& setValue,
                         const TString& whereColumn, const TString& whereValue) const override {
        return this->GetDelegate()->FormatUpdate(table, setColumn, setValue, whereColumn, whereValue);
    }
    // The view never reads `where`. A null pointer is passed on as is, and its meaning is decided
    // by the target.
    TString FormatDelete(const TString& table, const TString* where) const override {
        return this->GetDelegate()->FormatDelete(table, where);
    }
    TString FormatIsDistinct(const TString& a, const TString& b, Expression::Type type, SQLJoinType joinType,
                             bool notDistinct) const override {
        return this->GetDelegate()->FormatIsDistinct(a, b, type, joinType, notDistinct);
    }
    // `on` is forwarded as a pointer, like the optional clauses of FormatSelect; the view never
    // dereferences it.
    TString FormatJoin(const TString& left, const TString& right, SQLJoinType type,
                       const TString* on) const override {
        return this->GetDelegate()->FormatJoin(left, right, type, on);
    }
    TString FormatLateralValuesClause(const SQL::LateralColumns& columns) const override {
        return this->GetDelegate()->FormatLateralValuesClause(columns);
    }
    TString FormatUnion(const std::vector<TString>& sources, const std::vector<SQL::ColumnMap>& columnMaps,
                        bool all, const TString& alias) const override {
        return this->GetDelegate()->FormatUnion(sources, columnMaps, all, alias);
    }
    // Each optional clause arrives as a pointer that may be null and is passed through untouched.
    // topN and units also go unchanged, so any rounding or unit handling of topN happens only in
    // the target.
    TString FormatSelect(const TString& select, const TString* from, const TString* where,
                         const TString* groupBy, const TString* having, const TString* orderBy, double topN,
                         SortUnits units) const override {
        return this->GetDelegate()->FormatSelect(select, from, where, groupBy, having, orderBy, topN, units);
    }
    // The ten arguments keep their order, with `into` last. The target alone decides whether one
    // statement or several are returned.
    std::vector<TString> FormatSelectInto(const TString& select, const SQL::Columns& columns,
                                          const TString* from, const TString* where, const TString* groupBy,
                                          const TString* having, const TString* orderBy, double topN,
                                          SortUnits units, const TString* into) const override {
        return this->GetDelegate()->FormatSelectInto(select, columns, from, where, groupBy, having, orderBy,
                                                     topN, units, into);
    }
    TString FormatExecStoredProcInto(const QualifiedName& table, const TString& call) const override {
        return this->GetDelegate()->FormatExecStoredProcInto(table, call);
    }
    TString FormatTableDEE() const override { return this->GetDelegate()->FormatTableDEE(); }
    TString FormatSelectMember(const TString& expr, const TString& alias) const override {
        return this->GetDelegate()->FormatSelectMember(expr, alias);
    }
    TString FormatFromClause(const TString& table, const TString& alias) const override {
        return this->GetDelegate()->FormatFromClause(table, alias);
    }
    TString FormatOrderBy(const TString& expr, Expression::Type type,
                          SortDirection direction) const override {
        return this->GetDelegate()->FormatOrderBy(expr, type, direction);
    }
    TString FormatPrimaryKey(const TString& name, const QualifiedName& table,
                             const std::vector<TString>& columns) const override {
        return this->GetDelegate()->FormatPrimaryKey(name, table, columns);
    }
    TString FormatForeignKey(const TString& name, const QualifiedName& table,
                             const std::vector<TString>& columns, const QualifiedName& refTable,
                             const std::vector<TString>& refColumns) const override {
        return this->GetDelegate()->FormatForeignKey(name, table, columns, refTable, refColumns);
    }
    TString FormatUniqueConstraint(const TString& name, const QualifiedName& table,
                                   const std::vector<TString>& columns) const override {
        return this->GetDelegate()->FormatUniqueConstraint(name, table, columns);
    }
    TString FormatRange(const TString& expr, DataType type, const DataValue& low,
                        const DataValue& high) const override {
        return this->GetDelegate()->FormatRange(expr, type, low, high);
    }
    // The comparator comes back by value from the target. Callers that sort aliases through a view
    // therefore order them exactly as the target would.
    SQL::AliasLessThan GetAliasLessThanFunc() const override {
        return this->GetDelegate()->GetAliasLessThanFunc();
    }
    // The column is handed over as well as the value, so the target can choose a literal per
    // column definition; the view itself ignores both.
    TString FormatInsertDataValue(const DataValue& value,
                                  const SQL::ColumnDefinition& column) const override {
        return this->GetDelegate()->FormatInsertDataValue(value, column);
    }
    std::vector<TString> FormatExplainPlan(const TString& query) const override {
        return this->GetDelegate()->FormatExplainPlan(query);
    }
    TString FormatCreateSchema(const TString& name) const override {
        return this->GetDelegate()->FormatCreateSchema(name);
    }
    TString FormatDropSchema(const TString& name) const override {
        return this->GetDelegate()->FormatDropSchema(name);
    }
    TString FormatCreateIndex(const TString& index, const QualifiedName& table,
                              const SQL::ColumnDefinition& column) const override {
        return this->GetDelegate()->FormatCreateIndex(index, table, column);
    }
    TString FormatAddPersistedComputedColumn(const QualifiedName& table, const TString& column,
                                             const TString& expr) const override {
        return this->GetDelegate()->FormatAddPersistedComputedColumn(table, column, expr);
    }
    TString FormatDropColumn(const QualifiedName& table, const TString& column) const override {
        return this->GetDelegate()->FormatDropColumn(table, column);
    }
    TString FormatIsNull(const wchar_t* expr) const override {
        return this->GetDelegate()->FormatIsNull(expr);
    }
    TString FormatIsNotNull(const wchar_t* expr) const override {
        return this->GetDelegate()->FormatIsNotNull(expr);
    }
    TString FormatStoredProcCall(const TString& procedure, const TString& args) const override {
        return this->GetDelegate()->FormatStoredProcCall(procedure, args);
    }
    TString FormatStoredProcArgList(const SQL::StoredProcArgs& args) const override {
        return this->GetDelegate()->FormatStoredProcArgList(args);
    }
    TString FormatColumnDefinitionForSelectInto(const SQL::ColumnDefinition& column) const override {
        return this->GetDelegate()->FormatColumnDefinitionForSelectInto(column);
    }
    TString FormatFrame(bool rows, SQL::FrameBound start, SQL::FrameBound end) const override {
        return this->GetDelegate()->FormatFrame(rows, start, end);
    }
    TString FormatPlaceholder(int index, DataType type) const override {
        return this->GetDelegate()->FormatPlaceholder(index, type);
    }
    TString MangleTableName(const TString& name) const override {
        return this->GetDelegate()->MangleTableName(name);
    }
    // Literals written through a view are the target's literals. Mixing a view and its target in
    // one statement therefore gives consistent text.
    TString FormatDataValue(const DataValue& value) const override {
        return this->GetDelegate()->FormatDataValue(value);
    }
    // The returned reference points into the target, not into the view. It stays usable only while
    // the target lives, and the temporary T that GetDelegate returned does not keep it alive.
    const Expression::IFunctionSet& GetFunctionSet() const override {
        return this->GetDelegate()->GetFunctionSet();
    }
    // The pointer refers to an entry of the target's function table. A null result, meaning no
    // match, reaches the caller unchanged.
    const Expression::Function*
    TryResolveFunction(const TString& name, const std::vector<Expression::Type>& argTypes) const override {
        return this->GetDelegate()->TryResolveFunction(name, argTypes);
    }
    // The predicate is passed by reference and is invoked, if at all, by the target during this
    // call.
    bool SupportsFunction(const TString& name,
                          const std::function<bool(const Expression::Function&)>& predicate) const override {
        return this->GetDelegate()->SupportsFunction(name, predicate);
    }
    const Expression::Function* ResolveDependentFunction(const Expression::FunctionReference& reference,
                                                         bool checkArgs) const override {
        return this->GetDelegate()->ResolveDependentFunction(reference, checkArgs);
    }
    // This slot and the next ask the target about one (function, part) pair. The view keeps no
    // table of its own, so the answers always match the target's.
    bool SupportsDatepart(Expression::DateFunction df, Expression::DatePart dp) const override {
        return this->GetDelegate()->SupportsDatepart(df, dp);
    }
    bool SupportsStartOfWeek(Expression::DateFunction df, Expression::DatePart dp) const override {
        return this->GetDelegate()->SupportsStartOfWeek(df, dp);
    }
    TString FormatInCase(Expression::Type resultType, Expression::Type caseType,
                         const std::vector<TString>& caseArgs, InCaseFormat format) const override {
        return this->GetDelegate()->FormatInCase(resultType, caseType, caseArgs, format);
    }
    TString FormatSimpleCase(Expression::Type resultType, Expression::Type caseType,
                             const std::vector<TString>& args) const override {
        return this->GetDelegate()->FormatSimpleCase(resultType, caseType, args);
    }
    TString FormatIfThenElse(Expression::Type resultType, const std::vector<TString>& args) const override {
        return this->GetDelegate()->FormatIfThenElse(resultType, args);
    }
    TString FormatCollationCast(const wchar_t* expr, const Collation& from,
                                const Collation& to) const override {
        return this->GetDelegate()->FormatCollationCast(expr, from, to);
    }
    TString GetCollationNameAsString(const Collation& collation) const override {
        return this->GetDelegate()->GetCollationNameAsString(collation);
    }
    TString PadDateParse(const TString& pattern, const TString& value) const override {
        return this->GetDelegate()->PadDateParse(pattern, value);
    }
    // Like GetFunctionSet, this returns a reference to the target's set; it is valid only as long
    // as the target is.
    const std::set<AggType>& GetSupportedAggTypes() const override {
        return this->GetDelegate()->GetSupportedAggTypes();
    }
    TString FormatDatepartString(Expression::DateFunction df, const TString& datePart) const override {
        return this->GetDelegate()->FormatDatepartString(df, datePart);
    }
    TString FormatDatepart(Expression::DateFunction df, Expression::DatePart dp) const override {
        return this->GetDelegate()->FormatDatepart(df, dp);
    }
    TString FormatStartOfWeek(Expression::DateStartOfWeek sow) const override {
        return this->GetDelegate()->FormatStartOfWeek(sow);
    }
    // This overload and the next differ only in the third parameter: a bool argument selects this
    // one, and a DateStartOfWeek selects the next. Each goes to the same-named overload of the
    // target.
    TString GetSpecialDatepartFormula(Expression::DateFunction df, Expression::DatePart dp,
                                      bool customStartOfWeek) const override {
        return this->GetDelegate()->GetSpecialDatepartFormula(df, dp, customStartOfWeek);
    }
    TString GetSpecialDatepartFormula(Expression::DateFunction df, Expression::DatePart dp,
                                      Expression::DateStartOfWeek sow) const override {
        return this->GetDelegate()->GetSpecialDatepartFormula(df, dp, sow);
    }
    TString FormatICUDateFormat(const TString& pattern) const override {
        return this->GetDelegate()->FormatICUDateFormat(pattern);
    }
    // Ownership of the converter passes to the caller, who gets exactly what the target made; the
    // view keeps no copy.
    std::unique_ptr<ICUDateFormatConverter> MakeDateFormatConverter() const override {
        return this->GetDelegate()->MakeDateFormatConverter();
    }
    // Two overloads, one for a qualified name and one for a single name. A derived class that
    // overrides one of them hides the other unless it brings both into scope.
    TString QuoteIdentifier(const QualifiedName& name) const override {
        return this->GetDelegate()->QuoteIdentifier(name);
    }
    TString QuoteIdentifier(const TString& name) const override {
        return this->GetDelegate()->QuoteIdentifier(name);
    }
    TString QuoteStringLiteral(const TString& text) const override {
        return this->GetDelegate()->QuoteStringLiteral(text);
    }
    TString MangleIdentifier(const TString& name) const override {
        return this->GetDelegate()->MangleIdentifier(name);
    }
    TString FormatNULL(DataType type) const override { return this->GetDelegate()->FormatNULL(type); }
    TString FormatTrueFalse(bool value) const override { return this->GetDelegate()->FormatTrueFalse(value); }
    // `expr` is taken by value and passed on as a named variable, so it reaches the target as an
    // lvalue.
    TString FormatBoolAsValue(TString expr, bool nullable) const override {
        return this->GetDelegate()->FormatBoolAsValue(expr, nullable);
    }
    TString FormatStringLiteralColumn(const TString& text) const override {
        return this->GetDelegate()->FormatStringLiteralColumn(text);
    }
    // Each call yields the formatter the target makes, owned by the caller. A statement writer
    // built on a view therefore writes values exactly as the target's formatter does.
    std::unique_ptr<IDataValueFormatter> MakeDataValueFormatter() const override {
        return this->GetDelegate()->MakeDataValueFormatter();
    }
    // The caller's request object goes to the target, and the reference the target returns is
    // handed back unchanged.
    Interface::Dialect& GetInterface(Interface::Dialect& request) const override {
        return this->GetDelegate()->GetInterface(request);
    }
    // Destroying a view leaves the target alone, since the view does not own it.
    ~DelegatedISQLDialect() override = default;
    // This is called once per forwarded call. It must yield something whose -> reaches a live
    // target every time, because every slot dereferences the result without a check.
    virtual T GetDelegate() const = 0;
};

// The protocol view has twelve slots. Seven of them, from QuoteIdentifier to FormatDropTable,
// match slots of the SQL view in name and parameters, so a target serving both views answers each
// of those seven the same way for either view.
template <class T> class DelegatedIProtocolDialect : public IProtocolDialect {
public:
    // The returned string belongs to the target; the view neither copies nor frees it.
    const wchar_t* GetIsolationLevelString(Connect::IsolationLevel level) const override {
        return this->GetDelegate()->GetIsolationLevelString(level);
    }
    TString FormatSetIsolationLevel(Connect::IsolationLevel level) const override {
        return this->GetDelegate()->FormatSetIsolationLevel(level);
    }
    TString QuoteIdentifier(const TString& name) const override {
        return this->GetDelegate()->QuoteIdentifier(name);
    }
    TString QuoteStringLiteral(const TString& text) const override {
        return this->GetDelegate()->QuoteStringLiteral(text);
    }
    TString MangleIdentifier(const TString& name) const override {
        return this->GetDelegate()->MangleIdentifier(name);
    }
    // The probe query is the target's text, with nothing added by the view.
    TString FormatIsConnectedProbeQuery() const override {
        return this->GetDelegate()->FormatIsConnectedProbeQuery();
    }
    TString FormatInsertParameterMarker(const QualifiedName& table,
                                        const SQL::Columns& columns) const override {
        return this->GetDelegate()->FormatInsertParameterMarker(table, columns);
    }
    TString FormatSimpleCase(Expression::Type resultType, Expression::Type caseType,
                             const std::vector<TString>& args) const override {
        return this->GetDelegate()->FormatSimpleCase(resultType, caseType, args);
    }
    // Same forwarding as the SQL view's FormatSelect: null clause pointers and topN pass through
    // untouched.
    TString FormatSelect(const TString& select, const TString* from, const TString* where,
                         const TString* groupBy, const TString* having, const TString* orderBy, double topN,
                         SortUnits units) const override {
        return this->GetDelegate()->FormatSelect(select, from, where, groupBy, having, orderBy, topN, units);
    }
    // This slot and FormatExecuteAsUser exist only in the protocol view here, so the target must
    // provide them even when it is also used through the SQL view.
    TString FormatKillSession(const TString& session) const override {
        return this->GetDelegate()->FormatKillSession(session);
    }
    std::vector<TString> FormatDropTable(const TString& table) const override {
        return this->GetDelegate()->FormatDropTable(table);
    }
    TString FormatExecuteAsUser(const TString& user) const override {
        return this->GetDelegate()->FormatExecuteAsUser(user);
    }
    ~DelegatedIProtocolDialect() override = default;
    // Same contract as the SQL view's GetDelegate: it is called on every forwarded call, and the
    // target it reaches must be live, because no slot checks it.
    virtual T GetDelegate() const = 0;
};

} // namespace impl
} // namespace Connect
