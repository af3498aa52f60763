// Function objects whose SQL is computed: AND/OR, IN sets, raw SQL, SPLIT and the user-attribute functions.
#include "testsqldialect.h"

#include "velconnect/dialects/sqlfunctions.h"
#include "velconnect/strings/modulestrings.h"

#include <gtest/gtest.h>

using namespace Expression;

namespace {

TEST(SQLBooleanNaryOperator, JoinsArgumentsWithTheKeyword) {
    const TestSQLDialect dialect;
    const Function* andFn = dialect.TryResolveFunction(SYSFN_NARY_AND, {TYPE_BOOL, TYPE_BOOL, TYPE_BOOL});
    const Function* orFn = dialect.TryResolveFunction(SYSFN_NARY_OR, {TYPE_BOOL});
    ASSERT_NE(andFn, nullptr);
    ASSERT_NE(orFn, nullptr);
    EXPECT_EQ(andFn->Format({"a"}, false), TString("a"));
    // One argument is written bare; two or more are joined by the keyword and wrapped in a single
    // pair of parentheses.
    EXPECT_EQ(andFn->Format({"a", "b", "c"}, false), TString("(a AND b AND c)"));
    EXPECT_EQ(orFn->Format({"a", "b"}, false), TString("(a OR b)"));

    // Starts at 9 so the test can see CheckArgs write it; the last call, an exact match on two
    // bools, must leave it at 0.
    unsigned cost = 9;
    // The function is variadic, but zero arguments is still a count error; a single non-bool
    // argument makes it a type error.
    EXPECT_EQ(andFn->CheckArgs({}, cost), MATCH_WRONG_COUNT);
    EXPECT_EQ(andFn->CheckArgs({TYPE_BOOL, TYPE_INT}, cost), MATCH_WRONG_TYPES);
    EXPECT_EQ(andFn->CheckArgs({TYPE_BOOL, TYPE_BOOL}, cost), MATCH_EXACT);
    EXPECT_EQ(cost, 0u);
    EXPECT_TRUE(andFn->IsVarArgs());
}

TEST(SQLInSetOperator, WritesInAndNotInLists) {
    // The first argument is the tested value and the rest form the list; the constructor's bool
    // chooses between IN and NOT IN.
    const SQLFunctions::SQLInSetOperator in(SYSFN_IN_SET, true), notIn(SYSFN_NOT_IN_SET, false);
    EXPECT_EQ(in.Format({"a", "x"}, false), TString("(a IN (x))"));
    EXPECT_EQ(in.Format({"a", "x", "y", "z"}, false), TString("(a IN (x, y, z))"));
    EXPECT_EQ(notIn.Format({"a", "x", "y"}, false), TString("(a NOT IN (x, y))"));
    // A tested value with no list throws instead of writing an empty IN ().
    EXPECT_THROW(in.Format({"a"}, false), LogicException);
    EXPECT_EQ(in.GetFlags(), 128u);
    EXPECT_EQ(in.GetReturnType(), TYPE_BOOL);
}

TEST(SQLInSetOperator, ChecksEveryValueAgainstTheTestedType) {
    // The first type is the tested type and each later value must equal it or convert to it. The
    // cost counts converted values: in {INT, REAL, INT, REAL} the two REALs convert, so the cost
    // is 2. Date and datetime convert either way. A tuple as the tested value accepts any mix of
    // types, while STR against INT and INT against BOOL are rejected.
    const SQLFunctions::SQLInSetOperator in(SYSFN_IN_SET, true);
    struct Case {
        std::vector<Type> types;
        int match;
        unsigned cost;
    } cases[] = {
        {{TYPE_INT}, MATCH_WRONG_COUNT, 0},
        {{TYPE_STR, TYPE_STR, TYPE_STR}, MATCH_EXACT, 0},
        {{TYPE_INT, TYPE_REAL, TYPE_INT, TYPE_REAL}, MATCH_CONVERTED, 2},
        {{TYPE_REAL, TYPE_INT}, MATCH_CONVERTED, 1},
        {{TYPE_DATE, TYPE_DATETIME}, MATCH_CONVERTED, 1},
        {{TYPE_DATETIME, TYPE_DATE}, MATCH_CONVERTED, 1},
        {{TYPE_TUPLE, TYPE_STR, TYPE_INT}, MATCH_EXACT, 0},
        {{TYPE_STR, TYPE_INT}, MATCH_WRONG_TYPES, 0},
        {{TYPE_INT, TYPE_BOOL}, MATCH_WRONG_TYPES, 0},
    };
    for (const Case& c : cases) {
        // Starts at 99 so a match that fails to set the cost is caught; the cost is compared only
        // for cases whose expected match value is positive.
        unsigned cost = 99;
        EXPECT_EQ(in.CheckArgs(c.types, cost), c.match) << c.types.size();
        if (c.match > 0) {
            EXPECT_EQ(cost, c.cost);
        }
    }
}

TEST(SQLPassthrough, FillsPlaceholdersAndKeepsPercentSigns) {
    // Passing true makes the dialect register the raw SQL functions. Argument 0 is the template
    // and %n is replaced by argument n, so %1 takes the first value after the template. The output
    // is always wrapped in parentheses. %% becomes a single %, and a % not followed by a usable
    // number is kept. Replacement is a single pass, so text that came in from an argument is not
    // rescanned. How many digits a placeholder takes depends on how many arguments there are: with
    // 11 values %10 and %11 are placeholders, but with one value %10 is %1 followed by 0.
    const TestSQLDialect dialect(true);
    const Function* raw = dialect.TryResolveFunction("RAWSQL_INT", {TYPE_STR, TYPE_INT});
    ASSERT_NE(raw, nullptr);
    struct Case {
        std::vector<TString> args;
        const char* expected;
    } cases[] = {
        {{"MOD(x, 2)"}, "(MOD(x, 2))"},
        {{"%1 % 2"}, "(%1 % 2)"}, // a lone text is passed as it is
        {{"%1 % 2", "[a]"}, "([a] % 2)"},
        {{"%1 %% 2", "[a]"}, "([a] % 2)"},
        {{"'50%' || %2 || %1", "x", "y"}, "('50%' || y || x)"},
        {{"%1%", "x"}, "(x%)"},
        {{"%3 + %1", "%2"}, "(%3 + %2)"}, // one pass: an argument's own %2 stays
        // Ten and more arguments: %10 and %11 name their own arguments, not %1 followed by a digit.
        {{"%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11|%1", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"},
         "(a,b,c,d,e,f,g,h,i,j,k|a)"},
        {{"%11 %10%1", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}, "(k ja)"},
        {{"%10", "a"}, "(a0)"}, // with one argument, %10 is %1 and a zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(raw->Format(c.args, false), TString(c.expected)) << c.expected;

    unsigned cost = 0;
    // At least the template is required, and an INT cannot be the template; a literal template is
    // accepted with later arguments of mixed types (date, bool), even though this is the _INT
    // form.
    EXPECT_EQ(raw->CheckArgs({}, cost), MATCH_WRONG_COUNT);
    EXPECT_EQ(raw->CheckArgs({TYPE_INT}, cost), MATCH_WRONG_TYPES);
    EXPECT_EQ(raw->CheckArgs({TYPE_LITERAL, TYPE_DATE, TYPE_BOOL}, cost), MATCH_EXACT);
    EXPECT_TRUE(raw->AlwaysAllowAggregates());
}

TEST(SQLPassthrough, AggregateFormOutsideAnAggregateIsNull) {
    TestSQLDialect dialect(true);
    const Function* agg = dialect.TryResolveFunction("RAWSQLAGG_REAL", {TYPE_STR, TYPE_REAL});
    ASSERT_NE(agg, nullptr);
    // The second Format argument says whether the call is inside an aggregate. The aggregate form
    // writes its text only when it is true and writes NULL otherwise.
    EXPECT_EQ(agg->Format({"SUM(%1)", "x"}, true), TString("(SUM(x))"));
    EXPECT_EQ(agg->Format({"SUM(%1)", "x"}, false), TString("NULL"));
    // Registered with TYPE_ANY as its result, this aggregate has no data type for its NULL, so
    // formatting it outside an aggregate throws, and the exception names the failed condition and
    // its source; FAIL() is reached only if nothing throws.
    dialect.AddFunctionRaw("RAWSQLAGG_ANY", TYPE_ANY, true);
    try {
        dialect.TryResolveFunction("RAWSQLAGG_ANY", {TYPE_STR})->Format({"x"}, false);
        FAIL();
    } catch (const LogicException& e) {
        EXPECT_EQ(e.GetCondition(), TString("dt != DataType::Unknown"));
        EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/main/db/SQLPassthrough"));
    }
}

// A dialect with the functions SPLIT builds on.
class SplitDialect : public TestSQLDialect {
public:
    SplitDialect() {
        // IIF is registered for both INT and STR results. The short templates F, L, M and N keep
        // the expected SPLIT texts readable, and FIND has both a two-argument and a three-argument
        // form.
        for (Type t : {TYPE_INT, TYPE_STR})
            AddFunction3("IIF", 0, t, "IIF(%1, %2, %3)", TYPE_BOOL, t, t, false);
        AddFunction2("IFNULL", 0, TYPE_STR, "IFNULL(%1, %2)", TYPE_STR, TYPE_STR, false);
        AddFunction1("ISNULL", 0, TYPE_BOOL, "ISNULL(%1)", TYPE_STR, false);
        AddFunction2("FIND", 0, TYPE_INT, "F(%1, %2)", TYPE_STR, TYPE_STR, false);
        AddFunction3("FIND", 0, TYPE_INT, "F(%1, %2, %3)", TYPE_STR, TYPE_STR, TYPE_INT, false);
        AddFunction2("LEFT", 0, TYPE_STR, "L(%1, %2)", TYPE_STR, TYPE_INT, false);
        AddFunction2("MID", 0, TYPE_STR, "M(%1, %2)", TYPE_STR, TYPE_INT, false);
        AddFunction1("LEN", 0, TYPE_INT, "N(%1)", TYPE_STR, false);
    }
};

// Throws instead of returning null, so a dialect without SPLIT fails the test at once and callers
// can work with a reference.
const Function& Split(const IBaseDialect& dialect) {
    const Function* fn = dialect.TryResolveFunction("SPLIT", {TYPE_STR, TYPE_STR, TYPE_INT});
    if (!fn)
        throw std::runtime_error("no SPLIT");
    return *fn;
}

TString Validate(const Function& fn, size_t index, const DataValue& value) {
    // Every check passes an empty third argument.
    return fn.ValidateLocalArg(index, value, {});
}

TEST(NativeSplitFunction, FormatsWithItsSwitches) {
    SplitDialect dialect;
    dialect.AddNativeSplitFunction("SPLIT_PART(%1, %2, %3)", "SPLIT_RIGHT(%1, %2, %3)", nullptr, false, false,
                                   false, 10);
    // A positive token uses the first template and -1 uses the second. The delimiter is written as
    // a quoted literal, with an embedded quote doubled ('''').
    EXPECT_EQ(Split(dialect).Format({"s", "-", "2"}, false), TString("SPLIT_PART(s, '-', 2)"));
    EXPECT_EQ(Split(dialect).Format({"s", "'", "-1"}, false), TString("SPLIT_RIGHT(s, '''', -1)"));
    EXPECT_EQ(Split(dialect).GetFlags(), 2u);

    // Added with replace: the new SPLIT takes the place of the old one.
    dialect.AddNativeSplitFunction(
        "ELT(%3, %1, %2)", "", [](const TString& d, const IBaseDialect&) { return TString("D[" + d + "]"); },
        true, true, true, 5);
    // One more function than a plain SplitDialect means the replacement left a single SPLIT in
    // place of the old one.
    EXPECT_EQ(dialect.GetFunctionSet().Size(), SplitDialect().GetFunctionSet().Size() + 1);
    // Here the whole call is wrapped as IIF(ISNULL(s), NULL, IFNULL(..., '')), the first argument
    // becomes IFNULL(s, ''), the delimiter goes through the lambda as D[-], and token 2 is written
    // as 1 inside ELT.
    EXPECT_EQ(Split(dialect).Format({"s", "-", "2"}, false),
              TString("IIF(ISNULL(s), NULL, IFNULL(ELT(1, IFNULL(s, ''), D[-]), ''))"));
}

TEST(NativeSplitFunction, GuardsNeedTheDialectsFunctions) {
    TestSQLDialect bare; // no IIF, IFNULL or ISNULL
    // The last two switches are on, but IIF, IFNULL and ISNULL are not registered, so the template
    // is written bare.
    bare.AddNativeSplitFunction("SP(%1, %2, %3)", "", nullptr, false, true, true, 10);
    EXPECT_EQ(Split(bare).Format({"s", ",", "1"}, false), TString("SP(s, ',', 1)"));
}

TEST(SplitValidation, RejectsEmptyDelimitersZeroAndTooManyTokens) {
    SplitDialect noRight, withRight;
    noRight.AddNativeSplitFunction("SP(%1, %2, %3)", "", nullptr, false, false, false, 10);
    withRight.AddRecursiveSplitFunction("REV(%1)", false, 3);
    const TString empty =
        VelConnectStrings::LookupString(VelConnectStrings::IDP_ERR_DELIMITER_MUST_BE_AT_LEAST_LENGTH_ONE);
    const TString fromRight =
        VelConnectStrings::LookupString(VelConnectStrings::IDP_ERR_SPLIT_FROM_RIGHT_NOT_SUPPORTED);
    const TString zeroth =
        VelConnectStrings::LookupString(VelConnectStrings::IDP_ERR_SPLIT_ON_ZEROTH_COLUMN_NOT_SUPPORTED);
    // Pins the looked-up texts so a change to the string table shows up here rather than in the
    // comparisons below.
    EXPECT_EQ(empty, TString("Delimiter cannot be the empty string."));
    EXPECT_EQ(fromRight, TString("Splitting from right is not supported by the data source."));
    EXPECT_EQ(zeroth, TString("0 is not a valid token number."));

    const Function& native = Split(noRight);
    // Only the delimiter (index 1) and the token (index 2) are checked; an empty string at index 0
    // passes. Without a from-right template, -1 is rejected. 0 is always rejected, and 11 exceeds
    // the limit of 10, which the message names.
    EXPECT_EQ(Validate(native, 1, DataValue::MakeString("")), empty);
    EXPECT_EQ(Validate(native, 1, DataValue::MakeString(",")), TString());
    EXPECT_EQ(Validate(native, 2, DataValue::MakeInt(-1)), fromRight);
    EXPECT_EQ(Validate(native, 2, DataValue::MakeInt(0)), zeroth);
    EXPECT_EQ(Validate(native, 2, DataValue::MakeInt(10)), TString());
    EXPECT_EQ(Validate(native, 2, DataValue::MakeInt(11)), TString("Only 10 or fewer splits are supported."));
    EXPECT_EQ(Validate(native, 0, DataValue::MakeString("")), TString());

    const Function& recursive = Split(withRight);
    // With a reversing template, negative tokens are allowed and the limit applies to their size,
    // so -3 passes with a limit of 3 while -4 fails.
    EXPECT_EQ(Validate(recursive, 2, DataValue::MakeInt(-3)), TString());
    EXPECT_EQ(Validate(recursive, 2, DataValue::MakeInt(-4)),
              TString("Only 3 or fewer splits are supported."));
    EXPECT_EQ(Validate(recursive, 2, DataValue::MakeInt(0)), zeroth);
}

TEST(RecursiveSplitFunction, BuildsTokensFromFindLeftAndMid) {
    SplitDialect dialect;
    dialect.AddRecursiveSplitFunction("", true, 10);
    const Function& split = Split(dialect);
    // Token 1 is the whole string when FIND returns 0, and otherwise LEFT up to one character
    // before the delimiter. For token 2, the search restarts after the first delimiter, offset by
    // the delimiter's length (+ 2 for "--").
    EXPECT_EQ(split.Format({"s", "-", "1"}, false), TString("IIF(F(s, '-')= 0, s, L(s, F(s, '-')- 1))"));
    EXPECT_EQ(split.Format({"s", "--", "2"}, false),
              TString("IIF(F(s, '--')= 0, NULL, IIF(F(M(s, F(s, '--')+ 2), '--')= 0, M(s, F(s, '--')+ 2), "
                      "L(M(s, F(s, '--')+ 2), F(M(s, F(s, '--')+ 2), '--')- 1)))"));
    // Token 3 waits for the second delimiter, searched after the first.
    const TString third = split.Format({"s", "-", "3"}, false);
    // The three-argument FIND starts after the first delimiter, or at LEN + 1 when there is none,
    // so that search finds nothing.
    EXPECT_TRUE(third.startsWith("IIF(F(s, '-', IIF(F(s, '-')= 0, N(s)+ 1, F(s, '-')+ 1))= 0, NULL, "));
    // Without a reversing formula, a negative token throws when formatted rather than being
    // rejected earlier.
    EXPECT_THROW(split.Format({"s", "-", "-1"}, false), LogicException); // no reversing formula

    SplitDialect guarded;
    guarded.AddRecursiveSplitFunction("R(%1)", false, 10);
    // A negative token reverses both the string and the delimiter with R, takes token 1 from the
    // result and reverses it back; this dialect also wraps the call in the ISNULL and IFNULL
    // guard.
    EXPECT_EQ(
        Split(guarded).Format({"s", "ab", "-1"}, false),
        TString(
            "IIF(ISNULL(s), NULL, IFNULL(R(IIF(F(R(s), R('ab'))= 0, R(s), L(R(s), F(R(s), R('ab'))- 1))), "
            "''))"));
}

class UserAttributeFunctions : public ::testing::Test {
protected:
    // Attributes are set before each test and cleared, with the feature turned off, afterwards, so
    // other tests run with it disabled.
    void SetUp() override {
        AttributeBasedAccessControl::SetEnabled(true);
        // "O'Hara" exercises quote doubling and "none" has an empty list of values.
        AttributeBasedAccessControl::SetUserAttributes({{"region", {"East", "O'Hara"}}, {"none", {}}});
    }
    void TearDown() override {
        AttributeBasedAccessControl::SetUserAttributes({});
        AttributeBasedAccessControl::SetEnabled(false);
    }
};

TEST_F(UserAttributeFunctions, IncludesWritesAnInListOrFalse) {
    const TestSQLDialect dialect;
    const Function* includes = dialect.TryResolveFunction(USERFN_ATTRIBUTEINCLUDES, {TYPE_LITERAL, TYPE_STR});
    ASSERT_NE(includes, nullptr);
    EXPECT_EQ(includes->Format({"region", "[r]"}, false), TString("([r] IN ('East', 'O''Hara'))"));
    // An attribute with no values and an unknown attribute both give (1=0), a condition that is
    // always false.
    EXPECT_EQ(includes->Format({"none", "[r]"}, false), TString("(1=0)"));
    EXPECT_EQ(includes->Format({"unknown", "[r]"}, false), TString("(1=0)"));
    EXPECT_EQ(includes->ValidateLocalArg(0, DataValue::MakeString("region"), {}), TString());
    // The attribute name must be a string; an int is rejected with a non-empty message.
    EXPECT_FALSE(includes->ValidateLocalArg(0, DataValue::MakeInt(3), {}).isEmpty());

    const Function* attribute = dialect.TryResolveFunction(USERFN_ATTRIBUTE, {TYPE_LITERAL});
    ASSERT_NE(attribute, nullptr);
    // Only the first value is written, and an unknown attribute gives NULL; the error for a
    // non-string name quotes the offending value.
    EXPECT_EQ(attribute->Format({"region"}, false), TString("'East'"));
    EXPECT_EQ(attribute->Format({"unknown"}, false), TString("NULL"));
    EXPECT_EQ(attribute->ValidateLocalArg(0, DataValue::MakeString("region"), {}), TString());
    EXPECT_TRUE(attribute->ValidateLocalArg(0, DataValue::MakeReal(1.5), {}).contains("1.5"));
}

TEST(UserAttributeFunctionsDisabled, AreNotRegistered) {
    // With the feature off when the dialect is built, neither function resolves.
    AttributeBasedAccessControl::SetEnabled(false);
    const TestSQLDialect dialect;
    EXPECT_EQ(dialect.TryResolveFunction(USERFN_ATTRIBUTEINCLUDES, {TYPE_LITERAL, TYPE_STR}), nullptr);
    EXPECT_EQ(dialect.TryResolveFunction(USERFN_ATTRIBUTE, {TYPE_LITERAL}), nullptr);
}

} // namespace
