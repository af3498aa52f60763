#pragma once
// Cases that every real-engine suite runs on its database: conditionals over a column x holding NULL and
// 1 to 10, with the answer each must give, and SPLIT samples with the split every engine must agree on.

#include "core/text.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace enginecases {

// One answer per x: NULL first, then 1 to 10.
using Answers = std::vector<std::optional<TString>>;

template <class F> Answers ForEachX(F answer) {
    Answers out = {answer(std::nullopt)};
    for (int x = 1; x <= 10; ++x)
        out.push_back(answer(x));
    return out;
}

struct ConditionalCase {
    std::vector<TString> args;
    Answers expected;
};

// Condition/value pairs, two of them with the same value, then the else value.
inline ConditionalCase IfThenElse() {
    return {{"x < 3", "'low'", "x < 7", "'mid'", "x = 7", "'mid'", "x = 8", "'eight'", "x > 9", "'top'",
             "'other'"},
            ForEachX([](std::optional<int> x) -> std::optional<TString> {
                if (!x)
                    return TString("other");
                if (*x < 3)
                    return TString("low");
                if (*x < 7 || *x == 7)
                    return TString("mid");
                if (*x == 8)
                    return TString("eight");
                return TString(*x > 9 ? "top" : "other");
            })};
}

// x compared with each WHEN value.
inline ConditionalCase SimpleCase() {
    return {{"x", "1", "'one'", "2", "'two'", "3", "'two'", "'many'"},
            ForEachX([](std::optional<int> x) -> std::optional<TString> {
                if (x && *x == 1)
                    return TString("one");
                if (x && (*x == 2 || *x == 3))
                    return TString("two");
                return TString("many");
            })};
}

// An IN-case list with a NULL branch, or without one (its marker and result left empty).
inline ConditionalCase InCase(bool withNullBranch) {
    std::vector<TString> args = {"x", "NULL",   "'none'", "1",      "'odd'", "3",     "'odd'",
                                 "2", "'even'", "4",      "'even'", "5",     "'odd'", "'big'"};
    if (!withNullBranch)
        args[1] = args[2] = "";
    return {args, ForEachX([withNullBranch](std::optional<int> x) -> std::optional<TString> {
                if (!x)
                    return TString(withNullBranch ? "none" : "big");
                if (*x > 5)
                    return TString("big");
                return TString(*x % 2 ? "odd" : "even");
            })};
}

// What SPLIT must give: the n-th piece between delimiters (counted from the end when negative), empty
// past either end.
inline TString ReferenceSplit(const TString& source, const TString& delimiter, int token) {
    const QStringList pieces = source.split(delimiter);
    const int index = token > 0 ? token - 1 : pieces.size() + token;
    return index >= 0 && index < pieces.size() ? TString(pieces[index]) : TString();
}

inline const std::vector<std::pair<TString, TString>>& SplitSamples() {
    static const std::vector<std::pair<TString, TString>> samples = {
        {"a-bb--c", "-"},
        {"a-bb--c", "--"},
        {"abc", "-"},
        {"", "-"},
        {"x-", "-"},
        {"-x", "-"},
        {"a'b'c", "'"},
        {QString::fromUtf8("\xC3\xA9-\xC3\xBC-\xC3\xB6"), "-"},
        {"1, 2, 3", ", "},
        {"a", "aa"},
        {"a-b-c-d-e-f-g-h-i-j-k", "-"},
    };
    return samples;
}

inline const std::vector<int>& SplitTokens() {
    static const std::vector<int> tokens = {1, 2, 3, 4, 10, 11, -1, -2, -4, -11};
    return tokens;
}

} // namespace enginecases
