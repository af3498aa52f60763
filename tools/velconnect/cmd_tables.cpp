// velconnect tables: opens a database through a protocol pool, as a host does, and lists its tables.
#include "attributeinput.h"
#include "tool.h"

#include "protocolpool.h"
#include "sqliteprotocol.h"

#include "core/context.h"
#include "core/threadcontext.h"

#include <iostream>

namespace tool {
namespace {
// database is a path to a file; the tool builds the connection description from it.
struct TablesOptions {
    std::string database;
    bool system = false;
    bool json = false;
};

// Protocol openers by connection class; the pool hands each a normalised description.
RefCntPtr<IProtocol> OpenProtocol(const Attributes& connection) {
    // Only the "sqlite" class has an opener; any other class, or a missing one, throws with the
    // class name, which is empty when the key is missing.
    const auto cls = connection.find("class");
    if (cls != connection.end() && cls->second == "sqlite")
        return RefCntPtr<IProtocol>(SQLiteProtocol::Open(connection));
    throw Failure("no protocol for class '" + (cls == connection.end() ? std::string() : Utf8(cls->second)) +
                  "'");
}

void Run(const TablesOptions& o) {
    // The class value "sqlite" is what makes the pool's opener choose SQLiteProtocol.
    const Attributes connection{{"class", "sqlite"}, {"dbname", TString(o.database)}};
    // The thread context and session scopes are const locals, so they last for the whole of Run
    // and are destroyed in reverse order when it returns.
    const ThreadContextScope context;
    const auto pool = std::make_shared<ProtocolPool>(OpenProtocol, ConnectionConfigBuilder().GetOutput());
    auto session = std::make_shared<SessionContext>();
    session->sessionId = "velconnect-tables";
    session->protocolPool = pool;
    const SessionScope scope(session);

    // The block limits the protocol reference and its lock to the enumeration, so both are
    // released before any output is printed.
    std::vector<QualifiedName> tables;
    {
        const ProtocolRef protocol = pool->Acquire(connection);
        const IProtocol::Locker lock(protocol.GetPtr());
        // The protocol is locked while it fills `tables`; o.system adds SQLite's own tables to the
        // list.
        protocol.GetPtr()->EnumerateTables({}, tables, o.system);
    }
    if (o.json) {
        nlohmann::json list = nlohmann::json::array();
        for (const QualifiedName& table : tables)
            list.push_back({{"name", Utf8(table.ToLocalString())}, {"parts", TextList(table.Parts())}});
        PrintJson({{"database", o.database}, {"tables", list}});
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
        "Open a SQLite database file through the protocol pool and list its tables and views (names "
        "holding dots or brackets are written in brackets)");
    cmd->add_option("database", o->database, "the SQLite database file (never created)")->required();
    cmd->add_flag("--system", o->system, "include SQLite's own tables");
    cmd->add_flag("--json", o->json, "print JSON");
    cmd->callback([o] { Run(*o); });
}
} // namespace tool
