/*
 * Checks the singleton that maps data-source capability values to names and back against a
 * tab-separated reference file in both directions. It also covers values with no name, exact-match
 * name lookup, the logic exception thrown for an unknown name, and copies and moves. The last test
 * runs in a fresh child process, where several threads race for the first Singleton call;
 * VelconnectInternal::CapabilityNameTablesBuilt counts how many times the table was built.
 */
#include "internal/seams.h"
#include "velconnect/capabilities/datasourcecapabilitynames.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {
// The reference list: "value<TAB>name" lines, kept apart from the code under test.
std::map<int, std::string> ReadReference() {
    // Reading skips blank lines and '#' lines and splits each line at the first tab; EXPECT
    // failures are recorded but reading goes on.
    std::ifstream in(std::string(VELCONNECT_TEST_DATA) + "/capability_names.tsv");
    EXPECT_TRUE(in) << "missing reference list";
    std::map<int, std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << line;
        const int value = std::stoi(line.substr(0, tab));
        // emplace keeps the first name for a value and returns false for a repeat, which flags the
        // duplicate.
        EXPECT_TRUE(out.emplace(value, line.substr(tab + 1)).second) << "duplicate value " << value;
    }
    return out;
}

const char* const kSource = "connectors/velconnect/main/db/DataSourceCapabilityNames";

TEST(DataSourceCapabilityNames, TableMatchesReferenceBothWays) {
    const std::map<int, std::string> reference = ReadReference();
    ASSERT_EQ(reference.size(), 422u);
    const DataSourceCapabilityNames& names = DataSourceCapabilityNames::Singleton();

    const std::set<DataSourceCapability> caps = names.GetCapabilities();
    ASSERT_EQ(caps.size(), 422u);
    // The range is 0..515, which is 516 values, so 94 values inside it have no capability.
    EXPECT_EQ(*caps.begin(), 0);
    EXPECT_EQ(*caps.rbegin(), 515);

    // Both the set and the map iterate in ascending order, so equal vectors mean the value sets
    // are the same.
    std::vector<int> got(caps.begin(), caps.end()), want;
    for (const auto& [value, name] : reference)
        want.push_back(value);
    EXPECT_EQ(got, want);

    for (const auto& [value, name] : reference) {
        const auto cap = DataSourceCapability(value);
        EXPECT_TRUE(names.HasName(cap)) << value;
        EXPECT_EQ(names.GetName(cap).ToUtf8(), name) << value;
        ASSERT_TRUE(names.HasEnum(TString(name))) << name;
        EXPECT_EQ(names.GetEnum(TString(name)), cap) << name;
    }
}

TEST(DataSourceCapabilityNames, GapsAndOutOfRangeValuesHaveNoName) {
    const std::map<int, std::string> reference = ReadReference();
    const DataSourceCapabilityNames& names = DataSourceCapabilityNames::Singleton();
    int gaps = 0;
    for (int value = -2; value <= 520; ++value) {
        if (reference.count(value))
            continue;
        ++gaps;
        EXPECT_FALSE(names.HasName(DataSourceCapability(value))) << value;
        EXPECT_TRUE(names.GetName(DataSourceCapability(value)).isEmpty()) << value;
    }
    // The range -2..520 holds 523 values; 422 of them are named, so there are 101 gaps, including
    // -2, -1 and 516..520.
    EXPECT_EQ(gaps, 523 - 422);
    EXPECT_FALSE(names.HasName(DataSourceCapability(11)));
}

TEST(DataSourceCapabilityNames, NamesAreExactAndKnown) {
    const DataSourceCapabilityNames& names = DataSourceCapabilityNames::Singleton();
    EXPECT_TRUE(names.HasEnum("CAP_CREATE_TEMP_TABLES"));
    EXPECT_EQ(names.GetEnum("CAP_ODBC_BIND_FORCE_SIGNED"), CAP_ODBC_BIND_FORCE_SIGNED);
    EXPECT_EQ(int(CAP_ODBC_BIND_FORCE_SIGNED), 256);
    EXPECT_EQ(names.GetName(DataSourceCapability(256)), TString("CAP_ODBC_BIND_FORCE_SIGNED"));
    // Lookup is exact: a different case, a trailing space, the bare prefix and the name without
    // its prefix are all rejected.
    for (const char* unknown :
         {"", "cap_create_temp_tables", "CAP_CREATE_TEMP_TABLES ", "CAP_", "CREATE_TEMP_TABLES"})
        EXPECT_FALSE(names.HasEnum(unknown)) << '"' << unknown << '"';
}

TEST(DataSourceCapabilityNames, UnknownNameIsALogicException) {
    const DataSourceCapabilityNames& names = DataSourceCapabilityNames::Singleton();
    try {
        // This name is one letter short of CAP_CREATE_TEMP_TABLES.
        names.GetEnum("CAP_CREATE_TEMP_TABLE");
        FAIL() << "an unknown name must not map to a capability";
    } catch (const LogicException& e) {
        EXPECT_EQ(e.GetSource(), TString(kSource));
        EXPECT_TRUE(e.GetError().GetTagName().StartsWith("LogicException_LogicAssert_0x"));
    }
}

TEST(DataSourceCapabilityNames, CopiesAnswerLikeTheOriginal) {
    DataSourceCapabilityNames copy = DataSourceCapabilityNames::Singleton();
    const DataSourceCapabilityNames moved = std::move(copy);
    EXPECT_EQ(moved.GetCapabilities(), DataSourceCapabilityNames::Singleton().GetCapabilities());
    EXPECT_EQ(moved.GetEnum("CAP_SUPPORTS_UNION"), CAP_SUPPORTS_UNION);
}

// Starts threads that call Singleton at the same moment; exits 0 when they all got one instance, built once.
[[noreturn]] void RaceForTheFirstTable() {
    // The child exits with code 2 if something built the table before the race starts.
    if (VelconnectInternal::CapabilityNameTablesBuilt() != 0) {
        std::fprintf(stderr, "table built before the race\n");
        std::exit(2);
    }
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<const DataSourceCapabilityNames*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            // This busy-waits without yielding until all eight threads have started.
            while (ready.load() < kThreads) {
            }
            seen[i] = &DataSourceCapabilityNames::Singleton();
        });
    for (std::thread& t : threads)
        t.join();
    for (const DataSourceCapabilityNames* p : seen)
        if (p != seen[0]) {
            std::fprintf(stderr, "different instances\n");
            std::exit(3);
        }
    const int built = VelconnectInternal::CapabilityNameTablesBuilt();
    std::fprintf(stderr, "built %d\n", built);
    // Exit code 0 needs exactly one build and a full 422-entry table; any other result gives 4.
    std::exit(built == 1 && seen[0]->GetCapabilities().size() == 422 ? 0 : 4);
}

// Runs in a fresh copy of this binary, so the threads race for the very first construction.
TEST(DataSourceCapabilityNamesDeathTest, ConcurrentFirstCallsBuildOneTable) {
    // The threadsafe style runs the death test in a fresh run of this binary, and stderr must
    // match "built 1".
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RaceForTheFirstTable(), ::testing::ExitedWithCode(0), "built 1");
}
} // namespace
