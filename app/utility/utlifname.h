// Fixed-width interface names.
#pragma once

#include <cstdint>

inline constexpr uint32_t UTL_IF_NAME_WIDTH = 12;

// Writes the name of the interface (its type from bits 8-15 of the id, its
// instance after it) in exactly 12 characters, padded with spaces or cut,
// followed by a NUL: the buffer holds at least 13 bytes. Returns 12.
uint32_t utlIfNameFormat(char *buffer, uint32_t interfaceId);
