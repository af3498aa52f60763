#include "attribute_fakes.h"

#include "velconnect/attributes/attributecollectionadapter.h"
#include "velconnect/attributes/connectionparameternametranslations.h"
#include "velconnect/attributes/keychainattributeextractorwrapper.h"

#include <gtest/gtest.h>

using namespace Connect;
using attrtest::Make;
using attrtest::Map;

TEST(ConnectionParameterNameTranslations, MapsConnectionNamesToWorkbookNames) {
    ConnectionParameterNameTranslations t;
    const FieldName conn("p_region"), other("p_other");
    EXPECT_EQ(&t.GetWorkbookParameterNameForConnectionParameter(conn),
              &conn); // unmapped: the argument itself

    t.CreateConnectionToWorkbookParameterTranslation(FieldName("Region 1"), conn);
    t.CreateConnectionToWorkbookParameterTranslation(FieldName("Region 2"), conn); // the second one wins
    t.CreateConnectionToWorkbookParameterTranslation(FieldName("Other"), other);
    EXPECT_EQ(t.GetWorkbookParameterNameForConnectionParameter(conn), FieldName("Region 2"));
    EXPECT_EQ(t.GetWorkbookParameterNameForConnectionParameter(FieldName("P_REGION")), FieldName("P_REGION"));
    // The workbook name is not a key.
    EXPECT_EQ(t.GetWorkbookParameterNameForConnectionParameter(FieldName("Region 2")), FieldName("Region 2"));

    ConnectionParameterNameTranslations copy = t;
    t.RemoveMapping(conn);
    t.RemoveMapping(FieldName("never-mapped"));
    EXPECT_EQ(t.GetWorkbookParameterNameForConnectionParameter(conn), conn);
    EXPECT_EQ(t.GetWorkbookParameterNameForConnectionParameter(other), FieldName("Other"));
    EXPECT_EQ(copy.GetWorkbookParameterNameForConnectionParameter(conn), FieldName("Region 2"));

    ConnectionParameterNameTranslations moved = std::move(copy);
    moved.ClearParameterMappings();
    EXPECT_EQ(moved.GetWorkbookParameterNameForConnectionParameter(other), other);
    EXPECT_EQ(t.GetWorkbookParameterNameForConnectionParameter(other), FieldName("Other"));
}

namespace {
// Extractors as a keychain module would write them: they take the password out of the attributes.
Map TakePasswordFromMap(Map& attrs) {
    Map out = attrs;
    out.erase("password");
    out["keychain"] = TString::Number(int(attrs.size()));
    return out;
}

Map g_seen; // what the collection extractor was given
RefCntPtr<IModifiableAttributeCollection>
TakePasswordFromCollection(RefCntPtr<IModifiableAttributeCollection>& attrs) {
    g_seen = AttributeCollectionAdapter(*attrs).GetMap();
    attrs->Remove("password");
    attrs->Set("keychain", "collection");
    return attrs;
}
RefCntPtr<IModifiableAttributeCollection> ReturnNothing(RefCntPtr<IModifiableAttributeCollection>&) {
    return nullptr;
}
} // namespace

TEST(KeychainAttributeExtractorWrapper, CallsEitherShapeInEitherForm) {
    // A codec for "password" must not touch the entries a wrapper creates from a map.
    GetAttributeFactory().GetCodecRegistry()->RegisterCodec("keychain-class", "password",
                                                            new attrtest::TaggingCodec("codec"));
    const Map description{{"class", "keychain-class"}, {"password", "pw"}, {"server", "db"}};

    const KeychainAttributeExtractorWrapper byMap(&TakePasswordFromMap);
    const KeychainAttributeExtractorWrapper byCollection(&TakePasswordFromCollection);
    EXPECT_TRUE(byMap);
    EXPECT_TRUE(byCollection);

    // Map form, map extractor: called directly.
    Map m = description;
    EXPECT_EQ(byMap(m), (Map{{"class", "keychain-class"}, {"server", "db"}, {"keychain", "3"}}));

    // Map form, collection extractor: sees exactly the map's entries as plain attributes.
    m = description;
    EXPECT_EQ(byCollection(m),
              (Map{{"class", "keychain-class"}, {"server", "db"}, {"keychain", "collection"}}));
    EXPECT_EQ(g_seen, description);
    EXPECT_EQ(m, description);

    // Collection form, collection extractor: called directly on the caller's collection.
    RefCntPtr<IModifiableAttributeCollection> attrs = Make(description);
    const RefCntPtr<IModifiableAttributeCollection> same = byCollection(attrs);
    EXPECT_EQ(same, attrs);
    EXPECT_FALSE(attrs->Get("password"));

    // Collection form, map extractor: a new collection; the caller's collection is left as it was.
    attrs = Make(description);
    const RefCntPtr<IModifiableAttributeCollection> fresh = byMap(attrs);
    EXPECT_NE(fresh, attrs);
    EXPECT_EQ(AttributeCollectionAdapter(*fresh).GetMap(),
              (Map{{"class", "keychain-class"}, {"server", "db"}, {"keychain", "3"}}));
    EXPECT_EQ(AttributeCollectionAdapter(*attrs).GetMap(), description);
    fresh->Set("password", "again"); // the new collection carries the factory's codecs
    EXPECT_EQ(fresh->Get("password")->Value(), TString("codec:again"));

    // A null collection reaches a map extractor as an empty map.
    RefCntPtr<IModifiableAttributeCollection> none;
    EXPECT_EQ(AttributeCollectionAdapter(*byMap(none)).GetMap(), (Map{{"keychain", "0"}}));

    // Copies hold the same extractor.
    KeychainAttributeExtractorWrapper copy;
    copy = byMap;
    m = description;
    EXPECT_EQ(copy(m).count("keychain"), 1u);
}

TEST(KeychainAttributeExtractorWrapper, EmptyWrapperIsFalseAndCallingItIsALogicError) {
    const KeychainAttributeExtractorWrapper empty;
    EXPECT_FALSE(empty);
    RefCntPtr<IModifiableAttributeCollection> attrs = Make({{"a", "1"}});
    Map m{{"a", "1"}};
    for (int form = 0; form < 2; ++form) {
        try {
            form == 0 ? (void)empty(attrs) : (void)empty(m);
            ADD_FAILURE() << "expected a logic exception";
        } catch (const LogicException& e) {
            EXPECT_EQ(e.GetCondition(), TString("false"));
            EXPECT_EQ(e.GetSource(),
                      TString("connectors/velconnect/main/db/KeychainAttributeExtractorWrapper"));
        }
    }
    // An extractor that returns no collection is caught rather than dereferenced.
    const KeychainAttributeExtractorWrapper broken(&ReturnNothing);
    EXPECT_THROW(broken(m), LogicException);
}
