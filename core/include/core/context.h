#pragma once
// What the host tells the library about the process it runs in: process kind, edition, test mode,
// application options, feature flags, and each thread's session. The host (a test, or the tool from flags
// and environment variables) sets these; the library only reads them.

#include "core/text.h"
#include "core/threadcontext.h"

#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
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
// Internal builds (0) offer every connector in every edition and read a user's own connector lists.
enum class BuildType : int { Internal = 0, Release = 1, Beta = 2 };

namespace AppConfigEnums {
// The edition a product is licensed as, beside the product it is (::ProductEdition).
enum class ProductEdition : int { Essentials = 0, Premier = 1, Kiosk = 5, Community = 6 };
} // namespace AppConfigEnums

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
    static AppConfigEnums::ProductEdition GetProductEdition(); // default Premier
    static void SetProductEdition(AppConfigEnums::ProductEdition edition);
    static bool ParseProductEdition(const TString& text, AppConfigEnums::ProductEdition& edition);
    static bool ParseBuildType(const TString& text, BuildType& type); // internal, release, beta
    static TString ProductEditionName(AppConfigEnums::ProductEdition edition);

    static bool IsVelorixServer() { return IsServerProcess(); }
    static bool IsDesktopClient() { return GetProcessKind() == ProcessKind::Desktop; }
    static bool IsVelorixPrepDesktop() { return GetProcessKind() == ProcessKind::DataPrep; }
    // The community edition is the public one.
    static bool IsPublic() { return GetProductEdition() == AppConfigEnums::ProductEdition::Community; }
    static bool IsCommunity() { return IsPublic() && !IsServerProcess(); }
    static bool IsCommunityServer() { return IsPublic() && IsServerProcess(); }

    // The application's title and product version ("2024.2.1"), as the host names them; the defaults are
    // "Velorix" and this library's version.
    static TString GetAppTitle();
    static void SetAppTitle(const TString& title);
    // With `full` false only the release ("2024.2"), so that patch releases share per-user folders.
    static TString GetAppProductVersion(bool full);
    static void SetAppProductVersion(const TString& version);

    // Reads VELCONNECT_PROCESS_KIND (desktop, dataprep, render, portal, backgroundjob, proxy, gateway,
    // external-protocol-server), VELCONNECT_EDITION, VELCONNECT_TEST_MODE (0/1), VELCONNECT_FEATURE_FLAGS
    // ("0x0356242C=1,0xA76CC2CA=0"), VELCONNECT_APP_OPTIONS ("name=value;name=value"),
    // VELCONNECT_PRODUCT_EDITION (essentials, premier, kiosk, community), VELCONNECT_BUILD_TYPE (internal,
    // release, beta), VELCONNECT_APP_TITLE and VELCONNECT_PRODUCT_VERSION.
    // Unknown values are reported in `errors` and otherwise ignored.
    static void LoadFromEnvironment(std::vector<TString>* errors = nullptr);
    static bool ParseProcessKind(const TString& text, ProcessKind& kind);
    static TString ProcessKindName(ProcessKind kind);

    // The server process type numbers that connection limits key on: 0 none (desktop, data preparation,
    // external protocol server), 1 background jobs, 2 proxy, 4 portal, 5 render, 6 gateway.
    static int GetServerProcessType();
    static bool IsProxyServer();
    // A relay client forwards connections for others, and is limited like a proxy.
    static bool IsRelayClient();
    static void SetRelayClient(bool on);
    static bool IsRelayClientService();
    static void SetRelayClientService(bool on);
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

using FeatureFlagId = uint32_t;

// Feature switches by 32-bit id; unknown ids are off unless given a default.
class FeatureFlags {
public:
    static bool IsOn(uint32_t id);
    static void Set(uint32_t id, bool on);
    static void SetDefault(uint32_t id, bool on); // used unless Set was called
    static void Reset();                          // forget every Set
    // Parses "0x0356242C=1,0xA76CC2CA=off,CloudFileOneDriveSharePoint=on" (ids, or names the default
    // lookup knows); returns false (and sets nothing) on a malformed list or an unknown name.
    static bool SetFromText(const TString& list);
};

// Named options the library reads, with their defaults.
namespace velorix::appoptions {
// How long a last-modified query of a server connection may take, in milliseconds
// ("LastModifiedTimeoutMs"; default 5000).
int TryGetLastModifiedTimeoutMs();
// "FederatedEvaluatorDegreeOfParallelism" (default 4); a value that is not a positive number reads as the
// default.
int FederatedEvaluatorDegreeOfParallelism();
} // namespace velorix::appoptions
// Flags the library asks about, by the names the default lookup gives them.
namespace FeatureFlagIds {
inline constexpr FeatureFlagId CloudFileAzureDataLakeStorageGen2 = 0xB2802103;
inline constexpr FeatureFlagId CloudFileOneDriveSharePoint = 0xB01D6B79;
inline constexpr FeatureFlagId CloudFileGoogleDriveOAuthService = 0x33656526;
inline constexpr FeatureFlagId CloudFileBoxOAuthService = 0x751CD809;
inline constexpr FeatureFlagId CloudFileDropboxOAuthService = 0x8D5E9932;
inline constexpr FeatureFlagId CloudFileOneDriveOAuthService = 0x98058A76;
inline constexpr FeatureFlagId CloudFileDesktopOAuthService = 0x3108EF1B;
} // namespace FeatureFlagIds

// Feature flag names and their ids. Names are case-sensitive; the default lookup knows the flags the
// library asks about, and a host adds its own.
class FeatureIdLookup {
public:
    // 0 for a name it does not know.
    FeatureFlagId GetId(const TString& name) const;
    // Empty for an id it does not know.
    TString GetName(FeatureFlagId id) const;
    void Register(const TString& name, FeatureFlagId id);

private:
    mutable std::shared_mutex m_mutex;
    std::map<TString, FeatureFlagId> m_ids;
};
FeatureIdLookup& GetDefaultFeatureIdLookup();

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
struct SessionContext;

namespace VelorixTls::Detail {
// The session that SessionScope made the thread's, read inline (see VELORIX_STATIC_TLS).
extern thread_local SessionContext* tCurrentSession VELORIX_STATIC_TLS;
} // namespace VelorixTls::Detail

// What a session may use; 0 means the session sets no limit of its own.
struct SessionResourceLimits {
    int connectionLimit = 0;
};

// A host session: the language a user sees, named values, resource limits and its protocol pool.
struct SessionContext {
    TString sessionId;
    TString locale; // e.g. "de_DE"
    std::map<TString, TString> values;
    SessionResourceLimits resourceLimits;
    std::shared_ptr<IProtocolPool> protocolPool;

    // The calling thread's session, or null.
    static std::shared_ptr<SessionContext> Current();
    static bool HasSessionContext();
    // The calling thread's session, or null; for hot paths that would otherwise ask twice.
    static SessionContext* TryGet() { return VelorixTls::Detail::tCurrentSession; }
    // The calling thread's session; a logic error when there is none (ask HasSessionContext first).
    static SessionContext& Get();
    const SessionResourceLimits& GetResourceLimits() const { return resourceLimits; }
    // May be null: not every session pools protocols.
    const std::shared_ptr<IProtocolPool>& GetProtocolPool() const { return protocolPool; }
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
