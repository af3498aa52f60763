// Many threads on shared attribute collections and the shared codec registry. Run under ThreadSanitizer by
// scripts/tsan.sh; without it the test still checks that every view a reader gets is consistent.

#include "velconnect/attributes/attributecollectionadapter.h"
#include "velconnect/attributes/attributefactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <thread>
#include <vector>

using namespace Connect;

namespace {
constexpr int kIterations = 1500;

class Attr : public RefCounted<IAttribute> {
public:
    Attr(TString n, TString v) : m_name(std::move(n)), m_value(std::move(v)) {}
    AttrCatalogPtr QueryInterface(AttrCatalogPtr r) const override { return r; }
    bool IsEqual(const IAttribute& o) const override { return m_value == o.Value() && m_name == o.Name(); }
    const TString& Name() const override { return m_name; }
    TString Value() const override { return m_value; }

private:
    const TString m_name, m_value;
};

class PrefixCodec : public RefCounted<IAttributeCodec> {
public:
    explicit PrefixCodec(TString prefix) : m_prefix(std::move(prefix)) {}
    TString DecodeValue(const IAttribute& a) const override { return a.Value().mid(m_prefix.size()); }
    RefCntPtr<IAttribute> MakeAttribute(const TString& name, const TString& value) const override {
        return new Attr(name, m_prefix + value);
    }

private:
    const TString m_prefix;
};

// Values are "<writer>:<counter>" (possibly behind a codec prefix ending in '|'); anything else is torn.
bool WellFormed(const TString& value) {
    // Takes the text after the last '|' (lastIndexOf gives -1 when there is none, so mid(0) keeps
    // the whole value) and needs a colon with text on both sides: "t3|2:7" becomes "2:7" and
    // passes, while "2:" and ":7" fail.
    const TString plain = value.mid(value.lastIndexOf('|') + 1);
    const int colon = plain.indexOf(':');
    return colon > 0 && colon < plain.size() - 1;
}

// Each thread seeds its own generator with 1234 + t, so its sequence of random picks repeats from
// run to run, though the interleaving between threads does not.
void RunThreads(int count, const std::function<void(int, std::mt19937&)>& body) {
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 rng(1234u + unsigned(t));
            ++ready;
            while (ready.load() < count) // start together for the most overlap
                std::this_thread::yield();
            body(t, rng);
        });
    // Joining every thread before returning keeps the caller's locals, captured by reference in
    // body, alive for as long as any thread uses them.
    for (auto& th : threads)
        th.join();
}
} // namespace

// Eight threads make their first call to GetAttributeFactory at the same moment, and every one
// must get the same address.
TEST(AttributesConcurrency, FirstUseOfTheFactoryIsShared) {
    std::vector<IAttributeFactory*> seen(8);
    RunThreads(8, [&](int t, std::mt19937&) { seen[size_t(t)] = &GetAttributeFactory(); });
    for (IAttributeFactory* f : seen)
        EXPECT_EQ(f, seen.front());
}

TEST(AttributesConcurrency, SharedCollectionsAndCodecsUnderLoad) {
    IAttributeFactory& factory = GetAttributeFactory();
    const RefCntPtr<IAttributeCodecRegistry> codecs = factory.GetCodecRegistry();
    const auto scrub = factory.GetTransformationRegistry()->GetTransformation("scrub-quill-connection");
    const auto normalize = factory.GetTransformationRegistry()->GetTransformation("legacy-normalize");

    // The class entry and name0..name19 with values "init:<i>" are all well formed or named
    // "class", so the reader checks hold before any writer runs.
    std::unordered_map<TString, TString> initial{{"class", "stress"}};
    for (int i = 0; i < 20; ++i)
        initial["name" + TString::Number(i)] = "init:" + TString::Number(i);
    // Both collections start from the same map, so case 6 compares two collections that start out
    // equal.
    const RefCntPtr<IModifiableAttributeCollection> shared[2] = {factory.Create(initial),
                                                                 factory.Create(initial)};

    // Worker threads only count failures here and record the line of the first one; the result is
    // checked once, after every thread has joined.
    std::atomic<int> failures{0}, firstFailedLine{0};
    auto check = [&](bool ok, int line = __builtin_LINE()) {
        if (!ok && ++failures == 1)
            firstFailedLine = line;
    };
    // Some names already exist, some are new, and password, secret0 and secret1 get codecs in case
    // 9, so writes sometimes go through a codec.
    const TString names[] = {"name0",    "name1",    "name5",   "name7",   "server",         "port",
                             "password", "username", "secret0", "secret1", "authentication", "dbname"};
    auto pickName = [&](std::mt19937& rng) {
        return names[rng() % (sizeof names / sizeof names[0])];
    };

    RunThreads(6, [&](int t, std::mt19937& rng) {
        for (int i = 0; i < kIterations; ++i) {
            IModifiableAttributeCollection& c = *shared[rng() % 2];
            const TString value = TString::Number(t) + ":" + TString::Number(i);
            // At any given i, the six threads (t = 0..5) are in six different cases.
            switch ((t + i) % 12) {
            case 0:
            case 1: // writes, some through codecs
                c.Set(pickName(rng), value);
                break;
            case 2:
                c.Put(new Attr(pickName(rng), value));
                c.Remove(pickName(rng));
                break;
            case 3: { // reads; an attribute read stays valid after another thread replaces it
                const RefCntPtr<IAttribute> a = c.Get(pickName(rng));
                check(!a || WellFormed(a->Value()));
                // The class may be empty for a moment because case 10 can Clear shared[0] before
                // it sets class again.
                const TString cls = GetAttributeValue(shared[0], "class");
                check(cls == TString("stress") || cls.isEmpty());
                break;
            }
            case 4: { // an iteration sees one fixed state of the collection
                // A size of -1 means the callback never ran because the collection was empty.
                int visited = 0, size = -1;
                c.ForEach([&](const RefCntPtr<IAttribute>& a) {
                    ++visited;
                    // Size is read inside the callback, so its value at the last visit equals the
                    // number visited only if the iteration and Size see the same state.
                    size = c.Size();
                    check(WellFormed(a->Value()) || a->Name() == TString("class"));
                });
                check(size == -1 || size == visited);
                // The callback returns false on about one visit in four, which stops the walk
                // early.
                c.ForEachWhile([&](const RefCntPtr<IAttribute>&) { return rng() % 4 != 0; });
                break;
            }
            case 5: { // snapshots stay fixed while the source changes
                // Writing to the modifiable copy must change neither the read-only snapshot nor
                // the source.
                const RefCntPtr<IAttributeCollection> snap = c.Clone();
                const int before = snap->Size();
                const RefCntPtr<IModifiableAttributeCollection> copy = c.CloneModifiable();
                copy->Set("copy-only", value);
                check(snap->Size() == before && !c.Get("copy-only"));
                break;
            }
            case 6: // comparisons in both directions at once must not deadlock
                // Other threads run the same pair at the same time, so both comparison orders
                // happen at once; the results are not checked, only that the calls return.
                shared[0]->IsEqual(*shared[1]);
                shared[1]->IsEqual(*shared[0]);
                break;
            case 7: { // the read-only view of a modifiable collection is safe to read while it changes
                IAttributeCollection* view = QueryInterfaceAs<IAttributeCollection>(c);
                check(view != nullptr);
                view->Get("name1");
                view->ForEachWhile([](const RefCntPtr<IAttribute>&) { return true; });
                const AttributeCollectionAdapter adapter(*view);
                // Writers add at most 8 new names to the 21 initial keys, and 40 is a loose
                // ceiling above that.
                check(adapter.GetMap().size() <= 40);
                break;
            }
            case 8: // transformations on live collections and on copies
                // Case 8 means i ≡ 8 − t (mod 12), and i % 24 == 8 also needs t ≡ 0, so only
                // thread 0 scrubs a live collection (at i = 8, 32, …); every other thread scrubs a
                // clone.
                if (i % 24 == 8)
                    scrub->Apply(c);
                else
                    check(scrub->Apply(*c.Clone())->Get("password") == nullptr);
                normalize->Apply(c);
                break;
            case 9: { // codec registration races with codec use
                // Each thread gets its own prefix ending in '|', which WellFormed strips before it
                // checks the value.
                const RefCntPtr<IAttributeCodec> codec(new PrefixCodec("t" + TString::Number(t) + "|"));
                codecs->RegisterCodec("stress", (i % 2) ? "secret0" : "secret1", codec);
                codecs->RegisterCodec("password", codec);
                codecs->GetCodec("stress", "secret0");
                break;
            }
            case 10:
                // As in case 8, only thread 0 reaches this, at i = 10, 130, …, and class is set
                // again right away.
                if (i % 120 == 10)
                    c.Clear();
                c.Set("class", "stress");
                break;
            default: {
                // This is case 11, the only value left; reading back secret0 may go through a
                // PrefixCodec registered in case 9.
                const RefCntPtr<IModifiableAttributeCollection> copy = factory.CreateModifiable(c);
                copy->Set("secret0", value);
                const RefCntPtr<IAttribute> s = copy->Get("secret0");
                check(s && WellFormed(s->Value()));
                break;
            }
            }
        }
    });
    EXPECT_EQ(failures.load(), 0) << "first at line " << firstFailedLine.load();

    // Each collection is still whole: every key matches its attribute, sizes agree.
    for (const auto& c : shared) {
        // Once all threads have finished, each collection must still agree with itself: the
        // ForEach count matches Size, and it equals its own clone.
        int visited = 0;
        c->ForEach([&](const RefCntPtr<IAttribute>&) { ++visited; });
        EXPECT_EQ(visited, c->Size());
        EXPECT_TRUE(c->IsEqual(*c->Clone()));
    }
}
