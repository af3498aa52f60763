/*
 * Keeps process-wide configuration in atomics and lock-guarded statics, reads it from VELCONNECT_*
 * environment variables, and provides per-thread session context, feature flags and locale
 * mapping. LoadFromEnvironment parses each variable and calls the same setters other callers use,
 * so settings from the environment and from code share one store and the last write wins. Feature
 * flags resolve an explicit setting before a registered default, with a separate table for remote
 * flags. SessionScope installs a session for the current thread and restores the previous one when
 * it ends, and the SessionContext and CoreThreadContext readers see the innermost scope.
 */
#include "core/context.h"

#include "core/errors.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace {
// Enumerations are stored as int in atomics so that each getter and setter is a single atomic load
// or store; these initial values hold until a setter or LoadFromEnvironment changes them.
std::atomic<int> sProcessKind{int(ProcessKind::Desktop)};
std::atomic<int> sEdition{int(ProductEdition::Desktop)};
std::atomic<bool> sTestMode{false};
std::atomic<int> sBuildType{int(BuildType::Release)};
std::atomic<bool> sRelayClient{false};
std::atomic<bool> sRelayClientService{false};
// Separate from sEdition: this holds the AppConfigEnums edition, parsed by name from
// VELCONNECT_PRODUCT_EDITION, while sEdition holds the ProductEdition chosen from
// VELCONNECT_EDITION.
std::atomic<int> sProductEdition{int(AppConfigEnums::ProductEdition::Premier)};

// The shared_mutex lets readers of title and version proceed together while a setter takes it
// exclusively; the function-local static is built on first use.
struct AppIdentity {
    std::shared_mutex mutex;
    TString title = "Velorix";
    TString version = VELCORE_VERSION;
};
AppIdentity& Identity() {
    static AppIdentity identity;
    return identity;
}

// Names of enumeration values, as the environment and the tool give them (any letter case).
template <class E> struct Named {
    const char* name;
    E value;
};

// Trims the text and compares it with each name in table order; on a match value is written and
// true returned, otherwise value is left untouched and false returned.
template <class E, size_t N> bool FindNamed(const Named<E> (&table)[N], const TString& text, E& value) {
    for (const Named<E>& n : table) {
        if (text.trimmed().Equals(n.name, 0)) {
            value = n.value;
            return true;
        }
    }
    return false;
}

// Reverse lookup; returns null for a value no entry has, which the callers turn into a fallback
// name.
template <class E, size_t N> const char* NameOf(const Named<E> (&table)[N], E value) {
    for (const Named<E>& n : table)
        if (n.value == value)
            return n.name;
    return nullptr;
}

const Named<AppConfigEnums::ProductEdition> kProductEditions[] = {
    {"essentials", AppConfigEnums::ProductEdition::Essentials},
    {"premier", AppConfigEnums::ProductEdition::Premier},
    {"kiosk", AppConfigEnums::ProductEdition::Kiosk},
    {"community", AppConfigEnums::ProductEdition::Community},
};

const Named<BuildType> kBuildTypes[] = {
    {"internal", BuildType::Internal},
    {"release", BuildType::Release},
    {"beta", BuildType::Beta},
};

std::atomic<bool> sUnitTest{false};
std::atomic<bool> sPerformanceTest{false};
std::atomic<int> sUseExternalProtocol{0};

// Guarded by a plain mutex, unlike AppIdentity, and the getter reads version and build under one
// lock so they always match each other.
struct ExternalVersion {
    std::mutex mutex;
    TString version = VELCORE_VERSION;
    TString build;
};
ExternalVersion& AppVersion() {
    static ExternalVersion v;
    return v;
}

struct Options {
    std::shared_mutex mutex;
    std::map<TString, TString> values;
};
Options& Opts() {
    static Options o;
    return o;
}

// set holds explicit values from Set or SetFromText and defaults holds values from SetDefault; an
// explicit value wins when both exist.
struct Flags {
    std::shared_mutex mutex;
    std::map<uint32_t, bool> set;
    std::map<uint32_t, bool> defaults;
};
Flags& FlagTable() {
    static Flags f;
    return f;
}
Flags& RemoteFlagTable() {
    static Flags f;
    return f;
}

// Example: with a default of on and no explicit entry the id reads true; after SetIn(id, false) it
// reads false; an id in neither map reads false.
bool IsOnIn(Flags& f, uint32_t id) {
    std::shared_lock lock(f.mutex);
    if (const auto it = f.set.find(id); it != f.set.end())
        return it->second;
    const auto d = f.defaults.find(id);
    return d != f.defaults.end() && d->second;
}

void SetIn(Flags& f, uint32_t id, bool on) {
    std::unique_lock lock(f.mutex);
    f.set[id] = on;
}

// Clears only explicit settings, so afterwards every id falls back to its default again.
void ResetIn(Flags& f) {
    std::unique_lock lock(f.mutex);
    f.set.clear();
}

} // namespace

namespace VelorixTls::Detail {
// Raw pointer for quick checks by HasSessionContext, Get and CoreThreadContext; SessionScope keeps
// it equal to tSessionHolder.get(), and it is null until a scope sets it.
thread_local SessionContext* tCurrentSession VELORIX_STATIC_TLS = nullptr;
} // namespace VelorixTls::Detail

using VelorixTls::Detail::tCurrentSession;

namespace {
// Keeps the thread's session alive; VelorixTls::Detail::tCurrentSession points at it.
thread_local std::shared_ptr<SessionContext> tSessionHolder;

const Named<ProcessKind> kProcessKinds[] = {
    {"desktop", ProcessKind::Desktop},
    {"dataprep", ProcessKind::DataPrep},
    {"render", ProcessKind::Render},
    {"portal", ProcessKind::Portal},
    {"backgroundjob", ProcessKind::BackgroundJob},
    {"proxy", ProcessKind::Proxy},
    {"gateway", ProcessKind::Gateway},
    {"external-protocol-server", ProcessKind::ExternalProtocolServer},
};

// An unset variable and one set to empty both give an empty string, so LoadFromEnvironment treats
// them alike and skips them.
TString Env(const char* name) {
    return TString(QString::fromLocal8Bit(qgetenv(name)));
}

// Trimmed and lowercased first, so " Yes " gives true. Any other text returns false and leaves out
// as it was, which GetBool relies on to keep its default.
bool ParseBool(const TString& text, bool& out) {
    const TString t = text.trimmed().toLower();
    if (t == "1" || t == "true" || t == "on" || t == "yes")
        out = true;
    else if (t == "0" || t == "false" || t == "off" || t == "no")
        out = false;
    else
        return false;
    return true;
}
} // namespace

ProcessKind AppConfig::GetProcessKind() {
    return ProcessKind(sProcessKind.load());
}
void AppConfig::SetProcessKind(ProcessKind kind) {
    sProcessKind = int(kind);
}
// Every kind other than Desktop and DataPrep counts as a server, including Proxy, Gateway and
// ExternalProtocolServer.
bool AppConfig::IsServerProcess() {
    const ProcessKind k = GetProcessKind();
    return k != ProcessKind::Desktop && k != ProcessKind::DataPrep;
}
ProductEdition AppConfig::GetEdition() {
    return ProductEdition(sEdition.load());
}
void AppConfig::SetEdition(ProductEdition edition) {
    sEdition = int(edition);
}
bool AppConfig::IsTestMode() {
    return sTestMode.load();
}
void AppConfig::SetTestMode(bool on) {
    sTestMode = on;
}
BuildType AppConfig::GetBuildType() {
    return BuildType(sBuildType.load());
}
void AppConfig::SetBuildType(BuildType type) {
    sBuildType = int(type);
}

AppConfigEnums::ProductEdition AppConfig::GetProductEdition() {
    return AppConfigEnums::ProductEdition(sProductEdition.load());
}
void AppConfig::SetProductEdition(AppConfigEnums::ProductEdition edition) {
    sProductEdition = int(edition);
}

bool AppConfig::ParseBuildType(const TString& text, BuildType& type) {
    return FindNamed(kBuildTypes, text, type);
}

bool AppConfig::ParseProductEdition(const TString& text, AppConfigEnums::ProductEdition& edition) {
    return FindNamed(kProductEditions, text, edition);
}

// An edition with no table entry is named by its integer, e.g. a value of 9 gives "9".
TString AppConfig::ProductEditionName(AppConfigEnums::ProductEdition edition) {
    const char* name = NameOf(kProductEditions, edition);
    return name ? TString(name) : TString::Number(int(edition));
}

TString AppConfig::GetAppTitle() {
    std::shared_lock lock(Identity().mutex);
    return Identity().title;
}
void AppConfig::SetAppTitle(const TString& title) {
    std::unique_lock lock(Identity().mutex);
    Identity().title = title;
}

TString AppConfig::GetAppProductVersion(bool full) {
    TString version;
    {
        std::shared_lock lock(Identity().mutex);
        version = Identity().version;
    }
    if (full)
        return version;
    const std::vector<TString> parts = version.Split('.');
    return parts.size() <= 2 ? version : parts[0] + "." + parts[1];
}
void AppConfig::SetAppProductVersion(const TString& version) {
    std::unique_lock lock(Identity().mutex);
    Identity().version = version;
}

AppConfig& AppConfig::GetInstance() {
    static AppConfig instance;
    return instance;
}
bool AppConfig::IsUnitTest() {
    return sUnitTest.load();
}
void AppConfig::SetUnitTest(bool on) {
    sUnitTest = on;
}
bool AppConfig::IsPerformanceTest() {
    return sPerformanceTest.load();
}
void AppConfig::SetPerformanceTest(bool on) {
    sPerformanceTest = on;
}
int AppConfig::GetUseExternalProtocol() {
    return sUseExternalProtocol.load();
}
void AppConfig::SetUseExternalProtocol(int policy) {
    sUseExternalProtocol = policy;
}
// The build is appended with a dash only when asked for and not empty: version "2.1" and build
// "45" give "2.1-45", an empty build gives "2.1".
TString AppConfig::GetAppExternalVersion(bool withBuild) {
    ExternalVersion& v = AppVersion();
    std::lock_guard lock(v.mutex);
    return withBuild && !v.build.isEmpty() ? v.version + "-" + v.build : v.version;
}
void AppConfig::SetAppExternalVersion(const TString& version, const TString& build) {
    ExternalVersion& v = AppVersion();
    std::lock_guard lock(v.mutex);
    v.version = version;
    v.build = build;
}

bool AppConfig::ParseProcessKind(const TString& text, ProcessKind& kind) {
    return FindNamed(kProcessKinds, text, kind);
}

TString AppConfig::ProcessKindName(ProcessKind kind) {
    const char* name = NameOf(kProcessKinds, kind);
    return name ? name : "unknown";
}

// Each variable is handled on its own: an empty or unset one is skipped, and an unparsable one
// leaves its setting unchanged and adds a message to errors when errors is not null, so one bad
// variable does not stop the rest.
void AppConfig::LoadFromEnvironment(std::vector<TString>* errors) {
    auto fail = [&](const TString& what) {
        if (errors)
            errors->push_back(what);
    };
    if (const TString v = Env("VELCONNECT_PROCESS_KIND"); !v.isEmpty()) {
        ProcessKind kind;
        if (ParseProcessKind(v, kind))
            SetProcessKind(kind);
        else
            fail("unknown process kind '" + v + "'");
    }
    // Lowercased but not trimmed, so " server" is reported as unknown, unlike the table-parsed
    // variables, which trim.
    if (const TString v = Env("VELCONNECT_EDITION").toLower(); !v.isEmpty()) {
        if (v == "desktop")
            SetEdition(ProductEdition::Desktop);
        else if (v == "server")
            SetEdition(ProductEdition::Server);
        else if (v == "cloud")
            SetEdition(ProductEdition::Cloud);
        else if (v == "reader")
            SetEdition(ProductEdition::Reader);
        else
            fail("unknown edition '" + v + "'");
    }
    if (const TString v = Env("VELCONNECT_TEST_MODE"); !v.isEmpty()) {
        bool on = false;
        if (ParseBool(v, on))
            SetTestMode(on);
        else
            fail("VELCONNECT_TEST_MODE must be 0 or 1");
    }
    if (const TString v = Env("VELCONNECT_PRODUCT_EDITION"); !v.isEmpty()) {
        AppConfigEnums::ProductEdition edition;
        if (ParseProductEdition(v, edition))
            SetProductEdition(edition);
        else
            fail("unknown product edition '" + v + "'");
    }
    if (const TString v = Env("VELCONNECT_BUILD_TYPE"); !v.isEmpty()) {
        BuildType type;
        if (ParseBuildType(v, type))
            SetBuildType(type);
        else
            fail("unknown build type '" + v + "'");
    }
    if (const TString v = Env("VELCONNECT_APP_TITLE"); !v.isEmpty())
        SetAppTitle(v);
    if (const TString v = Env("VELCONNECT_PRODUCT_VERSION"); !v.isEmpty())
        SetAppProductVersion(v);
    // SetFromText applies nothing when any entry is malformed, so a bad list leaves every flag as
    // it was.
    if (const TString v = Env("VELCONNECT_FEATURE_FLAGS"); !v.isEmpty() && !FeatureFlags::SetFromText(v))
        fail("malformed VELCONNECT_FEATURE_FLAGS '" + v + "'");
    // Entries are separated by ';' and written name=value; the name is trimmed but the value is
    // kept exactly, and an entry with no '=' or with '=' as its first character is reported.
    // Example: "A=1; B = x" sets A to "1" and B to " x".
    if (const TString v = Env("VELCONNECT_APP_OPTIONS"); !v.isEmpty()) {
        for (const TString& item : v.Split(';')) {
            if (item.trimmed().isEmpty())
                continue;
            const int eq = item.indexOf('=');
            if (eq <= 0)
                fail("malformed application option '" + item + "'");
            else
                ApplicationOptions::Set(item.left(eq).trimmed(), item.mid(eq + 1));
        }
    }
}

// Kinds without a case, among them Desktop, DataPrep and ExternalProtocolServer, give 0.
int AppConfig::GetServerProcessType() {
    switch (GetProcessKind()) {
    case ProcessKind::BackgroundJob:
        return 1;
    case ProcessKind::Proxy:
        return 2;
    case ProcessKind::Portal:
        return 4;
    case ProcessKind::Render:
        return 5;
    case ProcessKind::Gateway:
        return 6;
    default:
        return 0;
    }
}
bool AppConfig::IsProxyServer() {
    return GetProcessKind() == ProcessKind::Proxy;
}
bool AppConfig::IsRelayClient() {
    return sRelayClient.load();
}
void AppConfig::SetRelayClient(bool on) {
    sRelayClient = on;
}
bool AppConfig::IsRelayClientService() {
    return sRelayClientService.load();
}
void AppConfig::SetRelayClientService(bool on) {
    sRelayClientService = on;
}

namespace velorix::appoptions {
namespace {
// Falls back to the default when the option is unset, not an integer, zero or negative: "0" or
// "abc" for LastModifiedTimeoutMs gives 5000.
int PositiveOption(const TString& name, int defaultValue) {
    bool ok = false;
    const int v = ApplicationOptions::Get(name).trimmed().toInt(&ok);
    return ok && v > 0 ? v : defaultValue;
}
} // namespace
int TryGetLastModifiedTimeoutMs() {
    return PositiveOption("LastModifiedTimeoutMs", 5000);
}
int FederatedEvaluatorDegreeOfParallelism() {
    return PositiveOption("FederatedEvaluatorDegreeOfParallelism", 4);
}
} // namespace velorix::appoptions

TString ApplicationOptions::Get(const TString& name) {
    std::shared_lock lock(Opts().mutex);
    const auto it = Opts().values.find(name);
    return it == Opts().values.end() ? TString() : it->second;
}

// An unset option reads as empty, which ParseBool rejects, so defaultValue comes back; only the
// accepted words change the result.
bool ApplicationOptions::GetBool(const TString& name, bool defaultValue) {
    bool v = defaultValue;
    return ParseBool(Get(name), v) ? v : defaultValue;
}

void ApplicationOptions::Set(const TString& name, const TString& value) {
    std::unique_lock lock(Opts().mutex);
    Opts().values[name] = value;
}

void ApplicationOptions::Clear() {
    std::unique_lock lock(Opts().mutex);
    Opts().values.clear();
}

bool FeatureFlags::IsOn(uint32_t id) {
    return IsOnIn(FlagTable(), id);
}

void FeatureFlags::Set(uint32_t id, bool on) {
    SetIn(FlagTable(), id, on);
}

void FeatureFlags::SetDefault(uint32_t id, bool on) {
    std::unique_lock lock(FlagTable().mutex);
    FlagTable().defaults[id] = on;
}

void FeatureFlags::Reset() {
    ResetIn(FlagTable());
}

// Parses the whole comma-separated list before setting anything, so a malformed entry makes the
// call return false with no flag changed, and empty entries are skipped. Ids may be hex with a 0x
// prefix, decimal, or a name registered in the default lookup; e.g. "0x1A=on, 7=no,
// CloudFileBoxOAuthService=1" sets 26 on, 7 off and that feature on.
bool FeatureFlags::SetFromText(const TString& list) {
    std::vector<std::pair<uint32_t, bool>> parsed;
    for (const TString& item : list.Split(',')) {
        if (item.trimmed().isEmpty())
            continue;
        const int eq = item.indexOf('=');
        if (eq <= 0)
            return false;
        bool ok = false;
        const TString idText = item.left(eq).trimmed();
        uint32_t id = idText.StartsWith("0x", 0) ? idText.mid(2).toUInt(&ok, 16) : idText.toUInt(&ok, 10);
        if (!ok) {
            // Text that is not a number is looked up as a feature name; GetId returns 0 for
            // unknown names, so an unknown name fails the whole list.
            id = GetDefaultFeatureIdLookup().GetId(idText);
            ok = id != 0;
        }
        bool on = false;
        if (!ok || !ParseBool(item.mid(eq + 1), on))
            return false;
        parsed.emplace_back(id, on);
    }
    for (const auto& [id, on] : parsed)
        Set(id, on);
    return true;
}

FeatureFlagId FeatureIdLookup::GetId(const TString& name) const {
    std::shared_lock lock(m_mutex);
    const auto it = m_ids.find(name);
    return it == m_ids.end() ? 0 : it->second;
}

// Linear scan over names in the map's order; when several names share an id the first one in that
// order is returned, and an unregistered id gives an empty string.
TString FeatureIdLookup::GetName(FeatureFlagId id) const {
    std::shared_lock lock(m_mutex);
    for (const auto& [name, known] : m_ids)
        if (known == id)
            return name;
    return {};
}

// A name registered again replaces its earlier id.
void FeatureIdLookup::Register(const TString& name, FeatureFlagId id) {
    std::unique_lock lock(m_mutex);
    m_ids[name] = id;
}

FeatureIdLookup& GetDefaultFeatureIdLookup() {
    static FeatureIdLookup lookup;
    // The registration lambda initializes a function-local static, so it runs once, on the first
    // call, and concurrent first callers wait for it.
    static const bool known = [] {
        lookup.Register("CloudFileAzureDataLakeStorageGen2",
                        FeatureFlagIds::CloudFileAzureDataLakeStorageGen2);
        lookup.Register("CloudFileOneDriveSharePoint", FeatureFlagIds::CloudFileOneDriveSharePoint);
        lookup.Register("CloudFileGoogleDriveOAuthService", FeatureFlagIds::CloudFileGoogleDriveOAuthService);
        lookup.Register("CloudFileBoxOAuthService", FeatureFlagIds::CloudFileBoxOAuthService);
        lookup.Register("CloudFileDropboxOAuthService", FeatureFlagIds::CloudFileDropboxOAuthService);
        lookup.Register("CloudFileOneDriveOAuthService", FeatureFlagIds::CloudFileOneDriveOAuthService);
        lookup.Register("CloudFileDesktopOAuthService", FeatureFlagIds::CloudFileDesktopOAuthService);
        return true;
    }();
    (void)known;
    return lookup;
}

bool RemoteFeatureFlags::IsOn(uint32_t id) {
    return IsOnIn(RemoteFlagTable(), id);
}

void RemoteFeatureFlags::Set(uint32_t id, bool on) {
    SetIn(RemoteFlagTable(), id, on);
}

void RemoteFeatureFlags::Reset() {
    ResetIn(RemoteFlagTable());
}

namespace velorix::appoptions {
TString AllowedConnectionsDatasource() {
    return ApplicationOptions::Get("AllowedConnectionsDatasource");
}
TString AllowedConnectionsLivedb() {
    return ApplicationOptions::Get("AllowedConnectionsLivedb");
}
bool UseCyberArkClient() {
    return ApplicationOptions::GetBool("UseCyberArkClient");
}
} // namespace velorix::appoptions

// Returns the shared owner installed by the innermost SessionScope on this thread, or null when
// none is active.
std::shared_ptr<SessionContext> SessionContext::Current() {
    return tSessionHolder;
}

bool SessionContext::HasSessionContext() {
    return tCurrentSession != nullptr;
}

// Precondition: a SessionScope with a non-null session is active on this thread; check
// HasSessionContext first when unsure.
SessionContext& SessionContext::Get() {
    VEL_LOGIC_ASSERT(tCurrentSession, "SessionContext::HasSessionContext()", "core/SessionContext");
    return *tCurrentSession;
}

namespace CoreThreadContext {
bool HasSessionId() {
    return tCurrentSession && !tCurrentSession->sessionId.isEmpty();
}

// "locale" is served from the locale field, not the values map, so a values entry named locale is
// never seen. Without a session every name reads as empty.
TString GetValue(const TString& name) {
    if (!tCurrentSession)
        return {};
    if (name == "locale")
        return tCurrentSession->locale;
    const auto it = tCurrentSession->values.find(name);
    return it == tCurrentSession->values.end() ? TString() : it->second;
}
} // namespace CoreThreadContext

// Moves the thread's current holder into m_previous before installing the new session, so scopes
// nest: an inner scope hides the outer session and its destructor brings it back. Scopes must end
// in reverse order of creation, on the thread that made them.
SessionScope::SessionScope(std::shared_ptr<SessionContext> session) : m_previous(std::move(tSessionHolder)) {
    tSessionHolder = std::move(session);
    tCurrentSession = tSessionHolder.get();
}

// Restores both the owner and the raw pointer; when the restored session is null,
// HasSessionContext reads false again.
SessionScope::~SessionScope() {
    tSessionHolder = std::move(m_previous);
    tCurrentSession = tSessionHolder.get();
}

namespace LanguageUtils {
TString GetDefaultLanguage() {
    return "en";
}
TString GetDefaultISOString() {
    return "en_US";
}

const std::vector<TString>& SupportedLocales() {
    static const std::vector<TString> locales = {"ar_YE", "de_DE", "en_GB", "en_US", "es_ES", "fr_CA",
                                                 "fr_FR", "ga_IE", "it_IT", "ja_JP", "ko_KR", "pt_BR",
                                                 "sv_SE", "th_TH", "zh_CN", "zh_TW"};
    return locales;
}

// Normalizes separators and case, with the language part in lowercase: "ZH-hant-tw" gives
// "zh_Hant_TW" and "en-us" gives "en_US".
TString ToISOCode(const TString& locale) {
    TString t = locale.trimmed();
    t.replace('-', '_');
    std::vector<TString> parts = t.Split('_');
    parts[0] = parts[0].toLower();
    for (size_t i = 1; i < parts.size(); ++i) {
        TString& part = parts[i];
        // Four letters make a script ("Hant"), which is written capitalised; the rest are regions.
        const bool script =
            part.size() == 4 && std::all_of(part.begin(), part.end(), [](QChar c) { return c.isLetter(); });
        part = script ? part.left(1).toUpper() + part.mid(1).toLower() : part.toUpper();
    }
    return TString::Join(parts, "_");
}

// An exact match after normalizing wins; otherwise Chinese is chosen by script or region, any
// other language by its main locale, and an unlisted language gets en_US. Examples: "fr-BE" gives
// fr_FR, "zh-Hans-HK" gives zh_CN because the script is checked before the region, "zh-HK" gives
// zh_TW, "nl" gives en_US.
TString GetClosestSupportedLanguageCode(const TString& locale) {
    const TString iso = ToISOCode(locale);
    const auto& all = SupportedLocales();
    for (const TString& s : all)
        if (s == iso)
            return s;
    const std::vector<TString> parts = iso.Split('_');
    const TString& lang = parts[0];
    if (lang == "zh") {
        // Chinese splits by script, not by language: a script subtag decides; without one, Taiwan, Hong
        // Kong and Macau read Traditional.
        const auto has = [&parts](const char* subtag) {
            // The search starts after the language part, so only script and region subtags count.
            return std::find(parts.begin() + 1, parts.end(), TString(subtag)) != parts.end();
        };
        if (has("Hant"))
            return "zh_TW";
        if (has("Hans"))
            return "zh_CN";
        return has("TW") || has("HK") || has("MO") ? "zh_TW" : "zh_CN";
    }
    static const std::map<TString, TString> mainLocale = {
        {"ar", "ar_YE"}, {"de", "de_DE"}, {"en", "en_US"}, {"es", "es_ES"}, {"fr", "fr_FR"}, {"ga", "ga_IE"},
        {"it", "it_IT"}, {"ja", "ja_JP"}, {"ko", "ko_KR"}, {"pt", "pt_BR"}, {"sv", "sv_SE"}, {"th", "th_TH"}};
    const auto it = mainLocale.find(lang);
    return it == mainLocale.end() ? GetDefaultISOString() : it->second;
}
} // namespace LanguageUtils
