/*
 * Tests ConnectionConfigBuilder and the ConnectionConfig it outputs. It covers the built-in
 * per-class limits, which depend on the process kind, the relay flags and a session's connection
 * limit. It covers rules added one by one or read from XML, matched by attribute and by dotted
 * server prefix, and ordered by LongerConnectionInfoComparator rather than by the order they were
 * added. It also covers the XML round trip through OutputXML and the normalising of descriptions
 * by a registered protocol-utils object. TearDown puts back the global process kind, relay flags
 * and parallelism option that the tests change, and the table-driven test also calls it between
 * cases.
 */
#include "fakeprotocol.h"

#include "velconnect/protocols/connectionconfig.h"

#include "core/connectorsbase.h"
#include "core/logging.h"
#include "core/xml.h"

#include <gtest/gtest.h>

#include <random>

namespace {
using Rules = std::vector<std::pair<ConnectionInfo, int>>;

// Restores the process kind and the flags the built-in rules read.
class ConnectionConfigTest : public ::testing::Test {
protected:
    // Runs after every test and between the cases of the built-in table, so a process kind or
    // relay flag set by one case never reaches the next; an empty option value puts the
    // parallelism option back to its default.
    void TearDown() override {
        AppConfig::SetProcessKind(ProcessKind::Desktop);
        AppConfig::SetRelayClient(false);
        AppConfig::SetRelayClientService(false);
        ApplicationOptions::Set("FederatedEvaluatorDegreeOfParallelism", "");
    }
    // Asks the builder's current output for the limit of one connection description.
    static int Limit(const ConnectionConfigBuilder& builder, const ConnectionInfo& connection) {
        return builder.GetOutput()->GetConnectionLimit(connection);
    }
};

// A session with no pool whose resource limit caps connections; the built-in table shows it
// replaces only the fallback of 16 on desktop, but every class's limit on a proxy.
std::shared_ptr<SessionContext> SessionWithLimit(int limit) {
    auto session = SessionWithPool(nullptr);
    session->resourceLimits.connectionLimit = limit;
    return session;
}
} // namespace

// On desktop with no session, redshift gets 8, crmhub 10 and any other class the fallback 16;
// proxy and both relay flags give 1000000 to all three, and on a proxy a session limit of 7 then
// wins for every class.
TEST_F(ConnectionConfigTest, BuiltInLimitsByProcessKindAndSession) {
    const ConnectionInfo redshift{{"class", "redshift"}, {"server", "x"}}, crmhub{{"class", "crmhub"}},
        postgres{{"class", "postgres"}};
    const struct {
        const char* name;
        std::function<void()> setUp;
        int sessionLimit; // 0: no session
        int redshift, crmhub, postgres;
    } cases[] = {
        {"desktop", [] {}, 0, 8, 10, 16},
        {"a session limit replaces only the fallback", [] {}, 5, 8, 10, 5},
        {"a session limit of 0 sets nothing", [] {}, -0, 8, 10, 16},
        {"proxy", [] { AppConfig::SetProcessKind(ProcessKind::Proxy); }, 0, 1000000, 1000000, 1000000},
        {"proxy with a session limit", [] { AppConfig::SetProcessKind(ProcessKind::Proxy); }, 7, 7, 7, 7},
        {"relay client", [] { AppConfig::SetRelayClient(true); }, 0, 1000000, 1000000, 1000000},
        {"relay client service", [] { AppConfig::SetRelayClientService(true); }, 0, 1000000, 1000000,
         1000000},
        {"render", [] { AppConfig::SetProcessKind(ProcessKind::Render); }, 0, 8, 10, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back desktop and clears the relay flags before setUp, whatever the previous case
        // changed.
        TearDown();
        c.setUp();
        const ConnectionConfigBuilder builder;
        // A limit of 0, including the -0 case, makes no session at all, so nullptr is scoped and
        // no session value can take part.
        SessionScope session(c.sessionLimit ? SessionWithLimit(c.sessionLimit) : nullptr);
        EXPECT_EQ(Limit(builder, redshift), c.redshift);
        EXPECT_EQ(Limit(builder, crmhub), c.crmhub);
        EXPECT_EQ(Limit(builder, postgres), c.postgres);
    }
    // Pins the file name, the two default limits and the two class-name constants the rules above
    // are built from.
    EXPECT_EQ(ConnectionConfigBuilder::ConnectionConfigFilename, TString("connection-configs.xml"));
    EXPECT_EQ(ConnectionConfigBuilder::ConnectionDefaultLimit, 16);
    EXPECT_EQ(ConnectionConfigBuilder::ConnectionDefaultLimitProxyServer, 1000000);
    EXPECT_EQ(TString(ConnectionConfigBuilder::Undefined), TString(""));
    EXPECT_EQ(TString(ConnectionConfigBuilder::ChartDataService), TString("chartdataservice"));
}

// A rule's server matches when the two servers are equal, or when the longer one goes on with a
// dot right after the shorter, in either direction: rule "db1" matches "db1.corp.example" but not
// "db10" or "db1corp", and rule "ora.corp" matches a connection server of "ora".
TEST_F(ConnectionConfigTest, RulesMatchByAttributesAndDottedServerPrefixes) {
    ConnectionConfigBuilder builder;
    builder.AddLimit({{"class", "postgres"}, {"server", "db1"}}, 4);
    builder.AddLimit({{"class", "mysql"}, {"port", ""}}, 3);
    builder.AddLimit({{"class", "oracle"}, {"Server", "ora.corp"}}, 2);
    builder.AddLimit("", 99); // an empty class adds nothing
    const struct {
        ConnectionInfo connection;
        int limit;
    } cases[] = {
        {{{"class", "postgres"}, {"server", "db1"}}, 4},
        {{{"class", "postgres"}, {"server", "db1.corp.example"}}, 4},
        {{{"class", "postgres"}, {"server", "db10"}}, 16},
        {{{"class", "postgres"}, {"server", "DB1.corp"}}, 16}, // the prefix test keeps case
        {{{"class", "postgres"}, {"server", "db1corp"}}, 16},
        {{{"class", "postgres"}}, 16},
        {{{"class", "oracle"}, {"Server", "ora"}}, 2}, // a shorter connection server, a name in other case
        {{{"class", "mysql"}}, 3},                     // an empty rule value matches a missing attribute
        {{{"class", "mysql"}, {"port", ""}}, 3},
        {{{"class", "mysql"}, {"port", "3306"}}, 16},
        {{}, 16},
    };
    // One output is taken and every case is matched against it.
    const RefCntPtr<ConnectionConfig> config = builder.GetOutput();
    for (const auto& c : cases)
        EXPECT_EQ(config->GetConnectionLimit(c.connection), c.limit) << c.connection.size();
    // The empty-class call adds nothing, so three of the six rules are the three added here and
    // the other three are built in.
    EXPECT_EQ(config->GetRules().size(), 6u);
}

// Two builders get the same two rules in opposite orders; both must end with identical rule lists
// and give the same answer for a description that matches both.
TEST_F(ConnectionConfigTest, RuleOrderDoesNotDependOnTheOrderAdded) {
    const ConnectionInfo byServer{{"class", "x"}, {"server", "a"}},
        byDatabase{{"class", "x"}, {"database", "d"}};
    const ConnectionInfo both{{"class", "x"}, {"server", "a"}, {"database", "d"}};
    ConnectionConfigBuilder first, second;
    first.AddLimit(byServer, 1);
    first.AddLimit(byDatabase, 2);
    second.AddLimit(byDatabase, 2);
    second.AddLimit(byServer, 1);
    // Equal sizes: at "database", the rule that has it comes first.
    EXPECT_EQ(Limit(first, both), 2);
    EXPECT_EQ(Limit(second, both), 2);
    EXPECT_EQ(first.GetOutput()->GetRules(), second.GetOutput()->GetRules());

    // The comparator puts a description with more attributes first. At equal size it walks the
    // keys in order, and the first difference decides: either the description holding a key the
    // other lacks, or the greater value for a shared key. Equal descriptions order neither way.
    // For example, {class,server} and {class,database} tie on class, then "database" sorts before
    // "server" and only the second has it, so the database rule comes first.
    const LongerConnectionInfoComparator before;
    const struct {
        ConnectionInfo a, b;
        bool aFirst, bFirst;
    } cases[] = {
        {{{"class", "x"}, {"port", "1"}}, {{"class", "x"}}, true, false},
        {{{"class", "b"}}, {{"class", "a"}}, true, false}, // the greater value first
        {{{"a", "1"}}, {{"b", "1"}}, true, false},         // "a" is missing from the second
        {{{"class", "x"}}, {{"class", "x"}}, false, false},
        {{}, {}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(before(c.a, c.b), c.aFirst);
        EXPECT_EQ(before(c.b, c.a), c.bFirst);
    }
}

// An msolap connection whose server ends in ".cub" in lower case gets 4 even though a rule gives
// msolap 2. ".CUB", the class "MSOLAP" and a non-msolap class do not count as a local cube.
TEST_F(ConnectionConfigTest, ALocalCubeFileGetsFourWhateverTheRules) {
    ConnectionConfigBuilder builder;
    builder.AddLimit("msolap", 2);
    const auto config = builder.GetOutput();
    EXPECT_EQ(config->GetConnectionLimit({{"class", "msolap"}, {"server", "C:\\cubes\\sales.cub"}}), 4);
    EXPECT_EQ(config->GetConnectionLimit({{"class", "msolap"}, {"server", "/data/sales.cub"}}), 4);
    EXPECT_EQ(config->GetConnectionLimit({{"class", "msolap"}, {"server", "/data/Sales.CUB"}}),
              2); // exact case
    EXPECT_EQ(config->GetConnectionLimit({{"class", "MSOLAP"}, {"server", "/data/sales.cub"}}), 16);
    EXPECT_EQ(config->GetConnectionLimit({{"class", "msolap"}, {"server", "olap.corp"}}), 2);
    EXPECT_EQ(config->GetConnectionLimit({{"class", "postgres"}, {"server", "sales.cub"}}), 16);
    // ExplainConnectionLimit reports why a limit was chosen; here the reason is the local-cube
    // case, not a rule.
    EXPECT_EQ(config->ExplainConnectionLimit({{"class", "msolap"}, {"server", "a.cub"}}).reason,
              ConnectionConfig::LimitReason::LocalCube);
}

// Within one connection element, the first limit applies whose process list names the current
// process or which has no process list. Portal and BackgroundJob are listed, so they get 4, and
// Render and Desktop fall through to the unrestricted 7. Spaces and an empty trailing item in the
// list are tolerated. A connection nested inside another is not read, and the root attribute sets
// the parallelism option.
TEST_F(ConnectionConfigTest, ProcessListsPickTheFirstLimitThatApplies) {
    const TString xml = R"(<connection-list federated-evaluator-degree-of-parallelism="6">
  <group>
    <connection class="postgres" server="db1">
      <limit max="4" process=" PortalServer , batchrunner,"/>
      <limit max="7"/>
      <limit max="9"/>
      <connection class="nested" server="ignored"><limit max="1"/></connection>
    </connection>
  </group>
  <connection class="redshift"><limit max="20"/></connection>
</connection-list>)";
    const ConnectionInfo db1{{"class", "postgres"}, {"server", "db1"}};
    const struct {
        ProcessKind kind;
        int limit;
    } cases[] = {{ProcessKind::Render, 7},
                 {ProcessKind::Portal, 4},
                 {ProcessKind::BackgroundJob, 4},
                 {ProcessKind::Desktop, 7}};
    for (const auto& c : cases) {
        // The XML is read again under each process kind, so the process list is judged against the
        // kind in force at that time.
        AppConfig::SetProcessKind(c.kind);
        ConnectionConfigBuilder builder;
        builder.AddLimits(xml);
        EXPECT_EQ(Limit(builder, db1), c.limit) << AppConfig::ProcessKindName(c.kind).ToUtf8();
        EXPECT_EQ(Limit(builder, {{"class", "redshift"}}), 20); // replaces the built-in 8
        EXPECT_EQ(Limit(builder, {{"class", "nested"}, {"server", "ignored"}}), 16);
    }
    // The root attribute's 6 is applied to the application option, not kept in the rules.
    EXPECT_EQ(velorix::appoptions::FederatedEvaluatorDegreeOfParallelism(), 6);
}

// A limit with no max, or with a max that is not a number, becomes 0 and logs a warning naming the
// rule's attributes, its line and the text found. Spaces around a number are trimmed, so " 12 "
// reads as 12.
TEST_F(ConnectionConfigTest, AMissingOrNonNumericMaxIsZeroWithAWarningNamingTheRule) {
    ConnectionConfigBuilder builder;
    ScopedLogCapture log;
    builder.AddLimits(R"(<connection-list>
<connection class="a"><limit/></connection>
<connection class="b" server="s"><limit max="ten"/></connection>
<connection class="c"><limit max=" 12 "/></connection></connection-list>)");
    EXPECT_EQ(Limit(builder, {{"class", "a"}}), 0);
    EXPECT_EQ(Limit(builder, {{"class", "b"}, {"server", "s"}}), 0);
    EXPECT_EQ(Limit(builder, {{"class", "c"}}), 12);
    const TString text = log.Sink().AllText();
    EXPECT_TRUE(text.contains("{class='a'} (line 2) has no numeric \"max\" ('')")) << text.ToUtf8();
    EXPECT_TRUE(text.contains("{class='b', server='s'} (line 3) has no numeric \"max\" ('ten')"))
        << text.ToUtf8();
}

// Each input must leave the existing rules untouched and log exactly one warning. The inputs are
// malformed text, entity expansion, an external entity, very deep nesting, an oversized document
// and a NUL character.
TEST_F(ConnectionConfigTest, UnreadableTextChangesNothingAndLogsOneWarning) {
    // 200,000 opening tags then 200,000 closing ones, so the text is well formed but nested very
    // deep.
    TString nested;
    for (int i = 0; i < 200000; ++i)
        nested += "<a>";
    for (int i = 0; i < 200000; ++i)
        nested += "</a>";
    const struct {
        const char* name;
        TString xml;
    } cases[] = {
        {"not well-formed", R"(<connection-list federated-evaluator-degree-of-parallelism="9">
            <connection class="x"><limit max="1"/></connection>)"},
        {"billion laughs",
         R"(<?xml version="1.0"?><!DOCTYPE l [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;">]>
            <connection-list><connection class="&b;"><limit max="1"/></connection></connection-list>)"},
        {"external entity", R"(<!DOCTYPE l [<!ENTITY x SYSTEM "file:///etc/passwd">]>
            <connection-list><connection class="&x;"><limit max="1"/></connection></connection-list>)"},
        {"200,000 nested elements", "<connection-list>" + nested + "</connection-list>"},
        {"over the size cap", "<connection-list><connection class=\"" + TString(std::string(9 << 20, 'x')) +
                                  "\"><limit max=\"1\"/></connection></connection-list>"},
        {"a NUL character", TString("<connection-list><connection class=\"a") + QChar(0) +
                                "\"><limit max=\"1\"/></connection></connection-list>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionConfigBuilder builder;
        // A known rule added before the bad text, so the rule list has something to compare
        // against afterwards.
        builder.AddLimit("kept", 3);
        const Rules before = builder.GetOutput()->GetRules();
        ScopedLogCapture log;
        builder.AddLimits(c.xml);
        EXPECT_EQ(builder.GetOutput()->GetRules(), before);
        const auto entries = log.Sink().Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].severity, Severity::Warning);
        EXPECT_TRUE(entries[0].text.StartsWith("Connection limits not read; the rules stay as they were: "));
        EXPECT_FALSE(entries[0].text.contains("root:")); // nothing was read from the named file
    }
    // The malformed case's root attribute of 9 was not applied either; the option still reads its
    // default of 4.
    EXPECT_EQ(velorix::appoptions::FederatedEvaluatorDegreeOfParallelism(), 4);
}

// Two hundred random rounds with a fixed seed of 1234, so any failure repeats exactly. Each round
// builds 0 to 5 rules of 0 to 3 attributes drawn from the lists below; a repeated name overwrites
// the earlier value. The rules are written with OutputXML and read into a fresh builder, which
// must give identical rules, the same parallelism degree and no log entries.
TEST_F(ConnectionConfigTest, OutputXMLReadsBackAsTheSameRules) {
    // Awkward text: markup characters, quotes, non-ASCII, line breaks, tabs, empty values, odd but valid
    // names.
    const std::vector<TString> names = {"class", "server", "port", "sérveur",
                                        "a-b",   "_x",     "a.b",  "Ünïcode名"};
    const std::vector<TString> values = {"",  "\"", "'",      "&amp;", "<a>", "a & b > c", "é漢字🙂",
                                         " ", "\t", "l1\nl2", "\r\n",  "]]>", "db1.corp",  "%1"};
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round) {
        ConnectionConfigBuilder original;
        const int rules = int(random() % 6);
        for (int r = 0; r < rules; ++r) {
            ConnectionInfo rule;
            const int attributes = int(random() % 4);
            for (int a = 0; a < attributes; ++a)
                rule[names[random() % names.size()]] = values[random() % values.size()];
            // Limits run from -1 to 98, so zero and negative limits must also survive the round
            // trip.
            original.AddLimit(rule, int(random() % 100) - 1);
        }
        ApplicationOptions::Set("FederatedEvaluatorDegreeOfParallelism",
                                TString::Number(int(random() % 16) + 1));
        const int degree = velorix::appoptions::FederatedEvaluatorDegreeOfParallelism();
        const TString xml = original.GetOutput()->OutputXML();
        // Cleared before reading back, so the degree checked afterwards can only have come from
        // the XML.
        ApplicationOptions::Set("FederatedEvaluatorDegreeOfParallelism", "");

        ConnectionConfigBuilder readBack;
        ScopedLogCapture log;
        readBack.AddLimits(xml);
        // The XML is printed on failure because the seeded input is otherwise hard to reconstruct.
        ASSERT_EQ(readBack.GetOutput()->GetRules(), original.GetOutput()->GetRules()) << xml.ToUtf8();
        EXPECT_EQ(velorix::appoptions::FederatedEvaluatorDegreeOfParallelism(), degree);
        EXPECT_TRUE(log.Sink().Entries().empty()) << log.Sink().AllText().ToUtf8();
    }
}

// OutputXML throws rather than write an attribute name the reader would reject or read as
// something else. Such names include one with a space, one with a leading digit, an empty name, a
// prefixed name, the reserved xmlns and xml: names, and one with a quote.
TEST_F(ConnectionConfigTest, OutputXMLRefusesWhatWouldReadBackDifferently) {
    for (const TString& name : std::vector<TString>{"a b", "1st", "", "a:b", "xmlns", "xml:lang", "a\"b"}) {
        ConnectionConfigBuilder builder;
        builder.AddLimit({{name, "v"}}, 1);
        EXPECT_THROW(builder.GetOutput()->OutputXML(), DOMException) << name.ToUtf8();
    }
    ConnectionConfigBuilder builder;
    // U+0007 is not allowed in XML 1.0 text, so a value holding it cannot be written either.
    builder.AddLimit({{"class", TString("bell") + QChar(7)}}, 1);
    EXPECT_THROW(builder.GetOutput()->OutputXML(), DOMException);
}

namespace {
// Normal form for the test: class names in lower case.
class LowerCaseClass : public IProtocolUtils {
public:
    // Only lower-cases an existing class; count is checked first because operator[] would
    // otherwise insert an empty class into a description that had none.
    void NormalizeConnectionAttributes(ConnectionAttributeMap& attributes) const override {
        if (attributes.count("class"))
            attributes["class"] = attributes["class"].toLower();
    }
    // Hands back the credential attribute names from ConnectorsBase.
    const std::set<TString>& GetExceptionExcludedAttributes() const override {
        return ConnectorsBase::CredentialAttributeNames();
    }
};

// Registers a factory under the connectors id whose object factory builds the given protocol-utils
// object; each call builds a fresh ObjectFactoryBase.
void UseProtocolUtils(std::function<std::unique_ptr<IObject>()> make) {
    FactoryRegistry::Register(ConnectorsBase::kFactoryId, [make] {
        auto factory = std::make_unique<ObjectFactoryBase>();
        factory->RegisterObject(ConnectorsBase::kProtocolUtilsId, make);
        return factory;
    });
}

// Same excluded attributes, but leaves descriptions as they are.
class IdentityUtils : public LowerCaseClass {
public:
    void NormalizeConnectionAttributes(ConnectionAttributeMap&) const override {}
};
} // namespace

// With class names lower-cased, {class Redshift, server x} becomes a match for the built-in
// redshift rule and gets 8. A description holding only a class is not normalised, so "Redshift"
// alone gets the fallback 16.
TEST_F(ConnectionConfigTest, DescriptionsAreNormalisedUnlessTheyHoldOnlyAClass) {
    UseProtocolUtils([] { return std::make_unique<LowerCaseClass>(); });
    const auto config = ConnectionConfigBuilder().GetOutput();
    EXPECT_EQ(config->GetConnectionLimit({{"class", "Redshift"}, {"server", "x"}}), 8);
    EXPECT_EQ(config->GetConnectionLimit({{"class", "Redshift"}}), 16);
    // Swapped on a config that is already built, and the limit changes to 16, so the normaliser is
    // looked up when a limit is asked for, not when the config is made.
    UseProtocolUtils([] { return std::make_unique<IdentityUtils>(); });
    EXPECT_EQ(config->GetConnectionLimit({{"class", "Redshift"}, {"server", "x"}}), 16);
}
