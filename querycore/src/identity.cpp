#include "querycore/identity.h"

#include <atomic>

namespace {
// Thread-local, so each thread sees only the resolver that its own innermost Scope installed; it
// stays empty until one does.
thread_local std::shared_ptr<const IdentityResolver> tResolver;
thread_local std::map<TString, std::vector<TString>> tUserAttributes;
// Unlike the two thread-locals above, this is one flag shared by every thread.
std::atomic<bool> sAbacEnabled{false};
} // namespace

IdentityPrincipal IdentityPrincipal::MakeUser(const TString& name, const TString& displayName) {
    IdentityPrincipal p;
    p.m_kind = Kind::User;
    p.m_name = name;
    p.m_displayName = displayName;
    return p;
}

IdentityPrincipal IdentityPrincipal::MakeGroup(const TString& name) {
    IdentityPrincipal p;
    p.m_kind = Kind::Group;
    p.m_name = name;
    return p;
}

const IdentityPrincipal& IdentityPrincipal::AnonymousUser() {
    // A function-local static, built once on the first call and shared by every caller.
    static const IdentityPrincipal anonymous;
    return anonymous;
}

bool IdentityPrincipal::operator==(const IdentityPrincipal& o) const {
    return m_kind == o.m_kind && m_name.Equals(o.m_name, 0);
}

bool StaticIdentityResolver::IsMemberOf(const IdentityPrincipal& principal,
                                        const IdentityPrincipal& group) const {
    // Answers only for the one principal it was built for; any other principal is a member of
    // nothing.
    if (principal != m_principal)
        return false;
    // Each stored name is turned into a group principal, so a user principal with the same name
    // never matches.
    for (const TString& g : m_groups)
        if (IdentityPrincipal::MakeGroup(g) == group)
            return true;
    return false;
}

namespace QueryIdentityContext {
const IdentityResolver* GetResolver() {
    return tResolver.get();
}

// The outgoing resolver is moved into the guard before the new one is installed, so nested scopes
// must end in reverse order for each to restore the right one.
Scope::Scope(std::shared_ptr<const IdentityResolver> resolver) : m_previous(std::move(tResolver)) {
    tResolver = std::move(resolver);
}

Scope::~Scope() {
    tResolver = std::move(m_previous);
}
} // namespace QueryIdentityContext

namespace AttributeBasedAccessControl {
bool IsEnabled() {
    return sAbacEnabled.load();
}
void SetEnabled(bool on) {
    sAbacEnabled = on;
}

boost::optional<TString> GetUserAttribute(const TString& name) {
    const auto it = tUserAttributes.find(name);
    // A name present with an empty value list counts as absent, so front() is never called on an
    // empty vector.
    if (it == tUserAttributes.end() || it->second.empty())
        return boost::none;
    return it->second.front();
}

std::vector<TString> GetUserAttributeValues(const TString& name) {
    const auto it = tUserAttributes.find(name);
    return it == tUserAttributes.end() ? std::vector<TString>() : it->second;
}

void SetUserAttributes(std::map<TString, std::vector<TString>> attributes) {
    tUserAttributes = std::move(attributes);
}
} // namespace AttributeBasedAccessControl

void QueryTag::Set(const TString& name, const TString& value, bool isPublic) {
    m_values[name] = Value{value, isPublic};
}

TString QueryTag::FormatAttributesForPublicOutput() const {
    TString out;
    for (const auto& [name, value] : m_values) {
        if (!value.isPublic)
            continue;
        // The text lands inside /* ... */: keep it from closing the comment or opening a new one.
        TString text = value.text;
        text.replace("*/", "*\\/").replace("/*", "/\\*").replace("\"", "\\\"");
        TString key = name;
        key.replace("*/", "*\\/").replace("/*", "/\\*");
        // Pairs are joined by single spaces, with none leading or trailing.
        if (!out.isEmpty())
            out += " ";
        out += key + "=\"" + text + "\"";
    }
    return out;
}
