#pragma once
// TString: the text type of every interface. UTF-16 over QString (implicitly shared), with the few
// operations the library names in its own words. Case-sensitivity arguments are 1 (sensitive) or 0.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

class TString : public QString {
public:
    TString() = default;
    TString(const QString& s) : QString(s) {}
    TString(QString&& s) noexcept : QString(std::move(s)) {}
    TString(const char* utf8) : QString(DecodeUtf8(utf8, utf8 ? std::char_traits<char>::length(utf8) : 0)) {}
    TString(const std::string& utf8) : QString(DecodeUtf8(utf8.data(), utf8.size())) {}
    TString(const wchar_t* wide) : QString(QString::fromWCharArray(wide)) {}
    TString(QChar c) : QString(c) {}

    static TString FromUtf8(const std::string& s) { return TString(s); }
    static TString FromUtf8(const char* bytes, size_t size) { return DecodeUtf8(bytes, size); }
    static TString FromLatin1(const std::string& s) { return QString::fromLatin1(s.data(), int(s.size())); }
    std::string ToUtf8() const {
        const QByteArray b = toUtf8();
        return std::string(b.constData(), size_t(b.size()));
    }
    std::string ToLatin1() const {
        const QByteArray b = toLatin1();
        return std::string(b.constData(), size_t(b.size()));
    }
    std::wstring ToWide() const { return toStdWString(); }

    // Room for `size` more characters at the end, which the caller then writes in place; grows as append
    // does. Writers that add many short pieces use it: with room to spare it only moves the end.
    QChar* AppendRoom(int size) {
        const int at = this->size();
        if (isDetached() && capacity() >= at + size) {
            Data* d = data_ptr();
            d->size = at + size;
            d->data()[at + size] = 0;
            return reinterpret_cast<QChar*>(d->data()) + at;
        }
        resize(at + size);
        return data() + at;
    }
    // Appends ASCII text.
    void AppendAscii(const char* ascii, int size) {
        QChar* to = AppendRoom(size);
        for (int i = 0; i < size; ++i)
            to[i] = QLatin1Char(ascii[i]);
    }

    // Compare: <0, 0, >0. caseSensitive 1 is exact, 0 folds case.
    int Compare(const TString& other, int caseSensitive = 1) const {
        return QString::compare(other, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    }
    bool Equals(const TString& other, int caseSensitive = 1) const {
        return Compare(other, caseSensitive) == 0;
    }
    // Position of the first occurrence at or after `from`, or -1.
    int Find(const TString& what, int from = 0, int caseSensitive = 1) const {
        return indexOf(what, from, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    }
    bool StartsWith(const TString& prefix, int caseSensitive = 1) const {
        return startsWith(prefix, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    }
    bool EndsWith(const TString& suffix, int caseSensitive = 1) const {
        return endsWith(suffix, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    }
    // Split on one character; empty pieces are kept, so Join(Split(c), c) gives the text back.
    std::vector<TString> Split(QChar separator) const;
    static TString Join(const std::vector<TString>& pieces, const TString& separator);
    // QString's own substring and case operations, returning TString.
    TString mid(int position, int n = -1) const { return QString::mid(position, n); }
    TString left(int n) const { return QString::left(n); }
    TString right(int n) const { return QString::right(n); }
    TString trimmed() const { return QString::trimmed(); }
    TString toLower() const { return QString::toLower(); }
    TString toUpper() const { return QString::toUpper(); }

    TString Trimmed() const { return trimmed(); }
    TString ToLower() const { return toLower(); }
    TString ToUpper() const { return toUpper(); }

    static TString Number(int v) { return QString::number(v); }
    static TString Number(unsigned v) { return QString::number(v); }
    static TString Number(long v) { return QString::number(v); }
    static TString Number(unsigned long v) { return QString::number(v); }
    static TString Number(long long v) { return QString::number(v); }
    static TString Number(unsigned long long v) { return QString::number(v); }
    // format 'f', 'e', 'g' (or upper case) with a precision, as printf would; 'G' with 17 digits
    // round-trips any double.
    static TString Number(double v, char format = 'g', int precision = 6);

private:
    // QString::fromUtf8 takes a leading U+FEFF for a byte-order mark and drops it; a text keeps every
    // character it is given.
    static QString DecodeUtf8(const char* bytes, size_t size);
};

// Concatenation keeps the TString type (QString's own operators would give a QString).
inline const QString& AsQ(const TString& s) {
    return s;
}
inline TString operator+(const TString& a, const TString& b) {
    return TString(AsQ(a) + AsQ(b));
}
inline TString operator+(const TString& a, const QString& b) {
    return TString(AsQ(a) + b);
}
inline TString operator+(const QString& a, const TString& b) {
    return TString(a + AsQ(b));
}
inline TString operator+(const TString& a, const char* b) {
    return TString(AsQ(a) + AsQ(TString(b)));
}
inline TString operator+(const char* a, const TString& b) {
    return TString(AsQ(TString(a)) + AsQ(b));
}
inline TString operator+(const TString& a, QChar b) {
    return TString(AsQ(a) + b);
}
inline TString operator+(QChar a, const TString& b) {
    return TString(a + AsQ(b));
}

namespace std {
// Hash tables keyed by text sit on hot lookup paths: both work on the code units in place, inline.
template <> struct hash<TString> {
    size_t operator()(const TString& s) const noexcept {
        return std::hash<std::u16string_view>()(
            std::u16string_view(reinterpret_cast<const char16_t*>(s.constData()), size_t(s.size())));
    }
};
// Exact code-unit equality, as QString's operator== (a null and an empty text are equal).
template <> struct equal_to<TString> {
    bool operator()(const TString& a, const TString& b) const noexcept {
        return a.size() == b.size() &&
               std::char_traits<char16_t>::compare(reinterpret_cast<const char16_t*>(a.constData()),
                                                   reinterpret_cast<const char16_t*>(b.constData()),
                                                   size_t(a.size())) == 0;
    }
};
} // namespace std

// Byte offset of the first byte that is not part of well-formed UTF-8 (an overlong form, a surrogate, a code
// point past U+10FFFF, a stray continuation byte, or a sequence cut short), or std::string_view::npos.
size_t FindInvalidUtf8(std::string_view bytes);

// A text with %1, %2, ... placeholders. The n-th arg() call fills every %n; all placeholders are filled in
// one pass when the text is taken, so an argument that itself contains "%2" stays as it is.
class TFormatString {
public:
    TFormatString() = default;
    explicit TFormatString(TString pattern) : m_pattern(std::move(pattern)) {}

    TFormatString& arg(const TString& a) {
        m_args.push_back(a);
        return *this;
    }
    TFormatString& arg(const char* a) { return arg(TString(a)); }
    TFormatString& arg(int a) { return arg(TString::Number(a)); }
    TFormatString& arg(unsigned a) { return arg(TString::Number(a)); }
    TFormatString& arg(long long a) { return arg(TString::Number(a)); }
    TFormatString& arg(unsigned long long a) { return arg(TString::Number(a)); }
    TFormatString& arg(long a) { return arg(TString::Number(a)); }
    TFormatString& arg(unsigned long a) { return arg(TString::Number(a)); }
    TFormatString& arg(double a) { return arg(TString::Number(a, 'G', 17)); }

    const TString& Pattern() const { return m_pattern; }
    const std::vector<TString>& Args() const { return m_args; }
    TString ToString() const;
    // At most `maxLength` characters: a longer result is cut and ends in "…". For texts whose pattern and
    // arguments both come from outside, where every %1 repeats the argument.
    TString ToString(int maxLength) const;
    operator TString() const { return ToString(); }

private:
    TString m_pattern;
    std::vector<TString> m_args;
};

// Fills %n with args[n-1] in one pass; placeholders without an argument are kept. Shared by TFormatString
// and the query core's formula expansion. A result longer than `maxLength` is cut to `maxLength`
// characters, the last of them "…".
TString SubstitutePlaceholders(const TString& pattern, const std::vector<TString>& args,
                               int maxLength = std::numeric_limits<int>::max());
