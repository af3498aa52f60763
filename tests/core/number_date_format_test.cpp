// Numbers and dates are written without printf on the hot path; they must read exactly as printf writes them.
#include "core/text.h"
#include "core/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Builds a spec such as "%.*G" that takes the precision as an argument, and formats v with the C
// library as the reference.
std::string Printf(char format, int precision, double v) {
    const char spec[] = {'%', '.', '*', format, '\0'};
    // A null buffer makes snprintf return the needed length without the terminator. One byte is
    // added for the terminator, and pop_back drops it afterwards.
    std::string out(size_t(std::snprintf(nullptr, 0, spec, precision, v)) + 1, '\0');
    std::snprintf(out.data(), out.size(), spec, precision, v);
    out.pop_back();
    return out;
}

TEST(NumberFormat, UpperCaseFormsMatchPrintf) {
    // The values include signed zero, the smallest subnormal, numbers near the largest double,
    // both infinities and NaN, since printf has special spellings or rounding for each of these.
    const double values[] = {0.0,
                             -0.0,
                             1.0 / 3,
                             0.1 + 0.2,
                             -2.5e-300,
                             4.9406564584124654e-324,
                             1e300,
                             -1.7976931348623157e308,
                             123456789012345678.0,
                             1e-5,
                             99999999999999999.0,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::nan("")};
    // The loops make 14 values × 3 formats × 5 precisions, which gives 210 comparisons. Precision
    // 40 asks for more digits than a double holds.
    for (double v : values)
        for (char format : {'G', 'E', 'F'})
            for (int precision : {0, 1, 6, 17, 40})
                EXPECT_EQ(TString::Number(v, format, precision).ToUtf8(), Printf(format, precision, v))
                    << format << precision << " of " << v;
}

// The year keeps all its digits and pads to four characters counting the sign, so 12345 stays
// whole and -44 becomes "-044". Milliseconds appear, as three digits, only when they are not zero.
TEST(DateFormat, FieldsAreZeroPaddedLikePrintf) {
    struct Case {
        DateTime value;
        const char* date;
        const char* dateTime;
    } cases[] = {
        {{2024, 2, 29, 13, 5, 9, 0}, "2024-02-29", "2024-02-29 13:05:09"},
        {{1, 1, 1, 0, 0, 0, 7}, "0001-01-01", "0001-01-01 00:00:00.007"},
        {{9999, 12, 31, 23, 59, 59, 999}, "9999-12-31", "9999-12-31 23:59:59.999"},
        {{12345, 1, 2, 3, 4, 5, 0}, "12345-01-02", "12345-01-02 03:04:05"}, // out of the usual range
        {{-44, 3, 15, 0, 0, 0, 0}, "-044-03-15", "-044-03-15 00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.Format(DatePattern::DateISO, TLocale::GetISODefaultLocale()), TString(c.date));
        EXPECT_EQ(c.value.Format(DatePattern::DateTimeISO, TLocale::GetISODefaultLocale()),
                  TString(c.dateTime));
    }
    Time t;
    t.hour = 7, t.minute = 3, t.second = 0;
    EXPECT_EQ(t.Format(), TString("07:03:00"));
    t.millisecond = 45;
    EXPECT_EQ(t.Format(), TString("07:03:00.045"));
    // The hour is not limited to 0–23 and is written in full.
    t.hour = 100;
    EXPECT_EQ(t.Format(), TString("100:03:00.045"));
}

} // namespace
