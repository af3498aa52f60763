/*
 * Tests that principals compare by kind and by name regardless of letter case, with display names
 * ignored, and that StaticIdentityResolver applies the same rule to group membership. Make picks
 * the factory by kind, so one table of pairs can drive every comparison.
 */
#include "querycore/identity.h"

#include <gtest/gtest.h>

using Kind = IdentityPrincipal::Kind;

namespace {
IdentityPrincipal Make(Kind kind, const char* name) {
    return kind == Kind::User ? IdentityPrincipal::MakeUser(name) : IdentityPrincipal::MakeGroup(name);
}
} // namespace

TEST(IdentityPrincipal, NamesCompareWithoutRegardToCase) {
    const struct {
        Kind kindA;
        const char* a;
        Kind kindB;
        const char* b;
        bool same;
    } cases[] = {
        {Kind::User, "alice", Kind::User, "alice", true},
        {Kind::User, "alice", Kind::User, "ALICE", true},
        {Kind::User, "CORP\\alice", Kind::User, "corp\\Alice", true},
        {Kind::User, "M\xC3\x9CLLER", Kind::User, "m\xC3\xBCller", true}, // beyond ASCII too
        {Kind::Group, "Analysts", Kind::Group, "ANALYSTS", true},
        {Kind::User, "alice", Kind::User, "alicia", false},
        {Kind::User, "CORP\\alice", Kind::User, "alice", false}, // the domain is part of the name
        {Kind::User, "CORP\\alice", Kind::User, "OTHER\\alice", false},
        {Kind::User, "analysts", Kind::Group, "analysts", false}, // a user is no group
    };
    for (const auto& c : cases) {
        // Each pair is compared in both directions, so equality must be symmetric, including
        // across kinds.
        EXPECT_EQ(Make(c.kindA, c.a) == Make(c.kindB, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(Make(c.kindB, c.b) == Make(c.kindA, c.a), c.same) << c.b << " / " << c.a;
    }
    // The display name is shown text, not part of who the principal is.
    EXPECT_EQ(IdentityPrincipal::MakeUser("alice", "Alice A."),
              IdentityPrincipal::MakeUser("ALICE", "someone"));
}

TEST(StaticIdentityResolver, MembershipMatchesNamesWithoutRegardToCase) {
    // The resolver knows one user and the listed group names; membership holds only for that user
    // and only for groups in the list.
    const StaticIdentityResolver resolver(IdentityPrincipal::MakeUser("CORP\\alice"),
                                          {"Analysts", "EU Sales"});
    const IdentityPrincipal alice = IdentityPrincipal::MakeUser("corp\\ALICE");
    EXPECT_TRUE(resolver.IsMemberOf(alice, IdentityPrincipal::MakeGroup("analysts")));
    EXPECT_TRUE(resolver.IsMemberOf(alice, IdentityPrincipal::MakeGroup("eu sales")));
    EXPECT_FALSE(resolver.IsMemberOf(alice, IdentityPrincipal::MakeGroup("Admins")));
    // A different user gets no membership, even in a listed group.
    EXPECT_FALSE(resolver.IsMemberOf(IdentityPrincipal::MakeUser("CORP\\bob"),
                                     IdentityPrincipal::MakeGroup("Analysts")));
    // A user principal named like a listed group is not a group, so membership fails on kind
    // alone.
    EXPECT_FALSE(resolver.IsMemberOf(alice, IdentityPrincipal::MakeUser("Analysts")));
}
