#pragma once
// FieldName: the name of a field or parameter of a data source. A small value type over TString, so a name
// is never mixed up with other text; equality is exact and case-sensitive.

#include "core/text.h"

#include <functional>
#include <utility>

class FieldName {
public:
    FieldName() = default;
    explicit FieldName(TString name) : m_name(std::move(name)) {}
    explicit FieldName(const char* utf8) : m_name(utf8) {}

    const TString& GetName() const { return m_name; }
    bool IsEmpty() const { return m_name.isEmpty(); }

    bool operator==(const FieldName& o) const { return m_name == o.m_name; }
    bool operator!=(const FieldName& o) const { return m_name != o.m_name; }
    bool operator<(const FieldName& o) const { return m_name < o.m_name; }

private:
    TString m_name;
};

namespace std {
template <> struct hash<FieldName> {
    size_t operator()(const FieldName& f) const noexcept { return std::hash<TString>()(f.GetName()); }
};
} // namespace std
