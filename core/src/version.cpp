/*
 * Splits a version string into non-negative integers at any of the given separator characters, and
 * joins such numbers back with one separator. Parse keeps only the numbers before the first piece
 * that is empty, not a number or negative, so "1.2.x.4" with "." gives 1, 2.
 */
#include "core/version.h"

VersionNumber VersionNumber::Parse(const TString& text, const TString& separators) {
    std::vector<int> numbers;
    TString piece;
    bool stopped = false;
    auto flush = [&] {
        if (stopped)
            return;
        bool ok = false;
        const int v = piece.trimmed().toInt(&ok);
        if (!ok || v < 0)
            stopped = true;
        else
            numbers.push_back(v);
        piece.clear();
    };
    for (QChar c : text) {
        if (separators.contains(c))
            flush();
        else
            piece += c;
    }
    // The last piece has no separator after it, so it is flushed here; for "1.2" this adds the 2.
    if (!text.isEmpty())
        flush();
    return VersionNumber(std::move(numbers));
}

TString VersionNumber::GetNumbersAsString(QChar separator) const {
    TString out;
    for (size_t i = 0; i < m_numbers.size(); ++i) {
        if (i)
            out += separator;
        out += TString::Number(m_numbers[i]);
    }
    return out;
}
