// Date-part functions: overloads, special and custom start-of-week formulas, support checks, the
// rate-limited log line and ICU date patterns.
#include "ansidialect.h"
#include "internal/seams.h"
#include "testsqldialect.h"

#include "velconnect/strings/modulestrings.h"

#include "core/logging.h"

#include <gtest/gtest.h>

using namespace Expression;

namespace {

// Writes the start of week as its number so tests can see where it lands.
class WeekDialect : public AnsiDialect {
public:
    // Writes the start-of-week value's enum number after SOW, so expected text such as SOW2 for
    // monday and SOW7 for saturday shows exactly which value reached the formula.
    TString FormatStartOfWeek(DateStartOfWeek sow) const override {
        return "SOW" + TString::Number(int(sow));
    }
};

// Counts every overload with the name, whatever its argument types.
size_t Overloads(const IBaseDialect& dialect, const TString& name) {
    size_t n = 0;
    dialect.GetFunctionSet().ForEach([&](const Function& fn) { n += fn.GetName() == name ? 1 : 0; });
    return n;
}

// DATETRUNC, DATEDIFF and DATEFORMAT are each given one overload by their add call, but only
// truncation and difference get a second overload with a trailing literal start-of-week argument;
// DATEADD and DATEFORMAT end up with one, and DATEADD with four arguments does not resolve.
TEST(DatepartOverloads, StartOfWeekOverloadForTruncPartNameAndDiffButNotAdd) {
    AnsiDialect dialect;
    dialect.AddDatepartFunction1("DATETRUNC", TYPE_DATE, "TRUNC(%1, %2)", TYPE_DATE, false);
    dialect.AddDatepartFunction2("DATEADD", TYPE_DATE, "ADD(%1, %2, %3)", TYPE_INT, TYPE_DATE, false);
    dialect.AddDatepartFunction2("DATEDIFF", TYPE_INT, "DIFF(%1, %2, %3)", TYPE_DATE, TYPE_DATE, false);
    dialect.AddDatepartFunction1("DATEFORMAT", TYPE_STR, "FMT(%1, %2)", TYPE_DATE, false);
    EXPECT_EQ(Overloads(dialect, "DATETRUNC"), 2u);
    EXPECT_NE(dialect.TryResolveFunction("DATETRUNC", {TYPE_LITERAL, TYPE_DATE}), nullptr);
    EXPECT_NE(dialect.TryResolveFunction("DATETRUNC", {TYPE_LITERAL, TYPE_DATE, TYPE_LITERAL}), nullptr);
    EXPECT_EQ(Overloads(dialect, "DATEADD"), 1u);
    EXPECT_EQ(dialect.TryResolveFunction("DATEADD", {TYPE_LITERAL, TYPE_INT, TYPE_DATE, TYPE_LITERAL}),
              nullptr);
    EXPECT_EQ(Overloads(dialect, "DATEDIFF"), 2u);
    EXPECT_NE(dialect.TryResolveFunction("DATEDIFF", {TYPE_LITERAL, TYPE_DATE, TYPE_DATE, TYPE_LITERAL}),
              nullptr);
    EXPECT_EQ(Overloads(dialect, "DATEFORMAT"), 1u);
    std::vector<Type> exact = {TYPE_LITERAL, TYPE_DATETIME};
    // Here the full type list, leading literal included, is given as is; the numbered forms put
    // the literal part in front themselves, as the {TYPE_LITERAL, TYPE_DATE} lookups show. This
    // form adds one overload with no start-of-week variant.
    dialect.AddDatepartFunction("DATEPART", TYPE_INT, "PART(%1, %2)", exact, false);
    EXPECT_EQ(Overloads(dialect, "DATEPART"), 1u);
    EXPECT_EQ(dialect.TryResolveFunction("DATETRUNC", {TYPE_LITERAL, TYPE_DATE})->GetFlags(), 4u);
}

// Formula choice for truncation: a part with no special formula uses the generic template with its
// keyword (MONTH); week uses its special formula. With a non-empty start of week, the custom
// formula is used and %3 becomes FormatStartOfWeek's output. Quotes around the part and the day
// are removed first, as 'week' and 'saturday' show.
TEST(DatepartFormulas, CustomFormulaOnlyForWeekWithANonDefaultStartOfWeek) {
    WeekDialect dialect;
    dialect.AddDatepartFunction1("DATETRUNC", TYPE_DATE, "TRUNC(%1, %2)", TYPE_DATE, false);
    dialect.AddSpecialDatepartFormula(DF_TRUNC, DP_week, "WEEK_START(%2)");
    dialect.AddSpecialDatepartFormulaForCustomSOW(DF_TRUNC, DP_week, "WEEK_START_FROM(%2, %3)");
    dialect.AddSpecialDatepartFormula(DF_TRUNC, DP_weekday, "DAY_START(%2, %3)");
    const Function* plain = dialect.TryResolveFunction("DATETRUNC", {TYPE_LITERAL, TYPE_DATE});
    const Function* sow = dialect.TryResolveFunction("DATETRUNC", {TYPE_LITERAL, TYPE_DATE, TYPE_LITERAL});
    ASSERT_TRUE(plain && sow);
    struct Case {
        const Function* fn;
        std::vector<TString> args;
        const char* expected;
    } cases[] = {
        {plain, {"month", "d"}, "TRUNC(MONTH, d)"},
        {plain, {"week", "d"}, "WEEK_START(d)"},
        {sow, {"week", "d", "''"}, "WEEK_START(d)"}, // empty start of week is the default
        {sow, {"week", "d", "monday"}, "WEEK_START_FROM(d, SOW2)"},
        {sow, {"'week'", "d", "'saturday'"}, "WEEK_START_FROM(d, SOW7)"},
        {sow, {"weekday", "d", "monday"}, "DAY_START(d, monday)"}, // only week has custom formulas
        {sow, {"month", "d", "monday"}, "TRUNC(MONTH, d)"},
    };
    // weekday has only a plain special formula, so %3 receives the raw text monday rather than a
    // SOW number.
    for (const Case& c : cases)
        EXPECT_EQ(c.fn->Format(c.args, false), TString(c.expected)) << c.expected;

    // A custom start-of-week formula is accepted only for week; for month it throws.
    EXPECT_THROW(dialect.AddSpecialDatepartFormulaForCustomSOW(DF_TRUNC, DP_month, "X"), LogicException);
    ScopedLogCapture capture;
    // An unknown part throws and also logs a line naming both the part and the function.
    EXPECT_THROW(plain->Format({"fortnight", "d"}, false), LogicException);
    EXPECT_TRUE(
        capture.Sink().AllText().contains("Could not encode date part [fortnight] for function [DATETRUNC]"));
}

// Passing DP_invalid removes every part's formula for DF_TRUNC. The flag false keeps the custom
// start-of-week formula D; true then removes it, and the getter returns an empty string. Adding
// again for DF_ADD, DP_week replaces C with C2, and Clear removes everything.
TEST(DatepartFormulas, RemovingAndClearingSpecialFormulas) {
    WeekDialect dialect;
    dialect.AddSpecialDatepartFormula(DF_TRUNC, DP_week, "A");
    dialect.AddSpecialDatepartFormula(DF_TRUNC, DP_month, "B");
    dialect.AddSpecialDatepartFormula(DF_ADD, DP_week, "C");
    dialect.AddSpecialDatepartFormulaForCustomSOW(DF_TRUNC, DP_week, "D");
    dialect.RemoveSpecialDatePartFormulas(DF_TRUNC, DP_invalid, false);
    EXPECT_FALSE(dialect.HasSpecialDatepartFormula(DF_TRUNC, DP_week));
    EXPECT_FALSE(dialect.HasSpecialDatepartFormula(DF_TRUNC, DP_month));
    EXPECT_TRUE(dialect.HasSpecialDatepartFormula(DF_ADD, DP_week));
    EXPECT_EQ(dialect.GetSpecialDatepartFormula(DF_TRUNC, DP_week, true), TString("D"));
    dialect.RemoveSpecialDatePartFormulas(DF_TRUNC, DP_week, true);
    EXPECT_EQ(dialect.GetSpecialDatepartFormula(DF_TRUNC, DP_week, true), TString());
    dialect.AddSpecialDatepartFormula(DF_ADD, DP_week, "C2"); // replaces
    EXPECT_EQ(dialect.GetSpecialDatepartFormula(DF_ADD, DP_week, DSOW_default), TString("C2"));
    dialect.ClearSpecialDatePartFormulas();
    EXPECT_FALSE(dialect.HasSpecialDatepartFormula(DF_ADD, DP_week));
}

// ANSI has a keyword for week but not for iso week. After SetStartOfWeekSupport(false), every
// function from DF_NAME to DF_FORMAT and every part from DP_year to DP_iso_weekday reports no
// start-of-week support.
TEST(DatepartSupport, IsoPartsAndStartOfWeek) {
    AnsiDialect dialect;
    EXPECT_TRUE(dialect.SupportsDatepart(DF_PART, DP_week));
    EXPECT_FALSE(dialect.SupportsDatepart(DF_PART, DP_iso_week));
    EXPECT_TRUE(dialect.SupportsStartOfWeek(DF_TRUNC, DP_week));
    EXPECT_FALSE(dialect.SupportsStartOfWeek(DF_TRUNC, DP_iso_week));
    dialect.SetStartOfWeekSupport(false);
    for (int df = DF_NAME; df <= DF_FORMAT; ++df)
        for (int dp = DP_year; dp <= DP_iso_weekday; ++dp)
            EXPECT_FALSE(dialect.SupportsStartOfWeek(DateFunction(df), DatePart(dp)));

    // A pair with neither a special formula nor a keyword does not resolve as a dependent function.
    dialect.AddDatepartFunction1("DATEPART", TYPE_INT, "PART(%1, %2)", TYPE_DATE, false);
    EXPECT_NE(dialect.ResolveDependentFunction({"DATEPART", {TYPE_LITERAL, TYPE_DATE}, {"month"}}, true),
              nullptr);
    EXPECT_EQ(dialect.ResolveDependentFunction({"DATEPART", {TYPE_LITERAL, TYPE_DATE}, {"iso-week"}}, true),
              nullptr);
    dialect.AddSpecialDatepartFormula(DF_PART, DP_iso_week, "ISOWEEK(%2)");
    EXPECT_NE(dialect.ResolveDependentFunction({"DATEPART", {TYPE_LITERAL, TYPE_DATE}, {"iso-week"}}, true),
              nullptr);
    // Only an exact match counts when the arguments are checked.
    dialect.AddDatepartFunction1("DATENAME", TYPE_STR, "NAME(%1, %2)", TYPE_DATETIME, false);
    // The overload was added for DATETIME, so a DATE argument is an inexact match: refused when
    // arguments are checked, accepted when they are not.
    EXPECT_EQ(dialect.ResolveDependentFunction({"DATENAME", {TYPE_LITERAL, TYPE_DATE}, {"month"}}, true),
              nullptr);
    EXPECT_NE(dialect.ResolveDependentFunction({"DATENAME", {TYPE_LITERAL, TYPE_DATE}, {"month"}}, false),
              nullptr);
}

// The fixture sets the date-part log clock through a seam that returns the member now, so the test
// moves time by hand; TearDown clears the seam.
class RateLimitedLog : public ::testing::Test {
protected:
    void SetUp() override {
        VelconnectInternal::SetDatePartLogClock([this] { return now; });
    }
    void TearDown() override { VelconnectInternal::SetDatePartLogClock(nullptr); }
    // Counts only captured entries that begin with the unsupported-date-part tag, so other log
    // output does not change the count.
    size_t Lines() const {
        size_t n = 0;
        for (const LogEntry& e : capture.Sink().Entries())
            n += e.text.startsWith("UnsISO8601") ? 1 : 0;
        return n;
    }
    // Distinct per test so that earlier tests' keys do not interfere.
    std::chrono::steady_clock::time_point now =
        std::chrono::steady_clock::time_point() + std::chrono::hours(1000);
    ScopedLogCapture capture;
};

// The first unsupported call logs one Info line for the pair; the entry for RateDialect reads
// DB:Rate, DF_DIFF is written Di and iso week IW.
TEST_F(RateLimitedLog, LogsAnUnsupportedPairAtMostOnceEveryThreeSeconds) {
    using namespace std::chrono;
    EXPECT_FALSE(BaseDialect::SupportsDatepart("RateDialect", DF_DIFF, DP_iso_week));
    ASSERT_EQ(Lines(), 1u);
    const LogEntry first = capture.Sink().Entries().back();
    EXPECT_EQ(first.text, TString("UnsISO8601\nDB:Rate\nFn:Di\nPt:IW"));
    EXPECT_EQ(first.severity, Severity::Info);

    // 0.9 s after the first line the pair is still silent; 5 s later, 5.9 s after the first, it
    // logs again.
    now += milliseconds(900);
    EXPECT_FALSE(BaseDialect::SupportsDatepart("RateDialect", DF_DIFF, DP_iso_week));
    EXPECT_EQ(Lines(), 1u);
    now += seconds(5);
    BaseDialect::SupportsDatepart("RateDialect", DF_DIFF, DP_iso_week);
    EXPECT_EQ(Lines(), 2u);
    // Every call restarts the wait: 2.9 s after the last call is too soon, 3 s is enough.
    now += milliseconds(2900);
    BaseDialect::SupportsDatepart("RateDialect", DF_DIFF, DP_iso_week);
    EXPECT_EQ(Lines(), 2u);
    now += seconds(3);
    BaseDialect::SupportsDatepart("RateDialect", DF_DIFF, DP_iso_week);
    EXPECT_EQ(Lines(), 3u);

    // Another pair or another database has its own clock; supported pairs and 254 are never logged.
    BaseDialect::SupportsDatepart("RateDialect", DF_PART, DP_iso_week);
    BaseDialect::SupportsDatepart("Other", DF_DIFF, DP_iso_week);
    EXPECT_EQ(Lines(), 5u);
    EXPECT_TRUE(capture.Sink().AllText().contains("DB:Other"));
    EXPECT_TRUE(BaseDialect::SupportsDatepart("RateDialect", DF_DIFF, DP_week));
    EXPECT_FALSE(BaseDialect::SupportsDatepart("RateDialect", DF_DIFF, DatePart(254)));
    BaseDialect::LogNonSupportedDatePart("RateDialect", DF_INVALID, DP_invalid);
    EXPECT_EQ(Lines(), 6u);
    EXPECT_TRUE(capture.Sink().AllText().contains("Fn:Inv\nPt:Inv"));
}

// Argument 0 is the part, argument 2 the start of week, and argument 1, the date, is not checked.
// An unknown day text gives a message that names the index 2.
TEST(DatepartValidation, MessagesForPartsStartOfWeekAndPatterns) {
    AnsiDialect dialect;
    dialect.AddDatepartFunction1("DATEPART", TYPE_INT, "PART(%1, %2)", TYPE_DATE, false);
    dialect.AddDatepartFunction1("DATEFORMAT", TYPE_STR, "FMT(%1, %2)", TYPE_DATE, false);
    const Function* part = dialect.TryResolveFunction("DATEPART", {TYPE_LITERAL, TYPE_DATE, TYPE_LITERAL});
    const Function* format = dialect.TryResolveFunction("DATEFORMAT", {TYPE_LITERAL, TYPE_DATE});
    ASSERT_TRUE(part && format);
    auto validate = [](const Function* fn, size_t index, const char* text,
                       std::vector<std::pair<size_t, DataValue>> others = {}) {
        return fn->ValidateLocalArg(index, DataValue::MakeString(text), others);
    };
    EXPECT_EQ(validate(part, 0, "week"), TString());
    EXPECT_EQ(validate(part, 0, "iso-week"),
              TString("The date part iso-week in the DATEPART function is not supported by the database."));
    EXPECT_TRUE(validate(part, 0, "fortnight").contains("fortnight"));
    EXPECT_EQ(validate(part, 2, "monday", {{0, DataValue::MakeString("week")}}), TString());
    EXPECT_TRUE(validate(part, 2, "someday").contains("2"));
    // With start-of-week support off, monday is refused only when the other arguments show that
    // part 0 is week; without them the part is unknown and nothing is reported.
    dialect.SetStartOfWeekSupport(false);
    EXPECT_EQ(
        validate(part, 2, "monday", {{0, DataValue::MakeString("week")}}),
        TString("The date part week in the DATEPART function does not support the start_of_week parameter."));
    EXPECT_EQ(validate(part, 2, "monday"), TString()); // the part is not known yet
    EXPECT_EQ(validate(part, 1, "anything"), TString());

    EXPECT_EQ(validate(format, 0, "yyyy-MM-dd 'at' HH:mm"), TString());
    // Positions in these messages count from 1: the quote in "yyyy 'at" is the sixth character and
    // T is the twelfth, while the converter itself reports 0-based indexes.
    const TString unterminated = validate(format, 0, "yyyy 'at");
    EXPECT_TRUE(unterminated.contains("yyyy 'at") && unterminated.contains("DATEFORMAT") &&
                unterminated.contains("position 6"))
        << unterminated.ToUtf8();
    const TString letter = validate(format, 0, "yyyy-MM-dd T");
    EXPECT_TRUE(letter.contains("'T'") && letter.contains("position 12")) << letter.ToUtf8();
}

// A converter for a target that has no era and writes strftime-like fields.
class StrftimeConverter : public ICUDateFormatConverter {
protected:
    // Only yyyy, MM and dd are mapped; any other field returns empty, and the dialect then reports
    // the pattern as unsupported, as the era letter G shows.
    TString ConvertField(const TString& field) const override {
        if (field == "yyyy")
            return "%Y";
        if (field == "MM")
            return "%m";
        if (field == "dd")
            return "%d";
        return {};
    }
    // A percent sign in literal text is doubled so that it cannot be read as a field.
    TString ConvertLiteral(const TString& literal) const override {
        return TString(literal).replace("%", "%%");
    }
};

class StrftimeDialect : public AnsiDialect {
public:
    // Makes both pattern formatting and date-function argument formatting in this dialect go
    // through the strftime-like converter.
    std::unique_ptr<ICUDateFormatConverter> MakeDateFormatConverter() const override {
        return std::make_unique<StrftimeConverter>();
    }
};

// The ANSI converter keeps fields and merges the space before a quoted literal into the quotes; an
// unterminated quote yields an empty result. For DF_FORMAT, 'yyyy'-'MM' loses its quotes around
// the hyphen and is wrapped as one SQL string; DF_PART returns the upper-case keyword.
TEST(ICUDatePatterns, AreCheckedAndConvertedByTheDialectsConverter) {
    const AnsiDialect ansi;
    EXPECT_EQ(ansi.FormatICUDateFormat("yyyy-MM-dd'T'HH:mm"), TString("yyyy-MM-dd'T'HH:mm"));
    EXPECT_EQ(ansi.FormatICUDateFormat("dd 'o''clock'"), TString("dd' o''clock'"));
    EXPECT_EQ(ansi.FormatICUDateFormat("yyyy 'at"), TString());
    EXPECT_EQ(ansi.FormatDatepartString(DF_FORMAT, "yyyy'-'MM"), TString("'yyyy-MM'"));
    EXPECT_EQ(ansi.FormatDatepartString(DF_PART, "quarter"), TString("QUARTER"));
    EXPECT_THROW(ansi.FormatDatepartString(DF_PART, "fortnight"), LogicException);

    StrftimeDialect dialect;
    // Quoted text is written bare and its percent sign doubled. For DATEPARSE the result is also
    // wrapped as a string literal, so the apostrophe in 's is doubled again.
    EXPECT_EQ(dialect.FormatICUDateFormat("dd/MM/yyyy '100%'"), TString("%d/%m/%Y 100%%"));
    EXPECT_EQ(dialect.FormatDatepartString(DF_PARSE, "yyyy'''s'"), TString("'%Y''s'"));
    dialect.AddDatepartFunction1("DATEPARSE", TYPE_DATE, "PARSE(%1, %2)", TYPE_STR, false);
    const Function* parse = dialect.TryResolveFunction("DATEPARSE", {TYPE_LITERAL, TYPE_STR});
    ASSERT_NE(parse, nullptr);
    EXPECT_EQ(parse->Format({"yyyy-MM", "s"}, false), TString("PARSE('%Y-%m', s)"));
    EXPECT_EQ(
        parse->ValidateLocalArg(0, DataValue::MakeString("yyyy G"), {}),
        TString("The date format 'yyyy G' in the DATEPARSE function is not supported by the database."));

    // InspectPattern returns false on success and true on error. On error, the code and 0-based
    // position are kept and the result is cleared: the quote in ab'c is at index 2 and T at index
    // 11.
    ICUDateFormatConverter converter;
    EXPECT_FALSE(converter.InspectPattern("yyyy-MM-dd X Q b"));
    EXPECT_FALSE(converter.InspectPattern("EEE, d MMM yyyy"));
    EXPECT_EQ(converter.GetResult(), TString("EEE, d MMM yyyy"));
    EXPECT_TRUE(converter.InspectPattern("ab'c"));
    EXPECT_EQ(converter.GetErrorCode(), ICUDateFormatConverter::UnterminatedQuote);
    EXPECT_EQ(converter.GetErrorPosition(), 2);
    EXPECT_TRUE(converter.InspectPattern("yyyy-MM-dd T"));
    EXPECT_EQ(converter.GetErrorCode(), ICUDateFormatConverter::UnknownLetter);
    EXPECT_EQ(converter.GetErrorPosition(), 11);
    EXPECT_EQ(converter.GetResult(), TString());
}

// Each case is converted twice and must not change the second time; then the strftime-like
// converter must give the same output for the original and the converted pattern, which shows that
// moving quotes kept the meaning.
TEST(ICUDatePatterns, QuotesMeanTheSameAfterConversionAndConvertingAgainChangesNothing) {
    // The test's strftime-like converter writes literals as they are, so its output shows what a pattern
    // means.
    class Meaning : public StrftimeConverter {
    public:
        // Expects the pattern to convert without error and returns the converted text.
        TString Of(const TString& pattern) {
            EXPECT_FALSE(InspectPattern(pattern)) << pattern.ToUtf8();
            return GetResult();
        }
    };
    const struct {
        const char* pattern;
        const char* converted;
    } cases[] = {
        {"''", "''"},
        {"''''", "''''"},
        {"dd''MM", "dd''MM"},
        {"'o''clock'", "'o''clock'"},
        {"dd 'o''clock'", "dd' o''clock'"},
        {"'''a'", "'''a'"},
        {"yyyy'''s'", "yyyy'''s'"},
        {"'''' MM", "'''' MM"},
        {"yyyy-MM-dd'T'", "yyyy-MM-dd'T'"},
    };
    for (const auto& c : cases) {
        ICUDateFormatConverter converter;
        ASSERT_FALSE(converter.InspectPattern(c.pattern)) << c.pattern;
        const TString once = converter.GetResult();
        EXPECT_EQ(once, TString(c.converted)) << c.pattern;
        ASSERT_FALSE(converter.InspectPattern(once)) << c.pattern;
        EXPECT_EQ(converter.GetResult(), once) << c.pattern;
        Meaning meaning;
        EXPECT_EQ(meaning.Of(once), meaning.Of(c.pattern)) << c.pattern;
    }
}

} // namespace
