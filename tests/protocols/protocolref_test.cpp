/*
 * Tests the protocol interface and the counted handle that gives protocols back to the session's
 * pool. FakeProtocol supplies table names, a last-modified value and call counters. RecordingPool
 * notes each protocol given back and its context id, and can be made to throw. The fixture sets a
 * thread context, then a session holding that pool, before any handle is built, because a handle
 * cannot be made without a context. Release failures, such as no session, no pool or a throwing
 * pool, end up in the log and never reach the caller.
 */
#include "catchlogic.h"
#include "fakeprotocol.h"

#include "velconnect/protocols/protocolref.h"

#include "core/counters.h"
#include "core/logging.h"
#include "core/protocolpool.h"
#include "core/threadcontext.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {
// Records what comes back, and can be told to fail.
class RecordingPool : public IProtocolPool {
public:
    // Runs failWith before recording anything, so a throwing pool leaves released and contextIds
    // untouched; the last test relies on this to show that the failing pool kept nothing.
    void ReleaseProtocol(const RefCntPtr<IProtocol>& protocol, uint64_t contextId) override {
        if (failWith)
            failWith();
        released.push_back(protocol);
        contextIds.push_back(contextId);
    }
    std::function<void()> failWith;
    std::vector<RefCntPtr<IProtocol>> released;
    std::vector<uint64_t> contextIds;
};

// The default argument gives a protocol with an empty attribute map; each call makes a separate
// protocol.
RefCntPtr<FakeProtocol> MakeProtocol(IProtocol::Attributes attributes = {}) {
    return RefCntPtr<FakeProtocol>(new FakeProtocol(std::move(attributes)));
}

class ProtocolRefTest : public ::testing::Test {
protected:
    // Members are built in declaration order: context 7001 first, then pool, then the session made
    // from pool. They are destroyed in reverse, so handles made in a test body are released while
    // session and context still exist.
    ThreadContextScope context{7001};
    std::shared_ptr<RecordingPool> pool = std::make_shared<RecordingPool>();
    SessionScope session{SessionWithPool(pool)};
};
} // namespace

TEST(IProtocol, ConstantsAndAttributeLookups) {
    EXPECT_EQ(TString(IProtocol::attrTransaction), TString("transaction"));
    EXPECT_EQ(TString(IProtocol::attrTxnMaxCount), TString("txn-max-count"));
    EXPECT_EQ(TString(IProtocol::attrTxnMaxMsec), TString("txn-max-msec"));
    EXPECT_EQ(TString(IProtocol::attrAccessMode), TString("access-mode"));
    EXPECT_EQ(TString(IProtocol::valueReadOnly), TString("read-only"));
    EXPECT_EQ(TString(IProtocol::valueReadWrite), TString("read-write"));

    const auto p = MakeProtocol({{"class", "sqlite"}, {"port", ""}});
    EXPECT_EQ(p->GetConnectionAttribute("class"), TString("sqlite"));
    // Names match case-sensitively: 'Class' finds nothing, and GetConnectionAttribute then yields
    // an empty string rather than failing.
    EXPECT_EQ(p->GetConnectionAttribute("Class"), TString());
    EXPECT_TRUE(p->HasConnectionAttribute("port")); // present though empty
    EXPECT_FALSE(p->HasConnectionAttribute("Port"));
    EXPECT_FALSE(p->HasConnectionAttribute("server"));
}

TEST(IProtocol, EachProtocolCountsWhileItExists) {
    // The counter is process-wide, so the test compares against the value read before rather than
    // an absolute count: two live protocols add 2, and leaving the block brings it back to before.
    const int64_t before = VelorixCounters::ProtocolInstanceCount.load();
    {
        const auto a = MakeProtocol();
        const auto b = MakeProtocol();
        EXPECT_EQ(VelorixCounters::ProtocolInstanceCount.load(), before + 2);
    }
    EXPECT_EQ(VelorixCounters::ProtocolInstanceCount.load(), before);
}

TEST(IProtocol, EnumerateTablesAppendsParsedNamesAndTheFlagArgumentDecides) {
    // callerValue is the flag entry already in the caller's map, includeSystemTables is the
    // argument and sent is what the protocol receives. The argument always wins: a caller 'false'
    // with argument true still sends 'true'.
    const struct {
        const char* callerValue; // null: the caller gives no entry
        bool includeSystemTables;
        const char* sent;
    } cases[] = {{"false", true, "true"},
                 {"true", false, "false"},
                 {nullptr, true, "true"},
                 {nullptr, false, "false"}};
    for (const auto& c : cases) {
        const auto p = MakeProtocol();
        // Brackets quote a part so that its dots are not separators, and ']]' inside brackets
        // reads as one ']'. So 'sales.[q1.2024]' gives the parts sales and q1.2024, and '[a]]b]'
        // gives a]b.
        p->tableNames = {"orders", "sales.[q1.2024]", "[a]]b]"};
        IProtocol::Attributes params{{"schema", "main"}};
        if (c.callerValue)
            params["PQA-include-system-tables"] = c.callerValue;
        // Starts non-empty to show that enumeration appends after existing entries instead of
        // clearing the vector.
        std::vector<QualifiedName> tables{QualifiedName({"kept"})};
        p->EnumerateTables(params, tables, c.includeSystemTables);
        EXPECT_EQ(p->lastQueryParams.at("PQA-include-system-tables"), TString(c.sent));
        EXPECT_EQ(p->lastQueryParams.at("schema"), TString("main"));
        // EnumerateTables changes only its own copy of the parameters, so the caller's map holds
        // or lacks the flag exactly as passed.
        EXPECT_EQ(params.count("PQA-include-system-tables"),
                  c.callerValue ? 1u : 0u); // the caller's copy stays
        ASSERT_EQ(tables.size(), 4u);
        EXPECT_EQ(tables[0], QualifiedName({"kept"}));
        EXPECT_EQ(tables[1], QualifiedName({"orders"}));
        EXPECT_EQ(tables[2], QualifiedName({"sales", "q1.2024"}));
        EXPECT_EQ(tables[3], QualifiedName({"a]b"}));
    }
}

TEST(IProtocol, ShouldRefreshProtocolComparesTheLastChangeWithTheOpening) {
    // The protocol's creation time, with one instant a millisecond after it and one a millisecond
    // before.
    const DateTime created{2024, 5, 1, 12, 0, 0, 0};
    const DateTime later{2024, 5, 1, 12, 0, 0, 1};
    const DateTime earlier{2024, 5, 1, 11, 59, 59, 999};
    const struct {
        const char* name;
        DateTime freshness;
        DataValue lastModified;
        bool refresh;
        // refresh is the expected result. lastModifiedText is how the value appears in the single
        // Info line, where 'Unknown' covers both never asking and a Null answer.
        int asked; // how often the last-modified time was asked for
        const char* lastModifiedText;
    } cases[] = {
        {"fresh enough: opened exactly at the freshness time", created, DataValue::MakeDateTime(later), false,
         0, "Unknown"},
        {"changed at the very moment of opening", later, DataValue::MakeDateTime(created), true, 1,
         "2024-05-01 12:00:00.000"},
        {"changed after opening", later, DataValue::MakeDateTime(later), true, 1, "2024-05-01 12:00:00.001"},
        {"changed before opening", later, DataValue::MakeDateTime(earlier), false, 1,
         "2024-05-01 11:59:59.999"},
        {"a date counts from midnight", later, DataValue::MakeDate(DateTime{2024, 5, 2}), true, 1,
         "2024-05-02 00:00:00.000"},
        {"the source does not know", later, DataValue::Null(DataType::DateTime), false, 1, "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A 'postgres' class takes the plain query without a timeout; the sqlproxy test below
        // takes the timed one.
        const auto p =
            RefCntPtr<FakeProtocol>(new FakeProtocol(IProtocol::Attributes{{"class", "postgres"}}, created));
        p->lastModified = c.lastModified;
        ScopedLogCapture log;
        // Freshness equal to creation returns false without asking the source. With freshness
        // later, a change at or after creation returns true, an earlier one false, a date counts
        // from its midnight, and Null returns false.
        EXPECT_EQ(IProtocol::ShouldRefreshProtocol(p, c.freshness), c.refresh);
        EXPECT_EQ(p->lastModifiedCalls, c.asked);
        EXPECT_EQ(p->lastModifiedWithTimeoutCalls, 0);
        const auto entries = log.Sink().Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].severity, Severity::Info);
        EXPECT_EQ(entries[0].text,
                  TString("IProtocol::ShouldRefreshProtocol class=postgres protocol-id=42 return=") +
                      (c.refresh ? "true" : "false") + " freshnessTime='" + c.freshness.Format(true) +
                      "' creationTime='2024-05-01 12:00:00.000' lastModified='" + c.lastModifiedText + "'");
    }
}

TEST(IProtocol, ServerConnectionsAskForTheLastChangeWithATimeout) {
    // Options are process-wide, so the test clears this one at its end to keep the 250 ms timeout
    // out of later tests.
    ApplicationOptions::Set("LastModifiedTimeoutMs", "250");
    const auto p = RefCntPtr<FakeProtocol>(new FakeProtocol(IProtocol::Attributes{{"class", "sqlproxy"}}));
    p->lastModified = DataValue::MakeDateTime(DateTime{2030, 1, 1});
    EXPECT_TRUE(IProtocol::ShouldRefreshProtocol(p, DateTime{2030, 1, 2}));
    // For sqlproxy only the timed query is used, receiving the configured 250 as its timeout, and
    // the plain one is never called.
    EXPECT_EQ(p->lastModifiedWithTimeoutCalls, 1);
    EXPECT_EQ(p->lastTimeout, 250);
    EXPECT_EQ(p->lastModifiedCalls, 0);
    ApplicationOptions::Set("LastModifiedTimeoutMs", "");
}

TEST(IProtocol, NullProtocolsAreLogicErrors) {
    // A null protocol raises a logic error instead of being dereferenced, both in the static check
    // and in Locker's constructor.
    EXPECT_EQ(CatchLogic([] { IProtocol::ShouldRefreshProtocol(nullptr, DateTime{}); }).GetCondition(),
              TString("Null pointer dereferenced"));
    EXPECT_EQ(CatchLogic([] { IProtocol::Locker locker{RefCntPtr<IProtocol>()}; }).GetCondition(),
              TString("Null pointer dereferenced"));
}

TEST(IProtocol, LockersNestOnOneThreadAndExcludeOthers) {
    const auto p = MakeProtocol();
    {
        // Two lockers on one thread nest without blocking each other, while another thread's
        // try_lock fails as long as either is held.
        IProtocol::Locker outer(p);
        IProtocol::Locker inner(p);
        bool otherGotIt = true;
        // try_lock rather than lock, because a blocking lock from the other thread would hang the
        // test.
        std::thread([&] { otherGotIt = p->GetMutex().try_lock(); }).join();
        EXPECT_FALSE(otherGotIt);
    }
    bool otherGotIt = false;
    // Once both lockers are gone the mutex is free again. The other thread unlocks what it took,
    // so the protocol is left unlocked.
    std::thread([&] {
        otherGotIt = p->GetMutex().try_lock();
        if (otherGotIt)
            p->GetMutex().unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST_F(ProtocolRefTest, CopiesShareOneOwnerThatReleasesOnceWithItsContext) {
    const auto p = MakeProtocol();
    {
        // Copies share one owner, and the pool sees a release only when the last copy goes,
        // whichever copy that is.
        ProtocolRef a(p);
        ProtocolRef b = a;
        {
            ThreadContextScope other(
                9002); // dropping on another context changes nothing: the owner remembers
            ProtocolRef c = b;
        }
        EXPECT_TRUE(pool->released.empty());
        EXPECT_EQ(a.Get(), p.get());
        EXPECT_EQ(a.GetPtr(), RefCntPtr<IProtocol>(p));
        EXPECT_TRUE(a.IsValid());
        EXPECT_EQ(&*a, p.get());
        EXPECT_EQ(a->GetProtocolId(), 42);
    }
    // Exactly one release, carrying 7001, the context current when a was made, and not 9002, where
    // copy c was dropped.
    ASSERT_EQ(pool->released.size(), 1u);
    EXPECT_EQ(pool->released[0], RefCntPtr<IProtocol>(p));
    EXPECT_EQ(pool->contextIds[0], 7001u);
}

TEST_F(ProtocolRefTest, EqualityFollowsTheProtocolNotTheHandle) {
    const auto p = MakeProtocol();
    const auto q = MakeProtocol();
    // Handles made separately from the same protocol compare equal, so equality follows the
    // protocol and not the owner.
    const ProtocolRef separate1(p), separate2(p), other(q);
    EXPECT_TRUE(separate1 == separate2);
    EXPECT_FALSE(separate1 != separate2);
    EXPECT_TRUE(separate1 != other);
    const ProtocolRef none1, none2;
    EXPECT_TRUE(none1 == none2); // both without a protocol
    EXPECT_FALSE(none1.IsValid());
    EXPECT_EQ(none1.Get(), nullptr);
    EXPECT_TRUE(none1 != separate1);

    // Two moved-from handles from different protocols still compare equal, because neither has an
    // owner left.
    ProtocolRef movedFrom(p);
    const ProtocolRef taken(std::move(movedFrom));
    ProtocolRef alsoMovedFrom(q);
    const ProtocolRef alsoTaken(std::move(alsoMovedFrom));
    EXPECT_TRUE(movedFrom == alsoMovedFrom); // both without an owner
    EXPECT_TRUE(movedFrom != taken);
    EXPECT_TRUE(taken == separate1);
}

TEST_F(ProtocolRefTest, MoveAssignmentSwapsAndMovedFromHandlesAssert) {
    const auto p = MakeProtocol();
    const auto q = MakeProtocol();
    ProtocolRef a(p), b(q);
    // Move assignment swaps, so b ends up holding p, which a held before. p is therefore released
    // only when b goes.
    a = std::move(b);
    EXPECT_EQ(a.Get(), q.get());
    EXPECT_EQ(b.Get(), p.get());

    ProtocolRef source(p);
    const ProtocolRef target(std::move(source));
    EXPECT_EQ(target.Get(), p.get());
    // Every accessor on a moved-from handle, IsValid included, raises the null-dereference logic
    // error instead of answering.
    for (const auto& use :
         std::vector<std::function<void()>>{[&] { source.Get(); }, [&] { source.GetPtr(); },
                                            [&] { source.IsValid(); }, [&] { source->GetProtocolId(); },
                                            [&] {
                                                *source;
                                            }})
        EXPECT_EQ(CatchLogic(use).GetCondition(), TString("Null pointer dereferenced"));

    // A default handle differs from a moved-from one: it has an owner holding no protocol, so it
    // fails on the protocol check, which names its source path.
    const ProtocolRef none;
    const LogicException e = CatchLogic([&] { none->GetProtocolId(); });
    EXPECT_EQ(e.GetCondition(), TString("m_protocolOwner->GetProtocol()"));
    EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/main/db/ProtocolRef"));
    EXPECT_EQ(CatchLogic([&] { *none; }).GetCondition(), TString("m_protocolOwner->GetProtocol()"));
}

TEST(ProtocolRef, NeedsAThreadContext) {
    const auto p = MakeProtocol();
    // A plain TEST sets no context, so both constructors, with and without a protocol, fail on the
    // context check.
    EXPECT_EQ(CatchLogic([&] { ProtocolRef r(p); }).GetCondition(), TString("ThreadContext::IsSet()"));
    EXPECT_EQ(CatchLogic([] { ProtocolRef r; }).GetCondition(), TString("ThreadContext::IsSet()"));
}

TEST(ProtocolRef, TheUserInterfaceThreadIsNamedInADebugLine) {
    ThreadContextScope context;
    ScopedLogCapture log;
    { ProtocolRef r; }
    // Until a desktop main thread is set, making a handle writes no debug line.
    EXPECT_FALSE(log.Sink().AllText().contains("Protocol acquired on the UI thread."));
    // Marks this thread as the UI thread. The next handle logs once, and the one made on the
    // worker thread does not, hence exactly one entry.
    TSystem::SetDesktopMainThread();
    { ProtocolRef r; }
    std::thread([] {
        ThreadContextScope workerContext;
        ProtocolRef r;
    }).join();
    const auto entries = log.Sink().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].severity, Severity::Debug);
    EXPECT_EQ(entries[0].text, TString("Protocol acquired on the UI thread."));
    std::thread([] { TSystem::SetDesktopMainThread(); }).join(); // no thread is the main thread again
}

TEST(ProtocolRef, ReleaseFailuresAreLoggedAndNeverThrown) {
    // One pool shared by the three throwing cases. Its lists must stay empty at the end, because
    // failWith throws before anything is recorded.
    const auto failing = std::make_shared<RecordingPool>();
    const struct {
        const char* name;
        std::shared_ptr<SessionContext> session;
        std::function<void()> poolFailure;
        const char* logged;
    } cases[] = {
        {"no session", nullptr, nullptr, "Session Context Not Found; cannot get Protocol Pool"},
        {"a session without a pool", SessionWithPool(nullptr), nullptr,
         "Session has no Protocol Pool; cannot release the protocol"},
        {"the pool raises a platform error", SessionWithPool(failing),
         [] { throw VelorixException("pool is closed"); }, "pool is closed"},
        {"the pool raises anything else", SessionWithPool(failing),
         [] { throw std::runtime_error("disk full"); }, "disk full"},
        {"the pool raises a non-exception", SessionWithPool(failing), [] { throw 42; }, "unknown error"},
    };
    // One context serves every case; only the session changes from case to case.
    ThreadContextScope context;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failing->failWith = c.poolFailure;
        const auto p = MakeProtocol();
        SessionScope session(c.session);
        ScopedLogCapture log;
        // The handle's destructor catches each release failure and logs it at Info after a fixed
        // prefix; a thrown non-exception value is logged as 'unknown error'.
        EXPECT_NO_THROW({ ProtocolRef r(p); });
        EXPECT_EQ(p->GetReferenceCount(), 1); // the owner let go of it all the same
        bool found = false;
        // Other lines may be logged as well, so the loop searches for the expected one instead of
        // checking the number of entries.
        for (const LogEntry& entry : log.Sink().Entries())
            found = found || (entry.severity == Severity::Info &&
                              entry.text == TString("Error releasing the protocol: ") + c.logged);
        EXPECT_TRUE(found) << log.Sink().AllText().ToUtf8();
    }
    EXPECT_TRUE(failing->released.empty());
}
