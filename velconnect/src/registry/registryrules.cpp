// The class registry's fixed rules over class names, file extensions and the process's context.
#include "cloudfileclasses.h"

#include "velconnect/attributes/attributecollectionadapter.h"
#include "velconnect/registry/registry.h"

#include "core/context.h"
#include "core/fileextensions.h"
#include "core/files.h"
#include "core/lookup.h"
#include "core/ogrfileconstants.h"

#include <tbb/concurrent_unordered_map.h>

#include <algorithm>
#include <initializer_list>

namespace Connect::Registry {
namespace {
// Remote feature switches of the chart data service.
constexpr uint32_t kChartDataServiceFlag = 0x440631F3;
// In a batch run this switch alone decides; elsewhere it also gates sessions that carry
// sessionFlag. See ShouldUseChartDataService.
constexpr uint32_t kChartDataServiceForSessionsFlag = 0x20812B5E;

// Exact comparison against each candidate; most of the class and extension rules below use it.
bool IsOneOf(const TString& text, std::initializer_list<const char*> candidates) {
    return std::any_of(candidates.begin(), candidates.end(), [&](const char* c) { return text == c; });
}

bool Contains(const std::vector<TString>& list, const TString& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Every answer is kept for the life of the process: the environment is read once per class.
using CredentialsTestClientCache = tbb::concurrent_unordered_map<TString, bool, std::hash<TString>>;

// Built on first use with 8 buckets and a maximum load factor of 4, so about 32 classes fit before
// the table grows. Function-static initialization runs once, even with concurrent first calls.
CredentialsTestClientCache& CredentialsCache() {
    static CredentialsTestClientCache cache = [] {
        CredentialsTestClientCache c(8);
        c.max_load_factor(4);
        return c;
    }();
    return cache;
}
} // namespace

// The external version is split on '.' and '-'. Outside test mode it is parsed on the first call
// and kept. In test mode it is parsed on every call, and the static copy is never made. testMode
// itself is latched on the first call.
VersionNumber GetConnectorPlatformVersion() {
    static const bool testMode = AppConfig::GetInstance().GetTestMode();
    const auto parse = [] {
        return VersionNumber::Parse(AppConfig::GetAppExternalVersion(true), ".-");
    };
    if (testMode)
        return parse();
    static const VersionNumber version = parse();
    return version;
}

TString GetClassForFederatedConnection() {
    return "federated";
}
TString GetClassForConnectionToPublishedConnections() {
    return "publishedConnection";
}
TString GetClassForVizEngine() {
    return "vizengine";
}
TString GetClassForConnectionToVelorixServer(const ChartDataService::SessionData& session) {
    return ShouldUseChartDataService(session) ? "chartdataservice" : "sqlproxy";
}

// The checks run in order. The prep application never uses the chart data service, and a batch
// runner follows only the sessions switch. Anywhere else the main switch must be on. A session
// without sessionFlag then uses the service, while one with sessionFlag also needs the sessions
// switch.
bool ShouldUseChartDataService(const ChartDataService::SessionData& session) {
    if (AppConfig::IsVelorixPrep())
        return false;
    if (AppConfig::IsBatchRunner())
        return RemoteFeatureFlags::IsOn(kChartDataServiceForSessionsFlag);
    if (!RemoteFeatureFlags::IsOn(kChartDataServiceFlag))
        return false;
    if (!session.sessionFlag)
        return true;
    return RemoteFeatureFlags::IsOn(kChartDataServiceForSessionsFlag);
}

bool IsVelorixServerConnection(const TString& c) {
    return IsOneOf(c, {"sqlproxy", "chartdataservice"});
}
bool IsFederatedConnection(const TString& c) {
    return c == "federated";
}
bool IsDataEngineConnection(const TString& c) {
    return c == "dataengine";
}
bool IsQuillConnection(const TString& c) {
    return c == "quill";
}
bool IsTextScanConnection(const TString& c) {
    return c == "textscan";
}
bool IsSemiStructPassiveStoreDirectConnection(const TString& c) {
    return c == "semistructpassivestore-direct";
}
bool IsAnalyticsExtensionConnection(const TString& c) {
    return c == "velorix-analytics-extension";
}
bool IsClassRequiredForBuiltin(const TString& c) {
    return c == "postgres";
}
bool IsClassRequiredForLocalData(const TString& c) {
    return IsOneOf(c, {"dataengine", "vizengine", "firebird", "quill", "inmemfederating"});
}
bool IsClassRequiredForMapping(const TString& c) {
    return IsOneOf(c, {"dataengine", "firebird", "quill", "inmemfederating"});
}
bool IsLegacyOAuthDataSource(const TString& c) {
    return IsOneOf(c, {"google-analytics", "bigquery", "crmhub", "google-sheets"});
}
bool IsWDCBasedDataSource(const TString& c) {
    // Besides the two exact names, any class beginning with "webdata-direct:" counts, such as
    // "webdata-direct:x".
    return c == "webdata" || c == "webdata-direct" || c.StartsWith("webdata-direct:", 1);
}
bool IsExcelDirectOrDerivedClass(const TString& c) {
    // Cloud file classes of the Excel type count as well as the listed names.
    return IsOneOf(c, {"excel-direct", "google-sheets", "pdf", "textclean"}) ||
           CloudFileClasses::IsValidCloudFileTypeClass(c, CloudFileClasses::FileType::Excel);
}
bool IsTextScanOrDerivedClass(const TString& c) {
    return c == "textscan" ||
           CloudFileClasses::IsValidCloudFileTypeClass(c, CloudFileClasses::FileType::Text);
}
bool IsSemiStructOrDerivedClass(const TString& c) {
    return c == "semistructpassivestore-direct" ||
           CloudFileClasses::IsValidCloudFileTypeClass(c, CloudFileClasses::FileType::SemiStruct);
}
bool CanRecommendDataSources(const TString& c) {
    return IsOneOf(c, {"aurora",
                       "bigquery",
                       "db2",
                       "exasolution",
                       "googlecloudsql",
                       "greenplum",
                       "hortonworkshadoophive",
                       "kognitio",
                       "memsql",
                       "mysql",
                       "netezza",
                       "oracle",
                       "postgres",
                       "progressopenedge",
                       "redshift",
                       "crmhub",
                       "sqlserver",
                       "sybasease",
                       "teradata",
                       "vertica"});
}
bool CanRecommendTables(const TString& c) {
    return IsOneOf(c, {"aurora", "bigquery", "db2", "exasolution", "googlecloudsql", "greenplum", "kognitio",
                       "memsql", "mysql", "netezza", "oracle", "postgres", "progressopenedge", "redshift",
                       "snowflake", "sqlserver", "vectorwise", "vertica"});
}

// Every cloud file class uses OAuth v2, as do all legacy OAuth classes except crmhub. crmhub
// qualifies only with a server-custom server-oauth or oauth-client setting on a server, or with
// authentication set to auth-oauth. Any other class, or a crmhub class that passes none of these,
// falls through to the final check for oauth or auth-oauth-service-account.
bool IsUsingOAuthV2(const ConnectionAttributeMap& attributes) {
    const TString c = LookupString(attributes, "class");
    if (CloudFileClasses::IsValidCloudFileClass(c))
        return true;
    if (IsLegacyOAuthDataSource(c)) {
        if (c != "crmhub")
            return true;
        if (LookupString(attributes, "server-oauth") == "server-custom" && AppConfig::IsServer())
            return true;
        if (LookupString(attributes, "oauth-client") == "server-custom" && AppConfig::IsServer())
            return true;
        if (LookupString(attributes, "authentication") == "auth-oauth")
            return true;
    }
    const TString authentication = LookupString(attributes, "authentication");
    return authentication == "oauth" || authentication == "auth-oauth-service-account";
}

bool IsUsingOAuthV2(const IAttributeCollection& attributes) {
    // Adapts the collection to a map and applies the same rules.
    return IsUsingOAuthV2(AttributeCollectionAdapter(attributes).GetMap());
}

// Answers are cached per class, so the environment is read only on a class's first call.
bool IsCredentialsServiceTestClientEnabled(const TString& c) {
    CredentialsTestClientCache& cache = CredentialsCache();
    if (const auto it = cache.find(c); it != cache.end())
        return it->second;
    // Both statics are latched on the first call, so later configuration changes are not seen.
    static const bool testRun =
        AppConfig::IsUnitTest() || AppConfig::IsPerformanceTest() || AppConfig::GetInstance().GetTestMode();
    static const bool vaultClient = velorix::appoptions::UseCyberArkClient();
    const TString loginId = TEnvironment::Get(TFormatString("CYB_%1_LOGIN_ID").arg(c));
    const TString apiKey = TEnvironment::Get(TFormatString("CYB_%1_API_KEY").arg(c));
    // A production server takes credentials from the vault client only.
    const bool enabled =
        !loginId.isEmpty() && !apiKey.isEmpty() && !(AppConfig::IsServer() && !testRun && !vaultClient);
    // Two first calls for one class may both compute; they agree, and the first insert stays.
    return cache.insert({c, enabled}).first->second;
}

// Must stay in step with IsExcelExtension, which holds the same four extensions.
std::vector<TString> GetExcelExtensions() {
    return {"xls", "xlsx", "xlsm", "xlsb"};
}
bool IsExcelExtension(const TString& e) {
    // Compared without lower-casing, unlike IsVdeExtension and IsQuillExtension.
    return IsOneOf(e, {"xls", "xlsx", "xlsm", "xlsb"});
}
bool IsAccessExtension(const TString& e) {
    return IsOneOf(e, {"mdb", "accdb"});
}
bool IsCubeExtension(const TString& e) {
    return e == "cub";
}
bool IsPdfExtension(const TString& e) {
    return e == "pdf";
}
bool IsODataExtension(const TString& e) {
    return e == "vsvc";
}
bool IsStatExtension(const TString& e) {
    // The vector is built once and searched linearly.
    static const std::vector<TString> statExtensions = {"sas7bdat", "sav", "rda", "rdata"};
    return Contains(statExtensions, e);
}
bool IsSpatialExtension(const TString& e) {
    return Contains(OGRFileConstants::ogrExtensions, e);
}

// After the extension check, three cases follow. A TopoJSON-primary extension must also pass
// IsSpatialJsonFile's content test. A MapInfo-primary file counts only if a companion file with
// one of the support extensions exists beside it. Any other spatial extension is accepted on its
// name alone.
bool IsSpatialFile(const TString& path) {
    const TPath file(path);
    const TString extension = FileExtension(file);
    if (!IsSpatialExtension(extension))
        return false;
    if (extension.Equals(OGRFileConstants::topoJsonPrimaryExtension, 0))
        return IsSpatialJsonFile(path);
    if (extension.Equals(OGRFileConstants::mapInfoPrimaryExtension, 0)) {
        const auto& companions = OGRFileConstants::mapInfoSupportExtensions;
        return std::any_of(companions.begin(), companions.end(),
                           [&](const TString& companion) { return file.WithExtension(companion).IsFile(); });
    }
    return true;
}

bool IsSpatialJsonFile(const TString& path) {
    std::string head;
    try {
        // Only the first 30 bytes are read, so the "type" key must appear near the start. An
        // IOException gives false; any other exception propagates.
        head = TFile::ReadPrefix(TPath(path), 30);
    } catch (const IOException&) {
        return false;
    }
    const TString text = TTextEncoding::Decode(head).trimmed();
    const TString marker = "\"type\":";
    const int at = text.Find(marker);
    if (at < 0)
        return false;
    // For example, {"type":"FeatureCollection",...} has the marker at index 1, and rest then
    // begins with "FeatureCollection" in quotes, which matches.
    const TString rest = text.mid(at + marker.size());
    // Every GeoJSON type and TopoJSON's Topology: a bare Polygon is as much a spatial file as a bare Point.
    static const char* const kTypes[] = {
        "\"Topology\"",   "\"Feature\"",    "\"FeatureCollection\"", "\"GeometryCollection\"", "\"Point\"",
        "\"LineString\"", "\"MultiPoint\"", "\"MultiLineString\"",   "\"MultiPolygon\"",       "\"Polygon\""};
    return std::any_of(std::begin(kTypes), std::end(kTypes),
                       [&](const char* t) { return rest.StartsWith(t, 1); });
}

bool IsVdeExtension(const TString& e) {
    // Lower-cased first, so "VDE" and "vde" both match; IsQuillExtension does the same.
    return e.toLower() == "vde";
}
bool IsQuillExtension(const TString& e) {
    return e.toLower() == "quill";
}
bool IsVwbxExtension(const TString& e) {
    return e == FileExtensions::ArchiveWorkbook;
}
bool IsVelorixExtension(const TString& e) {
    // Only the vde and quill checks ignore case; every other extension here is compared exactly.
    return IsVwbxExtension(e) || IsVdeExtension(e) || e == FileExtensions::Workbook ||
           IsOneOf(e, {"vbm", "vds", "vdsx", "vms"}) || IsQuillExtension(e) ||
           e == FileExtensions::RecoveredWorkbook;
}
} // namespace Connect::Registry
