#pragma once
// The spatial file formats the spatial file reader opens, by extension (lower case, without the dot).

#include "core/text.h"

#include <vector>

namespace OGRFileConstants {
// Shapefile, GeoJSON, TopoJSON, KML, MapInfo (table and interchange) and GeoPackage.
extern const std::vector<TString> ogrExtensions;
// A ".json" file is spatial only when its content says so (GeoJSON or TopoJSON).
inline constexpr char topoJsonPrimaryExtension[] = "json";
// A MapInfo table: ".tab" is also a common extension of tab-separated text, so it counts only beside one
// of its companion files.
inline constexpr char mapInfoPrimaryExtension[] = "tab";
extern const std::vector<TString> mapInfoSupportExtensions;
} // namespace OGRFileConstants
