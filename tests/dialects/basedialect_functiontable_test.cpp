/*
 * Tests how a dialect's function table is built and used: adding overloads with and without
 * replacement, removing them, aggregate flags and argument checks, identity functions that format
 * to literals for the current principal, the defaults the constructor adds, table functions,
 * dependent date functions and interface lookup. The helpers count overloads by walking the whole
 * function set, resolve and format a call in one step, switch attribute-based access control on
 * for a scope, and build a static identity resolver. Some tests rely on global state: the
 * access-control flag, the user attributes and the query identity scope. Each test resets the
 * state it sets.
 */
#include "ansidialect.h"

#include "core/errors.h"

#include <gtest/gtest.h>

using namespace Expression;

namespace {
// Walks every function in the set and counts those whose name and full argument type list both
// match, so a count of 2 shows that an add kept an earlier entry and a count of 1 shows that it
// replaced it.
size_t CountOverloads(const BaseDialect& d, const TString& name, const std::vector<Type>& types) {
    size_t n = 0;
    d.GetFunctionSet().ForEach([&](const Function& f) {
        if (f.GetName() == name && f.GetArgTypes() == types)
            ++n;
    });
    return n;
}

// Sets the global access-control flag on construction and always clears it on destruction,
// whatever it was before, so a dialect built inside the scope sees the flag and later code sees it
// off.
class ScopedAbac {
public:
    explicit ScopedAbac(bool on) { AttributeBasedAccessControl::SetEnabled(on); }
    ~ScopedAbac() { AttributeBasedAccessControl::SetEnabled(false); }
};

// Builds a resolver for a user principal with the given display name and groups; the display name
// defaults to empty and the group list to none.
std::shared_ptr<const IdentityResolver> Resolver(const char* name, const char* display = "",
                                                 std::vector<TString> groups = {}) {
    return std::make_shared<StaticIdentityResolver>(IdentityPrincipal::MakeUser(name, display),
                                                    std::move(groups));
}

// Resolves the overload for these argument types and formats it with the given argument texts; a
// failed resolution throws with the function's name, so the test fails with a message instead of
// dereferencing null.
TString Call(const BaseDialect& d, const TString& name, const std::vector<Type>& types,
             const std::vector<TString>& args) {
    const Function* f = d.TryResolveFunction(name, types);
    if (!f)
        throw std::runtime_error("no function " + name.ToUtf8());
    return f->Format(args, false);
}
} // namespace

// With replace false, a second add with the same signature leaves both entries (count 2), and
// resolution returns the first one added, ABS(x) rather than FABS(x).
TEST(BaseDialectTable, DuplicateAddKeepsBothUnlessReplaced) {
    AnsiDialect d;
    d.AddFunction1("ABS", 0, TYPE_REAL, "ABS(%1)", TYPE_REAL, false);
    d.AddFunction1("ABS", 0, TYPE_REAL, "FABS(%1)", TYPE_REAL, false);
    EXPECT_EQ(CountOverloads(d, "ABS", {TYPE_REAL}), 2u);
    // The first added still wins resolution.
    EXPECT_EQ(Call(d, "ABS", {TYPE_REAL}, {"x"}), TString("ABS(x)"));

    // With replace true, every existing overload with this name and these types is removed, so the
    // count falls from 2 to 1 and only MYABS is left.
    d.AddFunction1("ABS", 0, TYPE_REAL, "MYABS(%1)", TYPE_REAL, true);
    EXPECT_EQ(CountOverloads(d, "ABS", {TYPE_REAL}), 1u);
    EXPECT_EQ(Call(d, "ABS", {TYPE_REAL}, {"x"}), TString("MYABS(x)"));
}

TEST(BaseDialectTable, RemoveOneOverloadOrAll) {
    AnsiDialect d;
    d.AddFunctionInt1("F", 0, "F(%1)", false);
    d.AddFunction1("F", 0, TYPE_STR, "G(%1)", TYPE_STR, false);
    // With false, only the overload whose types match {TYPE_INT} is removed and the string
    // overload stays; with true and an empty type list, every overload named F goes, and
    // SupportsFunction then reports false.
    d.RemoveFunctions("F", false, {TYPE_INT});
    EXPECT_EQ(d.TryResolveFunction("F", {TYPE_INT}), nullptr);
    EXPECT_NE(d.TryResolveFunction("F", {TYPE_STR}), nullptr);
    d.RemoveFunctions("F", true, {});
    EXPECT_FALSE(d.SupportsFunction("F", nullptr));
}

TEST(BaseDialectTable, AggFunction2AlwaysHasAggregateFlagAndValidatesFraction) {
    AnsiDialect d;
    d.AddFunctionAgg2("PERCENTILE", 0, TYPE_REAL, "PERCENTILE_CONT(%2) WITHIN GROUP (ORDER BY %1)", "",
                      TYPE_REAL, TYPE_REAL, false);
    const Function* f = d.TryResolveFunction("PERCENTILE", {TYPE_REAL, TYPE_REAL});
    ASSERT_NE(f, nullptr);
    // Compared as one whole value, so any flag bit beyond the expected one would fail here.
    EXPECT_EQ(f->GetFlags(), 32u);

    // The fraction at index 1 must lie in [0, 1], bounds included: 1.0001 and -0.1 fall just
    // outside it, the integer 1 passes, and a string or a null real is refused.
    struct Case {
        DataValue value;
        bool accepted;
    } cases[] = {
        {DataValue::MakeReal(1.0), true},      {DataValue::MakeReal(0.0), true},
        {DataValue::MakeReal(0.5), true},      {DataValue::MakeReal(1.0001), false},
        {DataValue::MakeReal(-0.1), false},    {DataValue::MakeInt(1), true},
        {DataValue::MakeString("abc"), false}, {DataValue::Null(DataType::Real), false},
    };
    for (const Case& c : cases) {
        // An empty message means the value is accepted; the empty list says no other argument
        // values are known.
        const TString message = f->ValidateLocalArg(1, c.value, {});
        EXPECT_EQ(message.isEmpty(), c.accepted) << c.value.AsString().ToUtf8();
        if (!c.accepted) {
            EXPECT_TRUE(message.contains("PERCENTILE")) << message.ToUtf8();
            EXPECT_TRUE(message.contains("1")) << "names the argument index";
        }
    }
}

// Whether the attribute function exists depends on the flag at the time the dialect is built; the
// inner block's destructor clears the flag before the outer scope sets it again.
TEST(BaseDialectTable, UserAttributeOnlyWithAccessControlAtConstruction) {
    {
        ScopedAbac off(false);
        AnsiDialect d;
        EXPECT_EQ(d.TryResolveFunction(USERFN_ATTRIBUTE, {TYPE_LITERAL}), nullptr);
    }
    ScopedAbac on(true);
    AnsiDialect d;
    const Function* f = d.TryResolveFunction(USERFN_ATTRIBUTE, {TYPE_LITERAL});
    ASSERT_NE(f, nullptr);
    AttributeBasedAccessControl::SetUserAttributes({{"region", {"EMEA", "APAC"}}});
    // The attribute has two values and only the first, EMEA, is written, as a quoted literal; an
    // unknown attribute is written as NULL.
    EXPECT_EQ(f->Format({"region"}, false), TString("'EMEA'"));
    EXPECT_EQ(f->Format({"missing"}, false), TString("NULL"));
    AttributeBasedAccessControl::SetUserAttributes({});
}

// A principal containing a backslash splits into domain and account: "CORP\\alice" gives 'CORP'
// and 'alice', while plain "alice" gives an empty domain ''. The apostrophe in the full name is
// doubled inside the literal.
TEST(BaseDialectTable, IdentityFunctionsWriteLiteralsForThePrincipal) {
    AnsiDialect d;
    struct Case {
        const char* principal;
        const char* domain;
        const char* user;
    } cases[] = {{"CORP\\alice", "'CORP'", "'alice'"}, {"alice", "''", "'alice'"}};
    for (const Case& c : cases) {
        QueryIdentityContext::Scope scope(Resolver(c.principal, "Alice O'Hara"));
        EXPECT_EQ(Call(d, USERFN_USERDOMAIN, {}, {}), TString(c.domain)) << c.principal;
        EXPECT_EQ(Call(d, USERFN_USERNAME, {}, {}), TString(c.user)) << c.principal;
        EXPECT_EQ(Call(d, USERFN_CURRENTUSER, {}, {}), TString(c.user)) << c.principal;
        EXPECT_EQ(Call(d, USERFN_FULLNAME, {}, {}), TString("'Alice O''Hara'"));
    }
}

// Each check formats to a constant predicate, (1=1) or (1=0). An account matches when bare or
// qualified by the principal's own domain; OTHER\\alice fails because the domain differs.
TEST(BaseDialectTable, IsUserNameTakesTheBareAccountInThePrincipalsDomain) {
    AnsiDialect d;
    QueryIdentityContext::Scope scope(Resolver("CORP\\alice", "Alice", {"analysts"}));
    EXPECT_EQ(Call(d, USERFN_ISUSERNAME, {TYPE_LITERAL}, {"alice"}), TString("(1=1)"));
    EXPECT_EQ(Call(d, USERFN_ISUSERNAME, {TYPE_LITERAL}, {"CORP\\alice"}), TString("(1=1)"));
    EXPECT_EQ(Call(d, USERFN_ISUSERNAME, {TYPE_LITERAL}, {"OTHER\\alice"}), TString("(1=0)"));
    EXPECT_EQ(Call(d, USERFN_ISUSERNAME, {TYPE_LITERAL}, {"bob"}), TString("(1=0)"));
    EXPECT_EQ(Call(d, USERFN_ISFULLNAME, {TYPE_LITERAL}, {"Alice"}), TString("(1=1)"));
    EXPECT_EQ(Call(d, USERFN_ISMEMBEROF, {TYPE_LITERAL}, {"analysts"}), TString("(1=1)"));
    EXPECT_EQ(Call(d, USERFN_ISMEMBEROF, {TYPE_LITERAL}, {"admins"}), TString("(1=0)"));
    // Account and group names ignore case; the full name is shown text and matches exactly.
    EXPECT_EQ(Call(d, USERFN_ISUSERNAME, {TYPE_LITERAL}, {"ALICE"}), TString("(1=1)"));
    EXPECT_EQ(Call(d, USERFN_ISUSERNAME, {TYPE_LITERAL}, {"corp\\Alice"}), TString("(1=1)"));
    EXPECT_EQ(Call(d, USERFN_ISMEMBEROF, {TYPE_LITERAL}, {"ANALYSTS"}), TString("(1=1)"));
    EXPECT_EQ(Call(d, USERFN_ISFULLNAME, {TYPE_LITERAL}, {"alice"}), TString("(1=0)"));
}

// With no identity scope in place, the user name is the empty literal and no group membership
// holds.
TEST(BaseDialectTable, WithoutResolverIdentityIsAnonymous) {
    AnsiDialect d;
    EXPECT_EQ(Call(d, USERFN_USERNAME, {}, {}), TString("''"));
    EXPECT_EQ(Call(d, USERFN_ISMEMBEROF, {TYPE_LITERAL}, {"analysts"}), TString("(1=0)"));
}

// Expected order: the forecast functions, then the legacy functions, then the 8 identity
// functions, COUNT, and the pass-throughs starting with SYSFN_AGGREGATE. The extra count is 8 + 1
// + 14 = 23.
TEST(BaseDialectTable, ConstructorAddsTheDefaultFunctionsInOrder) {
    AnsiDialect d;
    std::vector<TString> names;
    d.GetFunctionSet().ForEach([&](const Function& f) { names.push_back(f.GetName()); });
    const size_t forecast = GetForecastFunctions().size();
    const size_t legacy = GetLegacyTCFunctions(false).size();
    // 8 identity functions, the COUNT macro, 7 aggregate and 7 disaggregate pass-throughs.
    ASSERT_EQ(names.size(), forecast + legacy + 8 + 1 + 14);
    // A slice of 10 entries starting after the forecast and legacy functions: the 8 identity
    // functions, COUNT and the first pass-through.
    const std::vector<TString> identity(names.begin() + long(forecast + legacy),
                                        names.begin() + long(forecast + legacy + 10));
    EXPECT_EQ(identity,
              (std::vector<TString>{USERFN_USERNAME, USERFN_USERDOMAIN, USERFN_ISUSERNAME, USERFN_CURRENTUSER,
                                    USERFN_ISCURRENTUSER, USERFN_FULLNAME, USERFN_ISFULLNAME,
                                    USERFN_ISMEMBEROF, "COUNT", SYSFN_AGGREGATE}));
    // COUNT on a string resolves to a macro that wraps its argument in ISNULL.
    const Function* count = d.TryResolveFunction("COUNT", {TYPE_STR});
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->IsMacro());
    EXPECT_EQ(count->Format({"x"}, false), TString("COUNT(ISNULL(x))"));
    EXPECT_EQ(count->GetTrailingText(), TString("!"));
    // For a date argument the pass-through returns a date type.
    const Function* agg = d.TryResolveFunction(SYSFN_AGGREGATE, {TYPE_DATE});
    ASSERT_NE(agg, nullptr);
    EXPECT_EQ(agg->GetReturnType(), TYPE_DATE);
    EXPECT_TRUE(d.GetSupportedAggTypes().empty());
}

// Asking to replace a table function throws even when none exists yet. A second add under the same
// name also throws, even with different argument types, so each name is held at most once.
TEST(BaseDialectTable, TableFunctionsCannotBeReplacedOrDuplicated) {
    AnsiDialect d;
    auto fn = std::make_shared<TableFunction>("UNNEST", std::vector<Type>{TYPE_STR});
    EXPECT_THROW(d.AddTableFunction(fn, true), LogicException);
    d.AddTableFunction(fn, false);
    try {
        d.AddTableFunction(std::make_shared<TableFunction>("UNNEST", std::vector<Type>{}), false);
        FAIL() << "expected a logic exception";
    } catch (const LogicException& e) {
        EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/main/db/BaseDialect"));
        // Only the prefix of the tag name is checked.
        EXPECT_TRUE(e.GetError().GetTagName().startsWith("LogicException_LogicAssert_0x"));
    }
}

// A dependent date function resolves only when its literal part has a keyword or a special
// formula: year does, and iso-week does only after a formula is added.
TEST(BaseDialectTable, DependentDateFunctionNeedsAFormulaForItsPart) {
    AnsiDialect d;
    d.AddDatepartFunction1("DATEPART", TYPE_INT, "EXTRACT(%1 FROM %2)", TYPE_DATE, false);
    FunctionReference ref{"DATEPART", {TYPE_LITERAL, TYPE_DATE}, {"year"}};
    EXPECT_NE(d.ResolveDependentFunction(ref, true), nullptr);
    // ISO week has no keyword in this dialect and no special formula.
    ref.literalArgs = {"iso-week"};
    EXPECT_EQ(d.ResolveDependentFunction(ref, true), nullptr);
    d.AddSpecialDatepartFormula(DF_PART, DP_iso_week, "ISO_WEEK(%2)");
    EXPECT_NE(d.ResolveDependentFunction(ref, true), nullptr);
    // With checkArgs, a match that needs a conversion is refused.
    d.AddFunction1("NEEDSREAL", 0, TYPE_REAL, "N(%1)", TYPE_REAL, false);
    // With checkArgs true, an INT argument for a REAL parameter is refused; with false, the same
    // call resolves.
    EXPECT_EQ(d.ResolveDependentFunction({"NEEDSREAL", {TYPE_INT}, {}}, true), nullptr);
    EXPECT_NE(d.ResolveDependentFunction({"NEEDSREAL", {TYPE_INT}, {}}, false), nullptr);
}

// Only a BaseDialect request is answered. The slot gets the address of the BaseDialect subobject,
// which need not equal &d, hence the cast. An SQLDialect request stays not found and leaves its
// slot null.
TEST(BaseDialectTable, GetInterfaceAnswersOnlyTheBaseDialectKind) {
    AnsiDialect d;
    void* slot = nullptr;
    Interface::Dialect request{DialectInterface::BaseDialect, &slot};
    d.GetInterface(request);
    EXPECT_TRUE(request.found);
    EXPECT_EQ(slot, static_cast<const void*>(static_cast<const BaseDialect*>(&d)));
    void* other = nullptr;
    Interface::Dialect sqlRequest{DialectInterface::SQLDialect, &other};
    d.GetInterface(sqlRequest);
    EXPECT_FALSE(sqlRequest.found);
    EXPECT_EQ(other, nullptr);
}
