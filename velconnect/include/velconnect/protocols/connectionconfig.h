#pragma once
// Connection limits: how many protocols a process may keep open to one kind of data source. A builder
// collects rules (an attribute set and a limit) from built-in defaults and from an XML document; the
// finished ConnectionConfig is read-only and answers for a connection description. The most specific rule
// (the one naming the most attributes) is tried first; the rule without attributes is the fallback.

#include "velconnect/export.h"

#include "core/refcount.h"
#include "core/text.h"

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

class DOMElement;

using ConnectionInfo = std::unordered_map<TString, TString>;

// Rule order: more attributes first; then, over the union of names in ascending order, the first name
// missing from one side puts the other first, and the first differing value puts the greater first.
class VELCONNECT_EXPORT LongerConnectionInfoComparator {
public:
    bool operator()(const ConnectionInfo& a, const ConnectionInfo& b) const;
};

using ConnectionLimitRules = std::map<ConnectionInfo, int, LongerConnectionInfoComparator>;

class VELCONNECT_EXPORT ConnectionConfig : public RefCntObject {
public:
    // Why a connection got its limit.
    enum class LimitReason { Rule, LocalCube, SessionLimit };
    struct LimitMatch {
        int limit = 0;
        LimitReason reason = LimitReason::Rule;
        ConnectionInfo rule; // the rule that matched (empty for a local cube)
    };

    ConnectionConfig(const ConnectionConfig& other);
    ConnectionConfig(ConnectionConfig&& other) noexcept;
    ConnectionConfig& operator=(const ConnectionConfig& other);
    ConnectionConfig& operator=(ConnectionConfig&& other) noexcept;
    ~ConnectionConfig() override;

    int GetConnectionLimit(const ConnectionInfo& connection) const;
    // GetConnectionLimit with the rule that decided it.
    LimitMatch ExplainConnectionLimit(const ConnectionInfo& connection) const;
    // The rules as a "connection-list" document that ConnectionConfigBuilder::AddLimits reads back as the
    // same rules. An attribute name that would read back as something else (not an XML name, or one with a
    // namespace prefix or "xmlns") or a value XML cannot carry throws DOMException.
    TString OutputXML() const;
    // The rules in the order they are tried.
    const std::vector<std::pair<ConnectionInfo, int>>& GetRules() const { return m_rules; }

private:
    friend class ConnectionConfigBuilder;
    explicit ConnectionConfig(const ConnectionLimitRules& rules);
    bool MatchesConnectionConfig(const ConnectionInfo& rule, const ConnectionInfo& connection) const;

    // In comparator order; a flat list because every lookup walks it from the front.
    std::vector<std::pair<ConnectionInfo, int>> m_rules;
};

class VELCONNECT_EXPORT ConnectionConfigBuilder {
public:
    // The file whose text hosts read and hand to AddLimits.
    static const TString ConnectionConfigFilename;
    static const int ConnectionDefaultLimit;
    static const int ConnectionDefaultLimitProxyServer;
    // Process kinds as "limit" elements name them in their "process" lists.
    static const wchar_t BatchRunner[];
    static const wchar_t RenderServer[];
    static const wchar_t PortalServer[];
    static const wchar_t ProxyServer[];
    static const wchar_t ChartDataService[];
    static const wchar_t GatewayServer[];
    static const wchar_t Undefined[];

    // Starts with the built-in rules of the process kind.
    ConnectionConfigBuilder();
    // Starts with that configuration's rules and no built-in ones.
    explicit ConnectionConfigBuilder(const ConnectionConfig& config);
    ConnectionConfigBuilder(const ConnectionConfigBuilder&) = default;
    ConnectionConfigBuilder(ConnectionConfigBuilder&&) noexcept = default;
    ConnectionConfigBuilder& operator=(const ConnectionConfigBuilder&) = default;
    ConnectionConfigBuilder& operator=(ConnectionConfigBuilder&&) noexcept = default;
    ~ConnectionConfigBuilder();

    // The fallback rule.
    void AddLimit(int limit);
    // The rule {"class": connectionClass}; an empty class does nothing.
    void AddLimit(TString connectionClass, int limit);
    void AddLimit(const ConnectionInfo& attributes, int limit);
    // Reads rules from a "connection-list" document; later rules replace earlier ones of the same attribute
    // set. Text that is empty does nothing. Text that cannot be read (not well-formed, a DTD or entities,
    // too large or too deep) changes nothing and logs one warning: the rules stay as they were.
    void AddLimits(TString xml);
    // A configuration holding a copy of the current rules.
    const RefCntPtr<ConnectionConfig> GetOutput() const;

private:
    static const wchar_t* GetProcessType();
    static bool CheckProcessType(const TString& processType, TString processList);
    void ScanConnLimitsTag(DOMElement& element, const TString& processType);

    ConnectionLimitRules m_rules;
};
