#pragma once
// Strips or masks credentials and user names inside the XML description of a federated connection (the
// attribute "federated-connection"). One process-wide object, handed out by the library's object factory:
//     ObjectFactoryUtils::CreateObject("VelConnect", "FederatedConnectionUtilsID")
// gives a FederatedConnectionUtilsRef, a handle that the caller owns and may drop; the object it refers to
// belongs to the library and is never freed by a caller.

#include "velconnect/export.h"

#include "core/connectorsbase.h"
#include "core/objectfactory.h"
#include "core/text.h"

#include <vector>

inline const TString kVelConnectFactoryId = "VelConnect";
inline const TString kFederatedConnectionUtilsId = "FederatedConnectionUtilsID";

class VELCONNECT_EXPORT IFederatedConnectionUtils {
public:
    virtual ~IFederatedConnectionUtils();
    // Removes "username" from every connection described by the attribute "federated-connection".
    virtual void RemoveUserName(ConnectionAttributeMap& attributes) const = 0;
    // Removes the credential attributes (ConnectorsBase::CredentialAttributeNames) from every connection
    // described by the attribute "federated-connection".
    virtual void RemoveCredentials(ConnectionAttributeMap& attributes) const = 0;
    // The federated XML with `attributeName` removed from each of its connections (`remove`), or with its
    // value replaced by "********". Text that is not a well-formed federated description, or that declares a
    // DTD or entities, is refused with a DataSourceException that does not quote the text.
    virtual TString ScrubAttribute(const TString& federatedXml, TString attributeName, bool remove) const = 0;
    // ScrubAttribute for several attributes in one pass.
    virtual TString ScrubAttributes(const TString& federatedXml, const std::vector<TString>& attributeNames,
                                    bool remove) const = 0;
};

// What the object factory hands out under "FederatedConnectionUtilsID".
class VELCONNECT_EXPORT FederatedConnectionUtilsRef : public IObject {
public:
    explicit FederatedConnectionUtilsRef(const IFederatedConnectionUtils& utils) : m_utils(utils) {}
    const IFederatedConnectionUtils& Get() const { return m_utils; }
    const IFederatedConnectionUtils* operator->() const { return &m_utils; }

private:
    const IFederatedConnectionUtils& m_utils;
};
