#pragma once
// Connection descriptions given to the tool as KEY=VALUE arguments or files.

#include "core/text.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace tool {
using Attributes = std::unordered_map<TString, TString>;

// Splits KEY=VALUE at the first '='; false when there is no key.
bool SplitAttribute(const std::string& text, TString& key, TString& value);
// Adds KEY=VALUE arguments; a malformed or repeated one is a usage error.
void AddAttributeArguments(const std::vector<std::string>& arguments, Attributes& attributes);
// One KEY=VALUE per line; blank lines and lines starting with '#' are skipped. "-" reads standard input.
void ReadAttributeFile(const std::string& path, Attributes& attributes);
} // namespace tool
