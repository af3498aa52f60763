#pragma once
// A dotted version such as 10.4.2 or 2019-1. Ordered number by number; a missing number counts as 0,
// so 10.4 == 10.4.0.

#include "core/text.h"

#include <algorithm>
#include <vector>

class VersionNumber {
public:
    VersionNumber() = default;
    explicit VersionNumber(std::vector<int> numbers) : m_numbers(std::move(numbers)) {}
    // Splits `text` at any of `separators`; a piece that is not a number stops the parse there.
    static VersionNumber Parse(const TString& text, const TString& separators = ".");

    const std::vector<int>& Numbers() const { return m_numbers; }
    bool IsEmpty() const { return m_numbers.empty(); }
    TString GetNumbersAsString(QChar separator = '.') const;
    TString GetAsString() const { return GetNumbersAsString('.'); }

    // Inline: registries compare versions on every lookup.
    int CompareTo(const VersionNumber& other) const {
        const size_t n = std::max(m_numbers.size(), other.m_numbers.size());
        for (size_t i = 0; i < n; ++i) {
            const int a = i < m_numbers.size() ? m_numbers[i] : 0;
            const int b = i < other.m_numbers.size() ? other.m_numbers[i] : 0;
            if (a != b)
                return a < b ? -1 : 1;
        }
        return 0;
    }
    bool operator<(const VersionNumber& o) const { return CompareTo(o) < 0; }
    bool operator>(const VersionNumber& o) const { return CompareTo(o) > 0; }
    bool operator<=(const VersionNumber& o) const { return CompareTo(o) <= 0; }
    bool operator>=(const VersionNumber& o) const { return CompareTo(o) >= 0; }
    bool operator==(const VersionNumber& o) const { return CompareTo(o) == 0; }
    bool operator!=(const VersionNumber& o) const { return CompareTo(o) != 0; }

private:
    std::vector<int> m_numbers;
};
