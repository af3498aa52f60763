#include "core/xml.h"

#include <libxml/tree.h>

namespace {
const char* const kSource = "core/xml_writer";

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
        switch (u) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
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
        if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
            ThrowUncarriable(u, where);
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

void CheckName(const TString& name, const char* what) {
    const std::string utf8 = name.ToUtf8();
    if (name.isEmpty() || xmlValidateQName(reinterpret_cast<const xmlChar*>(utf8.c_str()), 0) != 0)
        throw DOMException("'" + name + "' is not a valid XML " + what + " name");
}

bool HasContentText(const DOMElement& element) {
    for (const DOMElement::TextPiece& piece : element.GetTextPieces())
        if (!piece.text.isEmpty())
            return true;
    return false;
}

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
    auto appendTextBefore = [&](size_t childIndex) {
        for (; piece != pieces.end() && piece->beforeChild <= childIndex; ++piece)
            AppendEscaped(out, piece->text, false, "text of element '" + element.GetName() + "'");
    };
    size_t index = 0;
    for (const DOMElement& child : element.GetChildren()) {
        appendTextBefore(index++);
        AppendInline(out, child);
    }
    appendTextBefore(element.GetChildCount());
    out += "</" + element.GetName() + ">";
}
} // namespace

XMLStringFormatter::XMLStringFormatter(int indentSpaces) : m_indent(indentSpaces < 0 ? 0 : indentSpaces) {}

TString XMLStringFormatter::Indent() const {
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

TString XMLStringFormatter::GetString() const {
    VEL_LOGIC_ASSERT(m_open.empty(), "m_open.empty()", kSource);
    return m_out;
}

TString XMLDomFormatter::RenderAsXMLString(const DOM& dom) {
    return dom.GetRoot() ? RenderAsXMLString(*dom.GetRoot()) : TString();
}

TString XMLDomFormatter::RenderAsXMLString(const DOMElement& element) {
    XMLStringFormatter formatter;
    formatter.Element(element);
    return formatter.GetString();
}
