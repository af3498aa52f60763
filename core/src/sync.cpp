#include "core/sync.h"

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#else
#include <thread>
#endif

namespace {
#if defined(__linux__)
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "a futex word is 32 bits");

void SleepWhile(std::atomic<uint32_t>& word, uint32_t value) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}
void WakeOneSleeper(std::atomic<uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
#else
void SleepWhile(std::atomic<uint32_t>&, uint32_t) {
    std::this_thread::yield();
}
void WakeOneSleeper(std::atomic<uint32_t>&) {}
#endif
} // namespace

void LeanMutex::LockContended() {
    // A holder usually lets go within a few hundred cycles: spin briefly before sleeping.
    for (int i = 0; i < 100; ++i) {
        if (m_state.load(std::memory_order_relaxed) == kFree && try_lock())
            return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    // From here the word says someone may sleep, so whoever lets go wakes one; a thread that takes it
    // this way cannot know whether others still sleep and keeps the mark.
    while (m_state.exchange(kTakenWithSleepers, std::memory_order_acquire) != kFree)
        SleepWhile(m_state, kTakenWithSleepers);
}

void LeanMutex::WakeOne() {
    WakeOneSleeper(m_state);
}
