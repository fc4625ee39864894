// Inside the command line: message numbers, print texts and helpers shared
// by the tokenizer, the walk and the command line's own commands.
#pragma once

#include <cstdint>

#include "utlcmd.h"

// Common messages the command line reports.
inline constexpr uint32_t UTL_CMD_MSG_TWICE = 0;
inline constexpr uint32_t UTL_CMD_MSG_SUCCESS = 3;
inline constexpr uint32_t UTL_CMD_MSG_VALUE_NOT_ALLOWED_HERE = 5;
inline constexpr uint32_t UTL_CMD_MSG_SYNTAX_ERROR = 6;
inline constexpr uint32_t UTL_CMD_MSG_PARAMETERS_MISSING = 7;
inline constexpr uint32_t UTL_CMD_MSG_TOO_MANY_PARAMETERS = 8;
inline constexpr uint32_t UTL_CMD_MSG_INTERNAL = 9;
inline constexpr uint32_t UTL_CMD_MSG_VALUE_REQUIRED = 10;
inline constexpr uint32_t UTL_CMD_MSG_VALUE_NOT_ALLOWED = 11;
inline constexpr uint32_t UTL_CMD_MSG_UNKNOWN = 12;
inline constexpr uint32_t UTL_CMD_MSG_PRIVILEGE = 14;
inline constexpr uint32_t UTL_CMD_MSG_VALUE_NOT_RECOGNISED = 31;
inline constexpr uint32_t UTL_CMD_MSG_MODULE_UNAVAILABLE = 78;
inline constexpr uint32_t UTL_CMD_MSG_COMMAND_UNAVAILABLE = 90;
inline constexpr uint32_t UTL_CMD_MSG_REQUIRED = 59;
inline constexpr uint32_t UTL_CMD_MSG_NEEDS_HOSTS = 94;
inline constexpr uint32_t UTL_CMD_MSG_NOT_THIS_HOST = 97;
inline constexpr uint32_t UTL_CMD_MSG_SINGLE_HOST = 100;
inline constexpr uint32_t UTL_CMD_MSG_LOCAL = 102;
inline constexpr uint32_t UTL_CMD_MSG_OPTIONAL_VALUE = 118;
inline constexpr uint32_t UTL_CMD_MSG_NOT_FROM_SCRIPT = 125;

// Internal-error numbers of message 9 in the kind-5 step.
inline constexpr uint32_t UTL_CMD_INTERNAL_VALUE_TYPE = 3457;
inline constexpr uint32_t UTL_CMD_INTERNAL_VALUE_KEYWORD = 3467;

// Modules named by the walk.
inline constexpr uint32_t UTL_CMD_MODULE_SYSTEM = 34;
inline constexpr uint32_t UTL_CMD_MODULE_COMMAND_HANDLER = 35;

// Items are shown in messages cut to this many characters.
inline constexpr uint32_t UTL_CMD_ITEM_SHOWN_MAX = 20;

// The command line's own print texts.
extern const char *const utlCmdTextNoValueAllowed_g;   // a value on a table keyword
extern const char *const utlCmdTextOptionsNone_g;      // a handler entry in help
extern const char *const utlCmdTextNoOptions_g;        // a handler entry of a kind-7 table in help
extern const char *const utlCmdTextHostListName_g;     // parameter name of a host-list prefix
extern const char *const utlCmdTextTrace_g[6];         // the walk's stacking trace lines
extern const char *const utlCmdTextTrue_g;
extern const char *const utlCmdTextFalse_g;
extern const char *const utlCmdTextSetCommand_g;       // configuration line format
extern const char *const utlCmdTextAssignmentOperator_g;
extern const char *const utlCmdTextSpaceOrEqual_g;

// The text of a tokenizer error ("" for one without text).
const char *utlCmdErrorTextGet(uint32_t error);

// Reports a common message with severity Error and the context's module to
// the context's output handle.
void utlCmdWalkError(const cmdContextT *context, uint32_t number, ...);

// The first entry of a keyword-ended table (command entries or parameter
// descriptors) that the token names, in table order; namedOnly passes over
// entries with an empty keyword (catch-alls, positional descriptors).
template <typename EntryT>
const EntryT *utlCmdTableMatch(const utlTokenT *token, const EntryT *table, bool namedOnly)
{
    if (table == nullptr) {
        return nullptr;
    }
    for (; table->keyword != nullptr; ++table) {
        if ((!namedOnly || !utlCmdKeywordIsEmpty(table->keyword)) &&
            utlCmdTokenMatches(token, table->keyword, table->exact)) {
            return table;
        }
    }
    return nullptr;
}

// The first descriptor with a keyword of its own (not positional) that the token names.
const utlCmdParamT *utlCmdNamedParamMatch(const utlTokenT *token, const utlCmdParamT *params);
// The first entry with a keyword of its own (not a catch-all) that the token names.
const utlCmdEntryT *utlCmdNamedEntryMatch(const utlTokenT *token, const utlCmdEntryT *table);

// The walk's steps after an entry was found, shared with the kind-7 step:
// sets the module and checks the catch-all and privilege cases (result 0 to
// go on), then acts by kind. helpNoOptions: a handler in help prints the
// kind-7 "no options" line, and only in help mode.
uint32_t utlCmdEntryChosen(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item, bool emptyItem,
                           utlCmdItemT *itemOut);
uint32_t utlCmdEntryAct(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item, bool helpNoOptions);
