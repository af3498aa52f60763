#pragma once
// Locks and one-time initialisation of process-wide objects.

#include <boost/any.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <shared_mutex>

class TRecursiveMutex {
public:
    TRecursiveMutex() = default;
    // The argument is a spin count where mutexes spin before they wait; ours block at once.
    explicit TRecursiveMutex(int /*spinCount*/) {}
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    // For std::lock_guard and friends.
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool try_lock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

// A mutex for short sections taken on every call of a hot path: taking and letting go of it uncontended is
// one atomic step each, inline. A thread that finds it taken sleeps until it is let go. Not recursive.
class LeanMutex {
public:
    LeanMutex() = default;
    LeanMutex(const LeanMutex&) = delete;
    LeanMutex& operator=(const LeanMutex&) = delete;

    void lock() {
        if (!try_lock())
            LockContended();
    }
    bool try_lock() {
        uint32_t expected = kFree;
        return m_state.compare_exchange_strong(expected, kTaken, std::memory_order_acquire,
                                               std::memory_order_relaxed);
    }
    void unlock() {
        if (m_state.exchange(kFree, std::memory_order_release) == kTakenWithSleepers)
            WakeOne();
    }

private:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kTaken = 1;
    static constexpr uint32_t kTakenWithSleepers = 2;

    void LockContended();
    void WakeOne();

    std::atomic<uint32_t> m_state{kFree};
};

class AutoSynchronize {
public:
    explicit AutoSynchronize(TRecursiveMutex& m) : m_mutex(m) { m_mutex.Lock(); }
    // With the lock's class priority and the taking place (source file, function), as callers name them
    // for lock-order diagnostics; no ordering is enforced here.
    AutoSynchronize(TRecursiveMutex& m, int /*priority*/, const char* /*source*/, const char* /*function*/)
        : m_mutex(m) {
        m_mutex.Lock();
    }
    ~AutoSynchronize() { m_mutex.Unlock(); }
    AutoSynchronize(const AutoSynchronize&) = delete;
    AutoSynchronize& operator=(const AutoSynchronize&) = delete;

private:
    TRecursiveMutex& m_mutex;
};

class TReadWriteLock {
public:
    class ReadGuard {
    public:
        explicit ReadGuard(TReadWriteLock& l) : m_lock(l.m_mutex) {}

    private:
        std::shared_lock<std::shared_mutex> m_lock;
    };
    class WriteGuard {
    public:
        explicit WriteGuard(TReadWriteLock& l) : m_lock(l.m_mutex) {}

    private:
        std::unique_lock<std::shared_mutex> m_lock;
    };

private:
    std::shared_mutex m_mutex;
};

// Holds one process-wide object in a boost::any, made by the first caller; callers that arrive during
// the first call wait for it, so exactly one object is ever made.
class InitOnce {
public:
    template <class T> T& Get(const std::function<T()>& make) {
        std::call_once(m_flag, [&] { m_holder = make(); });
        return *boost::any_cast<T>(&m_holder);
    }

private:
    std::once_flag m_flag;
    boost::any m_holder;
};
