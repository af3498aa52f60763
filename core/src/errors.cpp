/*
 * Builds tagged error values and implements exception types that carry messages, auxiliary data
 * and error info. The two MakeError overloads pair up: one writes a tag ending in an eight-digit
 * hex code, the other reads that code back from a tag.
 */
#include "core/errors.h"

#include "core/hash.h"

#include <cstdio>

VelorixError VelorixError::MakeError(const TString& tag) {
    // Parses the hex after the last "0x": "Cls_M_0x0000002A" gives 42; when there is no "0x" or
    // the rest does not parse, the code stays 0.
    uint32_t code = 0;
    const int at = tag.lastIndexOf("0x");
    if (at >= 0) {
        bool ok = false;
        const uint32_t parsed = tag.mid(at + 2).toUInt(&ok, 16);
        if (ok)
            code = parsed;
    }
    return VelorixError(code, tag);
}

VelorixError VelorixError::MakeError(const TString& className, const TString& marker, uint32_t code) {
    char hex[16];
    // %08X pads to eight uppercase hex digits, so 42 becomes 0000002A.
    std::snprintf(hex, sizeof hex, "%08X", code);
    return VelorixError(code, className + "_" + marker + "_0x" + TString(hex));
}

VelorixException::VelorixException(const TString& message, std::shared_ptr<TError::ErrorInfo> info)
    : m_errorInfo(std::move(info)) {
    m_messages.push_back(message);
}

// Rebuilds the text into m_what on each call, so the returned pointer lasts until the next call or
// the exception's end; if joining throws, a fixed name is returned, since what() is noexcept.
const char* VelorixException::what() const noexcept {
    try {
        m_what = GetConcatenatedMessages().ToUtf8();
    } catch (...) {
        return "VelorixException";
    }
    return m_what.c_str();
}

void VelorixException::AddMessage(const TString& message) {
    m_messages.push_back(message);
}

TString VelorixException::GetConcatenatedMessages() const {
    return TString::Join(m_messages, "\n");
}

TString VelorixException::GetAuxData(const TString& key) const {
    if (!m_errorInfo)
        return {};
    const auto it = m_errorInfo->auxData.find(key);
    return it == m_errorInfo->auxData.end() ? TString() : it->second;
}

// Creates the error info on first use, so aux data can be set on an exception built without any.
void VelorixException::SetAuxData(const TString& key, const TString& value) {
    if (!m_errorInfo)
        m_errorInfo = std::make_shared<TError::ErrorInfo>();
    m_errorInfo->auxData[key] = value;
}

// The code hashes source and condition, so the same assertion yields the same code each time.
LogicException::LogicException(const TString& condition, const TString& source, int line)
    : VelorixException(
          "Assertion failed: " + condition + " (" + source + ":" + TString::Number(line) + ")",
          std::make_shared<TError::ErrorInfo>(
              VelorixError::MakeError("LogicException", "LogicAssert", THash32(source + ":" + condition)),
              ErrorSource::Unknown, GrpcStatus::Internal)),
      m_condition(condition), m_source(source), m_line(line) {}

NotImplementedException::NotImplementedException(const TString& what)
    : VelorixException("Not implemented: " + what,
                       std::make_shared<TError::ErrorInfo>(VelorixError(), ErrorSource::Unknown,
                                                           GrpcStatus::Unimplemented)) {}

void ThrowLogicException(const TString& source, int line, const TString& condition) {
    throw LogicException(condition, source, line);
}
