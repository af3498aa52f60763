// Date parts, conditionals, IN-case, SPLIT and raw SQL written by the SQLite dialect, evaluated by SQLite
// and compared with known answers.
#include "engine_cases.h"
#include "printers.h"
#include "sqlitedatabase.h"
#include "sqlitedialect.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Expression;

namespace {

// Exposes the shared conditional shapes.
class ShapesDialect : public SQLiteDialect {
public:
    using BaseDialect::FormatIfThenElse_BalancedIIF;
    using BaseDialect::FormatIfThenElse_IIF;
    using BaseDialect::FormatSimpleCase_BalancedIIF;
    using BaseDialect::FormatSimpleCase_IIF;
};

// Resolve throws, with the function's name, when the dialect has no overload for the given
// argument types. Eval runs "SELECT expr" and returns the single value as text.
class SQLiteExpressions : public ::testing::Test {
protected:
    const Function& Resolve(const TString& name, const std::vector<Type>& types) {
        const Function* fn = dialect.TryResolveFunction(name, types);
        if (!fn)
            throw std::runtime_error("no function " + name.ToUtf8());
        return *fn;
    }
    TString Eval(const TString& expr) { return db.QueryValue("SELECT " + expr).text; }
    bool EvalIsNull(const TString& expr) { return db.QueryValue("SELECT " + expr).IsNull(); }
    TString Lit(const char* text) { return dialect.QuoteStringLiteral(text); }

    ShapesDialect dialect;
    SQLiteDatabase db;
};

struct DateCase {
    const char* function;
    std::vector<Type> types;
    std::vector<TString> args; // the date part first; dates as literals
    const char* expected;
};

// leap is a Thursday, sunday is a Sunday and mid is a Wednesday; several expectations follow from
// these weekdays. For example, week 10 for 2024-03-03 with Sunday first becomes week 9 with Monday
// first, because that Sunday then ends the week before.
TEST_F(SQLiteExpressions, DatePartsGiveKnownAnswers) {
    const TString leap = "'2024-02-29'", leapAt = "'2024-02-29 13:45:30'", sunday = "'2024-03-03'",
                  mid = "'2024-05-15 13:45:30'";
    const std::vector<Type> d = {TYPE_LITERAL, TYPE_DATE}, dt = {TYPE_LITERAL, TYPE_DATETIME};
    const std::vector<Type> dSow = {TYPE_LITERAL, TYPE_DATE, TYPE_LITERAL},
                            dtSow = {TYPE_LITERAL, TYPE_DATETIME, TYPE_LITERAL};
    const std::vector<Type> add = {TYPE_LITERAL, TYPE_INT, TYPE_DATETIME},
                            addD = {TYPE_LITERAL, TYPE_INT, TYPE_DATE};
    const std::vector<Type> diff = {TYPE_LITERAL, TYPE_DATETIME, TYPE_DATETIME};
    const std::vector<Type> diffSow = {TYPE_LITERAL, TYPE_DATE, TYPE_DATE, TYPE_LITERAL};
    // DATEADD clamps to the month's last day (1 month after 2024-01-31 gives 2024-02-29), and
    // DATEDIFF counts boundaries crossed, not elapsed time: 23:00 on the 28th to 01:00 on
    // 2024-03-01 is 2 days because the leap day lies between.
    const DateCase cases[] = {
        {"DATEPART", d, {"year", leap}, "2024"},
        {"DATEPART", d, {"quarter", leap}, "1"},
        {"DATEPART", d, {"month", leap}, "2"},
        {"DATEPART", d, {"dayofyear", leap}, "60"},
        {"DATEPART", d, {"day", leap}, "29"},
        {"DATEPART", d, {"weekday", leap}, "5"}, // a Thursday; Sunday is 1
        {"DATEPART", d, {"week", sunday}, "10"},
        {"DATEPART", dSow, {"week", sunday, "monday"}, "9"},
        {"DATEPART", dSow, {"week", sunday, "sunday"}, "10"},
        {"DATEPART", dSow, {"week", "'2024-01-06'", "saturday"}, "2"},
        {"DATEPART", dt, {"hour", leapAt}, "13"},
        {"DATEPART", dt, {"minute", leapAt}, "45"},
        {"DATEPART", dt, {"second", leapAt}, "30"},
        {"DATENAME", d, {"month", leap}, "February"},
        {"DATENAME", d, {"weekday", leap}, "Thursday"},
        {"DATENAME", d, {"year", leap}, "2024"},
        {"DATENAME", d, {"quarter", "'2024-11-02'"}, "4"},
        {"DATENAME", dSow, {"week", sunday, "monday"}, "9"},
        {"DATETRUNC", dt, {"year", mid}, "2024-01-01 00:00:00"},
        {"DATETRUNC", dt, {"quarter", mid}, "2024-04-01 00:00:00"},
        {"DATETRUNC", d, {"quarter", "'2024-12-31'"}, "2024-10-01 00:00:00"},
        {"DATETRUNC", dt, {"month", mid}, "2024-05-01 00:00:00"},
        {"DATETRUNC", dt, {"day", mid}, "2024-05-15 00:00:00"},
        {"DATETRUNC", dt, {"week", mid}, "2024-05-12 00:00:00"},
        {"DATETRUNC", dtSow, {"week", mid, "monday"}, "2024-05-13 00:00:00"},
        {"DATETRUNC", dtSow, {"week", mid, "thursday"}, "2024-05-09 00:00:00"},
        {"DATETRUNC", dtSow, {"week", "'2024-05-16 08:00:00'", "thursday"}, "2024-05-16 00:00:00"},
        {"DATETRUNC", dt, {"hour", mid}, "2024-05-15 13:00:00"},
        {"DATETRUNC", dt, {"minute", mid}, "2024-05-15 13:45:00"},
        {"DATETRUNC", dt, {"second", "'2024-05-15 13:45:30.750'"}, "2024-05-15 13:45:30"},
        {"DATEADD", addD, {"month", "1", "'2024-01-31'"}, "2024-02-29 00:00:00"},
        {"DATEADD", addD, {"month", "-13", "'2024-03-31'"}, "2023-02-28 00:00:00"},
        {"DATEADD", addD, {"year", "1", leap}, "2025-02-28 00:00:00"},
        {"DATEADD", add, {"quarter", "-1", "'2024-05-31 10:00:00'"}, "2024-02-29 10:00:00"},
        {"DATEADD", addD, {"week", "2", leap}, "2024-03-14 00:00:00"},
        {"DATEADD", addD, {"day", "-1", leap}, "2024-02-28 00:00:00"},
        {"DATEADD", add, {"hour", "11", leapAt}, "2024-03-01 00:45:30"},
        {"DATEADD", add, {"minute", "15", leapAt}, "2024-02-29 14:00:30"},
        {"DATEADD", add, {"second", "-31", leapAt}, "2024-02-29 13:44:59"},
        {"DATEDIFF", diff, {"year", "'2023-12-31'", "'2024-01-01'"}, "1"},
        {"DATEDIFF", diff, {"quarter", "'2024-03-31'", "'2024-04-01'"}, "1"},
        {"DATEDIFF", diff, {"month", "'2024-01-31'", "'2024-02-01'"}, "1"},
        {"DATEDIFF", diff, {"month", "'2024-03-01'", "'2023-01-31'"}, "-14"},
        {"DATEDIFF", diff, {"day", "'2024-02-28 23:00:00'", "'2024-03-01 01:00:00'"}, "2"},
        {"DATEDIFF", diff, {"day", "'2024-03-01'", "'2024-02-28'"}, "-2"},
        {"DATEDIFF", diff, {"week", "'2024-03-02'", "'2024-03-03'"}, "1"},
        {"DATEDIFF", diff, {"week", "'2023-12-30'", "'2024-01-06'"}, "1"},
        {"DATEDIFF", diffSow, {"week", "'2024-03-02'", "'2024-03-03'", "monday"}, "0"},
        {"DATEDIFF", diffSow, {"week", "'2024-03-03'", "'2024-03-04'", "monday"}, "1"},
        {"DATEDIFF", diff, {"hour", "'2024-02-29 13:59:00'", "'2024-02-29 14:00:00'"}, "1"},
        {"DATEDIFF", diff, {"minute", "'2024-02-29 13:59:59'", "'2024-02-29 14:00:00'"}, "1"},
        {"DATEDIFF", diff, {"second", "'1969-12-31 23:59:59'", "'1970-01-01 00:00:01'"}, "2"},
        {"DATEDIFF", diff, {"hour", "'1969-12-31 23:30:00'", "'1969-12-31 21:10:00'"}, "-2"},
    };
    // Each case resolves the function by name and argument types, formats it with the given
    // arguments and evaluates it in SQLite; the SQL is printed when a case fails.
    for (const DateCase& c : cases) {
        const TString sql = Resolve(c.function, c.types).Format(c.args, false);
        EXPECT_EQ(Eval(sql), TString(c.expected))
            << c.function << " " << c.args[0].ToUtf8() << ": " << sql.ToUtf8();
    }
}

TEST_F(SQLiteExpressions, DatePartSupportAndValidation) {
    // ISO week and ISO year are not supported; the loops rely on the enum order, DF_NAME to
    // DF_TRUNC and DP_year to DP_second, to check that every other pair is supported.
    EXPECT_FALSE(dialect.SupportsDatepart(DF_PART, DP_iso_week));
    EXPECT_FALSE(dialect.SupportsDatepart(DF_DIFF, DP_iso_year));
    for (int df = DF_NAME; df <= DF_TRUNC; ++df)
        for (int dp = DP_year; dp <= DP_second; ++dp)
            EXPECT_TRUE(dialect.SupportsDatepart(DateFunction(df), DatePart(dp))) << df << "/" << dp;
    const Function& part = Resolve("DATEPART", {TYPE_LITERAL, TYPE_DATE, TYPE_LITERAL});
    // ValidateLocalArg returns an empty text when the value is accepted and a message otherwise;
    // its last argument gives other arguments by index, so the start_of_week argument (index 2) is
    // judged by the date part at index 0.
    EXPECT_EQ(part.ValidateLocalArg(0, DataValue::MakeString("iso-week"), {}),
              TString("The date part iso-week in the DATEPART function is not supported by the database."));
    EXPECT_EQ(
        part.ValidateLocalArg(2, DataValue::MakeString("monday"), {{0, DataValue::MakeString("weekday")}}),
        TString(
            "The date part weekday in the DATEPART function does not support the start_of_week parameter."));
    EXPECT_EQ(part.ValidateLocalArg(2, DataValue::MakeString("monday"), {{0, DataValue::MakeString("week")}}),
              TString());
    // A date part that is not supported makes the dependent lookup return null, while a supported
    // one resolves.
    EXPECT_EQ(dialect.ResolveDependentFunction({"DATEPART", {TYPE_LITERAL, TYPE_DATE}, {"iso-week"}}, true),
              nullptr);
    EXPECT_NE(dialect.ResolveDependentFunction({"DATEPART", {TYPE_LITERAL, TYPE_DATE}, {"quarter"}}, true),
              nullptr);
}

TEST_F(SQLiteExpressions, DateFormatsConvertIcuPatterns) {
    const Function& format = Resolve("DATEFORMAT", {TYPE_LITERAL, TYPE_DATETIME});
    const TString at = "'2024-02-29 13:45:30'";
    // Text in single quotes is copied as it is, and two quotes inside it give one quote; D is the
    // day of year padded to three digits (060 for 29 February); a % in the pattern comes through
    // unchanged.
    EXPECT_EQ(Eval(format.Format({"yyyy/MM/dd", at}, false)), TString("2024/02/29"));
    EXPECT_EQ(Eval(format.Format({"yyyy-MM-dd 'at' HH:mm:ss", at}, false)),
              TString("2024-02-29 at 13:45:30"));
    EXPECT_EQ(Eval(format.Format({"'100%' D", at}, false)), TString("100% 060"));
    EXPECT_EQ(Eval(format.Format({"dd 'o''clock'", at}, false)), TString("29 o'clock"));
    EXPECT_EQ(
        format.ValidateLocalArg(0, DataValue::MakeString("EEE yyyy"), {}),
        TString("The date format 'EEE yyyy' in the DATEFORMAT function is not supported by the database."));
    // A quote that is never closed is rejected, and the message gives a position in the pattern.
    EXPECT_TRUE(format.ValidateLocalArg(0, DataValue::MakeString("yyyy 'x"), {}).contains("position 6"));
}

// A column x holding NULL and 1 to 10 (the engine cases give the answers).
class SQLiteConditionals : public SQLiteExpressions {
protected:
    // SQLite sorts NULL first, so Column's first entry is always the answer for the NULL row.
    void SetUp() override {
        db.Execute("CREATE TABLE v(x INTEGER)");
        db.Execute("INSERT INTO v VALUES (NULL),(1),(2),(3),(4),(5),(6),(7),(8),(9),(10)");
    }
    // NULL results become nullopt, so an answer of NULL is told apart from any text.
    std::vector<std::optional<TString>> Column(const TString& expr) {
        std::vector<std::optional<TString>> out;
        for (const auto& row : db.Query("SELECT " + expr + " FROM v ORDER BY x"))
            out.push_back(row[0].IsNull() ? std::nullopt : std::optional<TString>(row[0].text));
        return out;
    }
};

TEST_F(SQLiteConditionals, ThreeShapesOfIfThenElseAgree) {
    const enginecases::ConditionalCase c = enginecases::IfThenElse();
    const TString iif = "IIF(%1, %2, %3)";
    // The same arguments are written four ways: the dialect's default, plain nested IIF, balanced
    // IIF, and balanced with the dialect's own formula; all must give the same column.
    EXPECT_EQ(Column(dialect.FormatIfThenElse(TYPE_STR, c.args)), c.expected);
    EXPECT_EQ(Column(ShapesDialect::FormatIfThenElse_IIF(iif, c.args)), c.expected);
    EXPECT_EQ(Column(ShapesDialect::FormatIfThenElse_BalancedIIF(iif, c.args)), c.expected);
    EXPECT_EQ(
        Column(ShapesDialect::FormatIfThenElse_BalancedIIF(dialect.GetIfThenElseFormula(TYPE_STR), c.args)),
        c.expected);
}

TEST_F(SQLiteConditionals, ThreeShapesOfSimpleCaseAgree) {
    const enginecases::ConditionalCase c = enginecases::SimpleCase();
    const Function* equals = &Resolve(OPFN_EQUALS, {TYPE_INT, TYPE_INT});
    EXPECT_EQ(Column(dialect.FormatSimpleCase(TYPE_STR, TYPE_INT, c.args)), c.expected);
    EXPECT_EQ(Column(ShapesDialect::FormatSimpleCase_IIF("IIF(%1, %2, %3)", equals, c.args)), c.expected);
    EXPECT_EQ(Column(ShapesDialect::FormatSimpleCase_BalancedIIF("IIF(%1, %2, %3)", equals, c.args)),
              c.expected);
}

TEST_F(SQLiteConditionals, InCaseGivesTheSameAnswersInEveryForm) {
    // The set is tried with and without a NULL member, in each of the three forms.
    for (bool withNull : {true, false}) {
        const enginecases::ConditionalCase c = enginecases::InCase(withNull);
        for (InCaseFormat format :
             {InCaseFormat::Shortest, InCaseFormat::SimpleCase, InCaseFormat::IfThenElse})
            EXPECT_EQ(Column(dialect.FormatInCase(TYPE_STR, TYPE_INT, c.args, format)), c.expected)
                << withNull << " " << int(format);
    }
    // The if-then-else form writes the membership test as a plain IN list.
    EXPECT_TRUE(
        dialect.FormatInCase(TYPE_STR, TYPE_INT, enginecases::InCase(true).args, InCaseFormat::IfThenElse)
            .contains("(x IN (1, 3))"));
}

TEST_F(SQLiteConditionals, AndOrInAndNotIn) {
    const Function& andFn = Resolve(SYSFN_NARY_AND, {TYPE_BOOL, TYPE_BOOL, TYPE_BOOL});
    const Function& orFn = Resolve(SYSFN_NARY_OR, {TYPE_BOOL, TYPE_BOOL});
    const Function& in = Resolve(SYSFN_IN_SET, {TYPE_INT, TYPE_INT, TYPE_INT});
    const Function& notIn = Resolve(SYSFN_NOT_IN_SET, {TYPE_INT, TYPE_INT, TYPE_INT});
    // The condition is (x > 2 AND x < 9 AND x IN (3, 5, 7)) OR x NOT IN (1 to 9). The first part
    // gives 3, 5 and 7 and the second gives 10. The NULL row matches neither, since a comparison
    // with NULL is never true.
    const TString cond =
        orFn.Format({andFn.Format({"x > 2", "x < 9", in.Format({"x", "3", "5", "7"}, false)}, false),
                     notIn.Format({"x", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, false)},
                    false);
    std::vector<int64_t> hits;
    for (const auto& row : db.Query("SELECT x FROM v WHERE " + cond + " ORDER BY x"))
        hits.push_back(row[0].integer);
    EXPECT_EQ(hits, (std::vector<int64_t>{3, 5, 7, 10}));
}

TEST_F(SQLiteExpressions, SplitTakesTokensFromEitherEnd) {
    const Function& split = Resolve("SPLIT", {TYPE_STR, TYPE_STR, TYPE_INT});
    // Every sample and every token number is checked against the reference answer; negative token
    // numbers count from the right.
    for (const auto& [source, delimiter] : enginecases::SplitSamples())
        for (int token : enginecases::SplitTokens()) {
            const TString sql =
                split.Format({Lit(source.ToUtf8().c_str()), delimiter, TString::Number(token)}, false);
            EXPECT_EQ(Eval(sql), enginecases::ReferenceSplit(source, delimiter, token))
                << source.ToUtf8() << " / " << delimiter.ToUtf8() << " / " << token;
        }
    EXPECT_TRUE(EvalIsNull(split.Format({"NULL", "-", "2"}, false)));
    EXPECT_TRUE(EvalIsNull(split.Format({"NULL", "-", "-2"}, false)));
    // Token numbers are limited in size: -100 is accepted and 101 is rejected, and the delimiter
    // may not be empty.
    EXPECT_EQ(split.ValidateLocalArg(2, DataValue::MakeInt(-100), {}), TString());
    EXPECT_EQ(split.ValidateLocalArg(2, DataValue::MakeInt(101), {}),
              TString("Only 100 or fewer splits are supported."));
    EXPECT_EQ(split.ValidateLocalArg(1, DataValue::MakeString(""), {}),
              TString("Delimiter cannot be the empty string."));
}

// SPLIT built from FIND, LEFT and MID, for databases without a split of their own.
class RecursiveSplitSQLite : public SQLiteDialect {
public:
    // SQLite 3.40's parser stack holds the nesting of six tokens.
    RecursiveSplitSQLite() { AddRecursiveSplitFunction("", false, 6); }
};

TEST_F(SQLiteExpressions, RecursiveSplitGivesTheSameTokens) {
    const RecursiveSplitSQLite recursive;
    const Function* split = recursive.TryResolveFunction("SPLIT", {TYPE_STR, TYPE_STR, TYPE_INT});
    ASSERT_NE(split, nullptr);
    // The formula must not use the RECURSIVE keyword.
    EXPECT_FALSE(split->GetRawFormula().contains("RECURSIVE"));
    for (const auto& [source, delimiter] : enginecases::SplitSamples())
        for (int token = 1; token <= 6; ++token) {
            const TString sql =
                split->Format({Lit(source.ToUtf8().c_str()), delimiter, TString::Number(token)}, false);
            EXPECT_EQ(Eval(sql), enginecases::ReferenceSplit(source, delimiter, token))
                << source.ToUtf8() << " / " << delimiter.ToUtf8() << " / " << token;
        }
    EXPECT_TRUE(EvalIsNull(split->Format({"NULL", "-", "2"}, false)));
    // This form cannot count from the right and rejects any token number above 6.
    EXPECT_EQ(split->ValidateLocalArg(2, DataValue::MakeInt(-1), {}),
              TString("Splitting from right is not supported by the data source."));
    EXPECT_EQ(split->ValidateLocalArg(2, DataValue::MakeInt(7), {}),
              TString("Only 6 or fewer splits are supported."));
}

TEST_F(SQLiteExpressions, FindWithAStartAndRawSql) {
    const Function& find = Resolve("FIND", {TYPE_STR, TYPE_STR, TYPE_INT});
    // The search begins at the start position given: from 3 the dash at 4 is found, from 0 the
    // first dash at 2 is found, and a start past the end gives 0.
    EXPECT_EQ(Eval(find.Format({"'a-b-c'", "'-'", "3"}, false)), TString("4"));
    EXPECT_EQ(Eval(find.Format({"'a-b-c'", "'-'", "2"}, false)), TString("2"));
    EXPECT_EQ(Eval(find.Format({"'a-b-c'", "'-'", "0"}, false)), TString("2"));
    EXPECT_EQ(Eval(find.Format({"'a-b-c'", "'-'", "9"}, false)), TString("0"));

    const Function& rawInt = Resolve("RAWSQL_INT", {TYPE_STR, TYPE_INT});
    // %1 is replaced by the argument, a % not followed by a digit stays as it is (10 % 3 = 1), and
    // %% becomes a single % (10 % 4 = 2).
    EXPECT_EQ(Eval(rawInt.Format({"%1 % 3", "10"}, false)), TString("1"));
    EXPECT_EQ(Eval(rawInt.Format({"%1 %% %2", "10", "4"}, false)), TString("2"));
    const Function& rawStr = Resolve("RAWSQL_STR", {TYPE_STR, TYPE_STR});
    EXPECT_EQ(Eval(rawStr.Format({"'50%' || %1", "'!'"}, false)), TString("50%!"));
    const Function& rawAgg = Resolve("RAWSQLAGG_INT", {TYPE_STR, TYPE_INT});
    // Formatted with false, the aggregate gives NULL; with true it sums x over the subquery, 2 + 3
    // = 5.
    EXPECT_TRUE(EvalIsNull(rawAgg.Format({"SUM(%1)", "1"}, false)));
    EXPECT_EQ(Eval(rawAgg.Format({"SUM(%1)", "x"}, true) + " FROM (SELECT 2 AS x UNION ALL SELECT 3)"),
              TString("5"));
}

} // namespace
