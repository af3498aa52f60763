#pragma once
// Intrusive reference counting. Counts are atomic; AddReference refuses to pass the largest signed 32-bit
// count (std::overflow_error "RefCounted::AddReference") instead of wrapping and freeing early.

#include "core/errors.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

// The destructor is declared first: interfaces derived from this one keep it in the first slot.
class IRefCounted {
protected:
    virtual ~IRefCounted() = default;

public:
    // Both return the new count.
    virtual int32_t AddReference() const = 0;
    virtual int32_t RemoveReference() const = 0;
};

namespace RefCountDetail {
// Both return the new count.
// One atomic add, the cheapest step on every handle copy. An add that started from the largest count, or
// from a count another such add wrapped for a moment, is taken back: every one that passed the largest
// count is undone, so the count ends where it was and is never seen as 0.
inline int32_t Increment(std::atomic<int32_t>& count) {
    const int32_t previous = count.fetch_add(1, std::memory_order_relaxed);
    if (previous < 0 || previous == std::numeric_limits<int32_t>::max()) {
        count.fetch_sub(1, std::memory_order_relaxed);
        throw std::overflow_error("RefCounted::AddReference");
    }
    return previous + 1;
}
inline int32_t Decrement(std::atomic<int32_t>& count) {
    // The last holder needs no atomic write: no other thread can reach the object to count it up again.
    if (count.load(std::memory_order_acquire) == 1)
        return 0;
    return count.fetch_sub(1, std::memory_order_acq_rel) - 1;
}
} // namespace RefCountDetail

// Implements IRefCounted (or an interface derived from it) for a concrete class; freed at zero.
template <class I> class RefCounted : public I {
public:
    int32_t AddReference() const override { return RefCountDetail::Increment(m_refCount); }
    int32_t RemoveReference() const override {
        const int32_t n = RefCountDetail::Decrement(m_refCount);
        if (n == 0)
            delete this;
        return n;
    }
    int32_t GetReferenceCount() const { return m_refCount.load(); }

protected:
    template <class... A> explicit RefCounted(A&&... a) : I(std::forward<A>(a)...) {}
    ~RefCounted() override = default;

private:
    mutable std::atomic<int32_t> m_refCount{0};
};

// A plain counted object for classes without an interface.
class RefCntObject {
public:
    int32_t AddReference() const { return RefCountDetail::Increment(m_refCount); }
    int32_t RemoveReference() const {
        const int32_t n = RefCountDetail::Decrement(m_refCount);
        if (n == 0)
            delete this;
        return n;
    }
    int32_t GetReferenceCount() const { return m_refCount.load(); }

protected:
    RefCntObject() = default;
    RefCntObject(const RefCntObject&) : m_refCount(0) {}
    RefCntObject& operator=(const RefCntObject&) { return *this; }
    virtual ~RefCntObject() = default;

private:
    template <class> friend class RefCntPtr;
    // Nothing else can reach an object that was just made: its first count needs no atomic step.
    void CountFirstReference() const { m_refCount.store(1, std::memory_order_relaxed); }

    mutable std::atomic<int32_t> m_refCount{0};
};

namespace RefCountDetail {
// Interface pointers and plain counted objects name a null dereference differently in their assertions.
template <class T> const char* NullDereferenceCondition() {
    return std::is_base_of_v<IRefCounted, T> ? "m_typedPtr" : "Null pointer dereferenced";
}
} // namespace RefCountDetail

// Counted pointer over anything with AddReference/RemoveReference.
template <class T> class RefCntPtr {
public:
    RefCntPtr() = default;
    RefCntPtr(std::nullptr_t) {}
    RefCntPtr(T* p) : m_p(p) {
        if (m_p)
            m_p->AddReference();
    }
    RefCntPtr(const RefCntPtr& o) : RefCntPtr(o.m_p) {}
    // For an object just made with new, counted by nobody yet (a RefCntObject).
    static RefCntPtr FromNew(T* p) {
        RefCntPtr r;
        r.m_p = p;
        p->CountFirstReference();
        return r;
    }
    RefCntPtr(RefCntPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U> RefCntPtr(const RefCntPtr<U>& o) : RefCntPtr(o.get()) {}
    ~RefCntPtr() { reset(); }
    RefCntPtr& operator=(RefCntPtr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }
    void reset() {
        if (T* p = std::exchange(m_p, nullptr))
            p->RemoveReference();
    }
    T* get() const { return m_p; }
    // Dereferencing a null pointer is a logic error, not a crash.
    T* operator->() const {
        VEL_LOGIC_ASSERT(m_p, RefCountDetail::NullDereferenceCondition<T>(), "core/RefCntPtr");
        return m_p;
    }
    T& operator*() const {
        VEL_LOGIC_ASSERT(m_p, RefCountDetail::NullDereferenceCondition<T>(), "core/RefCntPtr");
        return *m_p;
    }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const RefCntPtr& o) const { return m_p == o.m_p; }
    bool operator!=(const RefCntPtr& o) const { return m_p != o.m_p; }

private:
    T* m_p = nullptr;
};
