/*
 * Lists the file extensions treated as Excel, delimited text and semi-structured files, and tests
 * a given extension against each list.
 */
#include "core/fileextensions.h"

#include <algorithm>

namespace {
// Lowercases only the query, since the lists are already lowercase; entries carry no dot, so
// "XLSX" matches and ".xlsx" does not.
bool Contains(const std::vector<TString>& list, const TString& extension) {
    const TString lower = extension.toLower();
    return std::find(list.begin(), list.end(), lower) != list.end();
}
} // namespace

namespace FileExtensions {
const std::vector<TString>& GetExcelDirectExtensions() {
    static const std::vector<TString> list = {"xlsx", "xlsm", "xlsb", "xls"};
    return list;
}
bool IsExcelDirectExtension(const TString& extension) {
    return Contains(GetExcelDirectExtensions(), extension);
}

const std::vector<TString>& GetTxtExtensions() {
    static const std::vector<TString> list = {"csv", "txt", "tsv", "tab"};
    return list;
}
bool IsTxtExtension(const TString& extension) {
    return Contains(GetTxtExtensions(), extension);
}

const std::vector<TString>& GetSemiStructFileExtensions() {
    static const std::vector<TString> list = {"json"};
    return list;
}
bool IsSemiStructFileExtension(const TString& extension) {
    return Contains(GetSemiStructFileExtensions(), extension);
}
} // namespace FileExtensions
