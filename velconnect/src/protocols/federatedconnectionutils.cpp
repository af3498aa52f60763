// Scrubbing the XML of a federated connection: its own "connection" element and each named member
// connection lose (or have masked) the attributes asked for.
#include "federatedconnectionutilsimpl.h"

#include "velconnect/errors/datasourceexception.h"

#include "core/sync.h"
#include "core/xml.h"

namespace {
// Source label that the logic assertions below report.
const char* const kSource = "connectors/velconnect/main/utility/FederatedConnectionUtilsImpl";
// Every masked attribute gets this same text, whatever the length of its value, so masking never
// shows how long the secret was.
const char* const kMask = "********";

// The failure never quotes the text: it holds the very secrets being scrubbed.
[[noreturn]] void ThrowUnreadable(const DOM& dom) {
    // Only the line of the first parse error is reported, and only when it is positive; otherwise
    // the message has no location.
    TString where;
    if (!dom.GetErrors().empty() && dom.GetErrors().front().line > 0)
        where = " (line " + TString::Number(dom.GetErrors().front().line) + ")";
    throw DataSourceException(
        "The federated connection description is not well-formed XML, or it declares a DTD or entities" + where + ".",
        TError::ErrorInfo(VelorixError::MakeError("DataSourceException_AutoGen_0x3F1E5A27"),
                          ErrorSource::User, GrpcStatus::InvalidArgument),
        DataSourceExceptionType::FederatedError);
}

// For each requested name that the element actually carries, either deletes it or overwrites its
// value with kMask. Names the element lacks are skipped, so scrubbing never adds an attribute. An
// element with no attributes at all is left before the loop.
void Treat(DOMElement& element, const std::vector<TString>& attributeNames, bool remove) {
    if (element.GetAttributes().empty())
        return;
    for (const TString& name : attributeNames) {
        if (!element.HasAttribute(name))
            continue;
        if (remove)
            element.RemoveAttribute(name);
        else
            element.SetAttribute(name, kMask);
    }
}

// Works only when the map has a "federated-connection" entry, and always removes rather than
// masks. The entry's value is replaced with the re-rendered XML, and a malformed value lets
// ScrubAttributes throw out of here.
void ScrubIfPresent(ConnectionAttributeMap& attributes, const FederatedConnectionUtilsImpl& utils,
                    const std::vector<TString>& attributeNames) {
    const auto it = attributes.find("federated-connection");
    if (it != attributes.end())
        it->second = utils.ScrubAttributes(it->second, attributeNames, true);
}
} // namespace

IFederatedConnectionUtils::~IFederatedConnectionUtils() = default;

void FederatedConnectionUtilsImpl::RemoveUserName(ConnectionAttributeMap& attributes) const {
    ScrubIfPresent(attributes, *this, {"username"});
}

void FederatedConnectionUtilsImpl::RemoveCredentials(ConnectionAttributeMap& attributes) const {
    // The set is copied into a vector because ScrubAttributes takes one. The names therefore
    // arrive in the set's sorted order.
    const std::set<TString>& credentials = ConnectorsBase::CredentialAttributeNames();
    ScrubIfPresent(attributes, *this, std::vector<TString>(credentials.begin(), credentials.end()));
}

TString FederatedConnectionUtilsImpl::ScrubAttribute(const TString& federatedXml, TString attributeName,
                                                     bool remove) const {
    return ScrubAttributes(federatedXml, {std::move(attributeName)}, remove);
}

TString FederatedConnectionUtilsImpl::ScrubAttributes(const TString& federatedXml,
                                                      const std::vector<TString>& attributeNames,
                                                      bool remove) const {
    // Empty input comes back empty without being parsed, so it can never raise the well-formedness
    // error.
    if (federatedXml.isEmpty())
        return {};
    const std::unique_ptr<DOM> dom = DOMParser().ParseString(federatedXml);
    if (dom->HasErrors() || !dom->GetRoot())
        ThrowUnreadable(*dom);
    DOMElement* connection = dom->GetRoot()->FindChild("connection");
    VEL_LOGIC_ASSERT(connection, "federated connection XML has a \"connection\" element", kSource);

    // The top "connection" is treated first, then each child of "named-connections". For example,
    // in <connection><named-connections><named-connection><connection password="x"/>, the inner
    // connection is the one that loses "password".
    std::vector<DOMElement*> elements = {connection};
    if (DOMElement* named = connection->FindChild("named-connections"))
        for (DOMElement& child : named->GetChildren())
            elements.push_back(&child);
    for (DOMElement* element : elements) {
        // A "named-connection" wrapper is swapped for its inner "connection", which must exist.
        // Children with any other name are treated as they are.
        if (element->GetName() == "named-connection") {
            element = element->FindChild("connection");
            VEL_LOGIC_ASSERT(element, "dcNode", kSource);
        }
        Treat(*element, attributeNames, remove);
    }
    // The whole document is rendered again, even when no attribute matched.
    return XMLDomFormatter::RenderAsXMLString(*dom);
}

// InitOnce runs the factory once. The shared_ptr it keeps inside the never-freed InitOnce holds
// the object until the process ends.
const FederatedConnectionUtilsImpl& FederatedConnectionUtilsImpl::Instance() {
    // Never destroyed: handles given out by the object factory may be used while the process shuts down.
    static InitOnce* const once = new InitOnce();
    return *once->Get<std::shared_ptr<FederatedConnectionUtilsImpl>>(
        [] { return std::make_shared<FederatedConnectionUtilsImpl>(); });
}
