// GUI variables as statements, commands and submitted forms change them:
// found by a server insert, set to a text, reset to their initial value;
// a page's variables checked against a request's form parameters and
// filled from them (text, list and uploaded-file values).
#pragma once

#include <cstdint>

#include "guiget.h"

struct guiPageT;
struct guiVariableT;
struct httpParamListT;
struct httpParamT;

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
// The variable back to empty: a list variable loses its items, a file
// variable its name and contents, any other has the empty text.
void guiVariableClear(guiVariableT *variable);
// guiVariableReset on every variable of the page (a page's typed values are
// not kept past the request that brought them).
void guiPageVariablesReset(guiPageT *page);

// ---------------------------------------------------------------- form checks

// Checks the page's variables, last declared first, against the request's
// parameters (params may be nullptr: every parameter absent) and appends one
// invalid-input record (guierr.h) per failed check: 1 a required value
// missing, 2 a character outside the variable's classes (and any control
// character or DEL, whatever the classes), 3 out of range, 4 too short,
// 5 too long, 8 a bad upload file name, 9 an upload of the wrong file type.
// The number of records on the invalid-input list afterwards.
uint32_t guiVariablesCheck(const httpParamListT *params, guiPageT *page);
// Resets every variable of the page and stores the value of the parameter
// of its name: text cut to the variable's maximum length, an uploaded file's
// name and contents, a list's items.
void guiVariablesStore(const httpParamListT *params, guiPageT *page);

// guiVariableFileCheck results.
inline constexpr uint32_t GUI_FILE_CHECK_GOOD = 0;
inline constexpr uint32_t GUI_FILE_CHECK_BAD_NAME = 1;
inline constexpr uint32_t GUI_FILE_CHECK_WRONG_TYPE = 2;
// The upload's file name against the file variable: a plain file name of a
// type that may be put onto the unit, and for a variable of check 3 a
// configuration script (".cfg").
uint32_t guiVariableFileCheck(const guiVariableT *variable, const httpParamT *param);
// The file name at the start of a value that holds a name and then the
// file's contents: up to and with the first full stop, and three extension
// characters; "" when there is none or it does not fit out (size bytes).
// The name's length.
uint32_t guiFileNameExtract(const httpParamT *param, char *out, uint32_t size);
// Stores an upload into the file variable: its name, and its contents when
// the name passes the file name check (else the contents stay empty).
void guiVariableFileStore(guiVariableT *variable, const httpParamT *param);
// Writes the contents of the file variable the reference names to the file
// (the variable's stored name when fileName is nullptr), replacing a file of
// that name. A name holding "..", "/", a backslash or a device other than flash is
// refused and written nowhere. 1 written; 0 no file variable, a refused
// name, no contents or a failed write.
uint32_t guiVariableFileWrite(const guiInsertSpecT *reference, const char *fileName);

// ---------------------------------------------------------------- list values

// Parses item=value,item=value (at most its first 255 bytes) into the list
// after its items: a backslash makes the next byte literal, a further "=" starts the
// value again, an item without a value takes its own text as value, and an
// empty item is skipped; texts are cut to 29 characters. owner is the
// variable's name, for the masking of secrets in the trace. The items added.
uint32_t guiVariableListParse(guiListValueT *list, const httpParamT *param, const char *owner);
