/*
 * Checks the text utilities: TFormatString's %N substitution and its length cap, TString
 * comparison, splitting, number formatting and UTF-8/Latin-1 conversion, the UTF-8 validator
 * FindInvalidUtf8, and string lookup by id. Table-driven tests stream each case's name into
 * failures, so a broken row names itself.
 */
#include "core/files.h"
#include "core/strings.h"
#include "core/text.h"

#include <gtest/gtest.h>

TEST(TFormatString, FillsEveryPlaceholderInOnePass) {
    // An argument that itself holds "%2" must come out as it went in.
    EXPECT_EQ(TFormatString("%1 and %2, again %1").arg("a%2").arg("b").ToString(),
              TString("a%2 and b, again a%2"));
    // Placeholders are filled by index, not by where they appear: %2 takes the second argument
    // even though it comes first.
    EXPECT_EQ(TFormatString("%2%1").arg("x").arg("y").ToString(), TString("yx"));
}

TEST(TFormatString, KeepsPlaceholdersWithoutArgumentsAndTwoDigitIndexes) {
    // %3 has no argument, so it stays as written, and a % not followed by a digit is plain text.
    EXPECT_EQ(TFormatString("%1 %3 100%").arg("a").ToString(), TString("a %3 100%"));
    TFormatString f("%10|%1");
    for (int i = 1; i <= 10; ++i)
        f.arg(i);
    // With ten arguments, %10 reads as a two-digit index and takes the tenth argument, 10.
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
    // The limit counts UTF-16 units including the ellipsis. With limit 5, "<abcd>" (6 units) keeps
    // "<abc" plus the ellipsis. In "ab😀!" the fourth unit would split the emoji's pair, so both
    // halves go and only "ab" remains.
    for (const auto& c : cases)
        EXPECT_EQ(TFormatString(c.pattern).arg(c.argument).ToString(c.limit), c.expected) << c.what;

    // Each %1 repeats the argument: a short pattern and argument would otherwise grow to 4.5e10 characters.
    const TString huge =
        TFormatString(TString("%1").repeated(150000)).arg(TString(std::string(300000, 'A'))).ToString(4096);
    // 4095 'A's plus the one-unit ellipsis make exactly the 4096 limit.
    EXPECT_EQ(huge, TString(std::string(4095, 'A')) + ellipsis);
}

TEST(TString, CaseSensitivityArgument) {
    const TString s = "Hello World";
    // The last argument is a case flag: 1 is case-sensitive and 0 ignores case. Find takes its
    // start position before the flag.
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
    // Leading, doubled and trailing separators each give an empty piece: ",a,,b," splits into "",
    // "a", "", "b", "".
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[1], TString("a"));
    EXPECT_TRUE(parts[2].isEmpty());
    EXPECT_EQ(TString::Join(parts, ","), s);
}

TEST(TString, NumberGeneralSeventeenDigitsRoundTrips) {
    const double third = 1.0 / 3.0;
    const TString text = TString::Number(third, 'G', 17);
    EXPECT_EQ(text, TString("0.33333333333333331"));
    // Seventeen significant digits give back the same double, even though the text ends in a 1
    // that one third does not have.
    EXPECT_EQ(text.toDouble(), third);
    // 2^53+1 cannot be held exactly in a double, so matching all its digits shows the integer
    // overload never goes through double.
    EXPECT_EQ(TString::Number(-9007199254740993LL), TString("-9007199254740993"));
}

TEST(TString, Utf8AndLatin1Conversion) {
    const TString s = TString::FromUtf8("Grüße 日本");
    // size counts UTF-16 units: eight characters, all in the BMP, while the UTF-8 form is longer.
    EXPECT_EQ(s.size(), 8);
    EXPECT_EQ(s.ToUtf8(), std::string("Grüße 日本"));
    EXPECT_EQ(TString::FromLatin1("\xfc").ToUtf8(), std::string("ü"));
    EXPECT_EQ(std::hash<TString>()(TString("abc")), std::hash<TString>()(TString("abc")));
}

TEST(TString, EveryCharacterSurvivesTheTripThroughUtf8) {
    // U+FEFF is an ordinary character inside a text, however many and wherever they stand.
    const struct {
        const char* name;
        std::string utf8;
        int size;
    } cases[] = {
        {"leading U+FEFF", "\xEF\xBB\xBFx", 2},
        {"only U+FEFF", "\xEF\xBB\xBF", 1},
        {"two leading U+FEFF", "\xEF\xBB\xBF\xEF\xBB\xBFx", 3},
        {"inner and trailing U+FEFF",
         "a\xEF\xBB\xBF"
         "b\xEF\xBB\xBF",
         4},
        {"NUL inside", std::string("a\0b", 3), 3},
        {"four-byte character", "\xF0\x9F\x98\x80", 2},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        const TString fromString(c.utf8);
        EXPECT_EQ(fromString.size(), c.size) << c.name;
        EXPECT_EQ(fromString.ToUtf8(), c.utf8) << c.name;
        EXPECT_EQ(TString::FromUtf8(c.utf8), fromString) << c.name;
        // c_str() stops at the first NUL, so the NUL case is checked only through std::string.
        if (c.utf8.find('\0') == std::string::npos) {
            EXPECT_EQ(TString(c.utf8.c_str()), fromString) << c.name;
            EXPECT_EQ(TString("") + c.utf8.c_str(), fromString) << c.name;
            EXPECT_EQ(c.utf8.c_str() + TString(""), fromString) << c.name;
        }
    }
    EXPECT_EQ(TString("\xEF\xBB\xBFx").at(0).unicode(), 0xFEFF);
    // Decoding a file drops its byte-order mark, and only that: a second U+FEFF is text.
    EXPECT_EQ(TTextEncoding::Decode("\xEF\xBB\xBF\xEF\xBB\xBFx"), TString(QChar(0xFEFF)) + "x");
}

TEST(FindInvalidUtf8, NamesTheFirstByteOfABadSequence) {
    const size_t none = std::string_view::npos;
    const struct {
        const char* name;
        std::string bytes;
        size_t offset;
    } cases[] = {
        {"ASCII", "plain text", none},
        {"two, three and four bytes", "\xC3\xBC \xE6\x97\xA5 \xF0\x9F\x98\x80", none},
        {"U+FEFF", "\xEF\xBB\xBF", none},
        {"NUL is valid UTF-8", std::string("a\0b", 3), none},
        {"largest code point", "\xF4\x8F\xBF\xBF", none},
        {"Latin-1 u umlaut", "M\xFCller", 1},
        {"stray continuation byte", "ab\x80", 2},
        {"overlong slash", "\xC0\xAF", 0},
        {"overlong three-byte", "x\xE0\x80\xAF", 1},
        {"surrogate", "\xED\xA0\x80", 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"F5 lead", "\xF5\x80\x80\x80", 0},
        {"cut short at the end", "ok\xE6\x97", 2},
        {"second byte not a continuation", "\xC3(", 0},
        {"third byte not a continuation", "\xE6\x97z", 0},
        // Past runs of eight ASCII bytes, and sequences across the edge of such a run.
        {"a bad byte after sixteen ASCII bytes", "abcdefghijklmnop\x80", 16},
        {"a bad byte as the eighth", "abcdefg\xFFhijklmno", 7},
        {"a sequence across an eight-byte edge", "abcdefg\xE6\x97\xA5 and more text", none},
        {"a sequence cut short across an eight-byte edge", "abcdefg\xE6\x97", 7},
    };
    // The result is the offset of the lead byte of the first bad sequence, or npos if none. For
    // example, "ok" followed by a cut-short three-byte sequence gives 2.
    for (const auto& c : cases)
        EXPECT_EQ(FindInvalidUtf8(c.bytes), c.offset) << c.name;
}

TEST(CoreStrings, UnknownIdIsEmpty) {
    // An id with no string yields empty text rather than an error.
    EXPECT_TRUE(LookupTStr(0xFFFFFFFF).isEmpty());
    EXPECT_FALSE(LookupTStr(CoreStrings::IDS_INVALID_ARGUMENT).isEmpty());
}
