/*
 * Exercises the factory's process-wide codec and transformation registries. A codec turns a value
 * into an attribute on Set. Codecs are looked up by the collection's current "class" attribute,
 * and once any codec exists for a class, the defaults registered by attribute name alone no longer
 * apply to it. Two library transformations are checked: the scrubber drops connection details, and
 * the legacy normalizer rewrites a copy through protocol utilities that UseConnectorsBase installs
 * in the factory registry.
 */
#include "attribute_fakes.h"

#include "velconnect/attributes/attributecollectionadapter.h"

#include "core/connectorsbase.h"

#include <gtest/gtest.h>

using namespace Connect;
using attrtest::Make;
using attrtest::Map;
using attrtest::TaggingCodec;

namespace {
// Gives "<null>" for a missing attribute so that failed comparisons print readably.
TString ValueOf(const RefCntPtr<IAttribute>& a) {
    return a ? a->Value() : TString("<null>");
}
RefCntPtr<IAttributeCodecRegistry> Codecs() {
    return GetAttributeFactory().GetCodecRegistry();
}
} // namespace

// Codecs are process-wide and cannot be removed, so each test uses class and attribute names of its own.

TEST(AttributeCodecs, DefaultCodecAppliesUntilTheClassHasCodecsOfItsOwn) {
    RefCntPtr<TaggingCodec> deflt(new TaggingCodec("default"));
    // The two-argument form registers a default codec for this attribute name, used by any class
    // without codecs of its own.
    Codecs()->RegisterCodec("password", deflt);

    // postgres has no codecs yet, so the default codec tags the stored value.
    auto pg = Make({{"class", "postgres"}});
    pg->Set("password", "s3cret");
    EXPECT_EQ(ValueOf(pg->Get("password")), TString("default:s3cret"));

    // Any codec for the class shadows every default codec for it: no fallback.
    Codecs()->RegisterCodec("postgres", "username", new TaggingCodec("pg"));
    pg->Set("password", "s3cret");
    // Now that postgres has a username codec, password gets no codec at all and is stored plain.
    EXPECT_EQ(ValueOf(pg->Get("password")), TString("s3cret"));
    pg->Set("username", "joe");
    EXPECT_EQ(ValueOf(pg->Get("username")), TString("pg:joe"));
    EXPECT_FALSE(Codecs()->GetCodec("postgres", "password"));
    // Other classes, including the differently cased Postgres below, still get the default.
    EXPECT_EQ(Codecs()->GetCodec("mysql", "password"), RefCntPtr<IAttributeCodec>(deflt));
    // Class names are exact too.
    EXPECT_EQ(Codecs()->GetCodec("Postgres", "password"), RefCntPtr<IAttributeCodec>(deflt));
    // Attribute names are matched exactly as well, so Password finds no default codec.
    EXPECT_FALSE(Codecs()->GetCodec("mysql", "Password"));
}

TEST(AttributeCodecs, RegisteringAgainReplacesAndReturnsThePrevious) {
    RefCntPtr<IAttributeCodec> first(new TaggingCodec("first")), second(new TaggingCodec("second"));
    // The first registration returns null; a second one under the same key returns the codec it
    // displaced.
    EXPECT_FALSE(Codecs()->RegisterCodec("again-class", "secret", first));
    EXPECT_EQ(Codecs()->RegisterCodec("again-class", "secret", second), first);
    EXPECT_EQ(Codecs()->GetCodec("again-class", "secret"), second);

    EXPECT_FALSE(Codecs()->RegisterCodec("again-default-name", first));
    EXPECT_EQ(Codecs()->RegisterCodec("again-default-name", second), first);
    // Any class with no codecs of its own gets the default registered under this name.
    EXPECT_EQ(Codecs()->GetCodec("class-without-codecs", "again-default-name"), second);
    // The replaced codec stays usable by whoever holds it.
    EXPECT_EQ(first->MakeAttribute("x", "y")->Value(), TString("first:y"));
}

TEST(AttributeCodecs, InitialEntriesArePlainAndLaterSetsUseTheCodec) {
    RefCntPtr<TaggingCodec> codec(new TaggingCodec("initial"));
    Codecs()->RegisterCodec("initial-class", "token", codec);
    const Map description{{"class", "initial-class"}, {"token", "t0"}};

    // Initial entries from Create, and the copy made by CreateModifiable, bypass the codec
    // entirely, so its call count stays at 0.
    auto created = GetAttributeFactory().Create(description);
    EXPECT_EQ(ValueOf(created->Get("token")), TString("t0"));
    auto copied = GetAttributeFactory().CreateModifiable(*created);
    EXPECT_EQ(ValueOf(copied->Get("token")), TString("t0"));
    EXPECT_EQ(copied->Get("token"), created->Get("token")); // attribute objects are shared
    EXPECT_EQ(codec->Calls(), 0);

    // The first later Set goes through the codec: one call, stored as initial:t1, which
    // DecodeValue strips back to t1.
    const RefCntPtr<IAttribute> old = created->Set("token", "t1");
    EXPECT_EQ(ValueOf(old), TString("t0"));
    EXPECT_EQ(ValueOf(created->Get("token")), TString("initial:t1"));
    EXPECT_EQ(codec->Calls(), 1);
    EXPECT_EQ(codec->DecodeValue(*created->Get("token")), TString("t1"));

    // Modifiable clones, of either kind of collection, carry the factory's codecs.
    for (const auto& clone : {created->CloneModifiable(), created->Clone()->CloneModifiable()}) {
        // A direct modifiable clone and the modifiable clone of a snapshot both still apply the
        // codec on Set.
        clone->Set("token", "t2");
        EXPECT_EQ(ValueOf(clone->Get("token")), TString("initial:t2"));
    }
}

TEST(AttributeCodecs, CodecIsChosenByTheCurrentClassAndItsAttributeKeepsItsOwnName) {
    // No "class" attribute: the registry is asked with an empty class.
    Codecs()->RegisterCodec("", "no-class-attr", new TaggingCodec("empty-class"));
    // A collection with no class attribute looks codecs up under the empty class name.
    auto c = Make({});
    c->Set("no-class-attr", "v");
    EXPECT_EQ(ValueOf(c->Get("no-class-attr")), TString("empty-class:v"));

    // The class is read at each Set.
    Codecs()->RegisterCodec("renaming-class", "alias", new TaggingCodec("renamed", "real-name"));
    // Setting class after creation changes which codecs later Sets use.
    c->Set("class", "renaming-class");
    // This codec stores its attribute as real-name, so nothing is replaced and alias itself stays
    // absent.
    const RefCntPtr<IAttribute> replaced = c->Set("alias", "v");
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(c->Get("alias"));
    EXPECT_EQ(ValueOf(c->Get("real-name")), TString("renamed:v"));
    // The second Set finds the earlier attribute under the codec's name and returns it as the one
    // replaced.
    EXPECT_EQ(ValueOf(c->Set("alias", "w")), TString("renamed:v")); // replaced under the codec's name
}

TEST(AttributeTransformations, LibraryRegistersItsTwoByExactName) {
    const auto registry = GetAttributeFactory().GetTransformationRegistry();
    EXPECT_TRUE(registry->GetTransformation("legacy-normalize"));
    EXPECT_TRUE(registry->GetTransformation("scrub-quill-connection"));
    // Lookup is exact: a change of case, a trailing space and the empty name all give null.
    for (const char* name : {"Legacy-Normalize", "SCRUB-QUILL-CONNECTION", "legacy-normalize ", ""})
        EXPECT_FALSE(registry->GetTransformation(name)) << name;
    // One process-wide factory.
    EXPECT_EQ(&GetAttributeFactory(), &GetAttributeFactory());
    EXPECT_EQ(GetAttributeFactory().GetCodecRegistry(), GetAttributeFactory().GetCodecRegistry());
}

TEST(AttributeTransformations, ScrubberChangesModifiableCollectionsInPlaceAndCopiesOthers) {
    const Map description{{"class", "postgres"},   {"server", "db"},  {"port", "5432"},  {"connection", "c"},
                          {"authentication", "a"}, {"username", "u"}, {"password", "p"}, {"dbname", "sales"}};
    // Only class and dbname survive; server, port, connection, authentication, username and
    // password are dropped.
    const Map scrubbed{{"class", "postgres"}, {"dbname", "sales"}};
    const auto scrubber =
        GetAttributeFactory().GetTransformationRegistry()->GetTransformation("scrub-quill-connection");

    const RefCntPtr<IAttributeCollection> readOnly = Make(description)->Clone();
    const RefCntPtr<IAttributeCollection> fromReadOnly = scrubber->Apply(*readOnly);
    // A read-only input is left untouched, and a new scrubbed collection comes back.
    EXPECT_NE(fromReadOnly, readOnly);
    EXPECT_EQ(AttributeCollectionAdapter(*readOnly).GetMap(), description);
    EXPECT_EQ(AttributeCollectionAdapter(*fromReadOnly).GetMap(), scrubbed);

    const auto modifiable = Make(description);
    const RefCntPtr<IAttributeCollection> fromModifiable = scrubber->Apply(*modifiable);
    // A modifiable input is scrubbed in place, and the same object is returned.
    EXPECT_EQ(fromModifiable, RefCntPtr<IAttributeCollection>(modifiable));
    EXPECT_EQ(AttributeCollectionAdapter(*modifiable).GetMap(), scrubbed);

    // Nothing to remove: same content; names are exact, so "Password" stays.
    const Map kept{{"class", "postgres"}, {"Password", "P"}};
    // Password with a capital P is not among the scrubbed names, so the collection comes back
    // unchanged.
    EXPECT_EQ(AttributeCollectionAdapter(*scrubber->Apply(*Make(kept))).GetMap(), kept);
}

namespace {
// Protocol utilities standing in for the connectors-base library's rules.
class RenamingProtocolUtils : public IProtocolUtils {
public:
    void NormalizeConnectionAttributes(ConnectionAttributeMap& m) const override {
        // Moves the value of dbname to database, the only rename this test needs; a map without
        // dbname is left as it is.
        if (const auto it = m.find("dbname"); it != m.end()) {
            m["database"] = it->second;
            m.erase(it);
        }
    }
    const std::set<TString>& GetExceptionExcludedAttributes() const override {
        static const std::set<TString> none;
        return none;
    }
};

// Replaces the factory registered under the connectors-base id; with false, the factory it builds
// holds no protocol utilities object.
void UseConnectorsBase(bool withProtocolUtils) {
    FactoryRegistry::Register(ConnectorsBase::kFactoryId, [withProtocolUtils] {
        auto f = std::make_unique<ObjectFactoryBase>();
        if (withProtocolUtils)
            f->RegisterObject(ConnectorsBase::kProtocolUtilsId,
                              [] { return std::make_unique<RenamingProtocolUtils>(); });
        return f;
    });
}
} // namespace

TEST(AttributeTransformations, LegacyNormalizerRewritesACopyThroughTheProtocolUtilities) {
    const auto normalizer =
        GetAttributeFactory().GetTransformationRegistry()->GetTransformation("legacy-normalize");
    const Map legacy{{"class", "postgres"}, {"dbname", "sales"}};
    const auto attrs = Make(legacy);

    UseConnectorsBase(true);
    // The result maps dbname to database while attrs keeps the legacy names, and the result is
    // read-only.
    const RefCntPtr<IAttributeCollection> normal = normalizer->Apply(*attrs);
    EXPECT_EQ(AttributeCollectionAdapter(*normal).GetMap(),
              (Map{{"class", "postgres"}, {"database", "sales"}}));
    EXPECT_EQ(AttributeCollectionAdapter(*attrs).GetMap(), legacy);
    EXPECT_EQ(QueryInterfaceAs<IModifiableAttributeCollection>(*normal), nullptr); // read-only result

    UseConnectorsBase(false);
    try {
        // Without protocol utilities, the normalizer fails the protocolUtils check instead of
        // returning a collection.
        normalizer->Apply(*attrs);
        ADD_FAILURE() << "expected a logic exception";
    } catch (const LogicException& e) {
        EXPECT_EQ(e.GetCondition(), TString("protocolUtils"));
        EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/main/db/AttributeFactory"));
    }
    // Restores the utilities so that later tests in the process find them registered.
    UseConnectorsBase(true);
}
