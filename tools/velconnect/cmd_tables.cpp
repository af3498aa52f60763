// velconnect tables: opens a database through the class registry and a protocol pool, as a host does, and
// lists its tables.
#include "attributeinput.h"
#include "tool.h"

#include "protocolpool.h"

#include "velconnect/errors/connectivityexception.h"

#include "core/context.h"
#include "core/lookup.h"
#include "core/threadcontext.h"

#include <iostream>

namespace tool {
namespace {
struct TablesOptions {
    std::string database;
    std::string connectionFile;
    bool system = false;
    bool json = false;
};

void Run(const TablesOptions& o) {
    if (o.database.empty() == o.connectionFile.empty())
        throw CLI::ValidationError("tables", "give either a SQLite database file or --connection FILE");
    Attributes connection{{"class", "sqlite"}, {"dbname", TString(o.database)}};
    if (!o.connectionFile.empty()) {
        connection.clear();
        ReadAttributeFile(o.connectionFile, Encoding::Utf8, connection);
    }
    const ThreadContextScope context;
    const auto pool =
        std::make_shared<ProtocolPool>(ProtocolPool::OpenThroughRegistry(Connect::Registry::Instance()),
                                       ConnectionConfigBuilder().GetOutput());
    auto session = std::make_shared<SessionContext>();
    session->sessionId = "velconnect-tables";
    session->protocolPool = pool;
    const SessionScope scope(session);

    std::vector<QualifiedName> tables;
    try {
        const ProtocolRef protocol = pool->Acquire(connection);
        const IProtocol::Locker lock(protocol.GetPtr());
        protocol.GetPtr()->EnumerateTables({}, tables, o.system);
    } catch (const ConnectivityException& e) {
        ThrowClassified(e, o.json);
    } catch (const LogicException&) {
        // The class is registered, but its module opens no protocols (the provider's default creator).
        throw Failure("the connector of class '" + Utf8(LookupString(connection, "class")) +
                      "' opens no protocols");
    }
    if (o.json) {
        nlohmann::json list = nlohmann::json::array();
        for (const QualifiedName& table : tables)
            list.push_back({{"name", Utf8(table.ToLocalString())}, {"parts", TextList(table.Parts())}});
        nlohmann::json out{{"tables", list}};
        if (o.connectionFile.empty())
            out["database"] = o.database;
        else
            out["class"] = Utf8(LookupString(connection, "class"));
        PrintJson(out);
        return;
    }
    for (const QualifiedName& table : tables)
        std::cout << Utf8(table.ToLocalString()) << "\n";
}
} // namespace

void AddTablesCommand(CLI::App& app) {
    auto o = std::make_shared<TablesOptions>();
    CLI::App* cmd = app.add_subcommand(
        "tables",
        "Open a SQLite database file, or the connection a KEY=VALUE file describes (class=sqlite or "
        "class=postgres), through the class registry and the protocol pool and list its tables and views "
        "(names holding dots or brackets are written in brackets)");
    cmd->add_option("database", o->database, "the SQLite database file (never created)");
    cmd->add_option("--connection", o->connectionFile, "KEY=VALUE connection file (- for standard input)");
    cmd->add_flag("--system", o->system, "include the database's own tables and catalogues");
    cmd->add_flag("--json", o->json, "print JSON");
    cmd->callback([o] { Run(*o); });
}
} // namespace tool
