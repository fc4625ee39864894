// Help ('?') and completion (TAB) output of the command line: keyword lists
// of a table, the parameter list of a command record, the description of the
// value a parameter expects, and completion written into the command line.
#pragma once

#include <cstdint>

#include "utlcmd.h"
#include "utlparam.h"

struct cmdContextT;

// Results of the listing functions.
inline constexpr uint32_t UTL_CMD_HELP_NOTHING = 2;
inline constexpr uint32_t UTL_CMD_HELP_LISTED = 3;
// The mode argument that asks for the "<no value>" label and value completion.
inline constexpr uint32_t UTL_CMD_HELP_MODE_VALUE = 7;

// Lists the entries of a table (those the session may use and, with a
// partial token, those it begins); 2 when nothing was listed, else 3.
uint32_t utlCmdTableHelp(cmdContextT *context, const utlCmdEntryT *table, const utlTokenT *token,
                         uint32_t mode);
// Lists the parameters of a record; matched (may be nullptr) names those
// already given, and ends the list with the "<enter>" line. 2 when nothing
// was listed without a matched list, else 3.
uint32_t utlCmdParamHelp(cmdContextT *context, const utlCmdParamT *params, const utlTokenT *token,
                         const utlCmdMatchedT *matched);
// Describes the value one parameter expects; 3.
uint32_t utlCmdValueHelp(cmdContextT *context, const utlCmdParamT *param, const utlCmdItemT *item);
// Prints the keyword list of the descriptor's keyword table from column.
void utlCmdKeywordListPrint(cmdContextT *context, const utlCmdParamT *param, uint32_t column);

// Completion of the partial token in the command line: the token must point
// into the context's line buffer, whose room ends at the context's lineLimit
// (without one, at the NUL after the line's CR sentinel); a completion that
// does not fit is not written. Both return 3.
uint32_t utlCmdTableComplete(cmdContextT *context, const utlCmdEntryT *table, const utlTokenT *token,
                             uint32_t mode);
uint32_t utlCmdParamComplete(cmdContextT *context, const utlCmdParamT *params, const utlTokenT *token);

// The help text of a custom parser (the default text for an unknown one).
const char *utlCmdCustomHelpGet(utlCmdTypeParserT parser);
// Names the parser of pair 1..64 of the custom help table, whose text
// describes it; a module that owns a custom parser calls this once. 0, or 1
// for pair 0, a pair out of range or one without a text.
uint32_t utlCmdCustomHelpRegister(uint32_t pair, utlCmdTypeParserT parser);

// Prints the record's parameter keywords in one line, " |" between them;
// first and column are carried in and out.
void utlCmdParamSyntaxPrint(cmdContextT *context, const utlCmdRecordT *record, uint32_t *first,
                            uint32_t *column);
