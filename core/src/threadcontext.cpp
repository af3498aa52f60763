#include "core/threadcontext.h"

#include <atomic>
#include <thread>

namespace VelorixTls::Detail {
thread_local ThreadContext* tThreadContext VELORIX_STATIC_TLS = nullptr;
} // namespace VelorixTls::Detail

using VelorixTls::Detail::tThreadContext;

namespace {
std::atomic<uint64_t> sNextContextId{1};
// Set on the thread that marked itself the main thread, so every other thread answers without asking for
// its id.
thread_local bool tMarkedDesktopMainThread VELORIX_STATIC_TLS = false;
// A default-constructed id belongs to no thread, so nothing is the main thread until one is marked.
std::atomic<std::thread::id> sDesktopMainThread{};
} // namespace

bool ThreadContext::IsSet() {
    return tThreadContext != nullptr;
}

ThreadContextScope::ThreadContextScope() : ThreadContextScope(sNextContextId.fetch_add(1)) {}

ThreadContextScope::ThreadContextScope(uint64_t id) : m_context(id), m_previous(tThreadContext) {
    tThreadContext = &m_context;
}

ThreadContextScope::~ThreadContextScope() {
    tThreadContext = m_previous;
}

namespace TSystem {
void SetDesktopMainThread() {
    sDesktopMainThread = std::this_thread::get_id();
    tMarkedDesktopMainThread = true;
}

bool IsDesktopMainThread() {
    return tMarkedDesktopMainThread && sDesktopMainThread.load() == std::this_thread::get_id();
}
} // namespace TSystem
