// Texts, NULL comparisons, hexagonal bins and initial SQL as the SQLite dialect writes them, checked by
// SQLite itself: through its C interface and through the sqlite3 shell that users pipe the tool's output
// into.
#include "printers.h"
#include "sqlitedatabase.h"
#include "sqlitedialect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// One entry per test value: `name` is printed with any failing expectation so the failing text can
// be identified, and `text` is the value that is written out and read back.
struct TextCase {
    std::string name;
    TString text;
};

// Concatenates `piece` `times` times, giving an empty text for zero or negative counts; for
// example, Repeat("\r\n", 300) yields 600 characters.
TString Repeat(const TString& piece, int times) {
    TString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Texts that must come back exactly as they went in, whatever characters they hold and however many.
std::vector<TextCase> AwkwardTexts() {
    // The first cases cover carriage returns, NULs and U+FEFF in every position, and long runs of
    // them. "CR and NUL mixed past one char() call" is 150 copies of CR NUL, so 300 characters
    // that alternate.
    std::vector<TextCase> cases = {
        {"lone CR", "\r"},
        {"leading CR", "\r\n\r\n"},
        {"trailing CR", "a\r"},
        {"CR inside", "a\rb"},
        {"CR before a quote", "'\r'"},
        {"10,000 CRs", TString(QString(10000, QChar(u'\r')))},
        {"Windows memo, 500 CR LF line breaks", Repeat("line\r\n", 500)},
        {"CR LF run", Repeat("\r\n", 300)},
        {"NUL alone", TString(QString(1, QChar(0)))},
        {"NUL inside and at the end", TString(QString::fromUtf16(u"a\0b\0", 4))},
        {"CR and NUL mixed past one char() call", Repeat(TString(QString::fromUtf16(u"\r\0", 2)), 150)},
        {"leading U+FEFF", TString(QChar(0xFEFF)) + "x"},
        {"only U+FEFF", TString(QChar(0xFEFF))},
        {"escape sequence and tab", "O'Brien\r\n\t\x1b[31m red"},
        {"empty", ""},
    };
    // Every other control character: C0, DEL and C1, alone and inside a text.
    for (ushort c = 1; c < 0xA0; ++c) {
        // CR already has its own cases above and printable ASCII needs no test, so this leaves
        // 0x01–0x1F without 0x0D, then 0x7F and 0x80–0x9F. That is 63 characters, each giving two
        // cases. NUL is not in this range because the loop starts at 1; it is covered above.
        if (c == u'\r' || (c >= 0x20 && c < 0x7F))
            continue;
        const TString one(QChar{c});
        // The code point is printed in decimal by std::to_string, so ESC (0x1B) becomes "U+27
        // alone" and "U+27 inside".
        cases.push_back({"U+" + std::to_string(c) + " alone", one});
        cases.push_back({"U+" + std::to_string(c) + " inside", "x" + one + one + "y"});
    }
    return cases;
}

// Writes each byte as two uppercase hex digits, high nibble first, so "a\rb" becomes "610D62".
// That matches what SQLite's hex() prints, which the shell test compares against.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Builds one table holding every awkward text. Row id i+1 holds texts[i], so each check can map a
// row back to its case by index.
class SQLiteTexts : public ::testing::Test {
protected:
    // CREATE TABLE and one bulk INSERT of every awkward text, numbered from 1.
    std::vector<TString> Statements() const {
        const SQL::Columns columns = {SQL::ColumnDefinition("id", DataType::Int),
                                      SQL::ColumnDefinition("v", DataType::String)};
        std::vector<SQL::Tuple> tuples;
        // Ids start at 1, so ORDER BY id returns the rows in the same order as `texts`.
        for (size_t i = 0; i < texts.size(); ++i)
            tuples.push_back({DataValue::MakeInt(int64_t(i + 1)), DataValue::MakeString(texts[i].text)});
        std::vector<TString> out = dialect.FormatCreateTable(QualifiedName({"t"}), false, false, columns);
        // All rows go into one statement, so the dialect has to keep each literal intact among
        // hundreds of others.
        for (const TString& insert : dialect.FormatBulkInsert("\"t\"", columns, tuples, 0))
            out.push_back(insert);
        return out;
    }

    // Built once per fixture instance. Statements() and both tests index this same vector, so the
    // ids and the expected texts always line up.
    const std::vector<TextCase> texts = AwkwardTexts();
    const SQLiteDialect dialect;
};

TEST_F(SQLiteTexts, EveryTextReadsBackIdenticalThroughTheCInterface) {
    // A fresh database per test, so the table name "t" never collides with an earlier run.
    SQLiteDatabase db;
    for (const TString& sql : Statements())
        db.Execute(sql);
    const auto rows = db.Query("SELECT id, v FROM t ORDER BY id");
    // Asserting the count first stops the test before the loop indexes past the end of `rows`.
    ASSERT_EQ(rows.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // Requiring Text also proves the empty text was not turned into NULL and that texts
        // containing NUL were not stored as something other than text.
        EXPECT_EQ(rows[i][1].kind, SQLiteDatabase::Value::Text) << texts[i].name;
        EXPECT_EQ(rows[i][1].text, texts[i].text) << texts[i].name;
    }
    // Each text is one literal expression on its own, too.
    for (const TextCase& c : texts)
        EXPECT_EQ(db.QueryValue("SELECT " + dialect.FormatDataValue(DataValue::MakeString(c.text))).text,
                  c.text)
            << c.name;
}

TEST_F(SQLiteTexts, EveryTextReadsBackIdenticalThroughTheShell) {
#ifndef VELCONNECT_SQLITE3_SHELL
    // Without a configured shell path the test is skipped rather than failed.
    GTEST_SKIP() << "no sqlite3 shell";
#else
    // mkstemp rewrites the trailing XXXXXX in place, which is why the path is a writable array and
    // not a literal pointer.
    char path[] = "/tmp/velconnect-sqlite-texts-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the unique name is needed. The descriptor is closed and the file is reopened by path
    // through the ofstream.
    close(fd);
    {
        // Binary mode writes "\n" and every CR byte unchanged. The inner scope closes and flushes
        // the script before the shell reads it.
        std::ofstream script(path, std::ios::binary);
        for (const TString& sql : Statements())
            script << sql.ToUtf8() << ";\n";
        // Printing hex(v) puts each row on one line of plain digits, so newlines and control
        // characters inside a text cannot break up the output that the loop below parses.
        script << "SELECT id || '|' || hex(v) FROM t ORDER BY id;\n";
    }
    // -bail makes the shell stop at the first failing statement. 2>&1 sends its error messages
    // into `output`, where they show in the failure message and, lacking a '|', also fail the
    // parse below.
    const std::string command = std::string(VELCONNECT_SQLITE3_SHELL) + " -bail :memory: < " + path + " 2>&1";
    FILE* shell = popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string output;
    char buffer[4096];
    // Reads to end of file in 4096-byte chunks; the shell has already exited by the time pclose is
    // called.
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, shell)) > 0;)
        output.append(buffer, got);
    // pclose returns the shell's exit status, which is nonzero after an error under -bail. The
    // first 2000 characters of output are shown to explain it.
    EXPECT_EQ(pclose(shell), 0) << output.substr(0, 2000);
    std::remove(path);

    // Keyed by id, so the row order printed by the shell does not matter. A repeated id would
    // overwrite its entry and then fail the size check.
    std::map<int, std::string> hexById;
    size_t start = 0;
    // Splits the output at each '\n'; any text after the last newline is not read.
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = output.substr(start, end - start);
        const size_t bar = line.find('|');
        // Every line must look like "id|HEX"; a shell error line has no bar and stops the test
        // here.
        ASSERT_NE(bar, std::string::npos) << line.substr(0, 200);
        hexById[std::stoi(line.substr(0, bar))] = line.substr(bar + 1);
    }
    // Equal sizes mean each id from 1 to texts.size() appeared exactly once.
    ASSERT_EQ(hexById.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(hexById[int(i + 1)], Hex(texts[i].text.ToUtf8())) << texts[i].name;
#endif
}

TEST(SQLiteIsDistinct, TrueExactlyWhenTheValuesDifferWithNullAsAValue) {
    const SQLiteDialect dialect;
    SQLiteDatabase db;
    // The operands are spelled as SQL. Comparing the spellings treats NULL against NULL as equal,
    // which is the semantics under test.
    const char* const values[] = {"NULL", "1", "2"};
    for (const char* a : values) {
        for (const char* b : values) {
            // For example, a = "NULL" and b = "1" differ, so the distinct form must give 1 and the
            // not-distinct form must give 0.
            const bool differ = std::string(a) != b;
            for (const bool notDistinct : {false, true}) {
                const TString form =
                    dialect.FormatIsDistinct(a, b, Expression::TYPE_INT, SQLJoinType::Inner, notDistinct);
                const bool expected = notDistinct ? !differ : differ;
                SCOPED_TRACE(form.ToUtf8());
                // Never NULL: the form, its negation and a WHERE on it all agree.
                const SQLiteDatabase::Value value = db.QueryValue("SELECT " + form);
                ASSERT_EQ(value.kind, SQLiteDatabase::Value::Integer);
                EXPECT_EQ(value.integer, expected ? 1 : 0);
                // If the form ever gave NULL, NOT would also give NULL and fail the kind check, so
                // a true/false value is checked from both sides.
                const SQLiteDatabase::Value negated = db.QueryValue("SELECT NOT " + form);
                ASSERT_EQ(negated.kind, SQLiteDatabase::Value::Integer);
                EXPECT_EQ(negated.integer, expected ? 0 : 1);
                // The one-row subquery survives the WHERE only when the form is true, giving a
                // count of 1. False or NULL gives 0.
                EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM (SELECT 1) WHERE " + form).integer,
                          expected ? 1 : 0);
            }
        }
    }
}

// The centre of the hexagonal cell holding (x, y), found by comparing distances to the centres around it:
// (3i, s*j) and (3i + 1.5, s*j + s/2), s the square root of 3. `margin` is how much nearer it is than the
// next centre, so that points on a cell border can be left out.
struct Centre {
    // `x` and `y` are the winning centre; `margin` is the second-nearest distance minus the
    // nearest.
    double x, y, margin;
};
// Searches 5 columns by 5 rows of candidate centres around the point's estimated cell, 25 in all,
// and keeps the nearest two distances.
Centre NearestCentre(double x, double y) {
    const double s = std::sqrt(3.0);
    // Both start at the largest double, so the first candidate always becomes `best`.
    double best = std::numeric_limits<double>::max(), second = best, bestX = 0, bestY = 0;
    // Columns are 1.5 apart. For x = 1.2, floor(0.8) = 0, so the columns tried are -2 through 2.
    for (long column = long(std::floor(x / 1.5)) - 2; column <= long(std::floor(x / 1.5)) + 2; ++column) {
        // In C++ -1 % 2 is -1, not 0, so negative odd columns still get the s/2 offset.
        const double cx = 1.5 * double(column), offset = column % 2 == 0 ? 0.0 : s / 2;
        for (long row = long(std::floor((y - offset) / s)) - 2; row <= long(std::floor((y - offset) / s)) + 2;
             ++row) {
            const double cy = s * double(row) + offset;
            const double d = std::hypot(x - cx, y - cy);
            // A new best pushes the old best down to `second`; otherwise the distance may still
            // improve `second`.
            if (d < best) {
                second = best;
                best = d, bestX = cx, bestY = cy;
            } else if (d < second) {
                second = d;
            }
        }
    }
    // The margin is 0 when two centres are equally near, meaning the point lies on a cell border.
    return {bestX, bestY, second - best};
}

TEST(SQLiteHexBins, SnapToTheCentreOfTheCell) {
    const SQLiteDialect dialect;
    SQLiteDatabase db;
    using Expression::TYPE_REAL;
    // Both functions must resolve for two real arguments; the assertion stops before a null
    // pointer is used.
    const Expression::Function* hexX = dialect.TryResolveFunction("HEXBINX", {TYPE_REAL, TYPE_REAL});
    const Expression::Function* hexY = dialect.TryResolveFunction("HEXBINY", {TYPE_REAL, TYPE_REAL});
    ASSERT_TRUE(hexX && hexY);
    // Hand-picked points near the origin and in each quadrant come first, followed by 300 random
    // points.
    std::vector<std::pair<double, double>> points = {{0, 0},     {1.2, 0},    {0.2, 0.9},  {-0.2, -0.9},
                                                     {1.4, 0.8}, {-1.4, 0.8}, {4.4, -2.6}, {-7.1, 3.3}};
    // A fixed seed gives the same points on every run, so a failure can be reproduced.
    std::mt19937 random(20240229);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    for (int i = 0; i < 300; ++i)
        points.emplace_back(coordinate(random), coordinate(random));
    int checked = 0;
    for (const auto& [x, y] : points) {
        const Centre centre = NearestCentre(x, y);
        // Points within 1e-6 of a border are skipped, because rounding could rightly place them in
        // either neighbouring cell.
        if (centre.margin < 1e-6)
            continue;
        // 17 significant digits let SQLite read back exactly the same double that was generated.
        const TString px = TString::Number(x, 'G', 17), py = TString::Number(y, 'G', 17);
        SCOPED_TRACE(px.ToUtf8() + ", " + py.ToUtf8());
        EXPECT_NEAR(db.QueryValue("SELECT " + hexX->Format({px, py}, false)).real, centre.x, 1e-9);
        // Y comes rounded to three decimals.
        EXPECT_NEAR(db.QueryValue("SELECT " + hexY->Format({px, py}, false)).real, centre.y, 0.0005 + 1e-9);
        ++checked;
    }
    // At most 17 of the 308 points may be skipped as border points, so the skip cannot hide a
    // broken function.
    EXPECT_GT(checked, 290);
}

TEST(SQLiteInitialSQL, StatementsSplitOutsideLiteralsRun) {
    const SQLiteDialect dialect;
    SQLiteDatabase db;
    // Semicolons appear inside a quoted literal, after a doubled quote, in a line comment and in a
    // block comment. CRLF line ends are mixed in too. Only the four real statement ends split,
    // with SELECT 1 as the last.
    const std::vector<TString> statements =
        dialect.FormatInitialSQL("CREATE TABLE s(a);\nINSERT INTO s VALUES ('a;\nb');\n-- note;\n"
                                 "INSERT INTO s VALUES ('c'';\r\n');\r\n/* x;\n */ SELECT 1;\n");
    ASSERT_EQ(statements.size(), 4u);
    for (const TString& sql : statements)
        db.Execute(sql);
    const auto rows = db.Query("SELECT a FROM s ORDER BY a");
    ASSERT_EQ(rows.size(), 2u);
    // ORDER BY a puts "a;\nb" before "c';\r\n" because 'a' sorts before 'c'. Both texts keep their
    // semicolon and line breaks.
    EXPECT_EQ(rows[0][0].text, TString("a;\nb"));
    EXPECT_EQ(rows[1][0].text, TString("c';\r\n"));
}

} // namespace

namespace {
// Bulk statements write values straight into the statement; each value must read as its own literal does.
TEST(SQLiteBulkInsert, RowsHoldEachValueAsItsLiteral) {
    const SQLiteDialect dialect;
    DateTime day;
    day.year = 2000, day.month = 1, day.day = 2;
    DateTime stamp = day;
    stamp.hour = 3, stamp.minute = 4, stamp.second = 5, stamp.millisecond = 6;
    const struct {
        DataValue value;
        const char* literal;
    } cases[] = {
        {DataValue::MakeInt(-42), "-42"},
        {DataValue::MakeReal(0.1), "0.10000000000000001"},
        {DataValue::MakeReal(std::numeric_limits<double>::infinity()), "9e999"},
        {DataValue::MakeReal(std::nan("")), "NULL"},
        {DataValue::MakeString("O'Neil"), "'O''Neil'"},
        {DataValue::MakeString("a\rb"), "('a' || (char(13) || 'b'))"},
        {DataValue::Null(DataType::String), "NULL"},
        {DataValue::MakeDate(day), "'2000-01-02'"},
        {DataValue::MakeDateTime(stamp), "'2000-01-02 03:04:05.006'"},
        {DataValue::MakeBool(true), "1"},
    };
    SQL::Columns columns;
    SQL::Tuple row;
    std::string values;
    for (const auto& c : cases) {
        // Each literal is checked on its own before it is expected inside the bulk statement.
        EXPECT_EQ(dialect.FormatDataValue(c.value).ToUtf8(), c.literal);
        // Columns are named from the count so far: c0 for the first case through c9 for the tenth.
        columns.push_back(
            SQL::ColumnDefinition(TString("c") + TString::Number(int(columns.size())), c.value.GetType()));
        row.push_back(c.value);
        values += (values.empty() ? "" : ", ") + std::string(c.literal);
    }
    // Two identical rows show the separator between rows. With a bound of 0 they share one
    // statement.
    const std::vector<TString> statements = dialect.FormatBulkInsert("t", columns, {row, row}, 0);
    ASSERT_EQ(statements.size(), 1u);
    const std::string text = statements[0].ToUtf8();
    // Only the part from VALUES on is compared: rows are tab-indented and separated by ",\n\t".
    EXPECT_EQ(text.substr(text.find("VALUES")), "VALUES\t(" + values + "),\n\t(" + values + ")");
    // The UTF-8 variant must give byte-for-byte the same statement.
    EXPECT_EQ(dialect.FormatBulkInsertUtf8("t", columns, {row, row}, 0), std::vector<std::string>{text});
}

// Every field keeps its zero padding and its digits in order, from the smallest values to the largest.
TEST(SQLiteBulkInsert, DatesKeepEveryDigitInPlace) {
    const SQLiteDialect dialect;
    const struct {
        int year, month, day, hour, minute, second, millisecond;
        bool withTime;
        const char* literal;
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 0, false, "'0001-01-01'"},
        {9999, 12, 31, 0, 0, 0, 0, false, "'9999-12-31'"},
        {1000, 10, 10, 0, 0, 0, 0, false, "'1000-10-10'"},
        {1, 1, 1, 0, 0, 0, 0, true, "'0001-01-01 00:00:00'"},
        {1999, 9, 9, 9, 9, 9, 999, true, "'1999-09-09 09:09:09.999'"},
        {2024, 12, 31, 23, 59, 59, 100, true, "'2024-12-31 23:59:59.100'"},
        {2024, 12, 31, 23, 59, 59, 10, true, "'2024-12-31 23:59:59.010'"},
        {2024, 12, 31, 23, 59, 59, 1, true, "'2024-12-31 23:59:59.001'"},
        {2024, 12, 31, 23, 59, 59, 0, true, "'2024-12-31 23:59:59'"},
    };
    // Years are padded to four digits ("0001"). A nonzero millisecond adds a three-digit fraction,
    // so 10 becomes ".010"; zero milliseconds adds none, even on a datetime.
    for (const auto& c : cases) {
        DateTime when;
        when.year = c.year, when.month = c.month, when.day = c.day;
        when.hour = c.hour, when.minute = c.minute, when.second = c.second, when.millisecond = c.millisecond;
        const DataValue value = c.withTime ? DataValue::MakeDateTime(when) : DataValue::MakeDate(when);
        const SQL::Columns columns = {SQL::ColumnDefinition("d", value.GetType())};
        const std::vector<TString> statements = dialect.FormatBulkInsert("t", columns, {{value}}, 0);
        ASSERT_EQ(statements.size(), 1u);
        // The unquoted table name "t" is written as passed, while the column name comes out
        // quoted.
        EXPECT_EQ(statements[0].ToUtf8(), "INSERT INTO t (\"d\")\nVALUES\t(" + std::string(c.literal) + ")")
            << c.literal;
    }
}
} // namespace
