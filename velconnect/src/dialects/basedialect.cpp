/*
 * Holds a SQL dialect's identity (class name and version), its registry of scalar, aggregate and
 * table functions, and the aggregate types it supports, all kept in the Impl object the dialect
 * owns. The constructor seeds the function set with forecast, legacy, user-identity and system
 * aggregate functions. Callers then add, replace or remove entries; every AddFunction variant ends
 * in AddFunction. TryResolveFunction, SupportsFunction and ResolveDependentFunction all read that
 * same function set, so later additions and removals change what resolves.
 */
#include "basedialect_impl.h"
#include "dialectfunctions.h"

using Expression::Type;

// Every seed function is added with replace false, so no earlier entry is removed first; they
// enter the function set in the order written here.
BaseDialect::BaseDialect(const TString& dbClass, const VersionNumber& version) : m_pImpl(new Impl) {
    m_pImpl->dbClass = dbClass;
    m_pImpl->version = version;

    for (const Expression::FunctionPtr& fn : Expression::GetForecastFunctions())
        AddFunction(fn, false);
    for (const Expression::FunctionPtr& fn : Expression::GetLegacyTCFunctions(false))
        AddFunction(fn, false);
    AddFunction(std::make_shared<UserNameFunction>(this), false);
    AddFunction(std::make_shared<UserDomainFunction>(this), false);
    AddFunction(std::make_shared<IsUserNameFunction>(this), false);
    // The user attribute function is registered only if attribute-based access control is enabled
    // while the dialect is being built; the check is not repeated later.
    if (AttributeBasedAccessControl::IsEnabled())
        AddFunction(std::make_shared<UserAttributeFunction>(this), false);
    // The same user-name classes are registered a second time under the current-user function
    // identifiers, giving each class two entries.
    AddFunction(std::make_shared<UserNameFunction>(this, Expression::USERFN_CURRENTUSER), false);
    AddFunction(std::make_shared<IsUserNameFunction>(this, Expression::USERFN_ISCURRENTUSER), false);
    AddFunction(std::make_shared<FullNameFunction>(this), false);
    AddFunction(std::make_shared<IsFullNameFunction>(this), false);
    AddFunction(std::make_shared<IsMemberOfFunction>(this), false);
    // COUNT accepts any argument type and expands to this formula, with the argument substituted
    // at %1.
    AddFunction(std::make_shared<MacroFunction>("COUNT", Expression::TYPE_INT, "COUNT(ISNULL(%1))",
                                                std::vector<Type>{Expression::TYPE_ANY}),
                false);
    // One SysAggregate and then one SysDisggregate is added for each of these seven types, in this
    // order.
    const Type sysTypes[] = {Expression::TYPE_BOOL,   Expression::TYPE_INT,      Expression::TYPE_REAL,
                             Expression::TYPE_STR,    Expression::TYPE_DATETIME, Expression::TYPE_DATE,
                             Expression::TYPE_SPATIAL};
    for (Type t : sysTypes)
        AddFunction(std::make_shared<SysAggregate>(t), false);
    for (Type t : sysTypes)
        AddFunction(std::make_shared<SysDisggregate>(t), false);
}

BaseDialect::~BaseDialect() {
    // m_pImpl is created in the constructor and freed here with the dialect.
    delete m_pImpl;
}

const TString& BaseDialect::GetDialectClass() const {
    return m_pImpl->dbClass;
}
const VersionNumber& BaseDialect::GetDialectVersion() const {
    return m_pImpl->version;
}
// Hands out a mutable reference from a const method; this compiles because functionSet is declared
// mutable in Impl, so holders of a const dialect can still change its functions.
Expression::FunctionSet& BaseDialect::GetFunctionSetMutable() const {
    return m_pImpl->functionSet;
}
const Expression::IFunctionSet& BaseDialect::GetFunctionSet() const {
    return m_pImpl->functionSet;
}
const std::set<AggType>& BaseDialect::GetSupportedAggTypes() const {
    return m_pImpl->supportedAggs;
}

// Returns whatever the function set resolves for this name and these argument types, which may be
// null.
const Expression::Function* BaseDialect::TryResolveFunction(const TString& name,
                                                            const std::vector<Type>& argTypes) const {
    return m_pImpl->functionSet.TryResolveFunction(name, argTypes);
}

bool BaseDialect::SupportsFunction(const TString& name,
                                   const std::function<bool(const Expression::Function&)>& predicate) const {
    return GetFunctionSet().HasFunction(name, predicate);
}

// Resolves a function that another function depends on. A date function whose first literal
// argument names a part is refused up front when the dialect has neither a special formula nor a
// formatted part for that pair, so the dependency resolves to null instead of to a function that
// cannot be written.
const Expression::Function*
BaseDialect::ResolveDependentFunction(const Expression::FunctionReference& reference, bool checkArgs) const {
    const Expression::DateFunction df = Expression::EncodeDateFunction(reference.name);
    // Without literal arguments the part is invalid, and the up-front check is skipped.
    const Expression::DatePart dp = reference.literalArgs.empty()
                                        ? Expression::DP_invalid
                                        : Expression::EncodeDatePart(reference.literalArgs.front());
    if (df != Expression::DF_INVALID && dp != Expression::DP_invalid && !HasSpecialDatepartFormula(df, dp) &&
        FormatDatepart(df, dp).isEmpty())
        return nullptr;

    const Expression::Function* fn = m_pImpl->functionSet.TryResolveFunction(reference);
    // With checkArgs, only an exact match of the reference's argument types is kept; any weaker
    // match gives null. The reported cost is not used.
    if (checkArgs && fn) {
        unsigned cost = 0;
        if (fn->CheckArgs(reference.argTypes, cost) != Expression::MATCH_EXACT)
            return nullptr;
    }
    return fn;
}

// Only a request for the BaseDialect kind that has a slot is answered. The static_cast to const
// BaseDialect* stores the address of this BaseDialect part, not of the most-derived object, and
// sets found. Any other request comes back unchanged.
Interface::Dialect& BaseDialect::GetInterface(Interface::Dialect& request) const {
    if (request.kind == DialectInterface::BaseDialect && request.slot) {
        *request.slot = const_cast<void*>(static_cast<const void*>(static_cast<const BaseDialect*>(this)));
        request.found = true;
    }
    return request;
}

void BaseDialect::SetDbClass(const TString& dbClass) {
    m_pImpl->dbClass = dbClass;
}
void BaseDialect::SetVersion(const VersionNumber& version) {
    m_pImpl->version = version;
}
void BaseDialect::SetStartOfWeekSupport(bool supported) {
    m_pImpl->startOfWeekSupported = supported;
}

// With replace, every entry with this function's name and argument types is removed before the
// add, so the new one stands alone; without it nothing is removed.
void BaseDialect::AddFunction(std::shared_ptr<const Expression::Function> fn, bool replace) {
    if (replace)
        m_pImpl->functionSet.RemoveFunctions(fn->GetName(), fn->GetArgTypes());
    m_pImpl->functionSet.AddFunction(std::move(fn));
}

void BaseDialect::AddFunctions(const std::vector<std::shared_ptr<const Expression::Function>>& fns) {
    for (const auto& fn : fns)
        AddFunction(fn, false);
}

namespace {
// Builds a plain Function. The AddFunctionN helpers below differ only in how many argument types
// they pass, and the Int and Real variants also fix the types: AddFunctionInt2, for example,
// registers a TYPE_INT function of two TYPE_INT arguments.
std::shared_ptr<const Expression::Function> Plain(const TString& name, unsigned flags, Type ret,
                                                  const TString& formula, std::vector<Type> args) {
    return std::make_shared<Expression::Function>(name, flags, ret, formula, std::move(args));
}
} // namespace

void BaseDialect::AddFunction0(const TString& name, unsigned flags, Type ret, const TString& formula,
                               bool replace) {
    AddFunction(Plain(name, flags, ret, formula, {}), replace);
}
void BaseDialect::AddFunction1(const TString& name, unsigned flags, Type ret, const TString& formula, Type a1,
                               bool replace) {
    AddFunction(Plain(name, flags, ret, formula, {a1}), replace);
}
void BaseDialect::AddFunction2(const TString& name, unsigned flags, Type ret, const TString& formula, Type a1,
                               Type a2, bool replace) {
    AddFunction(Plain(name, flags, ret, formula, {a1, a2}), replace);
}
void BaseDialect::AddFunction3(const TString& name, unsigned flags, Type ret, const TString& formula, Type a1,
                               Type a2, Type a3, bool replace) {
    AddFunction(Plain(name, flags, ret, formula, {a1, a2, a3}), replace);
}
void BaseDialect::AddFunction4(const TString& name, unsigned flags, Type ret, const TString& formula, Type a1,
                               Type a2, Type a3, Type a4, bool replace) {
    AddFunction(Plain(name, flags, ret, formula, {a1, a2, a3, a4}), replace);
}
void BaseDialect::AddFunctionInt0(const TString& name, unsigned flags, const TString& formula, bool replace) {
    AddFunction(Plain(name, flags, Expression::TYPE_INT, formula, {}), replace);
}
void BaseDialect::AddFunctionInt1(const TString& name, unsigned flags, const TString& formula, bool replace) {
    AddFunction(Plain(name, flags, Expression::TYPE_INT, formula, {Expression::TYPE_INT}), replace);
}
void BaseDialect::AddFunctionInt2(const TString& name, unsigned flags, const TString& formula, bool replace) {
    AddFunction(
        Plain(name, flags, Expression::TYPE_INT, formula, {Expression::TYPE_INT, Expression::TYPE_INT}),
        replace);
}
void BaseDialect::AddFunctionReal0(const TString& name, unsigned flags, const TString& formula,
                                   bool replace) {
    AddFunction(Plain(name, flags, Expression::TYPE_REAL, formula, {}), replace);
}
void BaseDialect::AddFunctionReal1(const TString& name, unsigned flags, const TString& formula,
                                   bool replace) {
    AddFunction(Plain(name, flags, Expression::TYPE_REAL, formula, {Expression::TYPE_REAL}), replace);
}
void BaseDialect::AddFunctionReal2(const TString& name, unsigned flags, const TString& formula,
                                   bool replace) {
    AddFunction(
        Plain(name, flags, Expression::TYPE_REAL, formula, {Expression::TYPE_REAL, Expression::TYPE_REAL}),
        replace);
}

// A one-argument aggregate built as a plain Function, with trailingText passed to the Function
// constructor after the argument types.
void BaseDialect::AddFunctionAgg(const TString& name, unsigned flags, Type ret, const TString& formula,
                                 const TString& trailingText, Type argType, bool replace) {
    AddFunction(std::make_shared<Expression::Function>(name, flags, ret, formula, std::vector<Type>{argType},
                                                       trailingText),
                replace);
}

// The flags parameter is unnamed and unused, because an AggFunction is constructed without flags.
void BaseDialect::AddFunctionAgg2(const TString& name, unsigned, Type ret, const TString& formula,
                                  const TString& trailingText, Type arg1, Type arg2, bool replace) {
    AddFunction(
        std::make_shared<AggFunction>(name, ret, formula, std::vector<Type>{arg1, arg2}, trailingText),
        replace);
}

// Table functions are never replaced, and a name already in the set is a logic error; both
// conditions are asserted before the add.
void BaseDialect::AddTableFunction(std::shared_ptr<const Expression::TableFunction> fn, bool replace) {
    VEL_LOGIC_ASSERT(!replace, "!bReplace", kBaseDialectSource);
    VEL_LOGIC_ASSERT(m_pImpl->functionSet.TryResolveTableFunction(fn->GetFunctionName()) == nullptr,
                     "nullptr == m_pImpl->m_functionSet.TryResolveTableFunction(func->GetFunctionName())",
                     kBaseDialectSource);
    m_pImpl->functionSet.AddTableFunction(std::move(fn));
}

void BaseDialect::AddSupportedAgg(AggType agg) {
    m_pImpl->supportedAggs.insert(agg);
}

// With allOverloads, every function of this name goes and argTypes is ignored; otherwise only the
// entries matching argTypes are removed.
void BaseDialect::RemoveFunctions(const TString& name, bool allOverloads, const std::vector<Type>& argTypes) {
    if (allOverloads)
        m_pImpl->functionSet.RemoveFunctions(name);
    else
        m_pImpl->functionSet.RemoveFunctions(name, argTypes);
}
