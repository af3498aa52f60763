/*
 * Rewrites an ICU date pattern piece by piece. Each run of one pattern letter becomes a field
 * passed through ConvertField. Every other character, quoted or not, gathers into a literal that
 * ConvertLiteral re-quotes once the next field or the end is reached. InspectPattern leaves the
 * output and any error in members and returns true only when it has recorded an error.
 */
#include "core/icudateformat.h"

namespace {
// ICU's pattern letters.
bool IsPatternLetter(QChar c) {
    static const QString letters = "GyYuUrQqMLlwWdDFgEecabBhHkKjJCmsSAzZOvVXxx";
    return letters.contains(c);
}

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
} // namespace

// Passes the field through unchanged; an empty result would make InspectPattern report the field
// as unsupported.
TString ICUDateFormatConverter::ConvertField(const TString& field) const {
    return field;
}

TString ICUDateFormatConverter::ConvertLiteral(const TString& literal) const {
    // Back to ICU quoting: a quote is written '' (the same inside and outside quoted text), and letters are
    // quoted. Text without letters stays unquoted: quoted, a text that is only a quote would come out as
    // four quotes, which ICU reads as two.
    bool letters = false;
    // Examples: o'clock becomes 'o''clock', a dash stays a dash, and a lone quote becomes two
    // quotes.
    for (QChar c : literal)
        letters = letters || IsAsciiLetter(c);
    TString body = literal;
    body.replace("'", "''");
    return letters ? "'" + body + "'" : body;
}

bool ICUDateFormatConverter::InspectPattern(const TString& pattern) {
    m_result.clear();
    m_errorCode = NoError;
    m_errorText.clear();
    m_errorPosition = -1;
    // Drops any partial output and returns true, so each return fail(...) gives the method's error
    // result.
    auto fail = [&](int code, const TString& text, int position) {
        m_errorCode = code;
        m_errorText = text;
        m_errorPosition = position;
        m_result.clear();
        return true;
    };

    TString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty())
            m_result += ConvertLiteral(literal);
        literal.clear();
    };
    const int n = pattern.size();
    for (int i = 0; i < n;) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            // Checked before opening quoted text, so two quotes outside quoted text give one
            // literal quote, not an empty quoted section.
            if (i + 1 < n && pattern.at(i + 1) == u'\'') { // '' is a quote
                literal += c;
                i += 2;
                continue;
            }
            const int start = i;
            ++i;
            for (;;) {
                // The error position is that of the opening quote, not the end of the pattern.
                if (i >= n)
                    return fail(UnterminatedQuote, "unterminated quoted text", start);
                if (pattern.at(i) == u'\'') {
                    // Inside quoted text a doubled quote is also one literal quote and does not
                    // close the text.
                    if (i + 1 < n && pattern.at(i + 1) == u'\'') {
                        literal += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += pattern.at(i++);
            }
            continue;
        }
        // Only ASCII letters can start a field; any other character, letter or not, is literal.
        if (IsAsciiLetter(c)) {
            if (!IsPatternLetter(c))
                return fail(UnknownLetter, TString("unknown pattern letter '") + c + "'", i);
            // A field is the longest run of the same letter; for example, yyyy-MM gives the field
            // yyyy, the literal dash, then the field MM.
            int j = i;
            while (j < n && pattern.at(j) == c)
                ++j;
            const TString converted = ConvertField(pattern.mid(i, j - i));
            if (converted.isEmpty())
                return fail(UnsupportedField, "unsupported field '" + pattern.mid(i, j - i) + "'", i);
            // The pending literal is written before the field, so output order follows the
            // pattern.
            flushLiteral();
            m_result += converted;
            i = j;
            continue;
        }
        literal += c;
        ++i;
    }
    flushLiteral();
    return false;
}
