// The line buffer in which the route-map and policy-list displays and
// configuration lines are built piece by piece. Every piece is written
// bounded: a line that would not fit is cut at the buffer's end, never
// written past it.
#pragma once

#include <cstdint>

#include "ipgrmaplist.h"

// Room for the longest line the writers build (a set community line of a
// 15-character name with ten reserved communities and add=yes is about 250
// characters) and the NUL.
inline constexpr uint32_t IP_RMAP_LINE_SIZE = 320;

// Room for the text of the longest AS-path expression: 63 tokens of at
// most six characters ("65535*") and the NUL.
inline constexpr uint32_t IP_RMAP_AS_PATH_TEXT_SIZE = (IP_AS_PATH_TOKENS - 1) * 6 + 1;

struct ipRmapLineT {
    char text[IP_RMAP_LINE_SIZE];  // always NUL-terminated
    uint32_t length;
};

// Empties the line, then formats into it as ipRmapLineAdd does.
void ipRmapLineStart(ipRmapLineT *line, const char *format, ...);
// Formats at the end of the line (print conversion language).
void ipRmapLineAdd(ipRmapLineT *line, const char *format, ...);
// A community value: the reserved ones by name (internet only when
// internetByName is set), any other as AS:NN when asNn is set, else as one
// decimal number.
void ipRmapLineCommunity(ipRmapLineT *line, uint32_t value, bool asNn, bool internetByName);
// Spaces up to column (characters from the start); nothing when the line
// already reaches it.
void ipRmapLinePad(ipRmapLineT *line, uint32_t column);
