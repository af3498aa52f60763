// Literal values, the three conditional shapes, IN-case grouping, isolation levels and small helpers.
#include "ansidialect.h"
#include "testsqldialect.h"

#include "core/logging.h"

#include "velconnect/errors/connectivityexception.h"

#include <gtest/gtest.h>

using namespace Expression;

namespace {

// Exposes the shared conditional shapes.
class ShapeDialect : public TestSQLDialect {
public:
    using BaseDialect::FormatIfThenElse_BalancedIIF;
    using BaseDialect::FormatIfThenElse_CASE;
    using BaseDialect::FormatIfThenElse_IIF;
    using BaseDialect::FormatSimpleCase_BalancedIIF;
    using BaseDialect::FormatSimpleCase_CASE;
    using BaseDialect::FormatSimpleCase_IIF;
};

// Shared IIF template whose %1, %2 and %3 take the condition, the true value and the false value;
// the space after each comma shows up in every expected output built from it.
const TString kIif = "IIF(%1, %2, %3)";

// Each case pairs raw text with its identifier form, where inner double quotes are doubled, and
// its literal form, where inner single quotes are doubled; the other quote kind passes through as
// is, and empty text still gets its pair of quotes.
TEST(AnsiDialect, QuotesNamesAndTextsByDoublingTheQuote) {
    const AnsiDialect ansi;
    const struct {
        const char* text;
        const char* identifier;
        const char* literal;
    } cases[] = {
        {"plain", "\"plain\"", "'plain'"},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "'say \"hi\"'"},
        {"O'Brien", "\"O'Brien\"", "'O''Brien'"},
        {"\"", "\"\"\"\"", "'\"'"},
        {"''", "\"''\"", "''''''"},
        {"", "\"\"", "''"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ansi.QuoteIdentifier(TString(c.text)), TString(c.identifier)) << c.text;
        EXPECT_EQ(ansi.QuoteStringLiteral(c.text), TString(c.literal)) << c.text;
    }
    // A qualified name quotes each part on its own and joins the parts with dots, so the quote
    // inside the first part is doubled within that part only.
    EXPECT_EQ(ansi.QuoteIdentifier(QualifiedName({"s\"1", "t"})), TString("\"s\"\"1\".\"t\""));
    // Formatting a string value goes through the same literal quoting, so the apostrophe is
    // doubled here too.
    EXPECT_EQ(ansi.FormatDataValue(DataValue::MakeString("it's")), TString("'it''s'"));
}

// The if-then-else shapes take condition/result pairs followed by one else value, so a valid count
// is odd and at least three; the simple-case shape takes the tested value first, then value/result
// pairs, then the else.
TEST(ConditionalShapes, CaseAndNestedIif) {
    EXPECT_EQ(ShapeDialect::FormatIfThenElse_CASE({"c", "r", "e"}),
              TString("(CASE WHEN c THEN r ELSE e END)"));
    EXPECT_EQ(ShapeDialect::FormatIfThenElse_CASE({"c1", "r1", "c2", "r2", "e"}),
              TString("(CASE WHEN c1 THEN r1 WHEN c2 THEN r2 ELSE e END)"));
    EXPECT_EQ(ShapeDialect::FormatSimpleCase_CASE({"x", "e"}), TString("(CASE x ELSE e END)"));
    // Each extra pair nests one level deeper in the false slot: c1,r1,c2,r2,e becomes
    // IIF(c1,r1,IIF(c2,r2,e)).
    EXPECT_EQ(ShapeDialect::FormatIfThenElse_IIF("IIF(%1,%2,%3)", {"c1", "r1", "c2", "r2", "e"}),
              TString("IIF(c1,r1,IIF(c2,r2,e))"));
    // Two items have no else and four items are an even count; CASE and IIF reject both.
    for (const std::vector<TString>& bad :
         {std::vector<TString>{"c", "r"}, std::vector<TString>{"c", "r", "c", "e"}}) {
        EXPECT_THROW(ShapeDialect::FormatIfThenElse_CASE(bad), LogicException);
        EXPECT_THROW(ShapeDialect::FormatIfThenElse_IIF(kIif, bad), LogicException);
    }
    // Three items is an even count after the tested value, and one item holds nothing but the
    // tested value; both throw.
    EXPECT_THROW(ShapeDialect::FormatSimpleCase_CASE({"x", "a", "e"}), LogicException);
    EXPECT_THROW(ShapeDialect::FormatSimpleCase_CASE({"x"}), LogicException);
}

// Balanced IIF first merges neighbouring pairs that share a result into one OR condition, then
// splits the remaining pairs in halves with the first half's conditions OR'ed as the outer test;
// inside the true half the last result needs no test of its own, which is why c1..c4 gives IIF(c1,
// r1, r2) under (c1 OR c2).
TEST(ConditionalShapes, BalancedIifMergesEqualValuesAndSplitsInHalves) {
    // c1 and c2 both yield x and sit side by side, so they merge into (c1 OR c2); the two
    // remaining pairs then split one and one.
    EXPECT_EQ(ShapeDialect::FormatIfThenElse_BalancedIIF(kIif, {"c1", "x", "c2", "x", "c3", "y", "e"}),
              TString("IIF((c1 OR c2), x, IIF(c3, y, e))"));
    EXPECT_EQ(ShapeDialect::FormatIfThenElse_BalancedIIF(
                  kIif, {"c1", "r1", "c2", "r2", "c3", "r3", "c4", "r4", "e"}),
              TString("IIF((c1 OR c2), IIF(c1, r1, r2), IIF(c3, r3, IIF(c4, r4, e)))"));
    // A single pair with its else stays a plain IIF, with no OR group.
    EXPECT_EQ(ShapeDialect::FormatIfThenElse_BalancedIIF(kIif, {"c1", "r1", "e"}), TString("IIF(c1, r1, e)"));
    // Equal values merge only when their pairs are next to each other.
    EXPECT_EQ(ShapeDialect::FormatIfThenElse_BalancedIIF(kIif, {"c1", "x", "c2", "y", "c3", "x", "e"}),
              TString("IIF((c1 OR c2), IIF(c1, x, y), IIF(c3, x, e))"));
    // An else with no pair throws, and so does an even count.
    EXPECT_THROW(ShapeDialect::FormatIfThenElse_BalancedIIF(kIif, {"e"}), LogicException);
    EXPECT_THROW(ShapeDialect::FormatIfThenElse_BalancedIIF(kIif, {"c", "r"}), LogicException);

    // A thousand distinct pairs nest logarithmically deep, not a thousand levels.
    std::vector<TString> exprs;
    // A thousand pairs with distinct results, so no merging happens and only the halving limits
    // the depth.
    for (int i = 0; i < 1000; ++i) {
        exprs.push_back("c" + TString::Number(i));
        exprs.push_back("r" + TString::Number(i));
    }
    exprs.push_back("e");
    const TString text = ShapeDialect::FormatIfThenElse_BalancedIIF(kIif, exprs);
    // Nesting is measured by counting open parentheses; halving about ten times covers 1000 pairs,
    // so a bound of 30 allows for the IIF and OR parentheses at each level.
    int depth = 0, maxDepth = 0;
    for (QChar c : text) {
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        maxDepth = std::max(maxDepth, depth);
    }
    EXPECT_LT(maxDepth, 30);
    // Each result must still appear after a comma and before a comma or closing parenthesis; the
    // trailing delimiter keeps r1 from matching inside r10 through r19.
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(text.contains(", r" + TString::Number(i) + ",") ||
                    text.contains(", r" + TString::Number(i) + ")"))
            << i;
}

// The comparison function's formula builds each test, so the tested value x is repeated into every
// condition.
TEST(ConditionalShapes, SimpleCaseAsIifComparesWithEquals) {
    const Function equals("=", 0, TYPE_BOOL, "%1 = %2", {TYPE_STR, TYPE_STR});
    // Without equal results the simple case nests just like the plain IIF shape.
    EXPECT_EQ(ShapeDialect::FormatSimpleCase_IIF(kIif, &equals, {"x", "a", "r1", "b", "r2", "e"}),
              TString("IIF(x = a, r1, IIF(x = b, r2, e))"));
    // Keys a and b share result r, so their two tests merge into one OR group and the else follows
    // directly.
    EXPECT_EQ(ShapeDialect::FormatSimpleCase_BalancedIIF(kIif, &equals, {"x", "a", "r", "b", "r", "e"}),
              TString("IIF((x = a OR x = b), r, e)"));
    // A null comparison function throws, and three items leave the balanced simple case without an
    // else.
    EXPECT_THROW(ShapeDialect::FormatSimpleCase_IIF(kIif, nullptr, {"x", "a", "r", "e"}), LogicException);
    EXPECT_THROW(ShapeDialect::FormatSimpleCase_BalancedIIF(kIif, &equals, {"x", "a", "r"}), LogicException);
}

// Statement dialect with the comparison and ISNULL functions IN-case needs.
class InCaseDialect : public TestSQLDialect {
public:
    // Equality for strings writes the single-key branches; ISNULL, registered unless false is
    // passed, writes the NULL branch.
    explicit InCaseDialect(bool withIsNull = true) {
        AddFunction2(OPFN_EQUALS, 0, TYPE_BOOL, "(%1 = %2)", TYPE_STR, TYPE_STR, false);
        if (withIsNull)
            AddFunction1("ISNULL", 0, TYPE_BOOL, "(%1 IS NULL)", TYPE_STR, false);
    }
};

// FormatInCase takes the tested value, then a NULL key slot and its result, where two empty
// strings mean no NULL branch, then key/result pairs, then the else; under IfThenElse neighbouring
// keys with equal results join one IN set, while SimpleCase writes each key as its own WHEN.
TEST(InCase, GroupsRunsOfEqualResultsIntoInSets) {
    const InCaseDialect dialect;
    const std::vector<TString> args = {"x", "", "", "a", "r", "b", "r", "c", "s", "e"};
    EXPECT_EQ(dialect.FormatInCase(TYPE_STR, TYPE_STR, args, InCaseFormat::IfThenElse),
              TString("(CASE WHEN (x IN (a, b)) THEN r WHEN (x = c) THEN s ELSE e END)"));
    EXPECT_EQ(dialect.FormatInCase(TYPE_STR, TYPE_STR, args, InCaseFormat::SimpleCase),
              TString("(CASE x WHEN a THEN r WHEN b THEN r WHEN c THEN s ELSE e END)"));
    // Shortest compares the two texts: the SimpleCase form here is 61 characters against 63 for
    // the IN form, so SimpleCase wins.
    EXPECT_EQ(dialect.FormatInCase(TYPE_STR, TYPE_STR, args, InCaseFormat::Shortest),
              dialect.FormatInCase(TYPE_STR, TYPE_STR, args, InCaseFormat::SimpleCase));
    // Long runs make the IN form shorter.
    std::vector<TString> many = {"x", "", ""};
    for (int i = 0; i < 6; ++i)
        many.insert(many.end(), {"'v" + TString::Number(i) + "'", "'same result'"});
    many.push_back("e");
    EXPECT_TRUE(dialect.FormatInCase(TYPE_STR, TYPE_STR, many, InCaseFormat::Shortest).contains(" IN ("));

    // A NULL key cannot be matched by a simple CASE, so IfThenElse tests (x IS NULL) first, and
    // SimpleCase wraps its CASE in an outer searched CASE that handles NULL.
    const std::vector<TString> withNull = {"x", "NULL", "rn", "a", "r", "e"};
    EXPECT_EQ(dialect.FormatInCase(TYPE_STR, TYPE_STR, withNull, InCaseFormat::IfThenElse),
              TString("(CASE WHEN (x IS NULL) THEN rn WHEN (x = a) THEN r ELSE e END)"));
    EXPECT_EQ(dialect.FormatInCase(TYPE_STR, TYPE_STR, withNull, InCaseFormat::SimpleCase),
              TString("(CASE WHEN (x IS NULL) THEN rn ELSE (CASE x WHEN a THEN r ELSE e END) END)"));

    // Four items leave no key/result pair between the NULL slot and the else.
    EXPECT_THROW(dialect.FormatInCase(TYPE_STR, TYPE_STR, {"x", "", "", "e"}, InCaseFormat::Shortest),
                 LogicException); // odd count
    // Two items end inside the NULL slot, with no else.
    EXPECT_THROW(dialect.FormatInCase(TYPE_STR, TYPE_STR, {"x", ""}, InCaseFormat::Shortest), LogicException);
    // A dialect without an IN-set operator cannot group.
    EXPECT_THROW(AnsiDialect().FormatInCase(TYPE_STR, TYPE_STR, args, InCaseFormat::Shortest),
                 LogicException);
}

// Built without ISNULL, so a NULL branch has no way to be written.
TEST(InCase, NullBranchNeedsIsNull) {
    const InCaseDialect dialect(false);
    try {
        dialect.FormatInCase(TYPE_STR, TYPE_STR, {"x", "NULL", "rn", "a", "r", "e"}, InCaseFormat::Shortest);
        FAIL() << "expected a failure";
    } catch (const ConnectivityException& e) {
        EXPECT_TRUE(e.GetConcatenatedMessages().contains("CASE statement requires ISNULL implementation"));
        EXPECT_EQ(e.GetType(), DataSourceExceptionType::Unknown);
        EXPECT_EQ(e.GetErrorInfo()->error.GetTagName(), TString("DataSourceException_AutoGen_0x17EE26B8"));
        EXPECT_EQ(e.GetErrorInfo()->grpcStatus, GrpcStatus::InvalidArgument);
    }
    // With an empty NULL slot the missing ISNULL is never needed.
    EXPECT_NO_THROW(
        dialect.FormatInCase(TYPE_STR, TYPE_STR, {"x", "", "", "a", "r", "e"}, InCaseFormat::Shortest));
}

// Fixed texts for the two forms, to see which one the shortest choice takes.
class FixedFormsDialect : public InCaseDialect {
public:
    // Both form writers return fixed texts, so only the lengths of the two texts decide what
    // Shortest returns.
    FixedFormsDialect(TString simple, TString ifThenElse)
        : m_simple(std::move(simple)), m_ite(std::move(ifThenElse)) {}
    TString FormatSimpleCase(Type, Type, const std::vector<TString>&) const override { return m_simple; }
    TString FormatIfThenElse(Type, const std::vector<TString>&) const override { return m_ite; }

private:
    TString m_simple, m_ite;
};

// SIMPLE and IFELSE are both six characters and the tie goes to IfThenElse; dropping one character
// from either side makes that side win.
TEST(InCase, ShortestTakesIfThenElseOnATie) {
    const std::vector<TString> args = {"x", "", "", "a", "r", "e"};
    EXPECT_EQ(
        FixedFormsDialect("SIMPLE", "IFELSE").FormatInCase(TYPE_STR, TYPE_STR, args, InCaseFormat::Shortest),
        TString("IFELSE"));
    EXPECT_EQ(
        FixedFormsDialect("SIMPL", "IFELSE").FormatInCase(TYPE_STR, TYPE_STR, args, InCaseFormat::Shortest),
        TString("SIMPL"));
    EXPECT_EQ(
        FixedFormsDialect("SIMPLE", "IFELS").FormatInCase(TYPE_STR, TYPE_STR, args, InCaseFormat::Shortest),
        TString("IFELS"));
}

// Returns the same wording for every level, to show that the SET statement does not use this
// override.
class WordedLevels : public TestSQLDialect {
public:
    const wchar_t* GetIsolationLevelString(Connect::IsolationLevel) const override { return L"whatever"; }
};

TEST(IsolationLevels, StringsAndTheSetStatement) {
    const TestSQLDialect dialect;
    EXPECT_EQ(TString(dialect.GetIsolationLevelString(Connect::ReadUncommitted)),
              TString("Read UNCOMMITTED"));
    EXPECT_EQ(TString(dialect.GetIsolationLevelString(Connect::ReadCommitted)), TString("READ COMMITTED"));
    EXPECT_EQ(TString(dialect.GetIsolationLevelString(Connect::RepeatableRead)), TString("REPEATABLE READ"));
    EXPECT_EQ(TString(dialect.GetIsolationLevelString(Connect::Serializable)), TString("SERIALIZABLE"));
    // Level 3 has no wording and yields an empty string.
    EXPECT_EQ(TString(dialect.GetIsolationLevelString(Connect::IsolationLevel(3))), TString());
    EXPECT_EQ(dialect.FormatSetIsolationLevel(Connect::Serializable),
              TString("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"));
    // Level 3 still passes the range check, so the statement ends in the trailing space with
    // nothing after it.
    EXPECT_EQ(dialect.FormatSetIsolationLevel(Connect::IsolationLevel(3)),
              TString("SET TRANSACTION ISOLATION LEVEL "));
    // Each of these values fails the range check whose condition text the exception carries.
    for (int level : {0, 9, -1}) {
        try {
            dialect.FormatSetIsolationLevel(Connect::IsolationLevel(level));
            FAIL() << level;
        } catch (const LogicException& e) {
            EXPECT_EQ(e.GetCondition(), TString("il > Unspecified && il <= Serializable"));
        }
    }
    // The statement uses the base wording even where a dialect words the levels its own way.
    EXPECT_EQ(WordedLevels().FormatSetIsolationLevel(Connect::ReadCommitted),
              TString("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
}

// Date and DateTime share one value, so the Date case prints only the date part; time fields pad
// to two digits and milliseconds to three.
TEST(ValueFormatter, WritesEachKindOfValue) {
    const TestSQLDialect dialect;
    DateTime when;
    when.year = 2024, when.month = 2, when.day = 29, when.hour = 13, when.minute = 5, when.second = 9;
    Time time;
    time.hour = 7, time.minute = 30, time.millisecond = 250;
    struct Case {
        DataValue value;
        const char* expected;
    } cases[] = {
        {DataValue::MakeBool(true), "1"},
        {DataValue::MakeBool(false), "0"},
        {DataValue::MakeInt(INT64_MIN), "-9223372036854775808"},
        {DataValue::MakeReal(1.0 / 3), "0.33333333333333331"},
        {DataValue::MakeReal(1.0 / 3, 3, 2), "0.33"},
        {DataValue::MakeReal(2.5, -1, 2), "2.5"},
        {DataValue::MakeReal(1e300), "1.0000000000000001E+300"},
        {DataValue::MakeDate(when), "2024-02-29"},
        {DataValue::MakeDateTime(when), "2024-02-29 13:05:09"},
        {DataValue::MakeTime(time), "07:30:00.250"},
        {DataValue::MakeString("it's"), "'it''s'"},
        {DataValue::Null(DataType::Int), "NULL"},
        {DataValue::MakeSpecial(SpecialValue::Error, DataType::String), "NULL"},
        {DataValue::MakeSpatial({velgeo::ShapeType::Polygon, {0, 0}}), "Polygon"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialect.FormatDataValue(c.value), TString(c.expected)) << c.expected;

    // A tuple leaves the formatter's result as it was.
    BaseDialect::DataValueFormatter formatter(dialect);
    // The formatter keeps its last result across Accept calls, so after the tuple visit the 5 from
    // this visit is still there.
    DataValue::MakeInt(5).Accept(formatter);
    DataValue::MakeTuple({DataValue::MakeInt(1)}).Accept(formatter);
    EXPECT_EQ(formatter.GetResult(), TString("5"));
}

TEST(SmallHelpers, ProbeIndentAndPassThroughs) {
    const TestSQLDialect dialect;
    EXPECT_EQ(dialect.FormatIsConnectedProbeQuery(), TString("SELECT 1"));
    // IndentLines puts two spaces at the start and after every newline, a trailing one included,
    // so "a\nb\n" ends in two spaces and empty text becomes two spaces.
    EXPECT_EQ(BaseDialect::IndentLines("a\nb\n"), TString("  a\n  b\n  "));
    EXPECT_EQ(BaseDialect::IndentLines(""), TString("  "));
    // This dialect returns the collation cast and the string literal column unchanged.
    EXPECT_EQ(dialect.FormatCollationCast(L"col", Collation("a"), Collation("b")), TString("col"));
    EXPECT_EQ(dialect.FormatStringLiteralColumn("'x'"), TString("'x'"));
    // The capture has to be in scope before the call to collect the not-implemented message that
    // goes with the empty result.
    ScopedLogCapture capture;
    EXPECT_EQ(dialect.GetCollationNameAsString(Collation("de")), TString());
    EXPECT_TRUE(capture.Sink().AllText().contains("GetCollationNameAsString not implemented"));
}

} // namespace
