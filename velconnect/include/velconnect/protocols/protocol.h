#pragma once
// IProtocol: an open connection to a data source. Connector modules implement it; this library gives every
// protocol a few common operations and a scoped lock over it.

#include "velconnect/export.h"

#include "core/refcount.h"
#include "core/sync.h"
#include "core/text.h"
#include "core/tuple.h"
#include "core/values.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// Rows of a catalogue query, handed out one at a time.
class VELCONNECT_EXPORT IRowCursor : public RefCntObject {
public:
    virtual bool HasNextRow() = 0;
    virtual RefCntPtr<Tuple> NextRow() = 0;
};

class VELCONNECT_EXPORT IProtocol : public RefCntObject {
public:
    using Attributes = std::unordered_map<TString, TString>;

    // Attribute names and values that protocols understand.
    static const wchar_t attrTransaction[];
    static const wchar_t attrTxnMaxCount[];
    static const wchar_t attrTxnMaxMsec[];
    static const wchar_t attrAccessMode[];
    static const wchar_t valueReadOnly[];
    static const wchar_t valueReadWrite[];

    // Holds a reference to a protocol and its lock for its whole lifetime; the same thread may nest them.
    class VELCONNECT_EXPORT Locker {
    public:
        explicit Locker(RefCntPtr<IProtocol> protocol);
        ~Locker();
        Locker(const Locker&) = delete;
        Locker& operator=(const Locker&) = delete;

    private:
        RefCntPtr<IProtocol> m_protocol;
    };

    IProtocol();
    IProtocol(const IProtocol& other);
    IProtocol& operator=(const IProtocol& other);

    // The slot order below is part of the boundary with connector modules.
protected:
    ~IProtocol() override;

public:
    virtual TRecursiveMutex& GetMutex() = 0;
    // Names the protocol in log lines.
    virtual int64_t GetProtocolId() const = 0;
    // The attributes the protocol was opened with.
    virtual const Attributes& GetConnectionAttributes(bool includeInternal) const = 0;
    // Rows whose column 0 is a table name, written so that QualifiedName::ParseLocal reads it back. The
    // entry "PQA-include-system-tables" ("true" or "false") says whether system tables are wanted.
    virtual RefCntPtr<IRowCursor> QueryTables(const Attributes& params) = 0;
    // Appends the names of the tables QueryTables lists to `tables`.
    virtual void EnumerateTables(const Attributes& params, std::vector<QualifiedName>& tables,
                                 bool includeSystemTables);
    // When the protocol was opened (UTC).
    virtual DateTime GetCreationTime() const = 0;
    // When the data source last changed (UTC), or a null value when that is not known.
    virtual DataValue GetLastModified() = 0;
    virtual DataValue GetLastModifiedWithTimeout(int milliseconds) = 0;

    // The value of `name` in the connection attributes, or empty.
    TString GetConnectionAttribute(const TString& name) const;
    bool HasConnectionAttribute(const TString& name) const;

    static DateTime Now();
    // Whether a pooled protocol is too old to reuse: only when it was opened before `freshnessTime` and
    // its data source reports a change at or after the moment it was opened.
    static bool ShouldRefreshProtocol(RefCntPtr<IProtocol> protocol, DateTime freshnessTime);
};
