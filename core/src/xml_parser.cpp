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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>
#include <mutex>
#include <system_error>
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
// we never pass.
TString CleanMessage(const xmlError* error) {
    if (error->domain == XML_FROM_PARSER && error->code == XML_ERR_INTERNAL_ERROR && error->message &&
        std::string(error->message).rfind("Excessive depth", 0) == 0)
        return "elements are nested deeper than " + TString::Number(int(xmlParserMaxDepth)) + " levels";
    TString text = FromXmlChars(reinterpret_cast<const xmlChar*>(error->message)).trimmed();
    text.replace('\n', ' ');
    text.replace(", indicate encoding !", "");
    return text.isEmpty() ? TString("error " + TString::Number(error->code)) : text;
}

void CollectError(void* userData, xmlErrorPtr error) {
    if (!error || error->level == XML_ERR_NONE)
        return;
    static_cast<Diagnostics*>(userData)->Add(error->level != XML_ERR_WARNING,
                                             {error->line, error->int2, CleanMessage(error)});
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

TString QualifiedName(const xmlNs* ns, const xmlChar* name) {
    if (ns && ns->prefix)
        return FromXmlChars(ns->prefix) + ":" + FromXmlChars(name);
    return FromXmlChars(name);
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

bool IsLayoutOnly(const TString& text) {
    for (const QChar c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

// Depth is bounded by the parser's own limit, so recursion is safe here.
std::unique_ptr<DOMElement> Convert(xmlNodePtr node) {
    auto element = std::make_unique<DOMElement>(QualifiedName(node->ns, node->name), int(xmlGetLineNo(node)));
    for (const xmlNs* ns = node->nsDef; ns; ns = ns->next)
        element->SetAttribute(ns->prefix ? "xmlns:" + FromXmlChars(ns->prefix) : TString("xmlns"),
                              FromXmlChars(ns->href));
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next)
        element->SetAttribute(QualifiedName(attr->ns, attr->name), AttributeValue(attr));
    bool onlyLayoutText = true;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            element->AppendChild(Convert(child));
        } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            const TString text = FromXmlChars(child->content);
            onlyLayoutText = onlyLayoutText && IsLayoutOnly(text);
            element->AppendText(text);
        }
    }
    // Whitespace between child elements is indentation, not content.
    if (onlyLayoutText && element->GetChildCount() > 0)
        element->SetText({});
    return element;
}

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
                                          (fromText ? XML_PARSE_IGNORE_ENC : 0));
        ctxt->_private = &diagnostics;
        ctxt->sax->internalSubset = RefuseDoctype;
        xmlParseDocument(ctxt.get());
        DocPtr doc(ctxt->myDoc);
        ctxt->myDoc = nullptr;
        const bool wellFormed = ctxt->wellFormed && diagnostics.errors.empty() && doc;
        if (wellFormed && schema) {
            xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
            xmlSchemaSetValidStructuredErrors(valid, CollectError, &diagnostics);
            const int result = valid ? xmlSchemaValidateDoc(valid, doc.get()) : -1;
            xmlSchemaFreeValidCtxt(valid);
            if (result != 0 && diagnostics.errors.empty())
                diagnostics.Add(true, {0, 0, "the document does not match its schema"});
        }
        if (wellFormed && xmlDocGetRootElement(doc.get()))
            dom->SetRoot(Convert(xmlDocGetRootElement(doc.get())));
        else if (diagnostics.errors.empty())
            diagnostics.Add(true, {0, 0, "the document is not well-formed XML"});
    }
    diagnostics.MoveInto(*dom);
    return dom;
}

// Reads a whole regular file without blocking on a FIFO or device, refusing more than `limit` bytes.
bool ReadRegularFile(const TString& path, size_t limit, std::string& bytes, TString& problem) {
    const QByteArray name = QFile::encodeName(path);
    const FileDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    const int fd = file.Get();
    auto fail = [&](const TString& why) {
        problem = "cannot read '" + path + "': " + why;
        return false;
    };
    if (fd < 0)
        return fail(TString(std::generic_category().message(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(TString(std::generic_category().message(errno)));
    if (!S_ISREG(st.st_mode))
        return fail(S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file");
    auto tooLong = [&] {
        return fail("it is longer than the limit of " +
                    TString::Number(static_cast<unsigned long long>(limit)) + " bytes");
    };
    if (static_cast<unsigned long long>(st.st_size) > limit)
        return tooLong();
    bytes.resize(limit + 1);
    size_t used = 0;
    while (used < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(TString(std::generic_category().message(errno)));
        if (n == 0)
            break;
        used += size_t(n);
    }
    if (used > limit)
        return tooLong();
    bytes.resize(used);
    return true;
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
    return ParseBuffer(bytes.data(), bytes.size(), false, m_schema ? m_schema->schema : nullptr);
}

std::unique_ptr<DOM> DOMParser::ParseFile(const TString& path) const {
    std::string bytes;
    TString problem;
    if (!ReadRegularFile(path, kMaxInputBytes, bytes, problem))
        return Failed(problem);
    return ParseBytes(bytes);
}

std::unique_ptr<DOM> DOMParser::ParseXmlString(const TString& text) {
    std::unique_ptr<DOM> dom = DOMParser().ParseString(text);
    if (dom->HasErrors())
        throw DOMException("The XML is not valid: " + dom->GetConcatenatedErrors(), dom->GetErrors());
    return dom;
}
