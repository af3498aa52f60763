#pragma once
// The core XML layer: a parser for documents others hand us (hostile input refused in bounded time and
// memory, optional XSD validation), a small DOM that is all callers ever see, and writers that escape every
// text and attribute value.
//
// Reading:
//     DOMParser parser;
//     parser.AddXSDResourceId(CoreResources::DynamicConnectorListSchema); // optional
//     std::unique_ptr<DOM> dom = parser.ParseString(text);
//     if (dom->HasErrors()) ... dom->GetConcatenatedErrors() ...
// or, without a schema and with an exception for any fault: DOMParser::ParseXmlString(text).
//
// Writing: XMLStringFormatter (tag by tag, two-space indent) or XMLDomFormatter::RenderAsXMLString(dom).

#include "core/errors.h"
#include "core/text.h"

#include <boost/iterator/indirect_iterator.hpp>
#include <boost/range/iterator_range.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// One problem found in a document, with its place (line and column are 0 when unknown).
struct XMLDiagnostic {
    int line = 0;
    int column = 0;
    TString message;
    // "line 3, column 7: message", or the bare message when the place is unknown.
    TString ToString() const;
};

// Raised for XML that cannot be read (DOMParser::ParseXmlString), for text that XML cannot carry
// (the writers), and by readers of XML formats for documents they reject.
class DOMException : public VelorixException {
public:
    explicit DOMException(const TString& message, std::vector<XMLDiagnostic> errors = {});
    const std::vector<XMLDiagnostic>& GetErrors() const { return m_errors; }
    // The line of the first error, 0 when unknown.
    int GetLine() const;

    std::unique_ptr<VelorixException> Clone() const override { return std::make_unique<DOMException>(*this); }
    [[noreturn]] void Rethrow() const override { throw *this; }

private:
    std::vector<XMLDiagnostic> m_errors;
};

struct XMLAttribute {
    TString name;
    TString value;
};
// Attributes in document order. Namespace declarations appear as "xmlns" / "xmlns:p" attributes.
using XMLAttributes = std::vector<XMLAttribute>;

// An element: its name (with its prefix, as written), attributes in order, child elements in order and
// the character data directly inside it. Whitespace between child elements is layout and is not kept;
// comments and processing instructions are not kept.
class DOMElement {
    using ChildList = std::vector<std::unique_ptr<DOMElement>>;

public:
    using ChildRange = boost::iterator_range<boost::indirect_iterator<ChildList::iterator, DOMElement>>;
    using ConstChildRange =
        boost::iterator_range<boost::indirect_iterator<ChildList::const_iterator, const DOMElement>>;

    explicit DOMElement(TString name, int line = 0);
    DOMElement(const DOMElement&) = delete;
    DOMElement& operator=(const DOMElement&) = delete;

    const TString& GetName() const { return m_name; }
    // The line of the start tag in the parsed document; 0 for elements made in code.
    int GetLine() const { return m_line; }

    // All character data directly inside the element (CDATA included), pieces joined.
    TString GetText() const;
    // Replaces the element's character data by one piece, placed before any child element.
    void SetText(const TString& text);

    const XMLAttributes& GetAttributes() const { return m_attributes; }
    bool HasAttribute(const TString& name) const { return FindAttribute(name) != nullptr; }
    // The value, or empty text when the element has no such attribute.
    TString GetAttribute(const TString& name) const;
    // The value, or null when the element has no such attribute.
    const TString* FindAttribute(const TString& name) const;
    // Replaces the value in place, or appends the attribute.
    void SetAttribute(const TString& name, const TString& value);
    // False when there was no such attribute.
    bool RemoveAttribute(const TString& name);

    ConstChildRange GetChildren() const;
    ChildRange GetChildren();
    size_t GetChildCount() const { return m_children.size(); }
    // The first child element with the name, or null.
    const DOMElement* FindChild(const TString& name) const;
    DOMElement* FindChild(const TString& name);
    // Appends a child element (after the element's text, if any) and returns it.
    DOMElement& AddChild(const TString& name);

    // Character data in order: each piece sits before the child element of its index (or after the last
    // child when the index equals the child count). For writers that keep mixed content as it was.
    struct TextPiece {
        size_t beforeChild;
        TString text;
    };
    const std::vector<TextPiece>& GetTextPieces() const { return m_text; }

    // Used by the parser while it builds the tree.
    DOMElement& AppendChild(std::unique_ptr<DOMElement> child);
    void AppendText(const TString& text);
    // Appends without looking for an attribute of the same name (the parser's are unique already).
    void AppendAttribute(const TString& name, const TString& value) { m_attributes.push_back({name, value}); }

private:
    TString m_name;
    int m_line;
    XMLAttributes m_attributes;
    ChildList m_children;
    std::vector<TextPiece> m_text;
};

// A parsed (or built) document: its root element, and what the parser found wrong with it. A document
// that is not well-formed has no root; one that breaks its schema keeps its root and has errors.
class DOM {
public:
    DOM() = default;
    explicit DOM(std::unique_ptr<DOMElement> root) : m_root(std::move(root)) {}
    DOM(const DOM&) = delete;
    DOM& operator=(const DOM&) = delete;

    const DOMElement* GetRoot() const { return m_root.get(); }
    DOMElement* GetRoot() { return m_root.get(); }
    void SetRoot(std::unique_ptr<DOMElement> root) { m_root = std::move(root); }

    bool HasErrors() const { return !m_errors.empty(); }
    const std::vector<XMLDiagnostic>& GetErrors() const { return m_errors; }
    const std::vector<XMLDiagnostic>& GetWarnings() const { return m_warnings; }
    // Each diagnostic's ToString(), joined by "; ".
    TString GetConcatenatedErrors() const;
    TString GetConcatenatedWarnings() const;

    void AddError(XMLDiagnostic error) { m_errors.push_back(std::move(error)); }
    void AddWarning(XMLDiagnostic warning) { m_warnings.push_back(std::move(warning)); }

private:
    std::unique_ptr<DOMElement> m_root;
    std::vector<XMLDiagnostic> m_errors;
    std::vector<XMLDiagnostic> m_warnings;
};

// Parses XML that others hand us. Refused: documents with a DTD (so no entities beyond the five predefined
// ones, internal or external), anything that would read a file or the network, input over kMaxInputBytes,
// nesting deeper than 256 elements, invalid UTF-8, NUL bytes. Faults of the document become errors of
// the returned DOM; faults of the caller (a schema that does not exist or does not compile) throw.
// Parsers are cheap; one parser may be used by one thread at a time, and any number of parsers may run
// at once. Compiled schemas are shared by the whole process. The first parse installs, for the whole
// process, a libxml2 external-entity loader that refuses every load.
class DOMParser {
public:
    static constexpr size_t kMaxInputBytes = 8 * 1024 * 1024;

    DOMParser();
    ~DOMParser();
    DOMParser(const DOMParser&) = delete;
    DOMParser& operator=(const DOMParser&) = delete;
    DOMParser(DOMParser&&) noexcept;
    DOMParser& operator=(DOMParser&&) noexcept;

    // Validates every document against an XSD from the core's resources (see core/resources.h), or given
    // as text. A parser validates against one schema: a later call replaces the earlier one. The schema is
    // compiled once per process; it may not import or include other files. Throws DOMException when the
    // resource does not exist or the schema does not compile.
    void AddXSDResourceId(const TString& resourceId);
    void AddXSDText(const TString& xsdText);

    // Parses text held in memory; its encoding declaration, if any, is ignored.
    std::unique_ptr<DOM> ParseString(const TString& text) const;
    // Parses bytes as read from a file: UTF-8 unless a byte order mark or the declaration says otherwise.
    std::unique_ptr<DOM> ParseBytes(const std::string& bytes) const;
    // Reads a regular file (never a FIFO or device) and parses it; a file that cannot be read, or is over
    // kMaxInputBytes, is an error of the returned DOM.
    std::unique_ptr<DOM> ParseFile(const TString& path) const;

    // Parses without a schema; throws DOMException naming each error and its line when the document has
    // any, so the DOM it returns always has a root.
    static std::unique_ptr<DOM> ParseXmlString(const TString& text);

private:
    struct Schema;
    static std::shared_ptr<const Schema> CompiledSchema(const TString& xsdText);
    std::shared_ptr<const Schema> m_schema;
};

// Writes XML tag by tag, one tag per line, indented by two spaces a level. Names must be XML names (a
// prefix must be declared by the caller); values are escaped so that any text XML can carry reads back
// exactly, line breaks and tabs in attribute values included. Text XML cannot carry (control characters
// other than tab, line feed and carriage return; unpaired surrogates; U+FFFE, U+FFFF) throws DOMException.
class XMLStringFormatter {
public:
    explicit XMLStringFormatter(int indentSpaces = 2);

    void OpenTag(const TString& name, const XMLAttributes& attributes = {});
    // Closes the innermost open tag.
    void CloseTag();
    void EmptyTag(const TString& name, const XMLAttributes& attributes = {});
    // <name attributes>text</name> on one line.
    void TextTag(const TString& name, const TString& text, const XMLAttributes& attributes = {});
    // A whole element as it is, children and text included.
    void Element(const DOMElement& element);

    // The document so far; throws a logic exception while tags are still open.
    TString GetString() const;

private:
    TString Indent() const;
    void AppendElement(const DOMElement& element);

    int m_indent;
    std::vector<TString> m_open;
    TString m_out;
};

class XMLDomFormatter {
public:
    // The document (or element) as XML text with a two-space indent; an empty text for a DOM without root.
    static TString RenderAsXMLString(const DOM& dom);
    static TString RenderAsXMLString(const DOMElement& element);
};

// Readers of the XML Schema value forms.
namespace XMLValueParsers {
// "true"/"1" and "false"/"0", surrounding whitespace ignored; anything else throws DOMException.
bool ParseBool(const TString& text);
// A decimal integer that fits an int, surrounding whitespace ignored; anything else throws DOMException.
int ParseInt(const TString& text);
} // namespace XMLValueParsers
