// What the PostgreSQL dialect writes, run on a real server: awkward rows go in through bulk inserts and
// come back bit for bit; selects, joins, unions and windows give the answers they must.
#include "pg_fixture.h"

#include "postgresbulkloader.h"
#include "velconnect/dialects/bulkinsertwriter.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Fields not set here keep the values DateTime's default constructor gives them.
DateTime Date(int y, int m, int d) {
    DateTime v;
    v.year = y, v.month = m, v.day = d;
    return v;
}

// Milliseconds and microseconds are separate fields, so At(..., 123, 456) means 58.123456 seconds.
DateTime At(int y, int m, int d, int h, int mi, int s, int ms = 0, int us = 0) {
    DateTime v = Date(y, m, d);
    v.hour = h, v.minute = mi, v.second = s, v.millisecond = ms, v.microsecond = us;
    return v;
}

SQL::ColumnDefinition Column(const char* name, DataType type, uint16_t storage = SQL::StorageType::Unknown) {
    return SQL::ColumnDefinition(name, type, storage);
}

// Compares raw bytes, so 0.0 and -0.0 count as different and the smallest denormal must match
// exactly; == would treat both zeros as equal.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// "YYYY-MM-DD HH:MM:SS[.ffffff]" as PostgreSQL writes a timestamp with DateStyle ISO.
DateTime ParseTimestamp(const TString& text) {
    // Static, so the pattern is built once; group 7, the fraction, is optional.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d\\d)-(\\d\\d) (\\d\\d):(\\d\\d):(\\d\\d)(?:\\.(\\d{1,6}))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    EXPECT_TRUE(m.hasMatch()) << text.ToUtf8();
    // The fraction is right-padded to six digits, so ".25" becomes 250000 and splits into 250 ms
    // and 0 us. A missing fraction pads to "000000", giving 0.
    const int fraction = m.captured(7).leftJustified(6, u'0').toInt();
    return At(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
              m.captured(5).toInt(), m.captured(6).toInt(), fraction / 1000, fraction % 1000);
}

// The three special spellings are matched exactly first; every other text is read by strtod.
double ParseReal(const TString& text) {
    if (text == "Infinity")
        return HUGE_VAL;
    if (text == "-Infinity")
        return -HUGE_VAL;
    if (text == "NaN")
        return std::nan("");
    return std::strtod(text.ToUtf8().c_str(), nullptr);
}

class PostgresRoundTrip : public pgtest::ServerTest {
protected:
    void SetUp() override {
        // When the base SetUp marks the test skipped, nothing else is built.
        ServerTest::SetUp();
        if (IsSkipped())
            return;
        // Only id is NOT NULL (see 134). Each row pushes one or more columns to an edge: quotes
        // and statement-like text, multibyte UTF-8, INT64 limits, 9007199254740993 (2^53 + 1,
        // which a double cannot hold), the smallest denormal, -0.0, infinities, NaN, leap days,
        // and years 1, 1582 and 9999.
        columns = {Column("id", DataType::Int, SQL::StorageType::Int),
                   Column("name", DataType::String),
                   Column("big", DataType::Int, SQL::StorageType::BigInt),
                   Column("amount", DataType::Real),
                   Column("born", DataType::Date),
                   Column("seen", DataType::DateTime),
                   Column("flag", DataType::Bool),
                   Column("code", DataType::String, SQL::StorageType::String)};
        // ColumnTypesAreTheOnesAUserExpects relies on this: it expects is_nullable NO and a
        // refused NULL insert.
        columns[0].nullable = false;
        using V = DataValue;
        const auto text = [](const char* utf8) {
            return V::MakeString(QString::fromUtf8(utf8));
        };
        // Row 3 is NULL in every column but id. Id -4 makes row 4 the first once ordered by id, so
        // the order is -4, 1, 2, 3, 5 ... 11.
        rows = {
            {V::MakeInt(1), text("O'Brien"), V::MakeInt(INT64_MAX), V::MakeReal(1.0 / 3),
             V::MakeDate(Date(2024, 2, 29)), V::MakeDateTime(At(2024, 2, 29, 23, 59, 58, 123, 456)),
             V::MakeBool(true), text("0042")},
            {V::MakeInt(2), text("Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"),
             V::MakeInt(INT64_MIN), V::MakeReal(0.1 + 0.2), V::MakeDate(Date(1, 1, 1)),
             V::MakeDateTime(At(1970, 1, 1, 0, 0, 0, 0, 1)), V::MakeBool(false),
             text("say \"hi\"'); DROP TABLE t; --")},
            {V::MakeInt(3), V::Null(DataType::String), V::Null(DataType::Int), V::Null(DataType::Real),
             V::Null(DataType::Date), V::Null(DataType::DateTime), V::Null(DataType::Bool),
             V::Null(DataType::String)},
            {V::MakeInt(-4), text("''"), V::MakeInt(-1), V::MakeReal(-2.5e300),
             V::MakeDate(Date(9999, 12, 31)), V::MakeDateTime(At(9999, 12, 31, 23, 59, 59, 999, 999)),
             V::MakeBool(true), text("")},
            {V::MakeInt(5), text("line\r\nbreak\ttab\r"), V::MakeInt(9007199254740993),
             V::MakeReal(4.9406564584124654e-324), V::MakeDate(Date(1899, 12, 30)),
             V::MakeDateTime(At(1, 1, 1, 0, 0, 0)), V::MakeBool(false), text("%1 %%")},
            {V::MakeInt(6), text("C:\\temp\\new\\'quoted'\\"), V::MakeInt(0), V::MakeReal(-0.0),
             V::MakeDate(Date(2000, 2, 29)), V::MakeDateTime(At(2000, 2, 29, 12, 0, 0, 500)),
             V::MakeBool(true), text("\\")},
            {V::MakeInt(7), text("\xE2\x80\xAE\xC2\xA0\x7F"), V::MakeInt(1), V::MakeReal(HUGE_VAL),
             V::MakeDate(Date(1970, 1, 1)), V::MakeDateTime(At(2038, 1, 19, 3, 14, 8)), V::MakeBool(false),
             text("E'x'")},
            {V::MakeInt(8), text("$$ $1 :x ?"), V::MakeInt(-9), V::MakeReal(-HUGE_VAL),
             V::MakeDate(Date(1, 12, 31)), V::MakeDateTime(At(2024, 12, 31, 1, 2, 3, 4)), V::MakeBool(true),
             text("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD")},
            {V::MakeInt(9), text("nan"), V::MakeInt(42), V::MakeReal(std::nan("")),
             V::MakeDate(Date(2024, 1, 1)), V::MakeDateTime(At(2024, 1, 1, 0, 0, 0)), V::MakeBool(false),
             text("Infinity")},
            {V::MakeInt(10), text("max"), V::MakeInt(7), V::MakeReal(std::numeric_limits<double>::max()),
             V::MakeDate(Date(1582, 10, 15)), V::MakeDateTime(At(1582, 10, 15, 0, 0, 0)), V::MakeBool(true),
             text("min")},
            {V::MakeInt(11), text("tiny"), V::MakeInt(8), V::MakeReal(std::numeric_limits<double>::min()),
             V::MakeDate(Date(2024, 2, 28)), V::MakeDateTime(At(2024, 2, 28, 0, 0, 0, 1)), V::MakeBool(true),
             text("17 digits")},
        };
    }

    // The create statements run first, then every bulk insert statement. The statements are kept
    // in the member so tests can count them.
    void CreateAndLoad(size_t maxLength) {
        for (const TString& sql : dialect.FormatCreateTable(QualifiedName({"t"}), false, false, columns))
            db->Execute(sql);
        statements =
            dialect.FormatBulkInsert(dialect.QuoteIdentifier(QualifiedName({"t"})), columns, rows, maxLength);
        for (const TString& sql : statements)
            db->Execute(sql);
    }

    // Every row of t, ordered by id, compared value by value with what was inserted.
    void ExpectTableHoldsRows() {
        const TString from = dialect.QuoteIdentifier(TString("t"));
        const TString order = dialect.FormatOrderBy("\"id\"", Expression::TYPE_INT, SortDirection::Ascending);
        std::vector<TString> members;
        for (const SQL::ColumnDefinition& c : columns)
            members.push_back(dialect.QuoteIdentifier(c.name));
        // A topN of -1 with SortUnits::Rows is how these tests select every row.
        const std::vector<PostgresConnection::Row> got = db->Query(dialect.FormatSelect(
            TString::Join(members, ", "), &from, nullptr, nullptr, nullptr, &order, -1, SortUnits::Rows));
        // A copy of the inserted rows is sorted by id to line up with the ORDER BY. Ids are small
        // integers, so comparing them through AsReal keeps their order.
        std::vector<SQL::Tuple> expected = rows;
        std::sort(expected.begin(), expected.end(),
                  [](const SQL::Tuple& a, const SQL::Tuple& b) { return a[0].AsReal() < b[0].AsReal(); });
        ASSERT_EQ(got.size(), expected.size());
        for (size_t r = 0; r < got.size(); ++r) {
            for (size_t c = 0; c < columns.size(); ++c) {
                const DataValue& want = expected[r][c];
                const PostgresConnection::Value& have = got[r][c];
                // Labels any failure below with the row index, the column name and the text the
                // server returned.
                SCOPED_TRACE("row " + std::to_string(r) + " column " + columns[c].name.ToUtf8() + ": " +
                             have.text.ToUtf8());
                if (want.IsNull()) {
                    EXPECT_TRUE(have.IsNull());
                    continue;
                }
                ASSERT_FALSE(have.IsNull());
                switch (want.GetType()) {
                // Integers are compared as the server's text against the value's own string form,
                // so INT64_MIN and 2^53 + 1 must come back digit for digit.
                case DataType::Int:
                    EXPECT_EQ(have.text, want.AsString());
                    break;
                case DataType::Bool:
                    // PostgreSQL's text output for a boolean is t or f.
                    EXPECT_EQ(have.text, want.AsString() == "true" ? TString("t") : TString("f"));
                    break;
                case DataType::Real: {
                    const double value = ParseReal(have.text);
                    // NaN can only be checked for being NaN. Every other real must match bit for
                    // bit, which covers -0.0, denormals and both infinities.
                    if (std::isnan(want.AsReal()))
                        EXPECT_TRUE(std::isnan(value));
                    else
                        EXPECT_TRUE(SameBits(value, want.AsReal())) << value << " vs " << want.AsReal();
                    break;
                }
                case DataType::Date:
                    EXPECT_EQ(have.text, want.AsString());
                    break;
                case DataType::DateTime:
                    // The server text is parsed and reformatted in ISO form, so the check does not
                    // hinge on how many fraction digits the server prints.
                    EXPECT_EQ(ParseTimestamp(have.text).Format(DatePattern::DateTimeISO,
                                                               TLocale::GetISODefaultLocale()),
                              want.AsString());
                    break;
                default:
                    EXPECT_EQ(have.text, want.AsString());
                }
            }
        }
    }

    SQL::Columns columns;
    std::vector<SQL::Tuple> rows;
    // Holds the SQL produced by the last CreateAndLoad, for the statement-count checks.
    std::vector<TString> statements;
};

TEST_F(PostgresRoundTrip, OneBulkInsertStatementGivesBackEveryValue) {
    CreateAndLoad(0);
    // With a maximum length of 0 every row goes into one statement.
    EXPECT_EQ(statements.size(), 1u);
    ExpectTableHoldsRows();
}

TEST_F(PostgresRoundTrip, LengthBoundedBulkInsertGivesBackEveryValue) {
    CreateAndLoad(300);
    // With a 300 limit the eleven rows need at least four statements.
    EXPECT_GE(statements.size(), 4u);
    for (const TString& s : statements)
        EXPECT_TRUE(s.size() < 300 || !s.contains(",\n\t(")) << s.ToUtf8();
    ExpectTableHoldsRows();
}

TEST_F(PostgresRoundTrip, PipelinedBulkInsertGivesBackEveryValue) {
    for (const TString& sql : dialect.FormatCreateTable(QualifiedName({"t"}), false, false, columns))
        db->Execute(sql);
    // The writer's statements go out with Send inside a pipeline. EndPipeline must leave pipeline
    // mode before the plain query in ExpectTableHoldsRows runs.
    db->BeginPipeline();
    // The callback receives each finished statement as UTF-8 text.
    BulkInsertWriterUtf8 writer(dialect, "\"t\"", columns, 300, [&](std::string&& sql) { db->Send(sql); });
    for (const SQL::Tuple& row : rows)
        writer.Add(row);
    // Finish sends whatever rows are still buffered in the writer.
    writer.Finish();
    db->EndPipeline();
    EXPECT_FALSE(db->InPipeline());
    ExpectTableHoldsRows();
}

// Batches of one row, of a few, of exactly every row and of more than every row.
TEST_F(PostgresRoundTrip, BulkLoaderGivesBackEveryValue) {
    // Batch sizes 11 and 12 only mean "exactly every row" and "more than every row" while there
    // are eleven rows.
    ASSERT_EQ(rows.size(), 11u);
    for (const size_t batch : {1, 4, 11, 12}) {
        SCOPED_TRACE("rows per statement " + std::to_string(batch));
        // Begin receives the CREATE TABLE statements. The table is dropped after each pass so the
        // next batch size starts from scratch.
        PostgresBulkLoader loader(*db, dialect, QualifiedName({"t"}), columns, batch);
        loader.Begin(dialect.FormatCreateTable(QualifiedName({"t"}), false, false, columns));
        for (const SQL::Tuple& row : rows)
            loader.Add(row);
        loader.Commit();
        EXPECT_EQ(loader.RowCount(), 11u);
        ExpectTableHoldsRows();
        db->Execute("DROP TABLE t");
    }
}

// Values the loader does not write the common way (texts that look like array syntax, years outside 1 to
// 9999, reals written with a set number of decimals, times) are stored as the dialect's INSERT stores them.
TEST_F(PostgresRoundTrip, BulkLoaderStoresWhatTheInsertTextStores) {
    columns = {Column("id", DataType::Int), Column("s", DataType::String), Column("d", DataType::Date),
               Column("r", DataType::Real), Column("tm", DataType::Time),  Column("ts", DataType::DateTime)};
    Time quarter;
    quarter.hour = 8, quarter.minute = 5, quarter.millisecond = 250;
    using V = DataValue;
    // The real values built with extra arguments, the years 0, -99 and 10000, text that looks like
    // NULL or an array, and a Time with milliseconds are the cases named in the comment above.
    rows = {
        {V::MakeInt(1), V::MakeString("NULL"), V::MakeDate(Date(0, 3, 1)), V::MakeReal(1.0 / 3, 1, 3),
         V::MakeTime(quarter), V::MakeDateTime(At(0, 12, 31, 23, 59, 59, 999, 999))},
        {V::MakeInt(2), V::MakeString("{a,b}"), V::MakeDate(Date(-99, 1, 1)), V::MakeReal(2.5, 1, 2),
         V::MakeTime(Time()), V::MakeDateTime(At(10000, 1, 1, 0, 0, 0))},
        {V::MakeInt(3), V::MakeString(" padded , \"quoted\" \\ "), V::MakeDate(Date(10000, 1, 1)),
         V::MakeReal(-0.0), V::Null(DataType::Time), V::MakeDateTime(At(1, 1, 1, 0, 0, 0, 0, 1))},
        {V::MakeInt(4), V::MakeString(QString::fromUtf8("\xC3\xA9 \"} {\\")), V::MakeDate(Date(1, 1, 1)),
         V::MakeReal(1e-310), V::MakeTime(quarter), V::Null(DataType::DateTime)},
        {V::MakeInt(5), V::MakeString(""), V::Null(DataType::Date), V::MakeReal(123456789.125, 9, 0),
         V::MakeTime(quarter), V::MakeDateTime(At(2024, 2, 29, 12, 0, 0, 5))},
    };
    // Both tables get the same definition. by_text is filled by the dialect's INSERT and by_loader
    // by the loader in batches of two, so any difference is the loader's.
    for (const char* table : {"by_text", "by_loader"})
        for (const TString& sql :
             dialect.FormatCreateTable(QualifiedName({TString(table)}), false, false, columns))
            db->Execute(sql);
    for (const TString& sql : dialect.FormatBulkInsert("\"by_text\"", columns, rows, 0))
        db->Execute(sql);
    PostgresBulkLoader loader(*db, dialect, QualifiedName({"by_loader"}), columns, 2);
    // Begin gets no statements here because both tables already exist.
    loader.Begin();
    for (const SQL::Tuple& row : rows)
        loader.Add(row);
    loader.Commit();

    // Every non-id column is cast to text, so the comparison is of what the server stored, not of
    // how the client reads a typed value.
    const TString all = "SELECT id, s, d::text, r::text, tm::text, ts::text FROM ";
    const std::vector<PostgresConnection::Row> text = db->Query(all + "by_text ORDER BY id"),
                                               loaded = db->Query(all + "by_loader ORDER BY id");
    ASSERT_EQ(loaded.size(), 5u);
    ASSERT_EQ(text.size(), 5u);
    for (size_t r = 0; r < 5; ++r)
        for (size_t c = 0; c < 6; ++c) {
            EXPECT_EQ(loaded[r][c].IsNull(), text[r][c].IsNull()) << r << " " << c;
            EXPECT_EQ(loaded[r][c].text, text[r][c].text) << r << " " << c;
        }
    // Spelled out for the awkward ones.
    EXPECT_EQ(loaded[0][1].text, TString("NULL"));
    EXPECT_FALSE(loaded[0][1].IsNull());
    // Year 0 is stored as 1 BC and year -99 as 100 BC (see 337): the year is shifted by one going
    // below year 1.
    EXPECT_EQ(loaded[0][2].text, TString("0001-03-01 BC"));
    // The real built with 1.0 / 3 is stored as 0.333, and the one at 345 as 123456789, so the
    // loader must write the same rounded text as the INSERT.
    EXPECT_EQ(loaded[0][3].text, TString("0.333"));
    // 250 ms prints as .25, because the server drops trailing zeros.
    EXPECT_EQ(loaded[0][4].text, TString("08:05:00.25"));
    EXPECT_EQ(loaded[1][1].text, TString("{a,b}"));
    EXPECT_EQ(loaded[1][2].text, TString("0100-01-01 BC"));
    EXPECT_EQ(loaded[1][5].text, TString("10000-01-01 00:00:00"));
    EXPECT_EQ(loaded[2][1].text, TString(" padded , \"quoted\" \\ "));
    // -0.0 keeps its sign in the stored double.
    EXPECT_EQ(loaded[2][3].text, TString("-0"));
    EXPECT_EQ(loaded[3][1].text, TString(QString::fromUtf8("\xC3\xA9 \"} {\\")));
    EXPECT_TRUE(loaded[3][5].IsNull());
    EXPECT_EQ(loaded[4][1].text, TString(""));
    EXPECT_FALSE(loaded[4][1].IsNull());
    EXPECT_EQ(loaded[4][3].text, TString("123456789"));
}

TEST_F(PostgresRoundTrip, ColumnTypesAreTheOnesAUserExpects) {
    CreateAndLoad(0);
    const auto types =
        db->Query("SELECT column_name, data_type, is_nullable FROM information_schema.columns "
                  "WHERE table_schema = current_schema() AND table_name = 't' ORDER BY ordinal_position");
    std::vector<std::string> got;
    for (const auto& row : types)
        got.push_back(row[0].text.ToUtf8() + " " + row[1].text.ToUtf8() + " " + row[2].text.ToUtf8());
    // Every Int column becomes bigint whatever its storage hint. The code column with a String
    // storage hint is still text.
    EXPECT_EQ(got, (std::vector<std::string>{"id bigint NO", "name text YES", "big bigint YES",
                                             "amount double precision YES", "born date YES",
                                             "seen timestamp without time zone YES", "flag boolean YES",
                                             "code text YES"}));
    // The NOT NULL column refuses a NULL, with the server's own classification.
    try {
        db->Execute(
            dialect.FormatInsert(QualifiedName({"t"}), {columns[0]}, {DataValue::Null(DataType::Int)}));
        FAIL() << "a NULL went into a NOT NULL column";
    } catch (const ConnectivityException& e) {
        // 23502 is the standard SQLSTATE for a not-null violation.
        EXPECT_EQ(e.GetConnectivityErrorInfo().GetSQLState(), TString("23502"));
    }
}

TEST_F(PostgresRoundTrip, LiteralsInExpressionsKeepTheirType) {
    const auto type = [&](const DataValue& v) {
        // pg_typeof reports the type the literal carries in an expression.
        return Eval("pg_typeof(" + dialect.FormatDataValue(v) + ")");
    };
    EXPECT_EQ(type(DataValue::MakeDate(Date(2024, 2, 29))), TString("date"));
    EXPECT_EQ(type(DataValue::MakeDateTime(At(2024, 2, 29, 1, 2, 3))),
              TString("timestamp without time zone"));
    EXPECT_EQ(type(DataValue::MakeBool(true)), TString("boolean"));
    EXPECT_EQ(type(DataValue::MakeReal(HUGE_VAL)), TString("double precision"));
    Time t;
    t.hour = 8, t.minute = 5, t.millisecond = 250;
    // Adding an interval only works on a typed time literal: 08:05:00.25 plus one hour is
    // 09:05:00.25.
    EXPECT_EQ(Eval(dialect.FormatDataValue(DataValue::MakeTime(t)) + " + INTERVAL '1 hour'"),
              TString("09:05:00.25"));
    // Year 0 is 1 BC.
    EXPECT_EQ(Eval(dialect.FormatDataValue(DataValue::MakeDate(Date(0, 3, 1)))), TString("0001-03-01 BC"));
    // A backslash means itself whatever standard_conforming_strings says.
    for (const char* setting : {"on", "off"}) {
        // With standard_conforming_strings off, a backslash in a plain '...' literal is an escape.
        // The quoted text must read back unchanged under both settings.
        db->Execute(TString("SET standard_conforming_strings = ") + setting);
        EXPECT_EQ(Eval(dialect.QuoteStringLiteral("a\\'b\\\\")), TString("a\\'b\\\\")) << setting;
        EXPECT_EQ(Eval(dialect.QuoteStringLiteral("it's")), TString("it's")) << setting;
    }
}

TEST_F(PostgresRoundTrip, SelectsWithLimitsRangesAndInSets) {
    CreateAndLoad(0);
    const TString from = "\"t\"";
    const TString order = "\"id\" DESC";
    auto ids = [&](const TString& sql) {
        std::vector<int64_t> out;
        for (const auto& row : db->Query(sql))
            out.push_back(row[0].text.toLongLong());
        return out;
    };
    auto select = [&](const TString* where, const TString* orderBy, double topN, SortUnits units) {
        return ids(dialect.FormatSelect("\"id\"", &from, where, nullptr, nullptr, orderBy, topN, units));
    };
    // Ids descending are 11, 10, 9 ..., so the first two are 11 and 10.
    EXPECT_EQ(select(nullptr, &order, 2, SortUnits::Rows), (std::vector<int64_t>{11, 10}));
    // 11 rows: 20% is 2.2, rounded up to 3.
    EXPECT_EQ(select(nullptr, &order, 20, SortUnits::Percent), (std::vector<int64_t>{11, 10, 9}));
    const TString byFlag = "\"flag\" DESC";
    // Descending puts the NULL first, then the six true rows: the first two with their ties are seven.
    EXPECT_EQ(select(nullptr, &byFlag, 2, SortUnits::RowsWithTies).size(), 7u);
    // 10% of 11 rows is 1.1, rounded up to 2, and the ties on flag again make seven.
    EXPECT_EQ(select(nullptr, &byFlag, 10, SortUnits::PercentWithTies).size(), 7u);
    EXPECT_EQ(select(nullptr, nullptr, 2, SortUnits::RowsWithTies).size(), 2u); // no order, no ties
    const TString positive = "\"id\" > 0";
    // id > 0 leaves 10 rows; 50% of those is 5, so 11 down to 7.
    EXPECT_EQ(select(&positive, &order, 50, SortUnits::Percent), (std::vector<int64_t>{11, 10, 9, 8, 7}));
    // A limit of zero returns no rows.
    EXPECT_EQ(select(nullptr, &order, 0, SortUnits::Rows), (std::vector<int64_t>{}));

    const TString range =
        dialect.FormatRange("\"id\"", DataType::Int, DataValue::MakeInt(2), DataValue::MakeInt(4));
    // There is no id 4 in the rows, so this only shows that 2 is inside the range.
    EXPECT_EQ(select(&range, &order, -1, SortUnits::Rows), (std::vector<int64_t>{3, 2}));
    const TString born =
        dialect.FormatRange("\"born\"", DataType::Date, DataValue::MakeDate(Date(2000, 1, 1)),
                            DataValue::MakeDate(Date(2024, 2, 29)));
    // Row 1's born date is exactly the upper bound, 2024-02-29, and it is returned, so the upper
    // end is inclusive. Rows 11, 9 and 6 fall inside.
    EXPECT_EQ(select(&born, &order, -1, SortUnits::Rows), (std::vector<int64_t>{11, 9, 6, 1}));
    const TString seen =
        dialect.FormatRange("\"seen\"", DataType::DateTime, DataValue::Null(DataType::DateTime),
                            DataValue::MakeDateTime(At(1970, 1, 1, 0, 0, 0, 0, 1)));
    // A NULL lower bound leaves the range open below, giving years 1582, 1 and the bound itself.
    // Row 3, whose seen is NULL, is not matched.
    EXPECT_EQ(select(&seen, &order, -1, SortUnits::Rows), (std::vector<int64_t>{10, 5, 2}));

    using namespace Expression;
    const Function* in = dialect.TryResolveFunction(SYSFN_IN_SET, {TYPE_INT, TYPE_INT, TYPE_INT});
    const Function* notIn = dialect.TryResolveFunction(SYSFN_NOT_IN_SET, {TYPE_INT, TYPE_INT, TYPE_INT});
    ASSERT_TRUE(in && notIn);
    // Format takes the tested expression first and the set members after it. 70 matches no row.
    const TString inWhere = in->Format({"\"id\"", "1", "5", "70"}, false);
    const TString notInWhere = notIn->Format({"\"id\"", "1", "2", "3", "4", "5", "6", "7", "8"}, false);
    EXPECT_EQ(select(&inWhere, &order, -1, SortUnits::Rows), (std::vector<int64_t>{5, 1}));
    // NOT IN 1 to 8 leaves 11, 10, 9 and -4.
    EXPECT_EQ(select(&notInWhere, &order, -1, SortUnits::Rows), (std::vector<int64_t>{11, 10, 9, -4}));
}

TEST_F(PostgresRoundTrip, JoinsUnionsAndWindows) {
    CreateAndLoad(0);
    const SQL::Columns tagColumns = {Column("id", DataType::Int), Column("tag", DataType::String)};
    for (const TString& sql : dialect.FormatCreateTable(QualifiedName({"tags"}), true, true, tagColumns))
        db->Execute(sql);
    // The tags table holds ids 1, 5 and 99; only 1 and 5 exist in t.
    for (const TString& sql :
         dialect.FormatInsert("\"tags\"", tagColumns,
                              {{DataValue::MakeInt(1), DataValue::MakeString("first")},
                               {DataValue::MakeInt(5), DataValue::MakeString("fifth")},
                               {DataValue::MakeInt(99), DataValue::MakeString("orphan")}}))
        db->Execute(sql);

    const TString on = "t.\"id\" = g.\"id\"";
    const TString left = dialect.FormatFromClause("\"t\"", "t"),
                  right = dialect.FormatFromClause("\"tags\"", "g");
    auto count = [&](SQLJoinType type, const TString* condition) {
        const TString from = dialect.FormatJoin(left, right, type, condition);
        return db
            ->QueryValue(dialect.FormatSelect("COUNT(*)", &from, nullptr, nullptr, nullptr, nullptr, -1,
                                              SortUnits::Rows))
            .text.toLongLong();
    };
    // Inner finds 1 and 5. Left keeps all 11 rows of t. Right keeps the 3 tag rows. Full gives 2
    // matches plus 9 unmatched t rows plus the orphan, 12.
    EXPECT_EQ(count(SQLJoinType::Inner, &on), 2);
    EXPECT_EQ(count(SQLJoinType::Left, &on), 11);
    EXPECT_EQ(count(SQLJoinType::Right, &on), 3);
    EXPECT_EQ(count(SQLJoinType::Full, &on), 12);
    // With no condition every join type pairs every row: 11 x 3 = 33.
    EXPECT_EQ(count(SQLJoinType::Inner, nullptr), 33);
    EXPECT_EQ(count(SQLJoinType::Left, nullptr), 33);
    EXPECT_EQ(count(SQLJoinType::Cross, nullptr), 33);

    const TString fromT = left;
    // With true, only the row whose name is NULL is returned, so this form treats NULL as equal to
    // NULL.
    const TString isDistinct =
        dialect.FormatIsDistinct("t.\"name\"", "NULL", Expression::TYPE_STR, SQLJoinType::Inner, true);
    EXPECT_EQ(db->QueryValue(dialect.FormatSelect("t.\"id\"", &fromT, &isDistinct, nullptr, nullptr, nullptr,
                                                  -1, SortUnits::Rows))
                  .text,
              TString("3"));
    const TString distinct =
        dialect.FormatIsDistinct("t.\"code\"", "'min'", Expression::TYPE_STR, SQLJoinType::Inner, false);
    EXPECT_EQ(db->QueryValue(dialect.FormatSelect("COUNT(*)", &fromT, &distinct, nullptr, nullptr, nullptr,
                                                  -1, SortUnits::Rows))
                  .text,
              TString("10"));

    const TString united =
        dialect.FormatUnion({"\"t\"", "\"tags\""}, {{{"id", "key"}}, {{"id", "key"}}}, false, "u");
    EXPECT_EQ(db->QueryValue("SELECT COUNT(*) FROM " + united).text, TString("12")); // 1 and 5 appear in both
    // UNION ALL keeps the duplicates: 11 + 3 = 14.
    const TString unitedAll = dialect.FormatUnion({"\"t\"", "\"tags\""}, {{{"id", "key"}}, {}}, true, "u");
    EXPECT_EQ(db->QueryValue("SELECT COUNT(*) FROM " + unitedAll).text, TString("14"));

    // The sums at 498 are a running total over the ids in order: -4, then -4 + 1 = -3, then -3 + 2
    // = -1, and so on up to 58.
    const TString frame = dialect.FormatFrame(true, {0, true}, {0, false});
    const TString running = dialect.FormatWindowFunction("SUM(\"id\")", {}, {"\"id\""}, frame);
    const TString from = "\"t\"", order = "\"id\"";
    std::vector<int64_t> sums;
    for (const auto& row :
         db->Query(dialect.FormatSelect(dialect.FormatSelectMember(running, "\"s\""), &from, nullptr, nullptr,
                                        nullptr, &order, -1, SortUnits::Rows)))
        sums.push_back(row[0].text.toLongLong());
    EXPECT_EQ(sums, (std::vector<int64_t>{-4, -3, -1, 2, 7, 13, 20, 28, 37, 47, 58}));
    // Partitioned by flag and ordered by id, with one row on each side. The first row by id is -4,
    // whose true partition goes -4, 1, 6 ..., so its frame holds -4 and 1, which counts 2.
    const TString centred = dialect.FormatWindowFunction("COUNT(*)", {"\"flag\""}, {"\"id\""},
                                                         dialect.FormatFrame(true, {-1, false}, {1, false}));
    EXPECT_EQ(db->QueryValue(dialect.FormatSelect(centred, &from, nullptr, nullptr, nullptr, &order, 1,
                                                  SortUnits::Rows))
                  .text,
              TString("2"));
}

TEST_F(PostgresRoundTrip, OtherStatementsRun) {
    CreateAndLoad(0);
    const TString where = "\"id\" = 3";
    // The literal holds an apostrophe and a backslash, and both must read back unchanged.
    db->Execute(
        dialect.FormatUpdate("\"t\"", "\"name\"", dialect.QuoteStringLiteral("Ann's \\"), "\"id\"", "3"));
    EXPECT_EQ(db->QueryValue("SELECT name FROM t WHERE id = 3").text, TString("Ann's \\"));
    // Deleting row 3 leaves 10 rows.
    db->Execute(dialect.FormatDelete("\"t\"", &where));
    EXPECT_EQ(db->QueryValue("SELECT COUNT(*) FROM t").text, TString("10"));

    const TString from = "\"t\"", into = "\"copy\"";
    for (const TString& sql : dialect.FormatSelectInto("\"id\", \"name\"", {}, &from, nullptr, nullptr,
                                                       nullptr, nullptr, -1, SortUnits::Rows, &into))
        db->Execute(sql);
    EXPECT_EQ(db->QueryValue("SELECT COUNT(*) FROM copy").text, TString("10"));
    const TString positive = "\"id\" > 0", byId = "\"id\"";
    // Appends the first row by id among ids above 0, which is id 1, so id 1 is now in copy twice.
    for (const TString& sql : dialect.FormatAppendInto("\"id\", \"name\"", {}, &from, &positive, nullptr,
                                                       nullptr, &byId, 1, SortUnits::Rows, &into))
        db->Execute(sql);
    EXPECT_EQ(db->QueryValue("SELECT COUNT(*) FROM copy WHERE id = 1").text, TString("2"));
    db->Execute(dialect.FormatInsertIntoSelect(QualifiedName({"copy"}), "SELECT 99, 'x'"));
    db->Execute(dialect.FormatCreateIndex("ix", QualifiedName({"copy"}), Column("id", DataType::Int)));
    for (const TString& sql : dialect.FormatExplainPlan("SELECT * FROM copy WHERE id = 99"))
        EXPECT_FALSE(db->Query(sql).empty());
    // The statement with parameter markers is prepared as bigint and text, then executed with 100
    // and 'p'.
    const TString prepared = dialect.FormatInsertParameterMarker(
        QualifiedName({"copy"}), {Column("id", DataType::Int), Column("name", DataType::String)});
    db->Execute("PREPARE ins(bigint, text) AS " + prepared + "; EXECUTE ins(100, 'p')");
    EXPECT_EQ(db->QueryValue("SELECT name FROM copy WHERE id = 100").text, TString("p"));
    for (const TString& sql :
         dialect.FormatInitialSQL("CREATE TABLE s(a text);\r\nINSERT INTO s VALUES (';');  \r\n"
                                  "INSERT INTO s VALUES ('2');\n"))
        db->Execute(sql);
    EXPECT_EQ(db->QueryValue("SELECT COUNT(*) FROM s").text, TString("2"));
    // A name longer than PostgreSQL keeps is cut the way the server would cut it.
    const TString longName = QString(70, u'n');
    db->Execute("CREATE TABLE " + dialect.QuoteIdentifier(dialect.MangleIdentifier(longName)) + " (a int)");
    EXPECT_EQ(db->QueryValue("SELECT COUNT(*) FROM " + dialect.QuoteIdentifier(longName)).text, TString("0"));
    for (const TString& sql : dialect.FormatDropTable("\"copy\""))
        db->Execute(sql);
    // Once copy is dropped, selecting from it throws.
    EXPECT_THROW(db->Query("SELECT * FROM copy"), ConnectivityException);
}

TEST_F(PostgresRoundTrip, CopyInLoadsTextFormatRows) {
    db->Execute("CREATE TABLE c(a bigint, b text)");
    // COPY text format: tab-separated fields, \N for NULL, \t for an escaped tab.
    db->CopyIn("COPY c FROM STDIN", "1\tone\n2\t\\N\n3\ttab\\there\n");
    EXPECT_EQ(db->QueryValue("SELECT string_agg(coalesce(b, '<null>'), '|' ORDER BY a) FROM c").text,
              TString("one|<null>|tab\there"));
    // The bad row fails the whole COPY, so none of it is kept and the count stays 3.
    EXPECT_THROW(db->CopyIn("COPY c FROM STDIN", "x\ty\n"), ConnectivityException);
    EXPECT_EQ(db->QueryValue("SELECT COUNT(*) FROM c").text, TString("3"));
    // A COPY through the plain calls is refused and leaves the connection usable.
    for (const char* copy : {"COPY c FROM STDIN", "COPY c TO STDOUT", "SELECT 1; COPY c TO STDOUT"}) {
        try {
            // Each form is refused as UnsupportedOperation, including a COPY behind a SELECT in
            // one string, and the count query after it still runs on the same connection.
            db->Execute(copy);
            ADD_FAILURE() << copy;
        } catch (const ConnectivityException& e) {
            EXPECT_EQ(e.GetType(), DataSourceExceptionType::UnsupportedOperation) << copy;
        }
        EXPECT_EQ(db->QueryValue("SELECT COUNT(*) FROM c").text, TString("3")) << copy;
    }
}

} // namespace
