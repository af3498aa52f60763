#pragma once
// A protocol without a data source: tests set what it answers and read what it was asked.

#include "velconnect/protocols/protocol.h"

#include "core/context.h"

#include <atomic>
#include <memory>

class FakeProtocol : public IProtocol {
public:
    explicit FakeProtocol(Attributes attributes = {},
                          DateTime creationTime = DateTime{2024, 5, 1, 12, 0, 0, 0})
        : m_attributes(std::move(attributes)), m_creationTime(creationTime) {}

    TRecursiveMutex& GetMutex() override { return m_mutex; }
    int64_t GetProtocolId() const override { return 42; }
    const Attributes& GetConnectionAttributes(bool) const override { return m_attributes; }
    RefCntPtr<IRowCursor> QueryTables(const Attributes& params) override {
        lastQueryParams = params;
        return RefCntPtr<IRowCursor>(new Cursor(tableNames));
    }
    DateTime GetCreationTime() const override { return m_creationTime; }
    DataValue GetLastModified() override {
        ++lastModifiedCalls;
        return lastModified;
    }
    DataValue GetLastModifiedWithTimeout(int milliseconds) override {
        ++lastModifiedWithTimeoutCalls;
        lastTimeout = milliseconds;
        return lastModified;
    }

    std::vector<TString> tableNames;
    Attributes lastQueryParams;
    DataValue lastModified;
    int lastModifiedCalls = 0;
    int lastModifiedWithTimeoutCalls = 0;
    int lastTimeout = -1;
    // Set by a test while it holds the protocol, so that handing it out twice shows.
    std::atomic<int> holders{0};

private:
    class Cursor : public IRowCursor {
    public:
        explicit Cursor(std::vector<TString> names) : m_names(std::move(names)) {}
        bool HasNextRow() override { return m_next < m_names.size(); }
        RefCntPtr<Tuple> NextRow() override {
            return RefCntPtr<Tuple>(new Tuple({DataValue::MakeString(m_names[m_next++])}));
        }

    private:
        std::vector<TString> m_names;
        size_t m_next = 0;
    };

    ~FakeProtocol() override = default;

    TRecursiveMutex m_mutex;
    Attributes m_attributes;
    DateTime m_creationTime;
};

// A session whose protocol pool is `pool` (which may be null).
inline std::shared_ptr<SessionContext> SessionWithPool(std::shared_ptr<IProtocolPool> pool) {
    auto session = std::make_shared<SessionContext>();
    session->sessionId = "test-session";
    session->protocolPool = std::move(pool);
    return session;
}
