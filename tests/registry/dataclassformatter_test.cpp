/*
 * Tests DataClassFormatter: the labelled property rows it gives a property formatter, the
 * attributes it writes with and without user names and secrets, the cutting of stored paths to
 * file names, and the registry's default table name and output. MapConnection serves a fixed
 * attribute map, an optional server version and an optional relation. The two recording formatters
 * capture exactly what they are handed, so each test can compare order and content. Providers
 * registered under HostContextTest go into the process-wide registry.
 */
#include "registry_fixture.h"

#include "velconnect/attributes/attributefactory.h"
#include "velconnect/registry/dataclassformatter.h"

#include "core/xml.h"

#include <utility>

namespace {
// Relation with a fixed name and nothing else; the name alone is what the tests use to select
// table or denormalised-cube output.
class FixedRelation : public IRelation {
public:
    explicit FixedRelation(TString name) : m_name(std::move(name)) {}
    TString GetName() const override { return m_name; }

private:
    TString m_name;
};

// Connection backed by a fixed attribute map; relation is public so a test can bind an object
// after construction, and it stays null otherwise.
class MapConnection : public IDataConnection {
public:
    explicit MapConnection(ConnectionAttributeMap attributes, TString serverVersion = TString())
        : m_attributes(std::move(attributes)), m_serverVersion(std::move(serverVersion)) {}
    RefCntPtr<Connect::IAttributeCollection> GetAttributes() const override {
        // Builds a new attribute collection from the stored map on every call, through the
        // attribute factory.
        return RefCntPtr<Connect::IAttributeCollection>(
            Connect::GetAttributeFactory().Create(m_attributes).get());
    }
    // Returns the map unchanged whatever the output context, so the only filtering the tests see
    // is the formatter's own.
    ConnectionAttributeMap GetAttributesForOutput(const XMLOutputContext&) const override {
        return m_attributes;
    }
    TString GetServerVersion() const override { return m_serverVersion; }
    const IRelation* GetRelation() const override { return relation.get(); }

    std::unique_ptr<IRelation> relation;

private:
    ConnectionAttributeMap m_attributes;
    TString m_serverVersion;
};

// Writes "label=value" rows; attribute rows show "(absent)" for a missing attribute.
class RecordingPropertyFormatter : public IConnectionPropertyFormatter {
public:
    // Holds one label=value string per call, in call order, so tests can compare order as well as
    // content.
    std::vector<std::string> rows;
    TString objectName;

    void AddProperty(const TString& label, const ConnectionAttributeMap& attributes,
                     const TString& key) override {
        const auto it = attributes.find(key);
        rows.push_back((label + "=" + (it == attributes.end() ? TString("(absent)") : it->second)).ToUtf8());
    }
    void AddProperty(const TString& label, const TString& value) override {
        rows.push_back((label + "=" + value).ToUtf8());
    }
    // Supplies the object name that FormatProperties shows; an empty name makes it skip the object
    // row, as the cube case shows.
    TString GetObjectName(const IDataConnection&) const override { return objectName; }
};

class RecordingConnectionFormatter : public IDataConnectionFormatter {
public:
    // These two flags answer WantsUserNames and WantsSecrets, and so decide what OutputConnection
    // strips.
    bool userNames = false;
    bool secrets = false;
    // Holds the map last written, by either write method.
    ConnectionAttributeMap written;
    // Set only by the denormalised-cube path, so a test can tell which write method ran.
    bool asCube = false;

    bool WantsUserNames() const override { return userNames; }
    bool WantsSecrets() const override { return secrets; }
    void WriteAttributes(const ConnectionAttributeMap& attributes) override { written = attributes; }
    void WriteAttributesAsDenormalizedCube(const ConnectionAttributeMap& attributes) override {
        written = attributes;
        asCube = true;
    }
};

// Federated member document whose nested connection holds a user name and several secret-bearing
// attributes; the output test checks that none of those values survive while server does.
const char* const kMembers =
    R"(<datasource><connection class="federated" password="fed-pw">)"
    R"(<named-connections><named-connection name="a"><connection class="postgres" )"
    R"(username="alice" password="pg-pw" ssl-client-key="pg-key" refresh-token="pg-rt" )"
    R"(priv-key-file-pwd="pg-pkp" server="db"/></named-connection></named-connections>)"
    R"(</connection></datasource>)";
} // namespace

class DataClassFormatting : public HostContextTest {};

// The rows FormatProperties hands to a formatter that names the connection's object `objectName`.
std::vector<std::string> PropertyRows(const IDataConnection& connection, const TString& objectName) {
    RecordingPropertyFormatter formatter;
    formatter.objectName = objectName;
    DataClassFormatter::FormatProperties(formatter, connection);
    return formatter.rows;
}

TEST_F(DataClassFormatting, PropertiesInOrderWithLabels) {
    const RefCntPtr<FakeProvider> nameless = MakeFakeProvider();
    // With an empty description, the Type row shows the class name instead, as the first expected
    // row shows.
    nameless->description = "";
    Connect::Registry::Instance().RegisterProvider("formatter-nameless", nameless);

    // The expected rows show the fixed order: type, server, server version, directory, file name,
    // database, object, then user name.
    MapConnection table({{"class", "formatter-nameless"}, {"server", "db.example"}, {"username", "alice"}},
                        "15.4");
    table.relation = std::make_unique<FixedRelation>("orders");
    EXPECT_EQ(PropertyRows(table, "orders"),
              (std::vector<std::string>{"Type=formatter-nameless", "Server=db.example", "Server Version=15.4",
                                        "Directory=(absent)", "File Name=(absent)", "Database=(absent)",
                                        "Table=orders", "Username=alice"}));

    // No server version and no relation: no version row, and the object is a cube.
    const MapConnection cube(ConnectionAttributeMap{{"class", "formatter-unregistered"}});
    // A class that no provider registered shows as unknown, and without a relation the object row
    // is labelled Cube.
    EXPECT_EQ(PropertyRows(cube, "Sales Cube"),
              (std::vector<std::string>{"Type=unknown", "Server=(absent)", "Directory=(absent)",
                                        "File Name=(absent)", "Database=(absent)", "Cube=Sales Cube",
                                        "Username=(absent)"}));
    // Nothing bound: no object row.
    EXPECT_EQ(PropertyRows(cube, "").size(), 6u);
}

TEST_F(DataClassFormatting, OutputWithoutUserNamesOrSecretsAnywhere) {
    // Mixes user name, password, certificate, key file, token and key attributes with a plain
    // server and a federated member document, so both flat and nested stripping are covered.
    const ConnectionAttributeMap attributes = {{"class", "federated"},
                                               {"username", "bob"},
                                               {"password", "pw"},
                                               {"ssl-client-cert", "c"},
                                               {"ssl-client-key-file", "k"},
                                               {"access-token", "at"},
                                               {"encryption-key", "ek"},
                                               {"server", "db"},
                                               {"federated-connection", kMembers}};
    const MapConnection connection(attributes);
    RecordingConnectionFormatter formatter;
    // The recording formatter wants neither user names nor secrets, so every such attribute must
    // go, and the member XML must be scrubbed too.
    DataClassFormatter::OutputConnection(formatter, connection, XMLOutputContext());
    EXPECT_FALSE(formatter.asCube);
    for (const char* removed :
         {"username", "password", "ssl-client-cert", "ssl-client-key-file", "access-token", "encryption-key"})
        EXPECT_EQ(formatter.written.count(removed), 0u) << removed;
    EXPECT_EQ(formatter.written.at("server"), TString("db"));
    const TString& members = formatter.written.at("federated-connection");
    for (const char* secret : {"alice", "fed-pw", "pg-pw", "pg-key", "pg-rt", "pg-pkp"})
        EXPECT_FALSE(members.contains(secret)) << secret;
    // Scrubbing keeps the rest of the member XML, such as its server attribute.
    EXPECT_TRUE(members.contains(R"(server="db")"));

    // A formatter that wants everything gets everything, as a denormalised cube when bound to one.
    MapConnection cube(attributes);
    // The relation name denormalized-cube is what routes output to
    // WriteAttributesAsDenormalizedCube.
    cube.relation = std::make_unique<FixedRelation>("denormalized-cube");
    RecordingConnectionFormatter all;
    all.userNames = all.secrets = true;
    DataClassFormatter::OutputConnection(all, cube, XMLOutputContext());
    EXPECT_TRUE(all.asCube);
    // With both flags set, the attributes arrive unchanged, member XML included.
    EXPECT_EQ(all.written, attributes);
}

TEST_F(DataClassFormatting, NormaliseKeepsTheFileNameOfAStoredPath) {
    const DOMElement element("connection");
    const struct {
        const char* stored;
        const char* normalised;
    } cases[] = {
        {"C:\\Users\\ana\\Documents\\sales.db", "sales.db"},
        {"/srv/data/sales.db", "sales.db"},
        {"\\\\fileserver\\share\\q1.sqlite", "q1.sqlite"},
        {"sales.db", "sales.db"},
        {"/srv/data/", ""},
    };
    // Backslash, slash and network paths are all cut after the last separator, so a path ending in
    // a separator gives an empty name and a bare name stays as it is.
    for (const auto& c : cases) {
        // server also holds a path but must stay untouched, because only dbname is cut to its file
        // name.
        ConnectionAttributeMap attributes = {{"dbname", c.stored}, {"server", "/srv/data/x"}};
        DataClassFormatter::NormaliseConnection(element, attributes);
        EXPECT_EQ(attributes.at("dbname"), TString(c.normalised)) << c.stored;
        EXPECT_EQ(attributes.at("server"), TString("/srv/data/x"));
    }
    // A map with no dbname comes back exactly as it was, filename included.
    ConnectionAttributeMap without = {{"filename", "/srv/data/sales.db"}};
    DataClassFormatter::NormaliseConnection(element, without);
    EXPECT_EQ(without, (ConnectionAttributeMap{{"filename", "/srv/data/sales.db"}}));
}

TEST_F(DataClassFormatting, TableNamesAndTheRegistryDefaults) {
    // The default table name is the last part of the qualified name, here orders out of three
    // parts.
    EXPECT_EQ(DataClassFormatter::FormatTableName(QualifiedName({"warehouse", "sales", "orders"}), {}),
              TString("orders"));
    // A test-only registry keeps the acme provider out of the process-wide one.
    const auto registry = Connect::Registry::CreateTestInstance();
    registry->RegisterProvider("acme", MakeFakeProvider());
    EXPECT_EQ(registry->FormatTableName("acme", QualifiedName({"db", "orders"}), {}), TString("orders"));
    RecordingConnectionFormatter formatter;
    // Default output to a formatter that wants no secrets drops the password and keeps the class.
    registry->OutputConnection("acme", formatter,
                               MapConnection(ConnectionAttributeMap{{"class", "acme"}, {"password", "x"}}),
                               XMLOutputContext());
    EXPECT_EQ(formatter.written, (ConnectionAttributeMap{{"class", "acme"}}));
}
