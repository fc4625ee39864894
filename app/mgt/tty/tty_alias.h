// Command aliases: a name that, typed at the start of a word of a command
// line, stands for a replacement text. The alias commands make and remove
// them; the line editor expands them in every completed line.
#pragma once

#include <cstdint>

#include "utllist.h"

inline constexpr uint32_t TTY_ALIAS_NAME_SIZE = 250;     // 1 to 249 characters and the NUL
inline constexpr uint32_t TTY_ALIAS_STRING_SIZE = 1000;  // 1 to 999 characters and the NUL

struct ttyAliasT {
    uint32_t nameLength;
    uint32_t stringLength;
    char name[TTY_ALIAS_NAME_SIZE];
    char string[TTY_ALIAS_STRING_SIZE];
};

// The aliases, sorted ascending by name without regard to case, and their
// count. The list is made by ttyModuleInit (through ttyAliasListCreate).
extern utlListT ttyAliasList_g;
extern uint32_t ttyAliasCount_g;

// The list's order callback: names compared without regard to case; 1 when
// the first is greater, 2 equal, 3 smaller.
uint32_t ttyAliasOrder(uintptr_t first, uintptr_t second);
// The list's match callback: 2 when the names are equal ignoring case, else 4.
uint32_t ttyAliasMatch(uintptr_t first, uintptr_t second);

// Makes the empty alias list and the free list of its records (every alias
// made before is given back). 0 on success.
uint32_t ttyAliasListCreate();
// The alias named `name` (`length` characters, no NUL needed), ignoring
// case; nullptr when there is none.
ttyAliasT *ttyAliasFind(const char *name, uint32_t length);
