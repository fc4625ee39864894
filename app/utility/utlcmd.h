// The command line's tables and the walk over them.
//
// Every command is defined by static, read-only tables: the verb table is
// the root, each entry names a keyword and says what follows it (another
// table, a command record with parameter descriptors, or a handler), and
// parameter values may be chosen from keyword-value tables. The tokenizer
// cuts the line held by the command context into items; the walk
// (cmdServiceSelectTable) takes one item per level, finds its entry, checks
// stacking conditions and privilege and acts by the entry's kind.
//
// Keyword text: one count byte (the minimum abbreviation), the keyword in
// upper case, NUL. Write the count byte as a three-digit octal escape
// ("\003SET"), so that a following letter A..F is not read as a hex digit.
// An empty keyword ("\000" or "") has the special meanings of the entry kinds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utlprint.h"

struct cmdContextT;  // cmd.h: the per-line command context

// ---------------------------------------------------------------------------
// Tokens and items

// A piece of the command line (not NUL-terminated).
struct utlTokenT {
    const char *strPt;
    uint32_t length;
};

// Operator codes of an item (how the value was bound).
inline constexpr uint16_t UTL_CMD_OP_EQUAL = 0;      // "=" or no value at all
inline constexpr uint16_t UTL_CMD_OP_NOT_EQUAL = 1;  // "!=" or "<>"
inline constexpr uint16_t UTL_CMD_OP_GREATER = 2;    // ">"
inline constexpr uint16_t UTL_CMD_OP_LESS = 3;       // "<"
inline constexpr uint16_t UTL_CMD_OP_GREATER_EQUAL = 4;  // ">="
inline constexpr uint16_t UTL_CMD_OP_LESS_EQUAL = 5;     // "<="
inline constexpr uint16_t UTL_CMD_OP_COUNT = 6;

// Tokenizer error codes (why no item was returned).
inline constexpr uint16_t UTL_CMD_ERR_NONE = 0;
inline constexpr uint16_t UTL_CMD_ERR_END_OF_LINE = 1;
inline constexpr uint16_t UTL_CMD_ERR_NO_CLOSING_QUOTE = 2;
inline constexpr uint16_t UTL_CMD_ERR_LEADING_SEPARATOR = 3;
inline constexpr uint16_t UTL_CMD_ERR_IMBEDDED_QUOTE = 4;
inline constexpr uint16_t UTL_CMD_ERR_INVALID_SEPARATOR = 5;
inline constexpr uint16_t UTL_CMD_ERR_QUOTED = 6;  // not an error: the value was quoted
inline constexpr uint16_t UTL_CMD_ERR_COUNT = 7;

// End codes (what follows the item).
inline constexpr uint32_t UTL_CMD_END_MORE = 0;
inline constexpr uint32_t UTL_CMD_END_KEYWORD_TAB = 1;    // complete this keyword
inline constexpr uint32_t UTL_CMD_END_KEYWORD_HELP = 2;   // "?" after the keyword
inline constexpr uint32_t UTL_CMD_END_VALUE_TAB = 3;
inline constexpr uint32_t UTL_CMD_END_VALUE_HELP = 4;
inline constexpr uint32_t UTL_CMD_END_LINE = 5;           // the end of the line follows

// One item: keyword, keyword=value or keyword, operator and value.
struct utlCmdItemT {
    utlTokenT par;    // keyword part, without quotes
    utlTokenT value;  // value part, without quotes; length 0 when none
    uint16_t op;      // UTL_CMD_OP_*
    uint16_t error;   // UTL_CMD_ERR_*
    uint32_t end;     // UTL_CMD_END_*
};

// The keyword=value splitter's record (scripts, session option lists).
struct utlCmdKeyValueT {
    utlTokenT keyword;
    utlTokenT value;
    uint32_t status;     // 0 end of line, 1 no closing quote, 2 "=" without keyword, 3 text after a closing quote
    const char *linePt;  // in and out
};

// The texts messages print for operator codes and tokenizer errors
// (error 6 has none: nullptr).
extern const char *const utlCmdOperatorText_g[UTL_CMD_OP_COUNT];
extern const char *const utlCmdErrorText_g[UTL_CMD_ERR_COUNT];

// ---------------------------------------------------------------------------
// Tables

struct utlCmdEntryT;
struct utlCmdRecordT;
struct utlCmdParamT;
struct utlCmdValueTableT;
struct utlCmdRawRequestT;

// Kind 2 and 6 handler: reads the rest of the line itself; result not used.
using utlCmdHandlerT = int32_t (*)(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
// Kind 4 raw handler: (argument without meaning, session's output handle, request).
using utlCmdRawHandlerT = int32_t (*)(void *unused, uint32_t handle, utlCmdRawRequestT *request);

// Record callbacks (each may be nullptr).
using utlCmdBeginT = int32_t (*)(cmdContextT *context, const utlCmdRecordT *record);
using utlCmdStoreT = int32_t (*)(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                 const void *value, uint32_t size, uint32_t op);
using utlCmdExecuteT = int32_t (*)(cmdContextT *context, const utlCmdRecordT *record);
using utlCmdEndT = void (*)(cmdContextT *context);

// A parameter type's parser (and a custom parser of type 10): returns the
// store callback's result, or 0 after reporting a message.
using utlCmdTypeParserT = int32_t (*)(cmdContextT *context, const utlCmdRecordT *record,
                                      const utlCmdParamT *param, utlCmdItemT *item);

// Entry kinds.
inline constexpr uint8_t UTL_CMD_KIND_TABLE = 0;       // target: next command table
inline constexpr uint8_t UTL_CMD_KIND_RECORD = 1;      // target: utlCmdRecordT
inline constexpr uint8_t UTL_CMD_KIND_HANDLER = 2;     // target: utlCmdHandlerT
inline constexpr uint8_t UTL_CMD_KIND_NONE = 3;        // nothing happens
inline constexpr uint8_t UTL_CMD_KIND_RAW = 4;         // target: utlCmdRawHandlerT
inline constexpr uint8_t UTL_CMD_KIND_VALUE_TABLE = 5; // target: utlCmdValueTableT
inline constexpr uint8_t UTL_CMD_KIND_HANDLER_END = 6; // handler, only when nothing follows
inline constexpr uint8_t UTL_CMD_KIND_VALUE_ENTRY = 7; // target: table chosen by the value

// Access byte: low nibble privilege level, high nibble stack action.
inline constexpr uint8_t UTL_CMD_LEVEL_MASK = 0x0F;
inline constexpr uint8_t UTL_CMD_LEVEL_HIDDEN = 3;  // this level and above are hidden from lower ones
inline constexpr uint8_t UTL_CMD_STACK_MASK = 0xF0;
inline constexpr uint8_t UTL_CMD_STACK_NO_SCRIPT_30 = 0x30;  // refuses script lines
inline constexpr uint8_t UTL_CMD_STACK_NO_SCRIPT_40 = 0x40;  // refuses script lines
inline constexpr uint8_t UTL_CMD_STACK_LOCAL = 0x50;         // runs only where typed
inline constexpr uint8_t UTL_CMD_STACK_NEEDS_HOSTS = 0x60;   // needs a host-list prefix when stacking
inline constexpr uint8_t UTL_CMD_STACK_SINGLE_HOST = 0x70;   // at most one host in the prefix
inline constexpr uint8_t UTL_CMD_STACK_SINGLE_HERE = 0x80;   // one host; forwarded lines run only there

// The target of an entry, by kind.
union utlCmdTargetT {
    const void *none;
    const utlCmdEntryT *table;
    const utlCmdRecordT *record;
    utlCmdHandlerT handler;
    utlCmdRawHandlerT rawHandler;
    const utlCmdValueTableT *valueTable;

    constexpr utlCmdTargetT() : none(nullptr) {}
    constexpr utlCmdTargetT(std::nullptr_t) : none(nullptr) {}
    constexpr utlCmdTargetT(const utlCmdEntryT *next) : table(next) {}
    constexpr utlCmdTargetT(const utlCmdRecordT *target) : record(target) {}
    constexpr utlCmdTargetT(utlCmdHandlerT target) : handler(target) {}
    constexpr utlCmdTargetT(utlCmdRawHandlerT target) : rawHandler(target) {}
    constexpr utlCmdTargetT(const utlCmdValueTableT *target) : valueTable(target) {}
};

// One entry of a command table; a table ends with an entry whose keyword is nullptr.
struct utlCmdEntryT {
    const char *keyword;  // count byte, upper-case keyword, NUL
    uint8_t exact;        // 1: the token may not be longer than the keyword
    uint8_t access;       // low nibble level, high nibble stack action
    uint8_t kind;         // UTL_CMD_KIND_*
    uint8_t module;       // owner's module id; 0 keeps the level above's
    const char *help;     // one-line help text
    utlCmdTargetT target;
};

// A command record, the target of a kind-1 entry.
struct utlCmdRecordT {
    const char *name;             // not read by the parser; may be nullptr
    const utlCmdParamT *params;   // ended by a descriptor whose keyword is nullptr
    utlCmdBeginT begin;
    utlCmdStoreT store;
    utlCmdExecuteT execute;
    utlCmdEndT end;
};

// A keyword-value table entry; a table ends with an entry whose name is nullptr.
struct utlKeywordT {
    const char *name;   // keyword text
    uint8_t exact;
    uint8_t privilege;  // low nibble: level needed
    uint32_t value;
};

// The type-specific argument of a descriptor.
union utlCmdParamArgT {
    uint32_t value;                 // separator character, class mask, interface-type mask
    const utlKeywordT *keywords;    // keyword-value table
    utlCmdTypeParserT parser;       // custom parser (type 10)
    const void *limits;             // a limits record of the type

    constexpr utlCmdParamArgT() : value(0) {}
    constexpr utlCmdParamArgT(int32_t number) : value(static_cast<uint32_t>(number)) {}
    constexpr utlCmdParamArgT(uint32_t number) : value(number) {}
    constexpr utlCmdParamArgT(const utlKeywordT *table) : keywords(table) {}
    constexpr utlCmdParamArgT(utlCmdTypeParserT custom) : parser(custom) {}
    constexpr utlCmdParamArgT(const void *record) : limits(record) {}
};

// Descriptor flags.
inline constexpr uint32_t UTL_CMD_PARAM_MIN = 0x01;
inline constexpr uint32_t UTL_CMD_PARAM_MAX = 0x02;
inline constexpr uint32_t UTL_CMD_PARAM_VALUE_REQUIRED = 0x04;
inline constexpr uint32_t UTL_CMD_PARAM_CHAR_CLASSES = 0x08;
inline constexpr uint32_t UTL_CMD_PARAM_NO_VALUE = 0x10;
inline constexpr uint32_t UTL_CMD_PARAM_OPERATORS = 0x40;
inline constexpr uint32_t UTL_CMD_PARAM_NO_HELP = 0x80;

// Parameter types run 0..46.
inline constexpr uint8_t UTL_CMD_TYPE_COUNT = 47;

// Short names for the cells of a module's command tables, taken by its
// table file with `using namespace utlCmdRow;`: the exact-match mark, the
// parameter types the modules use, and the usual descriptor flags.
namespace utlCmdRow {
inline constexpr uint8_t EXACT = 1;  // the token may not be longer than the keyword
inline constexpr uint8_t T_DECIMAL = 0;
inline constexpr uint8_t T_STRING = 2;
inline constexpr uint8_t T_MAC = 3;
inline constexpr uint8_t T_ADDRESS = 4;
inline constexpr uint8_t T_KEYWORD = 9;
inline constexpr uint8_t T_CUSTOM = 10;
inline constexpr uint8_t T_INTERFACE = 12;
inline constexpr uint8_t T_KEYWORD_OR_DECIMAL = 13;
inline constexpr uint8_t T_FLAG = 20;
inline constexpr uint8_t T_KEYWORD_LIST = 26;
inline constexpr uint32_t RANGE = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX;
inline constexpr uint32_t REQUIRED = UTL_CMD_PARAM_VALUE_REQUIRED;
inline constexpr uint32_t NO_VALUE = UTL_CMD_PARAM_NO_VALUE;
}  // namespace utlCmdRow

// A parameter descriptor; a record's list ends with one whose keyword is nullptr.
struct utlCmdParamT {
    const char *keyword;  // empty keyword with exact 0: positional
    uint8_t exact;
    uint8_t privilege;    // low nibble: level needed
    uint8_t type;         // 0..46
    uint8_t id;           // number by which the store callback files the value
    uint32_t flags;       // UTL_CMD_PARAM_*
    utlCmdParamArgT arg;
    uint32_t min;
    uint32_t max;
    const char *help;
    const char *valueHelp;  // replaces the type's own value description when set
};

// The target of a kind-5 entry: the keyword takes a value parsed by param,
// then the walk continues in next.
struct utlCmdValueTableT {
    const char *name;  // not read by the parser
    const utlCmdParamT *param;
    utlCmdStoreT store;
    const utlCmdEntryT *next;
};

// What a kind-4 raw handler receives.
struct utlCmdRawRequestT {
    const char *token;
    uint32_t tokenLength;
    const char *value;
    uint32_t valueLength;
    uint32_t unused;
    const char *rest;  // the rest of the command line
    uint32_t fromScript;
};

// A prefix table pair (interface-name reader); ended by a nullptr keyword.
struct utlCmdPrefixT {
    const char *keyword;  // keyword text
    uint32_t value;
};

// ---------------------------------------------------------------------------
// Keyword matching: the first entry in table order that matches wins.

// Keyword text helpers: the minimum abbreviation and the text after the count byte.
inline uint32_t utlCmdKeywordMinGet(const char *keyword) { return static_cast<uint8_t>(keyword[0]); }
inline const char *utlCmdKeywordText(const char *keyword) { return keyword[0] == 0 ? keyword : keyword + 1; }
// True for the empty keyword: a count byte of 0 (written "" or "\000").
inline bool utlCmdKeywordIsEmpty(const char *keyword) { return keyword[0] == 0; }

// The one matching rule: true when the token names the keyword (see the
// file comment: minimum part, leading part, exact).
bool utlCmdTokenMatches(const utlTokenT *token, const char *keyword, uint8_t exact);
// True when the keyword (past its count byte) starts with the token, upper-casing both;
// completion and help use it.
bool utlCmdKeywordStartsWith(const char *keyword, const utlTokenT *token);

// First matching entry, or nullptr. utlCmdKeywordMatch also reports no match
// for an empty token or a nullptr table.
const utlKeywordT *utlCmdKeywordMatch(const utlTokenT *token, const utlKeywordT *table);
const utlCmdEntryT *utlCmdEntryMatch(const utlTokenT *token, const utlCmdEntryT *table);
const utlCmdParamT *utlCmdParamMatch(const utlTokenT *token, const utlCmdParamT *table);
// The keyword text (without count byte) of the first entry with the value, or nullptr.
const char *utlCmdKeywordNameGet(uint32_t value, const utlKeywordT *table);
// The first pair whose keyword the token starts with (at least its minimum
// part, agreeing over the shorter length; only the token is upper-cased), or nullptr.
const utlCmdPrefixT *utlCmdPrefixTableMatch(const utlTokenT *token, const utlCmdPrefixT *table);
// 1 and the keyword's value (buffer set to "") when the text matches a
// keyword of the table; else copies length bytes (no terminator) into buffer and returns 0.
int32_t utlCmdKeywordOrText(const char *text, uint32_t length, const utlKeywordT *table, char *buffer,
                            uint32_t *value);

// ---------------------------------------------------------------------------
// Tokenizer. A line ends at CR, and also at NUL: a line without its CR is
// never scanned past its terminator.

// 1 and the next item (line pointer advanced), or 0 with item->error set
// (1: the line is used up). The item is cleared first; the context's token
// error is not written.
int32_t utlCmdTokenGet(cmdContextT *context, utlCmdItemT *item);
// Reads the next word as the value of the item (SPACEOREQUAL); true when read.
bool utlCmdValueRead(cmdContextT *context, utlCmdItemT *item);
// As utlCmdValueRead, but gives an unquoted word back when it is the
// keyword of one of the record's named parameters; true when a value was taken.
bool utlCmdOptionalValueRead(cmdContextT *context, const utlCmdRecordT *record, utlCmdItemT *item);
// 1 when only the end of the line remains (token error becomes 1); else 0
// and, with report, common message 8.
int32_t utlCmdEndCheck(cmdContextT *context, int32_t report);
// 1 with the next item; else 0 after setting the token error and reporting
// message 7 (end of line) or message 6 with the error's text.
int32_t utlCmdTokenNext(cmdContextT *context, utlCmdItemT *item);
// 1 with the next keyword and value from record->linePt, or 0 with record->status.
int32_t utlCmdKeyValueGet(utlCmdKeyValueT *record);

// ---------------------------------------------------------------------------
// The walk

// Walk results.
inline constexpr uint32_t UTL_CMD_WALK_DONE = 0;
inline constexpr uint32_t UTL_CMD_WALK_NO_ITEM = 1;      // the token error says why
inline constexpr uint32_t UTL_CMD_WALK_UNKNOWN = 2;      // the item names no entry (item copied out)
inline constexpr uint32_t UTL_CMD_WALK_REPORTED = 3;     // failure reported, or a handler ran
inline constexpr uint32_t UTL_CMD_WALK_PRIVILEGE = 4;    // needs a higher privilege (item copied out)

// Walks the line of the context down from the table; item receives the item
// of an unknown or refused word.
uint32_t cmdServiceSelectTable(cmdContextT *context, const utlCmdEntryT *table, utlCmdItemT *item);
// The kind-5 and kind-7 steps, and the kind-4 call.
uint32_t utlCmdValueTableSelect(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
uint32_t utlCmdValueEntrySelect(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
void utlCmdRawHandlerCall(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// Reads an optional host-list prefix ("1,3-4: "): 1 when there is none or it
// includes this unit (or the unit has no host id), else 0; advances the line
// past a valid prefix and hands back the host count.
uint32_t utlCmdHostListGet(cmdContextT *context, uint32_t *count);
// Reads a host list (digits, "," and "-") of text into list (at most
// UTL_CMD_HOST_LIST_MAX hosts); reports list errors 67..71 naming "hostid:"
// to handle under module. need colon: the text must end in ":". Returns 1 on
// success with count set; 0 after a message (reported set to 1).
inline constexpr uint32_t UTL_CMD_HOST_LIST_MAX = 256;
uint32_t utlCmdHostListParse(const char *text, uint8_t *list, uint32_t *count, utlPrintHandleT handle,
                             uint32_t module, uint32_t *reported, uint32_t needColon);

// ---------------------------------------------------------------------------
// The verb table and the command line's own commands (module 35).

inline constexpr uint32_t UTL_CMD_VERB_COUNT = 37;
extern const utlCmdEntryT utlCmdVerbTable_g[UTL_CMD_VERB_COUNT + 1];

// The assignment-operator setting: EQUAL (0, default) or SPACEOREQUAL (1).
inline constexpr uint32_t UTL_CMD_ASSIGN_EQUAL = 0;
inline constexpr uint32_t UTL_CMD_ASSIGN_SPACE_OR_EQUAL = 1;
extern uint32_t utlCmdAssignOperator_g;

// SET COMMAND and SHOW COMMAND entries of the SET and SHOW tables.
extern const utlCmdRecordT utlCmdSetCommandRecord_g;
extern const utlCmdRecordT utlCmdShowCommandRecord_g;

// Module 35's configuration writer: the module header and, with SPACEOREQUAL,
// the "set command" line of the assignment operator.
void utlCmdConfigWrite(uint16_t handle, uint8_t pass);
