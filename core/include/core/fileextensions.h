#pragma once
// File extensions (without the dot) of the kinds of files the product opens.

#include "core/text.h"

namespace FileExtensions {
// The product's own workbook files.
inline const TString Workbook = "vwb";
inline const TString ArchiveWorkbook = "vwbx";
inline const TString RecoveredWorkbook = "vwbr";
} // namespace FileExtensions
