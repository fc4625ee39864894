// GUI data access: server inserts resolved to object fields and variables,
// list values (list-type fields and list variables), the FOR_EACH loop
// context and the writing of HTML elements from their templates.
#pragma once

#include <cstdint>

struct utlDtmsgT;
struct utlDtmsgReaderT;
struct guiFieldT;

// A server insert: a field of the current object of the object list
// (module, object type), or a variable (module GUI_INSERT_MODULE with
// object type 5 or 6, or a page's variables from module 50000 on; the
// field id is then the variable number).
struct guiInsertSpecT {
    uint16_t module;
    uint16_t field;
    uint8_t objectType;
};

// What an insert resolves to: never absent, an unresolved insert is the
// empty text.
inline constexpr uint8_t GUI_INSERT_TEXT = 1;
inline constexpr uint8_t GUI_INSERT_MESSAGE = 2;
struct guiInsertValueT {
    uint8_t kind;
    const char *text;     // kind GUI_INSERT_TEXT: NUL-terminated
    utlDtmsgT *message;   // kind GUI_INSERT_MESSAGE
    const char *name;     // the variable it came through, for the traces'
                          // masking of secrets (nullptr: a bare field)
};

// A list value: the items of a list-type field or list variable in
// ascending order, and the current one (none before the first step or
// after the last).
inline constexpr uint32_t GUI_LIST_TEXT_MAX = 29;
struct guiListItemT {
    char name[GUI_LIST_TEXT_MAX + 1];
    char value[GUI_LIST_TEXT_MAX + 1];
    uint32_t order;
    guiListItemT *next;
};
struct guiListValueT {
    guiListItemT *first;
    guiListItemT *current;
    uint32_t count;
};

// Fills an empty list value from "name=value,name=value" text: the text is
// split at every "=" and "," (empty pieces skipped) and the pieces taken in
// pairs; a name or value longer than GUI_LIST_TEXT_MAX is cut to it, a name
// without a value gets an empty one. The number of items added. owner is
// the list variable's name (nullptr for a field): the VARIABLE trace masks
// an item's value when its name or the owner's marks a secret.
uint32_t guiGetListFieldParse(guiListValueT *list, const char *text, const char *owner);
// Puts the item (from new, its next nullptr) after the list's last one.
void guiListItemAppend(guiListValueT *list, guiListItemT *item);
// Gives every item back; the list is then empty.
void guiListValueClear(guiListValueT *list);
// The first item becomes current again.
void guiListValueRewind(guiListValueT *list);

// Resolves an insert (SET, IF, CREATE_SELECT, element attributes).
void guiGetServerInsert(guiInsertValueT *result, const guiInsertSpecT *insert);
// The field of the current object of the insert's object list, stepping a
// list-type field outside list loops; nullptr when there is none.
guiFieldT *guiGetRetrieveField(const guiInsertSpecT *insert);

// Reorders the list-type field of the current object of (module, object
// type) to the comma-separated names; a text that does not name every item
// exactly once leaves the order as it was.
void guiGetListFieldOrder(uint16_t module, uint8_t objectType, uint16_t field, const char *names);

// FOR_EACH: starts a loop over an object list, a list field or a list
// variable (1 started, 0 not), and steps the innermost loop (1 another
// step, 0 finished).
uint32_t guiGetForEachStart(const guiInsertSpecT *insert);
uint32_t guiGetForEachNext();
// The loop context back to no loop (called when a page ends).
void guiGetLoopReset();
// The step of the outer object loop, from 0, as decimal text ("0" outside
// loops); the text stays where it is, so a field may refer to it.
const char *guiGetLoopIndexText();
// Every list variable stands on its first item again (a page or an action
// ended).
void guiListVariablesRewind();

// ELEMENT: reads the element id and its attribute operands from the
// statement reader and, when `run` is non-zero, writes the element to the
// page output. 0, or 1 when the operands ran past the block's end.
uint32_t guiGStmtHandleElement(utlDtmsgReaderT *reader, uint32_t run, utlDtmsgT *output);
