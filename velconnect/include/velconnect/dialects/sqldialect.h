#pragma once
// SQLDialect: the generic ANSI-style statement dialect that relational dialects derive from. On top of the
// function table it writes whole statements; every statement operation is virtual so that a derived
// dialect overrides only what its database writes differently. GetInterface hands out ISQLDialect (kind 2)
// and IProtocolDialect (kind 4) views of it.

#include "velconnect/dialects/basedialect.h"
#include "velconnect/dialects/isqldialect.h"

#include <cstdint>
#include <memory>
#include <string>

class VELCONNECT_EXPORT SQLDialect : public BaseDialect {
public:
    ~SQLDialect() override;

    // Slots of the base dialect that this dialect fills.
    bool SupportsConditional(Expression::Type type) const override;
    TString FormatSimpleCase(Expression::Type resultType, Expression::Type caseType,
                             const std::vector<TString>& args) const override;
    TString FormatIfThenElse(Expression::Type resultType, const std::vector<TString>& args) const override;
    TString QuoteIdentifier(const QualifiedName& name) const override;
    TString QuoteIdentifier(const TString& name) const override;
    TString QuoteStringLiteral(const TString& text) const override;
    TString MangleIdentifier(const TString& name) const override;
    TString FormatNULL(DataType type) const override;
    TString FormatTrueFalse(bool value) const override;
    TString FormatBoolAsValue(TString expr, bool nullable) const override;
    // An empty query with attributes counts as not ending in a line feed: the result is a line feed and
    // the comment.
    TString FormatTaggedQueryString(const TString& query, const QueryTag& tag) const override;
    Interface::Dialect& GetInterface(Interface::Dialect& request) const override;

    // Statement operations, in slot order.
    virtual bool IsDataDriven() const;                                              // 41
    virtual TString FormatPlaceholder(int index, DataType type) const;              // 42
    virtual TString FormatIsNull(const wchar_t* expr) const;                        // 43
    virtual TString FormatIsNotNull(const wchar_t* expr) const;                     // 44
    virtual TString GetIfThenElseFormula(Expression::Type type) const;              // 45
    virtual TString FormatDelete(const TString& table, const TString* where) const; // 46
    virtual std::vector<TString> FormatDropTable(const TString& table) const;       // 47
    // The statements of an initial-SQL text: split after each ';' that ends a line, trimmed; empty
    // pieces are dropped.
    virtual std::vector<TString> FormatInitialSQL(const TString& text) const; // 48
    virtual TString FormatInsertDataValue(const DataValue& value,
                                          const SQL::ColumnDefinition& column) const; // 49
    // One statement per tuple; the table text is written as given (already quoted).
    virtual std::vector<TString> FormatInsert(const TString& table, const SQL::Columns& columns,
                                              const std::vector<SQL::Tuple>& tuples) const; // 50
    virtual TString FormatUpdate(const TString& table, const TString& setColumn, const TString& setValue,
                                 const TString& whereColumn, const TString& whereValue) const; // 51
    virtual TString FormatIsDistinct(const TString& a, const TString& b, Expression::Type type,
                                     SQLJoinType joinType,
                                     bool notDistinct) const; // 52
    virtual TString FormatJoin(const TString& left, const TString& right, SQLJoinType type,
                               const TString* on) const;                                 // 53
    virtual TString FormatLateralValuesClause(const SQL::LateralColumns& columns) const; // 54
    virtual TString FormatUnion(const std::vector<TString>& sources,
                                const std::vector<SQL::ColumnMap>& columnMaps, bool all,
                                const TString& alias) const;      // 55
    virtual TString FormatPartitionBy(const TString& expr) const; // 56
    virtual TString FormatOrderBy(const TString& expr, Expression::Type type,
                                  SortDirection direction) const; // 57
    virtual TString FormatRange(const TString& expr, DataType type, const DataValue& low,
                                const DataValue& high) const; // 58
    // topN -1 writes no TOP.
    virtual TString FormatSelect(const TString& select, const TString* from, const TString* where,
                                 const TString* groupBy, const TString* having, const TString* orderBy,
                                 double topN,
                                 SortUnits units) const; // 59
    virtual std::vector<TString>
    FormatSelectIntoRegularTable(const TString& select, const SQL::Columns& columns, const TString* from,
                                 const TString* where, const TString* groupBy, const TString* having,
                                 const TString* orderBy, double topN, SortUnits units,
                                 const TString* into) const; // 60
    virtual std::vector<TString> FormatSelectInto(const TString& select, const SQL::Columns& columns,
                                                  const TString* from, const TString* where,
                                                  const TString* groupBy, const TString* having,
                                                  const TString* orderBy, double topN, SortUnits units,
                                                  const TString* into) const;                        // 61
    virtual TString FormatExecStoredProcInto(const QualifiedName& table, const TString& call) const; // 62
    virtual std::vector<TString> FormatAppendInto(const TString& select, const SQL::Columns& columns,
                                                  const TString* from, const TString* where,
                                                  const TString* groupBy, const TString* having,
                                                  const TString* orderBy, double topN, SortUnits units,
                                                  const TString* into) const;            // 63
    virtual TString FormatTableDEE() const;                                              // 64
    virtual TString FormatSelectMember(const TString& expr, const TString& alias) const; // 65
    // The procedure text is written as given (already quoted).
    virtual TString FormatStoredProcCall(const TString& procedure, const TString& args) const; // 66
    virtual TString FormatStoredProcArgList(const SQL::StoredProcArgs& args) const;            // 67
    virtual std::vector<TString> FormatExplainPlan(const TString& query) const;                // 68
    virtual TString FormatCreateSchema(const TString& name) const;                             // 69
    virtual TString FormatDropSchema(const TString& name) const;                               // 70
    virtual std::vector<TString> FormatCreateTable(const QualifiedName& table, bool temporary, bool global,
                                                   const SQL::Columns& columns) const;                // 71
    virtual TString FormatInsertIntoSelect(const QualifiedName& table, const TString& select) const;  // 72
    virtual TString FormatColumnDefinition(const SQL::ColumnDefinition& column) const;                // 73
    virtual TString FormatColumnDefinitionForSelectInto(const SQL::ColumnDefinition& column) const;   // 74
    virtual TString FormatColumnDefinitionForRegularTable(const SQL::ColumnDefinition& column) const; // 75
    virtual TString FormatColumnAttributes(const SQL::ColumnDefinition& column) const;                // 76
    virtual TString FormatCreateIndex(const TString& index, const QualifiedName& table,
                                      const SQL::ColumnDefinition& column) const;       // 77
    virtual TString FormatFromClause(const TString& table, const TString& alias) const; // 78
    virtual TString FormatDefaultFromClause() const;                                    // 79
    virtual TString FormatForeignKey(const TString& name, const QualifiedName& table,
                                     const std::vector<TString>& columns, const QualifiedName& refTable,
                                     const std::vector<TString>& refColumns) const; // 80
    virtual TString FormatPrimaryKey(const TString& name, const QualifiedName& table,
                                     const std::vector<TString>& columns) const; // 81
    virtual TString FormatUniqueConstraint(const TString& name, const QualifiedName& table,
                                           const std::vector<TString>& columns) const; // 82
    virtual TString FormatAddPersistedComputedColumn(const QualifiedName& table, const TString& column,
                                                     const TString& expr) const; // 83
    // The column text is written as given (already quoted).
    virtual TString FormatDropColumn(const QualifiedName& table, const TString& column) const; // 84
    virtual TString FormatKillSession(const TString& session) const;                           // 85
    virtual TString MangleTableName(const TString& name) const;                                // 86
    virtual bool IsValidIdentifierChar(QChar c) const;                                         // 87
    virtual SQL::AliasLessThan GetAliasLessThanFunc() const;                                   // 88
    virtual TString FormatExecuteAsUser(const TString& user) const;                            // 89
    virtual TString FormatRemoteQuery(const TString& query) const;                             // 90
    // Multi-row INSERT statements. With maxLength above 0 the rows are spread over statements shorter
    // than maxLength characters; a single row that alone reaches the limit is a statement of its own.
    // Values are written by the dialect's value formatter. BulkInsertWriter writes the same statements
    // one at a time.
    virtual std::vector<TString> FormatBulkInsert(const TString& table, const SQL::Columns& columns,
                                                  const std::vector<SQL::Tuple>& tuples,
                                                  size_t maxLength) const; // 91

    // Non-virtual statement helpers.
    // FormatBulkInsert's statements as UTF-8, for a database client; maxLength counts bytes.
    std::vector<std::string> FormatBulkInsertUtf8(const TString& table, const SQL::Columns& columns,
                                                  const std::vector<SQL::Tuple>& tuples,
                                                  size_t maxLength) const;
    TString FormatInsert(const QualifiedName& table, const SQL::Columns& columns,
                         const SQL::Tuple& values) const;
    TString FormatInsertParameterMarker(const QualifiedName& table, const SQL::Columns& columns) const;
    TString FormatExecuteStatement(const TString& suffix, const std::vector<DataValue>& params) const;
    TString FormatPreparedStatement(const TString& suffix, const TString& sql,
                                    const std::vector<DataValue>& params) const;
    TString FormatFrame(bool rows, SQL::FrameBound start, SQL::FrameBound end) const;
    TString FormatWindowFunction(const TString& fn, const std::vector<TString>& partitionBy,
                                 const std::vector<TString>& orderBy, const TString& frame) const;
    // Replaces every character that is not ASCII or not an identifier character (other than the
    // replacement itself); a non-ASCII replacement falls back to '_'.
    TString ReplaceInvalidAscii(const TString& text, QChar replacement) const;

    static bool BinaryAliasLessThan(const TString& a, const TString& b);
    static bool NoCaseAliasLessThan(const TString& a, const TString& b);
    // Text with any non-ASCII character becomes x'...' with its non-ASCII UTF-8 bytes in hexadecimal.
    static TString HexEncodeNonAscii(const TString& text);

protected:
    SQLDialect(const TString& dbClass, const VersionNumber& version, bool addRawSqlFunctions);

    virtual TString FormatStoredProcArgListImpl(const SQL::StoredProcArgs& args, bool withNames) const; // 92
    virtual TString FormatFrameHelper(int offset) const;                                                // 93
    virtual std::vector<TString> GetParameterMarkers(const SQL::Columns& columns) const;                // 94
    virtual TString GetJoinKeyword(SQLJoinType type) const;                                             // 95

    // RAWSQL-style passthrough of user SQL text.
    void AddFunctionRaw(const TString& name, Expression::Type returnType, bool aggregate);
    // SPLIT(source, delimiter, token) through a database's own split function.
    void
    AddNativeSplitFunction(const TString& formula, const TString& fromRightFormula,
                           std::function<TString(const TString&, const IBaseDialect&)> delimiterFormatter,
                           bool zeroBasedToken, bool guardNull, bool coalesceSource, int maxSplits);
    // SPLIT built from FIND, LEFT, MID and LEN; an empty reverseFormula leaves splitting from the right out.
    void AddRecursiveSplitFunction(const TString& reverseFormula, bool nullResult, int maxSplits);

    // Helpers for dialects of real engines, which share these rules:
    // NULL tests, IFNULL (written with `ifNullFormula`), IIF, the comparisons, MIN and MAX for every value
    // type.
    void AddValueFunctions(const TString& ifNullFormula);
    // A date-part pair is supported when the dialect has a keyword (FormatDatepart) or a formula of its own.
    bool HasOwnDatepart(Expression::DateFunction df, Expression::DatePart dp) const;
    // Weekday numbers and names stay put; week numbers, truncations and differences follow a start of week.
    bool SupportsStartOfWeekButNotForWeekdays(Expression::DateFunction df, Expression::DatePart dp) const;
    // The start of week as the weekday number of its first day, Sunday 0 (also the default).
    static TString FormatStartOfWeekFromSunday(Expression::DateStartOfWeek sow);

    // The longest prefix of `text` whose UTF-8 form has at most maxBytes bytes (0: no limit). A surrogate
    // pair is never cut in half.
    static TString TruncateRemoteAlias(const TString& text, unsigned int maxBytes);
    static TString FormatTaggedQueryStringInternal(const TString& query, const TString& attributes);

    // The TOP part of a SELECT ("TOP 10 ", "TOP 12.5 PERCENT "), empty for topN -1.
    static TString FormatTopClause(double topN, SortUnits units);
    // The optional clauses of a SELECT after its select list.
    static void AppendSelectClauses(TString& out, const TString* into, const TString* from,
                                    const TString* where, const TString* groupBy, const TString* having,
                                    const TString* orderBy);

    uint32_t m_maxIdentifierBytes = 0;

private:
    std::unique_ptr<ISQLDialect> m_sqlDialectInner;
    std::unique_ptr<IProtocolDialect> m_protocolDialectInner;
};
