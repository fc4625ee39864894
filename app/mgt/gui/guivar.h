// GUI variables as statements and commands change them: found by a server
// insert, set to a text, reset to their initial value.
#pragma once

#include <cstdint>

#include "guiget.h"

struct guiVariableT;

// The variable an insert names: module GUI_INSERT_MODULE with object type
// 6 a global variable, with 5 one of the current page, from module
// GUI_INSERT_PAGE_BASE on one of the page numbered (module - base) x 256 +
// object type; matched by number. nullptr for none.
guiVariableT *guiVariableFind(const guiInsertSpecT *insert);
// The longest value the variable takes: 38 for a file variable (its file
// name), else its own maximum length.
uint32_t guiVariableMaxLength(const guiVariableT *variable);
// Sets a text or file variable's value (a file variable's name); 1, or 0
// for a list variable or a text longer than guiVariableMaxLength (the
// value is then unchanged).
uint32_t guiVariableValueSet(guiVariableT *variable, const char *text);
// Back to the initial value: a list variable loses its items, a file
// variable its name and contents, any other takes its initial text.
void guiVariableReset(guiVariableT *variable);
// The value SET GUI VARIABLE ... VALUE=(default) gives: a list variable
// loses its items, a file variable gets an empty name and empty contents,
// any other its initial text.
void guiVariableDefaultSet(guiVariableT *variable);
