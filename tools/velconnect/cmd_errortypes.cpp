// velconnect error-types: the data-source exception types with their classification, error source and
// status code; decoding an XML name; raising a connectivity exception to see its log entry and telemetry.
#include "tool.h"

#include "velconnect/errors/connectivityexception.h"

#include "core/logging.h"
#include "core/telemetry.h"

#include <cstdio>
#include <iostream>

namespace tool {
namespace {
// `decode` and `raise` exclude each other, and the context fields apply only with --raise. `stage`
// is passed as text to ConnectivityErrorInfo.
struct ErrorTypesOptions {
    std::string decode;
    std::string raise;
    std::string dataSourceClass;
    std::string serverVersion;
    std::string driverName;
    std::string driverVersion;
    std::string sqlState;
    std::string stage = "ConnectivityStage::Unknown";
    bool json = false;
};

// Names the gRPC canonical status codes 0 to 16 in their standard order; any other code prints as
// "?".
const char* StatusName(int code) {
    static const char* const names[] = {
        "OK",        "CANCELLED",      "UNKNOWN",           "INVALID_ARGUMENT",   "DEADLINE_EXCEEDED",
        "NOT_FOUND", "ALREADY_EXISTS", "PERMISSION_DENIED", "RESOURCE_EXHAUSTED", "FAILED_PRECONDITION",
        "ABORTED",   "OUT_OF_RANGE",   "UNIMPLEMENTED",     "INTERNAL",           "UNAVAILABLE",
        "DATA_LOSS", "UNAUTHENTICATED"};
    return code >= 0 && code <= 16 ? names[code] : "?";
}

// One exception type flattened for printing; `errorSource` and `statusCode` are the enums as
// integers.
struct TypeRow {
    int value;
    std::string name;
    bool badRequest, disconnected, localConfig, remoteConfig, unrecoverable;
    int errorSource;
    int statusCode;
};

// Builds a throwaway exception with an empty message to read its predicates.
TypeRow Describe(DataSourceExceptionType type) {
    // Built only to ask its predicates: the skip datum keeps it out of the log.
    TError::ErrorInfo quiet;
    quiet.auxData[":skip-log-ds-exception"] = "true";
    const DataSourceException e("", quiet, type);
    // Source and status come from the type alone, not from the exception built above.
    const auto [source, status] =
        DataSourceExceptionUtils::GetErrorSourceAndStatusCodeFromExceptionType(type);
    return {int(type),
            Utf8(e.GetTypeName()),
            e.IsBadRequest(),
            e.IsDisconnectedError(),
            e.IsLocalConfigurationError(),
            e.IsRemoteConfigurationError(),
            e.IsUnrecoverableFailure(),
            int(source),
            int(status)};
}

// Adds the status name next to its code, for example 14 with "UNAVAILABLE".
nlohmann::json ToJson(const TypeRow& r) {
    return {{"value", r.value},
            {"name", r.name},
            {"isBadRequest", r.badRequest},
            {"isDisconnectedError", r.disconnected},
            {"isLocalConfigurationError", r.localConfig},
            {"isRemoteConfigurationError", r.remoteConfig},
            {"isUnrecoverableFailure", r.unrecoverable},
            {"errorSource", r.errorSource},
            {"statusCode", r.statusCode},
            {"status", StatusName(r.statusCode)}};
}

// The column widths match PrintHeader. A flag prints "yes" when set and "-" otherwise.
void PrintRow(const TypeRow& r) {
    auto yn = [](bool b) {
        return b ? "yes" : "-";
    };
    std::printf("%5d  %-40s %-4s %-4s %-4s %-4s %-4s %6d  %d %s\n", r.value, r.name.c_str(), yn(r.badRequest),
                yn(r.disconnected), yn(r.localConfig), yn(r.remoteConfig), yn(r.unrecoverable), r.errorSource,
                r.statusCode, StatusName(r.statusCode));
}

void PrintHeader() {
    std::printf("%5s  %-40s %-4s %-4s %-4s %-4s %-4s %6s  %s\n", "value", "name", "bad", "disc", "lcfg",
                "rcfg", "unrc", "source", "status");
}

// An input is known when it round-trips: decoding it and naming the result gives the same text. An
// unknown name decodes to the default type, whose name differs, so `known` is false and that
// default row is still shown.
void Decode(const ErrorTypesOptions& o) {
    const DataSourceExceptionType type = DataSourceException::DecodeTypeName(TString(o.decode));
    const bool known = DataSourceException::GetTypeName(type) == TString(o.decode);
    const TypeRow row = Describe(type);
    if (o.json) {
        nlohmann::json doc = ToJson(row);
        doc["input"] = o.decode;
        doc["known"] = known;
        PrintJson(doc);
        return;
    }
    if (!known)
        std::cout << "'" << o.decode << "' is not a type name; it decodes to the default type.\n";
    PrintHeader();
    PrintRow(row);
}

// Applies the same round-trip test, but an unknown name is an error instead of falling back to the
// default type.
void Raise(const ErrorTypesOptions& o) {
    const DataSourceExceptionType type = DataSourceException::DecodeTypeName(TString(o.raise));
    if (DataSourceException::GetTypeName(type) != TString(o.raise))
        throw Failure("unknown exception type '" + o.raise + "' (see velconnect error-types)");
    // Both captures start before the exception is built, so the entries it writes while being
    // created land in them. They end when this function returns.
    const ScopedLogCapture log;
    const ScopedTelemetryCapture telemetry;
    // Options that were not given become empty texts in the record.
    const ConnectivityErrorInfo record(type, TString(o.dataSourceClass), TString(o.serverVersion),
                                       TString(o.driverName), TString(o.driverVersion), TString(o.sqlState),
                                       TString(o.stage));
    // Source 4 lets the exception take its type's own source and status.
    const TError::ErrorInfo info(VelorixError::MakeError("DataSourceException_AutoGen_0x00000000"),
                                 ErrorSource(4), GrpcStatus::Unknown);
    const std::unique_ptr<ConnectivityException> e = ConnectivityExceptionFactory::Create(
        TString("velconnect error-types --raise " + o.raise), info, record);

    if (o.json) {
        // These are the source and status the exception ended with, shown next to its type's row
        // for comparison.
        nlohmann::json doc = {{"type", ToJson(Describe(type))},
                              {"errorSource", int(e->GetErrorInfo()->source)},
                              {"statusCode", e->GetErrorInfo()->grpcStatus}};
        nlohmann::json lines = nlohmann::json::array();
        for (const LogEntry& entry : log.Sink().Entries())
            lines.push_back(Utf8(entry.ToLine()));
        doc["log"] = lines;
        nlohmann::json events = nlohmann::json::array();
        for (const auto& r : telemetry.Sink().Records())
            events.push_back(nlohmann::json::parse(r.ToJson()));
        doc["telemetry"] = events;
        PrintJson(doc);
        return;
    }
    std::cout << "log:\n";
    for (const LogEntry& entry : log.Sink().Entries())
        std::cout << "  " << Utf8(entry.ToLine()) << "\n";
    std::cout << "telemetry:";
    const auto records = telemetry.Sink().Records();
    if (records.empty())
        std::cout << " none (switch it on with --feature 0x0356242C=on)";
    std::cout << "\n";
    for (const auto& r : records)
        std::cout << "  " << r.ToJson() << "\n";
}

// Both options at once is a usage error. Otherwise decode, raise or the full listing runs, in that
// order of checks.
void Run(const ErrorTypesOptions& o) {
    if (!o.decode.empty() && !o.raise.empty())
        throw CLI::ValidationError("--decode", "give --decode or --raise, not both");
    if (!o.decode.empty())
        return Decode(o);
    if (!o.raise.empty())
        return Raise(o);
    // Rows follow the order of the encoder's keys.
    const std::vector<DataSourceExceptionType> types = DataSourceExceptionEncoder::GetSingleton().GetKeys();
    if (o.json) {
        nlohmann::json rows = nlohmann::json::array();
        for (DataSourceExceptionType t : types)
            rows.push_back(ToJson(Describe(t)));
        PrintJson(rows);
        return;
    }
    PrintHeader();
    for (DataSourceExceptionType t : types)
        PrintRow(Describe(t));
    std::cout << "bad: bad request, disc: disconnected, lcfg/rcfg: local/remote configuration error, "
                 "unrc: unrecoverable\n";
}
} // namespace

void AddErrorTypesCommand(CLI::App& app) {
    auto o = std::make_shared<ErrorTypesOptions>();
    CLI::App* cmd = app.add_subcommand(
        "error-types",
        "List the data-source exception types: value, XML name, classification, error source, status");
    cmd->add_option("--decode", o->decode, "decode one XML name (unknown names give the default type)");
    cmd->add_option("--raise", o->raise,
                    "build a connectivity exception of this type; show its log and telemetry");
    cmd->add_option("--class", o->dataSourceClass, "with --raise: the connection class");
    cmd->add_option("--server-version", o->serverVersion, "with --raise: the server version");
    cmd->add_option("--driver-name", o->driverName, "with --raise: the driver name");
    cmd->add_option("--driver-version", o->driverVersion, "with --raise: the driver version");
    cmd->add_option("--sql-state", o->sqlState, "with --raise: the SQLSTATE");
    cmd->add_option("--stage", o->stage, "with --raise: the connectivity stage")->capture_default_str();
    cmd->add_flag("--json", o->json, "print JSON");
    cmd->callback([o] { Run(*o); });
}
} // namespace tool
