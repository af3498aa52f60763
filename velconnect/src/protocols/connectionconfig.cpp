/*
 * Decides how many concurrent connections a data connection may open. ConnectionConfigBuilder
 * gathers rules, each an attribute map with a limit. It starts from defaults chosen by process
 * kind, then adds rules read from XML, and GetOutput hands them to a ref-counted ConnectionConfig.
 * ExplainConnectionLimit normalizes the connection's attributes and gives local cube files a fixed
 * limit. Otherwise it takes the first rule in m_rules that matches, and a session limit may
 * replace the catch-all empty rule. OutputXML writes the rules back in the same XML shape that
 * AddLimits reads.
 */
#include "velconnect/protocols/connectionconfig.h"

#include "velconnect/registry/registry.h"

#include "core/connectorsbase.h"
#include "core/context.h"
#include "core/files.h"
#include "core/logging.h"
#include "core/xml.h"

#include <algorithm>
#include <set>

namespace {
// Source label passed to the logic assertion in ExplainConnectionLimit.
const char* const kSource = "connectors/velconnect/main/db/ConnectionConfig";
// A local cube file serves one user: a few connections are plenty whatever the rules say.
const int kLocalCubeLimit = 4;

// Only the server text's file extension is checked, against the registry's cube extensions; the
// file need not exist.
bool IsLocalCubeFile(const TString& server) {
    return Connect::Registry::IsCubeExtension(FileExtension(TPath(server)));
}

// The rule's attributes by name, so that documents and log lines come out the same every time.
std::vector<std::pair<TString, TString>> SortedAttributes(const ConnectionInfo& rule) {
    std::vector<std::pair<TString, TString>> sorted(rule.begin(), rule.end());
    // Map keys are unique, so this orders by attribute name alone.
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Renders the rule for log lines, for example {class='redshift', server='db1'}; an empty rule
// gives "{}". The empty check keeps a comma from appearing before the first pair.
TString RuleText(const ConnectionInfo& rule) {
    TString text;
    for (const auto& [name, value] : SortedAttributes(rule))
        text += (text.isEmpty() ? "" : ", ") + name + "='" + value + "'";
    return "{" + text + "}";
}

// Names the writer accepts but a reader would not give back as a plain attribute of the same name.
void CheckRuleAttributeName(const TString& name) {
    // Throws before anything is returned, so OutputXML produces no document at all rather than one
    // that reads back differently.
    if (name.contains(':') || name == "xmlns")
        throw DOMException(
            "The connection limit attribute name '" + name +
            "' cannot be written: a namespace prefix or \"xmlns\" would not read back as the same rule");
}

// Worked example: text "db1.sales" with prefix "db1" has size 9 > 3, and at(3) is '.', so it is
// true. Text "db10" fails because at(3) is '0'. Equal strings fail the size test.
bool IsDottedPrefix(const TString& text, const TString& prefix) {
    return text.size() > prefix.size() && text.at(prefix.size()) == u'.' && text.StartsWith(prefix, 1);
}
} // namespace

// Rules with more attributes sort first, so a search in this order meets specific rules before the
// empty catch-all. At equal size, it walks the union of names in ascending order. The first name
// missing from one map puts the map that has it first, and a differing value puts the greater
// value first. Example: {class=x} sorts before {server=y}, because "class" comes first and only a
// has it. Maps with identical contents are equivalent.
bool LongerConnectionInfoComparator::operator()(const ConnectionInfo& a, const ConnectionInfo& b) const {
    if (a.size() != b.size())
        return a.size() > b.size();
    std::set<TString> names;
    for (const auto& entry : a)
        names.insert(entry.first);
    for (const auto& entry : b)
        names.insert(entry.first);
    for (const TString& name : names) {
        const auto inA = a.find(name);
        if (inA == a.end())
            return false;
        const auto inB = b.find(name);
        if (inB == b.end())
            return true;
        if (inA->second != inB->second)
            return inA->second > inB->second;
    }
    return false;
}

ConnectionConfig::ConnectionConfig(const ConnectionLimitRules& rules) : m_rules(rules.begin(), rules.end()) {}
ConnectionConfig::ConnectionConfig(const ConnectionConfig& other)
    : RefCntObject(other), m_rules(other.m_rules) {}
ConnectionConfig::ConnectionConfig(ConnectionConfig&& other) noexcept : m_rules(std::move(other.m_rules)) {}
ConnectionConfig& ConnectionConfig::operator=(const ConnectionConfig& other) = default;
ConnectionConfig& ConnectionConfig::operator=(ConnectionConfig&& other) noexcept {
    m_rules = std::move(other.m_rules);
    return *this;
}
ConnectionConfig::~ConnectionConfig() = default;

namespace {
const TString kServer = "server";

// Case folding maps each UTF-16 unit to one unit, so only a name of the same length can be equal; the name
// is usually written exactly so, which is cheaper to tell than folding it.
bool IsServerName(const TString& name) {
    return name.size() == kServer.size() &&
           (std::equal_to<TString>()(name, kServer) || name.Equals(kServer, 0));
}
} // namespace

// Every attribute of the rule must be satisfied, and attributes the connection has beyond the rule
// are ignored. An empty rule therefore matches any connection.
bool ConnectionConfig::MatchesConnectionConfig(const ConnectionInfo& rule,
                                               const ConnectionInfo& connection) const {
    for (const auto& [name, value] : rule) {
        const auto it = connection.find(name);
        if (it == connection.end()) {
            // A rule value that is empty also matches a connection lacking that attribute, e.g.
            // rule {server=''} matches a connection with no server.
            if (!value.isEmpty())
                return false;
            continue;
        }
        if (it->second == value)
            continue;
        // A rule for server db1 covers db1.sales, and a rule for db1.sales covers db1.
        if (!IsServerName(name) || !(IsDottedPrefix(value, it->second) || IsDottedPrefix(it->second, value)))
            return false;
    }
    return true;
}

ConnectionConfig::LimitMatch
ConnectionConfig::ExplainConnectionLimit(const ConnectionInfo& connection) const {
    // Normalizes a copy, so the caller's attributes stay as given.
    ConnectionInfo normalized = connection;
    // A bare class needs no normal form.
    if (normalized.size() > 1 || (normalized.size() == 1 && !normalized.count("class"))) {
        if (const auto utils = ObjectFactoryUtils::CreateObjectAs<IProtocolUtils>(
                ConnectorsBase::kFactoryId, ConnectorsBase::kProtocolUtilsId))
            utils->NormalizeConnectionAttributes(normalized);
    }
    const auto cls = normalized.find("class");
    const auto server = normalized.find("server");
    // Local msolap cube files get kLocalCubeLimit without consulting any rule, and the result
    // carries an empty rule.
    if (cls != normalized.end() && cls->second == "msolap" && server != normalized.end() &&
        IsLocalCubeFile(server->second))
        return {kLocalCubeLimit, LimitReason::LocalCube, {}};

    const auto match = std::find_if(m_rules.begin(), m_rules.end(), [&](const auto& rule) {
        return MatchesConnectionConfig(rule.first, normalized);
    });
    // Both branches of the builder's default constructor add the empty rule, which matches
    // everything, so configs built from it always find a match here.
    VEL_LOGIC_ASSERT(match != m_rules.end(), "false", kSource);
    // A session limit overrides only the catch-all, never a specific rule; a session limit of 0
    // means no override.
    if (match->first.empty() && SessionContext::HasSessionContext()) {
        const int sessionLimit = SessionContext::Get().GetResourceLimits().connectionLimit;
        if (sessionLimit != 0)
            return {sessionLimit, LimitReason::SessionLimit, match->first};
    }
    return {match->second, LimitReason::Rule, match->first};
}

int ConnectionConfig::GetConnectionLimit(const ConnectionInfo& connection) const {
    return ExplainConnectionLimit(connection).limit;
}

TString ConnectionConfig::OutputXML() const {
    XMLStringFormatter out(2);
    out.OpenTag("connection-list",
                {{"federated-evaluator-degree-of-parallelism",
                  TString::Number(velorix::appoptions::FederatedEvaluatorDegreeOfParallelism())}});
    // One connection element per rule, with sorted attributes and a limit element carrying max.
    // Process restrictions are not written back.
    for (const auto& [rule, limit] : m_rules) {
        XMLAttributes attributes;
        for (const auto& [name, value] : SortedAttributes(rule)) {
            CheckRuleAttributeName(name);
            attributes.push_back({name, value});
        }
        out.OpenTag("connection", attributes);
        out.EmptyTag("limit", {{"max", TString::Number(limit)}});
        out.CloseTag();
    }
    out.CloseTag();
    return out.GetString();
}

const TString ConnectionConfigBuilder::ConnectionConfigFilename = "connection-configs.xml";
// Catch-all limit for ordinary processes.
const int ConnectionConfigBuilder::ConnectionDefaultLimit = 16;
// Catch-all limit for proxy and relay processes.
const int ConnectionConfigBuilder::ConnectionDefaultLimitProxyServer = 1000000;
// These names are compared with the comma-separated "process" attribute of a limit element by
// CheckProcessType.
const wchar_t ConnectionConfigBuilder::BatchRunner[] = L"batchrunner";
const wchar_t ConnectionConfigBuilder::RenderServer[] = L"renderserver";
const wchar_t ConnectionConfigBuilder::PortalServer[] = L"portalserver";
const wchar_t ConnectionConfigBuilder::ProxyServer[] = L"proxyserver";
const wchar_t ConnectionConfigBuilder::ChartDataService[] = L"chartdataservice";
const wchar_t ConnectionConfigBuilder::GatewayServer[] = L"gatewayserver";
const wchar_t ConnectionConfigBuilder::Undefined[] = L"";

// Relay and proxy processes get only the catch-all rule, with no per-class rules. Other processes
// get 16 overall, 8 for redshift and 10 for crmhub.
ConnectionConfigBuilder::ConnectionConfigBuilder() {
    // Processes that relay other processes' connections must not be the bottleneck.
    if (AppConfig::IsProxyServer() || AppConfig::IsRelayClient() || AppConfig::IsRelayClientService()) {
        AddLimit(ConnectionDefaultLimitProxyServer);
        return;
    }
    AddLimit(ConnectionDefaultLimit);
    AddLimit("redshift", 8);
    AddLimit("crmhub", 10);
}

// Starts from an existing config's rules, so AddLimits can layer new rules over them.
ConnectionConfigBuilder::ConnectionConfigBuilder(const ConnectionConfig& config)
    : m_rules(config.m_rules.begin(), config.m_rules.end()) {}

ConnectionConfigBuilder::~ConnectionConfigBuilder() = default;

void ConnectionConfigBuilder::AddLimit(int limit) {
    AddLimit(ConnectionInfo(), limit);
}

// An empty class is ignored rather than turned into a rule; otherwise it would overwrite the
// catch-all.
void ConnectionConfigBuilder::AddLimit(TString connectionClass, int limit) {
    if (!connectionClass.isEmpty())
        AddLimit(ConnectionInfo{{"class", connectionClass}}, limit);
}

void ConnectionConfigBuilder::AddLimit(const ConnectionInfo& attributes, int limit) {
    // Equal attribute maps overwrite: a later XML rule for class=redshift with max 20 replaces the
    // default 8.
    m_rules[attributes] = limit;
}

const RefCntPtr<ConnectionConfig> ConnectionConfigBuilder::GetOutput() const {
    // Each call builds a separate ConnectionConfig from a copy of the rules; the builder can keep
    // adding rules afterwards.
    return RefCntPtr<ConnectionConfig>(new ConnectionConfig(m_rules));
}

// Empty text is a no-op. A parse failure is logged and leaves the rules as they were, because
// parsing finishes before any rule is applied.
void ConnectionConfigBuilder::AddLimits(TString xml) {
    if (xml.isEmpty())
        return;
    std::unique_ptr<DOM> dom;
    try {
        // Depth, size, DTDs and entities are bounded or refused by the parser itself.
        dom = DOMParser::ParseXmlString(xml);
    } catch (const DOMException& e) {
        LogMessage(Severity::Warning,
                   "Connection limits not read; the rules stay as they were: " + e.GetConcatenatedMessages());
        return;
    }
    ScanConnLimitsTag(*dom->GetRoot(), GetProcessType());
}

// A connection element becomes one rule from all of its attributes. The first limit child that
// applies to this process supplies the max, and later limit children are ignored. A connection
// element with no applicable limit adds nothing, and its children are not searched further. Any
// other element is descended into, and a connection-list element at any depth also sets the
// parallelism option.
void ConnectionConfigBuilder::ScanConnLimitsTag(DOMElement& element, const TString& processType) {
    if (element.GetName() == "connection") {
        ConnectionInfo rule;
        for (const XMLAttribute& attribute : element.GetAttributes())
            rule[attribute.name] = attribute.value;
        for (const DOMElement& child : element.GetChildren()) {
            if (child.GetName() != "limit")
                continue;
            // A limit restricted to other processes is skipped so that a later sibling can apply.
            // For example, limit process="batchrunner" max=2 followed by limit max=8 gives 2 in
            // the batch runner and 8 elsewhere.
            if (const TString* process = child.FindAttribute("process");
                process && !CheckProcessType(processType, *process))
                continue;
            int max = 0;
            try {
                max = XMLValueParsers::ParseInt(child.GetAttribute("max"));
            } catch (const DOMException&) {
                // Kept as 0, which blocks every connection of the rule: say so.
                LogMessage(Severity::Warning, "Connection limit rule " + RuleText(rule) + " (line " +
                                                  TString::Number(child.GetLine()) +
                                                  ") has no numeric \"max\" ('" + child.GetAttribute("max") +
                                                  "'); its limit is 0");
            }
            // The return stops at the first applicable limit, so each connection element adds at
            // most one rule.
            AddLimit(rule, max);
            return;
        }
        return;
    }
    if (element.GetName() == "connection-list") {
        // Passed on as text; every connection-list element that carries the attribute sets the
        // option again, so the last one in document order wins.
        if (const TString* degree = element.FindAttribute("federated-evaluator-degree-of-parallelism"))
            ApplicationOptions::Set("FederatedEvaluatorDegreeOfParallelism", *degree);
    }
    for (DOMElement& child : element.GetChildren())
        ScanConnLimitsTag(child, processType);
}

// Server process types not listed here map to Undefined.
const wchar_t* ConnectionConfigBuilder::GetProcessType() {
    switch (AppConfig::GetServerProcessType()) {
    case 1:
        return BatchRunner;
    case 2:
        return ProxyServer;
    case 4:
        return PortalServer;
    case 5:
        return RenderServer;
    case 6:
        return GatewayServer;
    case 9:
        return ChartDataService;
    default:
        return Undefined;
    }
}

// Splits on commas, skips empty parts and trims the rest, so "batchrunner, portalserver" matches
// portalserver.
bool ConnectionConfigBuilder::CheckProcessType(const TString& processType, TString processList) {
    for (const TString& part : processList.Split(','))
        if (!part.isEmpty() && part.trimmed().Equals(processType, 0))
            return true;
    return false;
}
