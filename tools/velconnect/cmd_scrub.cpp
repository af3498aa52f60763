// velconnect scrub: a connection description after one of the library's attribute transformations.
#include "attributeinput.h"
#include "tool.h"

#include "velconnect/attributes/attributecollectionadapter.h"
#include "velconnect/attributes/attributefactory.h"

#include "core/connectorsbase.h"

#include <iostream>
#include <map>
#include <set>

namespace tool {
namespace {
// Filled by the command-line parser before Run is called; transform starts as the registry name of
// the scrub transformation, so leaving out --transform selects that one.
struct ScrubOptions {
    std::string transform = Connect::kScrubQuillConnectionTransformation;
    std::string file;
    Encoding encoding = Encoding::Utf8;
    std::vector<std::string> attributes;
    bool json = false;
};

// Written in place of the value of every credential attribute still in the output, in both the
// text and the JSON form.
const char* const kHiddenValue = "********";

// The library's credential names are exact; a person reading the output is better served by masking a
// credential whatever the letter case of its key.
bool IsCredentialName(const TString& name) {
    // Equals with option 0 matches the name against each library credential name without regard to
    // letter case, the same comparison the CSV header check uses for names that differ only in
    // case.
    for (const TString& credential : ConnectorsBase::CredentialAttributeNames())
        if (name.Equals(credential, 0))
            return true;
    return false;
}

void Run(const ScrubOptions& o) {
    Attributes input;
    if (!o.file.empty())
        ReadAttributeFile(o.file, o.encoding, input);
    // This check runs after the file is read and before the arguments are added, so a file with no
    // KEY=VALUE lines fails even when attributes are also given on the command line.
    if (input.empty() && !o.file.empty())
        throw Failure(o.file + ": no attributes (expected KEY=VALUE lines)");
    AddAttributeArguments(o.attributes, input);
    // Neither the file nor the arguments gave an attribute.
    if (input.empty())
        throw CLI::ValidationError("KEY=VALUE", "give at least one attribute, or --file");

    Connect::IAttributeFactory& factory = Connect::GetAttributeFactory();
    // The registry returns null for a name it does not know, and that case is reported together
    // with the two transformation names the tool offers.
    const RefCntPtr<Connect::IAttributesTransformation> transformation =
        factory.GetTransformationRegistry()->GetTransformation(TString(o.transform));
    if (!transformation)
        throw Failure("unknown transformation '" + o.transform +
                      "' (known: " + Connect::kLegacyNormalizeTransformation + ", " +
                      Connect::kScrubQuillConnectionTransformation + ")");
    // The factory builds a collection from the input and the transformation returns a separate
    // collection, so `input` still holds the original names for the comparison below.
    const RefCntPtr<Connect::IAttributeCollection> result = transformation->Apply(*factory.Create(input));

    // Sorted by name so that the output is stable.
    std::map<TString, TString> output;
    for (const auto& [name, value] : AttributeCollectionAdapter(*result).GetMap())
        output.emplace(name, value);
    // A name counts as removed when it is in the input but not in the transformed output; names
    // the transformation adds do not appear in this set.
    std::set<TString> removed;
    for (const auto& entry : input)
        if (!output.count(entry.first))
            removed.insert(entry.first);
    // Credentials a transformation leaves in place are still never printed.
    std::set<TString> hidden;
    // Masking comes after the removed set is built, so a hidden credential still shows as present,
    // with its name and the hidden value.
    for (auto& [name, value] : output)
        if (IsCredentialName(name)) {
            hidden.insert(name);
            value = kHiddenValue;
        }

    if (o.json) {
        nlohmann::json attrs = nlohmann::json::object(), gone = nlohmann::json::array(),
                       masked = nlohmann::json::array();
        for (const auto& [name, value] : output)
            attrs[Utf8(name)] = Utf8(value);
        for (const TString& name : removed)
            gone.push_back(Utf8(name));
        for (const TString& name : hidden)
            masked.push_back(Utf8(name));
        PrintJson(
            {{"transformation", o.transform}, {"attributes", attrs}, {"removed", gone}, {"hidden", masked}});
        return;
    }
    // Joins names with ", " in sorted order, for example {a, b} becomes "a, b", and returns "none"
    // for an empty set, so the header line always has text after "removed:".
    auto list = [](const std::set<TString>& names) {
        std::string out;
        for (const TString& n : names)
            out += (out.empty() ? "" : ", ") + Printable(n);
        return out.empty() ? std::string("none") : out;
    };
    // Comment lines, so that the output can be read back with --file.
    std::cout << "# after " << o.transform << "; removed: " << list(removed) << "\n";
    // This line is written only when something was masked, so output with no credentials carries a
    // single comment line.
    if (!hidden.empty())
        std::cout << "# values hidden: " << list(hidden) << "\n";
    for (const auto& [name, value] : output)
        std::cout << Printable(name) << "=" << Printable(value) << "\n";
}
} // namespace

// The options live in a shared_ptr that the callback captures, which keeps them alive after this
// function returns until the parser fills them and runs Run.
void AddScrubCommand(CLI::App& app) {
    auto o = std::make_shared<ScrubOptions>();
    CLI::App* cmd = app.add_subcommand(
        "scrub",
        "Show a connection description after an attribute transformation (sorted by name; credential "
        "values that remain are hidden)");
    cmd->add_option("--transform", o->transform, "transformation: scrub-quill-connection or legacy-normalize")
        ->capture_default_str();
    cmd->add_option(
        "--file", o->file,
        "read one KEY=VALUE per line ('#' comments; '-' for standard input); prefer it for secrets, "
        "since command lines are visible to other users");
    AddEncodingOption(cmd, o->encoding);
    cmd->add_option("attributes", o->attributes, "connection attributes as KEY=VALUE");
    cmd->add_flag("--json", o->json, "print JSON");
    cmd->callback([o] { Run(*o); });
}
} // namespace tool
