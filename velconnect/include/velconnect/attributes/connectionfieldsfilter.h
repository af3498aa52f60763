#pragma once
// Filters that select fields of a connection dialog: all of them, the non-secure ones, the hidden ones, the
// ones whose display conditions hold for given connection attributes, and conjunctions of these. The field
// model belongs to the connector modules; the filters see it only through the two interfaces below.

#include "velconnect/export.h"

#include "core/text.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Connect {

class IConnectionField {
public:
    // (attribute name, required value): the field is shown when any one of them holds.
    using Condition = std::pair<TString, TString>;

    virtual ~IConnectionField() = default;
    virtual TString GetName() const = 0;
    virtual TString DefaultValue() const = 0;
    virtual bool IsHidden() const = 0;
    virtual bool IsSecure() const = 0;
    virtual std::vector<Condition> GetConditions() const = 0;
};

class IConnectionFieldCollection {
public:
    virtual ~IConnectionFieldCollection() = default;
    // Null when there is no field of that name.
    virtual std::shared_ptr<IConnectionField> FindField(const TString& name) const = 0;
};

// Filters hold no changing state: any thread may use them.
class IConnectionFieldsFilter {
public:
    virtual ~IConnectionFieldsFilter() = default;
    virtual bool Accept(const IConnectionFieldCollection& fields, const IConnectionField& field) const = 0;
};

class IConnectionFieldsFilterFactory {
public:
    virtual ~IConnectionFieldsFilterFactory() = default;
    // Accepts what every filter accepts, tried in order; an empty composite accepts every field.
    virtual std::unique_ptr<IConnectionFieldsFilter>
    MakeComposite(std::vector<std::unique_ptr<IConnectionFieldsFilter>> filters) const = 0;
    // Accepts fields that are not secure.
    virtual std::unique_ptr<IConnectionFieldsFilter> MakeSecure() const = 0;
    // Accepts hidden fields.
    virtual std::unique_ptr<IConnectionFieldsFilter> MakeHidden() const = 0;
    // Accepts fields whose display conditions hold for these connection attributes (copied).
    virtual std::unique_ptr<IConnectionFieldsFilter>
    MakeConditional(const std::unordered_map<TString, TString>& attributes) const = 0;
    virtual std::unique_ptr<IConnectionFieldsFilter> MakeAll() const = 0;
};

class VELCONNECT_EXPORT ConnectionFieldsFilterFactory {
public:
    // One process-wide factory, made on first use.
    static const IConnectionFieldsFilterFactory& Instance();
};

} // namespace Connect
