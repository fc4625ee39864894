// The displays of SHOW GUI, each printed to the handle of the entering
// session.
#pragma once

#include <cstdint>

struct guiVariableT;

// The module's state, the resource file's name and status, its header and
// its settings pairs.
void guiShowConfig(uint32_t handle);
// The debug options that are on.
void guiShowDebugModes(uint32_t handle);
// The counters of the GUI's work.
void guiShowStats(uint32_t handle);
// The resource file's elements and embedded files; false (after the
// module's message) when it has none.
bool guiShowElements(uint32_t handle);
bool guiShowFiles(uint32_t handle);
// Every page (name nullptr) or the named one with its variables; false
// after the message when there is no page or no such page.
bool guiShowPages(uint32_t handle, const char *name);
// A variable of a page; false after the message when there is none.
bool guiShowPageVariable(uint32_t handle, const char *pageName, const char *variableName);
// Every global variable (name nullptr) or the named one; false after the
// message when there is none.
bool guiShowGlobalVariables(uint32_t handle, const char *name);
// One variable's record and value.
void guiShowVariable(uint32_t handle, const guiVariableT *variable, bool isGlobal);
// The name tables of the displays: the table's name of a stored number,
// "Unknown" past its end.
const char *guiShowResourceTypeName(uint32_t type);
const char *guiShowLanguageName(uint32_t language);
const char *guiShowPageAccessName(uint32_t access);
const char *guiShowPageModeName(uint32_t mode);
const char *guiShowPageTypeName(uint32_t type);
const char *guiShowVariableTypeName(uint32_t type);
const char *guiShowRequirementName(uint32_t requirement);
const char *guiShowCheckTypeName(uint32_t checkType);
// Prints the module's message `number` as an Error to the handle.
void guiShowError(uint32_t handle, uint32_t number, ...);
