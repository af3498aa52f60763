/*
 * Declares what a SQL dialect offers to the rest of the library: the isolation levels it can name,
 * a formatter that turns one value at a time into literal text, the abstract IBaseDialect with its
 * numbered operations, and three integer constants under DialectInterface. The registry in
 * dialectregistry.h stores and returns IBaseDialect pointers, and a caller reaches narrower views
 * of a dialect through GetInterface. Every member of IBaseDialect except the destructor is pure
 * virtual, so a concrete dialect must supply all of them.
 */
#pragma once
// The interface of every SQL dialect. Virtual operations keep their slot order: it is part of the
// library's boundary.

#include "velconnect/export.h"

#include "core/icudateformat.h"
#include "core/values.h"
#include "core/version.h"
#include "querycore/expression.h"
#include "querycore/identity.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace Connect {
// Each named level other than Unspecified is a different single bit (1, 2, 4, 8), so no two levels
// share a bit, and Unspecified, at 0, shares a bit with none of them.
enum IsolationLevel : int {
    Unspecified = 0,
    ReadUncommitted = 1,
    ReadCommitted = 2,
    RepeatableRead = 4,
    Serializable = 8,
};
} // namespace Connect

// Writes one value as a literal of a dialect; GetResult holds the text of the last value inspected.
class VELCONNECT_EXPORT IDataValueFormatter : public DataValueInspector {
public:
    // The text is replaced when the next value is inspected, so copy the returned string before
    // inspecting another value if the earlier result is still needed.
    virtual const TString& GetResult() const = 0;
};

// The trailing numbers give each virtual's slot, starting at 1 with the destructor. Inserting,
// removing or moving a declaration renumbers every later slot, and that includes moving one of the
// overloaded pairs QuoteIdentifier and GetSpecialDatepartFormula.
class VELCONNECT_EXPORT IBaseDialect {
public:
    virtual ~IBaseDialect();                                                                    // 1
    virtual const TString& GetDialectClass() const = 0;                                         // 2
    virtual const VersionNumber& GetDialectVersion() const = 0;                                 // 3
    virtual TString FormatDataValue(const DataValue& value) const = 0;                          // 4
    // A const method that hands out a mutable function set, so a caller holding only a const
    // dialect, such as the one GetBestOrBaseDialect returns, can still change the functions that
    // dialect resolves.
    virtual Expression::FunctionSet& GetFunctionSetMutable() const = 0;                         // 5
    virtual const Expression::IFunctionSet& GetFunctionSet() const = 0;                         // 6
    virtual const Expression::Function* TryResolveFunction(const TString& name,
                                                           const std::vector<Expression::Type>& argTypes) const = 0; // 7
    virtual bool SupportsFunction(const TString& name,
                                  const std::function<bool(const Expression::Function&)>& predicate) const = 0; // 8
    virtual const Expression::Function* ResolveDependentFunction(const Expression::FunctionReference& reference,
                                                                 bool checkArgs) const = 0; // 9
    virtual bool SupportsDatepart(Expression::DateFunction df, Expression::DatePart dp) const = 0;    // 10
    virtual bool SupportsStartOfWeek(Expression::DateFunction df, Expression::DatePart dp) const = 0; // 11
    virtual bool SupportsConditional(Expression::Type type) const = 0;                             // 12
    virtual TString FormatInCase(Expression::Type resultType, Expression::Type caseType,
                                 const std::vector<TString>& caseArgs, InCaseFormat format) const = 0; // 13
    virtual TString FormatSimpleCase(Expression::Type resultType, Expression::Type caseType,
                                     const std::vector<TString>& args) const = 0;                 // 14
    virtual TString FormatIfThenElse(Expression::Type resultType, const std::vector<TString>& args) const = 0; // 15
    virtual TString FormatCollationCast(const wchar_t* expr, const Collation& from, const Collation& to) const = 0; // 16
    virtual TString GetCollationNameAsString(const Collation& collation) const = 0;              // 17
    virtual TString PadDateParse(const TString& pattern, const TString& value) const = 0;        // 18
    virtual const std::set<AggType>& GetSupportedAggTypes() const = 0;                           // 19
    virtual TString FormatDatepartString(Expression::DateFunction df, const TString& datePart) const = 0; // 20
    virtual TString FormatDatepart(Expression::DateFunction df, Expression::DatePart dp) const = 0;      // 21
    virtual TString FormatStartOfWeek(Expression::DateStartOfWeek sow) const = 0;                      // 22
    virtual TString GetSpecialDatepartFormula(Expression::DateFunction df, Expression::DatePart dp,
                                              bool customStartOfWeek) const = 0; // 23
    virtual TString GetSpecialDatepartFormula(Expression::DateFunction df, Expression::DatePart dp,
                                              Expression::DateStartOfWeek sow) const = 0; // 24
    virtual TString FormatICUDateFormat(const TString& pattern) const = 0;                  // 25
    // Each call gives the caller a converter of its own through unique_ptr; MakeDataValueFormatter
    // hands out its formatter the same way.
    virtual std::unique_ptr<ICUDateFormatConverter> MakeDateFormatConverter() const = 0;    // 26
    virtual TString QuoteIdentifier(const QualifiedName& name) const = 0;                   // 27
    virtual TString QuoteIdentifier(const TString& name) const = 0;                         // 28
    virtual TString QuoteStringLiteral(const TString& text) const = 0;                      // 29
    virtual TString MangleIdentifier(const TString& name) const = 0;                        // 30
    virtual TString FormatNULL(DataType type) const = 0;                                    // 31
    virtual TString FormatTrueFalse(bool value) const = 0;                                  // 32
    virtual TString FormatBoolAsValue(TString expr, bool value) const = 0;                  // 33
    virtual TString FormatStringLiteralColumn(const TString& text) const = 0;               // 34
    virtual TString FormatTaggedQueryString(const TString& query, const QueryTag& tag) const = 0; // 35
    virtual std::unique_ptr<IDataValueFormatter> MakeDataValueFormatter() const = 0;        // 36
    // The request is passed by non-const reference and an Interface::Dialect reference comes back;
    // this is how a caller asks one dialect object for a narrower view.
    virtual Interface::Dialect& GetInterface(Interface::Dialect& request) const = 0;        // 37
    virtual TString FormatIsConnectedProbeQuery() const = 0;                                // 38
    virtual const wchar_t* GetIsolationLevelString(Connect::IsolationLevel level) const = 0; // 39
    virtual TString FormatSetIsolationLevel(Connect::IsolationLevel level) const = 0;       // 40
};

namespace DialectInterface {
// Each constant has its own value, so a single int tells the three apart.
constexpr int BaseDialect = 10;
constexpr int SQLDialect = 2;
constexpr int ProtocolDialect = 4;
} // namespace DialectInterface
