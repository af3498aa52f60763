#pragma once
// Only what carries VELCONNECT_EXPORT is visible outside libvelconnect.so.

#if defined(VELCONNECT_BUILDING)
#define VELCONNECT_EXPORT __attribute__((visibility("default")))
#else
#define VELCONNECT_EXPORT __attribute__((visibility("default")))
#endif
