#pragma once
// Connection descriptions given to the tool as KEY=VALUE arguments or files.

#include "tool.h"

#include "core/text.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace tool {
using Attributes = std::unordered_map<TString, TString>;

// Splits KEY=VALUE at the first '=' and trims both, as configuration files are written; false when there is
// no key.
bool SplitAttribute(const TString& text, TString& key, TString& value);
// Adds KEY=VALUE arguments; a malformed or repeated one is a usage error.
void AddAttributeArguments(const std::vector<std::string>& arguments, Attributes& attributes);
// One KEY=VALUE per line (read with ReadTextFile); blank lines and lines starting with '#' are skipped, a key
// given twice is a Failure naming the line. "-" reads standard input.
void ReadAttributeFile(const std::string& path, Encoding encoding, Attributes& attributes);
} // namespace tool
