/*
 * Writes the core's element tree back out as XML text. XMLStringFormatter builds an indented
 * document one line at a time and keeps a stack of open element names, so every OpenTag must be
 * paired with a CloseTag before GetString is read. Element and tag names are checked against the
 * XML 1.0 name rules, split at one colon, and text and attribute values are escaped; both steps
 * throw DOMException on anything XML cannot hold. Elements with mixed content are written on one
 * line, and all others one element per line.
 */
#include "core/xml.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {
const char* const kSource = "core/xml_writer";

// Hex in upper case, padded to at least four digits: 0x1F gives "U+001F", and 0x1F600 gives
// "U+1F600".
TString CodePoint(uint32_t value) {
    return "U+" + TString(QString::number(value, 16).toUpper().rightJustified(4, '0'));
}

[[noreturn]] void ThrowUncarriable(uint32_t value, const TString& where) {
    throw DOMException("The " + where + " holds the character " + CodePoint(value) +
                       ", which XML cannot carry");
}

// Escapes `text` into `out`. In attribute values tabs and line breaks become character references, since a
// reader turns literal ones into spaces; a carriage return is a reference everywhere, since a reader turns
// a literal one into a line feed.
void AppendEscaped(TString& out, const TString& text, bool inAttribute, const TString& where) {
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        const ushort u = c.unicode();
        // Each escaped character jumps to the next loop step and skips the checks below; every
        // other character falls through to them.
        switch (u) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        // Escaping '>' everywhere also keeps the sequence "]]>" out of text.
        case '>':
            out += "&gt;";
            continue;
        case '"':
            out += inAttribute ? "&quot;" : "\"";
            continue;
        case '\r':
            out += "&#13;";
            continue;
        case '\t':
            out += inAttribute ? "&#9;" : "\t";
            continue;
        case '\n':
            out += inAttribute ? "&#10;" : "\n";
            continue;
        default:
            break;
        }
        // Tab, line feed and carriage return were handled above, so any other control character,
        // such as U+0001, and U+FFFE and U+FFFF throw.
        if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
            ThrowUncarriable(u, where);
        // The pair is copied whole and the index steps past the low half; a low half found here on
        // its own has no partner, so it throws below.
        if (c.isHighSurrogate()) {
            if (i + 1 >= n || !text[i + 1].isLowSurrogate())
                ThrowUncarriable(u, where);
            out += c;
            out += text[++i];
            continue;
        }
        if (c.isLowSurrogate())
            ThrowUncarriable(u, where);
        out += c;
    }
}

// XML 1.0 fifth edition, the rules libxml2's parser reads names by (libxml2's own name validator still
// follows the older, narrower letter tables and would refuse names that parse).
bool IsNameStartChar(uint32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(uint32_t c) {
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The name's characters, or nothing when it holds a surrogate without its pair.
std::optional<std::vector<uint32_t>> CodePoints(const TString& name) {
    // Combines each surrogate pair into one code point so that ranges above U+FFFF can be checked;
    // the pair D800 DC00 gives 0x10000.
    std::vector<uint32_t> out;
    out.reserve(size_t(name.size()));
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, name[++i]));
        } else if (c.isSurrogate()) {
            return std::nullopt;
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

// A name without a colon, as the namespace rules require of a prefix and of a local name.
bool IsNCName(const std::vector<uint32_t>& codePoints, size_t from, size_t to) {
    // An empty span fails, so a name that is just "a:" or ":a" is rejected.
    if (from >= to || !IsNameStartChar(codePoints[from]))
        return false;
    for (size_t i = from + 1; i < to; ++i)
        if (!IsNameChar(codePoints[i]))
            return false;
    return true;
}

// "local" or "prefix:local".
void CheckName(const TString& name, const char* what) {
    const std::optional<std::vector<uint32_t>> codePoints = CodePoints(name);
    bool valid = false;
    if (codePoints) {
        // Only the first colon splits the name; a second colon lands in the local part, where
        // IsNameChar rejects it, so "a:b:c" fails.
        const auto colon = std::find(codePoints->begin(), codePoints->end(), uint32_t(':'));
        const size_t end = codePoints->size();
        valid = colon == codePoints->end()
                    ? IsNCName(*codePoints, 0, end)
                    : IsNCName(*codePoints, 0, size_t(colon - codePoints->begin())) &&
                          IsNCName(*codePoints, size_t(colon - codePoints->begin()) + 1, end);
    }
    if (!valid)
        throw DOMException("'" + name + "' is not a valid XML " + what + " name");
}

// Any non-empty piece counts, whitespace included.
bool HasContentText(const DOMElement& element) {
    for (const DOMElement::TextPiece& piece : element.GetTextPieces())
        if (!piece.text.isEmpty())
            return true;
    return false;
}

// Leaves the start tag open, so each caller adds ">" or "/>" itself; the place text names the
// attribute and element in any error.
void AppendStartTag(TString& out, const TString& name, const XMLAttributes& attributes) {
    CheckName(name, "element");
    out += "<" + name;
    for (const XMLAttribute& a : attributes) {
        CheckName(a.name, "attribute");
        out += " " + a.name + "=\"";
        AppendEscaped(out, a.value, true, "value of attribute '" + a.name + "' of element '" + name + "'");
        out += "\"";
    }
}

// Mixed content is written on one line exactly as it is, since added indentation would become text.
void AppendInline(TString& out, const DOMElement& element) {
    AppendStartTag(out, element.GetName(), element.GetAttributes());
    if (element.GetChildCount() == 0 && !HasContentText(element)) {
        out += "/>";
        return;
    }
    out += ">";
    const auto& pieces = element.GetTextPieces();
    auto piece = pieces.begin();
    // Writes, in order, every piece tagged at or below childIndex; pieces tagged 0 and 2 on an
    // element with two children come before the first child and after the last.
    auto appendTextBefore = [&](size_t childIndex) {
        for (; piece != pieces.end() && piece->beforeChild <= childIndex; ++piece)
            AppendEscaped(out, piece->text, false, "text of element '" + element.GetName() + "'");
    };
    size_t index = 0;
    for (const DOMElement& child : element.GetChildren()) {
        appendTextBefore(index++);
        AppendInline(out, child);
    }
    // Flushes the text that follows the last child.
    appendTextBefore(element.GetChildCount());
    out += "</" + element.GetName() + ">";
}
} // namespace

// A negative indent is treated as no indent.
XMLStringFormatter::XMLStringFormatter(int indentSpaces) : m_indent(indentSpaces < 0 ? 0 : indentSpaces) {}

TString XMLStringFormatter::Indent() const {
    // The depth of open tags times the indent width; depth 2 with an indent of 4 gives 8 spaces.
    return TString(QString(int(m_open.size()) * m_indent, ' '));
}

// Each writer builds its line apart and appends it whole, so a refused name or value leaves the document
// as it was.
void XMLStringFormatter::OpenTag(const TString& name, const XMLAttributes& attributes) {
    TString line = Indent();
    AppendStartTag(line, name, attributes);
    m_out += line + ">\n";
    m_open.push_back(name);
}

// Popping first makes the closing tag line up with its opening tag, at its parent's depth.
void XMLStringFormatter::CloseTag() {
    VEL_LOGIC_ASSERT(!m_open.empty(), "!m_open.empty()", kSource);
    const TString name = m_open.back();
    m_open.pop_back();
    m_out += Indent() + "</" + name + ">\n";
}

void XMLStringFormatter::EmptyTag(const TString& name, const XMLAttributes& attributes) {
    TString line = Indent();
    AppendStartTag(line, name, attributes);
    m_out += line + "/>\n";
}

// Empty text is written as a self-closing tag.
void XMLStringFormatter::TextTag(const TString& name, const TString& text, const XMLAttributes& attributes) {
    if (text.isEmpty()) {
        EmptyTag(name, attributes);
        return;
    }
    TString line = Indent();
    AppendStartTag(line, name, attributes);
    line += ">";
    AppendEscaped(line, text, false, "text of element '" + name + "'");
    m_out += line + "</" + name + ">\n";
}

// If anything throws, the output and the open-tag stack go back to their earlier state, which
// removes lines already written for this subtree.
void XMLStringFormatter::Element(const DOMElement& element) {
    const int written = m_out.size();
    const size_t open = m_open.size();
    try {
        AppendElement(element);
    } catch (...) {
        m_out.truncate(written);
        m_open.resize(open);
        throw;
    }
}

void XMLStringFormatter::AppendElement(const DOMElement& element) {
    // Three layouts: no children gives a one-line text element; children with no text of its own
    // gives an indented tree; mixed content is written inline.
    if (element.GetChildCount() == 0) {
        TextTag(element.GetName(), element.GetText(), element.GetAttributes());
    } else if (!HasContentText(element)) {
        OpenTag(element.GetName(), element.GetAttributes());
        for (const DOMElement& child : element.GetChildren())
            AppendElement(child);
        CloseTag();
    } else {
        TString line = Indent();
        AppendInline(line, element);
        m_out += line + "\n";
    }
}

// Asserts that every opened tag has been closed.
TString XMLStringFormatter::GetString() const {
    VEL_LOGIC_ASSERT(m_open.empty(), "m_open.empty()", kSource);
    return m_out;
}

// A document without a root renders as an empty string.
TString XMLDomFormatter::RenderAsXMLString(const DOM& dom) {
    return dom.GetRoot() ? RenderAsXMLString(*dom.GetRoot()) : TString();
}

TString XMLDomFormatter::RenderAsXMLString(const DOMElement& element) {
    XMLStringFormatter formatter;
    formatter.Element(element);
    return formatter.GetString();
}
