#include "core/strings.h"
#include "core/text.h"

#include <gtest/gtest.h>

TEST(TFormatString, FillsEveryPlaceholderInOnePass) {
    // An argument that itself holds "%2" must come out as it went in.
    EXPECT_EQ(TFormatString("%1 and %2, again %1").arg("a%2").arg("b").ToString(),
              TString("a%2 and b, again a%2"));
    EXPECT_EQ(TFormatString("%2%1").arg("x").arg("y").ToString(), TString("yx"));
}

TEST(TFormatString, KeepsPlaceholdersWithoutArgumentsAndTwoDigitIndexes) {
    EXPECT_EQ(TFormatString("%1 %3 100%").arg("a").ToString(), TString("a %3 100%"));
    TFormatString f("%10|%1");
    for (int i = 1; i <= 10; ++i)
        f.arg(i);
    EXPECT_EQ(f.ToString(), TString("10|1"));
    // With one argument, %10 is %1 followed by a zero.
    EXPECT_EQ(TFormatString("%10").arg("x").ToString(), TString("x0"));
}

TEST(TFormatString, LengthLimitCutsWithAnEllipsis) {
    const TString ellipsis(QChar(0x2026));
    const TString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    const struct {
        const char* what;
        TString pattern;
        TString argument;
        int limit;
        TString expected;
    } cases[] = {
        {"under the limit", "<%1>", "ab", 5, "<ab>"},
        {"exactly the limit", "<%1>", "abc", 5, "<abc>"},
        {"one over", "<%1>", "abcd", 5, "<abc" + ellipsis},
        {"placeholders past the limit are not filled", "%1%1%1%1", "xyz", 4, "xyz" + ellipsis},
        {"no half of a surrogate pair", "ab%1!", face, 4, "ab" + ellipsis},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFormatString(c.pattern).arg(c.argument).ToString(c.limit), c.expected) << c.what;

    // Each %1 repeats the argument: a short pattern and argument would otherwise grow to 4.5e10 characters.
    const TString huge =
        TFormatString(TString("%1").repeated(150000)).arg(TString(std::string(300000, 'A'))).ToString(4096);
    EXPECT_EQ(huge, TString(std::string(4095, 'A')) + ellipsis);
}

TEST(TString, CaseSensitivityArgument) {
    const TString s = "Hello World";
    EXPECT_NE(s.Compare("hello world", 1), 0);
    EXPECT_EQ(s.Compare("hello world", 0), 0);
    EXPECT_EQ(s.Find("WORLD", 0, 1), -1);
    EXPECT_EQ(s.Find("WORLD", 0, 0), 6);
    EXPECT_FALSE(s.StartsWith("hello", 1));
    EXPECT_TRUE(s.StartsWith("hello", 0));
}

TEST(TString, SplitKeepsEmptyPiecesAndJoinRestores) {
    const TString s = ",a,,b,";
    const std::vector<TString> parts = s.Split(',');
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[1], TString("a"));
    EXPECT_TRUE(parts[2].isEmpty());
    EXPECT_EQ(TString::Join(parts, ","), s);
}

TEST(TString, NumberGeneralSeventeenDigitsRoundTrips) {
    const double third = 1.0 / 3.0;
    const TString text = TString::Number(third, 'G', 17);
    EXPECT_EQ(text, TString("0.33333333333333331"));
    EXPECT_EQ(text.toDouble(), third);
    EXPECT_EQ(TString::Number(-9007199254740993LL), TString("-9007199254740993"));
}

TEST(TString, Utf8AndLatin1Conversion) {
    const TString s = TString::FromUtf8("Grüße 日本");
    EXPECT_EQ(s.size(), 8);
    EXPECT_EQ(s.ToUtf8(), std::string("Grüße 日本"));
    EXPECT_EQ(TString::FromLatin1("\xfc").ToUtf8(), std::string("ü"));
    EXPECT_EQ(std::hash<TString>()(TString("abc")), std::hash<TString>()(TString("abc")));
}

TEST(CoreStrings, UnknownIdIsEmpty) {
    EXPECT_TRUE(LookupTStr(0xFFFFFFFF).isEmpty());
    EXPECT_FALSE(LookupTStr(CoreStrings::IDS_INVALID_ARGUMENT).isEmpty());
}
