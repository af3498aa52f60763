/*
 * Implements the element tree that holds parsed XML, the errors that come with it and the
 * text-to-value parsers. A DOMElement owns its children through unique pointers, keeps its
 * attributes in insertion order, and stores text as pieces, each tagged with the index of the
 * child it comes before. DOMException carries a list of line and column diagnostics, and ParseBool
 * and ParseInt throw it when the text does not fit.
 */
#include "core/xml.h"

#include <algorithm>
#include <limits>

TString XMLDiagnostic::ToString() const {
    if (line <= 0)
        return message;
    TString place = "line " + TString::Number(line);
    if (column > 0)
        place = place + ", column " + TString::Number(column);
    return place + ": " + message;
}

DOMException::DOMException(const TString& message, std::vector<XMLDiagnostic> errors)
    : VelorixException(message, std::make_shared<TError::ErrorInfo>(
                                    VelorixError::MakeError("DOMException", "AutoGen", 0x0D0A11E1),
                                    ErrorSource::User, GrpcStatus::InvalidArgument)),
      m_errors(std::move(errors)) {}

// Reports the first diagnostic's line, or 0 when the exception carries none.
int DOMException::GetLine() const {
    return m_errors.empty() ? 0 : m_errors.front().line;
}

DOMElement::DOMElement(TString name, int line) : m_name(std::move(name)), m_line(line) {}

// One piece is returned as it is; more pieces are joined with no separator, so text on both sides
// of a child runs together.
TString DOMElement::GetText() const {
    if (m_text.size() == 1)
        return m_text.front().text;
    TString text;
    for (const TextPiece& piece : m_text)
        text += piece.text;
    return text;
}

// Replaces every piece with a single piece placed before child 0; empty text leaves no pieces,
// which GetText also reads as empty.
void DOMElement::SetText(const TString& text) {
    m_text.clear();
    if (!text.isEmpty())
        m_text.push_back({0, text});
}

TString DOMElement::GetAttribute(const TString& name) const {
    const TString* value = FindAttribute(name);
    return value ? *value : TString();
}

const TString* DOMElement::FindAttribute(const TString& name) const {
    for (const XMLAttribute& a : m_attributes)
        if (a.name == name)
            return &a.value;
    return nullptr;
}

// An existing attribute keeps its position and only its value changes; a new one goes at the end,
// and lookups find the first match.
void DOMElement::SetAttribute(const TString& name, const TString& value) {
    for (XMLAttribute& a : m_attributes) {
        if (a.name == name) {
            a.value = value;
            return;
        }
    }
    m_attributes.push_back({name, value});
}

// Removes only the first attribute with this name and reports whether there was one.
bool DOMElement::RemoveAttribute(const TString& name) {
    const auto it = std::find_if(m_attributes.begin(), m_attributes.end(),
                                 [&](const XMLAttribute& a) { return a.name == name; });
    if (it == m_attributes.end())
        return false;
    m_attributes.erase(it);
    return true;
}

DOMElement::ConstChildRange DOMElement::GetChildren() const {
    return ConstChildRange(m_children.cbegin(), m_children.cend());
}

DOMElement::ChildRange DOMElement::GetChildren() {
    return ChildRange(m_children.begin(), m_children.end());
}

const DOMElement* DOMElement::FindChild(const TString& name) const {
    for (const auto& child : m_children)
        if (child->GetName() == name)
            return child.get();
    return nullptr;
}

// Reuses the const search; the const_cast only removes the const that the static_cast added, since
// this overload runs on a non-const object.
DOMElement* DOMElement::FindChild(const TString& name) {
    return const_cast<DOMElement*>(static_cast<const DOMElement*>(this)->FindChild(name));
}

DOMElement& DOMElement::AddChild(const TString& name) {
    return AppendChild(std::make_unique<DOMElement>(name));
}

// Takes ownership of the child; the returned reference stays valid as the vector grows, because
// only the pointers move.
DOMElement& DOMElement::AppendChild(std::unique_ptr<DOMElement> child) {
    m_children.push_back(std::move(child));
    return *m_children.back();
}

// Text is tagged with the current child count, so it sits after the children added so far; with 2
// children it is tagged 2 and is written after the last one.
void DOMElement::AppendText(const TString& text) {
    if (text.isEmpty())
        return;
    // Adjacent pieces (text split around a CDATA section or a comment) are one piece.
    if (!m_text.empty() && m_text.back().beforeChild == m_children.size())
        m_text.back().text += text;
    else
        m_text.push_back({m_children.size(), text});
}

namespace {
TString JoinDiagnostics(const std::vector<XMLDiagnostic>& list) {
    std::vector<TString> texts;
    texts.reserve(list.size());
    for (const XMLDiagnostic& d : list)
        texts.push_back(d.ToString());
    return TString::Join(texts, "; ");
}

// XML's own whitespace: space, tab, line feed, carriage return.
TString XmlTrimmed(const TString& text) {
    int from = 0;
    int to = text.size();
    auto isSpace = [](QChar c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    };
    while (from < to && isSpace(text[from]))
        ++from;
    while (to > from && isSpace(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}
} // namespace

TString DOM::GetConcatenatedErrors() const {
    return JoinDiagnostics(m_errors);
}

TString DOM::GetConcatenatedWarnings() const {
    return JoinDiagnostics(m_warnings);
}

namespace XMLValueParsers {
// Only these exact lower-case forms are accepted after XML trimming, so "TRUE" throws; the message
// quotes the untrimmed text.
bool ParseBool(const TString& text) {
    const TString t = XmlTrimmed(text);
    if (t == "true" || t == "1")
        return true;
    if (t == "false" || t == "0")
        return false;
    throw DOMException("'" + text + "' is not a boolean (true, false, 1 or 0)");
}

// A sign is skipped only when digits follow it, so a lone "-" or "+" fails as a non-digit, and
// "+5" gives 5.
int ParseInt(const TString& text) {
    const TString t = XmlTrimmed(text);
    bool ok = !t.isEmpty();
    long long value = 0;
    for (int i = 0; ok && i < t.size(); ++i) {
        const QChar c = t[i];
        if (i == 0 && (c == '-' || c == '+') && t.size() > 1)
            continue;
        if (c < '0' || c > '9') {
            ok = false;
            break;
        }
        value = value * 10 + (c.unicode() - '0');
        // The cap of INT_MAX + 1 keeps the long long from overflowing and still admits the
        // magnitude of INT_MIN, so "-2147483648" passes while "2147483648" is rejected by the
        // range check below.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            ok = false;
    }
    if (ok && t[0] == '-')
        value = -value;
    if (!ok || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw DOMException("'" + text + "' is not an integer");
    return static_cast<int>(value);
}
} // namespace XMLValueParsers
