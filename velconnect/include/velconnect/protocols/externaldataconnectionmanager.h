#pragma once
// The external data connection manager: collects the data connections an operation needs, then reserves
// all of them and obtains one protocol per distinct connection description in one step, and gives
// everything back in one step. Reservations follow a fixed order (by object address, highest first), so
// two managers over overlapping connections never reserve them in opposite orders. A manager belongs to one
// thread at a time.

#include "velconnect/export.h"
#include "velconnect/protocols/protocolref.h"

#include "core/refcount.h"
#include "core/text.h"

#include <cstdint>
#include <unordered_map>

// A data connection as the manager uses it; connector modules implement it. Slot order is fixed.
class VELCONNECT_EXPORT IExternalDataConnection : public RefCntObject {
public:
    // A copy of the connection's attributes.
    virtual std::unordered_map<TString, TString> GetAttributes() const = 0;
    virtual ProtocolRef AcquireProtocol() = 0;
    // Reserves the connection; the token ends the reservation.
    virtual int32_t BeginUse() = 0;
    virtual void EndUse(int32_t token) = 0;
};

class VELCONNECT_EXPORT IExternalDataConnectionManager : public RefCntObject {
public:
    // Collecting only; a null connection is ignored and one added twice counts once.
    virtual void AddConnection(RefCntPtr<IExternalDataConnection> connection) = 0;
    // Reserves every connection and acquires one protocol per distinct description (":thread-session" and
    // the protocol utilities' normal form do not make descriptions distinct). When a reservation or an
    // acquisition fails, everything obtained so far is given back before the exception leaves.
    virtual void AcquireProtocols() = 0;
    // Drops the protocols (last acquired first), then ends the reservations in the order they were made.
    // Does nothing unless protocols are acquired; the connections stay, to be acquired again.
    virtual void ReleaseProtocols() = 0;
};

namespace ExternalDataConnectionManagerFactory {
VELCONNECT_EXPORT RefCntPtr<IExternalDataConnectionManager> MakeNew();
} // namespace ExternalDataConnectionManagerFactory
