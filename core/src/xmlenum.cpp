/*
 * Defines the exceptions raised when an XML enumeration value cannot be converted, and the helpers
 * that throw them. Encoding fails on a number with no XML name, and decoding fails on text that
 * names no value.
 */
#include "core/xmlenum.h"

namespace {
// Both exception types share this builder: source Unknown, status Internal. Only the code passed
// in differs, so encoding and decoding failures stay distinct.
std::shared_ptr<TError::ErrorInfo> XmlEnumErrorInfo(uint32_t code) {
    return std::make_shared<TError::ErrorInfo>(VelorixError::MakeError("XMLEnumEncoding", "AutoGen", code),
                                               ErrorSource::Unknown, GrpcStatus::Internal);
}
} // namespace

XMLEnumEncodingException::XMLEnumEncodingException(const TString& message)
    : VelorixException(message, XmlEnumErrorInfo(0x5A0C11E1)) {}

XMLEnumDecodingException::XMLEnumDecodingException(const TString& message)
    : VelorixException(message, XmlEnumErrorInfo(0x5A0C11E2)) {}

namespace Implementation {
void ThrowXMLEnumEncodingException(long long value) {
    throw XMLEnumEncodingException("The enumeration value " + TString::Number(value) + " has no XML name.");
}

void ThrowXMLEnumDecodingException(const TString& text) {
    throw XMLEnumDecodingException("'" + text + "' is not a known XML enumeration name.");
}
} // namespace Implementation
