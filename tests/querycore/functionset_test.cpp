/*
 * Tests overload resolution in FunctionSet, removal by signature or by name, iteration order, the
 * TYPE_ANY slot, placeholder expansion and the date encoders. Each test builds its own set from
 * functions made by Fn, so the tests share no state.
 */
#include "querycore/expression.h"

#include <gtest/gtest.h>

using namespace Expression;

namespace {
// Every function made here returns TYPE_REAL and only its name and argument types vary, so the
// return-type predicate in the removal test can never match TYPE_STR.
FunctionPtr Fn(const char* name, std::vector<Type> args, const char* formula = "") {
    return std::make_shared<Function>(name, 0u, TYPE_REAL, formula, std::move(args));
}
} // namespace

TEST(FunctionSet, PrefersExactMatchThenFewestConversions) {
    FunctionSet set;
    const FunctionPtr realReal = Fn("F", {TYPE_REAL, TYPE_REAL});
    const FunctionPtr intReal = Fn("F", {TYPE_INT, TYPE_REAL});
    const FunctionPtr strs = Fn("F", {TYPE_STR, TYPE_STR});
    set.AddFunction(realReal);
    set.AddFunction(intReal);
    set.AddFunction(strs);

    EXPECT_EQ(set.TryResolveFunction("F", {TYPE_REAL, TYPE_REAL}), realReal.get());
    EXPECT_EQ(set.TryResolveFunction("F", {TYPE_STR, TYPE_STR}), strs.get());
    // (int, int): realReal needs two conversions, intReal one.
    EXPECT_EQ(set.TryResolveFunction("F", {TYPE_INT, TYPE_INT}), intReal.get());
    // Arity must match, so one argument never resolves to a two-argument overload, and (bool, str)
    // finds no overload that fits.
    EXPECT_EQ(set.TryResolveFunction("F", {TYPE_STR}), nullptr);
    EXPECT_EQ(set.TryResolveFunction("F", {TYPE_BOOL, TYPE_STR}), nullptr);
    EXPECT_EQ(set.TryResolveFunction("G", {}), nullptr);
    EXPECT_EQ(set.TryResolveFunction("f", {TYPE_REAL, TYPE_REAL}), nullptr) << "names are exact";
}

TEST(FunctionSet, RemovesBySignatureOrByNameAndKeepsOrder) {
    FunctionSet set;
    set.AddFunction(Fn("A", {TYPE_INT}));
    set.AddFunction(Fn("B", {}));
    set.AddFunction(Fn("A", {TYPE_STR}));
    // Removing by name plus argument types drops only that overload, so the other A stays and
    // still resolves.
    set.RemoveFunctions("A", {TYPE_INT});
    EXPECT_EQ(set.Size(), 2u);
    EXPECT_EQ(set.TryResolveFunction("A", {TYPE_INT}), nullptr);
    EXPECT_NE(set.TryResolveFunction("A", {TYPE_STR}), nullptr);

    std::vector<TString> order;
    set.ForEach([&](const Function& f) { order.push_back(f.GetName()); });
    // ForEach visits entries in insertion order with the removed entry gone, so B, added second,
    // now comes before the remaining A.
    EXPECT_EQ(order, (std::vector<TString>{"B", "A"}));

    set.RemoveFunctions("A");
    // Removing by name alone drops every remaining overload named A.
    EXPECT_FALSE(set.HasFunction("A", nullptr));
    // The predicate is applied to B's entry: B takes no arguments, so the first check holds, and
    // Fn gave it a TYPE_REAL return, so the second fails.
    EXPECT_TRUE(set.HasFunction("B", [](const Function& f) { return f.GetArgTypes().empty(); }));
    EXPECT_FALSE(set.HasFunction("B", [](const Function& f) { return f.GetReturnType() == TYPE_STR; }));
}

TEST(FunctionSet, AnyTypeSlotAcceptsEverythingExactly) {
    FunctionSet set;
    set.AddFunction(Fn("COUNT", {TYPE_ANY}));
    // cost starts at 99, so the check shows that CheckArgs writes zero for an exact match rather
    // than leaving the value untouched.
    unsigned cost = 99;
    const Function* f = set.TryResolveFunction("COUNT", {TYPE_DATE});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CheckArgs({TYPE_DATE}, cost), MATCH_EXACT);
    EXPECT_EQ(cost, 0u);
}

TEST(ExpandVariablesInFormula, FillsPlaceholdersOnce) {
    // Substitution is a single pass, so the %3 supplied as the second value stays literal instead
    // of being expanded to c.
    EXPECT_EQ(ExpandVariablesInFormula("SUBSTR(%1, %2, %3)", {"a", "%3", "c"}), TString("SUBSTR(a, %3, c)"));
    // %% is kept as written, and %2 with no second value is left in place.
    EXPECT_EQ(ExpandVariablesInFormula("%1 %% %2", {"x"}), TString("x %% %2"));
}

TEST(Encoders, DateNamesRoundTripAndUnknownIsInvalid) {
    // Every date part from DP_year to DP_iso_weekday must round-trip through its name.
    for (int dp = DP_year; dp <= DP_iso_weekday; ++dp)
        EXPECT_EQ(EncodeDatePart(DatePartName(DatePart(dp))), dp);
    // A quoted, capitalised part name still encodes, while an unknown part yields DP_invalid.
    EXPECT_EQ(EncodeDatePart("'Week'"), DP_week);
    EXPECT_EQ(EncodeDatePart("fortnight"), DP_invalid);
    EXPECT_EQ(EncodeDateFunction("datetrunc"), DF_TRUNC);
    EXPECT_EQ(EncodeDateFunction("NOPE"), DF_INVALID);
    EXPECT_EQ(EncodeDateStartOfWeek("monday"), DSOW_monday);
    // An empty start of week means the default, which is distinct from an unknown name, which is
    // invalid.
    EXPECT_EQ(EncodeDateStartOfWeek(""), DSOW_default);
    EXPECT_EQ(EncodeDateStartOfWeek("someday"), DSOW_invalid);
    EXPECT_TRUE(IsISO8601DatePart(DP_iso_week));
    EXPECT_FALSE(IsISO8601DatePart(DP_week));
}
