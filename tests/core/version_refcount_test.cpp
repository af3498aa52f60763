/*
 * Checks VersionNumber parsing and comparison, RefCntPtr ownership of counted objects, the
 * overflow guard in the shared increment, and InitOnce under concurrent first calls. Counted
 * reports its destruction through an atomic owned by the caller, so a test can see exactly when
 * the last pointer freed it.
 */
#include "core/refcount.h"
#include "core/sync.h"
#include "core/version.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(VersionNumber, OrdersNumberByNumberWithMissingAsZero) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"10.4", "9.12", 1},       {"10.4", "10.4.0", 0}, {"10.4.1", "10.4", 1},
        {"2019.1", "2019.10", -1}, {"", "0", 0},
    };
    // Components compare as numbers, so 9.12 < 10.4 and 2019.1 < 2019.10. Missing components count
    // as zero, so "" equals "0". Only the sign of CompareTo is checked.
    for (const Case& c : cases) {
        const int got = VersionNumber::Parse(c.a).CompareTo(VersionNumber::Parse(c.b));
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(VersionNumber, ParsesWithGivenSeparatorsAndStopsAtText) {
    const VersionNumber v = VersionNumber::Parse("2019-1_3", "-_");
    EXPECT_EQ(v.GetNumbersAsString('.'), TString("2019.1.3"));
    // Parsing stops at the first component that is not a number, so "8.0.beta.2" keeps only 8.0.
    EXPECT_EQ(VersionNumber::Parse("8.0.beta.2").GetAsString(), TString("8.0"));
}

namespace {
class Counted : public RefCntObject {
public:
    explicit Counted(std::atomic<int>& deaths) : m_deaths(deaths) {}
    ~Counted() override { ++m_deaths; }

private:
    // This is a reference, so the counter must outlive the object; each test declares it outside
    // the pointers' scope.
    std::atomic<int>& m_deaths;
};
} // namespace

TEST(RefCount, FreedWhenLastPointerGoes) {
    std::atomic<int> deaths{0};
    {
        RefCntPtr<Counted> a(new Counted(deaths));
        RefCntPtr<Counted> b = a;
        a.reset();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefCount, AnObjectTakenFromNewIsCountedOnceAndFreedWithItsLastPointer) {
    std::atomic<int> deaths{0};
    {
        RefCntPtr<Counted> a = RefCntPtr<Counted>::FromNew(new Counted(deaths));
        // After FromNew the count is 1, so the pointer holds the only reference.
        EXPECT_EQ(a->GetReferenceCount(), 1);
        RefCntPtr<Counted> b = a;
        EXPECT_EQ(a->GetReferenceCount(), 2);
        a.reset();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefCount, RefusesToOverflowInsteadOfWrapping) {
    // Every counted class counts through this step; reaching the limit by calls would take two billion.
    std::atomic<int32_t> count{std::numeric_limits<int32_t>::max() - 1};
    // From max−1 the first increment reaches max. The next one throws and leaves max in place, so
    // Decrement still works from there.
    EXPECT_EQ(RefCountDetail::Increment(count), std::numeric_limits<int32_t>::max());
    try {
        RefCountDetail::Increment(count);
        FAIL() << "expected overflow_error";
    } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), "RefCounted::AddReference");
    }
    EXPECT_EQ(count.load(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(RefCountDetail::Decrement(count), std::numeric_limits<int32_t>::max() - 1);
}

TEST(InitOnce, ConcurrentFirstCallsMakeExactlyOne) {
    for (int round = 0; round < 20; ++round) {
        InitOnce once;
        std::atomic<int> made{0};
        std::vector<std::thread> threads;
        std::vector<int*> seen(8);
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                // All eight threads race on one InitOnce; the factory must run once, and every
                // thread must see the same pointer.
                seen[t] = once.Get<std::shared_ptr<int>>([&] {
                                  ++made;
                                  return std::make_shared<int>(42);
                              })
                              .get();
            });
        for (auto& th : threads)
            th.join();
        EXPECT_EQ(made, 1);
        for (int* p : seen)
            EXPECT_EQ(p, seen[0]);
    }
}
