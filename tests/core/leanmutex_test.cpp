#include "core/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// More threads than cores, so holders are preempted inside the section and others must sleep.
TEST(LeanMutex, EveryIncrementUnderContentionCounts) {
    LeanMutex mutex;
    long long counter = 0;
    constexpr int kThreads = 6;
    constexpr int kRounds = 50000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                std::lock_guard lock(mutex);
                ++counter;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 300000);
}

TEST(LeanMutex, ASleepingWaiterGetsInOnlyAfterTheHolderLetsGo) {
    LeanMutex mutex;
    std::atomic<bool> released{false};
    std::atomic<bool> entered{false};
    mutex.lock();
    EXPECT_FALSE(mutex.try_lock());
    std::thread waiter([&] {
        std::lock_guard lock(mutex);
        entered = true;
        EXPECT_TRUE(released.load());
    });
    // Long enough for the waiter to stop spinning and sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered.load());
    released = true;
    mutex.unlock();
    waiter.join();
    EXPECT_TRUE(entered.load());
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
}
