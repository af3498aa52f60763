#pragma once
// Reading a text map where a missing key and an empty value mean the same.

#include "core/text.h"

// The value stored under `key`, or empty text when there is none.
template <class Map> TString LookupString(const Map& map, const TString& key) {
    const auto it = map.find(key);
    return it == map.end() ? TString() : TString(it->second);
}
