/*
 * Tests the connection field filters made by ConnectionFieldsFilterFactory against a small
 * in-memory field collection. The conditional filter shows a field when any one of its conditions
 * holds. A condition compares the attribute's value, or the named field's default when no
 * attribute is given, with the expected value exactly, and a field taken from an attribute must
 * itself be shown. The secure, hidden, all and composite filters are checked field by field, and
 * cycles among conditions are shown to end without holding.
 */
#include "velconnect/attributes/connectionfieldsfilter.h"

#include <gtest/gtest.h>

#include <map>

using namespace Connect;

namespace {
// A plain data field: each getter returns the member that Fields::Add set.
struct Field : IConnectionField {
    TString name, defaultValue;
    bool hidden = false, secure = false;
    std::vector<Condition> conditions;

    TString GetName() const override { return name; }
    TString DefaultValue() const override { return defaultValue; }
    bool IsHidden() const override { return hidden; }
    bool IsSecure() const override { return secure; }
    std::vector<Condition> GetConditions() const override { return conditions; }
};

struct Fields : IConnectionFieldCollection {
    std::map<TString, std::shared_ptr<Field>> byName;

    // Returns itself so that fields can be added in a chain; a second Add with the same name
    // replaces the first.
    Fields& Add(TString name, TString defaultValue, std::vector<IConnectionField::Condition> conditions = {},
                bool hidden = false, bool secure = false) {
        auto f = std::make_shared<Field>();
        f->name = name;
        f->defaultValue = std::move(defaultValue);
        f->conditions = std::move(conditions);
        f->hidden = hidden;
        f->secure = secure;
        byName[name] = f;
        return *this;
    }
    // Null for an unknown name, which the filter treats as a condition that never holds.
    std::shared_ptr<IConnectionField> FindField(const TString& name) const override {
        const auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }
    // at throws for an unknown name, so a mistyped field in a case fails loudly.
    const Field& operator[](const char* name) const { return *byName.at(name); }
};

const IConnectionFieldsFilterFactory& Factory() {
    return ConnectionFieldsFilterFactory::Instance();
}

// A dialog whose fields depend on the authentication chosen.
Fields Dialog() {
    Fields f;
    // username and password need basic authentication, oauth-config-id needs oauth and is hidden,
    // mode asks for a value no case supplies, and orphan refers to no field.
    f.Add("server", "")
        .Add("authentication", "none")
        .Add("username", "", {{"authentication", "basic"}})
        .Add("oauth-config-id", "", {{"authentication", "oauth"}}, true)
        .Add("oauth-scope", "", {{"oauth-config-id", ""}})
        .Add("mode", "fast", {{"authentication", "never"}})
        .Add("tuning", "", {{"mode", "fast"}})
        .Add("orphan", "", {{"no-such-field", ""}})
        .Add("either", "", {{"no-such-field", ""}, {"authentication", "basic"}})
        .Add("password", "", {{"authentication", "basic"}}, false, true);
    return f;
}
} // namespace

TEST(ConnectionFieldsFilter, ConditionalFilterFollowsConditionsDefaultsAndOAuthRule) {
    const Fields fields = Dialog();
    using Attrs = std::unordered_map<TString, TString>;
    struct Case {
        const char* field;
        Attrs attrs;
        bool accepted;
    } cases[] = {
        {"server", {{"authentication", "whatever"}}, true}, // no conditions
        {"username", {{"authentication", "basic"}}, true},  // attribute value decides
        {"username", {{"authentication", "Basic"}}, false}, // exactly
        {"username", {}, false},                            // default "none" decides
        {"either", {{"authentication", "basic"}}, true},    // a missing field's condition is skipped
        {"either", {}, false},
        {"orphan", {{"no-such-field", ""}}, false}, // a missing field never holds
        {"tuning", {}, true}, // default of "mode" alone decides, its own conditions do not count
        {"tuning", {{"mode", "fast"}}, false}, // with a value, "mode" must itself be shown
        {"tuning", {{"mode", "fast"}, {"authentication", "never"}}, true},
        {"oauth-scope", {}, false}, // default matches, but oauth-config-id is not shown
        {"oauth-scope", {{"authentication", "oauth"}}, true}, // ...and now it is
        {"oauth-scope", {{"oauth-config-id", ""}}, false},
        {"oauth-scope", {{"oauth-config-id", ""}, {"authentication", "oauth"}}, true},
    };
    for (const Case& c : cases) {
        // A fresh filter per case, so the attributes of one case never leak into the next.
        const auto filter = Factory().MakeConditional(c.attrs);
        EXPECT_EQ(filter->Accept(fields, fields[c.field]), c.accepted)
            << c.field << " with " << c.attrs.size();
    }
}

TEST(ConnectionFieldsFilter, ConditionalFilterCopiesItsAttributes) {
    const Fields fields = Dialog();
    std::unordered_map<TString, TString> attrs{{"authentication", "basic"}};
    const auto filter = Factory().MakeConditional(attrs);
    // The filter kept its own copy, so changing the map afterwards still leaves username shown
    // under basic.
    attrs["authentication"] = "none";
    EXPECT_TRUE(filter->Accept(fields, fields["username"]));
}

TEST(ConnectionFieldsFilter, CyclesOfConditionsEndAndDoNotHold) {
    Fields fields;
    fields.Add("a", "1", {{"b", "1"}})
        .Add("b", "1", {{"a", "1"}})
        .Add("self", "1", {{"self", "1"}})
        .Add("oauth-config-id", "x", {{"oauth-config-id", "x"}})
        .Add("c", "", {{"b", "1"}, {"free", "1"}})
        .Add("free", "1")
        .Add("d", "1", {{"c", "1"}});
    const std::unordered_map<TString, TString> attrs{
        {"a", "1"}, {"b", "1"}, {"self", "1"}, {"c", "1"}, {"free", "1"}};
    const auto filter = Factory().MakeConditional(attrs);
    // a and b each wait on the other, and self waits on itself; each cycle ends with the condition
    // not held.
    EXPECT_FALSE(filter->Accept(fields, fields["a"]));
    EXPECT_FALSE(filter->Accept(fields, fields["b"]));
    // oauth-config-id is checked through its own condition even from its default x, and that loop
    // fails too.
    EXPECT_FALSE(filter->Accept(fields, fields["self"]));
    // The OAuth field recurses even without an attribute of its own.
    EXPECT_FALSE(Factory().MakeConditional({})->Accept(fields, fields["oauth-config-id"]));
    // A cycle on one path does not stop another condition from holding.
    EXPECT_TRUE(filter->Accept(fields, fields["c"]));
    // d depends on c, which is shown through free because free has no conditions, even though c's
    // condition on b fails in the cycle.
    EXPECT_TRUE(filter->Accept(fields, fields["d"]));
}

TEST(ConnectionFieldsFilter, SimpleAndCompositeFilters) {
    Fields fields;
    fields.Add("plain", "")
        .Add("hidden", "", {}, true)
        .Add("secret", "", {}, false, true)
        .Add("both", "", {}, true, true);
    struct Case {
        const char* field;
        bool all, secure, hidden, composite;
    } cases[] = {
        {"plain", true, true, false, false},
        {"hidden", true, true, true, true},
        {"secret", true, false, false, false},
        {"both", true, false, true, false},
    };
    // The composite shows a field only when every part does: hidden but not secure passes, while
    // both fails the secure part.
    std::vector<std::unique_ptr<IConnectionFieldsFilter>> parts;
    parts.push_back(Factory().MakeSecure());
    parts.push_back(Factory().MakeHidden());
    const auto composite = Factory().MakeComposite(std::move(parts));
    // A composite with no parts accepts every field.
    const auto empty = Factory().MakeComposite({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const Field& f = fields[c.field];
        // MakeSecure rejects fields marked secure, MakeHidden accepts only hidden ones, and
        // MakeAll accepts everything.
        EXPECT_EQ(Factory().MakeAll()->Accept(fields, f), c.all);
        EXPECT_EQ(Factory().MakeSecure()->Accept(fields, f), c.secure);
        EXPECT_EQ(Factory().MakeHidden()->Accept(fields, f), c.hidden);
        EXPECT_EQ(composite->Accept(fields, f), c.composite);
        EXPECT_TRUE(empty->Accept(fields, f));
    }
    EXPECT_EQ(&ConnectionFieldsFilterFactory::Instance(), &ConnectionFieldsFilterFactory::Instance());
}
