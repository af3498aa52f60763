#pragma once
// EnumXMLEncoding: a fixed table between the values of an enumeration and the names they have in XML
// text, with a default for names that match nothing.

#include "core/errors.h"
#include "core/text.h"

#include <map>
#include <utility>
#include <vector>

// Raised when a value has no name, or (when asked for) a name has no value.
class XMLEnumEncodingException : public VelorixException {
public:
    explicit XMLEnumEncodingException(const TString& message);
    std::unique_ptr<VelorixException> Clone() const override {
        return std::make_unique<XMLEnumEncodingException>(*this);
    }
    [[noreturn]] void Rethrow() const override { throw *this; }
};

class XMLEnumDecodingException : public VelorixException {
public:
    explicit XMLEnumDecodingException(const TString& message);
    std::unique_ptr<VelorixException> Clone() const override {
        return std::make_unique<XMLEnumDecodingException>(*this);
    }
    [[noreturn]] void Rethrow() const override { throw *this; }
};

namespace Implementation {
[[noreturn]] void ThrowXMLEnumEncodingException(long long value);
[[noreturn]] void ThrowXMLEnumDecodingException(const TString& text);
} // namespace Implementation

template <class E, class S = TString> class EnumXMLEncoding {
public:
    explicit EnumXMLEncoding(E defaultValue) : m_default(defaultValue) {}
    EnumXMLEncoding(const EnumXMLEncoding&) = default;
    EnumXMLEncoding(EnumXMLEncoding&&) noexcept = default;
    EnumXMLEncoding& operator=(const EnumXMLEncoding&) = default;
    EnumXMLEncoding& operator=(EnumXMLEncoding&&) noexcept = default;
    virtual ~EnumXMLEncoding() = default;

    // The name slot of a value, made empty when the value has none yet.
    S& operator[](const E& value) { return m_names[value]; }
    S& operator[](E&& value) { return m_names[std::move(value)]; }

    S Encode(E value) const {
        const auto it = m_names.find(value);
        if (it == m_names.end())
            Implementation::ThrowXMLEnumEncodingException(static_cast<long long>(value));
        return it->second;
    }

    // The first value (in ascending order) named `text`; the default, or a decoding failure when
    // `failOnUnknown`, if none is.
    E Decode(const S& text, bool failOnUnknown) const {
        for (const auto& [value, name] : m_names)
            if (name == text)
                return value;
        if (failOnUnknown)
            Implementation::ThrowXMLEnumDecodingException(text);
        return m_default;
    }

    E GetDefaultEncoding() const { return m_default; }

    std::vector<E> GetKeys() const {
        std::vector<E> keys;
        keys.reserve(m_names.size());
        for (const auto& entry : m_names)
            keys.push_back(entry.first);
        return keys;
    }

private:
    std::map<E, S> m_names;
    E m_default;
};
