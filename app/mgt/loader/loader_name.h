// The loader's file-name check: where the name part of a path starts and
// whether the file shim would take it, for the commands that name a file
// the unit loads or serves.
#pragma once

#include <cstdint>

inline constexpr uint32_t LOADER_NAME_VALID = 0;
inline constexpr uint32_t LOADER_NAME_EMPTY = 1;
inline constexpr uint32_t LOADER_NAME_INVALID = 2;
inline constexpr uint32_t LOADER_NAME_TOO_LONG = 3;

// Splits the `length` characters of `text` at the last '/' or '\': `out`
// (may be nullptr) receives the name part's offset << 16 | the length's low
// 16 bits. LOADER_NAME_EMPTY for no text, LOADER_NAME_TOO_LONG for a name
// part of 256 characters or more, LOADER_NAME_INVALID for one of 252 to 255
// or one the file shim's name check refuses (on a board without flash the
// check sees it with "nvs:" in front unless it names a device), else
// LOADER_NAME_VALID.
uint32_t loaderFileNameSplit(const char *text, uint32_t length, uint32_t *out);
