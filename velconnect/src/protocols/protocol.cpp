/*
 * Shared groundwork for protocols: the attribute names and values used for transactions and access
 * mode, a scoped lock on a protocol's mutex, and a process-wide count of live protocol objects.
 * The helpers turn the virtual QueryTables and GetConnectionAttributes into simpler answers.
 * ShouldRefreshProtocol compares a protocol's creation time with its source's last-modified time
 * to decide whether it is stale.
 */
#include "velconnect/protocols/protocol.h"

#include "core/context.h"
#include "core/counters.h"
#include "core/logging.h"

const wchar_t IProtocol::attrTransaction[] = L"transaction";
const wchar_t IProtocol::attrTxnMaxCount[] = L"txn-max-count";
const wchar_t IProtocol::attrTxnMaxMsec[] = L"txn-max-msec";
const wchar_t IProtocol::attrAccessMode[] = L"access-mode";
const wchar_t IProtocol::valueReadOnly[] = L"read-only";
const wchar_t IProtocol::valueReadWrite[] = L"read-write";

// The Locker keeps its own reference, so the protocol outlives the lock. It locks here and unlocks
// in the destructor, which makes the lock last exactly as long as the Locker's scope.
IProtocol::Locker::Locker(RefCntPtr<IProtocol> protocol) : m_protocol(std::move(protocol)) {
    m_protocol->GetMutex().Lock();
}

IProtocol::Locker::~Locker() {
    m_protocol->GetMutex().Unlock();
}

// Every constructor, the copy included, adds one and the destructor subtracts one, so the counter
// equals the number of live protocol objects.
IProtocol::IProtocol() {
    VelorixCounters::ProtocolInstanceCount.fetch_add(1);
}

IProtocol::IProtocol(const IProtocol& other) : RefCntObject(other) {
    VelorixCounters::ProtocolInstanceCount.fetch_add(1);
}

// Assignment creates no object, so the counter is left alone.
IProtocol& IProtocol::operator=(const IProtocol& other) {
    RefCntObject::operator=(other);
    return *this;
}

IProtocol::~IProtocol() {
    VelorixCounters::ProtocolInstanceCount.fetch_sub(1);
}

void IProtocol::EnumerateTables(const Attributes& params, std::vector<QualifiedName>& tables,
                                bool includeSystemTables) {
    // The flag argument decides, whatever the caller put in the parameters.
    Attributes query = params;
    query["PQA-include-system-tables"] = includeSystemTables ? "true" : "false";
    RefCntPtr<IRowCursor> cursor = QueryTables(query);
    while (cursor->HasNextRow()) {
        const RefCntPtr<Tuple> row = cursor->NextRow();
        // The first column of each row is parsed as a local qualified name. The names are
        // appended, and entries already in tables are kept.
        tables.push_back(QualifiedName::ParseLocal(row->GetValue(0).AsString()));
    }
}

TString IProtocol::GetConnectionAttribute(const TString& name) const {
    const Attributes& attributes = GetConnectionAttributes(false);
    const auto it = attributes.find(name);
    // An absent attribute and an empty one both give an empty string; HasConnectionAttribute tells
    // them apart.
    return it == attributes.end() ? TString() : it->second;
}

bool IProtocol::HasConnectionAttribute(const TString& name) const {
    return GetConnectionAttributes(false).count(name) != 0;
}

DateTime IProtocol::Now() {
    return DateTime::GetUniversalTime();
}

bool IProtocol::ShouldRefreshProtocol(RefCntPtr<IProtocol> protocol, DateTime freshnessTime) {
    const DateTime creation = protocol->GetCreationTime();
    TString lastModifiedText = "Unknown";
    bool result = false;
    const TString cls = protocol->GetConnectionAttribute("class");
    // Only protocols created before freshnessTime are checked; younger ones give false without
    // asking the source. For example, created 10:00, freshness 10:05 and modified 10:02 gives
    // true. A last-modified value that is not a date gives false and is logged as "Unknown".
    if (creation < freshnessTime) {
        // A server connection may be slow to answer; its question is bounded.
        const DataValue lm =
            cls == "sqlproxy"
                ? protocol->GetLastModifiedWithTimeout(velorix::appoptions::TryGetLastModifiedTimeoutMs())
                : protocol->GetLastModified();
        if (const std::optional<DateTime> lastModified = lm.AsDateTime()) {
            lastModifiedText = lastModified->Format(true);
            result = *lastModified >= creation;
        }
    }
    // Logged at Info on every call, whatever the outcome.
    LogMessage(Severity::Info,
               TFormatString("%1 class=%2 protocol-id=%3 return=%4 freshnessTime='%5' creationTime='%6' "
                             "lastModified='%7'")
                   .arg("IProtocol::ShouldRefreshProtocol")
                   .arg(cls)
                   .arg(static_cast<long long>(protocol->GetProtocolId()))
                   .arg(result ? "true" : "false")
                   .arg(freshnessTime.Format(true))
                   .arg(creation.Format(true))
                   .arg(lastModifiedText));
    return result;
}
