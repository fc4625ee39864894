// The 99 community lists and the 99 AS-path lists that BGP filters routes
// with and route-map entries name by number, the compiler of AS-path
// expressions into the token form BGP's matcher walks, their displays and
// configuration lines.
#pragma once

#include <cstdint>

#include "utllist.h"
#include "utlprint.h"

inline constexpr uint32_t IP_RMAP_LISTS = 99;            // lists 1..99 of each kind
inline constexpr uint32_t IP_COMMUNITY_LIST_VALUES = 10;  // communities of one entry
inline constexpr uint32_t IP_AS_PATH_TOKENS = 64;         // 63 tokens and the 0 terminator
inline constexpr uint32_t IP_AS_PATH_TEXT_MAX = 63;       // characters of an expression

// AS-path tokens; an AS number N is the token N, N followed by * is N + 0x10000.
inline constexpr uint32_t IP_AS_PATH_STAR = 0x10000;
inline constexpr uint32_t IP_AS_PATH_START = 0xFFFF0000;  // ^
inline constexpr uint32_t IP_AS_PATH_END = 0xFFFE0000;    // $
inline constexpr uint32_t IP_AS_PATH_SPACE = 0xFFFD0000;  // separator, compared with nothing
inline constexpr uint32_t IP_AS_PATH_ANY = 0xFFFC0000;    // .*
inline constexpr uint32_t IP_AS_PATH_SOME = 0xFFFB0000;   // .+
inline constexpr uint32_t IP_AS_PATH_ONE = 0xFFFA0000;    // .

struct ipCommunityListEntryT {
    uint32_t entryNumber;
    uint32_t communities[IP_COMMUNITY_LIST_VALUES];  // 0 = unused; reserved IP_COMMUNITY_NO*
    uint32_t asNnMask;   // bit i: communities[i] is written AS:NN
    uint32_t listIndex;  // list number - 1
    uint32_t exclude;    // 0 include, 1 exclude
    uint32_t internet;   // 1: the entry also names the internet community
};

struct ipAsPathListEntryT {
    uint32_t listIndex;  // list number - 1
    uint32_t exclude;    // 0 include, 1 exclude
    uint32_t entryNumber;
    uint32_t tokens[IP_AS_PATH_TOKENS];  // ended by a 0 token
};

// The two tables, indexed by list number - 1; each list holds its entries
// (ipCommunityListEntryT * / ipAsPathListEntryT *) by ascending entry number.
// BGP walks them directly.
extern utlListT ipCommunityLists_g[IP_RMAP_LISTS];
extern utlListT ipAsPathLists_g[IP_RMAP_LISTS];

// Result codes.
inline constexpr uint32_t IP_RMAP_LIST_OK = 0;
inline constexpr uint32_t IP_RMAP_LIST_EXISTS = 1;      // AS-path add: that entry number exists
inline constexpr uint32_t IP_RMAP_LIST_NO_ENTRY = 2;
inline constexpr uint32_t IP_RMAP_LIST_BAD_LIST = 3;    // list number not 1..99
inline constexpr uint32_t IP_RMAP_LIST_BAD_ACTION = 4;  // exclude not 0 or 1
inline constexpr uint32_t IP_RMAP_LIST_NO_COMPILE = 6;  // the expression does not compile
inline constexpr uint32_t IP_RMAP_LIST_EMPTY = 7;       // delete all of an empty list
inline constexpr uint32_t IP_RMAP_LIST_NO_RECORD = 8;   // no free record

// Creates the free lists and the 198 empty lists (called by ipRouteMapInit).
void ipRmapListsInit();

// Adds an entry (entryNumber 0: count + 1, or one past the highest when that
// is taken; an existing number moves it and those after it up by one):
// IP_RMAP_LIST_OK, _BAD_LIST, _BAD_ACTION, _NO_RECORD.
uint32_t ipCommunityListEntryAdd(uint32_t listNumber, uint32_t entryNumber, uint32_t exclude,
                                 const uint32_t communities[IP_COMMUNITY_LIST_VALUES], uint32_t internet,
                                 uint32_t asNnMask);
// Deletes an entry, or every entry (entryNumber 0): IP_RMAP_LIST_OK, _NO_ENTRY,
// _EMPTY, _BAD_LIST.
uint32_t ipCommunityListEntryDelete(uint32_t listNumber, uint32_t entryNumber);
void ipCommunityListPurge();

// Adds an entry (entryNumber 0: count + 1, or one past the highest when that
// is taken): IP_RMAP_LIST_OK, _EXISTS, _BAD_LIST, _BAD_ACTION, _NO_COMPILE,
// _NO_RECORD.
uint32_t ipAsPathListEntryAdd(uint32_t listNumber, uint32_t entryNumber, uint32_t exclude, const char *expression);
// Deletes an entry, or every entry (entryNumber 0): IP_RMAP_LIST_OK, _NO_ENTRY,
// _EMPTY, _BAD_LIST.
uint32_t ipAsPathListEntryDelete(uint32_t listNumber, uint32_t entryNumber);
void ipAsPathListPurge();

// Compiles an expression into tokens (zero-filled by the caller, room for
// IP_AS_PATH_TOKENS): 1 compiled, 0 rejected (also when it needs more than
// 63 tokens).
uint32_t ipAsPathRegexCompile(const char *expression, uint32_t tokens[IP_AS_PATH_TOKENS]);
// Writes tokens back as the expression text into text (size bytes, always
// NUL-terminated).
void ipAsPathTokensText(const uint32_t *tokens, char *text, uint32_t size);

// Displays: list 0 = every list; a list above 99 prints nothing.
void ipCommunityListShow(utlPrintHandleT out, uint32_t listNumber, uint32_t numeric);
void ipAsPathListShow(utlPrintHandleT out, uint32_t listNumber);
// Configuration lines, lists 1..99 in order.
void ipAsPathListConfigWrite(utlPrintHandleT out);
void ipCommunityListConfigWrite(utlPrintHandleT out);
