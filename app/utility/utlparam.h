// The parameter parser: binds the items of a command line to a command
// record's parameter descriptors, checks them and hands each value to the
// parser of its type, which converts it and calls the record's store
// callback; when the line is accepted it runs the record's execute callback.
#pragma once

#include <cstdint>

#include "utlcmd.h"
#include "utlval.h"

struct cmdContextT;

// The matched-parameter list of the line being parsed: slot 0 holds the
// command keyword's descriptor; from the 51st match on nothing is recorded.
inline constexpr uint32_t UTL_CMD_MATCHED_MAX = 50;
struct utlCmdMatchedT {
    uint32_t count;
    const utlCmdParamT *params[UTL_CMD_MATCHED_MAX];
};

// The descriptor's arg of the limited types: type 43 points to a
// utlCmdRateLimitsT, type 46 to a utlCmdPeriodLimitsT, and type 44 to this
// pair of its limits and its keyword table.
struct utlCmdQuantityArgT {
    utlCmdRateLimitsT limits;
    const utlKeywordT *keywords;
};

// Parses the rest of the line as the record's parameters; item is the item
// that selected the record. 0 on failure (already reported) or the execute
// callback's result; 1 when the record has none.
int32_t utlCmdParamsParse(cmdContextT *context, const utlCmdRecordT *record, utlCmdItemT *item);

// The parser of a parameter type, or nullptr for a type without one (5, 7,
// 14, 17, 19, 45, and 41, which waits for the file-type table) or beyond
// the table.
utlCmdTypeParserT utlCmdTypeParserGet(uint32_t type);

// Reports common message number with the context's module and severity Error.
void utlCmdParamError(const cmdContextT *context, uint32_t number, ...);
// True when a text can be written between double quotes in a saved
// configuration and read back: it holds no double quote. Otherwise reports
// the parser's own message for a quote inside a quoted value and is false.
bool utlCmdParamQuotable(const cmdContextT *context, const void *text, uint32_t length);

// The name of a descriptor as messages print it (its keyword without the count byte).
const char *utlCmdParamName(const utlCmdParamT *param);

// Common message 0: a parameter entered twice on the command line.
inline constexpr uint32_t UTL_CMD_PARAM_MSG_TWICE = 0;
// Marks a parameter as given on this line: false, with common message 0
// printed, when it was given before.
template <typename countT>
bool utlCmdParamOnce(const cmdContextT *context, const utlCmdParamT *param, countT *seen)
{
    if (*seen != 0) {
        utlCmdParamError(context, UTL_CMD_PARAM_MSG_TWICE, utlCmdParamName(param));
        return false;
    }
    *seen = 1;
    return true;
}
