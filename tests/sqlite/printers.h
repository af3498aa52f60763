#pragma once
// Readable failure messages for texts.

#include "core/text.h"

#include <ostream>

inline void PrintTo(const TString& text, std::ostream* os) {
    *os << '"' << text.ToUtf8() << '"';
}
