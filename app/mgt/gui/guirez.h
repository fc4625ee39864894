// The GUI resource file in memory: its pages with their actions and
// variables, its elements with their attribute kinds, its embedded files,
// its global variables and its settings pairs, as the loader reads them
// from the file; the lookups every page reader uses; the load, unload and
// the one open handle through which statement blocks, templates and file
// contents are read by offset.
//
// Every offset and length kept here was checked at load time to lie inside
// the file's data area (after the 116-byte header, before the checksum),
// so a reader may seek to it without checking again; guiResourceBytesRead
// refuses any other range all the same.
#pragma once

#include <cstdint>

#include "guicode.h"
#include "guiget.h"
#include "utllist.h"

struct fileDescT;
struct utlDtmsgT;

#include "guirezlayout.h"

// Page access (privileges and character classes: guitext.h).
inline constexpr uint32_t GUI_PAGE_ACCESS_SINGLE = 1;  // single-user lock

// Variable types the loader tells apart (the others hold text).
inline constexpr uint8_t GUI_VARIABLE_FILE = 5;
inline constexpr uint8_t GUI_VARIABLE_LIST = 7;
inline constexpr uint8_t GUI_REQUIREMENT_DEPENDENT = 2;

// ---------------------------------------------------------------- records

struct guiActionT {
    char name[GUI_ACTION_NAME_WIDTH + 1];  // "DEFAULT" is the page's default action
    uint32_t blockOffset;
    uint32_t blockLength;
};

// The value of a file variable: its file name and its contents.
// A file variable's value: a file name of up to 38 characters.
inline constexpr uint32_t GUI_FILE_VARIABLE_NAME_WIDTH = 38;
struct guiFileValueT {
    char name[GUI_FILE_VARIABLE_NAME_WIDTH + 1];
    utlDtmsgT *data;  // none for a global file variable
};

struct guiVariableT {
    char name[GUI_VARIABLE_NAME_WIDTH + 1];
    char errorString[GUI_VARIABLE_ERROR_WIDTH + 1];
    char dependencyValue[GUI_VARIABLE_VALUE_WIDTH + 1];
    char initialValue[GUI_VARIABLE_VALUE_WIDTH + 1];
    uint32_t minimum;
    uint32_t maximum;
    uint16_t maxLength;
    uint16_t insertModule;  // server insert bound to the variable; 0 none
    uint16_t insertField;
    uint8_t insertObjectType;
    uint8_t number;  // unique within its table
    uint8_t type;    // GUI_VARIABLE_FILE, GUI_VARIABLE_LIST, else text
    uint8_t requirement;
    uint8_t dependsOnNumber;
    uint8_t validChars;
    uint8_t checkType;
    uint8_t nonVolatile;
    guiVariableT *dependency;  // the page variable of dependsOnNumber (Dependent only)
    // The value, by type: exactly one is set.
    char *text;  // maxLength + 1 bytes
    guiFileValueT *file;
    guiListValueT *list;  // guiget.h; starts on its first item
};

struct guiPageT {
    char name[GUI_PAGE_NAME_WIDTH + 1];
    uint16_t number;
    uint32_t blockOffset;
    uint32_t blockLength;
    uint16_t stored;  // the 16-bit field kept with the page
    uint8_t mode;
    uint8_t access;
    uint8_t type;
    uint8_t privilege;
    uint8_t mainFrame;       // named "MAIN"
    uint8_t mainFrameClose;  // named "MAIN_CLOSE"
    utlListT actions;        // reverse file order; nullptr when the page has none
    utlListT variables;      // reverse file order; nullptr when the page has none
    guiActionT *defaultAction;
    guiActionT *currentAction;
};

// One attribute of an element: its position (the id the template names it
// by) and its kind; the value is filled when the element is written.
struct guiAttributeT {
    uint8_t position;
    uint8_t kind;
};

struct guiElementT {
    uint16_t number;
    uint32_t templateOffset;
    uint16_t templateSize;
    uint8_t attributeCount;
    guiAttributeT *attributes;  // attributeCount entries in file order; nullptr for none
};

struct guiEmbeddedFileT {
    char name[GUI_FILE_NAME_WIDTH + 1];
    uint32_t offset;
    uint32_t length;
    const char *contentType;  // guiContentTypeGet of the name (guitext.h)
};

struct guiSettingT {
    char name[GUI_SETTING_TEXT_MAX];
    char value[GUI_SETTING_TEXT_MAX];
};

// ---------------------------------------------------------------- lookups
// The tables are the lists of guiMain_g (guimain.h): pages, elements,
// embedded files, global variables, list variables and settings. Walk one
// with utlListIterInit / utlListIterNext (items are the records' pointers).

// A page by name (exact) or by number; nullptr when there is none.
guiPageT *guiPageFind(const char *name);
guiPageT *guiPageFindByNumber(uint32_t number);
// An action of a page by name; nullptr when there is none.
guiActionT *guiActionFind(const guiPageT *page, const char *name);
// A variable of a variable list (a page's or the global one) by number or
// by name; nullptr for none or a null list.
guiVariableT *guiVariableListFind(utlListT variables, uint32_t number);
guiVariableT *guiVariableListFindName(utlListT variables, const char *name);
// A global variable by number or by name.
guiVariableT *guiGlobalVariableFind(uint32_t number);
guiVariableT *guiGlobalVariableFindName(const char *name);
// An element by number; nullptr when there is none.
guiElementT *guiElementFind(uint32_t number);
// An embedded file by name (exact); nullptr when there is none.
guiEmbeddedFileT *guiEmbeddedFileFind(const char *name);
// The value of a settings pair; nullptr when the settings file has no such name.
const char *guiSettingFind(const char *name);

// ---------------------------------------------------------------- load and files

// Chooses the configured name at module start from the running install's
// record; 1 when the GUI thread must clear the temporary install's name on
// its first run (the unit has no NVS and runs the temporary install), else 0.
uint32_t guiResourceNameInit();
// Clears the temporary install's resource file name in the install
// records (the GUI thread's work bit 0x2); 1 done, 0 failed.
uint32_t guiResourceTemporaryNameClear();
// Loads the configured resource file (validated first when check is
// non-zero): header, embedded files, pages, elements, global variables,
// settings, then "config.gui". 0, or the resource status 1 to 9. The GUI
// status block's resourceStatus is 10 meanwhile and the result afterwards;
// the loader yields (guiYieldCheck) within its loops. Any failure frees
// what the load had built and closes the file.
uint32_t guiResourceFileLoad(uint32_t check);
// Frees everything a load built (the tables, their variables' values, the
// list of list variables) and closes the file. Safe to call at any time.
void guiResourceUnload();
// (Re)opens the loaded file for reading, closing the previous handle
// first; 1 with *handle set, else 0.
uint32_t guiResourceFileOpen(fileDescT **handle);
// Closes the open handle (1 when none was open) and empties the settings
// list; 0 when the close failed.
uint32_t guiResourceFileClose();
// Reads `length` bytes at `offset` of the loaded file into buffer; 1, or 0
// when the range is not inside the file's data area or the read fails.
uint32_t guiResourceBytesRead(uint32_t offset, uint32_t length, void *buffer);
// Appends `length` bytes at `offset` of the loaded file to message; 1, or 0
// when the range is not inside the file's data area or the read comes short.
struct utlDtmsgT;
uint32_t guiResourceMessageRead(uint32_t offset, uint32_t length, utlDtmsgT *message);
// The GUI message number of a resource status 1 to 9 (0x110 ...), 0 for
// any other status.
uint32_t guiResourceErrorMsgGet(uint32_t status);
// The text of a resource status 1 to 9 ("Resource file checksum is
// invalid" ...), "" for any other.
const char *guiResourceErrorText(uint32_t status);
// Installs the GUI module's numbered messages 0x100 to 0x11B.
void guiResourceMessagesInstall();
// Frees one variable with its value (items, data message, text).
void guiVariableFree(guiVariableT *variable);
