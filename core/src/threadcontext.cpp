#include "core/threadcontext.h"

#include <atomic>
#include <thread>

namespace {
thread_local ThreadContext* tThreadContext = nullptr;
std::atomic<uint64_t> sNextContextId{1};
// A default-constructed id belongs to no thread, so nothing is the main thread until one is marked.
std::atomic<std::thread::id> sDesktopMainThread{};
} // namespace

bool ThreadContext::IsSet() {
    return tThreadContext != nullptr;
}

namespace VelorixTls {
ThreadContext* GetThreadContext() {
    return tThreadContext;
}
} // namespace VelorixTls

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
}

bool IsDesktopMainThread() {
    return sDesktopMainThread.load() == std::this_thread::get_id();
}
} // namespace TSystem
