/*
 * Checks that QualifiedName writes its parts as local text and parses that text back to an equal
 * name. It also checks that DateTime compares and formats to the millisecond and that the current
 * time reads as a plausible date.
 */
#include "core/values.h"

#include <gtest/gtest.h>

TEST(QualifiedName, LocalTextReadsBackAsTheSameParts) {
    const struct {
        std::vector<TString> parts;
        const char* text;
    } cases[] = {
        {{"orders"}, "orders"},
        {{"sales", "orders"}, "sales.orders"},
        {{"q1.2024"}, "[q1.2024]"},
        {{"a]b", "[c"}, "[a]]b].[[c]"},
        {{""}, "[]"},
        {{"db", "", "t"}, "db.[].t"},
        {{"名前", "tábla"}, "名前.tábla"},
    };
    for (const auto& c : cases) {
        // Parts holding a dot, a bracket or nothing are written in brackets, with each ']' doubled
        // ("a]b" becomes "[a]]b]"), so ParseLocal must split only on unbracketed dots.
        const QualifiedName name(c.parts);
        EXPECT_EQ(name.ToLocalString(), TString(c.text));
        EXPECT_EQ(QualifiedName::ParseLocal(name.ToLocalString()), name) << c.text;
    }
    EXPECT_TRUE(QualifiedName::ParseLocal("").IsEmpty());
}

TEST(DateTime, OrdersAndFormatsToTheMillisecond) {
    const DateTime a{2024, 5, 1, 12, 0, 0, 0}, b{2024, 5, 1, 12, 0, 0, 1};
    EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b);
    EXPECT_TRUE(a <= a && a >= a && !(a < a));
    EXPECT_EQ(a.Format(true), TString("2024-05-01 12:00:00.000"));
    EXPECT_EQ(a.Format(false), TString("2024-05-01 12:00:00"));
    // b is one millisecond after a, yet without milliseconds both format alike.
    EXPECT_EQ(b.Format(false), TString("2024-05-01 12:00:00"));
    const DateTime now = DateTime::GetUniversalTime();
    EXPECT_GE(now, (DateTime{2024, 1, 1}));
}
