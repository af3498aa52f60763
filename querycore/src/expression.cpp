/*
 * Implements the function model: type names, argument matching by conversion cost, the overload
 * set, and the tables that encode date functions, date parts and starts of week. FunctionSet keeps
 * each entry both in a by-name index and in an insertion-ordered list, so every add and remove
 * touches both. Resolution asks each overload's CheckArgs, which sums ConversionCost over the
 * arguments. The forecast and legacy table-calculation lists are built from a Function subclass
 * with empty formulas.
 */
#include "querycore/expression.h"

#include <algorithm>
#include <limits>

namespace Expression {

namespace {
// Erase-remove idiom: keeps the survivors in order and shrinks the vector once.
template <class V, class P> void EraseIf(V& v, P pred) {
    v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}
} // namespace

const char* TypeName(Type type) {
    switch (type) {
    case TYPE_BOOL:
        return "bool";
    case TYPE_REAL:
        return "real";
    case TYPE_INT:
        return "int";
    case TYPE_STR:
        return "str";
    case TYPE_DATETIME:
        return "datetime";
    case TYPE_DATE:
        return "date";
    case TYPE_LITERAL:
        return "literal";
    case TYPE_TUPLE:
        return "tuple";
    case TYPE_SPATIAL:
        return "spatial";
    case TYPE_ANY:
        return "any";
    }
    return "unknown";
}

Function::Function(TString name, unsigned flags, Type returnType, TString formula, std::vector<Type> argTypes,
                   TString trailingText)
    : m_name(std::move(name)), m_flags(flags), m_returnType(returnType), m_formula(std::move(formula)),
      m_argTypes(std::move(argTypes)), m_trailingText(std::move(trailingText)) {}

Function::Function(TString name, unsigned flags, Type returnType, bool varArgs)
    : m_name(std::move(name)), m_flags(flags), m_returnType(returnType), m_varArgs(varArgs) {}

TString Function::GetRawFormula(bool withTrailingText) const {
    return withTrailingText ? m_formula + m_trailingText : m_formula;
}

// Only three widenings cost 1, and they are one-way: REAL to INT returns -1. An "any" slot costs 0
// for every given type.
int ConversionCost(Type given, Type wanted) {
    if (given == wanted || wanted == TYPE_ANY)
        return 0;
    if ((given == TYPE_INT && wanted == TYPE_REAL) || (given == TYPE_DATE && wanted == TYPE_DATETIME) ||
        (given == TYPE_BOOL && wanted == TYPE_INT))
        return 1;
    return -1;
}

// Example: declared (REAL, DATETIME) and given (INT, DATE) gives cost 2 and MATCH_CONVERTED; given
// (INT, STR) stops at the second argument with MATCH_WRONG_TYPES. Varargs functions defer entirely
// to CheckVarargs.
int Function::CheckArgs(const std::vector<Type>& types, unsigned& cost) const {
    cost = 0;
    if (IsVarArgs())
        return CheckVarargs(types, cost);
    if (types.size() != m_argTypes.size())
        return MATCH_WRONG_COUNT;
    for (size_t i = 0; i < types.size(); ++i) {
        const int c = ConversionCost(types[i], m_argTypes[i]);
        if (c < 0)
            return MATCH_WRONG_TYPES;
        cost += unsigned(c);
    }
    return cost == 0 ? MATCH_EXACT : MATCH_CONVERTED;
}

// The base accepts any argument list as exact at cost 0; subclasses override this to check their
// arguments.
int Function::CheckVarargs(const std::vector<Type>&, unsigned& cost) const {
    cost = 0;
    return MATCH_EXACT;
}

TString Function::Format(const std::vector<TString>& args, bool) const {
    return ExpandVariablesInFormula(m_formula, args);
}

TString Function::ValidateLocalArg(size_t, const DataValue&,
                                   const std::vector<std::pair<size_t, DataValue>>&) const {
    return {};
}

bool Function::HasLocalStringArgs() const {
    for (Type t : m_argTypes)
        if (t == TYPE_LITERAL)
            return true;
    return false;
}

// The Entry is copied into the name bucket and moved into the ordered list, so both share one
// Function. Duplicate signatures are kept, and the earlier one resolves first.
void FunctionSet::AddFunction(FunctionPtr fn) {
    Entry e{m_nextSequence++, std::move(fn)};
    m_byName[e.fn->GetName()].push_back(e);
    m_ordered.push_back(std::move(e));
}

// A later table function with the same name replaces the earlier one. The name is copied before fn
// is moved from.
void FunctionSet::AddTableFunction(TableFunctionPtr fn) {
    const TString name = fn->GetFunctionName();
    m_tableFunctions[name] = std::move(fn);
}

// Removes every overload of the name; table functions of that name stay.
void FunctionSet::RemoveFunctions(const TString& name) {
    m_byName.erase(name);
    EraseIf(m_ordered, [&](const Entry& e) { return e.fn->GetName() == name; });
}

// Matches exact argument-type vectors only. An emptied bucket is erased so that lookups and
// HasFunction see the name as absent. An unknown name does nothing.
void FunctionSet::RemoveFunctions(const TString& name, const std::vector<Type>& types) {
    const auto it = m_byName.find(name);
    if (it == m_byName.end())
        return;
    auto sameSignature = [&](const Entry& e) {
        return e.fn->GetName() == name && e.fn->GetArgTypes() == types;
    };
    EraseIf(it->second, sameSignature);
    if (it->second.empty())
        m_byName.erase(it);
    EraseIf(m_ordered, sameSignature);
}

// m_nextSequence is not reset, so sequences stay increasing across a Clear.
void FunctionSet::Clear() {
    m_byName.clear();
    m_ordered.clear();
    m_tableFunctions.clear();
}

// The first exact overload returns at once. Among converted ones, only a strictly lower cost
// replaces the best, so the earliest wins a tie. Example: f(REAL, REAL) added before f(INT, REAL)
// with (INT, INT) given costs 2 and 1, so the second is chosen. Returns null when the name is
// unknown or nothing matches.
const Function* FunctionSet::TryResolveFunction(const TString& name, const std::vector<Type>& types) const {
    const auto it = m_byName.find(name);
    if (it == m_byName.end())
        return nullptr;
    const Function* best = nullptr;
    unsigned bestCost = std::numeric_limits<unsigned>::max();
    for (const Entry& e : it->second) {
        unsigned cost = 0;
        const int kind = e.fn->CheckArgs(types, cost);
        if (kind == MATCH_EXACT)
            return e.fn.get();
        if (kind == MATCH_CONVERTED && cost < bestCost) {
            best = e.fn.get();
            bestCost = cost;
        }
    }
    return best;
}

// Literal argument texts play no part in resolution.
const Function* FunctionSet::TryResolveFunction(const FunctionReference& reference) const {
    return TryResolveFunction(reference.name, reference.argTypes);
}

const TableFunction* FunctionSet::TryResolveTableFunction(const TString& name) const {
    const auto it = m_tableFunctions.find(name);
    return it == m_tableFunctions.end() ? nullptr : it->second.get();
}

// A null predicate makes any overload of the name count.
bool FunctionSet::HasFunction(const TString& name,
                              const std::function<bool(const Function&)>& predicate) const {
    const auto it = m_byName.find(name);
    if (it == m_byName.end())
        return false;
    for (const Entry& e : it->second)
        if (!predicate || predicate(*e.fn))
            return true;
    return false;
}

void FunctionSet::ForEach(const std::function<void(const Function&)>& visit) const {
    for (const Entry& e : m_ordered)
        visit(*e.fn);
}

std::vector<FunctionPtr> FunctionSet::GetOverloads(const TString& name) const {
    std::vector<FunctionPtr> out;
    const auto it = m_byName.find(name);
    if (it != m_byName.end())
        for (const Entry& e : it->second)
            out.push_back(e.fn);
    return out;
}

TString ExpandVariablesInFormula(const TString& formula, const std::vector<TString>& args) {
    return SubstitutePlaceholders(formula, args);
}

namespace {
struct Named {
    const char* name;
    int value;
};
const Named kDateFunctions[] = {{"DATENAME", DF_NAME},    {"DATEPART", DF_PART},   {"DATEADD", DF_ADD},
                                {"DATEDIFF", DF_DIFF},    {"DATETRUNC", DF_TRUNC}, {"DATEPARSE", DF_PARSE},
                                {"DATEFORMAT", DF_FORMAT}};
const Named kDateParts[] = {{"year", DP_year},         {"quarter", DP_quarter},
                            {"month", DP_month},       {"dayofyear", DP_dayofyear},
                            {"day", DP_day},           {"weekday", DP_weekday},
                            {"week", DP_week},         {"hour", DP_hour},
                            {"minute", DP_minute},     {"second", DP_second},
                            {"iso-year", DP_iso_year}, {"iso-quarter", DP_iso_quarter},
                            {"iso-week", DP_iso_week}, {"iso-weekday", DP_iso_weekday}};
const Named kStartsOfWeek[] = {{"sunday", DSOW_sunday},     {"monday", DSOW_monday},
                               {"tuesday", DSOW_tuesday},   {"wednesday", DSOW_wednesday},
                               {"thursday", DSOW_thursday}, {"friday", DSOW_friday},
                               {"saturday", DSOW_saturday}};

// Literal arguments may arrive quoted, as the query text wrote them.
TString Unquote(const TString& text) {
    // Trims, then strips one matching pair of quotes: "'year'" becomes year. A lone quote is kept
    // because it is shorter than two characters, and mismatched quotes are kept as well.
    const TString t = text.trimmed();
    if (t.size() >= 2 && (t.front() == u'\'' || t.front() == u'"') && t.back() == t.front())
        return t.mid(1, t.size() - 2);
    return t;
}

// Returns the first table entry that Equals the unquoted text, with flag 0, or `invalid` when none
// matches.
template <size_t N> int Encode(const Named (&table)[N], const TString& text, int invalid) {
    const TString t = Unquote(text);
    for (const Named& n : table)
        if (t.Equals(n.name, 0))
            return n.value;
    return invalid;
}

// Reverse lookup: empty for values not in the table, including the invalid codes.
template <size_t N> TString Name(const Named (&table)[N], int value) {
    for (const Named& n : table)
        if (n.value == value)
            return n.name;
    return {};
}

// Table calculations are computed by the query layer, so they carry no SQL formula.
class TableCalcFunction : public Function {
public:
    using Function::Function;
    bool IsTableCalc() const override { return true; }
};

// Every table calculation gets FN_SYSTEM and an empty formula.
FunctionPtr TableCalc(const char* name, Type ret, std::vector<Type> args) {
    return std::make_shared<TableCalcFunction>(name, FN_SYSTEM, ret, TString(), std::move(args));
}
} // namespace

DateFunction EncodeDateFunction(const TString& name) {
    return DateFunction(Encode(kDateFunctions, name, DF_INVALID));
}
TString DateFunctionName(DateFunction df) {
    return Name(kDateFunctions, df);
}
DatePart EncodeDatePart(const TString& text) {
    return DatePart(Encode(kDateParts, text, DP_invalid));
}
TString DatePartName(DatePart dp) {
    return Name(kDateParts, dp);
}

// Empty text, including a quoted empty "''", is the default start of week before any lookup;
// unknown names give DSOW_invalid.
DateStartOfWeek EncodeDateStartOfWeek(const TString& text) {
    if (Unquote(text).isEmpty())
        return DSOW_default;
    return DateStartOfWeek(Encode(kStartsOfWeek, text, DSOW_invalid));
}

// Relies on the ISO parts being numbered contiguously, from DP_iso_year to DP_iso_weekday.
bool IsISO8601DatePart(DatePart dp) {
    return dp >= DP_iso_year && dp <= DP_iso_weekday;
}

// Every DataType not listed, including Unknown, maps to TYPE_ANY.
Type ExprTypeFromDataType(DataType type) {
    switch (type) {
    case DataType::Bool:
        return TYPE_BOOL;
    case DataType::Int:
        return TYPE_INT;
    case DataType::Real:
        return TYPE_REAL;
    case DataType::String:
        return TYPE_STR;
    case DataType::Date:
        return TYPE_DATE;
    case DataType::DateTime:
        return TYPE_DATETIME;
    case DataType::Spatial:
        return TYPE_SPATIAL;
    case DataType::Tuple:
        return TYPE_TUPLE;
    default:
        return TYPE_ANY;
    }
}

// LITERAL maps to String, so converting back gives TYPE_STR, not TYPE_LITERAL. ANY and other
// unlisted types become Unknown.
DataType DataTypeFromExprType(Type type) {
    switch (type) {
    case TYPE_BOOL:
        return DataType::Bool;
    case TYPE_INT:
        return DataType::Int;
    case TYPE_REAL:
        return DataType::Real;
    case TYPE_STR:
    case TYPE_LITERAL:
        return DataType::String;
    case TYPE_DATE:
        return DataType::Date;
    case TYPE_DATETIME:
        return DataType::DateTime;
    case TYPE_SPATIAL:
        return DataType::Spatial;
    case TYPE_TUPLE:
        return DataType::Tuple;
    default:
        return DataType::Unknown;
    }
}

// Built once; each call returns the same vector.
const std::vector<FunctionPtr>& GetForecastFunctions() {
    static const std::vector<FunctionPtr> functions = {
        TableCalc("MODEL_QUANTILE", TYPE_REAL, {TYPE_REAL, TYPE_REAL, TYPE_ANY}),
        TableCalc("MODEL_PERCENTILE", TYPE_REAL, {TYPE_REAL, TYPE_REAL, TYPE_ANY}),
        TableCalc("FORECAST_INDICATOR", TYPE_STR, {}),
    };
    return functions;
}

// Builds a new vector on each call; PREVIOUS_VALUE is appended last only when includeHidden is
// set.
std::vector<FunctionPtr> GetLegacyTCFunctions(bool includeHidden) {
    std::vector<FunctionPtr> functions = {
        TableCalc("INDEX", TYPE_INT, {}),
        TableCalc("SIZE", TYPE_INT, {}),
        TableCalc("FIRST", TYPE_INT, {}),
        TableCalc("LAST", TYPE_INT, {}),
        TableCalc("RUNNING_SUM", TYPE_REAL, {TYPE_REAL}),
        TableCalc("RUNNING_AVG", TYPE_REAL, {TYPE_REAL}),
        TableCalc("WINDOW_SUM", TYPE_REAL, {TYPE_REAL}),
        TableCalc("LOOKUP", TYPE_ANY, {TYPE_ANY, TYPE_INT}),
    };
    if (includeHidden)
        functions.push_back(TableCalc("PREVIOUS_VALUE", TYPE_ANY, {TYPE_ANY}));
    return functions;
}

} // namespace Expression
