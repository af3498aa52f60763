// Statements, clauses and literals of the generic statement dialect.
#include "testsqldialect.h"

#include "velconnect/dialects/sqlfunctions.h"

#include "core/logging.h"

#include <gtest/gtest.h>

using namespace Expression;

namespace {
// Storage defaults to Unknown, which lets the type cases reach the fallback chosen by data type
// alone.
SQL::ColumnDefinition Column(const char* name, DataType type, uint16_t storage = SQL::StorageType::Unknown) {
    return SQL::ColumnDefinition(name, type, storage);
}

// Each test gets a fresh dialect, so SetMaxIdentifierBytes or AddFunction2 in one test cannot
// reach another.
class SQLDialectTest : public ::testing::Test {
protected:
    TestSQLDialect dialect;
};

TEST_F(SQLDialectTest, QuotesIdentifiersAndLiteralsByDoublingTheQuote) {
    EXPECT_EQ(dialect.QuoteIdentifier(TString("say \"hi\"")), TString("\"say \"\"hi\"\"\""));
    EXPECT_EQ(dialect.QuoteStringLiteral("O'Brien"), TString("'O''Brien'"));
    EXPECT_EQ(dialect.QuoteStringLiteral("''"), TString("''''''"));
    EXPECT_EQ(dialect.QuoteIdentifier(QualifiedName({"db", "sch\"ema", "t"})),
              TString("\"db\".\"sch\"\"ema\".\"t\""));
    EXPECT_EQ(dialect.FormatNULL(DataType::Date), TString("NULL"));
    // Booleans are written as comparisons so they can stand wherever a condition is expected.
    EXPECT_EQ(dialect.FormatTrueFalse(true), TString("(1=1)"));
    EXPECT_EQ(dialect.FormatTrueFalse(false), TString("(1=0)"));
    // With true, a separate NOT b test keeps an unknown b as NULL; with false, anything that is
    // not true becomes 0.
    EXPECT_EQ(dialect.FormatBoolAsValue("b", true),
              TString("(CASE WHEN b THEN 1 WHEN NOT b THEN 0 ELSE NULL END)"));
    EXPECT_EQ(dialect.FormatBoolAsValue("b", false), TString("(CASE WHEN b THEN 1 ELSE 0 END)"));
    EXPECT_EQ(dialect.FormatIsNull(L"x"), TString("(x IS NULL)"));
    EXPECT_EQ(dialect.FormatIsNotNull(L"x"), TString("(x IS NOT NULL)"));
}

// A negative topN writes no TOP; a fractional row count truncates, as 10.9 becomes 10, WithTies
// adds no text in this dialect, and percent values print shortened, as 33.3333333 becomes 33.3333.
TEST_F(SQLDialectTest, SelectWritesTopFormsAndOnlyTheClausesGiven) {
    const TString from = "t", where = "a > 1", group = "a", having = "COUNT(*) > 1", order = "a";
    struct Case {
        double topN;
        SortUnits units;
        const char* expected;
    } cases[] = {
        {-1, SortUnits::Rows, "SELECT a"},
        {10, SortUnits::Rows, "SELECT TOP 10 a"},
        {10.9, SortUnits::RowsWithTies, "SELECT TOP 10 a"},
        {12.5, SortUnits::Percent, "SELECT TOP 12.5 PERCENT a"},
        {33.3333333, SortUnits::PercentWithTies, "SELECT TOP 33.3333 PERCENT a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialect.FormatSelect("a", nullptr, nullptr, nullptr, nullptr, nullptr, c.topN, c.units),
                  TString(c.expected))
            << c.topN;
    // Clauses passed as null pointers are left out; each clause given starts its own line in the
    // fixed order FROM, WHERE, GROUP BY, HAVING, ORDER BY.
    EXPECT_EQ(dialect.FormatSelect("a", &from, &where, &group, &having, &order, -1, SortUnits::Rows),
              TString("SELECT a\nFROM t\nWHERE a > 1\nGROUP BY a\nHAVING COUNT(*) > 1\nORDER BY a"));
    EXPECT_EQ(dialect.FormatSelect("a", &from, nullptr, nullptr, nullptr, &order, -1, SortUnits::Rows),
              TString("SELECT a\nFROM t\nORDER BY a"));

    const TString into = "\"copy\"";
    // SELECT INTO puts the INTO line after the select list and before FROM, and returns its
    // statements as a vector, here holding one.
    EXPECT_EQ(dialect.FormatSelectInto("a", {}, &from, nullptr, nullptr, nullptr, nullptr, 5, SortUnits::Rows,
                                       &into),
              std::vector<TString>{"SELECT TOP 5 a\nINTO \"copy\"\nFROM t"});
    // Append writes the SELECT under INSERT INTO its target; a null target throws.
    EXPECT_EQ(dialect.FormatAppendInto("a", {}, &from, &where, nullptr, nullptr, nullptr, -1, SortUnits::Rows,
                                       &into),
              std::vector<TString>{"INSERT INTO \"copy\"\nSELECT a\nFROM t\nWHERE a > 1"});
    EXPECT_THROW(dialect.FormatAppendInto("a", {}, &from, nullptr, nullptr, nullptr, nullptr, -1,
                                          SortUnits::Rows, nullptr),
                 LogicException);
}

// An inner join without a condition becomes CROSS JOIN, outer joins without one get ON 1=1, and a
// cross join drops the given condition and uses the comma form; the right side always starts an
// indented new line.
TEST_F(SQLDialectTest, JoinFormsFollowTheTypeAndTheCondition) {
    const TString on = "l.k = r.k";
    struct Case {
        SQLJoinType type;
        const TString* on;
        const char* expected;
    } cases[] = {
        {SQLJoinType::Inner, &on, "l\n  INNER JOIN r ON l.k = r.k"},
        {SQLJoinType::Inner, nullptr, "l\n  CROSS JOIN r"},
        {SQLJoinType::Left, nullptr, "l\n  LEFT JOIN r ON 1=1"},
        {SQLJoinType::Right, &on, "l\n  RIGHT JOIN r ON l.k = r.k"},
        {SQLJoinType::Full, nullptr, "l\n  FULL JOIN r ON 1=1"},
        {SQLJoinType::Cross, &on, "l,\n  r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialect.FormatJoin("l", "r", c.type, c.on), TString(c.expected)) << int(c.type);
    // An out-of-range join type throws, and both the condition text and the source of the
    // exception are checked.
    try {
        dialect.FormatJoin("l", "r", SQLJoinType(7), &on);
        FAIL() << "an unknown join type must not be written";
    } catch (const LogicException& e) {
        EXPECT_EQ(e.GetCondition(), TString("Unsupported join type"));
        EXPECT_EQ(e.GetSource(), TString("connectors/velconnect/main/db/SQLDialect"));
    }
}

// The spatial column has no type form, so it is left out of the list instead of leaving an empty
// entry; columns follow ",\n\t" and the closing parenthesis sits on its own tabbed line.
TEST_F(SQLDialectTest, CreateTableWritesTemporaryFormsAndSkipsColumnsWithoutAForm) {
    SQL::ColumnDefinition id = Column("id", DataType::Int, SQL::StorageType::Int);
    id.nullable = false;
    const SQL::Columns columns = {id, Column("name", DataType::String, SQL::StorageType::String),
                                  Column("shape", DataType::Spatial)};
    const QualifiedName table({"s", "t"});
    // With both flags false the table is plain; both true gives a global temporary table with ON
    // COMMIT PRESERVE ROWS, and only the first true gives a local temporary table.
    EXPECT_EQ(dialect.FormatCreateTable(table, false, false, columns),
              std::vector<TString>{
                  "CREATE TABLE \"s\".\"t\" (\n\t\"id\" INTEGER NOT NULL,\n\t\"name\" VARCHAR(255)\n\t)"});
    EXPECT_EQ(dialect.FormatCreateTable(table, true, true, columns).front(),
              TString("CREATE GLOBAL TEMPORARY TABLE \"s\".\"t\" (\n\t\"id\" INTEGER NOT NULL,\n\t\"name\" "
                      "VARCHAR(255)\n\t) ON COMMIT PRESERVE ROWS"));
    EXPECT_TRUE(dialect.FormatCreateTable(table, true, false, columns)
                    .front()
                    .startsWith("CREATE LOCAL TEMPORARY TABLE"));
    EXPECT_EQ(dialect.FormatDropTable("\"t\""), std::vector<TString>{"DROP TABLE \"t\""});
}

TEST_F(SQLDialectTest, ColumnTypesFollowDataTypeStorageAndLength) {
    // Applies a change to a copy of the column and returns that copy.
    auto with = [](SQL::ColumnDefinition c, auto&& change) {
        change(c);
        return c;
    };
    // Marks the length as known, with the fixed flag choosing between the CHAR and VARCHAR
    // families.
    auto length = [&](DataType t, uint16_t storage, uint64_t n, bool fixed = false) {
        return with(Column("c", t, storage), [&](SQL::ColumnDefinition& c) {
            c.lengthKnown = true;
            c.length = n;
            c.fixedLength = fixed;
        });
    };
    // Precision is always known; a negative scale marks the scale unknown and stores 0, which
    // leaves DECIMAL(12) with no scale.
    auto exact = [&](uint16_t storage, int precision, int scale) {
        return with(Column("c", DataType::Real, storage), [&](SQL::ColumnDefinition& c) {
            c.precisionKnown = true;
            c.precision = uint8_t(precision);
            c.scaleKnown = scale >= 0;
            c.scale = uint8_t(scale < 0 ? 0 : scale);
        });
    };
    // Integer storage picks the width and falls back to BIGINT; Float storage gives FLOAT(24) and
    // other reals FLOAT(53); Currency caps precision at 18 while Decimal keeps 19; strings default
    // to NVARCHAR(255), wide lengths cap at 16250 and narrow ones at 65000, so 20000 survives only
    // as VARCHAR; Date or Time storage narrows a DateTime.
    struct Case {
        SQL::ColumnDefinition column;
        const char* type;
    } cases[] = {
        {Column("c", DataType::Int, SQL::StorageType::SmallInt), "SMALLINT"},
        {Column("c", DataType::Int, SQL::StorageType::Int), "INTEGER"},
        {Column("c", DataType::Int), "BIGINT"},
        {Column("c", DataType::Real, SQL::StorageType::Float), "FLOAT(24)"},
        {Column("c", DataType::Real), "FLOAT(53)"},
        {Column("c", DataType::Real, SQL::StorageType::Numeric), "FLOAT(53)"}, // precision unknown
        {exact(SQL::StorageType::Numeric, 10, 2), "NUMERIC(10,2)"},
        {exact(SQL::StorageType::Decimal, 12, -1), "DECIMAL(12)"},
        {exact(SQL::StorageType::Currency, 19, 4), "DECIMAL(18,4)"},
        {exact(SQL::StorageType::Decimal, 19, 4), "DECIMAL(19,4)"},
        {Column("c", DataType::String), "NVARCHAR(255)"},
        {Column("c", DataType::String, SQL::StorageType::String), "VARCHAR(255)"},
        {length(DataType::String, SQL::StorageType::WideString, 20000), "NVARCHAR(16250)"},
        {length(DataType::String, SQL::StorageType::String, 20000), "VARCHAR(20000)"},
        {length(DataType::String, SQL::StorageType::String, 70000), "VARCHAR(65000)"},
        {length(DataType::String, SQL::StorageType::String, 3, true), "CHAR(3)"},
        {length(DataType::String, SQL::StorageType::WideString, 3, true), "NCHAR(3)"},
        {Column("c", DataType::DateTime), "TIMESTAMP"},
        {Column("c", DataType::DateTime, SQL::StorageType::Date), "DATE"},
        {Column("c", DataType::DateTime, SQL::StorageType::Time), "TIME"},
        {Column("c", DataType::Date), "DATE"},
        {Column("c", DataType::Bool), "BOOLEAN"},
    };
    // Every column is written as its quoted name, one space and its type.
    for (const Case& c : cases)
        EXPECT_EQ(dialect.FormatColumnDefinition(c.column), "\"c\" " + TString(c.type)) << c.type;
    // A spatial column yields empty text, without even its name, while a tuple column throws.
    EXPECT_EQ(dialect.FormatColumnDefinition(Column("c", DataType::Spatial)), TString());
    EXPECT_THROW(dialect.FormatColumnDefinition(Column("c", DataType::Tuple)), LogicException);
    // For SELECT INTO a definition is only the quoted name, with the inner quote doubled.
    EXPECT_EQ(dialect.FormatColumnDefinitionForSelectInto(Column("c\"", DataType::Int)),
              TString("\"c\"\"\""));
}

// Numbers 0 to 5 give the same forms as Int, Real, String, DateTime, Bool and Date; number 8
// yields empty text.
TEST_F(SQLDialectTest, HostsPassDataTypesByTheirNumbers) {
    // A host hands column definitions over with the type as a number.
    const struct {
        int number;
        const char* definition;
    } cases[] = {{0, "\"c\" BIGINT"},
                 {1, "\"c\" FLOAT(53)"},
                 {2, "\"c\" NVARCHAR(255)"},
                 {3, "\"c\" TIMESTAMP"},
                 {4, "\"c\" BOOLEAN"},
                 {5, "\"c\" DATE"},
                 {8, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(dialect.FormatColumnDefinition(Column("c", static_cast<DataType>(c.number))),
                  TString(c.definition))
            << c.number;
}

// A qualified table name is quoted, while a plain string table such as tbl is written as given;
// VALUES starts a new line indented four spaces.
TEST_F(SQLDialectTest, InsertFormsQuoteNamesAndFormatValues) {
    const SQL::Columns columns = {Column("a", DataType::Int), Column("b", DataType::String)};
    EXPECT_EQ(dialect.FormatInsert(QualifiedName({"t"}), columns,
                                   SQL::Tuple{DataValue::MakeInt(-5), DataValue::MakeString("it's")}),
              TString("INSERT INTO \"t\" (\"a\", \"b\")\n    VALUES (-5, 'it''s')"));
    // A tuple with fewer values than there are columns throws.
    EXPECT_THROW(dialect.FormatInsert(QualifiedName({"t"}), columns, SQL::Tuple{DataValue::MakeInt(1)}),
                 LogicException);
    // The vector form writes one INSERT per tuple, and an empty list of tuples throws.
    const std::vector<TString> perTuple =
        dialect.FormatInsert("tbl", columns,
                             {SQL::Tuple{DataValue::MakeInt(1), DataValue::Null(DataType::String)},
                              SQL::Tuple{DataValue::MakeInt(2), DataValue::MakeString("x")}});
    EXPECT_EQ(perTuple, (std::vector<TString>{"INSERT INTO tbl (\"a\", \"b\")\n    VALUES (1, NULL)",
                                              "INSERT INTO tbl (\"a\", \"b\")\n    VALUES (2, 'x')"}));
    EXPECT_THROW(dialect.FormatInsert("tbl", columns, std::vector<SQL::Tuple>{}), LogicException);
    // One ? marker per column.
    EXPECT_EQ(dialect.FormatInsertParameterMarker(QualifiedName({"s", "t"}), columns),
              TString("INSERT INTO \"s\".\"t\" (\"a\", \"b\")\n    VALUES (?, ?)"));
    EXPECT_EQ(dialect.FormatInsertIntoSelect(QualifiedName({"t"}), "SELECT 1"),
              TString("INSERT INTO \"t\" SELECT 1"));
    EXPECT_EQ(dialect.FormatUpdate("t", "a", "1", "b", "'x'"), TString("UPDATE t SET a = 1 WHERE b = 'x'"));
    const TString where = "a = 1";
    // DELETE is followed by a space before the newline, with or without a WHERE clause.
    EXPECT_EQ(dialect.FormatDelete("t", &where), TString("DELETE \nFROM t\nWHERE a = 1"));
    EXPECT_EQ(dialect.FormatDelete("t", nullptr), TString("DELETE \nFROM t"));
}

// Rows of a bulk insert, in order, taken back out of its statements.
std::vector<TString> RowsOf(const std::vector<TString>& statements, const TString& header) {
    // Strips the header from each statement, after checking that it is there, and splits the rest
    // at the row separator, so each row keeps its closing parenthesis but loses its opening one,
    // matching how expectedRows are built.
    std::vector<TString> rows;
    for (const TString& s : statements) {
        EXPECT_TRUE(s.startsWith(header)) << s.ToUtf8();
        for (const QString& row : s.mid(header.size()).split(",\n\t("))
            rows.push_back(TString(row));
    }
    return rows;
}

// Twelve rows of three letters each, except row 5 with sixty, so that for several limits that row
// alone is too long.
TEST_F(SQLDialectTest, BulkInsertSplitsAtTheLengthLimit) {
    const SQL::Columns columns = {Column("n", DataType::Int), Column("s", DataType::String)};
    std::vector<SQL::Tuple> tuples;
    std::vector<TString> expectedRows;
    for (int i = 0; i < 12; ++i) {
        const TString text = TString(QString(i == 5 ? 60 : 3, QChar(u'a' + i)));
        tuples.push_back({DataValue::MakeInt(i), DataValue::MakeString(text)});
        expectedRows.push_back(TString::Number(i) + ", '" + text + "')");
    }
    const TString header = "INSERT INTO t (\"n\", \"s\")\nVALUES\t(";

    // A limit of 0 puts every row into one statement.
    const std::vector<TString> one = dialect.FormatBulkInsert("t", columns, tuples, 0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one[0].startsWith(header + "0, 'aaa'),\n\t(1, 'bbb'),\n\t(2, 'ccc')"));
    EXPECT_EQ(RowsOf(one, header), expectedRows);

    // For each limit all rows survive in order across statements, and every statement is shorter
    // than the limit unless it holds a single row.
    for (size_t maxLength : {50u, 60u, 75u, 120u}) {
        const std::vector<TString> statements = dialect.FormatBulkInsert("t", columns, tuples, maxLength);
        EXPECT_GT(statements.size(), 1u);
        EXPECT_EQ(RowsOf(statements, header), expectedRows) << maxLength;
        for (const TString& s : statements) {
            const bool singleRow = !s.contains(",\n\t(");
            EXPECT_TRUE(size_t(s.size()) < maxLength || singleRow) << maxLength << ": " << s.ToUtf8();
        }
    }

    // A first row that alone passes the limit is a statement by itself; so is each row here.
    const std::vector<TString> tiny = dialect.FormatBulkInsert("t", columns, tuples, 10);
    EXPECT_EQ(tiny.size(), tuples.size());
    EXPECT_EQ(tiny[0], header + "0, 'aaa')");

    // No tuples, no columns, or a tuple whose size differs from the column count each throw.
    EXPECT_THROW(dialect.FormatBulkInsert("t", columns, {}, 0), LogicException);
    EXPECT_THROW(dialect.FormatBulkInsert("t", {}, tuples, 0), LogicException);
    EXPECT_THROW(dialect.FormatBulkInsert("t", columns, {SQL::Tuple{DataValue::MakeInt(1)}}, 0),
                 LogicException);
}

// The limit is strict: a statement whose length equals maxLength counts as too long, so the second
// row moves on.
TEST_F(SQLDialectTest, BulkInsertStatementsStayStrictlyBelowTheLimit) {
    const SQL::Columns columns = {Column("n", DataType::Int)};
    const std::vector<SQL::Tuple> tuples = {{DataValue::MakeInt(1)}, {DataValue::MakeInt(2)}};
    const TString header = "INSERT INTO t (\"n\")\nVALUES\t(";
    const TString first = header + "1)", both = first + ",\n\t(2)";
    const size_t firstLength = size_t(first.size()), bothLength = size_t(both.size());
    const struct {
        size_t maxLength;
        std::vector<TString> statements;
    } cases[] = {
        {bothLength + 1, {both}},                  // one below the limit: one statement
        {bothLength, {first, header + "2)"}},      // exactly the limit: the second row moves on
        {firstLength + 1, {first, header + "2)"}}, // each row alone fits
        {firstLength, {first, header + "2)"}},     // each row alone reaches it: one statement each
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialect.FormatBulkInsert("t", columns, tuples, c.maxLength), c.statements) << c.maxLength;
}

// A statement ends only at a semicolon that is the last thing on its line apart from spaces and a
// carriage return, outside quotes, comments and dollar-quoted bodies; the semicolon and
// surrounding whitespace are dropped and blank pieces vanish, a dollar quote closes only on its
// own tag, $1 is a parameter, and an unclosed quote keeps the rest as one statement.
TEST_F(SQLDialectTest, InitialSQLSplitsOnlyWhereAStatementEnds) {
    const struct {
        const char* name;
        const char* text;
        std::vector<TString> statements;
    } cases[] = {
        {"semicolons that end a line",
         "SET a = 1;  \r\n  SET b = ';';\r\nSELECT 1",
         {"SET a = 1", "SET b = ';'", "SELECT 1"}},
        {"a semicolon inside a line does not end",
         "SELECT 1; SELECT 2;\n\n\nSELECT 3;\n",
         {"SELECT 1; SELECT 2", "SELECT 3"}},
        {"blank text", " \r\n ", {}},
        {"the last semicolon of the text", "SELECT 1;", {"SELECT 1"}},
        {"text literal across lines",
         "INSERT INTO t VALUES ('a;\nb');\nSELECT 1",
         {"INSERT INTO t VALUES ('a;\nb')", "SELECT 1"}},
        {"doubled quote in a literal", "SELECT 'it''s;\n';\nSELECT 2", {"SELECT 'it''s;\n'", "SELECT 2"}},
        {"quoted identifier", "SELECT \"a;\n\" FROM t;\nSELECT 2", {"SELECT \"a;\n\" FROM t", "SELECT 2"}},
        {"back-quoted identifier", "SELECT `a;\n` FROM t;\nSELECT 2", {"SELECT `a;\n` FROM t", "SELECT 2"}},
        {"line comment", "-- first;\nSELECT 1;\nSELECT 2", {"-- first;\nSELECT 1", "SELECT 2"}},
        {"block comment", "/* a;\n b; */ SELECT 1;\nSELECT 2", {"/* a;\n b; */ SELECT 1", "SELECT 2"}},
        {"dollar-quoted body",
         "CREATE FUNCTION f() AS $$ BEGIN;\n RETURN 1;\n END $$;\nSELECT 1",
         {"CREATE FUNCTION f() AS $$ BEGIN;\n RETURN 1;\n END $$", "SELECT 1"}},
        {"tagged dollar quote", "DO $x$ a;\n $$;\n $x$;\nSELECT 1", {"DO $x$ a;\n $$;\n $x$", "SELECT 1"}},
        {"parameter, not a dollar quote", "SELECT $1;\nSELECT $2;\n", {"SELECT $1", "SELECT $2"}},
        {"an unclosed quote keeps the rest", "SELECT 'a;\nSELECT 2", {"SELECT 'a;\nSELECT 2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialect.FormatInitialSQL(c.text), c.statements) << c.name;
}

// Truncation counts UTF-8 bytes but never cuts a character: at 5 bytes two two-byte characters fit
// in 4, and a limit of 0 means no truncation.
TEST_F(SQLDialectTest, TruncateRemoteAliasKeepsWholeCharactersWithinTheByteLimit) {
    const TString e5 =
        QString::fromUtf8("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"); // five two-byte characters
    EXPECT_EQ(TestSQLDialect::TruncateRemoteAlias(e5, 5), e5.left(2));
    EXPECT_EQ(TestSQLDialect::TruncateRemoteAlias(e5, 0), e5);
    EXPECT_EQ(TestSQLDialect::TruncateRemoteAlias("abc", 10), TString("abc"));
    const TString emoji = QString::fromUtf8("a\xF0\x9F\x98\x80z"); // 'a', a four-byte character, 'z'
    // 'a' takes one byte and the next character four, so 4 bytes keep only 'a' while 5 keep both;
    // that character is two UTF-16 units, hence left(3).
    EXPECT_EQ(TestSQLDialect::TruncateRemoteAlias(emoji, 4), TString("a"));
    EXPECT_EQ(TestSQLDialect::TruncateRemoteAlias(emoji, 5), emoji.left(3));

    // Until a byte limit is set the identifier is unchanged; at 3 bytes one two-byte character
    // fits and a second would need 4.
    EXPECT_EQ(dialect.MangleIdentifier(e5), e5);
    dialect.SetMaxIdentifierBytes(3);
    EXPECT_EQ(dialect.MangleIdentifier(e5), e5.left(1));
    EXPECT_EQ(dialect.MangleTableName("abcdef"), TString("abc"));
}

// Pure ASCII text passes through; otherwise the text becomes x'...', with ASCII characters kept as
// they are and each non-ASCII byte written as two hex digits.
TEST_F(SQLDialectTest, HexEncodingAndAsciiReplacement) {
    EXPECT_EQ(SQLDialect::HexEncodeNonAscii("plain"), TString("plain"));
    EXPECT_EQ(SQLDialect::HexEncodeNonAscii(QString::fromUtf8("a\xC3\xA9")), TString("x'aC3A9'"));
    // Each character other than an ASCII letter, digit or underscore becomes one replacement, so
    // "c" followed by a non-ASCII character and "_1" gives c__1.
    EXPECT_EQ(dialect.ReplaceInvalidAscii(QString::fromUtf8("a-b c\xC3\xA9_1"), u'_'), TString("a_b_c__1"));
    ScopedLogCapture capture;
    // A non-ASCII replacement character is refused with a log message, and '_' is used instead.
    EXPECT_EQ(dialect.ReplaceInvalidAscii("a-b", QChar(0xE9)), TString("a_b"));
    EXPECT_TRUE(capture.Sink().AllText().contains("non-ASCII replacement character"));
}

// An empty tag leaves the query as it is; otherwise the comment goes on its own line after the
// query, a trailing newline of the query moves after the comment, and an empty query gets a
// leading newline.
TEST_F(SQLDialectTest, TaggedQueriesCarryTheCommentOnTheirOwnLine) {
    EXPECT_EQ(TestSQLDialect::FormatTaggedQueryStringInternal("SELECT 1", ""), TString("SELECT 1"));
    EXPECT_EQ(TestSQLDialect::FormatTaggedQueryStringInternal("SELECT 1", "a=\"b\""),
              TString("SELECT 1\n/* a=\"b\" */"));
    EXPECT_EQ(TestSQLDialect::FormatTaggedQueryStringInternal("SELECT 1\n", "a=\"b\""),
              TString("SELECT 1\n/* a=\"b\" */\n"));
    EXPECT_EQ(TestSQLDialect::FormatTaggedQueryStringInternal("", "a=\"b\""), TString("\n/* a=\"b\" */"));
    // An entry set with false is left out of the comment, and an empty tag adds nothing.
    QueryTag tag;
    tag.Set("sheet", "Sales");
    tag.Set("secret", "x", false);
    EXPECT_EQ(dialect.FormatTaggedQueryString("SELECT 1", tag), TString("SELECT 1\n/* sheet=\"Sales\" */"));
    EXPECT_EQ(dialect.FormatTaggedQueryString("SELECT 1", QueryTag()), TString("SELECT 1"));
}

TEST_F(SQLDialectTest, ClausesAndExpressions) {
    // With true this is a null-safe equality: the values are equal and both non-null, or both are
    // null; with false it is the negation of that.
    EXPECT_EQ(
        dialect.FormatIsDistinct("a", "b", TYPE_INT, SQLJoinType::Inner, true),
        TString("(((a = b) AND (a IS NOT NULL) AND (b IS NOT NULL)) OR ((a IS NULL) AND (b IS NULL)))"));
    EXPECT_EQ(dialect.FormatIsDistinct("a", "b", TYPE_INT, SQLJoinType::Inner, false),
              TString("(((a != b) OR (a IS NULL) OR (b IS NULL)) AND ((a IS NOT NULL) OR (b IS NOT NULL)))"));
    // With no usable bound the range is always true.
    EXPECT_EQ(dialect.FormatRange("x", DataType::Int, DataValue::Null(DataType::Int), DataValue()),
              TString("(1=1)"));
    EXPECT_EQ(dialect.FormatRange("x", DataType::Int, DataValue::MakeInt(1), DataValue::MakeInt(9)),
              TString("(x >= 1 AND x <= 9)"));
    // An upper bound alone is written through the registered less-or-equal function, so
    // registering it first puts the LE formula into the output.
    dialect.AddFunction2(OPFN_LEQUAL, 0, TYPE_BOOL, "LE(%1, %2)", TYPE_INT, TYPE_INT, false);
    EXPECT_EQ(dialect.FormatRange("x", DataType::Int, DataValue(), DataValue::MakeInt(9)),
              TString("(LE(x, 9))"));

    EXPECT_EQ(dialect.FormatSelectMember("a+1", "\"s\""), TString("a+1 AS \"s\""));
    EXPECT_EQ(dialect.FormatFromClause("\"t\"", "t0"), TString("\"t\" t0"));
    EXPECT_EQ(dialect.FormatOrderBy("a", TYPE_INT, SortDirection::Descending), TString("a DESC"));
    EXPECT_EQ(dialect.FormatOrderBy("a", TYPE_INT, SortDirection::Ascending), TString("a ASC"));
    // Every placeholder is ?, whatever its index and type.
    EXPECT_EQ(dialect.FormatPlaceholder(3, DataType::Int), TString("?"));
}

TEST_F(SQLDialectTest, UnionIndentsOneSelectPerSource) {
    // The first source maps a to itself and b to c, and the second has no mapping at all.
    const std::vector<SQL::ColumnMap> maps = {{{"a", "a"}, {"b", "c"}}, {}};
    // One indented SELECT per source: a pair with equal names writes the name alone, a differing
    // pair adds AS, and an empty map selects only a constant flag column; true joins with UNION
    // ALL and false with UNION, and the whole is wrapped in parentheses under the alias.
    EXPECT_EQ(
        dialect.FormatUnion({"t1", "t2"}, maps, true, "u"),
        TString("(\n  \n  SELECT \"a\", \"b\" AS \"c\"\n  FROM t1\n  \n   UNION  ALL \n  \n  SELECT 1 AS "
                "\"_Velorix_union_flag\"\n  FROM t2\n  \n) \"u\""));
    EXPECT_TRUE(dialect.FormatUnion({"t1", "t2"}, maps, false, "u").contains("\n   UNION \n"));
    // A single map for two sources throws.
    EXPECT_THROW(dialect.FormatUnion({"t1", "t2"}, {{}}, false, "u"), LogicException);
}

TEST_F(SQLDialectTest, LateralValuesTransposeColumnsIntoRows) {
    // Input is columns, each holding its values; row i takes the i-th value of every column.
    EXPECT_EQ(dialect.FormatLateralValuesClause({{"a", {"1", "2"}}, {"b", {"'x'", "'y'"}}}),
              TString("LATERAL (VALUES (1, 'x'), (2, 'y')) v(a, b)"));
    // No columns, or columns without values, give empty text, and columns of unequal length throw.
    EXPECT_EQ(dialect.FormatLateralValuesClause({}), TString());
    EXPECT_EQ(dialect.FormatLateralValuesClause({{"a", {}}}), TString());
    EXPECT_THROW(dialect.FormatLateralValuesClause({{"a", {"1", "2"}}, {"b", {"3"}}}), LogicException);
}

TEST_F(SQLDialectTest, WindowFramesAndFunctions) {
    using B = SQL::FrameBound;
    // A bound holds an offset and an unbounded flag: a negative offset means PRECEDING, a positive
    // one FOLLOWING and 0 CURRENT ROW, while an unbounded start means PRECEDING and an unbounded
    // end FOLLOWING; a bounded end at the current row gives the short single-bound form.
    struct Case {
        bool rows;
        B start, end;
        const char* expected;
    } cases[] = {
        {true, B{0, true}, B{0, false}, "ROWS UNBOUNDED PRECEDING"},
        {true, B{-3, false}, B{0, false}, "ROWS 3 PRECEDING"},
        {false, B{0, false}, B{0, false}, "RANGE CURRENT ROW"},
        {true, B{-2, false}, B{1, false}, "ROWS BETWEEN 2 PRECEDING AND 1 FOLLOWING"},
        {true, B{0, true}, B{0, true}, "ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING"},
        {false, B{0, false}, B{0, true}, "RANGE BETWEEN CURRENT ROW AND UNBOUNDED FOLLOWING"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialect.FormatFrame(c.rows, c.start, c.end), TString(c.expected));
    EXPECT_EQ(dialect.FormatWindowFunction("SUM(x)", {"a", "b"}, {"c DESC"}, "ROWS UNBOUNDED PRECEDING"),
              TString("SUM(x) OVER (PARTITION BY a, b ORDER BY c DESC ROWS UNBOUNDED PRECEDING)"));
    // Empty partition, order and frame give a bare OVER ().
    EXPECT_EQ(dialect.FormatWindowFunction("ROW_NUMBER()", {}, {}, ""), TString("ROW_NUMBER() OVER ()"));
}

TEST_F(SQLDialectTest, PreparedStatementsAndStoredProcedures) {
    const std::vector<DataValue> params = {DataValue::MakeInt(1), DataValue::MakeReal(0.5),
                                           DataValue::MakeString("a")};
    // The parameter list carries a type name derived from each value, int, double precision and
    // text, and it is left out when there are no parameters.
    EXPECT_EQ(dialect.FormatPreparedStatement("7", "SELECT $1", params),
              TString("PREPARE stmt7(int, double precision, text) AS SELECT $1"));
    EXPECT_EQ(dialect.FormatPreparedStatement("7", "SELECT 1", {}), TString("PREPARE stmt7 AS SELECT 1"));
    // EXECUTE lists the formatted values, so the string arrives quoted.
    EXPECT_EQ(dialect.FormatExecuteStatement("7", params), TString("EXECUTE stmt7(1, 0.5, 'a')"));
    EXPECT_EQ(dialect.FormatExecuteStatement("7", {}), TString("EXECUTE stmt7"));
    EXPECT_EQ(
        dialect.FormatStoredProcArgList({{"@a", DataValue::MakeInt(1)}, {"@b", DataValue::MakeString("x")}}),
        TString("@a=1, @b='x'"));
    EXPECT_EQ(dialect.FormatStoredProcCall("\"p\"", "@a=1"), TString("EXEC \"p\" @a=1"));
    EXPECT_EQ(dialect.FormatExecStoredProcInto(QualifiedName({"t"}), "EXEC p"),
              TString("INSERT \"t\" EXEC p"));
}

TEST_F(SQLDialectTest, SchemaIndexAndConstraintStatements) {
    const QualifiedName t({"s", "t"}), r({"r"});
    // Dropping a schema cascades; the empty results mark statements this dialect does not write,
    // and the two exceptions mark operations it refuses.
    EXPECT_EQ(dialect.FormatCreateSchema("s"), TString("CREATE SCHEMA \"s\""));
    EXPECT_EQ(dialect.FormatDropSchema("s"), TString("DROP SCHEMA \"s\" CASCADE"));
    EXPECT_EQ(dialect.FormatCreateIndex("ix", t, Column("a", DataType::Int)),
              TString("CREATE INDEX \"ix\" ON \"s\".\"t\" (\"a\")"));
    EXPECT_EQ(
        dialect.FormatForeignKey("fk", t, {"a", "b"}, r, {"x", "y"}),
        TString(
            "ALTER TABLE \"s\".\"t\"\n ADD FOREIGN KEY (\"a\", \"b\")\n  REFERENCES \"r\" (\"x\", \"y\")"));
    EXPECT_EQ(dialect.FormatPrimaryKey("pk", t, {"a"}),
              TString("ALTER TABLE \"s\".\"t\"\n  ADD PRIMARY KEY (\"a\")"));
    EXPECT_EQ(dialect.FormatUniqueConstraint("uq", t, {"a", "b"}),
              TString("ALTER TABLE \"s\".\"t\" ADD CONSTRAINT \"uq\" UNIQUE (\"a\", \"b\")"));
    EXPECT_EQ(dialect.FormatDropColumn(t, "\"a\""), TString("ALTER TABLE \"s\".\"t\"\n  DROP COLUMN \"a\""));
    EXPECT_EQ(dialect.FormatAddPersistedComputedColumn(t, "c", "a+1"), TString());
    EXPECT_TRUE(dialect.FormatExplainPlan("SELECT 1").empty());
    EXPECT_EQ(dialect.FormatKillSession("1"), TString());
    EXPECT_EQ(dialect.FormatExecuteAsUser("u"), TString());
    EXPECT_EQ(dialect.FormatTableDEE(), TString());
    try {
        dialect.FormatColumnAttributes(Column("a", DataType::Int));
        FAIL();
    } catch (const LogicException& e) {
        EXPECT_EQ(e.GetCondition(), TString("FormatColumnAttributes not implemented for this dialect."));
    }
    EXPECT_THROW(dialect.FormatRemoteQuery("q"), LogicException);
}

TEST_F(SQLDialectTest, AliasOrderingIsBinaryByDefault) {
    // The default ordering compares binary values, so uppercase B sorts before lowercase a.
    const SQL::AliasLessThan less = dialect.GetAliasLessThanFunc();
    EXPECT_TRUE(less("B", "a"));
    EXPECT_FALSE(less("a", "B"));
    // The case-insensitive ordering puts a before B and treats A and a as equal, so neither is
    // less.
    EXPECT_TRUE(SQLDialect::NoCaseAliasLessThan("a", "B"));
    EXPECT_FALSE(SQLDialect::NoCaseAliasLessThan("A", "a"));
}

TEST_F(SQLDialectTest, ConditionalsAreWrittenAsCase) {
    EXPECT_EQ(dialect.FormatIfThenElse(TYPE_INT, {"c", "1", "2"}),
              TString("(CASE WHEN c THEN 1 ELSE 2 END)"));
    EXPECT_EQ(dialect.FormatSimpleCase(TYPE_INT, TYPE_STR, {"x", "'a'", "1", "2"}),
              TString("(CASE x WHEN 'a' THEN 1 ELSE 2 END)"));
    // Every listed type shares the same CASE formula.
    for (Type t : {TYPE_BOOL, TYPE_REAL, TYPE_INT, TYPE_STR, TYPE_DATETIME, TYPE_DATE, TYPE_SPATIAL}) {
        EXPECT_TRUE(dialect.SupportsConditional(t));
        EXPECT_EQ(dialect.GetIfThenElseFormula(t), TString("(CASE WHEN %1 THEN %2 ELSE %3 END)"));
    }
    // TYPE_LITERAL cannot be conditional, and TYPE_TUPLE has no formula.
    EXPECT_FALSE(dialect.SupportsConditional(TYPE_LITERAL));
    EXPECT_EQ(dialect.GetIfThenElseFormula(TYPE_TUPLE), TString());
}

// A dialect that words identifiers its own way: the narrow views must reach the override.
class BracketDialect : public TestSQLDialect {
public:
    using TestSQLDialect::QuoteIdentifier;
    // The using declaration above keeps the qualified-name overload visible beside this override.
    TString QuoteIdentifier(const TString& name) const override { return "[" + name + "]"; }
};

// GetInterface writes a pointer to the requested view into the slot and sets found; both views
// must reach the bracket override, so qualified names are bracketed part by part.
TEST(SQLDialectInterfaces, NarrowViewsForwardToTheDialectAndItsOverrides) {
    const BracketDialect dialect;
    void* slot = nullptr;
    Interface::Dialect request{DialectInterface::SQLDialect, &slot};
    dialect.GetInterface(request);
    ASSERT_TRUE(request.found);
    const ISQLDialect* sql = static_cast<const ISQLDialect*>(slot);
    EXPECT_EQ(sql->QuoteIdentifier(TString("a")), TString("[a]"));
    EXPECT_EQ(sql->QuoteIdentifier(QualifiedName({"s", "t"})), TString("[s].[t]"));
    EXPECT_EQ(
        sql->FormatInsertParameterMarker(QualifiedName({"t"}), {SQL::ColumnDefinition("a", DataType::Int)}),
        TString("INSERT INTO [t] ([a])\n    VALUES (?)"));
    EXPECT_EQ(sql->FormatFrame(true, {0, true}, {0, false}), TString("ROWS UNBOUNDED PRECEDING"));
    EXPECT_EQ(&sql->GetFunctionSet(), &dialect.GetFunctionSet());
    EXPECT_NE(sql->TryResolveFunction(SYSFN_IN_SET, {TYPE_INT, TYPE_INT}), nullptr);
    EXPECT_EQ(sql->FormatDataValue(DataValue::MakeString("x")), TString("'x'"));
    void* again = nullptr;
    // Asked from the SQL view, the BaseDialect request returns the BaseDialect part of the same
    // dialect object.
    Interface::Dialect nested{DialectInterface::BaseDialect, &again};
    sql->GetInterface(nested);
    EXPECT_EQ(again, static_cast<const void*>(static_cast<const BaseDialect*>(&dialect)));

    Interface::Dialect protocolRequest{DialectInterface::ProtocolDialect, &slot};
    dialect.GetInterface(protocolRequest);
    ASSERT_TRUE(protocolRequest.found);
    const IProtocolDialect* protocol = static_cast<const IProtocolDialect*>(slot);
    EXPECT_EQ(protocol->QuoteIdentifier("a"), TString("[a]"));
    EXPECT_EQ(protocol->FormatSetIsolationLevel(Connect::Serializable),
              TString("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"));
    EXPECT_EQ(protocol->FormatIsConnectedProbeQuery(), TString("SELECT 1"));
    const TString from = "t";
    EXPECT_EQ(protocol->FormatSelect("a", &from, nullptr, nullptr, nullptr, nullptr, 1, SortUnits::Rows),
              TString("SELECT TOP 1 a\nFROM t"));
    EXPECT_EQ(protocol->FormatDropTable("t"), std::vector<TString>{"DROP TABLE t"});

    // An unknown id leaves found false and the slot untouched, so the slot is reset to null first
    // to make that visible.
    Interface::Dialect unknown{99, &slot};
    slot = nullptr;
    dialect.GetInterface(unknown);
    EXPECT_FALSE(unknown.found);
    EXPECT_EQ(slot, nullptr);
}

TEST(SQLDialectFunctions, ConstructorRegistersTheStatementFunctions) {
    const TestSQLDialect plain;
    // The default constructor registers no RAWSQL functions, while constructing with true
    // registers each RAWSQL and RAWSQLAGG variant.
    EXPECT_EQ(plain.TryResolveFunction("RAWSQL_INT", {TYPE_STR}), nullptr);
    const Function* div = plain.TryResolveFunction("DIV", {TYPE_INT, TYPE_INT});
    ASSERT_NE(div, nullptr);
    // DIV yields NULL instead of dividing when the divisor is 0.
    EXPECT_EQ(div->Format({"a", "b"}, false), TString("CASE WHEN b = 0 THEN NULL ELSE ( a / b ) END"));
    EXPECT_EQ(div->GetFlags(), 1u);
    const Function* hexX = plain.TryResolveFunction("HEXBINX", {TYPE_REAL, TYPE_REAL});
    ASSERT_NE(hexX, nullptr);
    EXPECT_TRUE(hexX->GetRawFormula().startsWith("(((CASE WHEN (ABS((%2) - (CAST( ( (%2) / SQRT(3.0) )"));
    EXPECT_TRUE(hexX->GetRawFormula().endsWith("+ (CAST( ( (%1) / 3.0 ) AS NUMERIC(18, 0) ) * 3.0))"));
    const Function* hexY = plain.TryResolveFunction("HEXBINY", {TYPE_REAL, TYPE_REAL});
    ASSERT_NE(hexY, nullptr);
    EXPECT_TRUE(hexY->GetRawFormula().endsWith("* SQRT(3.0))) AS NUMERIC(18,3) )"));
    const Function* time = plain.TryResolveFunction("TIME1899", {TYPE_DATETIME});
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->Format({"t"}, false), TString("(CAST('1899-12-30' AS DATE) + t)"));
    EXPECT_EQ(time->GetFlags(), 128u);

    const TestSQLDialect raw(true);
    for (const char* name : {"RAWSQL_BOOL", "RAWSQL_INT", "RAWSQL_REAL", "RAWSQL_STR", "RAWSQL_DATE",
                             "RAWSQL_DATETIME", "RAWSQLAGG_BOOL", "RAWSQLAGG_INT", "RAWSQLAGG_REAL",
                             "RAWSQLAGG_STR", "RAWSQLAGG_DATE", "RAWSQLAGG_DATETIME"})
        EXPECT_NE(raw.TryResolveFunction(name, {TYPE_STR, TYPE_INT}), nullptr) << name;
    EXPECT_EQ(raw.TryResolveFunction("RAWSQL_REAL", {TYPE_STR})->GetReturnType(), TYPE_REAL);
}

} // namespace
