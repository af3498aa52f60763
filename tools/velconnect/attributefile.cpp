// KEY=VALUE connection descriptions, on the command line or one a line in a file.
#include "tool.h"

#include <fstream>
#include <iostream>

namespace tool {
namespace {
// Because emplace keeps the first value, a repeated key throws an error carrying the file-and-line
// prefix.
void Add(std::unordered_map<TString, TString>& attrs, const TString& key, const TString& value,
         const std::string& where) {
    if (!attrs.emplace(key, value).second)
        throw Failure(where + "attribute '" + Utf8(key) + "' is given twice");
}
} // namespace

bool SplitAttribute(const std::string& text, TString& key, TString& value) {
    const size_t eq = text.find('=');
    // An eq of 0 rejects an empty key, so "=x" fails, while "a=" gives an empty value. Only the
    // first '=' splits the line, so "a=b=c" gives the value "b=c".
    if (eq == std::string::npos || eq == 0)
        return false;
    key = TString(text.substr(0, eq));
    value = TString(text.substr(eq + 1));
    return true;
}

void ReadAttributeFile(const std::string& path, std::unordered_map<TString, TString>& attrs) {
    std::ifstream file;
    if (path != "-") {
        file.open(path);
        if (!file)
            throw Failure("cannot read '" + path + "'");
    }
    // A path of "-" reads standard input instead of opening a file.
    std::istream& in = path == "-" ? std::cin : file;
    std::string line;
    // The counter advances for skipped lines too, so messages cite the file's own line numbers.
    for (int number = 1; std::getline(in, line); ++number) {
        // Dropping a trailing '\r' lets files with CRLF line endings parse the same as LF files.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        TString key, value;
        if (!SplitAttribute(line, key, value))
            throw Failure(where + "expected KEY=VALUE");
        Add(attrs, key, value, where);
    }
}

} // namespace tool
