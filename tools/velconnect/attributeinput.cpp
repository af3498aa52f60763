// KEY=VALUE connection descriptions, on the command line or one a line in a file.
#include "attributeinput.h"

namespace tool {

// Both sides are trimmed. "a = b=c" gives the key "a" and the value "b=c", while " = x" fails
// because the key is empty.
bool SplitAttribute(const TString& text, TString& key, TString& value) {
    const int eq = text.indexOf(u'=');
    if (eq < 0)
        return false;
    key = text.left(eq).trimmed();
    value = text.mid(eq + 1).trimmed();
    return !key.isEmpty();
}

void AddAttributeArguments(const std::vector<std::string>& arguments, Attributes& attributes) {
    for (const std::string& a : arguments) {
        TString key, value;
        if (!SplitAttribute(TString(a), key, value))
            throw CLI::ValidationError("KEY=VALUE",
                                       "expected KEY=VALUE, got '" + Printable(TString(a)) + "'");
        // A key repeated on the command line is a validation error, and the first value stays in
        // attributes.
        if (!attributes.emplace(key, value).second)
            throw CLI::ValidationError("KEY=VALUE", "attribute '" + Printable(key) + "' is given twice");
    }
}

// The whole file is decoded with the given encoding before it is split into lines.
void ReadAttributeFile(const std::string& path, Encoding encoding, Attributes& attributes) {
    const std::vector<TString> lines = Lines(ReadTextFile(path, encoding));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines are trimmed first, so an indented '#' still marks a comment and a blank line of
        // spaces is skipped.
        const TString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The number is i + 1 so that messages count lines from one, blank and comment lines
        // included.
        const std::string where = path + ":" + std::to_string(i + 1) + ": ";
        TString key, value;
        if (!SplitAttribute(line, key, value))
            throw Failure(where + "expected KEY=VALUE");
        if (!attributes.emplace(key, value).second)
            throw Failure(where + "attribute '" + Printable(key) + "' is given twice");
    }
}

} // namespace tool
