#pragma once
// What the host tells the library about the process it runs in: process kind, edition, test mode,
// application options, feature flags, and each thread's session. The host (a test, or the tool from flags
// and environment variables) sets these; the library only reads them.

#include "core/text.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

enum class ProcessKind : int {
    Desktop = 0,
    DataPrep = 1,
    Render = 2,
    Portal = 3,
    BackgroundJob = 4,
    Proxy = 5,
    Gateway = 6,
    ExternalProtocolServer = 7,
};

enum class ProductEdition : int { Desktop = 0, Server = 1, Cloud = 2, Reader = 3 };
enum class BuildType : int { Release = 0, Debug = 1 };

// Process-wide application context. Readers and writers may be on any thread.
class AppConfig {
public:
    static ProcessKind GetProcessKind();
    static void SetProcessKind(ProcessKind kind);
    static bool IsServerProcess(); // any kind but desktop and data preparation
    static ProductEdition GetEdition();
    static void SetEdition(ProductEdition edition);
    static bool IsTestMode();
    static void SetTestMode(bool on);
    static BuildType GetBuildType();
    static void SetBuildType(BuildType type);

    // Reads VELCONNECT_PROCESS_KIND (desktop, dataprep, render, portal, backgroundjob, proxy, gateway,
    // external-protocol-server), VELCONNECT_EDITION, VELCONNECT_TEST_MODE (0/1), VELCONNECT_FEATURE_FLAGS
    // ("0x0356242C=1,0xA76CC2CA=0") and VELCONNECT_APP_OPTIONS ("name=value;name=value").
    // Unknown values are reported in `errors` and otherwise ignored.
    static void LoadFromEnvironment(std::vector<TString>* errors = nullptr);
    static bool ParseProcessKind(const TString& text, ProcessKind& kind);
    static TString ProcessKindName(ProcessKind kind);

    // The same context under the names the connection class registry asks by.
    static AppConfig& GetInstance();
    bool GetTestMode() const { return IsTestMode(); }
    bool GetIsExternalProtocolServer() const {
        return GetProcessKind() == ProcessKind::ExternalProtocolServer;
    }
    static bool IsVelorixPrep() { return GetProcessKind() == ProcessKind::DataPrep; }
    static bool IsBatchRunner() { return GetProcessKind() == ProcessKind::BackgroundJob; }
    static bool IsServer() { return IsServerProcess(); }
    // Set by test harnesses that are not in test mode (unit and performance test runs).
    static bool IsUnitTest();
    static void SetUnitTest(bool on);
    static bool IsPerformanceTest();
    static void SetPerformanceTest(bool on);
    // Whether connections may go through an external protocol server: 0 never, other values as the host
    // defines them (default 0).
    static int GetUseExternalProtocol();
    static void SetUseExternalProtocol(int policy);
    // The product's external version ("2025.1.2"); with `withBuild` and a build set, followed by "-" and the
    // build ("2025.1.2-4310.1"). The default is this library's own version.
    static TString GetAppExternalVersion(bool withBuild);
    static void SetAppExternalVersion(const TString& version, const TString& build = TString());
};

// Named application options (text values); absent options read as empty.
class ApplicationOptions {
public:
    static TString Get(const TString& name);
    static bool GetBool(const TString& name, bool defaultValue = false);
    static void Set(const TString& name, const TString& value);
    static void Clear();
};

// Feature switches by 32-bit id; unknown ids are off unless given a default.
class FeatureFlags {
public:
    static bool IsOn(uint32_t id);
    static void Set(uint32_t id, bool on);
    static void SetDefault(uint32_t id, bool on); // used unless Set was called
    static void Reset();                          // forget every Set
    // Parses "0x0356242C=1,0xA76CC2CA=off"; returns false (and sets nothing) on a malformed list.
    static bool SetFromText(const TString& list);
};

// Switches served by the remote configuration service, by 32-bit id; unknown ids are off.
class RemoteFeatureFlags {
public:
    static bool IsOn(uint32_t id);
    static void Set(uint32_t id, bool on);
    static void Reset();
};

// Application options the library reads by name.
namespace velorix::appoptions {
// Comma-separated connection classes a server allows (empty: no restriction).
TString AllowedConnectionsDatasource(); // option "AllowedConnectionsDatasource"
TString AllowedConnectionsLivedb();     // option "AllowedConnectionsLivedb"
// Credentials come from the vault client rather than the environment (option "UseCyberArkClient").
bool UseCyberArkClient();
} // namespace velorix::appoptions

class IProtocolPool;

// A host session: the language a user sees, named values, resource limits and its protocol pool.
struct SessionContext {
    TString sessionId;
    TString locale; // e.g. "de_DE"
    std::map<TString, TString> values;
    std::map<TString, int64_t> resourceLimits;
    std::shared_ptr<IProtocolPool> protocolPool;

    // The calling thread's session, or null.
    static std::shared_ptr<SessionContext> Current();
};

// The calling thread's context.
namespace CoreThreadContext {
bool HasSessionId();
// A named value of the thread's session; "locale" gives the session's locale.
TString GetValue(const TString& name);
} // namespace CoreThreadContext

// Makes a session the calling thread's for its lifetime (and restores the previous one).
class SessionScope {
public:
    explicit SessionScope(std::shared_ptr<SessionContext> session);
    ~SessionScope();
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;

private:
    std::shared_ptr<SessionContext> m_previous;
};

namespace LanguageUtils {
TString GetDefaultLanguage();  // "en"
TString GetDefaultISOString(); // "en_US"
// "de-AT" or "de_at" -> "de_AT", "zh-hant-tw" -> "zh_Hant_TW"; a bare language stays a bare language.
TString ToISOCode(const TString& locale);
// The supported locale nearest to `locale`: itself, else the same language's main locale (de_AT ->
// de_DE, pt_PT -> pt_BR; Chinese by script: zh-Hant -> zh_TW, zh_HK -> zh_TW), else the default.
TString GetClosestSupportedLanguageCode(const TString& locale);
const std::vector<TString>& SupportedLocales();
} // namespace LanguageUtils
