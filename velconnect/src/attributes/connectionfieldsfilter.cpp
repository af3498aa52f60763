/*
 * Builds filters that decide whether one field of a connection field collection is accepted. A
 * single factory instance hands out new filters: one accepting every field, one rejecting secure
 * fields, one accepting only hidden fields, one driven by given attribute values, and a composite
 * that accepts a field only when each of its filters does. The conditional filter follows a
 * field's conditions to the fields they name and, where required, checks those fields' own
 * conditions in turn, tracking the current path to stop cycles.
 */
#include "velconnect/attributes/connectionfieldsfilter.h"

#include <unordered_set>

namespace Connect {
namespace {

class AllConnectionFieldsFilter final : public IConnectionFieldsFilter {
public:
    bool Accept(const IConnectionFieldCollection&, const IConnectionField&) const override { return true; }
};

class SecureConnectionFieldsFilter final : public IConnectionFieldsFilter {
public:
    bool Accept(const IConnectionFieldCollection&, const IConnectionField& field) const override {
        return !field.IsSecure();
    }
};

class HiddenConnectionFieldsFilter final : public IConnectionFieldsFilter {
public:
    bool Accept(const IConnectionFieldCollection&, const IConnectionField& field) const override {
        // The opposite sense to the secure filter: this one keeps only the fields that match,
        // rather than dropping them.
        return field.IsHidden();
    }
};

class ConditionalConnectionFieldsFilter final : public IConnectionFieldsFilter {
public:
    explicit ConditionalConnectionFieldsFilter(std::unordered_map<TString, TString> attributes)
        : m_attrs(std::move(attributes)) {}

    bool Accept(const IConnectionFieldCollection& fields, const IConnectionField& field) const override {
        std::unordered_set<TString> path;
        return Accept(fields, field, path);
    }

private:
    // `path` holds the fields whose conditions are being tried on the way to this one. Conditions can refer
    // to each other in a cycle; a field met again on its own path does not hold, so the walk always ends.
    bool Accept(const IConnectionFieldCollection& fields, const IConnectionField& field,
                std::unordered_set<TString>& path) const {
        const std::vector<IConnectionField::Condition> conditions = field.GetConditions();
        // A field without conditions is always accepted, which is also where the recursion bottoms
        // out.
        if (conditions.empty())
            return true;
        const TString name = field.GetName();
        // Cycle guard. If A's only condition names B and B's only condition names A, Accept(A)
        // puts A on the path, checks B, puts B on the path, then fails to insert A again and
        // returns false, so both are rejected.
        if (!path.insert(name).second)
            return false;
        bool accepted = false;
        // Conditions are alternatives: the first one that holds accepts the field, and the rest
        // are not tried.
        for (const auto& [attribute, required] : conditions) {
            if (Holds(fields, attribute, required, path)) {
                accepted = true;
                break;
            }
        }
        // Taking the name off again lets the same field be checked along a different branch, so
        // the path blocks only cycles, not two fields that depend on the same third field.
        path.erase(name);
        return accepted;
    }

    bool Holds(const IConnectionFieldCollection& fields, const TString& attribute, const TString& required,
               std::unordered_set<TString>& path) const {
        // A condition naming a field that is not in the collection never holds.
        const std::shared_ptr<IConnectionField> other = fields.FindField(attribute);
        if (!other)
            return false;
        const auto it = m_attrs.find(attribute);
        // A value given to the filter takes precedence over the field's default; it must equal the
        // required value, and the referenced field must itself be accepted.
        if (it != m_attrs.end())
            return it->second == required && Accept(fields, *other, path);
        // With no value given, the referenced field's default value has to equal the required
        // value.
        if (other->DefaultValue() != required)
            return false;
        // Without a value of its own only the OAuth configuration field must itself be shown; for any other
        // field the default value alone decides.
        return other->GetName() != "oauth-config-id" || Accept(fields, *other, path);
    }

    const std::unordered_map<TString, TString> m_attrs;
};

class CompositeConnectionFieldsFilter final : public IConnectionFieldsFilter {
public:
    explicit CompositeConnectionFieldsFilter(std::vector<std::unique_ptr<IConnectionFieldsFilter>> filters)
        : m_filters(std::move(filters)) {}

    bool Accept(const IConnectionFieldCollection& fields, const IConnectionField& field) const override {
        // Stops at the first rejecting filter; an empty filter list accepts every field.
        for (const auto& filter : m_filters)
            if (!filter->Accept(fields, field))
                return false;
        return true;
    }

private:
    const std::vector<std::unique_ptr<IConnectionFieldsFilter>> m_filters;
};

class ConnectionFieldsFilterFactoryImpl final : public IConnectionFieldsFilterFactory {
public:
    std::unique_ptr<IConnectionFieldsFilter>
    MakeComposite(std::vector<std::unique_ptr<IConnectionFieldsFilter>> filters) const override {
        return std::make_unique<CompositeConnectionFieldsFilter>(std::move(filters));
    }
    std::unique_ptr<IConnectionFieldsFilter> MakeSecure() const override {
        return std::make_unique<SecureConnectionFieldsFilter>();
    }
    std::unique_ptr<IConnectionFieldsFilter> MakeHidden() const override {
        return std::make_unique<HiddenConnectionFieldsFilter>();
    }
    std::unique_ptr<IConnectionFieldsFilter>
    MakeConditional(const std::unordered_map<TString, TString>& attributes) const override {
        // The attribute map is copied into the filter, so later changes to the caller's map do not
        // affect it.
        return std::make_unique<ConditionalConnectionFieldsFilter>(attributes);
    }
    std::unique_ptr<IConnectionFieldsFilter> MakeAll() const override {
        return std::make_unique<AllConnectionFieldsFilter>();
    }
};
} // namespace

const IConnectionFieldsFilterFactory& ConnectionFieldsFilterFactory::Instance() {
    // One const instance, built on the first call and shared by all callers.
    static const ConnectionFieldsFilterFactoryImpl factory;
    return factory;
}

} // namespace Connect
