/*
 * Default connection-class behaviour for showing and writing out a connection. It lists the
 * connection's properties for a property formatter, names a table by its leaf, and reduces a
 * database path to a file name. When writing attributes, it removes user names and secrets that
 * the formatter does not want. A federated connection's nested XML is scrubbed through the
 * federated connection utilities obtained from the object factory, so federation members lose the
 * same attributes as the top level.
 */
#include "velconnect/registry/dataclassformatter.h"

#include "velconnect/attributes/attributecollectionadapter.h"
#include "velconnect/protocols/federatedconnectionutils.h"
#include "velconnect/registry/registry.h"
#include "velconnect/strings/modulestrings.h"

#include "core/files.h"
#include "core/lookup.h"

namespace {
const char* const kSource = "connectors/velconnect/main/parser/DataClassFormatter";

TString Label(VelConnectStrings::StringId id) {
    return VelConnectStrings::LookupString(id);
}

// Every credential attribute the library knows: the connection's password and SSL client keys, and the
// tokens, keys and ids of the credentials service.
std::vector<TString> SecretAttributeNames() {
    // The fixed list comes first, then the credential names. "password" is skipped there because
    // it is already in the list, so no name appears twice.
    std::vector<TString> names = {"password", "ssl-client-cert", "ssl-client-key", "ssl-client-cert-file",
                                  "ssl-client-key-file"};
    for (const TString& name : ConnectorsBase::CredentialAttributeNames())
        if (name != "password")
            names.push_back(name);
    return names;
}
} // namespace

void DataClassFormatter::FormatProperties(IConnectionPropertyFormatter& formatter,
                                          const IDataConnection& connection) {
    using namespace VelConnectStrings;
    const ConnectionAttributeMap attributes =
        AttributeCollectionAdapter(*connection.GetAttributes()).GetMap();
    const TString connectionClass = LookupString(attributes, "class");
    // Described with an empty locale; when that description is empty, the raw class name is shown
    // instead.
    const TString type = Connect::Registry::Instance().Describe(connectionClass, TString());
    formatter.AddProperty(Label(IDS_PROP_TYPE), type.isEmpty() ? connectionClass : type);
    formatter.AddProperty(Label(IDS_PROP_SERVER), attributes, "server");
    if (const TString version = connection.GetServerVersion(); !version.isEmpty())
        formatter.AddProperty(Label(IDS_PROP_SERVER_VERSION), version);
    formatter.AddProperty(Label(IDS_PROP_DIRECTORY), attributes, "directory");
    formatter.AddProperty(Label(IDS_PROP_FILE_NAME), attributes, "filename");
    formatter.AddProperty(Label(IDS_PROP_DATABASE), attributes, "dbname");
    if (const TString objectName = formatter.GetObjectName(connection); !objectName.isEmpty())
        formatter.AddProperty(Label(connection.GetRelation() ? IDS_PROP_TABLE : IDS_PROP_CUBE), objectName);
    formatter.AddProperty(Label(IDS_PROP_USER_NAME), attributes, "username");
}

// Only the leaf of the qualified name is kept; the attributes are not consulted.
TString DataClassFormatter::FormatTableName(const QualifiedName& name, const ConnectionAttributeMap&) {
    return name.GetLeafValue();
}

void DataClassFormatter::OutputConnection(IDataConnectionFormatter& formatter,
                                          const IDataConnection& connection,
                                          const XMLOutputContext& context) {
    ConnectionAttributeMap attributes = connection.GetAttributesForOutput(context);
    // A fresh utilities handle is made on each call, and a null result from the factory fails the
    // assertion.
    const std::unique_ptr<FederatedConnectionUtilsRef> federatedConnectionUtils =
        ObjectFactoryUtils::CreateObjectAs<FederatedConnectionUtilsRef>(kVelConnectFactoryId,
                                                                        kFederatedConnectionUtilsId);
    VEL_LOGIC_ASSERT(federatedConnectionUtils, "federatedConnectionUtils", kSource);
    const IFederatedConnectionUtils& utils = federatedConnectionUtils->Get();
    // The user name is removed at the top level and inside each federated member, so neither copy
    // is written.
    if (!formatter.WantsUserNames()) {
        attributes.erase("username");
        utils.RemoveUserName(attributes);
    }
    if (!formatter.WantsSecrets()) {
        // ScrubAttributes is called with this wider list, not RemoveCredentials, so the SSL client
        // names are also removed inside federated members. Malformed federated XML throws out of
        // this method.
        const std::vector<TString> secrets = SecretAttributeNames();
        for (const TString& name : secrets)
            attributes.erase(name);
        if (const auto it = attributes.find("federated-connection"); it != attributes.end())
            it->second = utils.ScrubAttributes(it->second, secrets, true);
    }
    const IRelation* relation = connection.GetRelation();
    // A relation named "denormalized-cube" is written by its own formatter method; every other
    // connection, with or without a relation, uses WriteAttributes.
    if (relation && relation->GetName() == "denormalized-cube")
        formatter.WriteAttributesAsDenormalizedCube(attributes);
    else
        formatter.WriteAttributes(attributes);
}

void DataClassFormatter::NormaliseConnection(const DOMElement&, ConnectionAttributeMap& attributes) {
    // "dbname" is replaced by the file-name part TPath gives for it; a map without "dbname" is
    // left unchanged.
    if (const auto it = attributes.find("dbname"); it != attributes.end())
        it->second = TPath(it->second).Filename();
}

// The default class has nothing to resolve.
void DataClassFormatter::ResolveConnection(DOMElement&) {}
