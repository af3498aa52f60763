// The bulk loader stores exactly what the dialect's INSERT text stores, and leaves nothing behind when a
// load fails.
#include "printers.h"
#include "sqlitebulkloader.h"
#include "sqlitedatabase.h"
#include "sqlitedialect.h"

#include "velconnect/errors/connectivityexception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Time parts default to zero, so At(2024, 2, 29) is midnight at the start of that day.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    DateTime v;
    v.year = y, v.month = mo, v.day = d, v.hour = h, v.minute = mi, v.second = s, v.millisecond = ms;
    return v;
}

// Appends each code unit as it is, so it can build a text that is not valid UTF-16, such as the
// unpaired surrogate used below.
TString Utf16(std::initializer_list<char16_t> units) {
    TString text;
    for (char16_t u : units)
        text += QChar(u);
    return text;
}

// Two values are the same stored value: same storage class, same bits, same bytes.
void ExpectSameValue(const SQLiteDatabase::Value& expected, const SQLiteDatabase::Value& actual,
                     const std::string& where) {
    // The kind is asserted first, because the other fields only mean something when both values
    // have the same storage class.
    ASSERT_EQ(expected.kind, actual.kind)
        << where << ": " << expected.text.ToUtf8() << " vs " << actual.text.ToUtf8();
    EXPECT_EQ(expected.integer, actual.integer) << where;
    // Bits are compared instead of using ==, so -0.0 differs from 0.0 and a NaN equals itself.
    EXPECT_EQ(0, std::memcmp(&expected.real, &actual.real, sizeof(double)))
        << where << ": " << expected.real << " vs " << actual.real;
    EXPECT_EQ(expected.text, actual.text) << where;
}

class SQLiteBulkLoaderTest : public ::testing::Test {
protected:
    // Six columns, one per data type; column i is stored as BigInt, and the tests index them 0 to
    // 5 in this order.
    SQLiteBulkLoaderTest() {
        columns = {SQL::ColumnDefinition("i", DataType::Int, SQL::StorageType::BigInt),
                   SQL::ColumnDefinition("r", DataType::Real),
                   SQL::ColumnDefinition("s", DataType::String),
                   SQL::ColumnDefinition("d", DataType::Date),
                   SQL::ColumnDefinition("dt", DataType::DateTime),
                   SQL::ColumnDefinition("b", DataType::Bool)};
    }

    // Returns a list of statements, which callers run one by one or hand to the loader's Begin.
    std::vector<TString> CreateTable(const char* name) const {
        return dialect.FormatCreateTable(QualifiedName({name}), false, false, columns);
    }

    size_t Count(const char* table) {
        return size_t(db.QueryValue(TString("SELECT count(*) FROM \"") + table + "\"").integer);
    }

    // The loaded table holds `rowCount` rows, each value as the INSERT text stored it in "text".
    void ExpectLoadedRowsEqualTheTextRows(size_t rowCount,
                                          const std::function<std::string(size_t)>& caseName) {
        // Ordering by rowid pairs the rows of both tables in the order they were inserted.
        const auto expected = db.Query("SELECT * FROM \"text\" ORDER BY rowid");
        const auto actual = db.Query("SELECT * FROM \"loaded\" ORDER BY rowid");
        ASSERT_EQ(rowCount, expected.size());
        ASSERT_EQ(rowCount, actual.size());
        for (size_t r = 0; r < rowCount; ++r)
            for (size_t c = 0; c < columns.size(); ++c)
                ExpectSameValue(expected[r][c], actual[r][c],
                                "case " + caseName(r) + ", column " + columns[c].name.ToUtf8());
    }

    bool Exists(const char* table) {
        return db.QueryValue(TString("SELECT count(*) FROM sqlite_schema WHERE name = '") + table + "'")
                   .integer == 1;
    }

    // The tests change `columns`, for instance to make column i NOT NULL, before building tables
    // or loaders from it.
    SQLiteDialect dialect;
    SQLiteDatabase db;
    SQL::Columns columns;
};

TEST_F(SQLiteBulkLoaderTest, LoadedRowsEqualTheRowsTheInsertTextStores) {
    const double inf = std::numeric_limits<double>::infinity();
    // Each case puts one value into one column (by index); the other columns are NULL. Values also go into
    // columns of another type, where SQLite's column affinity converts them.
    const std::vector<std::pair<size_t, DataValue>> cases = {
        {0, DataValue::MakeInt(0)},
        {0, DataValue::MakeInt(-1)},
        {0, DataValue::MakeInt(std::numeric_limits<int64_t>::max())},
        {0, DataValue::MakeInt(std::numeric_limits<int64_t>::min())},
        {1, DataValue::MakeReal(1.0 / 3)},
        {1, DataValue::MakeReal(0.1 + 0.2)},
        {1, DataValue::MakeReal(-0.0)},
        {1, DataValue::MakeReal(1.0)},
        {1, DataValue::MakeReal(99999999999999984.0)}, // the largest whole double below 1e17
        {1, DataValue::MakeReal(1e17)},
        {1, DataValue::MakeReal(-1e17)},
        {1, DataValue::MakeReal(9.2233720368547758e18)},
        {1, DataValue::MakeReal(std::numeric_limits<double>::max())},
        {1, DataValue::MakeReal(std::numeric_limits<double>::lowest())},
        {1, DataValue::MakeReal(std::numeric_limits<double>::min())},
        {1, DataValue::MakeReal(std::numeric_limits<double>::denorm_min())},
        {1, DataValue::MakeReal(1e-5)},
        {1, DataValue::MakeReal(inf)},
        {1, DataValue::MakeReal(-inf)},
        {1, DataValue::MakeReal(std::nan(""))},
        {1, DataValue::MakeReal(3.14159, 1, 2)},
        {1, DataValue::MakeReal(2.5, 1, 0)},
        {1, DataValue::MakeReal(-7.0, 1, 0)},
        {1, DataValue::MakeReal(1e20, 21, 0)},
        {2, DataValue::MakeString("")},
        {2, DataValue::MakeString("O'Brien ''quoted''")},
        {2, DataValue::MakeString("two\nlines\r\nand a CR\r")},
        {2, DataValue::MakeString(TString(QString::fromUtf8("nul\0inside", 10)))},
        {2, DataValue::MakeString(QString::fromUtf8("Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"))},
        {2, DataValue::MakeString(Utf16({u'a', 0xD800, u'b'}))}, // an unpaired surrogate
        {2, DataValue::MakeString("123")},
        {2, DataValue::MakeInt(42)},
        {2, DataValue::MakeReal(2.5)},
        {2, DataValue::MakeReal(1.0)}, // a whole number is written, and stored, as an integer
        {2, DataValue::MakeReal(-0.0)},
        {2, DataValue::MakeReal(2.5, 1, 0)},
        {2, DataValue::MakeTime(Time{23, 59, 58, 7})},
        {2, DataValue::MakeSpatial(SpatialValue{velgeo::ShapeType::Polygon, {0, 0, 1, 1}})},
        {3, DataValue::MakeDate(At(2024, 2, 29))},
        {3, DataValue::MakeDate(At(1, 1, 1))},
        {3, DataValue::MakeDate(At(12345, 6, 7))}, // past the four-digit years
        {4, DataValue::MakeDateTime(At(1970, 1, 1, 0, 0, 0, 125))},
        {4, DataValue::MakeDateTime(At(2024, 12, 31, 23, 59, 59))},
        {4, DataValue::MakeReal(1.0)},
        {4, DataValue::MakeString("2024-01-01")},
        {5, DataValue::MakeBool(true)},
        {5, DataValue::MakeBool(false)},
        {5, DataValue::Null(DataType::Bool)},
        {5, DataValue::MakeSpecial(SpecialValue::Missing, DataType::Bool)},
    };
    // Each case becomes a six-column row that is NULL except in its own column; for example {1,
    // 1.0/3} gives NULL, 1/3, NULL, NULL, NULL, NULL.
    std::vector<SQL::Tuple> rows;
    for (const auto& [column, value] : cases) {
        SQL::Tuple row(columns.size(), DataValue::Null(DataType::Unknown));
        row[column] = value;
        rows.push_back(row);
    }

    // The "text" table is the reference: one INSERT statement written by the dialect for each row.
    for (const TString& statement : CreateTable("text"))
        db.Execute(statement);
    for (const SQL::Tuple& row : rows)
        db.Execute(dialect.FormatInsert(QualifiedName({"text"}), columns, row));

    // The loader writes the same rows into "loaded", creating that table from the statements
    // passed to Begin.
    SQLiteBulkLoader loader(db, dialect, QualifiedName({"loaded"}), columns);
    loader.Begin(CreateTable("loaded"));
    for (const SQL::Tuple& row : rows)
        loader.Add(row);
    loader.Commit();
    EXPECT_EQ(rows.size(), loader.RowCount());

    // A failure names the case by its row index, which is also its index in `cases`.
    ExpectLoadedRowsEqualTheTextRows(rows.size(), [](size_t r) { return std::to_string(r); });
}

// Texts set as UTF-8 bytes store what the INSERT text stores for the same strings, also in columns whose
// affinity converts them.
TEST_F(SQLiteBulkLoaderTest, TextsSetAsUtf8EqualTheStringsTheInsertTextStores) {
    const std::vector<std::pair<size_t, std::string>> cases = {
        {2, ""},
        {2, "O'Brien ''quoted''"},
        {2, "two\nlines\r\nand a CR\r"},
        {2, "Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {2, "123"},
        {0, "42"},
        {0, "4.0"},
        {1, "1.5"},
        {1, "1e999"},
        {3, "2024-02-29"},
        {4, "2024-02-29 23:59:58.125"},
        {5, "true"},
    };
    for (const TString& statement : CreateTable("text"))
        db.Execute(statement);
    for (const auto& [column, text] : cases) {
        SQL::Tuple row(columns.size(), DataValue::Null(DataType::Unknown));
        // The reference rows get the strings decoded from UTF-8, while the loader below gets the
        // raw bytes through SetText.
        row[column] = DataValue::MakeString(TString::FromUtf8(text));
        db.Execute(dialect.FormatInsert(QualifiedName({"text"}), columns, row));
    }

    SQLiteBulkLoader loader(db, dialect, QualifiedName({"loaded"}), columns);
    loader.Begin(CreateTable("loaded"));
    for (const auto& [column, text] : cases) {
        // The row is set value by value: the case's column gets its text and every other column
        // gets an explicit NULL before AddSet adds the row.
        for (size_t c = 0; c < columns.size(); ++c)
            if (c == column)
                loader.SetText(c, text);
            else
                loader.Set(c, DataValue::Null(DataType::Unknown));
        loader.AddSet();
    }
    loader.Commit();
    EXPECT_EQ(cases.size(), loader.RowCount());

    // A failure names the case by its text.
    ExpectLoadedRowsEqualTheTextRows(cases.size(), [&](size_t r) { return cases[r].second; });
}

struct FailureCase {
    const char* name;
    const char* setUp; // run before the load, outside it
    size_t goodRows;   // rows added before the bad one (unless one of them fails first)
    DataValue bad;     // the value in column "i" of the failing row
    DataSourceExceptionType type;
    const char* message; // a part of the exception's text
    // Within a transaction of the caller's, which survives the failure. SQLite itself rolls everything back
    // when the disk is full.
    bool inCallerTransaction;
};

TEST_F(SQLiteBulkLoaderTest, AFailingRowRollsBackTheTableAndEveryRow) {
    // Column i becomes NOT NULL, so a NULL placed there makes its row fail.
    columns[0].nullable = false;
    // In the full-disk case, max_page_count = 3 caps the database at three pages, so one of the
    // 100000 filler rows fails before the bad row is reached; that is why `bad` there is a valid
    // integer.
    const FailureCase failures[] = {
        {"a constraint", "", 2, DataValue::Null(DataType::Int), DataSourceExceptionType::Unknown,
         "Cannot load row 3 into \"t\": NOT NULL constraint failed: t.i", true},
        {"a tuple", "", 0, DataValue::MakeTuple({DataValue::MakeInt(1)}),
         DataSourceExceptionType::UnsupportedOperation,
         "Cannot load row 1 into \"t\": the value of column \"i\"", true},
        {"a full disk", "PRAGMA max_page_count = 3", 100000, DataValue::MakeInt(1),
         DataSourceExceptionType::InsufficientResources, "database or disk is full", false},
    };
    for (const FailureCase& f : failures) {
        SCOPED_TRACE(f.name);
        // A separate database for each case, so the page limit and the tables of one case never
        // reach the next.
        SQLiteDatabase fresh;
        if (*f.setUp)
            fresh.Execute(f.setUp);
        // The table "kept" and its row exist before the load; when the case opens a transaction,
        // that row belongs to the caller's transaction and must outlive the loader's failure.
        fresh.Execute("CREATE TABLE kept (x)");
        if (f.inCallerTransaction)
            fresh.Execute("BEGIN");
        fresh.Execute("INSERT INTO kept VALUES (1)");
        {
            SQLiteBulkLoader loader(fresh, dialect, QualifiedName({"t"}), columns);
            loader.Begin(CreateTable("t"));
            // Every column gets filler text so the rows use up pages quickly.
            SQL::Tuple row(columns.size(), DataValue::MakeString("some text to fill the pages"));
            try {
                for (size_t r = 0; r < f.goodRows; ++r) {
                    row[0] = DataValue::MakeInt(int64_t(r));
                    loader.Add(row);
                }
                row[0] = f.bad;
                loader.Add(row);
                ADD_FAILURE() << "no exception";
            } catch (const ConnectivityException& e) {
                EXPECT_EQ(f.type, e.GetConnectivityErrorInfo().GetDataSourceExceptionType());
                EXPECT_TRUE(e.GetConcatenatedMessages().contains(f.message))
                    << e.GetConcatenatedMessages().ToUtf8();
            }
        }
        // The checks run after the loader's scope has ended; the table t that Begin created must
        // be gone as well as its rows.
        EXPECT_EQ(0, fresh.QueryValue("SELECT count(*) FROM sqlite_schema WHERE name = 't'").integer);
        if (f.inCallerTransaction)
            fresh.Execute("COMMIT");
        EXPECT_EQ(1, fresh.QueryValue("SELECT count(*) FROM kept").integer);
    }
}

TEST_F(SQLiteBulkLoaderTest, ARowAddedValueByValueThatFailsRollsBackEveryRow) {
    columns[0].nullable = false;
    {
        SQLiteBulkLoader loader(db, dialect, QualifiedName({"t"}), columns);
        loader.Begin(CreateTable("t"));
        for (const bool bad : {false, true}) {
            // The first pass adds a good row 1; the second puts NULL into column i, so row 2
            // fails.
            loader.Set(0, bad ? DataValue::Null(DataType::Int) : DataValue::MakeInt(1));
            for (size_t c = 1; c < columns.size(); ++c)
                loader.SetText(c, "x");
            try {
                loader.AddSet();
                EXPECT_FALSE(bad) << "no exception";
            } catch (const ConnectivityException& e) {
                EXPECT_TRUE(bad);
                EXPECT_TRUE(e.GetConcatenatedMessages().contains(
                    "Cannot load row 2 into \"t\": NOT NULL constraint failed: t.i"))
                    << e.GetConcatenatedMessages().ToUtf8();
            }
        }
    }
    // The failure takes away row 1, which was added without error, and the table that Begin
    // created.
    EXPECT_FALSE(Exists("t"));
}

TEST_F(SQLiteBulkLoaderTest, RowsWithoutCommitAreRolledBackAndCommittedOnesStay) {
    // The table exists beforehand, so Begin is called with no statements and loads into it.
    db.Execute(CreateTable("t").front());
    const SQL::Tuple row = {DataValue::MakeInt(1),
                            DataValue::MakeReal(1.5),
                            DataValue::MakeString("x"),
                            DataValue::MakeDate(At(2000, 1, 1)),
                            DataValue::MakeDateTime(At(2000, 1, 1, 1)),
                            DataValue::MakeBool(true)};
    {
        // Two rows are added and no Commit follows; leaving this scope leaves the table empty.
        SQLiteBulkLoader loader(db, dialect, QualifiedName({"t"}), columns);
        loader.Begin();
        loader.Add(row);
        loader.Add(row);
    }
    EXPECT_EQ(0u, Count("t"));
    {
        // A single row followed by Commit stays after the loader's scope ends.
        SQLiteBulkLoader loader(db, dialect, QualifiedName({"t"}), columns);
        loader.Begin();
        loader.Add(row);
        loader.Commit();
    }
    EXPECT_EQ(1u, Count("t"));
}

TEST_F(SQLiteBulkLoaderTest, LoadingIntoAMissingTableIsTableNotFound) {
    SQLiteBulkLoader loader(db, dialect, QualifiedName({"missing"}), columns);
    try {
        // Begin with no create statements throws at once for a missing table, and afterwards no
        // table of that name exists.
        loader.Begin();
        FAIL() << "no exception";
    } catch (const ConnectivityException& e) {
        EXPECT_EQ(DataSourceExceptionType::TableNotFound,
                  e.GetConnectivityErrorInfo().GetDataSourceExceptionType());
        EXPECT_TRUE(e.GetConcatenatedMessages().contains("\"missing\": no such table"))
            << e.GetConcatenatedMessages().ToUtf8();
    }
    EXPECT_FALSE(Exists("missing"));
}

} // namespace
