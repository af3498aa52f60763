#pragma once
// The calling thread's context: a 64-bit id that a host gives each unit of work running on a thread. Handles
// that must be given back where they came from (protocols) remember it.

#include <cstdint>

class ThreadContext {
public:
    explicit ThreadContext(uint64_t id) : m_id(id) {}
    uint64_t GetId() const { return m_id; }
    // Whether the calling thread has a context.
    static bool IsSet();

private:
    uint64_t m_id;
};

namespace VelorixTls {
// The calling thread's context, or null.
ThreadContext* GetThreadContext();
} // namespace VelorixTls

// Gives the calling thread a context for its lifetime and restores the previous one afterwards. Without an
// id, a fresh one that no other scope in the process has had.
class ThreadContextScope {
public:
    ThreadContextScope();
    explicit ThreadContextScope(uint64_t id);
    ~ThreadContextScope();
    ThreadContextScope(const ThreadContextScope&) = delete;
    ThreadContextScope& operator=(const ThreadContextScope&) = delete;
    const ThreadContext& GetContext() const { return m_context; }

private:
    ThreadContext m_context;
    ThreadContext* m_previous;
};

namespace TSystem {
// The desktop application marks its user-interface thread once at start.
void SetDesktopMainThread();
bool IsDesktopMainThread();
} // namespace TSystem
