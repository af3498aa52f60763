#pragma once
// Interfaces the host implements and the connection class registry stores, passes on or calls: resolvers,
// the OAuth service clients, and the writers and readers of a connection that the default formatter uses.
// The library defines only what it calls on them.

#include "velconnect/attributes/iattributecollection.h"
#include "velconnect/connectors/driverdetails.h"
#include "velconnect/export.h"

#include "core/connectorsbase.h"
#include "core/text.h"

#include <map>
#include <memory>
#include <vector>

class IProtocol;

namespace AuthenticationEnums {
// How a user authenticates to a data source; providers map each option they offer to an attribute value.
enum AuthOption : int32_t {
    AuthNone = 0,
    AuthUsernamePassword = 1,
    AuthIntegrated = 2,
    AuthKerberos = 3,
    AuthOAuth = 4,
    AuthServiceAccount = 5,
    AuthAccessToken = 6,
};
} // namespace AuthenticationEnums

namespace Connect {

// An OAuth flow of one class, as the host's OAuth layer runs it.
class VELCONNECT_EXPORT IOAuthProvider {
public:
    virtual ~IOAuthProvider();
    virtual TString GetProviderId() const = 0;
};

// Finds the installed drivers that can serve a connection.
class VELCONNECT_EXPORT IDriverResolver {
public:
    virtual ~IDriverResolver();
    // Best first; empty when none is installed.
    virtual std::vector<DriverResolver::DriverDetails>
    ResolveDrivers(const ConnectionAttributeMap& attributes) const = 0;
};

// Turns what a user entered into the connection the driver gets. The destructor is the last operation.
class VELCONNECT_EXPORT IConnectionResolver {
public:
    // Attribute names the resolver needs before it can resolve.
    virtual std::vector<TString> GetRequiredAttributes() const = 0;
    virtual void NormalizeConnectionAttributes(ConnectionAttributeMap& attributes) const = 0;
    virtual bool CanResolve(const ConnectionAttributeMap& attributes) const = 0;
    // A message for the user about a failure of this class's connections; takes the failure over.
    virtual TString DescribeFailure(std::unique_ptr<VelorixException> failure) const = 0;
    virtual ConnectionAttributeMap
    ResolveConnectionAttributes(const ConnectionAttributeMap& attributes) const = 0;
    virtual ~IConnectionResolver();
};

// Marks the content of a named web data connector's class; the host fills it.
struct NamedWDCInfo {
    TString name;
    TString url;
};

class IConnectionDialogFactory;
class IDatabase;

} // namespace Connect

// Resolvers described by data (connector files) rather than compiled into a module.
class VELCONNECT_EXPORT IDataDrivenResolverRegistry {
public:
    virtual ~IDataDrivenResolverRegistry();
    // Null when the class has no data-driven driver resolver.
    virtual std::shared_ptr<Connect::IDriverResolver>
    GetDriverResolver(const TString& connectionClass) const = 0;
    // Null when the class has no data-driven connection resolver.
    virtual std::unique_ptr<Connect::IConnectionResolver>
    GetConnectionResolver(const TString& connectionClass) const = 0;
    virtual bool HasResolvers(const TString& connectionClass) const = 0;
    virtual void RegisterResolvers(const TString& connectionClass, const TString& definition) = 0;
};

// The OAuth service's view of one class.
class VELCONNECT_EXPORT IOAuthServiceClient {
public:
    virtual ~IOAuthServiceClient();
    virtual bool IsOAuthProviderEnabled() const = 0;
    virtual std::shared_ptr<Connect::IOAuthProvider> GetOAuthProvider(bool required) const = 0;
};

class VELCONNECT_EXPORT OAuthServiceClientRegistry {
public:
    virtual ~OAuthServiceClientRegistry();
    // Null when the OAuth service has no client for the class.
    virtual std::shared_ptr<IOAuthServiceClient> GetClient(const TString& connectionClass) const = 0;
};

// Where a connection is being written to (a workbook, a published data source ...).
struct XMLOutputContext {
    bool forPublishing = false;
    TString documentPath;
};

// The table or cube a connection is bound to.
class VELCONNECT_EXPORT IRelation {
public:
    virtual ~IRelation();
    virtual TString GetName() const = 0;
};

// A data connection of the host, as the formatters read it.
class VELCONNECT_EXPORT IDataConnection {
public:
    virtual ~IDataConnection();
    virtual RefCntPtr<Connect::IAttributeCollection> GetAttributes() const = 0;
    // A copy of the attributes as they are to be written for `context`.
    virtual ConnectionAttributeMap GetAttributesForOutput(const XMLOutputContext& context) const = 0;
    // Empty when not known (not connected yet).
    virtual TString GetServerVersion() const = 0;
    // The relation the connection is bound to, or null.
    virtual const IRelation* GetRelation() const = 0;
};

// Receives a connection's properties for display, label by label.
class VELCONNECT_EXPORT IConnectionPropertyFormatter {
public:
    virtual ~IConnectionPropertyFormatter();
    // A property whose value is the attribute `key`; the formatter decides how an absent one shows.
    virtual void AddProperty(const TString& label, const ConnectionAttributeMap& attributes,
                             const TString& key) = 0;
    virtual void AddProperty(const TString& label, const TString& value) = 0;
    // The table or cube name of the connection; empty when it has none.
    virtual TString GetObjectName(const IDataConnection& connection) const = 0;
};

// Writes a connection into a document.
class VELCONNECT_EXPORT IDataConnectionFormatter {
public:
    virtual ~IDataConnectionFormatter();
    virtual bool WantsUserNames() const = 0;
    virtual bool WantsSecrets() const = 0;
    virtual void WriteAttributes(const ConnectionAttributeMap& attributes) = 0;
    virtual void WriteAttributesAsDenormalizedCube(const ConnectionAttributeMap& attributes) = 0;
};
