#pragma once
// File extensions (without the dot) of the kinds of files the product opens. The Is...Extension checks
// ignore letter case, so "CSV" is a text file like "csv"; the lists are lower-case.

#include "core/text.h"

#include <vector>

namespace FileExtensions {
// The product's own workbook files.
inline const TString Workbook = "vwb";
inline const TString ArchiveWorkbook = "vwbx";
inline const TString RecoveredWorkbook = "vwbr";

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
