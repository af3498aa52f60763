// Bulk INSERT statements written row by row, and their UTF-8 form.
#include "testsqldialect.h"

#include "velconnect/dialects/bulkinsertwriter.h"

#include "core/errors.h"

#include <gtest/gtest.h>

namespace {
const TString kHeader = "INSERT INTO t (\"n\", \"s\")\nVALUES\t(";

SQL::Columns TwoColumns() {
    return {SQL::ColumnDefinition("n", DataType::Int), SQL::ColumnDefinition("s", DataType::String)};
}

std::vector<SQL::Tuple> Rows(std::initializer_list<const char*> texts) {
    std::vector<SQL::Tuple> rows;
    for (const char* text : texts)
        rows.push_back({DataValue::MakeInt(int64_t(rows.size() + 1)), DataValue::MakeString(TString(text))});
    return rows;
}

std::vector<TString> WriteAll(const SQLDialect& dialect, const std::vector<SQL::Tuple>& rows,
                              size_t maxLength) {
    std::vector<TString> statements;
    BulkInsertWriter writer(dialect, "t", TwoColumns(), maxLength,
                            [&](TString&& statement) { statements.push_back(std::move(statement)); });
    for (const SQL::Tuple& row : rows)
        writer.Add(row);
    writer.Finish();
    return statements;
}

TEST(BulkInsertWriterTest, SplitsExactlyWhereTheVectorFormSplits) {
    const TestSQLDialect dialect;
    const std::vector<SQL::Tuple> rows = Rows({"aaa", "b", "c"});
    // Lengths: header 33, first row alone 42, second or third alone 40, first two 53, last two 51, all 64.
    const TString r1 = kHeader + "1, 'aaa')", r2 = kHeader + "2, 'b')", r3 = kHeader + "3, 'c')";
    const TString r12 = r1 + ",\n\t(2, 'b')", r23 = r2 + ",\n\t(3, 'c')", all = r12 + ",\n\t(3, 'c')";
    ASSERT_EQ(kHeader.size(), 33);
    ASSERT_EQ(all.size(), 64);
    const struct {
        size_t maxLength;
        std::vector<TString> statements;
    } cases[] = {
        {0, {all}},         {65, {all}}, // one above all three
        {64, {r12, r3}},                 // exactly all three: the third row starts the next statement
        {54, {r12, r3}},                 // one above the first two
        {53, {r1, r23}},                 // exactly the first two: the second row moves on and takes the third
        {52, {r1, r23}},                 // one above the last two
        {51, {r1, r2, r3}},              // exactly the last two
        {43, {r1, r2, r3}},              // one above the first row alone
        {42, {r1, r2, r3}},              // exactly the first row alone: a statement of its own
        {40, {r1, r2, r3}},              // exactly each of the others alone
        {1, {r1, r2, r3}},               // every row alone passes the limit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteAll(dialect, rows, c.maxLength), c.statements) << c.maxLength;
        EXPECT_EQ(dialect.FormatBulkInsert("t", TwoColumns(), rows, c.maxLength), c.statements)
            << c.maxLength;
    }
}

TEST(BulkInsertWriterTest, HandsEachStatementOverAsSoonAsItIsComplete) {
    const TestSQLDialect dialect;
    std::vector<TString> statements;
    BulkInsertWriter writer(dialect, "t", TwoColumns(), 41,
                            [&](TString&& statement) { statements.push_back(std::move(statement)); });
    const std::vector<SQL::Tuple> rows = Rows({"a", "bb", "c"});
    writer.Add(rows[0]);
    EXPECT_TRUE(statements.empty());
    writer.Add(rows[1]);              // 52 characters with the first: the first statement is complete
    ASSERT_EQ(statements.size(), 2u); // and the second row alone reaches the limit
    EXPECT_EQ(statements[0], kHeader + "1, 'a')");
    EXPECT_EQ(statements[1], kHeader + "2, 'bb')");
    writer.Add(rows[2]);
    EXPECT_EQ(statements.size(), 2u);
    writer.Finish();
    EXPECT_EQ(statements.back(), kHeader + "3, 'c')");
    writer.Finish(); // nothing left
    EXPECT_EQ(statements.size(), 3u);

    // After Finish the writer starts a new statement.
    writer.Add(rows[0]);
    writer.Finish();
    EXPECT_EQ(statements.back(), kHeader + "1, 'a')");
}

TEST(BulkInsertWriterTest, RejectsRowsOfTheWrongWidthAndKeepsTheStatement) {
    const TestSQLDialect dialect;
    std::vector<TString> statements;
    BulkInsertWriter writer(dialect, "t", TwoColumns(), 0,
                            [&](TString&& statement) { statements.push_back(std::move(statement)); });
    writer.Add(Rows({"a"})[0]);
    EXPECT_THROW(writer.Add({DataValue::MakeInt(9)}), LogicException);
    writer.Finish();
    EXPECT_EQ(statements, std::vector<TString>{kHeader + "1, 'a')"});
    EXPECT_THROW(BulkInsertWriter(dialect, "t", {}, 0, [](TString&&) {}), LogicException);
}

TEST(BulkInsertWriterTest, Utf8StatementsAreTheTextStatementsInUtf8) {
    const TestSQLDialect dialect;
    // "Zoë" and "€": two and three bytes in UTF-8; "𝄞": a surrogate pair, four bytes.
    const std::vector<SQL::Tuple> rows = Rows({"Zo\xC3\xAB", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E", "plain"});
    const std::vector<std::string> utf8 = dialect.FormatBulkInsertUtf8("t", TwoColumns(), rows, 0);
    ASSERT_EQ(utf8.size(), 1u);
    EXPECT_EQ(utf8[0], "INSERT INTO t (\"n\", \"s\")\nVALUES\t(1, 'Zo\xC3\xAB'),\n\t(2, '\xE2\x82\xAC'),\n\t"
                       "(3, '\xF0\x9D\x84\x9E'),\n\t(4, 'plain')");

    // The limit counts bytes: the first row alone is 43 bytes (42 characters), the first two 56 (53).
    const std::string first = "INSERT INTO t (\"n\", \"s\")\nVALUES\t(1, 'Zo\xC3\xAB')";
    const std::vector<std::string> split = dialect.FormatBulkInsertUtf8("t", TwoColumns(), rows, 43);
    ASSERT_EQ(split.size(), 4u);
    EXPECT_EQ(split[0], first);
    EXPECT_EQ(dialect.FormatBulkInsertUtf8("t", TwoColumns(), rows, 54)[0], first);
    EXPECT_EQ(dialect.FormatBulkInsert("t", TwoColumns(), rows, 54)[0].size(), 53); // in characters, both fit
    EXPECT_THROW(dialect.FormatBulkInsertUtf8("t", TwoColumns(), {}, 0), LogicException);
}

// A formatter class that writes its own result, as a host's formatter may: the writer must still show it.
class ResultWritingFormatter : public BaseDialect::DataValueFormatter {
public:
    using BaseDialect::DataValueFormatter::DataValueFormatter;
    void InspectInt(int64_t value) override {
        m_result = "#" + TString::Number(static_cast<long long>(value));
    }
};

class ResultWritingDialect : public TestSQLDialect {
public:
    std::unique_ptr<IDataValueFormatter> MakeDataValueFormatter() const override {
        return std::make_unique<ResultWritingFormatter>(*this);
    }
};

TEST(BulkInsertWriterTest, FormattersThatWriteTheirResultAreHonoured) {
    const ResultWritingDialect dialect;
    const std::vector<SQL::Tuple> rows = Rows({"a", "b"});
    EXPECT_EQ(dialect.FormatBulkInsert("t", TwoColumns(), rows, 0),
              std::vector<TString>{kHeader + "#1, 'a'),\n\t(#2, 'b')"});
    EXPECT_EQ(dialect.FormatBulkInsertUtf8("t", TwoColumns(), rows, 0),
              std::vector<std::string>{"INSERT INTO t (\"n\", \"s\")\nVALUES\t(#1, 'a'),\n\t(#2, 'b')"});
}
} // namespace
