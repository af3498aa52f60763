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

// Thread-local state read on every protocol hand-out and return lives in static TLS, so any library reads it
// inline in a couple of instructions. It is a few bytes: a process that loads the core with dlopen takes
// them from the C library's reserve for such libraries.
#define VELORIX_STATIC_TLS __attribute__((tls_model("initial-exec")))

namespace VelorixTls {
namespace Detail {
extern thread_local ThreadContext* tThreadContext VELORIX_STATIC_TLS;
} // namespace Detail

// The calling thread's context, or null.
inline ThreadContext* GetThreadContext() {
    return Detail::tThreadContext;
}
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
