#pragma once
// Checks an ICU date-format pattern (pattern letters, quoted literals) and converts it to a target
// format. The base converter's target is ICU itself, so a valid pattern converts to itself; a dialect
// whose database reads another format derives from it and overrides ConvertField / ConvertLiteral.

#include "core/text.h"

class ICUDateFormatConverter {
public:
    enum ErrorCode : int {
        NoError = 0,
        UnterminatedQuote = 1, // a quoted literal is not closed
        UnsupportedField = 2,  // a valid ICU field the target cannot write
        UnknownLetter = 3,     // an ASCII letter that is no ICU pattern letter
    };

    virtual ~ICUDateFormatConverter() = default;
    // True when the pattern has an error (see GetErrorCode); false when GetResult holds the conversion.
    bool InspectPattern(const TString& pattern);
    const TString& GetResult() const { return m_result; }
    int GetErrorCode() const { return m_errorCode; }
    const TString& GetErrorText() const { return m_errorText; }
    // Zero-based position of the character at fault.
    int GetErrorPosition() const { return m_errorPosition; }

protected:
    // The target text of one field (a run of one pattern letter, e.g. "yyyy"); empty when the target has
    // no equivalent.
    virtual TString ConvertField(const TString& field) const;
    // The target text of a literal (already unquoted).
    virtual TString ConvertLiteral(const TString& literal) const;

private:
    TString m_result;
    int m_errorCode = NoError;
    TString m_errorText;
    int m_errorPosition = -1;
};
