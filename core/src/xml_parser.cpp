// The only place that talks to libxml2's parser and schema validator. Every document is untrusted: no
// entity substitution, no DTD loading or validation, no XInclude, no network, an external-entity loader
// that refuses everything, documents with a DTD stopped at their DOCTYPE, an input size cap and libxml2's
// default depth and text-length limits. Errors are collected, never printed.

#include "core/files.h"
#include "core/resources.h"
#include "core/xml.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace {
// Enough to show what is wrong without letting a broken document fill memory with messages.
constexpr size_t kMaxDiagnostics = 50;

xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

void InitLibxml() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseExternalEntity);
    });
}

TString FromXmlChars(const xmlChar* text) {
    return text ? TString(reinterpret_cast<const char*>(text)) : TString();
}

// What libxml2 reports while one document (or schema) is read.
struct Diagnostics {
    std::vector<XMLDiagnostic> errors;
    std::vector<XMLDiagnostic> warnings;
    size_t droppedErrors = 0;
    size_t droppedWarnings = 0;

    void Add(bool isError, XMLDiagnostic d) {
        auto& list = isError ? errors : warnings;
        if (list.size() < kMaxDiagnostics)
            list.push_back(std::move(d));
        else
            ++(isError ? droppedErrors : droppedWarnings);
    }

    void MoveInto(DOM& dom) {
        for (XMLDiagnostic& e : errors)
            dom.AddError(std::move(e));
        if (droppedErrors)
            dom.AddError({0, 0, TString::Number(droppedErrors) + " more errors"});
        for (XMLDiagnostic& w : warnings)
            dom.AddWarning(std::move(w));
        if (droppedWarnings)
            dom.AddWarning({0, 0, TString::Number(droppedWarnings) + " more warnings"});
        errors.clear();
        warnings.clear();
    }
};

// libxml2's messages end with a line break and sometimes span lines; its depth message names an option
// we never pass, and its encoding message asks for a declaration that would not mend the document.
TString CleanMessage(const xmlError* error) {
    if (error->domain == XML_FROM_PARSER && error->code == XML_ERR_INTERNAL_ERROR && error->message &&
        std::string(error->message).rfind("Excessive depth", 0) == 0)
        return "elements are nested deeper than " + TString::Number(int(xmlParserMaxDepth)) + " levels";
    TString text = FromXmlChars(reinterpret_cast<const xmlChar*>(error->message)).trimmed();
    if (text.startsWith("Input is not proper UTF-8")) {
        const int bytes = text.indexOf("Bytes: ");
        return "the input is not valid UTF-8" +
               (bytes < 0 ? TString() : " (bytes " + text.mid(bytes + 7).trimmed() + ")");
    }
    text.replace('\n', ' ');
    return text.isEmpty() ? TString("error " + TString::Number(error->code)) : text;
}

// UTF-16 and UCS-4 text is full of zero bytes; anything else (UTF-8, Latin-1 ...) must have none.
bool MayHoldZeroBytes(const std::string& bytes) {
    if (bytes.size() < 2)
        return false;
    const auto b = [&](size_t i) {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0xFFu;
    };
    return (b(0) == 0xFE && b(1) == 0xFF) || (b(0) == 0xFF && b(1) == 0xFE) || b(0) == 0 || b(1) == 0;
}

// libxml2 reads a NUL byte as the end of the input and reports a cut-off document; name the byte instead.
bool FindNulByte(const std::string& bytes, XMLDiagnostic& where) {
    const size_t nul = bytes.find('\0');
    if (nul == std::string::npos || MayHoldZeroBytes(bytes))
        return false;
    const size_t lineStart = bytes.rfind('\n', nul);
    where.line = 1 + int(std::count(bytes.begin(), bytes.begin() + long(nul), '\n'));
    where.column = int(nul - (lineStart == std::string::npos ? 0 : lineStart + 1)) + 1;
    where.message =
        "the document holds a NUL byte (byte " + TString::Number(static_cast<unsigned long long>(nul)) + ")";
    return true;
}

void CollectError(void* userData, xmlErrorPtr error) {
    if (!error || error->level == XML_ERR_NONE)
        return;
    auto& diagnostics = *static_cast<Diagnostics*>(userData);
    TString message = CleanMessage(error);
    // The schema validator follows an invalid key field with this note of its own; the real error is
    // already there.
    if (message.contains("No precomputed value available") && !diagnostics.errors.empty() &&
        diagnostics.errors.back().line == error->line)
        return;
    diagnostics.Add(error->level != XML_ERR_WARNING, {error->line, error->int2, std::move(message)});
}

void IgnoreGenericError(void*, const char*, ...) {}

// Routes the calling thread's libxml2 error reports into `diagnostics` for its lifetime, so that nothing
// goes to standard error and other threads' parses stay apart.
class ErrorCapture {
public:
    explicit ErrorCapture(Diagnostics& diagnostics)
        : m_structured(xmlStructuredError), m_structuredContext(xmlStructuredErrorContext),
          m_generic(xmlGenericError), m_genericContext(xmlGenericErrorContext) {
        xmlSetStructuredErrorFunc(&diagnostics, CollectError);
        xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
    }
    ~ErrorCapture() {
        xmlSetStructuredErrorFunc(m_structuredContext, m_structured);
        xmlSetGenericErrorFunc(m_genericContext, m_generic);
    }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

private:
    xmlStructuredErrorFunc m_structured;
    void* m_structuredContext;
    xmlGenericErrorFunc m_generic;
    void* m_genericContext;
};

struct DocDeleter {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

struct ParserCtxtDeleter {
    void operator()(xmlParserCtxtPtr ctxt) const {
        if (ctxt->myDoc)
            xmlFreeDoc(ctxt->myDoc);
        xmlFreeParserCtxt(ctxt);
    }
};

// None of our formats needs a DTD, and a DTD is where entity bombs and external entities live: stop at
// the DOCTYPE, before its internal subset is read.
void RefuseDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    const auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    const int line = ctxt->input ? ctxt->input->line : 0;
    static_cast<Diagnostics*>(ctxt->_private)
        ->Add(true, {line, 0, "document type declarations (DTDs) are not allowed"});
    xmlStopParser(ctxt);
}

TString AttributeValue(xmlAttrPtr attr) {
    const xmlNode* child = attr->children;
    if (!child)
        return {};
    if (!child->next && child->type == XML_TEXT_NODE)
        return FromXmlChars(child->content);
    xmlChar* content = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
    TString value = FromXmlChars(content);
    xmlFree(content);
    return value;
}

bool IsLayoutOnly(const xmlChar* text) {
    for (; text && *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    return true;
}

bool IsText(const xmlNode* node) {
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

// Turns libxml2's tree into the core's DOM. Names come from the parser's dictionary, so each distinct
// unprefixed name is converted once per document. Depth is bounded by the parser's own limit, so the
// recursion is safe.
class TreeConverter {
public:
    std::unique_ptr<DOMElement> Convert(xmlNodePtr node) {
        auto element = std::make_unique<DOMElement>(Name(node->ns, node->name), int(xmlGetLineNo(node)));
        for (const xmlNs* ns = node->nsDef; ns; ns = ns->next)
            element->AppendAttribute(ns->prefix ? "xmlns:" + FromXmlChars(ns->prefix) : TString("xmlns"),
                                     FromXmlChars(ns->href));
        for (xmlAttrPtr attr = node->properties; attr; attr = attr->next)
            element->AppendAttribute(Name(attr->ns, attr->name), AttributeValue(attr));
        // Whitespace between child elements is indentation, not content; an element with text of its own
        // (mixed content) or without child elements keeps all of its text.
        bool hasElements = false;
        bool hasContentText = false;
        for (const xmlNode* child = node->children; child; child = child->next) {
            hasElements = hasElements || child->type == XML_ELEMENT_NODE;
            hasContentText = hasContentText || (IsText(child) && !IsLayoutOnly(child->content));
        }
        const bool keepText = hasContentText || !hasElements;
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE)
                element->AppendChild(Convert(child));
            else if (keepText && IsText(child))
                element->AppendText(FromXmlChars(child->content));
        }
        return element;
    }

private:
    TString Name(const xmlNs* ns, const xmlChar* name) {
        if (ns && ns->prefix)
            return FromXmlChars(ns->prefix) + ":" + FromXmlChars(name);
        const auto known = m_names.find(name);
        if (known != m_names.end())
            return known->second;
        return m_names.emplace(name, FromXmlChars(name)).first->second;
    }

    std::unordered_map<const xmlChar*, TString> m_names;
};

std::unique_ptr<DOM> Failed(const TString& message) {
    auto dom = std::make_unique<DOM>();
    dom->AddError({0, 0, message});
    return dom;
}

std::unique_ptr<DOM> ParseBuffer(const char* data, size_t size, bool fromText, xmlSchemaPtr schema) {
    if (size > DOMParser::kMaxInputBytes)
        return Failed("the document is " + TString::Number(static_cast<unsigned long long>(size)) +
                      " bytes long, more than the limit of " +
                      TString::Number(static_cast<unsigned long long>(DOMParser::kMaxInputBytes)) + " bytes");
    if (size == 0)
        return Failed("the document is empty");
    InitLibxml();
    Diagnostics diagnostics;
    auto dom = std::make_unique<DOM>();
    {
        ErrorCapture capture(diagnostics);
        std::unique_ptr<xmlParserCtxt, ParserCtxtDeleter> ctxt(xmlCreateMemoryParserCtxt(data, int(size)));
        if (!ctxt)
            return Failed("the XML parser could not start");
        // Text in memory is UTF-8 already, whatever its declaration says.
        xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_BIG_LINES |
                                          XML_PARSE_COMPACT | (fromText ? XML_PARSE_IGNORE_ENC : 0));
        ctxt->_private = &diagnostics;
        ctxt->sax->internalSubset = RefuseDoctype;
        xmlParseDocument(ctxt.get());
        DocPtr doc(ctxt->myDoc);
        ctxt->myDoc = nullptr;
        const bool wellFormed = ctxt->wellFormed && diagnostics.errors.empty() && doc;
        if (wellFormed && schema) {
            int result = -1;
            if (xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema)) {
                xmlSchemaSetValidStructuredErrors(valid, CollectError, &diagnostics);
                result = xmlSchemaValidateDoc(valid, doc.get());
                xmlSchemaFreeValidCtxt(valid);
            }
            if (result != 0 && diagnostics.errors.empty())
                diagnostics.Add(true, {0, 0, "the document does not match its schema"});
        }
        if (wellFormed && xmlDocGetRootElement(doc.get()))
            dom->SetRoot(TreeConverter().Convert(xmlDocGetRootElement(doc.get())));
        else if (diagnostics.errors.empty())
            diagnostics.Add(true, {0, 0, "the document is not well-formed XML"});
    }
    diagnostics.MoveInto(*dom);
    return dom;
}
} // namespace

struct DOMParser::Schema {
    xmlSchemaPtr schema = nullptr;
    ~Schema() { xmlSchemaFree(schema); }
};

// Compiled schemas by their text: each is compiled once and shared by every parser of the process.
std::shared_ptr<const DOMParser::Schema> DOMParser::CompiledSchema(const TString& xsdText) {
    static std::mutex mutex;
    static std::unordered_map<TString, std::shared_ptr<const Schema>> compiled;
    std::lock_guard lock(mutex);
    if (const auto it = compiled.find(xsdText); it != compiled.end())
        return it->second;

    // The schema is XML too; read it with the same refusals before libxml2's schema reader sees it.
    const std::unique_ptr<DOM> check = DOMParser().ParseString(xsdText);
    if (check->HasErrors())
        throw DOMException("The XML schema is not well-formed: " + check->GetConcatenatedErrors(),
                           check->GetErrors());
    const std::string bytes = xsdText.ToUtf8();
    Diagnostics diagnostics;
    auto schema = std::make_shared<Schema>();
    {
        ErrorCapture capture(diagnostics);
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewMemParserCtxt(bytes.data(), int(bytes.size()));
        if (parser) {
            xmlSchemaSetParserStructuredErrors(parser, CollectError, &diagnostics);
            schema->schema = xmlSchemaParse(parser);
            xmlSchemaFreeParserCtxt(parser);
        }
    }
    if (!schema->schema) {
        DOM failed;
        diagnostics.MoveInto(failed);
        throw DOMException("The XML schema does not compile: " + failed.GetConcatenatedErrors(),
                           failed.GetErrors());
    }
    compiled.emplace(xsdText, schema);
    return schema;
}

DOMParser::DOMParser() = default;
DOMParser::~DOMParser() = default;
DOMParser::DOMParser(DOMParser&&) noexcept = default;
DOMParser& DOMParser::operator=(DOMParser&&) noexcept = default;

void DOMParser::AddXSDResourceId(const TString& resourceId) {
    const std::unique_ptr<UTF8StringTResource> resource = LookupResource(resourceId);
    if (!resource)
        throw DOMException("There is no XML schema resource '" + resourceId + "'");
    m_schema = CompiledSchema(resource->GetString());
}

void DOMParser::AddXSDText(const TString& xsdText) {
    m_schema = CompiledSchema(xsdText);
}

std::unique_ptr<DOM> DOMParser::ParseString(const TString& text) const {
    // A lone surrogate has no UTF-8 form; converting it would silently change the text.
    if (!text.isValidUtf16())
        return Failed("the text is not valid Unicode (it holds an unpaired surrogate)");
    // XML cannot carry NUL; checked here because UTF-8 bytes with NULs could pass for UTF-16 or UCS-4.
    if (const int nul = text.indexOf(QChar(0)); nul >= 0)
        return Failed("the text holds a NUL character at position " + TString::Number(nul));
    const std::string bytes = text.ToUtf8();
    return ParseBuffer(bytes.data(), bytes.size(), true, m_schema ? m_schema->schema : nullptr);
}

std::unique_ptr<DOM> DOMParser::ParseBytes(const std::string& bytes) const {
    if (XMLDiagnostic nul; bytes.size() <= kMaxInputBytes && FindNulByte(bytes, nul)) {
        auto dom = std::make_unique<DOM>();
        dom->AddError(std::move(nul));
        return dom;
    }
    return ParseBuffer(bytes.data(), bytes.size(), false, m_schema ? m_schema->schema : nullptr);
}

std::unique_ptr<DOM> DOMParser::ParseFile(const TString& path) const {
    std::string bytes;
    try {
        bytes = TFile::ReadPrefix(TPath(path), kMaxInputBytes + 1);
    } catch (const IOException& e) {
        return Failed(e.GetConcatenatedMessages());
    }
    if (bytes.size() > kMaxInputBytes)
        return Failed("cannot read '" + path + "': it is longer than the limit of " +
                      TString::Number(static_cast<unsigned long long>(kMaxInputBytes)) + " bytes");
    return ParseBytes(bytes);
}

std::unique_ptr<DOM> DOMParser::ParseXmlString(const TString& text) {
    std::unique_ptr<DOM> dom = DOMParser().ParseString(text);
    if (dom->HasErrors())
        throw DOMException("The XML is not valid: " + dom->GetConcatenatedErrors(), dom->GetErrors());
    return dom;
}
