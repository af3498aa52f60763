/*
 * Value records with no behaviour beyond holding what their constructors receive. Each getter
 * returns a copy, so callers cannot change a record through it. DSNDetails is the exception: its
 * fields are public and may be edited directly. TransportTypeConfig holds a list of
 * ConnTypeToAuthOptionMapping entries, each pairing a connection-type string with that type's
 * authentication options. ConnectionSettingsOption carries a connection-type string in the same
 * way.
 */
#pragma once
// Plain records that describe connection-dialog settings: DSN details, settings options, transport types
// and the authentication options of each connection type.

#include "velconnect/export.h"
#include "velconnect/registry/hostinterfaces.h"

#include "core/text.h"

#include <vector>

namespace Connect {
// Whether a DSN is for 32-bit or 64-bit drivers; the modules that fill DSNDetails give the other values.
enum class DSNBitness : int { Undetermined = -1 };

struct VELCONNECT_EXPORT DSNDetails {
    // A default-made record has an empty name and driver and Undetermined bitness.
    DSNDetails() = default;
    DSNDetails(TString name, TString driver, DSNBitness bitness)
        : m_name(std::move(name)), m_driver(std::move(driver)), m_bitness(bitness) {}

    TString m_name;
    TString m_driver;
    // Undetermined (-1) stays until something sets the field, so an unfilled record never claims a
    // bitness.
    DSNBitness m_bitness = DSNBitness::Undetermined;
};

class VELCONNECT_EXPORT ConnTypeToAuthOptionMapping {
public:
    // Both arguments are taken by value and moved in, so passing temporaries avoids a second copy.
    ConnTypeToAuthOptionMapping(TString connectionType,
                                std::vector<AuthenticationEnums::AuthOption> authOptions)
        : m_connectionType(std::move(connectionType)), m_authOptions(std::move(authOptions)) {}
    TString GetConnectionType() const { return m_connectionType; }
    // Returns a copy of the vector, so changing the result leaves the mapping as it was.
    std::vector<AuthenticationEnums::AuthOption> GetAuthOptions() const { return m_authOptions; }

private:
    TString m_connectionType;
    std::vector<AuthenticationEnums::AuthOption> m_authOptions;
};

class VELCONNECT_EXPORT ConnectionSettingsOption {
public:
    // This is the only constructor, so both flags are always set even though the fields have no
    // default initializer.
    ConnectionSettingsOption(TString name, TString connectionType, TString serverPrompt, bool showPortPrompt,
                             bool showServicePrompt)
        : m_name(std::move(name)), m_connectionType(std::move(connectionType)),
          m_serverPrompt(std::move(serverPrompt)), m_showPortPrompt(showPortPrompt),
          m_showServicePrompt(showServicePrompt) {}
    TString GetName() const { return m_name; }
    TString GetConnectionType() const { return m_connectionType; }
    TString GetServerPrompt() const { return m_serverPrompt; }
    bool ShowPortPrompt() const { return m_showPortPrompt; }
    bool ShowServicePrompt() const { return m_showServicePrompt; }

private:
    TString m_name;
    TString m_connectionType;
    TString m_serverPrompt;
    bool m_showPortPrompt;
    bool m_showServicePrompt;
};

class VELCONNECT_EXPORT DsnSettingsOption {
public:
    DsnSettingsOption(TString dsnName, TString dsnDriver, TString dsnServer, TString dsnPort,
                      TString dsnDatabase, TString dsnUsername, TString dsnPassword)
        : m_dsnName(std::move(dsnName)), m_dsnDriver(std::move(dsnDriver)), m_dsnServer(std::move(dsnServer)),
          m_dsnPort(std::move(dsnPort)), m_dsnDatabase(std::move(dsnDatabase)),
          m_dsnUsername(std::move(dsnUsername)), m_dsnPassword(std::move(dsnPassword)) {}
    // Each Dsn getter returns exactly the text the constructor received, with no checking or
    // trimming.
    TString GetDsnName() const { return m_dsnName; }
    TString GetDsnDriver() const { return m_dsnDriver; }
    TString GetDsnServer() const { return m_dsnServer; }
    TString GetDsnPort() const { return m_dsnPort; }
    TString GetDsnDatabase() const { return m_dsnDatabase; }
    TString GetDsnUsername() const { return m_dsnUsername; }
    // The password comes back as the same text that was stored.
    TString GetDsnPassword() const { return m_dsnPassword; }

private:
    TString m_dsnName;
    TString m_dsnDriver;
    TString m_dsnServer;
    TString m_dsnPort;
    TString m_dsnDatabase;
    TString m_dsnUsername;
    TString m_dsnPassword;
};

class VELCONNECT_EXPORT TransportTypeConfig {
public:
    TransportTypeConfig(TString name, TString transportTypeValue, bool showHttpPrompt,
                        std::vector<ConnTypeToAuthOptionMapping> mappings)
        : m_name(std::move(name)), m_transportTypeValue(std::move(transportTypeValue)),
          m_showHttpPrompt(showHttpPrompt), m_mappings(std::move(mappings)) {}
    TString GetName() const { return m_name; }
    TString GetTransportTypeValue() const { return m_transportTypeValue; }
    bool GetShowHttpPrompt() const { return m_showHttpPrompt; }
    // Copies the whole list, including each mapping's option vector, on every call; in a loop,
    // take it once.
    std::vector<ConnTypeToAuthOptionMapping> GetConnTypeToAuthOptionMappings() const { return m_mappings; }

private:
    TString m_name;
    TString m_transportTypeValue;
    bool m_showHttpPrompt;
    std::vector<ConnTypeToAuthOptionMapping> m_mappings;
};
} // namespace Connect
