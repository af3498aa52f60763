#pragma once
// The expression model the dialects describe their SQL functions with: types, function objects, the
// function set with resolution by name and argument types, date-part encoders and name constants.

#include "core/errors.h"
#include "core/text.h"
#include "core/values.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

enum class AggType : int {
    Sum,
    Avg,
    Min,
    Max,
    Count,
    CountD,
    Median,
    StdDev,
    StdDevP,
    Var,
    VarP,
    Percentile,
    Collect,
    Attr,
    Year,
    Quarter,
    Month,
    Day,
    Week,
};

enum class InCaseFormat : int { Shortest = 0, SimpleCase = 1, IfThenElse = 2 };

namespace Interface {
// A request for one of an object's interfaces: the kind wanted and the slot to fill with it.
struct Dialect {
    int kind = 0;
    void** slot = nullptr;
    bool found = false;
};
} // namespace Interface

namespace Expression {

enum Type : int {
    TYPE_BOOL = 1,
    TYPE_REAL = 2,
    TYPE_INT = 3,
    TYPE_STR = 4,
    TYPE_DATETIME = 5,
    TYPE_DATE = 6,
    TYPE_LITERAL = 7, // literal text argument: date-part names, start of week, patterns
    TYPE_TUPLE = 8,
    TYPE_SPATIAL = 15,
    TYPE_ANY = 16, // accepts an argument of any type
};
const char* TypeName(Type type);

// Function flag bits.
enum FunctionFlag : unsigned {
    FN_LOCAL_ARGS = 1,
    FN_STRING_SPLIT = 2,
    FN_DATEPART = 4,
    FN_AGGREGATE = 32,
    FN_SYSTEM = 128,
    FN_IDENTITY = 1024,
};

// How well argument types fit a function.
enum MatchKind : int { MATCH_EXACT = 1, MATCH_CONVERTED = 2, MATCH_WRONG_COUNT = -1, MATCH_WRONG_TYPES = -2 };

class Function {
public:
    Function(TString name, unsigned flags, Type returnType, TString formula, std::vector<Type> argTypes,
             TString trailingText = TString());
    // A function whose arguments are checked by CheckVarargs (varArgs true) or that takes none.
    Function(TString name, unsigned flags, Type returnType, bool varArgs);

    const TString& GetName() const { return m_name; }
    unsigned GetFlags() const { return m_flags; }
    Type GetReturnType() const { return m_returnType; }
    const std::vector<Type>& GetArgTypes() const { return m_argTypes; }
    const TString& GetTrailingText() const { return m_trailingText; }
    // The formula, followed by the trailing text when asked for.
    TString GetRawFormula(bool withTrailingText = false) const;

    virtual ~Function() = default;
    virtual bool HasReturnCollation() const { return false; }
    virtual Collation GetReturnCollation() const { return Collation(); }
    virtual bool IsVarArgs() const { return m_varArgs; }
    virtual bool AlwaysAllowAggregates() const { return false; }
    // Match kind for these argument types; `cost` counts the conversions needed.
    virtual int CheckArgs(const std::vector<Type>& types, unsigned& cost) const;
    // Fills the formula with the formatted arguments.
    virtual TString Format(const std::vector<TString>& args, bool inAggregate) const;
    // Empty when the literal argument at `index` is acceptable, else a message for the user.
    virtual TString ValidateLocalArg(size_t index, const DataValue& value,
                                     const std::vector<std::pair<size_t, DataValue>>& otherLocalArgs) const;
    virtual int CheckVarargs(const std::vector<Type>& types, unsigned& cost) const;
    virtual bool HasLocalStringArgs() const;
    virtual bool IsLocal() const { return false; }
    virtual bool IsTableCalc() const { return false; }
    virtual bool IsAnalyticFunction() const { return false; }
    virtual bool IsMacro() const { return false; }
    virtual TString GetLQFunctionName() const { return m_name; }

private:
    TString m_name;
    unsigned m_flags;
    Type m_returnType;
    TString m_formula;
    std::vector<Type> m_argTypes;
    TString m_trailingText;
    bool m_varArgs = false;
};

// Whether an argument of type `given` can be passed where `wanted` is declared, and at what cost:
// 0 exact (or an "any" slot), 1 a widening conversion, -1 not at all.
int ConversionCost(Type given, Type wanted);

class TableFunction {
public:
    TableFunction(TString name, std::vector<Type> argTypes)
        : m_name(std::move(name)), m_argTypes(std::move(argTypes)) {}
    virtual ~TableFunction() = default;
    const TString& GetFunctionName() const { return m_name; }
    const std::vector<Type>& GetArgTypes() const { return m_argTypes; }

private:
    TString m_name;
    std::vector<Type> m_argTypes;
};

// A call as the query layer sees it: the name, the argument types and the literal arguments' texts.
struct FunctionReference {
    TString name;
    std::vector<Type> argTypes;
    std::vector<TString> literalArgs;
};

using FunctionPtr = std::shared_ptr<const Function>;
using TableFunctionPtr = std::shared_ptr<const TableFunction>;

class IFunctionSet {
public:
    virtual ~IFunctionSet() = default;
    virtual const Function* TryResolveFunction(const TString& name, const std::vector<Type>& types) const = 0;
    virtual const Function* TryResolveFunction(const FunctionReference& reference) const = 0;
    virtual const TableFunction* TryResolveTableFunction(const TString& name) const = 0;
    virtual bool HasFunction(const TString& name,
                             const std::function<bool(const Function&)>& predicate) const = 0;
    // Every function in the order it was added.
    virtual void ForEach(const std::function<void(const Function&)>& visit) const = 0;
    virtual size_t Size() const = 0;
};

// Resolution is a hash lookup of the name and a scan of that name's overloads: an exact match wins,
// else the match with the fewest conversions; the earliest added wins a tie.
class FunctionSet : public IFunctionSet {
public:
    void AddFunction(FunctionPtr fn);
    void AddTableFunction(TableFunctionPtr fn);
    void RemoveFunctions(const TString& name);
    void RemoveFunctions(const TString& name, const std::vector<Type>& types);
    void Clear();

    const Function* TryResolveFunction(const TString& name, const std::vector<Type>& types) const override;
    const Function* TryResolveFunction(const FunctionReference& reference) const override;
    const TableFunction* TryResolveTableFunction(const TString& name) const override;
    bool HasFunction(const TString& name,
                     const std::function<bool(const Function&)>& predicate) const override;
    void ForEach(const std::function<void(const Function&)>& visit) const override;
    size_t Size() const override { return m_ordered.size(); }
    // Every overload of `name`, in the order added.
    std::vector<FunctionPtr> GetOverloads(const TString& name) const;

private:
    struct Entry {
        uint64_t sequence;
        FunctionPtr fn;
    };
    std::unordered_map<TString, std::vector<Entry>> m_byName;
    std::vector<Entry> m_ordered;
    std::unordered_map<TString, TableFunctionPtr> m_tableFunctions;
    uint64_t m_nextSequence = 0;
};

// Replaces %n by args[n-1] in one pass.
TString ExpandVariablesInFormula(const TString& formula, const std::vector<TString>& args);

// Date functions, date parts and start of week.
enum DateFunction : int {
    DF_NAME = 0,
    DF_PART = 1,
    DF_ADD = 2,
    DF_DIFF = 3,
    DF_TRUNC = 4,
    DF_PARSE = 5,  // first argument is an ICU date pattern
    DF_FORMAT = 6, // first argument is an ICU date pattern
    DF_INVALID = 255,
};
enum DatePart : int {
    DP_year = 0,
    DP_quarter = 1,
    DP_month = 2,
    DP_dayofyear = 3,
    DP_day = 4,
    DP_weekday = 5,
    DP_week = 6,
    DP_hour = 7,
    DP_minute = 8,
    DP_second = 9,
    DP_iso_year = 10,
    DP_iso_quarter = 11,
    DP_iso_week = 12,
    DP_iso_weekday = 13,
    DP_invalid = 255,
};
enum DateStartOfWeek : int {
    DSOW_default = 0,
    DSOW_sunday = 1,
    DSOW_monday = 2,
    DSOW_tuesday = 3,
    DSOW_wednesday = 4,
    DSOW_thursday = 5,
    DSOW_friday = 6,
    DSOW_saturday = 7,
    DSOW_invalid = 255,
};

// Function names: DATENAME, DATEPART, DATEADD, DATEDIFF, DATETRUNC, DATEPARSE, DATEFORMAT (any case).
DateFunction EncodeDateFunction(const TString& name);
TString DateFunctionName(DateFunction df);
// Part names: year, quarter, month, dayofyear, day, weekday, week, hour, minute, second, iso-year,
// iso-quarter, iso-week, iso-weekday (any case, optionally quoted).
DatePart EncodeDatePart(const TString& text);
TString DatePartName(DatePart dp);
// sunday ... saturday (any case, optionally quoted); empty text is the default start of week.
DateStartOfWeek EncodeDateStartOfWeek(const TString& text);
bool IsISO8601DatePart(DatePart dp);
Type ExprTypeFromDataType(DataType type);
DataType DataTypeFromExprType(Type type);

// Functions every dialect carries from the query core.
const std::vector<FunctionPtr>& GetForecastFunctions();
std::vector<FunctionPtr> GetLegacyTCFunctions(bool includeHidden);

// Names of functions the dialects write.
inline const TString USERFN_USERNAME = "USERNAME";
inline const TString USERFN_USERDOMAIN = "USERDOMAIN";
inline const TString USERFN_ISUSERNAME = "ISUSERNAME";
inline const TString USERFN_CURRENTUSER = "CURRENTUSER";
inline const TString USERFN_ISCURRENTUSER = "ISCURRENTUSER";
inline const TString USERFN_FULLNAME = "FULLNAME";
inline const TString USERFN_ISFULLNAME = "ISFULLNAME";
inline const TString USERFN_ISMEMBEROF = "ISMEMBEROF";
inline const TString USERFN_ATTRIBUTE = "USERATTRIBUTE";
inline const TString USERFN_ATTRIBUTEINCLUDES = "USERATTRIBUTEINCLUDES";
inline const TString SYSFN_AGGREGATE = "__AGGREGATE";
inline const TString SYSFN_DISAGGREGATE = "__DISAGGREGATE";
inline const TString SYSFN_IN_SET = "__IN_SET";
inline const TString SYSFN_NOT_IN_SET = "__NOT_IN_SET";
inline const TString SYSFN_NARY_AND = "__NARY_AND";
inline const TString SYSFN_NARY_OR = "__NARY_OR";
inline const TString OPFN_EQUALS = "=";
inline const TString OPFN_GEQUAL = ">=";
inline const TString OPFN_LEQUAL = "<=";

} // namespace Expression
