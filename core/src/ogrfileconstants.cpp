/*
 * Holds two fixed lists of lower-case file extensions, written without a leading dot.
 */
#include "core/ogrfileconstants.h"

namespace OGRFileConstants {
const std::vector<TString> ogrExtensions = {"shp", "geojson", "topojson", "json",
                                            "kml", "tab",     "mif",      "gpkg"};
const std::vector<TString> mapInfoSupportExtensions = {"map", "id", "dat"};
} // namespace OGRFileConstants
