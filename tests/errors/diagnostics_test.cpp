#include "errors_fixture.h"

#include "velconnect/connectors/driverdetails.h"
#include "velconnect/errors/driverdiagnostics.h"

#include <algorithm>
#include <random>

// ---- hooks ----

class DriverDiagnosticsTest : public ErrorsTest {
protected:
    void SetUp() override {
        ErrorsTest::SetUp();
        DriverDiagnostics::RegisterHasDriverFunc(nullptr);
        DriverDiagnostics::RegisterCollectDriverIssuesFunc(nullptr);
    }
    void TearDown() override {
        DriverDiagnostics::RegisterHasDriverFunc(nullptr);
        DriverDiagnostics::RegisterCollectDriverIssuesFunc(nullptr);
        ErrorsTest::TearDown();
    }
};

TEST_F(DriverDiagnosticsTest, AskingBeforeRegistrationIsALogicError) {
    TString text;
    try {
        DriverDiagnostics::HasDriver({}, text);
        FAIL();
    } catch (const LogicException& e) {
        EXPECT_EQ(e.GetCondition(), TString("sHasDriverFunc"));
        EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/main/db/DriverDiagnostics"));
        EXPECT_EQ(e.GetError().GetTagName(), TString("LogicException_LogicAssert_0x9C65AF53"));
        EXPECT_EQ(e.GetError().GetCode(), 0x9C65AF53u);
        EXPECT_TRUE(e.GetConcatenatedMessages().contains("sHasDriverFunc"));
    }
    try {
        DriverDiagnostics::CollectDriverIssues(DriverDiagnostics::AttributeMap{});
        FAIL();
    } catch (const LogicException& e) {
        EXPECT_EQ(e.GetCondition(), TString("sCollectDriverIssuesFunc"));
        EXPECT_EQ(e.GetError().GetTagName(), TString("LogicException_LogicAssert_0x5E9C32DD"));
    }
}

TEST_F(DriverDiagnosticsTest, RegisteredFunctionsAnswerAndTheLastOneWins) {
    DriverDiagnostics::AttributeMap seen;
    DriverDiagnostics::RegisterHasDriverFunc(
        [](const DriverDiagnostics::AttributeMap&, TString&) { return true; });
    DriverDiagnostics::RegisterHasDriverFunc([&](const DriverDiagnostics::AttributeMap& attrs, TString& out) {
        seen = attrs;
        out = "driver 'psqlODBC' is not installed";
        return false;
    });
    TString text = "before";
    EXPECT_FALSE(DriverDiagnostics::HasDriver({{"class", "postgres"}}, text));
    EXPECT_EQ(text, TString("driver 'psqlODBC' is not installed"));
    EXPECT_EQ(seen, (DriverDiagnostics::AttributeMap{{"class", "postgres"}}));

    DriverDiagnostics::RegisterCollectDriverIssuesFunc([](const DriverDiagnostics::AttributeMap& attrs) {
        return DriverIssues("missing", attrs.count("class") ? attrs.at("class") : "",
                            TString::Number(int(attrs.size())));
    });
    DataSourceException e("x", TError::ErrorInfo(), DataSourceExceptionType::NoDriver);
    e.SetAttribute("class", "postgres");
    e.SetAttribute("server", "db");
    const DriverIssues fromException = DriverDiagnostics::CollectDriverIssues(e);
    EXPECT_EQ(fromException, DriverDiagnostics::CollectDriverIssues(e.GetAttributes()));
    EXPECT_EQ(fromException.GetSecond(), TString("postgres"));
    EXPECT_EQ(fromException.GetThird(), TString("2"));

    DriverDiagnostics::RegisterCollectDriverIssuesFunc(
        [](const DriverDiagnostics::AttributeMap&) -> DriverIssues {
            throw std::runtime_error("registry offline");
        });
    EXPECT_THROW(DriverDiagnostics::CollectDriverIssues(e), std::runtime_error);
}

// ---- orderings ----

namespace {
template <class T, class Less> void ExpectStrictWeakOrdering(const std::vector<T>& items, Less less) {
    for (const T& a : items) {
        EXPECT_FALSE(less(a, a));
        for (const T& b : items) {
            if (less(a, b)) {
                EXPECT_FALSE(less(b, a));
            }
            for (const T& c : items) {
                if (less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c));
                }
            }
        }
    }
}
} // namespace

TEST(DataConnectionDiagnostics, DriverDetailsSortByKindThenNameThenVersion) {
    using DataConnectionDiagnostics::DriverDetails;
    auto d = [](int kind, const char* name, const char* version) {
        DriverDetails x;
        x.driverKind = kind;
        x.driverName = name;
        x.driverVersion = VersionNumber::Parse(version);
        return x;
    };
    // The fields disagree on purpose: a larger kind with a smaller name, and so on.
    const std::vector<DriverDetails> sorted = {
        d(0, "", "0.0.0"),     d(1, "Zeta", "1.0"),  d(1, "alpha", "1.0"), d(1, "alpha", "2.0"),
        d(1, "alpha", "10.0"), d(2, "Alpha", "9.0"), d(2, "Beta", "0.1"),
    };
    ExpectStrictWeakOrdering(sorted, std::less<DriverDetails>());
    std::vector<DriverDetails> shuffled = sorted;
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        std::sort(shuffled.begin(), shuffled.end());
        EXPECT_EQ(shuffled, sorted);
    }
    EXPECT_EQ(DriverDetails(), d(0, "", "0.0.0"));
    EXPECT_NE(d(1, "a", "1.0"), d(1, "a", "1.1"));
    EXPECT_EQ(d(1, "a", "1.0"), d(1, "a", "1.0.0"));
}

TEST(DriverResolver, DriverDetailsSortByNameThenVersionThenBitness) {
    using DriverResolver::DriverDetails;
    const DriverDetails empty;
    EXPECT_TRUE(empty.name.isEmpty());
    EXPECT_EQ(empty.version, VersionNumber({0, 0, 0}));
    EXPECT_EQ(empty.bitness, DriverBitness::Unknown);
    EXPECT_TRUE(empty.location.isEmpty());

    const DriverDetails unknown("mysql", VersionNumber::Parse("8.0"), DriverBitness::Unknown);
    const DriverDetails bits64("mysql", VersionNumber::Parse("8.0"), DriverBitness::Bits64);
    const DriverDetails upper("MySQL", VersionNumber::Parse("9.0"), DriverBitness::Bits32);
    // Same name and bitness, versions apart; 8.10 is later than 8.4, and a later version of unknown
    // bitness still sorts after an earlier 64-bit one.
    const DriverDetails v84("mysql", VersionNumber::Parse("8.4"), DriverBitness::Bits64);
    const DriverDetails v810("mysql", VersionNumber::Parse("8.10"), DriverBitness::Bits64);
    const DriverDetails v90unknown("mysql", VersionNumber::Parse("9.0"), DriverBitness::Unknown);
    const std::vector<DriverDetails> sorted = {empty, upper, unknown, bits64, v84, v810, v90unknown};
    ExpectStrictWeakOrdering(sorted, std::less<DriverDetails>());
    std::vector<DriverDetails> shuffled(sorted.rbegin(), sorted.rend());
    std::sort(shuffled.begin(), shuffled.end());
    for (size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(shuffled[i].name, sorted[i].name) << i;
        EXPECT_EQ(shuffled[i].version, sorted[i].version) << i;
        EXPECT_EQ(shuffled[i].bitness, sorted[i].bitness) << i;
    }
    EXPECT_TRUE(bits64 < v84);
    EXPECT_FALSE(v84 < bits64);
    EXPECT_TRUE(v84 < v810);
    EXPECT_TRUE(v810 < v90unknown);
    EXPECT_TRUE(unknown < bits64);
    EXPECT_TRUE(upper < unknown); // case-sensitive: "MySQL" before "mysql"
    EXPECT_TRUE(empty < upper);

    DriverDetails located = bits64;
    located.location = "/usr/lib/odbc/libmyodbc8w.so";
    EXPECT_FALSE(located < bits64);
    EXPECT_FALSE(bits64 < located);
    const DriverDetails moved = std::move(located);
    EXPECT_EQ(moved.location, TString("/usr/lib/odbc/libmyodbc8w.so"));
}
