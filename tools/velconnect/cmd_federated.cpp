// velconnect federated scrub: a federated connection's XML without its credentials (or user names).
#include "tool.h"

#include "velconnect/protocols/federatedconnectionutils.h"

#include "core/connectorsbase.h"
#include "core/files.h"
#include "core/xml.h"

#include <QTextCodec>

#include <iostream>
#include <iterator>

namespace tool {
namespace {
struct ScrubOptions {
    std::string path;
    std::vector<std::string> attributes;
    bool mask = false;
};

// Standard input ("-") is read to its end and only then measured. A file is read only up to one
// byte past the limit, so an oversized file is caught by the size check below without reading all
// of it. Read errors become a Failure carrying the exception's messages.
std::string ReadBytes(const std::string& path) {
    const size_t limit = DOMParser::kMaxInputBytes;
    std::string bytes;
    if (path == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        try {
            bytes = TFile::ReadPrefix(TPath(TString(path)), limit + 1);
        } catch (const IOException& e) {
            throw Failure(Utf8(e.GetConcatenatedMessages()));
        }
    }
    if (bytes.size() > limit)
        throw Failure(path + ": larger than " + std::to_string(limit) + " bytes");
    return bytes;
}

// Strict UTF-8, line by line, so that a fault names its line and nothing of the text.
TString Decode(const std::string& bytes, const std::string& path) {
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    size_t start = 0;
    // The condition `start <= bytes.size()` also checks a last line with no newline. For "a\nb"
    // the lines are [0,1) and [2,3), and start then becomes 4, which ends the loop. Empty input is
    // one empty line.
    for (int line = 1; start <= bytes.size(); ++line) {
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        // Each line gets a fresh state, so a fault is pinned to its own line. remainingChars
        // counts a multi-byte sequence cut off at the line's end.
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        utf8->toUnicode(bytes.data() + start, int(end - start), &state);
        if (state.invalidChars > 0 || state.remainingChars > 0)
            throw Failure(path + ":" + std::to_string(line) + ": not valid UTF-8");
        // find returns npos when there is no NUL, and npos is never below end. A NUL in a later
        // line is caught when that line comes up.
        if (bytes.find('\0', start) < end)
            throw Failure(path + ":" + std::to_string(line) + ": holds a NUL character");
        start = end + 1;
    }
    TString text = TString::FromUtf8(bytes);
    // A leading byte order mark is dropped only after decoding, and only its first occurrence.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Explicit --attribute names replace the credential names entirely. With none given, every name
// from ConnectorsBase::CredentialAttributeNames is scrubbed, in the set's order.
void Run(const ScrubOptions& o) {
    std::vector<TString> names;
    for (const std::string& a : o.attributes)
        names.emplace_back(a);
    if (names.empty()) {
        const std::set<TString>& credentials = ConnectorsBase::CredentialAttributeNames();
        names.assign(credentials.begin(), credentials.end());
    }
    const TString xml = Decode(ReadBytes(o.path), o.path);
    const auto utils = ObjectFactoryUtils::CreateObjectAs<FederatedConnectionUtilsRef>(
        kVelConnectFactoryId, kFederatedConnectionUtilsId);
    // An empty result means nothing is registered under these factory and object ids.
    if (!utils)
        throw Failure("the library's federated connection utilities are not registered");
    // ScrubAttributes receives true unless --mask was given.
    std::cout << Utf8((*utils)->ScrubAttributes(xml, names, !o.mask));
}
} // namespace

void AddFederatedCommand(CLI::App& app) {
    CLI::App* federated = app.add_subcommand("federated", "Federated connection descriptions");
    // A bare "federated" with no sub-command is rejected by the parser.
    federated->require_subcommand(1);
    // The options live in a shared_ptr so the callback can still read them after this function
    // returns; CLI11 fills their fields while it parses.
    auto o = std::make_shared<ScrubOptions>();
    CLI::App* scrub = federated->add_subcommand(
        "scrub",
        "The XML without credentials of the connection and its members (or without --attribute NAMEs)");
    scrub->add_option("file", o->path, "federated connection XML (- for standard input)")->required();
    scrub->add_option("--attribute", o->attributes,
                      "scrub this attribute instead of the credentials (repeatable)");
    scrub->add_flag("--mask", o->mask, "replace the values with ******** instead of removing the attributes");
    scrub->callback([o] { Run(*o); });
}
} // namespace tool
