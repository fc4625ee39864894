// The board description "board.json" of the unit's board directory: one JSON
// object written by the board launcher. The reader takes the whole-number
// and word keys it names from the top level and checks the rest for syntax
// only (device lists and options belong to the device models).
#pragma once

#include <string>
#include <string_view>

#include "utl_types.h"

// What the kernel takes from the description; keys not named here are
// skipped. Every field keeps its default when its key is absent.
struct boardDescriptionT {
    uint32_t pllRatio = 8;       // "pll_ratio": platform clock / 33.333 MHz
    BOOL rebootAllowed = TRUE;   // "reboot": "allow" or "refuse" (a reboot request fails)
};

// Reads the description from the board directory: TRUE when read, FALSE
// with the reason in *reason (no board directory, no file, too large, not a
// JSON object, a named key that is not a whole number or not one of its words).
BOOL BoardDescriptionRead(boardDescriptionT *board, std::string *reason);
// The same for a description already in memory.
BOOL BoardDescriptionParse(std::string_view text, boardDescriptionT *board, std::string *reason);
