// The values of secret parameters masked in a copy of a command line, for
// every record of typed lines that others may read: the command log, the
// stacked-command recorder and the launcher's console log. The launcher
// links the same code, so this code depends on nothing else.
#pragma once

#include <cstddef>

inline constexpr char UTL_SECRET_MASK[] = "********";

// Copies `line` (ended by CR or NUL) into `out` (room for `size` bytes,
// NUL-terminated) with the value of every parameter whose name contains
// PASSWORD, KEY or SECRET, or is PASSWORD cut to two letters or more, or KEY
// to one (any case), replaced by UTL_SECRET_MASK; so is one whose name
// contains COMMUNITY unless a word before it is BGP or IP and none names
// SNMP (a BGP community is a route attribute, an SNMP community an access
// name). The value
// follows "=" (blanks allowed around it), or with spaceOrEqual (the
// SPACEOREQUAL assignment operator) is the next word. Returns the length
// written.
size_t utlSecretMask(const char *line, char *out, size_t size, bool spaceOrEqual);
// TRUE when a name on its own (no command line around it) marks a secret by
// the rule above: it contains PASSWORD, KEY, SECRET or COMMUNITY, or is
// PASSWORD cut to two letters or more, or KEY to one (any case).
bool utlSecretNameIs(const char *name, size_t length);
