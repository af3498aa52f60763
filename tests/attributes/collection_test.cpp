/*
 * Exercises attribute collections made by the process-wide factory, both the modifiable kind and
 * its read-only Clone snapshots. The checks cover exact-name lookup, what Set, Put and Remove
 * return, early exit from ForEachWhile, the equality rule, independence of clones, interface
 * queries by numeric id and the logic assertions raised when an invariant breaks. The fakes stand
 * in for attributes and collections from other modules. CountingCollection lets a test count the
 * Get calls made during a comparison.
 */
#include "attribute_fakes.h"
#include "catchlogic.h"

#include "velconnect/attributes/attributecollectionadapter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Connect;
using attrtest::Make;
using attrtest::Map;

namespace {
// Maps a null attribute to the text "<null>", so a failed lookup shows up readably in an assertion
// message instead of being dereferenced.
TString ValueOf(const RefCntPtr<IAttribute>& a) {
    return a ? a->Value() : TString("<null>");
}

} // namespace

TEST(AttributeCollection, NamesAreExactAndCaseSensitive) {
    auto c = Make({{"server", "db1"}, {"Server", "db2"}});
    EXPECT_EQ(c->Size(), 2);
    EXPECT_EQ(ValueOf(c->Get("server")), TString("db1"));
    EXPECT_EQ(ValueOf(c->Get("Server")), TString("db2"));
    // Only the exact spelling matches: neither a change of case nor a trailing space finds an
    // entry.
    EXPECT_FALSE(c->Get("SERVER"));
    EXPECT_FALSE(c->Get("server "));
    // The read-only snapshot keys the same way.
    EXPECT_FALSE(c->Clone()->Get("SERVER"));
    EXPECT_EQ(GetAttributeValue(c->Clone(), "Server"), TString("db2"));
    // GetAttributeValue gives an empty string for a missing name rather than failing.
    EXPECT_EQ(GetAttributeValue(c, "missing"), TString());
}

TEST(AttributeCollection, SetPutRemoveReportWhatTheyReplaced) {
    auto c = Make({{"class", "postgres"}});
    // Set and Put return the attribute they replaced, so null here means the name was new.
    EXPECT_FALSE(c->Set("server", "a")); // new name: nothing replaced
    const RefCntPtr<IAttribute> replaced = c->Set("server", "b");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->Value(), TString("a"));
    EXPECT_EQ(c->Size(), 2);
    EXPECT_EQ(ValueOf(c->Get("server")), TString("b"));

    const RefCntPtr<IAttribute> mine(new attrtest::ForeignAttribute("port", "5432"));
    EXPECT_FALSE(c->Put(mine));
    EXPECT_EQ(c->Get("port"), mine); // stored as given, not copied

    EXPECT_EQ(ValueOf(c->Remove("server")), TString("b"));
    // Removing a name already removed, or never present, returns null and leaves the size at 2,
    // for class and port.
    EXPECT_FALSE(c->Remove("server"));
    EXPECT_FALSE(c->Remove("nothing"));
    EXPECT_EQ(c->Size(), 2);

    c->Clear();
    EXPECT_EQ(c->Size(), 0);
    EXPECT_FALSE(c->Get("class"));
}

TEST(AttributeCollection, ForEachWhileStopsAtFirstFalse) {
    for (const bool modifiable : {true, false}) {
        SCOPED_TRACE(modifiable ? "modifiable" : "read-only");
        auto m = Make({});
        // Each pass runs the same checks against the modifiable collection itself and against its
        // read-only snapshot.
        RefCntPtr<IAttributeCollection> empty = modifiable ? RefCntPtr<IAttributeCollection>(m) : m->Clone();
        int calls = 0;
        // On an empty collection the visitor is never called and the result is true, even though
        // this visitor would return false.
        EXPECT_TRUE(empty->ForEachWhile([&](const RefCntPtr<IAttribute>&) { return ++calls, false; }));
        EXPECT_EQ(calls, 0);

        m = Make({{"a", "1"}, {"b", "2"}, {"c", "3"}});
        RefCntPtr<IAttributeCollection> three = modifiable ? RefCntPtr<IAttributeCollection>(m) : m->Clone();
        // There are three entries, but the first false stops the walk after one call and makes the
        // whole result false.
        EXPECT_FALSE(three->ForEachWhile([&](const RefCntPtr<IAttribute>&) { return ++calls, false; }));
        EXPECT_EQ(calls, 1);
        calls = 0;
        EXPECT_TRUE(three->ForEachWhile([&](const RefCntPtr<IAttribute>&) { return ++calls, true; }));
        EXPECT_EQ(calls, 3);
        std::map<TString, TString> seen;
        three->ForEach([&](const RefCntPtr<IAttribute>& a) { seen[a->Name()] = a->Value(); });
        // The values are gathered into a std::map, so the order of the visit does not affect the
        // comparison.
        EXPECT_EQ(seen, (std::map<TString, TString>{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    }
}

TEST(AttributeCollection, EqualityComparesSizeFirstThenEveryValue) {
    const Map base{{"class", "postgres"}, {"server", "db"}, {"port", "5432"}};
    struct Case {
        const char* what;
        Map other;
        bool equal;
    } cases[] = {
        {"same entries", base, true},
        {"one value differs", {{"class", "postgres"}, {"server", "db"}, {"port", "5433"}}, false},
        {"one name differs in case", {{"class", "postgres"}, {"Server", "db"}, {"port", "5432"}}, false},
        {"one entry more", {{"class", "postgres"}, {"server", "db"}, {"port", "5432"}, {"x", ""}}, false},
        {"one entry fewer", {{"class", "postgres"}, {"server", "db"}}, false},
    };
    const auto a = Make(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto b = Make(c.other);
        // Each case is checked in both directions and across the snapshot and modifiable forms, so
        // equality must be symmetric and must not depend on the kind of collection.
        EXPECT_EQ(a->IsEqual(*b), c.equal);
        EXPECT_EQ(b->IsEqual(*a), c.equal);
        EXPECT_EQ(a->Clone()->IsEqual(*b->Clone()), c.equal);
        EXPECT_EQ(a->Clone()->IsEqual(*b), c.equal);
    }
    EXPECT_TRUE(a->IsEqual(*a));

    // A size mismatch answers without a single lookup.
    RefCntPtr<attrtest::CountingCollection> bigger(
        new attrtest::CountingCollection(std::multimap<TString, TString>{{"class", "postgres"}}));
    // Two entries against a collection reporting one: the sizes differ, so the answer is false and
    // bigger records no Get.
    EXPECT_FALSE(Make({{"class", "postgres"}, {"server", "db"}})->IsEqual(*bigger));
    EXPECT_EQ(bigger->gets, 0);
    // With equal sizes of one, one Get is made per entry, which raises the count from 0 to 1.
    EXPECT_TRUE(Make({{"class", "postgres"}})->IsEqual(*bigger));
    EXPECT_EQ(bigger->gets, 1);
}

TEST(AttributeCollection, ClonesAreIndependentSnapshots) {
    auto m = Make({{"class", "postgres"}, {"server", "db"}});
    const RefCntPtr<IAttributeCollection> snapshot = m->Clone();
    const RefCntPtr<IModifiableAttributeCollection> copy = m->CloneModifiable();
    // These three changes reach only m; the snapshot taken before them still shows both original
    // entries.
    m->Set("server", "other");
    m->Set("port", "1");
    m->Remove("class");
    EXPECT_EQ(snapshot->Size(), 2);
    EXPECT_EQ(ValueOf(snapshot->Get("server")), TString("db"));
    EXPECT_EQ(ValueOf(snapshot->Get("class")), TString("postgres"));
    // CloneModifiable copied the state from before the changes, so it equals the snapshot.
    EXPECT_TRUE(copy->IsEqual(*snapshot));
    copy->Set("username", "u");
    EXPECT_FALSE(m->Get("username"));
    // The attribute objects themselves are shared, not copied.
    EXPECT_EQ(snapshot->Get("class"), copy->Get("class"));
    // A read-only collection's modifiable clone is a fresh collection too.
    const auto fromSnapshot = snapshot->CloneModifiable();
    // Clearing the modifiable clone leaves the snapshot it came from at size 2.
    fromSnapshot->Clear();
    EXPECT_EQ(snapshot->Size(), 2);
}

TEST(AttributeCollection, AnswersInterfaceQueriesById) {
    const auto m = Make({{"a", "1"}});
    const RefCntPtr<IAttributeCollection> ro = m->Clone();
    const RefCntPtr<IAttribute> attr = ro->Get("a");

    // QueryInterfaceAs yields the object only when it implements the interface asked for,
    // otherwise null: a snapshot is not modifiable, and a collection is not an attribute.
    EXPECT_EQ(QueryInterfaceAs<IModifiableAttributeCollection>(*m), m.get());
    EXPECT_EQ(QueryInterfaceAs<IModifiableAttributeCollection>(*ro), nullptr);
    EXPECT_EQ(QueryInterfaceAs<IAttributeCollection>(*ro), ro.get());
    EXPECT_EQ(QueryInterfaceAs<IAttribute>(*ro), nullptr);
    EXPECT_EQ(QueryInterfaceAs<IAttribute>(*attr), attr.get());
    EXPECT_EQ(QueryInterfaceAs<IAttributeCollection>(*attr), nullptr);
    // The read-only view of a modifiable collection is the locked collection itself, never its bare map.
    EXPECT_EQ(QueryInterfaceAs<IAttributeCollection>(*m), static_cast<IAttributeCollection*>(m.get()));

    // Id 0 is never answered; a null target is left alone; the same request comes back.
    for (const int32_t id : {0, 4, 6, 7, 99}) {
        void* slot = nullptr;
        auto request = std::make_shared<Interface::AttrCatalog>(Interface::AttrCatalog{id, &slot});
        // The request object comes back as passed, whether or not it was answered.
        EXPECT_EQ(m->QueryInterface(request), request);
        // Among these ids, only 4 and 6 write a pointer into the slot.
        EXPECT_EQ(slot != nullptr, id == 4 || id == 6) << id;
        EXPECT_NO_THROW(
            m->QueryInterface(std::make_shared<Interface::AttrCatalog>(Interface::AttrCatalog{id, nullptr})));
    }
}

TEST(AttributeCollection, InvariantViolationsAreLogicErrors) {
    // A null collection given to the value lookup.
    LogicException e = CatchLogic([] { GetAttributeValue(RefCntPtr<IAttributeCollection>(), "class"); });
    // The logic exception carries the failed condition's text and the source it came from, and
    // both are pinned down here.
    EXPECT_EQ(e.GetCondition(), TString("attrs.Get() != nullptr"));
    EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/public/db/IAttributeCollection"));
    EXPECT_TRUE(e.GetError().GetTagName().startsWith("LogicException_LogicAssert_0x"));

    // A null attribute, and a codec that makes none.
    auto m = Make({});
    // Putting a null attribute fails the check and leaves the collection empty.
    e = CatchLogic([&] { m->Put(nullptr); });
    EXPECT_EQ(e.GetCondition(), TString("m_typedPtr"));
    EXPECT_EQ(m->Size(), 0);

    // A foreign collection with two attributes of one name cannot become a map.
    RefCntPtr<attrtest::CountingCollection> twice(
        new attrtest::CountingCollection(std::multimap<TString, TString>{{"a", "1"}, {"a", "2"}}));
    // The multimap reports Size 2, but both entries share the name a, so the adapter's map ends
    // with one entry and the size check fails.
    e = CatchLogic([&] { AttributeCollectionAdapter adapter(*twice); });
    EXPECT_EQ(e.GetCondition(), TString("attrs.Size() == m_attr.size()"));
    EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/public/utility/AttributeCollectionAdapter"));

    // A visitor must not change the collection it iterates: stopped before the map is touched.
    m = Make({{"a", "1"}, {"b", "2"}});
    using Change = std::function<void(IModifiableAttributeCollection&)>;
    const Change changes[] = {
        [](IModifiableAttributeCollection& c) { c.Set("c", "3"); },
        [](IModifiableAttributeCollection& c) { c.Put(new attrtest::ForeignAttribute("a", "9")); },
        [](IModifiableAttributeCollection& c) { c.Remove("a"); },
        [](IModifiableAttributeCollection& c) { c.Clear(); },
    };
    for (const Change& change : changes) {
        e = CatchLogic([&] {
            m->ForEachWhile([&](const RefCntPtr<IAttribute>&) {
                // Reading during the visit is allowed; only the change on the next line is
                // rejected while iterating.
                EXPECT_EQ(m->Size(), 2); // reading on the same thread is fine
                change(*m);
                return true;
            });
        });
        // Every kind of change, whether adding, replacing, removing or clearing, fails the same
        // iteration check.
        EXPECT_EQ(e.GetCondition(), TString("m_iterating == 0"));
        EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/main/db/AttributeCollection"));
    }
    // None of the rejected changes reached the contents, which still hold exactly a and b.
    EXPECT_EQ(AttributeCollectionAdapter(*m).GetMap(), (Map{{"a", "1"}, {"b", "2"}}));
    // The iteration guard is released after each failed visit, so a later Set works and the size
    // grows to 3.
    m->Set("c", "3"); // usable again once the visit is over
    EXPECT_EQ(m->Size(), 3);
}

TEST(AttributeCollection, AttributesCompareValueAndName) {
    const auto c = Make({{"a", "1"}, {"b", "1"}, {"A", "1"}});
    const RefCntPtr<IAttribute> same(new attrtest::ForeignAttribute("a", "1"));
    // Attribute equality needs both the same name and the same value; a different name with the
    // same value, or a name differing only in case, does not match.
    EXPECT_TRUE(c->Get("a")->IsEqual(*same));
    EXPECT_FALSE(c->Get("b")->IsEqual(*same));
    EXPECT_FALSE(c->Get("A")->IsEqual(*same));
    EXPECT_FALSE(c->Get("a")->IsEqual(attrtest::ForeignAttribute("a", "2")));
}
