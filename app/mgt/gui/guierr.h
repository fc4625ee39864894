// The GUI's two lists of error items: the command error list, which the
// numbered messages of the GUI's own command lines fill (a command response
// of severity Error), and the invalid-input list, which the form checks
// fill (one item per failed check). Both hold items of one fixed-size free
// list; pages show them through the GUI module's error objects and the
// action statements test and empty them. Both lists keep their items in
// arrival order: utlListGetFirst / utlListIterNext walk from the oldest.
#pragma once

#include <cstdint>

#include "utllist.h"

inline constexpr uint32_t GUI_ERROR_TEXT_SHORT = 50;  // text1, text2 (with the NUL)
inline constexpr uint32_t GUI_ERROR_TEXT_LONG = 256;  // text3 (with the NUL)
// The longest offending value an input-check item keeps.
inline constexpr uint32_t GUI_ERROR_VALUE_MAX = 128;

// One error item. A command response: kind GUI_ERROR_COMMAND, text3 the
// message text, number1 its severity, number3 its number within its module,
// the rest empty or 0. An input check: kind the check that failed, text1 the
// variable's error string, text2 the page name, text3 the offending value
// (empty for a missing one), number1 to number4 the variable's type, valid
// characters, minimum and maximum.
struct guiErrorItemT {
    uint32_t kind;
    char text1[GUI_ERROR_TEXT_SHORT];
    char text2[GUI_ERROR_TEXT_SHORT];
    char text3[GUI_ERROR_TEXT_LONG];
    uint32_t number1, number2, number3, number4;
};

// Item kinds: the checks of a form value, and a command response.
inline constexpr uint32_t GUI_ERROR_MISSING = 1;
inline constexpr uint32_t GUI_ERROR_CHARACTERS = 2;
inline constexpr uint32_t GUI_ERROR_RANGE = 3;
inline constexpr uint32_t GUI_ERROR_TOO_SHORT = 4;
inline constexpr uint32_t GUI_ERROR_TOO_LONG = 5;
inline constexpr uint32_t GUI_ERROR_COMMAND = 6;
inline constexpr uint32_t GUI_ERROR_FILE_NAME = 8;
inline constexpr uint32_t GUI_ERROR_FILE_TYPE = 9;

// The most items both lists hold together: what a page or a flood of
// command errors may take of the pool.
inline constexpr uint32_t GUI_ERROR_ITEMS_MAX = 128;

// Module start: the free list and both lists, empty; a second call gives
// every listed item back and keeps the lists.
void guiErrorListsInit();
// A zeroed item, nullptr when GUI_ERROR_ITEMS_MAX are in use or the pool
// is at its record floor.
guiErrorItemT *guiErrorItemTake();
void guiErrorItemGive(guiErrorItemT *item);

// The lists (nullptr before guiErrorListsInit), of guiErrorItemT pointers.
utlListT guiCommandErrorList();
utlListT guiInputErrorList();
// Appends a taken item at the end of its list (the list owns it from then on).
void guiCommandErrorAppend(guiErrorItemT *item);
void guiInputErrorAppend(guiErrorItemT *item);
// Every item of the list given back: CLEAR_ERRORS, a named action, a page
// command's result page; the error objects once shown.
void guiCommandErrorsClear();
void guiInputErrorsClear();
// Items listed.
uint32_t guiCommandErrorCount();
// guiMain_g.commandErrorCount = the command error list's count as text.
void guiCommandErrorCountRefresh();
uint32_t guiInputErrorCount();
