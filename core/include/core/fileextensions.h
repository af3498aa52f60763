#pragma once
// File extensions without the dot: the product's own documents, and the kinds of files its connectors
// open. The Is...Extension checks ignore letter case, so "CSV" is a text file like "csv"; the lists are
// lower-case.

#include "core/text.h"

#include <vector>

namespace FileExtensions {
inline constexpr char Workbook[] = "vwb";
inline constexpr char ArchiveWorkbook[] = "vwbx"; // a workbook packaged with its data files
inline constexpr char RecoveredWorkbook[] = "vwbr";

// Spreadsheets read directly: xlsx, xlsm, xlsb, xls.
const std::vector<TString>& GetExcelDirectExtensions();
bool IsExcelDirectExtension(const TString& extension);
// Delimited text: csv, txt, tsv, tab.
const std::vector<TString>& GetTxtExtensions();
bool IsTxtExtension(const TString& extension);
// Semi-structured files: json.
const std::vector<TString>& GetSemiStructFileExtensions();
bool IsSemiStructFileExtension(const TString& extension);
} // namespace FileExtensions
