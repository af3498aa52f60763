// A finished dialect is shared by every thread: statements written concurrently equal those written alone.
#include "testsqldialect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(SQLDialectThreads, ConcurrentWritersGetTheSameText) {
    // The expected texts are built once on this thread before any worker starts, so each worker
    // compares its output with output written while no other thread was running.
    const TestSQLDialect dialect;
    const SQL::Columns columns = {SQL::ColumnDefinition("n", DataType::Int),
                                  SQL::ColumnDefinition("s", DataType::String),
                                  SQL::ColumnDefinition("r", DataType::Real)};
    std::vector<SQL::Tuple> tuples;
    // Every fourth row (rows 0, 4, 8 and so on, where i % 4 is 0) gets a null real, and every
    // string holds a single quote, so the null and quote-doubling paths run under concurrency too.
    for (int i = 0; i < 200; ++i)
        tuples.push_back({DataValue::MakeInt(i), DataValue::MakeString("v'" + TString::Number(i)),
                          i % 4 ? DataValue::MakeReal(i / 3.0) : DataValue::Null(DataType::Real)});
    const std::vector<TString> bulk = dialect.FormatBulkInsert("t", columns, tuples, 500);
    const std::vector<TString> initial = dialect.FormatInitialSQL("SELECT 1;\r\nSELECT 2;\n");
    const std::vector<TString> inserts = dialect.FormatInsert("t", columns, tuples);

    // Atomic because all four workers may increment it at once; a plain int would be a data race.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                if (dialect.FormatBulkInsert("t", columns, tuples, 500) != bulk ||
                    dialect.FormatInitialSQL("SELECT 1;\r\nSELECT 2;\n") != initial ||
                    dialect.FormatInsert("t", columns, tuples) != inserts)
                    ++mismatches;
                // Its result is discarded; it runs only so that this static lookup happens at the
                // same time as the formatting calls on the other threads.
                BaseDialect::SupportsDatepart("ThreadsDialect", Expression::DF_PART, Expression::DP_iso_week);
            }
        });
    // Every worker is joined before the count is read, so every increment has already happened.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
