/*
 * Collects external data connections and then checks out one protocol per distinct connection
 * description, while holding a use reservation on every added connection. Connections can only be
 * added before AcquireProtocols. AcquireProtocols either completes or undoes every reservation and
 * protocol it took, then rethrows. ReleaseProtocols drops the protocols before ending the
 * reservations. The added connections are kept, so acquiring again later works on the same set.
 * The destructor releases and logs any failure instead of throwing.
 */
#include "velconnect/protocols/externaldataconnectionmanager.h"

#include "velconnect/protocols/connectionconfig.h"

#include "core/connectorsbase.h"
#include "core/logging.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {
const char* const kSource = "connectors/velconnect/main/db/ExternalDataConnectionManager";

using Connection = RefCntPtr<IExternalDataConnection>;

// Orders by object address, highest first; adding the same object twice keeps one entry.
struct HigherAddressFirst {
    bool operator()(const Connection& a, const Connection& b) const { return a.get() > b.get(); }
};

// Orders connections by their descriptions without ":thread-session", in normal form.
class DescriptionOrder {
public:
    // Description dereferences m_utils, so only an instance built with utils may compare;
    // AcquireProtocols installs one before the first insert.
    explicit DescriptionOrder(std::shared_ptr<const IProtocolUtils> utils = nullptr)
        : m_utils(std::move(utils)) {}
    bool operator()(const Connection& a, const Connection& b) const {
        // Connections with equivalent descriptions count as one, so they share a single protocol.
        return LongerConnectionInfoComparator()(Description(a), Description(b));
    }

private:
    ConnectionInfo Description(const Connection& connection) const {
        ConnectionInfo attributes = connection->GetAttributes();
        // Removed so connections differing only in their thread session share a protocol.
        attributes.erase(":thread-session");
        m_utils->NormalizeConnectionAttributes(attributes);
        return attributes;
    }
    std::shared_ptr<const IProtocolUtils> m_utils;
};

void LogUndoFailure(const TString& what) {
    LogMessage(Severity::Warning,
               "ExternalDataConnectionManager: ending a reservation failed while undoing a "
               "partial acquisition: " +
                   what);
}

class ExternalDataConnectionManager : public IExternalDataConnectionManager {
public:
    ~ExternalDataConnectionManager() override {
        try {
            ReleaseProtocols();
        } catch (const VelorixException& e) {
            LogMessage(Severity::Warning, "ExternalDataConnectionManager: releasing on destruction failed: " +
                                              e.GetConcatenatedMessages());
        } catch (const std::exception& e) {
            LogMessage(Severity::Warning, "ExternalDataConnectionManager: releasing on destruction failed: " +
                                              TString(e.what()));
        }
    }

    void AddConnection(Connection connection) override {
        VEL_LOGIC_ASSERT(!m_protocolsAcquired, "!m_protocolsAcquired", kSource);
        // Null connections are ignored.
        if (connection)
            m_connections.insert(std::move(connection));
    }

    void AcquireProtocols() override {
        VEL_LOGIC_ASSERT(!m_protocolsAcquired, "!m_protocolsAcquired", kSource);
        std::shared_ptr<const IProtocolUtils> utils = ObjectFactoryUtils::CreateObjectAs<IProtocolUtils>(
            ConnectorsBase::kFactoryId, ConnectorsBase::kProtocolUtilsId);
        VEL_LOGIC_ASSERT(utils, "protocolUtils", kSource);
        // A fresh set each time, so a previous acquisition leaves nothing behind.
        m_distinct = std::set<Connection, DescriptionOrder>(DescriptionOrder(std::move(utils)));
        try {
            for (const Connection& connection : m_connections) {
                // The token is kept with its connection because EndUse needs it back.
                const int32_t token = connection->BeginUse();
                m_inUse.emplace_back(connection, token);
                // A connection whose description is already present is not inserted, but its
                // reservation is still held in m_inUse.
                m_distinct.insert(connection);
            }
            // Protocols are acquired only after every reservation succeeded, one per distinct
            // description, in m_distinct's order.
            for (const Connection& connection : m_distinct)
                m_protocols.push_back(connection->AcquireProtocol());
        } catch (...) {
            // Nothing may stay checked out or reserved behind a failure the caller cannot undo.
            Undo();
            throw;
        }
        // Set only after full success, so a failed attempt leaves the manager unacquired and may
        // be retried.
        m_protocolsAcquired = true;
    }

    void ReleaseProtocols() override {
        if (!m_protocolsAcquired)
            return;
        // Protocols go before reservations are ended, so no protocol outlives the reservation that
        // backs it.
        DropProtocols();
        m_protocolsAcquired = false;
        for (const auto& [connection, token] : m_inUse)
            connection->EndUse(token);
        m_inUse.clear();
        m_distinct.clear();
    }

private:
    void DropProtocols() {
        // Pops from the back, dropping protocols in reverse order of acquisition.
        while (!m_protocols.empty())
            m_protocols.pop_back();
    }

    void Undo() {
        DropProtocols();
        // Each failure is logged and the loop continues, so one failing EndUse does not leave the
        // others reserved.
        for (const auto& [connection, token] : m_inUse) {
            try {
                connection->EndUse(token);
            } catch (const VelorixException& e) {
                LogUndoFailure(e.GetConcatenatedMessages());
            } catch (const std::exception& e) {
                LogUndoFailure(e.what());
            }
        }
        m_inUse.clear();
        m_distinct.clear();
    }

    // Every connection ever added; kept across release.
    std::set<Connection, HigherAddressFirst> m_connections;
    // Reservations taken during the current acquisition, with their tokens.
    std::vector<std::pair<Connection, int32_t>> m_inUse;
    // One representative connection per distinct description.
    std::set<Connection, DescriptionOrder> m_distinct;
    std::vector<ProtocolRef> m_protocols;
    // Guards AddConnection and AcquireProtocols, and makes ReleaseProtocols a no-op when nothing
    // is held.
    bool m_protocolsAcquired = false;
};
} // namespace

namespace ExternalDataConnectionManagerFactory {
// Each call returns a separate manager with no connections.
RefCntPtr<IExternalDataConnectionManager> MakeNew() {
    return RefCntPtr<IExternalDataConnectionManager>(new ExternalDataConnectionManager());
}
} // namespace ExternalDataConnectionManagerFactory
