/*
 * Tests ConnectionFullName, built from a data source name, an optional leaf connection name and a
 * context. It checks which names count as top-level or empty, how equality and ordering treat each
 * part, and that std::set, std::unordered_set and the hash helper all agree with ==.
 */
#include "velconnect/protocols/connectionfullname.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

using CFN = ConnectionFullName;

TEST(ConnectionFullName, TopLevelAndLeaf) {
    const CFN top = CFN::TopLevelConnection("ds", "ctx");
    EXPECT_EQ(top.GetConnectionName(), TString("ds"));
    EXPECT_TRUE(top.IsTopLevel());
    const CFN leaf = CFN::LeafConnection("ds", "ds", "ctx");
    EXPECT_FALSE(leaf.IsTopLevel());
    EXPECT_EQ(leaf.GetConnectionName(), top.GetConnectionName());
    EXPECT_NE(top, leaf);
    // A leaf with an empty leaf name equals the top-level name, but a leaf named after its data
    // source does not; leaf names compare case-sensitively.
    EXPECT_EQ(top, CFN::LeafConnection("ds", "", "ctx"));
    EXPECT_NE(CFN::LeafConnection("ds", "a", "ctx"), CFN::LeafConnection("ds", "A", "ctx"));

    const CFN empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.IsTopLevel());
    // Emptiness ignores the context: only a data source name or a leaf name makes the value
    // non-empty.
    EXPECT_TRUE(CFN::TopLevelConnection("", "only context").IsEmpty());
    EXPECT_FALSE(CFN::LeafConnection("", "c", "").IsEmpty());
}

TEST(ConnectionFullName, OrderDecidesAtTheFirstDifference) {
    EXPECT_TRUE(CFN::TopLevelConnection("a", "z") < CFN::TopLevelConnection("b", "a"));
    EXPECT_TRUE(CFN::LeafConnection("a", "x", "z") < CFN::LeafConnection("a", "y", "a"));
    EXPECT_TRUE(CFN::LeafConnection("a", "x", "a") < CFN::LeafConnection("a", "x", "b"));
    // Uppercase letters sort before lowercase, so "B" comes before "a".
    EXPECT_TRUE(CFN::TopLevelConnection("B", "") < CFN::TopLevelConnection("a", "")); // case-sensitive
    // A top-level name sorts by its data source name as connection name.
    EXPECT_TRUE(CFN::TopLevelConnection("ds", "") < CFN::LeafConnection("ds", "e", ""));
    EXPECT_TRUE(CFN::LeafConnection("ds", "a", "") < CFN::TopLevelConnection("ds", ""));
}

TEST(ConnectionFullName, OrderedAndHashedContainersAgree) {
    const std::vector<CFN> names = {CFN(),
                                    CFN::TopLevelConnection("ds", "ctx"),
                                    CFN::LeafConnection("ds", "ds", "ctx"),
                                    CFN::LeafConnection("ds", "leaf", "ctx"),
                                    CFN::LeafConnection("ds", "leaf", "other"),
                                    CFN::TopLevelConnection("DS", "ctx"),
                                    CFN::LeafConnection("ds", "", "ctx")};
    std::set<CFN> ordered(names.begin(), names.end());
    std::unordered_set<CFN> hashed(names.begin(), names.end());
    // Seven names but six distinct ones: the leaf with an empty name equals the top-level
    // "ds"/"ctx", while "DS" differs only by case and stays separate.
    EXPECT_EQ(ordered.size(), 6u);
    EXPECT_EQ(hashed.size(), 6u);
    for (const CFN& a : names)
        for (const CFN& b : names) {
            if (a == b) {
                EXPECT_EQ(ConnectionFullNameUtil::Hash(a), ConnectionFullNameUtil::Hash(b));
                EXPECT_EQ(std::hash<CFN>()(a), std::hash<CFN>()(b));
            }
            // Equivalent under < exactly when equal under ==.
            EXPECT_EQ(!(a < b) && !(b < a), a == b);
        }
    // The hash depends on which part holds which text, not just on the three strings.
    EXPECT_NE(ConnectionFullNameUtil::Hash(CFN::LeafConnection("a", "b", "c")),
              ConnectionFullNameUtil::Hash(CFN::LeafConnection("c", "b", "a")));
}
