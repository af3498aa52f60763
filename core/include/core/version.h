#pragma once
// A dotted version such as 10.4.2 or 2019-1. Ordered number by number; a missing number counts as 0,
// so 10.4 == 10.4.0.

#include "core/text.h"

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

    int CompareTo(const VersionNumber& other) const;
    bool operator<(const VersionNumber& o) const { return CompareTo(o) < 0; }
    bool operator>(const VersionNumber& o) const { return CompareTo(o) > 0; }
    bool operator<=(const VersionNumber& o) const { return CompareTo(o) <= 0; }
    bool operator>=(const VersionNumber& o) const { return CompareTo(o) >= 0; }
    bool operator==(const VersionNumber& o) const { return CompareTo(o) == 0; }
    bool operator!=(const VersionNumber& o) const { return CompareTo(o) != 0; }

private:
    std::vector<int> m_numbers;
};
