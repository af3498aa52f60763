/*
 * Checks the XML layer: parsing into a DOM, XSD validation, the two writers, DOMElement editing
 * and XMLValueParsers. Parse, ParseBytes, ParseString and ParseFile report trouble through the
 * returned DOM's HasErrors, GetErrors and GetRoot, while ParseXmlString throws DOMException. A
 * schema added with AddXSDText or AddXSDResourceId applies to that parser's later parses. Repeat
 * and WriteFile build large inputs and files on disk, and Visible gathers everything a caller
 * could read back, so tests can look for file content or expanded entities leaking out.
 */
#include "core/resources.h"
#include "core/xml.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {
// Reserves the full size up front, since callers ask for a hundred thousand copies.
std::string Repeat(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// If the open fails, ASSERT_TRUE records a fatal failure but returns only from this helper, as
// gtest's ASSERT_ macros do in void functions.
void WriteFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
}

// Everything a caller could see of a parse: errors, warnings and the rendered tree.
TString Visible(const DOM& dom) {
    return dom.GetConcatenatedErrors() + dom.GetConcatenatedWarnings() +
           XMLDomFormatter::RenderAsXMLString(dom);
}

// A list of one or more item elements, each an int with a required string id.
const char* const kSmallSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="list">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="item" maxOccurs="unbounded">
          <xs:complexType>
            <xs:simpleContent>
              <xs:extension base="xs:int">
                <xs:attribute name="id" type="xs:string" use="required"/>
              </xs:extension>
            </xs:simpleContent>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>)";
} // namespace

// Documents that try to read files, the network or unbounded memory are refused before they can, each
// with a message that says what was wrong.
TEST(XmlHostile, RefusedWithAClearErrorAndNothingRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secretPath = dir.filePath("secret.txt");
    WriteFile(secretPath, "TOP-SECRET-CONTENT");
    const std::string secretUrl = "file://" + secretPath.toStdString();

    // Ten levels, each expanding the previous one ten times, so &a10; would be 10^10 copies of
    // "lol". The check for "lollol" catches even one level of expansion.
    const std::string lol = "<!ENTITY a0 \"lol\">" + [] {
        std::string decls;
        for (int i = 1; i <= 10; ++i)
            decls += "<!ENTITY a" + std::to_string(i) + " \"" +
                     Repeat("&a" + std::to_string(i - 1) + ";", 10) + "\">";
        return decls;
    }();
    const struct {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"external entity naming a local file",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secretUrl + "\">]>\n<r>&x;</r>",
         "DTD"},
        {"billion laughs", "<!DOCTYPE r [" + lol + "]><r>&a10;</r>", "DTD"},
        {"external DTD over the network", "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/r.dtd\"><r/>", "DTD"},
        {"external DTD from a local file", "<!DOCTYPE r SYSTEM \"" + secretUrl + "\"><r/>", "DTD"},
        {"parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + secretUrl + "\"> %p;]><r/>", "DTD"},
        {"entity without a declaration", "<r>&x;</r>", "Entity 'x' not defined"},
        {"past the size cap", "<r>" + std::string(DOMParser::kMaxInputBytes, ' ') + "</r>",
         "more than the limit"},
        {"100,000 nested elements", Repeat("<a>", 100000) + Repeat("</a>", 100000), "nested deeper than 256"},
        {"invalid UTF-8", "<r>caf\xC3</r>", "the input is not valid UTF-8 (bytes 0xC3 0x3C"},
        {"NUL byte", std::string("<r>\n<a>\0</a></r>", 16),
         "line 2, column 4: the document holds a NUL byte (byte 7)"},
        {"not XML at all", "hello", "line 1"},
        {"empty", "", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<DOM> dom = DOMParser().ParseBytes(c.bytes);
        EXPECT_TRUE(dom->HasErrors());
        // A refused document has no root, so no caller can read a partial tree.
        EXPECT_EQ(dom->GetRoot(), nullptr);
        EXPECT_TRUE(dom->GetConcatenatedErrors().contains(c.expected))
            << dom->GetConcatenatedErrors().ToUtf8();
        EXPECT_FALSE(Visible(*dom).contains("TOP-SECRET")) << Visible(*dom).ToUtf8();
        EXPECT_FALSE(Visible(*dom).contains("lollol"));
    }
}

TEST(XmlHostile, SizeCapIsExactAndCountsBytes) {
    // Exactly at the cap is read; one byte more is not.
    const std::string open = "<r>";
    const std::string close = "</r>";
    std::string atCap =
        open + std::string(DOMParser::kMaxInputBytes - open.size() - close.size(), 'x') + close;
    ASSERT_EQ(atCap.size(), DOMParser::kMaxInputBytes);
    const std::unique_ptr<DOM> ok = DOMParser().ParseBytes(atCap);
    EXPECT_FALSE(ok->HasErrors()) << ok->GetConcatenatedErrors().ToUtf8();
    ASSERT_NE(ok->GetRoot(), nullptr);
    // The whole body comes back, so nothing was cut at the cap.
    EXPECT_EQ(ok->GetRoot()->GetText().size(), int(atCap.size() - open.size() - close.size()));
    // One more byte after "<r>" makes the input kMaxInputBytes + 1, and it is refused.
    atCap.insert(3, "x");
    EXPECT_TRUE(DOMParser().ParseBytes(atCap)->HasErrors());
}

TEST(XmlHostile, TextThatCannotBeUtf8IsRefusedNotAltered) {
    TString lone = "<r>";
    lone += QChar(0xD800);
    lone += "</r>";
    // ParseString takes decoded text. A lone surrogate or a NUL cannot go on as UTF-8, so it is
    // reported by name rather than replaced.
    EXPECT_TRUE(DOMParser().ParseString(lone)->GetConcatenatedErrors().contains("surrogate"));
    TString nul = "<r>a";
    nul += QChar(0);
    nul += "</r>";
    EXPECT_TRUE(DOMParser().ParseString(nul)->GetConcatenatedErrors().contains("NUL"));
    // UTF-8 bytes with NULs that would read as UCS-4 must not slip through as a document.
    const std::string ucs4("\0\0\0<\0\0\0r\0\0\0/\0\0\0>", 16);
    // The decoded QString holds NUL characters, so it must fail like the plain NUL above.
    EXPECT_TRUE(
        DOMParser().ParseString(TString(QString::fromUtf8(ucs4.data(), int(ucs4.size()))))->HasErrors());
}

TEST(XmlHostile, XIncludeIsAnOrdinaryElement) {
    QTemporaryDir dir;
    const QString secretPath = dir.filePath("secret.txt");
    WriteFile(secretPath, "TOP-SECRET-CONTENT");
    const std::unique_ptr<DOM> dom =
        DOMParser::ParseXmlString("<r xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" +
                                  TString(secretPath) + "\" parse=\"text\"/></r>");
    // The include stays as one ordinary child, and its href is never followed.
    ASSERT_EQ(dom->GetRoot()->GetChildCount(), 1u);
    EXPECT_EQ(dom->GetRoot()->GetChildren().front().GetName(), TString("xi:include"));
    EXPECT_FALSE(Visible(*dom).contains("TOP-SECRET"));
}

TEST(XmlParse, BuildsTheDomWithAttributesTextAndLines) {
    const std::unique_ptr<DOM> dom =
        DOMParser::ParseXmlString("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                  "<root b=\"2\" a=\"1 &amp; &#x41;\" xmlns:p=\"urn:p\">\n"
                                  "  <!-- a comment -->\n"
                                  "  <p:item>caf\u00e9 &lt;x&gt;<![CDATA[<raw>]]></p:item>\n"
                                  "  <empty/>\n"
                                  "  <item>  </item>\n"
                                  "</root>\n");
    const DOMElement& root = *dom->GetRoot();
    EXPECT_EQ(root.GetName(), TString("root"));
    // Namespace declarations first, then attributes in document order.
    ASSERT_EQ(root.GetAttributes().size(), 3u);
    EXPECT_EQ(root.GetAttributes()[0].name, TString("xmlns:p"));
    EXPECT_EQ(root.GetAttributes()[1].name, TString("b"));
    // References in attributes are resolved: &amp; becomes & and &#x41; becomes A.
    EXPECT_EQ(root.GetAttribute("a"), TString("1 & A"));
    EXPECT_EQ(root.FindAttribute("missing"), nullptr);
    EXPECT_TRUE(root.GetText().isEmpty()); // indentation is layout
    // The comment is not a child; only p:item, empty and item count.
    ASSERT_EQ(root.GetChildCount(), 3u);
    const DOMElement* item = root.FindChild("p:item");
    ASSERT_NE(item, nullptr);
    // The declared encoding is ignored for text already in memory.
    EXPECT_EQ(item->GetText(), TString::FromUtf8("caf\u00e9 <x><raw>"));
    // Lines count from 1, starting at the declaration, so p:item reports 4.
    EXPECT_EQ(item->GetLine(), 4);
    EXPECT_EQ(root.FindChild("item")->GetText(), TString("  ")); // a text-only element keeps its spaces
    EXPECT_EQ(root.FindChild("empty")->GetText(), TString());
}

TEST(XmlParse, BytesFollowTheirEncodingDeclaration) {
    const std::unique_ptr<DOM> dom =
        DOMParser().ParseBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>");
    ASSERT_FALSE(dom->HasErrors()) << dom->GetConcatenatedErrors().ToUtf8();
    // For raw bytes the declared ISO-8859-1 decides the decoding, so byte 0xE9 reads as é.
    EXPECT_EQ(dom->GetRoot()->GetText(), TString::FromUtf8("caf\u00e9"));
    // UTF-16 is all zero bytes and NUL-free text.
    const QString text = QString::fromUtf8("<r>caf\u00e9 \u65e5</r>");
    // 0xFF 0xFE is the UTF-16 little-endian byte-order mark; the QString's native UTF-16 units
    // follow it.
    std::string utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2);
    const std::unique_ptr<DOM> wide = DOMParser().ParseBytes(utf16);
    ASSERT_FALSE(wide->HasErrors()) << wide->GetConcatenatedErrors().ToUtf8();
    // mid(3, 6) skips "<r>" and takes "café 日", six UTF-16 units.
    EXPECT_EQ(wide->GetRoot()->GetText(), TString(text.mid(3, 6)));
}

TEST(XmlParse, TextKeepsALeadingU_FEFF) {
    const std::unique_ptr<DOM> dom = DOMParser::ParseXmlString("<r a=\"\xEF\xBB\xBFv\">\xEF\xBB\xBFx</r>");
    // A U+FEFF inside the document is content and is kept in both the text and the attribute.
    EXPECT_EQ(dom->GetRoot()->GetText(), TString(QChar(0xFEFF)) + "x");
    EXPECT_EQ(dom->GetRoot()->GetAttribute("a"), TString(QChar(0xFEFF)) + "v");
}

TEST(XmlParse, ParseXmlStringThrowsWithTheLine) {
    try {
        DOMParser::ParseXmlString("<a>\n<b>\n</a>");
        FAIL() << "no exception";
    } catch (const DOMException& e) {
        EXPECT_EQ(e.GetLine(), 3);
        EXPECT_TRUE(TString(e.what()).contains("line 3")) << e.what();
        EXPECT_FALSE(e.GetErrors().empty());
    }
}

TEST(XmlParse, MixedContentKeepsItsOrderAndRenderingIsStable) {
    const TString text = "<p>Hello <b>big</b> <i>world</i>!</p>";
    const std::unique_ptr<DOM> dom = DOMParser::ParseXmlString(text);
    // GetText joins only the element's own text pieces, skipping children: "Hello ", " " and "!"
    // make "Hello  !".
    EXPECT_EQ(dom->GetRoot()->GetText(), TString("Hello  !"));
    // Mixed content is rendered back on one line exactly as written, plus a final newline.
    EXPECT_EQ(XMLDomFormatter::RenderAsXMLString(*dom), text + "\n");

    const TString nested = "<a x=\"1\">\n    <b>t</b>\n<c><d/></c></a>";
    const TString once = XMLDomFormatter::RenderAsXMLString(*DOMParser::ParseXmlString(nested));
    // Element-only content is reindented by two spaces per level, whatever the input's layout.
    EXPECT_EQ(once, TString("<a x=\"1\">\n  <b>t</b>\n  <c>\n    <d/>\n  </c>\n</a>\n"));
    // Parsing and rendering the output again gives it back unchanged.
    EXPECT_EQ(XMLDomFormatter::RenderAsXMLString(*DOMParser::ParseXmlString(once)), once);
}

TEST(XmlSchema, ValidatesAndReportsEveryErrorWithItsLine) {
    DOMParser parser;
    parser.AddXSDText(kSmallSchema);
    const std::unique_ptr<DOM> good = parser.ParseString("<list><item id=\"a\">1</item></list>");
    EXPECT_FALSE(good->HasErrors()) << good->GetConcatenatedErrors().ToUtf8();

    const std::unique_ptr<DOM> bad =
        parser.ParseString("<list>\n<item id=\"a\">one</item>\n<item>2</item>\n<other/>\n</list>");
    ASSERT_TRUE(bad->HasErrors());
    ASSERT_NE(bad->GetRoot(), nullptr); // well-formed, so the tree is there to look at
    ASSERT_GE(bad->GetErrors().size(), 3u);
    EXPECT_EQ(bad->GetErrors()[0].line, 2);
    EXPECT_EQ(bad->GetErrors()[1].line, 3);
    EXPECT_EQ(bad->GetErrors()[2].line, 4);
    EXPECT_TRUE(bad->GetConcatenatedErrors().contains("line 2"));
    EXPECT_TRUE(bad->GetConcatenatedErrors().contains("'one'"));
}

TEST(XmlSchema, ManyErrorsAreCapped) {
    DOMParser parser;
    parser.AddXSDText(kSmallSchema);
    const std::unique_ptr<DOM> dom =
        parser.ParseString("<list>" + TString(Repeat("<item id=\"a\">x</item>", 500)) + "</list>");
    // 500 bad items would give 500 errors; 50 are kept, and a 51st entry sums up the other 450.
    ASSERT_EQ(dom->GetErrors().size(), 51u);
    EXPECT_EQ(dom->GetErrors().back().message, TString("450 more errors"));
}

TEST(XmlSchema, BadSchemasThrowAndReadNothing) {
    QTemporaryDir dir;
    const QString included = dir.filePath("included.xsd");
    WriteFile(included, kSmallSchema);
    const struct {
        const char* name;
        TString xsd;
        const char* expected;
    } cases[] = {
        {"not a schema", "<list/>", "does not compile"},
        {"not XML", "<xs:schema", "not well-formed"},
        {"includes a file",
         "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:include schemaLocation=\"" +
             TString(included) + "\"/></xs:schema>",
         "does not compile"},
        {"with a DTD", "<!DOCTYPE xs:schema [<!ENTITY e \"x\">]><xs:schema/>", "DTD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DOMParser().AddXSDText(c.xsd);
            FAIL() << "no exception";
        } catch (const DOMException& e) {
            EXPECT_TRUE(TString(e.what()).contains(c.expected)) << e.what();
        }
    }
    EXPECT_THROW(DOMParser().AddXSDResourceId("no-such-schema.xsd"), DOMException);
    // An unknown resource name throws, and so does one containing "..".
    EXPECT_THROW(DOMParser().AddXSDResourceId("../dynamic-connectors.xsd"), DOMException);
    DOMParser fromResource;
    fromResource.AddXSDResourceId(CoreResources::DynamicConnectorListSchema);
    // The schema from resources loads and rejects a bare <list/>.
    EXPECT_TRUE(fromResource.ParseString("<list/>")->HasErrors());
}

// Threads parse and validate at once with one compiled schema; each sees only its own errors.
TEST(XmlConcurrency, ThreadsShareOneCompiledSchema) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            DOMParser parser;
            parser.AddXSDText(kSmallSchema);
            for (int i = 0; i < 50; ++i) {
                // Valid and invalid rows alternate differently in each thread, and an invalid
                // value names its thread. An error naming another thread's value would show errors
                // crossing between parses.
                const bool valid = (i + t) % 2 == 0;
                const TString value = valid ? TString::Number(i) : TString("bad") + TString::Number(t);
                const std::unique_ptr<DOM> dom =
                    parser.ParseString("<list><item id=\"x\">" + value + "</item></list>");
                // A result is wrong if a valid row has errors, an invalid one has none, or its
                // errors do not name this thread's value.
                if (dom->HasErrors() == valid ||
                    (!valid && !dom->GetConcatenatedErrors().contains("bad" + TString::Number(t))))
                    ++wrong;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(XmlFile, ReadsRegularFilesOnly) {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.xml");
    WriteFile(good, "<r>ok</r>");
    EXPECT_EQ(DOMParser().ParseFile(good)->GetRoot()->GetText(), TString("ok"));

    const QString fifo = dir.filePath("fifo.xml");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath("big.xml");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file's length is kMaxInputBytes + 1, one byte past the cap.
        ASSERT_TRUE(file.resize(qint64(DOMParser::kMaxInputBytes) + 1)); // sparse: nothing to write
    }
    const struct {
        QString path;
        const char* expected;
    } cases[] = {
        {dir.path(), "it is a directory"},
        {fifo, "not a regular file"}, // and it does not wait for a writer
        {dir.filePath("missing.xml"), "No such file"},
        {big, "longer than the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::unique_ptr<DOM> dom = DOMParser().ParseFile(c.path);
        EXPECT_TRUE(dom->GetConcatenatedErrors().contains(c.expected))
            << dom->GetConcatenatedErrors().ToUtf8();
        // Every file error also names the path it concerns.
        EXPECT_TRUE(dom->GetConcatenatedErrors().contains(TString(c.path)));
    }
}

TEST(XmlWriter, IndentsByTwoSpacesAndEscapes) {
    XMLStringFormatter f;
    f.OpenTag("connection-list", {{"degree", "4"}});
    f.OpenTag("connection", {{"class", "a\"b<c>&d"}, {"server", "x'y"}});
    f.EmptyTag("limit", {{"max", "8"}});
    f.CloseTag();
    f.TextTag("note", "1 < 2 && 3 > 2 ]]>");
    f.TextTag("empty", "");
    f.CloseTag();
    // Each OpenTag indents the lines inside it two more spaces until CloseTag. Attribute values
    // escape the double quote, <, > and &, but an apostrophe stays as is, since values are
    // double-quoted. Text escapes <, > and &, so "]]>" never appears raw. An empty TextTag writes
    // a self-closing tag.
    EXPECT_EQ(f.GetString(), TString("<connection-list degree=\"4\">\n"
                                     "  <connection class=\"a&quot;b&lt;c&gt;&amp;d\" server=\"x'y\">\n"
                                     "    <limit max=\"8\"/>\n"
                                     "  </connection>\n"
                                     "  <note>1 &lt; 2 &amp;&amp; 3 &gt; 2 ]]&gt;</note>\n"
                                     "  <empty/>\n"
                                     "</connection-list>\n"));
}

// Whatever text XML can carry comes back from a parse exactly as it was written.
TEST(XmlWriter, AwkwardValuesRoundTrip) {
    const TString values[] = {
        "",
        " leading and trailing ",
        "quotes \" and ' and both \"'",
        "tab\there, line\nfeed, carriage\rreturn, both\r\n",
        "& &amp; &#38; < > ]]>",
        TString::FromUtf8("non-ASCII: \u00e9\u00df\u65e5\u672c \U0001F600"),
        "%1 %CONNECTOR_URL% \\ /",
    };
    for (const TString& v : values) {
        SCOPED_TRACE(v.ToUtf8());
        XMLStringFormatter f;
        f.OpenTag("r", {{"value", v}});
        f.TextTag("t", v);
        f.CloseTag();
        const std::unique_ptr<DOM> dom = DOMParser::ParseXmlString(f.GetString());
        EXPECT_EQ(dom->GetRoot()->GetAttribute("value"), v);
        // For "", TextTag writes <t/>, so only the attribute carries the value.
        if (!v.isEmpty()) {
            EXPECT_EQ(dom->GetRoot()->FindChild("t")->GetText(), v);
        }
    }
}

// Every name the parser reads, the writer writes: the current XML name rules, wider than the old letter
// tables (U+07BB and U+0E5B were not letters there), with at most one colon.
TEST(XmlWriter, NamesTheParserReadsAreWritten) {
    const char* const names[] = {"a",      "_a",           "a-1.b\u00b7",  "\u00c0",
                                 "\u00f8", "\u07bbOCTYPE", "\u0e5b",       "\u200c",
                                 "\u3001", "\U00010000x",  "a\u0300\u203f"};
    for (const char* utf8 : names) {
        const TString name = TString::FromUtf8(utf8);
        SCOPED_TRACE(utf8);
        // The same name serves as element and attribute name. The parsed and rendered document
        // must match the formatter's output byte for byte.
        const std::string document = "<" + std::string(utf8) + " " + utf8 + "=\"v\"/>";
        const std::unique_ptr<DOM> parsed = DOMParser().ParseBytes(document);
        ASSERT_FALSE(parsed->HasErrors());
        XMLStringFormatter f;
        f.EmptyTag(name, {{name, "v"}});
        EXPECT_EQ(f.GetString(), "<" + name + " " + name + "=\"v\"/>\n");
        EXPECT_EQ(XMLDomFormatter::RenderAsXMLString(*parsed), f.GetString());
    }
    XMLStringFormatter prefixed;
    prefixed.EmptyTag("p:local", {{"xmlns:p", "urn:p"}});
    EXPECT_EQ(prefixed.GetString(), TString("<p:local xmlns:p=\"urn:p\"/>\n"));
}

TEST(XmlWriter, RefusesWhatXmlCannotCarryAndKeepsTheDocument) {
    // A control character, NUL, U+FFFF and unpaired surrogates cannot appear in XML.
    const TString bad[] = {TString(QChar(0x01)), TString(QChar(0)), TString(QChar(0xFFFF)),
                           TString(QChar(0xDC00)), TString("x") + QChar(0xD800)};
    for (const TString& v : bad) {
        XMLStringFormatter f;
        f.OpenTag("r");
        EXPECT_THROW(f.TextTag("t", v), DOMException);
        EXPECT_THROW(f.EmptyTag("t", {{"a", v}}), DOMException);
        f.CloseTag();
        // Both calls throw before writing anything, so the document reads as if they had never
        // been made.
        EXPECT_EQ(f.GetString(), TString("<r>\n</r>\n"));
    }
    // A name must not start with a digit, '-', '.' or ':', nor hold spaces, quotes, angle
    // brackets, '=', × or a lone surrogate. It may have at most one colon, with a valid name on
    // each side.
    const TString badNames[] = {"",
                                "1a",
                                "a b",
                                "a\"",
                                "<a>",
                                "a=b",
                                "-a",
                                ".a",
                                ":a",
                                "a:",
                                "a:b:c",
                                "a:1b",
                                TString::FromUtf8("\u00d7x"),
                                TString("a") + QChar(0xD800)};
    for (const TString& name : badNames) {
        SCOPED_TRACE(name.ToUtf8());
        XMLStringFormatter f;
        EXPECT_THROW(f.EmptyTag(name), DOMException);
        EXPECT_THROW(f.EmptyTag("ok", {{name, "v"}}), DOMException);
        EXPECT_EQ(f.GetString(), TString());
    }
    DOM dom(std::make_unique<DOMElement>("r"));
    dom.GetRoot()->AddChild("ok").SetText("fine");
    dom.GetRoot()->AddChild("bad").SetAttribute("a", TString(QChar(0x02)));
    XMLStringFormatter f;
    // Element throws because of the second child's bad attribute and leaves the output empty,
    // without even the valid first child.
    EXPECT_THROW(f.Element(*dom.GetRoot()), DOMException);
    EXPECT_EQ(f.GetString(), TString());
}

TEST(XmlWriter, UnbalancedTagsAreLogicErrors) {
    XMLStringFormatter f;
    // CloseTag with nothing open, and GetString while a tag is still open, both throw
    // LogicException.
    EXPECT_THROW(f.CloseTag(), LogicException);
    f.OpenTag("r");
    EXPECT_THROW(f.GetString(), LogicException);
}

TEST(XmlDom, EditsAttributesInPlace) {
    DOMElement e("connection");
    e.SetAttribute("class", "postgres");
    e.SetAttribute("password", "secret");
    e.SetAttribute("server", "db");
    e.SetAttribute("password", "********");
    // Setting an existing attribute replaces its value in place at index 1, rather than appending
    // it.
    EXPECT_EQ(e.GetAttributes()[1].value, TString("********"));
    // RemoveAttribute reports whether anything was removed and keeps the order of the rest.
    EXPECT_TRUE(e.RemoveAttribute("password"));
    EXPECT_FALSE(e.RemoveAttribute("password"));
    ASSERT_EQ(e.GetAttributes().size(), 2u);
    EXPECT_EQ(e.GetAttributes()[1].name, TString("server"));
}

TEST(XmlValueParsers, BooleansAndIntegers) {
    // Surrounding whitespace is ignored; "TRUE", "yes" and "2" are rejected.
    EXPECT_TRUE(XMLValueParsers::ParseBool(" true\n"));
    EXPECT_TRUE(XMLValueParsers::ParseBool("1"));
    EXPECT_FALSE(XMLValueParsers::ParseBool("false"));
    EXPECT_FALSE(XMLValueParsers::ParseBool("0"));
    for (const char* bad : {"", "TRUE", "yes", "2"})
        EXPECT_THROW(XMLValueParsers::ParseBool(bad), DOMException) << bad;
    EXPECT_EQ(XMLValueParsers::ParseInt(" 42 "), 42);
    // Both 32-bit signed limits parse, while one past either end throws, as do fractions, hex, a
    // lone sign and empty text.
    EXPECT_EQ(XMLValueParsers::ParseInt("-2147483648"), -2147483648LL);
    EXPECT_EQ(XMLValueParsers::ParseInt("+2147483647"), 2147483647);
    for (const char* bad : {"", "2147483648", "-2147483649", "1.5", "0x10", "-", "99999999999999999999"})
        EXPECT_THROW(XMLValueParsers::ParseInt(bad), DOMException) << bad;
}
