#pragma once
// File extensions of the product's own documents, without the dot.

namespace FileExtensions {
inline constexpr char Workbook[] = "vwb";
inline constexpr char ArchiveWorkbook[] = "vwbx"; // a workbook packaged with its data files
inline constexpr char RecoveredWorkbook[] = "vwbr";
} // namespace FileExtensions
