// Federated connection scrubbing on any text, with an oracle: a secret planted in the password of the
// top-level connection never comes back, neither in the scrubbed XML nor in a failure or a log line.
// The first byte chooses the shape: odd, the fuzz bytes continue a document that already holds the secret;
// even, they pick the members of a well-formed description whose every credential holds a secret.
#include "velconnect/errors/datasourceexception.h"
#include "velconnect/protocols/federatedconnectionutils.h"

#include "core/connectorsbase.h"
#include "core/logging.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
const char* const kSecret = "PLANTED-SECRET";

const IFederatedConnectionUtils& Utils() {
    static const std::unique_ptr<FederatedConnectionUtilsRef> utils =
        ObjectFactoryUtils::CreateObjectAs<FederatedConnectionUtilsRef>(kVelConnectFactoryId,
                                                                        kFederatedConnectionUtilsId);
    if (!utils)
        std::abort();
    return utils->Get();
}

// Scrubs `xml` and aborts when the secret survives anywhere a caller could see it.
void Check(const TString& xml, const std::vector<TString>& names, bool remove) {
    ScopedLogCapture log;
    TString seen;
    try {
        seen = Utils().ScrubAttributes(xml, names, remove);
    } catch (const VelorixException& e) {
        seen = e.GetConcatenatedMessages();
    }
    if (seen.contains(kSecret) || log.Sink().AllText().contains(kSecret))
        std::abort();
}

TString Members(const uint8_t* data, size_t size) {
    static const char* const kShapes[] = {
        "<named-connection name=\"n\"><connection class=\"a\" %s/></named-connection>",
        "<connection class=\"direct\" %s/>",
        "<named-connection caption=\"c\"><connection class=\"b\" %s><relation/></connection><x/></named-connection>",
        "<relation name=\"r\"/>",
    };
    TString credentials;
    for (const TString& name : ConnectorsBase::CredentialAttributeNames())
        credentials += name + "=\"" + kSecret + "\" ";
    TString members;
    for (size_t i = 0; i < size && i < 64; ++i)
        members += TString(kShapes[data[i] % 4]).replace("%s", credentials);
    return members;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    Logging::SetStderrThreshold(Severity::Fatal);
    const std::set<TString>& credentials = ConnectorsBase::CredentialAttributeNames();
    const std::vector<TString> names(credentials.begin(), credentials.end());
    if (data[0] % 2 == 1) {
        const TString tail = TString::FromUtf8(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        if (tail.contains(kSecret))
            return 0; // the fuzz bytes would plant their own copy where nothing scrubs it
        Check("<d><connection password=\"" + TString(kSecret) + "\" " + tail, {"password"}, true);
        Check("<d><connection password=\"" + TString(kSecret) + "\" " + tail, {"password"}, false);
        return 0;
    }
    TString top;
    for (const TString& name : credentials)
        top += name + "=\"" + kSecret + "\" ";
    const TString xml = "<datasource><connection class=\"federated\" " + top + "><named-connections>" +
                        Members(data + 1, size - 1) + "</named-connections></connection></datasource>";
    Check(xml, names, true);
    Check(xml, names, false);
    return 0;
}
