#include "core/text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

QString TString::DecodeUtf8(const char* bytes, size_t size) {
    QString text = QString::fromUtf8(bytes, int(size));
    if (size >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB && uchar(bytes[2]) == 0xBF)
        text.prepend(QChar(0xFEFF));
    return text;
}

size_t FindInvalidUtf8(std::string_view bytes) {
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Runs of ASCII, the bulk of most texts, eight bytes at a time.
        uint64_t eight = 0;
        if (i + 8 <= n && (std::memcpy(&eight, bytes.data() + i, 8), (eight & 0x8080808080808080u) == 0)) {
            i += 8;
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must fall in (which rules out overlong
        // forms, surrogates and code points past U+10FFFF).
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        for (size_t k = 1; k < length; ++k) {
            if (i + k >= n)
                return i;
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if (k == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF))
                return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

std::vector<TString> TString::Split(QChar separator) const {
    std::vector<TString> out;
    int start = 0;
    for (int i = 0; i < size(); ++i) {
        if (at(i) == separator) {
            out.emplace_back(mid(start, i - start));
            start = i + 1;
        }
    }
    out.emplace_back(mid(start));
    return out;
}

TString TString::Join(const std::vector<TString>& pieces, const TString& separator) {
    int total = 0;
    for (const TString& p : pieces)
        total += p.size() + separator.size();
    TString out;
    out.reserve(total);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i)
            out += separator;
        out += pieces[i];
    }
    return out;
}

TString TString::Number(double v, char format, int precision) {
    // QString::number has no 'G'. std::to_chars writes what printf's %.*G (%.*E, %.*F) writes, without the
    // locale and much faster; only the letters need upper case.
    if (format == 'G' || format == 'E' || format == 'F') {
        const std::chars_format kind = format == 'G'   ? std::chars_format::general
                                       : format == 'E' ? std::chars_format::scientific
                                                       : std::chars_format::fixed;
        char buf[400]; // the longest fixed form of a double with a modest precision fits
        const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, kind, precision);
        if (r.ec != std::errc()) { // a form longer than the buffer: let printf size it
            const char spec[] = {'%', '.', '*', format, '\0'};
            std::string out(size_t(std::snprintf(nullptr, 0, spec, precision, v)) + 1, '\0');
            std::snprintf(out.data(), out.size(), spec, precision, v);
            out.pop_back();
            return TString(out);
        }
        QString out(int(r.ptr - buf), Qt::Uninitialized);
        QChar* to = out.data();
        for (const char* p = buf; p != r.ptr; ++p)
            *to++ = QLatin1Char(*p >= 'a' && *p <= 'z' ? char(*p - 'a' + 'A') : *p);
        return out;
    }
    return QString::number(v, format, precision);
}

TString SubstitutePlaceholders(const TString& pattern, const std::vector<TString>& args, int maxLength) {
    const int n = pattern.size();
    qint64 extra = 0;
    for (const TString& a : args)
        extra += a.size();
    TString out;
    out.reserve(int(std::min<qint64>(n + extra, maxLength)));
    bool cut = false;
    // Stops growing at the limit, so a pattern of many %1 never builds the whole text first.
    const auto append = [&](const QChar* piece, int length) {
        if (cut)
            return;
        if (length > maxLength - out.size()) {
            length = maxLength - out.size();
            cut = true;
        }
        out.append(piece, length);
    };
    const QChar* p = pattern.constData();
    int runStart = 0;
    for (int i = 0; i < n && !cut; ++i) {
        if (p[i] != u'%' || i + 1 >= n || !p[i + 1].isDigit())
            continue;
        // Two digits when the two-digit index names an argument, so %10 works with ten or more.
        int index = p[i + 1].digitValue();
        int len = 2;
        if (i + 2 < n && p[i + 2].isDigit()) {
            const int two = index * 10 + p[i + 2].digitValue();
            if (two >= 1 && size_t(two) <= args.size()) {
                index = two;
                len = 3;
            }
        }
        if (index < 1 || size_t(index) > args.size())
            continue;
        append(p + runStart, i - runStart);
        const TString& arg = args[size_t(index - 1)];
        append(arg.constData(), arg.size());
        i += len - 1;
        runStart = i + 1;
    }
    append(p + runStart, n - runStart);
    if (cut && maxLength > 0) {
        out.truncate(maxLength - 1);
        if (!out.isEmpty() && QChar(out.back()).isHighSurrogate())
            out.chop(1);
        out += QChar(0x2026);
    }
    return out;
}

TString TFormatString::ToString() const {
    return SubstitutePlaceholders(m_pattern, m_args);
}

TString TFormatString::ToString(int maxLength) const {
    return SubstitutePlaceholders(m_pattern, m_args, maxLength);
}
