/*
 * Tests the federated connection utilities obtained through the object factory: scrubbing or
 * masking one attribute across the top-level connection and every member, removing credentials and
 * user names from attribute maps, and refusing malformed or unsafe XML. Errors and log output are
 * checked so that they never repeat the secret value. A randomised test plants numbered secrets in
 * generated descriptions and checks that none survive RemoveCredentials.
 */
#include "registry_fixture.h"

#include "velconnect/errors/datasourceexception.h"
#include "velconnect/protocols/federatedconnectionutils.h"

#include "core/errors.h"

#include <random>

namespace {
// Each call makes a new handle by the exact registered identifier; the handles refer to one shared
// utilities object.
std::unique_ptr<FederatedConnectionUtilsRef> Utilities() {
    return ObjectFactoryUtils::CreateObjectAs<FederatedConnectionUtilsRef>("VelConnect",
                                                                           "FederatedConnectionUtilsID");
}

// A top-level connection plus two members, one inside a captioned named-connection and one bare
// connection; each carries a secret and a user name.
const char* const kFederated = R"(<datasource>
  <connection class="federated" password="top-secret" username="top-user">
    <named-connections>
      <named-connection caption="Sales" name="postgres.1">
        <connection class="postgres" password="pg-secret" server="db" username="pg-user"/>
      </named-connection>
      <connection class="mysql" access-token="my-token" username="my-user"/>
    </named-connections>
  </connection>
</datasource>)";
} // namespace

class FederatedScrubbing : public HostContextTest {};

TEST_F(FederatedScrubbing, TheFactoryHandsOutHandlesToOneObject) {
    std::unique_ptr<FederatedConnectionUtilsRef> first = Utilities();
    const std::unique_ptr<FederatedConnectionUtilsRef> second = Utilities();
    ASSERT_TRUE(first && second);
    const IFederatedConnectionUtils* shared = &first->Get();
    // Both handles return the same object address.
    EXPECT_EQ(&second->Get(), shared);
    first.reset(); // the caller's handle goes; the utilities stay
    // Scrubbing reserialises the document with two-space indentation and a trailing newline, as
    // the expected string shows.
    EXPECT_EQ((*second)->ScrubAttribute(R"(<d><connection password="p"/></d>)", "password", true),
              TString("<d>\n  <connection/>\n</d>\n"));
    EXPECT_EQ(ObjectFactoryUtils::CreateObject("VelConnect", "NoSuchObject"), nullptr);
    // Identifiers are matched case-sensitively, and an unknown or differently cased one yields
    // null.
    EXPECT_EQ(ObjectFactoryUtils::CreateObject("VelConnect", "federatedconnectionutilsid"), nullptr);
}

TEST_F(FederatedScrubbing, RemovesFromTheTopLevelAndEveryNamedConnection) {
    const TString scrubbed = (*Utilities())->ScrubAttribute(kFederated, "password", true);
    // password is gone from every connection, and other attributes, including the member caption,
    // survive.
    EXPECT_FALSE(scrubbed.contains("password"));
    EXPECT_FALSE(scrubbed.contains("secret"));
    EXPECT_TRUE(scrubbed.contains(R"(username="top-user")"));
    EXPECT_TRUE(scrubbed.contains(R"(server="db")"));
    EXPECT_TRUE(scrubbed.contains(R"(caption="Sales")"));
}

TEST_F(FederatedScrubbing, MasksInPlace) {
    const TString masked = (*Utilities())->ScrubAttribute(kFederated, "username", false);
    // Masking keeps the attribute and replaces its value with asterisks, once for each of the
    // three connections, and leaves other attributes as they are.
    EXPECT_EQ(masked.count(R"(username="********")"), 3);
    EXPECT_FALSE(masked.contains("-user"));
    EXPECT_TRUE(masked.contains(R"(password="pg-secret")"));
    EXPECT_TRUE(masked.contains(R"(access-token="my-token")"));
}

TEST_F(FederatedScrubbing, AttributeMapsLoseCredentialsAndUserNames) {
    const auto utils = Utilities();
    ConnectionAttributeMap attributes = {{"class", "federated"}, {"federated-connection", kFederated}};
    (*utils)->RemoveCredentials(attributes);
    // RemoveCredentials rewrites the federated-connection value in place, dropping every
    // credential but keeping user names.
    const TString& xml = attributes["federated-connection"];
    for (const char* secret : {"top-secret", "pg-secret", "my-token"})
        EXPECT_FALSE(xml.contains(secret)) << secret;
    EXPECT_TRUE(xml.contains("pg-user"));
    (*utils)->RemoveUserName(attributes);
    // RemoveUserName then strips the user names too, so no user text remains.
    EXPECT_FALSE(attributes["federated-connection"].contains("user"));

    // A plain map without federated-connection comes out unchanged, password and user name
    // included.
    ConnectionAttributeMap plain = {{"class", "postgres"}, {"password", "p"}, {"username", "u"}};
    const ConnectionAttributeMap before = plain;
    (*utils)->RemoveCredentials(plain);
    (*utils)->RemoveUserName(plain);
    EXPECT_EQ(plain, before);
    // An empty document gives an empty result rather than an error.
    EXPECT_TRUE((*utils)->ScrubAttribute("", "password", true).isEmpty());
}

TEST_F(FederatedScrubbing, StructuralFaultsNameTheProblemNotTheDocument) {
    const auto utils = Utilities();
    // A datasource without a connection element is a structural fault, raised as a logic exception
    // whose messages leave out attribute values.
    try {
        (*utils)->ScrubAttribute(R"(<datasource password="hunter2"><relation/></datasource>)", "password",
                                 true);
        FAIL() << "expected a logic exception";
    } catch (const LogicException& e) {
        EXPECT_FALSE(e.GetConcatenatedMessages().contains("hunter2"));
        EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/main/utility/FederatedConnectionUtilsImpl"));
    }
    try {
        (*utils)->ScrubAttribute(R"(<d><connection password="hunter2"><named-connections>)"
                                 R"(<named-connection name="x"/></named-connections></connection></d>)",
                                 "password", true);
        FAIL() << "expected a logic exception";
    } catch (const LogicException& e) {
        // A named-connection with no connection inside fails the check named dcNode.
        EXPECT_EQ(e.GetCondition(), TString("dcNode"));
    }
    // The log must not hold the secret from either fault.
    EXPECT_FALSE(log.Sink().AllText().contains("hunter2"));
}

TEST_F(FederatedScrubbing, UnreadableTextIsRefusedWithoutEchoingIt) {
    // Unterminated, entity-defining, externally referencing, duplicate-attribute, NUL-bearing and
    // non-XML inputs must each be refused.
    const TString documents[] = {
        R"(<d><connection password="hunter2">)",
        R"(<!DOCTYPE d [<!ENTITY s "hunter2">]><d><connection password="&s;"/></d>)",
        R"(<!DOCTYPE d SYSTEM "file:///etc/passwd"><d><connection password="hunter2"/></d>)",
        R"(<d><connection password="hunter2" password="again"/></d>)",
        TString(QString::fromUtf8("<d><connection password=\"hunter2\0\"/></d>", 40)),
        "hunter2",
    };
    const auto utils = Utilities();
    for (const TString& document : documents) {
        try {
            (*utils)->ScrubAttribute(document, "password", true);
            ADD_FAILURE() << "accepted: " << document.ToUtf8();
        } catch (const DataSourceException& e) {
            // Each refusal is a FederatedError data-source exception whose messages leave out the
            // document's secret.
            EXPECT_EQ(e.GetType(), DataSourceExceptionType::FederatedError);
            EXPECT_FALSE(e.GetConcatenatedMessages().contains("hunter2")) << document.ToUtf8();
        }
    }
    EXPECT_FALSE(log.Sink().AllText().contains("hunter2"));
}

// Oracle: whatever the shape of the description, a planted secret never survives in a scrubbed attribute.
TEST_F(FederatedScrubbing, PlantedSecretsNeverSurvive) {
    const auto utils = Utilities();
    // A fixed seed makes every round, and so any failing one, reproducible.
    std::mt19937 random(20261213);
    const std::set<TString>& credentials = ConnectorsBase::CredentialAttributeNames();
    for (int round = 0; round < 200; ++round) {
        int planted = 0;
        // Builds a connection element carrying a random subset of the credential attributes, each
        // with a unique SECRET-n value, plus a server attribute.
        const auto connection = [&](const TString& cls) {
            TString element = "<connection class=\"" + cls + "\"";
            for (const TString& name : credentials)
                if (random() % 2)
                    element += " " + name + "=\"SECRET-" + TString::Number(++planted) + "\"";
            return element + " server=\"host\"/>";
        };
        TString xml = "<datasource>" + connection("federated");
        xml.chop(2); // reopen the top-level connection to hold its members
        xml += "><named-connections>";
        const int members = int(random() % 4);
        for (int m = 0; m < members; ++m) {
            // Roughly a third of members are bare connections and the rest are named connections
            // with a relation, so both member shapes are covered.
            if (random() % 3 == 0)
                xml += connection("direct" + TString::Number(m));
            else
                xml += "<named-connection name=\"n" + TString::Number(m) + "\">" + connection("pg") +
                       "<relation name=\"t\"/></named-connection>";
        }
        xml += "</named-connections><relation name=\"join\"/></connection></datasource>";
        ConnectionAttributeMap attributes = {{"federated-connection", xml}};
        (*utils)->RemoveCredentials(attributes);
        EXPECT_FALSE(attributes["federated-connection"].contains("SECRET-")) << xml.ToUtf8();
        // Scrubbing must drop only credentials, so every server attribute in the input is still
        // there.
        EXPECT_EQ(attributes["federated-connection"].count("server=\"host\""), xml.count("server=\"host\""));
    }
}
