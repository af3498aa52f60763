// What the SQLite dialect writes, run on an embedded database: tables, bulk inserts, selects, joins,
// unions and windows give back exactly what went in.
#include "printers.h"
#include "sqlitedatabase.h"
#include "sqlitedialect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Sets only the date fields; the time fields keep whatever DateTime's default gives them.
DateTime Date(int y, int m, int d) {
    DateTime v;
    v.year = y, v.month = m, v.day = d;
    return v;
}

DateTime At(int y, int m, int d, int h, int mi, int s, int ms = 0) {
    DateTime v = Date(y, m, d);
    v.hour = h, v.minute = mi, v.second = s, v.millisecond = ms;
    return v;
}

// Storage defaults to Unknown, leaving the column's storage type to the dialect.
SQL::ColumnDefinition Column(const char* name, DataType type, uint16_t storage = SQL::StorageType::Unknown) {
    return SQL::ColumnDefinition(name, type, storage);
}

// Compares raw bytes, so 0.0 and -0.0 differ and the smallest denormal must survive unchanged, not
// merely compare equal.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class SQLiteRoundTrip : public ::testing::Test {
protected:
    // Five rows push each column type to its extremes: integer limits, reals needing 17 digits,
    // early and late dates, quotes, UTF-8, CR/LF and SQL-like text. The third row is NULL in every
    // column but id.
    SQLiteRoundTrip() {
        columns = {Column("id", DataType::Int, SQL::StorageType::Int),
                   Column("name", DataType::String),
                   Column("big", DataType::Int, SQL::StorageType::BigInt),
                   Column("amount", DataType::Real),
                   Column("born", DataType::Date),
                   Column("seen", DataType::DateTime),
                   Column("flag", DataType::Bool),
                   Column("code", DataType::String, SQL::StorageType::String)};
        // Only id is NOT NULL; the affinity test relies on this to expect an insert of NULL to be
        // refused.
        columns[0].nullable = false;
        const double third = 1.0 / 3;
        // 0.1 + 0.2 is 0.30000000000000004, which a shorter decimal would not read back bit for
        // bit.
        const double sum = 0.1 + 0.2;
        // The ids are 1, 2, 3, -4 and 5, out of order, so the ascending read-back must really
        // sort. 9007199254740993 is 2^53 + 1, which no double holds, so it must stay an integer.
        rows = {
            {DataValue::MakeInt(1), DataValue::MakeString("O'Brien"), DataValue::MakeInt(INT64_MAX),
             DataValue::MakeReal(third), DataValue::MakeDate(Date(2024, 2, 29)),
             DataValue::MakeDateTime(At(2024, 2, 29, 23, 59, 58)), DataValue::MakeBool(true),
             DataValue::MakeString("0042")},
            {DataValue::MakeInt(2),
             DataValue::MakeString(QString::fromUtf8("Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80")),
             DataValue::MakeInt(INT64_MIN), DataValue::MakeReal(sum), DataValue::MakeDate(Date(1899, 12, 30)),
             DataValue::MakeDateTime(At(1970, 1, 1, 0, 0, 0, 125)), DataValue::MakeBool(false),
             DataValue::MakeString("say \"hi\"; DROP TABLE t; --")},
            {DataValue::MakeInt(3), DataValue::Null(DataType::String), DataValue::Null(DataType::Int),
             DataValue::Null(DataType::Real), DataValue::Null(DataType::Date),
             DataValue::Null(DataType::DateTime), DataValue::Null(DataType::Bool),
             DataValue::Null(DataType::String)},
            {DataValue::MakeInt(-4), DataValue::MakeString("''"), DataValue::MakeInt(-1),
             DataValue::MakeReal(-2.5e300), DataValue::MakeDate(Date(9999, 12, 31)),
             DataValue::MakeDateTime(At(2000, 6, 15, 12, 30, 45)), DataValue::MakeBool(true),
             DataValue::MakeString("")},
            {DataValue::MakeInt(5), DataValue::MakeString("line\r\nbreak\ttab\r"),
             DataValue::MakeInt(9007199254740993), DataValue::MakeReal(4.9406564584124654e-324),
             DataValue::MakeDate(Date(1, 1, 1)), DataValue::MakeDateTime(At(2024, 12, 31, 1, 2, 3)),
             DataValue::MakeBool(false), DataValue::MakeString("%1 %%")},
        };
    }

    // Creates t, then loads every row through the dialect's bulk insert. `statements` keeps the
    // generated SQL so tests can count and measure it.
    void CreateAndLoad(size_t maxLength) {
        for (const TString& sql : dialect.FormatCreateTable(QualifiedName({"t"}), false, false, columns))
            db.Execute(sql);
        statements =
            dialect.FormatBulkInsert(dialect.QuoteIdentifier(QualifiedName({"t"})), columns, rows, maxLength);
        for (const TString& sql : statements)
            db.Execute(sql);
    }

    // Every row of t, ordered by id, compared value by value with what was inserted.
    void ExpectTableHoldsRows() {
        const TString from = dialect.QuoteIdentifier(TString("t"));
        const TString order = dialect.FormatOrderBy("\"id\"", Expression::TYPE_INT, SortDirection::Ascending);
        std::vector<TString> members;
        for (const SQL::ColumnDefinition& c : columns)
            members.push_back(dialect.QuoteIdentifier(c.name));
        // The arguments after `from` (where, group, having) are null, and -1 sets no row limit.
        const std::vector<SQLiteDatabase::Row> got = db.Query(dialect.FormatSelect(
            TString::Join(members, ", "), &from, nullptr, nullptr, nullptr, &order, -1, SortUnits::Rows));
        std::vector<SQL::Tuple> expected = rows;
        // Sorted by id as real so `expected` lines up with ORDER BY id: -4, 1, 2, 3, 5.
        std::sort(expected.begin(), expected.end(),
                  [](const SQL::Tuple& a, const SQL::Tuple& b) { return a[0].AsReal() < b[0].AsReal(); });
        ASSERT_EQ(got.size(), expected.size());
        for (size_t r = 0; r < got.size(); ++r) {
            for (size_t c = 0; c < columns.size(); ++c) {
                const DataValue& want = expected[r][c];
                const SQLiteDatabase::Value& have = got[r][c];
                SCOPED_TRACE("row " + std::to_string(r) + " column " + columns[c].name.ToUtf8());
                // For an expected NULL only NULL-ness is checked, whatever the column type.
                if (want.IsNull()) {
                    EXPECT_TRUE(have.IsNull());
                    continue;
                }
                switch (want.GetType()) {
                case DataType::Int:
                    ASSERT_EQ(have.kind, SQLiteDatabase::Value::Integer);
                    // Compared as text so INT64_MIN and INT64_MAX are checked exactly, without
                    // passing through a double.
                    EXPECT_EQ(TString::Number(static_cast<long long>(have.integer)), want.AsString());
                    break;
                case DataType::Bool:
                    // Booleans are read back as 1 and 0; the storage kind is not checked.
                    EXPECT_EQ(have.integer, want.AsString() == "true" ? 1 : 0);
                    break;
                case DataType::Real:
                    ASSERT_EQ(have.kind, SQLiteDatabase::Value::Real);
                    EXPECT_TRUE(SameBits(have.real, want.AsReal())) << have.real << " vs " << want.AsReal();
                    break;
                // Dates, datetimes and strings must come back as text equal to the DataValue's own
                // string form.
                default:
                    EXPECT_EQ(have.kind, SQLiteDatabase::Value::Text);
                    EXPECT_EQ(have.text, want.AsString());
                }
            }
        }
    }

    SQLiteDialect dialect;
    SQLiteDatabase db;
    SQL::Columns columns;
    std::vector<SQL::Tuple> rows;
    std::vector<TString> statements;
};

TEST_F(SQLiteRoundTrip, OneBulkInsertStatementGivesBackEveryValue) {
    CreateAndLoad(0);
    EXPECT_EQ(statements.size(), 1u);
    ExpectTableHoldsRows();
}

TEST_F(SQLiteRoundTrip, LengthBoundedBulkInsertGivesBackEveryValue) {
    CreateAndLoad(260);
    // A 260-character bound must split the five rows into at least three statements.
    EXPECT_GE(statements.size(), 3u);
    for (const TString& s : statements)
        EXPECT_TRUE(s.size() < 260 || !s.contains(",\n\t(")) << s.ToUtf8();
    ExpectTableHoldsRows();
}

TEST_F(SQLiteRoundTrip, ColumnTypesGetTheAffinityTheirValuesNeed) {
    CreateAndLoad(0);
    // Leading zeros survive in a text column; reals are stored as reals.
    EXPECT_EQ(db.QueryValue("SELECT code FROM t WHERE id = 1").text, TString("0042"));
    EXPECT_EQ(db.QueryValue("SELECT typeof(amount) FROM t WHERE id = 1").text, TString("real"));
    EXPECT_EQ(db.QueryValue("SELECT typeof(big) FROM t WHERE id = 2").text, TString("integer"));
    // The NOT NULL column refuses a NULL.
    EXPECT_THROW(db.Execute(dialect.FormatInsert(QualifiedName({"t"}), {columns[0]},
                                                 {DataValue::Null(DataType::Int)})),
                 std::runtime_error);
}

TEST_F(SQLiteRoundTrip, SelectsWithLimitsRangesAndInSets) {
    CreateAndLoad(0);
    const TString from = "\"t\"";
    const TString order = "\"id\" DESC";
    auto ids = [&](const TString& sql) {
        std::vector<int64_t> out;
        for (const auto& row : db.Query(sql))
            out.push_back(row[0].integer);
        return out;
    };
    // Descending with a limit of 2 returns ids 5 and 3.
    EXPECT_EQ(
        ids(dialect.FormatSelect("\"id\"", &from, nullptr, nullptr, nullptr, &order, 2, SortUnits::Rows)),
        (std::vector<int64_t>{5, 3}));
    // Percent limits are rejected while the SQL is being formatted, before anything runs.
    EXPECT_THROW(
        dialect.FormatSelect("\"id\"", &from, nullptr, nullptr, nullptr, &order, 50, SortUnits::Percent),
        LogicException);

    // Ids 2 and 3 fall in the range. No row has id 4, so only the inclusive lower end is shown.
    const TString range =
        dialect.FormatRange("\"id\"", DataType::Int, DataValue::MakeInt(2), DataValue::MakeInt(4));
    EXPECT_EQ(
        ids(dialect.FormatSelect("\"id\"", &from, &range, nullptr, nullptr, &order, -1, SortUnits::Rows)),
        (std::vector<int64_t>{3, 2}));
    // A NULL upper bound leaves the range open above. Births from 1900 on are rows 1 and -4; row 2
    // is earlier and row 3's NULL never matches.
    const TString born = dialect.FormatRange(
        "\"born\"", DataType::Date, DataValue::MakeDate(Date(1900, 1, 1)), DataValue::Null(DataType::Date));
    EXPECT_EQ(
        ids(dialect.FormatSelect("\"id\"", &from, &born, nullptr, nullptr, &order, -1, SortUnits::Rows)),
        (std::vector<int64_t>{1, -4}));

    using namespace Expression;
    const Function* in = dialect.TryResolveFunction(SYSFN_IN_SET, {TYPE_INT, TYPE_INT, TYPE_INT});
    const Function* notIn = dialect.TryResolveFunction(SYSFN_NOT_IN_SET, {TYPE_INT, TYPE_INT, TYPE_INT});
    ASSERT_TRUE(in && notIn);
    const TString inWhere = in->Format({"\"id\"", "1", "5", "7"}, false);
    const TString notInWhere = notIn->Format({"\"id\"", "1", "5", "7"}, false);
    // IN (1, 5, 7) matches 5 and 1. NOT IN leaves 3, 2 and -4, and the absent 7 changes nothing.
    EXPECT_EQ(
        ids(dialect.FormatSelect("\"id\"", &from, &inWhere, nullptr, nullptr, &order, -1, SortUnits::Rows)),
        (std::vector<int64_t>{5, 1}));
    EXPECT_EQ(ids(dialect.FormatSelect("\"id\"", &from, &notInWhere, nullptr, nullptr, &order, -1,
                                       SortUnits::Rows)),
              (std::vector<int64_t>{3, 2, -4}));

    // Flag groups: true holds ids 1 and -4, false holds 2 and 5, and NULL holds only 3, which
    // HAVING drops. That leaves two groups of two.
    const TString group = "\"flag\"", having = "COUNT(*) > 1", byFlag = "\"flag\"";
    const auto grouped = db.Query(dialect.FormatSelect("\"flag\", COUNT(*)", &from, nullptr, &group, &having,
                                                       &byFlag, -1, SortUnits::Rows));
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_EQ(grouped[0][1].integer, 2);
    EXPECT_EQ(grouped[1][1].integer, 2);
}

TEST_F(SQLiteRoundTrip, JoinsUnionsAndWindows) {
    CreateAndLoad(0);
    const SQL::Columns tagColumns = {Column("id", DataType::Int), Column("tag", DataType::String)};
    for (const TString& sql : dialect.FormatCreateTable(QualifiedName({"tags"}), true, false, tagColumns))
        db.Execute(sql);
    for (const TString& sql :
         dialect.FormatInsert("\"tags\"", tagColumns,
                              {{DataValue::MakeInt(1), DataValue::MakeString("first")},
                               {DataValue::MakeInt(5), DataValue::MakeString("fifth")},
                               {DataValue::MakeInt(9), DataValue::MakeString("orphan")}}))
        db.Execute(sql);

    const TString on = "t.\"id\" = g.\"id\"";
    const TString left = dialect.FormatFromClause("\"t\"", "t"),
                  right = dialect.FormatFromClause("\"tags\"", "g");
    auto count = [&](SQLJoinType type, const TString* condition) {
        const TString from = dialect.FormatJoin(left, right, type, condition);
        return db
            .QueryValue(dialect.FormatSelect("COUNT(*)", &from, nullptr, nullptr, nullptr, nullptr, -1,
                                             SortUnits::Rows))
            .integer;
    };
    // t has ids 1, 2, 3, -4 and 5; tags has 1, 5 and 9. Inner gives 2 matches, left gives 5 rows,
    // right gives 2 plus the orphan, and full gives 6. Without a condition every join is the 5 × 3
    // = 15 product.
    EXPECT_EQ(count(SQLJoinType::Inner, &on), 2);
    EXPECT_EQ(count(SQLJoinType::Left, &on), 5);
    EXPECT_EQ(count(SQLJoinType::Right, &on), 3);
    EXPECT_EQ(count(SQLJoinType::Full, &on), 6);
    EXPECT_EQ(count(SQLJoinType::Inner, nullptr), 15);
    EXPECT_EQ(count(SQLJoinType::Left, nullptr), 15);
    EXPECT_EQ(count(SQLJoinType::Cross, nullptr), 15);

    // Only row 3 has a NULL name, and it is found with NOT DISTINCT FROM NULL where = NULL would
    // match nothing.
    const TString isDistinct =
        dialect.FormatIsDistinct("t.\"name\"", "NULL", Expression::TYPE_STR, SQLJoinType::Inner, true);
    const TString fromT = left;
    EXPECT_EQ(db.QueryValue(dialect.FormatSelect("t.\"id\"", &fromT, &isDistinct, nullptr, nullptr, nullptr,
                                                 -1, SortUnits::Rows))
                  .integer,
              3);

    const TString united =
        dialect.FormatUnion({"\"t\"", "\"tags\""}, {{{"id", "key"}}, {{"id", "key"}}}, false, "u");
    // Distinct keys: 5 from t plus 3 from tags less the 2 shared gives 6. UNION ALL keeps all 8.
    EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM " + united).integer, 6); // 1 and 5 appear in both
    const TString unitedAll = dialect.FormatUnion({"\"t\"", "\"tags\""}, {{{"id", "key"}}, {}}, true, "u");
    EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM " + unitedAll).integer, 8);

    const TString frame = dialect.FormatFrame(true, {0, true}, {0, false});
    const TString running = dialect.FormatWindowFunction("SUM(\"id\")", {}, {"\"id\""}, frame);
    const TString from = "\"t\"", order = "\"id\"";
    std::vector<int64_t> sums;
    for (const auto& row :
         db.Query(dialect.FormatSelect(dialect.FormatSelectMember(running, "\"s\""), &from, nullptr, nullptr,
                                       nullptr, &order, -1, SortUnits::Rows)))
        sums.push_back(row[0].integer);
    // Running sums over ids -4, 1, 2, 3, 5 are -4, -3, -1, 2, 7, so this frame runs from the
    // partition start to the current row.
    EXPECT_EQ(sums, (std::vector<int64_t>{-4, -3, -1, 2, 7}));
    const TString centred = dialect.FormatWindowFunction("COUNT(*)", {"\"flag\""}, {"\"id\""},
                                                         dialect.FormatFrame(true, {-1, false}, {1, false}));
    // The first row by id is -4, in the true partition (-4, 1). Its window covers itself and the
    // next row, so the count is 2.
    EXPECT_EQ(db.QueryValue(dialect.FormatSelect(centred, &from, nullptr, nullptr, nullptr, &order, 1,
                                                 SortUnits::Rows))
                  .integer,
              2);
}

TEST_F(SQLiteRoundTrip, OtherStatementsRun) {
    CreateAndLoad(0);
    const TString where = "\"id\" = 3";
    // Rewrites only row 3's name; the quoted literal must keep the apostrophe.
    db.Execute(dialect.FormatUpdate("\"t\"", "\"name\"", dialect.QuoteStringLiteral("Ann's"), "\"id\"", "3"));
    EXPECT_EQ(db.QueryValue("SELECT name FROM t WHERE id = 3").text, TString("Ann's"));
    db.Execute(dialect.FormatDelete("\"t\"", &where));
    EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM t").integer, 4);

    const TString from = "\"t\"", into = "\"copy\"";
    // Copies the 4 rows left after the delete into a new table.
    for (const TString& sql : dialect.FormatSelectInto("\"id\", \"name\"", {}, &from, nullptr, nullptr,
                                                       nullptr, nullptr, -1, SortUnits::Rows, &into))
        db.Execute(sql);
    EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM copy").integer, 4);
    const TString two = "\"id\" > 0";
    // Appends one more row (limit 1, id > 0), bringing copy to 5.
    for (const TString& sql : dialect.FormatAppendInto("\"id\", \"name\"", {}, &from, &two, nullptr, nullptr,
                                                       nullptr, 1, SortUnits::Rows, &into))
        db.Execute(sql);
    EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM copy").integer, 5);
    db.Execute(dialect.FormatInsertIntoSelect(QualifiedName({"copy"}), "SELECT 99, 'x'"));
    db.Execute(dialect.FormatCreateIndex("ix", QualifiedName({"copy"}), Column("id", DataType::Int)));
    // Running the parameter-marker insert with nothing bound stores NULL, so exactly one row has a
    // NULL id.
    db.Execute(dialect.FormatInsertParameterMarker(QualifiedName({"copy"}), {Column("id", DataType::Int)}));
    EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM copy WHERE id IS NULL").integer, 1);
    for (const TString& sql : dialect.FormatExplainPlan("SELECT * FROM copy WHERE id = 99"))
        EXPECT_FALSE(db.Query(sql).empty());
    // The ';' inside quotes and the trailing spaces before CRLF must not create extra statements,
    // leaving two inserts.
    for (const TString& sql :
         dialect.FormatInitialSQL("CREATE TABLE s(a);\r\nINSERT INTO s VALUES (';');  \r\n"
                                  "INSERT INTO s VALUES (2);\n"))
        db.Execute(sql);
    EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM s").integer, 2);
    for (const TString& sql : dialect.FormatDropTable("\"copy\""))
        db.Execute(sql);
    // Querying after the drop must fail, which shows the drop statements ran.
    EXPECT_THROW(db.Query("SELECT * FROM copy"), std::runtime_error);
}

TEST(SQLiteValues, NonFiniteRealsAndTimes) {
    const SQLiteDialect dialect;
    SQLiteDatabase db;
    // A huge real is written so SQLite reads it back as positive infinity, and its negation as a
    // negative value.
    EXPECT_TRUE(
        std::isinf(db.QueryValue("SELECT " + dialect.FormatDataValue(DataValue::MakeReal(HUGE_VAL))).real));
    EXPECT_LT(db.QueryValue("SELECT " + dialect.FormatDataValue(DataValue::MakeReal(-HUGE_VAL))).real, 0);
    // NaN is written as NULL, so SQLite returns no value at all.
    EXPECT_TRUE(
        db.QueryValue("SELECT " + dialect.FormatDataValue(DataValue::MakeReal(std::nan("")))).IsNull());
    Time t;
    t.hour = 8, t.minute = 5;
    // 08:05 plus one hour gives "09:05:00", which shows the time literal is in a form SQLite's
    // TIME() parses.
    EXPECT_EQ(
        db.QueryValue("SELECT TIME(" + dialect.FormatDataValue(DataValue::MakeTime(t)) + ", '+1 hour')").text,
        TString("09:05:00"));
    EXPECT_EQ(dialect.FormatDataValue(DataValue::MakeBool(true)), TString("1"));
    EXPECT_EQ(dialect.FormatDataValue(DataValue::MakeDate(Date(2024, 2, 29))), TString("'2024-02-29'"));
}

} // namespace
