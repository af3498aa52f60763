#pragma once
// Who a query runs for: the calling thread's identity resolver and principal, attribute-based access
// control, and query tags.

#include "core/text.h"

#include <boost/optional.hpp>

#include <map>
#include <memory>
#include <vector>

class IdentityPrincipal {
public:
    enum class Kind { Anonymous, User, Group };

    IdentityPrincipal() = default;
    // `name` is "DOMAIN\account" or a bare account.
    static IdentityPrincipal MakeUser(const TString& name, const TString& displayName = TString());
    static IdentityPrincipal MakeGroup(const TString& name);
    static const IdentityPrincipal& AnonymousUser();

    Kind GetKind() const { return m_kind; }
    const TString& GetName() const { return m_name; }
    const TString& GetDisplayName() const { return m_displayName; }
    // Same kind and same name, without regard to case ("CORP\\Alice" is "corp\\alice"): user, group and
    // domain names are case-insensitive on the platforms the product serves. Display names take no part.
    bool operator==(const IdentityPrincipal& o) const;
    bool operator!=(const IdentityPrincipal& o) const { return !(*this == o); }

private:
    Kind m_kind = Kind::Anonymous;
    TString m_name;
    TString m_displayName;
};

class IdentityResolver {
public:
    virtual ~IdentityResolver() = default;
    virtual IdentityPrincipal GetCurrentPrincipal() const = 0;
    virtual bool IsMemberOf(const IdentityPrincipal& principal, const IdentityPrincipal& group) const = 0;
};

namespace QueryIdentityContext {
// The calling thread's resolver, or null.
const IdentityResolver* GetResolver();

// Makes a resolver the calling thread's for its lifetime.
class Scope {
public:
    explicit Scope(std::shared_ptr<const IdentityResolver> resolver);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    std::shared_ptr<const IdentityResolver> m_previous;
};
} // namespace QueryIdentityContext

// A resolver with a fixed principal and group list, for hosts that know the user up front (and tests).
// Group names match as principal names do, without regard to case.
class StaticIdentityResolver : public IdentityResolver {
public:
    StaticIdentityResolver(IdentityPrincipal principal, std::vector<TString> groups)
        : m_principal(std::move(principal)), m_groups(std::move(groups)) {}
    IdentityPrincipal GetCurrentPrincipal() const override { return m_principal; }
    bool IsMemberOf(const IdentityPrincipal& principal, const IdentityPrincipal& group) const override;

private:
    IdentityPrincipal m_principal;
    std::vector<TString> m_groups;
};

// User attributes for row-level access control. Enabled process-wide by the host; the values belong to
// the calling thread's user.
namespace AttributeBasedAccessControl {
bool IsEnabled();
void SetEnabled(bool on);
boost::optional<TString> GetUserAttribute(const TString& name);
std::vector<TString> GetUserAttributeValues(const TString& name);
// Sets the calling thread's user attributes (name -> values).
void SetUserAttributes(std::map<TString, std::vector<TString>> attributes);
} // namespace AttributeBasedAccessControl

// Name/value tags a query carries (workbook, sheet, ...); some are private and never written to SQL.
class QueryTag {
public:
    void Set(const TString& name, const TString& value, bool isPublic = true);
    // The public tags as name="value" pairs joined by spaces, in name order; empty when none.
    // Characters that could end a SQL comment are escaped.
    TString FormatAttributesForPublicOutput() const;

private:
    struct Value {
        TString text;
        bool isPublic;
    };
    std::map<TString, Value> m_values;
};
