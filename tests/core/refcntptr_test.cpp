/*
 * Checks the intrusive reference count. AddReference and RemoveReference return the count after
 * the change, and an empty RefCntPtr throws LogicException on -> and on *, naming the condition
 * that failed.
 */
#include "core/refcount.h"

#include <gtest/gtest.h>

namespace {
class IThing : public IRefCounted {};
class Thing : public RefCounted<IThing> {};
} // namespace

TEST(RefCount, AddAndRemoveReturnTheNewCount) {
    auto* t = new Thing;
    EXPECT_EQ(t->AddReference(), 1);
    EXPECT_EQ(t->AddReference(), 2);
    EXPECT_EQ(t->RemoveReference(), 1);
    EXPECT_EQ(t->RemoveReference(), 0); // frees it
}

TEST(RefCount, DereferencingANullPointerIsALogicError) {
    RefCntPtr<Thing> none;
    try {
        none->GetReferenceCount();
        FAIL() << "expected a logic exception";
    } catch (const LogicException& e) {
        EXPECT_EQ(e.GetCondition(), TString("m_typedPtr"));
    }
    EXPECT_THROW(*none, LogicException);
}
