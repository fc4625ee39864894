// Value parsers: turn one piece of command-line text (a utlTokenT, not
// NUL-terminated unless said) into a binary value. Each returns 1 (or a
// positive code) on success and 0 when the text does not have the form;
// nothing here prints, except utlCmdBoundedListGet.
#pragma once

#include <cstdint>

#include "utlcmd.h"
#include "utldate.h"
#include "utlprint.h"

// ---- numbers ----

// 1 to 10 decimal digits with a value up to 4294967295.
uint32_t utlCmdNumberGet(const utlTokenT *token, uint32_t *value);
// 1 to 8 hexadecimal digits of either case, no prefix.
uint32_t utlCmdHexNumberGet(const utlTokenT *token, uint32_t *value);
// A decimal of `*length` characters at text, not 0 and above bound; on
// success *length becomes 0.
uint32_t utlCmdNumberAboveGet(uint32_t bound, const char *text, uint32_t *length, uint32_t *value);
// 10 to the power n (1 for n of 0 or less); saturates at 4294967295.
uint32_t utlCmdPowerOfTen(int32_t n);
// Two decimals joined by "." (at least 3 characters, nothing after).
uint32_t utlCmdNumberPairGet(const utlTokenT *token, uint32_t *first, uint32_t *second);
// n decimals joined by "." (at least 2n - 1 characters, nothing after).
uint32_t utlCmdDottedNumbersGet(const utlTokenT *token, uint32_t n, uint32_t *out);
// area.node, area below 64 and node below 1024 (zero only when allowed):
// area << 10 | node.
uint32_t utlCmdDecnetGet(const utlTokenT *token, bool allowZeroArea, bool allowZeroNode, uint16_t *out);

// Fixed-point errors.
inline constexpr uint32_t UTL_CMD_FIXED_EMPTY = 1;
inline constexpr uint32_t UTL_CMD_FIXED_DIGITS = 2;
inline constexpr uint32_t UTL_CMD_FIXED_NO_DIGIT_AFTER_SIGN = 3;
inline constexpr uint32_t UTL_CMD_FIXED_NO_POINT = 4;
inline constexpr uint32_t UTL_CMD_FIXED_NO_FRACTION = 5;
inline constexpr uint32_t UTL_CMD_FIXED_OVERFLOW = 7;
// Optional sign, digits, ".", 1..fractionDigits digits: the value scaled by
// 10^fractionDigits (fractionDigits 1..9); on failure *error says why.
uint32_t utlCmdFixedPointGet(const utlTokenT *token, uint32_t fractionDigits, int32_t *out, uint32_t *error);
// As utlCmdFixedPointGet after cutting the digits after "." to fractionDigits.
uint32_t utlCmdFixedPointCut(const utlTokenT *token, uint32_t fractionDigits, int32_t *out, uint32_t *error);

// ---- addresses ----

// Four "."-joined parts of digits up to 255 (an empty part counts as 0), at
// least 7 characters: the address with the first part in the top byte.
uint32_t utlCmdIpAddrGet(const utlTokenT *token, uint32_t *address);
// Four parts, each up to 255 or "*": a "*" gives 0 in address and mask.
uint32_t utlCmdIpWildcardGet(const utlTokenT *token, uint32_t *address, uint32_t *mask);
// An address, optionally ":" and a port 1..65535: 1 without a port, 2 with one.
uint32_t utlCmdIpPortGet(const utlTokenT *token, uint32_t *address, uint32_t *port);
// A NUL-terminated dotted address: four bytes.
uint32_t utlCmdIpv4TextGet(const char *text, uint8_t out[4]);
// Splits a NUL-terminated text at its first "/" into two NUL-terminated texts
// of at most size - 1 characters each (longer parts are refused: result 0).
uint32_t utlCmdPrefixTextSplit(const char *text, char *before, char *after, uint32_t size);
// A NUL-terminated IPv6 address in the standard text form: 16 bytes.
uint32_t utlCmdIpv6TextGet(const char *text, uint8_t out[16]);
// Exactly 17 characters: six two-digit hexadecimal pairs joined by "-".
uint32_t utlCmdMacAddrGet(const utlTokenT *token, uint8_t out[6]);

// X.121 address: digit count and packed digits (wildcard "X" stored as 15).
struct utlCmdX121T {
    uint16_t count;
    uint8_t digits[8];
};
uint32_t utlCmdX121Get(const utlTokenT *token, utlCmdX121T *out);

// ---- interfaces ----

inline constexpr uint32_t UTL_CMD_IF_ETH = 0x200;
inline constexpr uint32_t UTL_CMD_IF_PPP = 0x800;
inline constexpr uint32_t UTL_CMD_IF_SLIP = 0x4000;
inline constexpr uint32_t UTL_CMD_IF_VIRT = 0x1000;
inline constexpr uint32_t UTL_CMD_IF_VLAN = 0x8000;
inline constexpr uint32_t UTL_CMD_IF_LOCAL = 0xE00;

// An IP interface name: type keyword and instance, or "VLAN-" and a VLAN
// name, then an optional "-" and logical number. With check set the
// interface must exist. 1 on success.
uint32_t utlCmdInterfaceGet(const utlTokenT *token, uint32_t *id, uint32_t *logical, bool check);

// One Layer 2 interface name of the type-11 table.
struct utlCmdIfTypeT {
    const char *name;    // lower case
    uint32_t length;
    uint32_t mask1;      // mask word 1 (mask word 0 is 0 for all)
    uint32_t typeCode;
};
extern const utlCmdIfTypeT utlCmdIfTypeTable_g[];
// A Layer 2 interface name of table (NULL: utlCmdIfTypeTable_g) followed by
// its instance: the interface id and the type's two mask words.
uint32_t utlCmdIfTypeNameGet(const utlCmdIfTypeT *table, const char *text, uint32_t length,
                             uint32_t masks[2], uint32_t *id);
// A nonzero decimal not above the highest interface index, or "ETH" with an
// instance (its ifIndex).
uint32_t utlCmdIfOrNumberGet(const utlTokenT *token, uint32_t *out);

// ---- dates and times ----

// d-mmm-yy .. dd-mmm-yyyy (years 1980..2038): day, month, year % 100, weekday.
uint32_t utlCmdDateGet(const utlTokenT *token, utlDateTimeT *out);
// hh[:mm[:ss]] (":" or "." between parts): the time with kind set to 1.
uint32_t utlCmdTimeGet(const utlTokenT *token, utlDateTimeT *out);

// A pair of a keyword text (count byte, upper case, NUL) and its value.
struct utlCmdPairT {
    const char *keyword;
    uint32_t value;
};
extern const utlCmdPairT utlCmdMonthTable_g[];
// The first pair of table (ended by a NULL keyword) whose keyword the token
// starts with, at least its minimum part; NULL when none.
const utlCmdPairT *utlCmdMonthMatch(const utlTokenT *token, const utlCmdPairT *table);
uint32_t utlCmdMonthGet(const utlTokenT *token, const utlCmdPairT *table, uint32_t *value);
// As utlCmdMonthMatch, but the whole token must be consumed.
const utlCmdPairT *utlCmdExactTableMatch(const utlTokenT *token, const utlCmdPairT *table);

// ---- lists ----

// Words of the pool buffer a number list is built in.
inline constexpr uint32_t UTL_CMD_LIST_WORDS = 517;

// List reader result codes.
inline constexpr uint32_t UTL_CMD_LIST_OK = 0;
inline constexpr uint32_t UTL_CMD_LIST_NOT_NUMBER = 1;   // a number must start here
inline constexpr uint32_t UTL_CMD_LIST_BAD_NUMBER = 2;   // too long, out of bounds, or the list is full
inline constexpr uint32_t UTL_CMD_LIST_BAD_CHAR = 3;
inline constexpr uint32_t UTL_CMD_LIST_BAD_RANGE = 4;
inline constexpr uint32_t UTL_CMD_LIST_TWICE = 5;

// Classes of utlCmdListCharGet.
inline constexpr uint32_t UTL_CMD_LIST_DIGIT = 0;
inline constexpr uint32_t UTL_CMD_LIST_COMMA = 1;
inline constexpr uint32_t UTL_CMD_LIST_HYPHEN = 2;
inline constexpr uint32_t UTL_CMD_LIST_END = 3;
inline constexpr uint32_t UTL_CMD_LIST_DOT = 4;
inline constexpr uint32_t UTL_CMD_LIST_OTHER = 5;
// Consumes the next character of the token: its class and the character.
uint32_t utlCmdListCharGet(utlTokenT *token, char *character);

// Range lists: pairs [low, high]; count is in words (always even); capacity
// is the words the list can hold. Add functions return 1, 0 when the value
// or range meets a stored range, 2 when the list is full.
uint32_t utlCmdRangeListValueAdd(uint32_t *count, uint32_t *list, uint32_t capacity, uint32_t v);
uint32_t utlCmdRangeListRangeAdd(uint32_t low, uint32_t high, uint32_t *count, uint32_t *list,
                                 uint32_t capacity);
// Removes v, splitting the range that holds it; 1 when v was in the list, 0
// when not or when the split would not fit in capacity.
uint32_t utlCmdRangeListRemove(uint32_t v, uint32_t *list, uint32_t *count, uint32_t capacity);
// Flat lists: 1 added, 5 already present, 2 full.
uint32_t utlCmdValueListAdd(uint32_t *count, uint32_t *list, uint32_t capacity, uint32_t v);
// Appends low..high; 0 as soon as a value is already present, 2 when full.
uint32_t utlCmdValueRangeAdd(uint32_t low, uint32_t high, uint32_t *count, uint32_t *list,
                             uint32_t capacity);
uint32_t utlCmdValueListHas(uint32_t count, const uint32_t *list, uint32_t v);

// The list readers: numbers and ranges such as 1,3-5, with result codes
// above. The number list keeps ranges as pairs; the byte list (values up to
// 255) and the bounded list (min..max) expand them. Every reader stops with
// code 2 when the list would pass capacity.
uint32_t utlCmdNumberListParse(const utlTokenT *token, uint32_t *list, uint32_t capacity, uint32_t *count);
uint32_t utlCmdByteListParse(const utlTokenT *token, uint32_t *list, uint32_t capacity, uint32_t *count);
uint32_t utlCmdBoundedListParse(const utlTokenT *token, uint32_t min, uint32_t max, uint32_t *list,
                                uint32_t capacity, uint32_t *count);
// As the number list (ranges kept as pairs), each number min..max with as
// many digits as max has.
uint32_t utlCmdBoundedRangeListParse(const utlTokenT *token, uint32_t min, uint32_t max, uint32_t *list,
                                     uint32_t capacity, uint32_t *count);
// The list messages 67..71 for a reader's code, naming the parameter.
void utlCmdListErrorReport(const cmdContextT *context, const char *name, uint32_t code);
// Runs utlCmdBoundedListParse and reports its error; 1 on success.
uint32_t utlCmdBoundedListGet(const cmdContextT *context, const char *name, const utlTokenT *token,
                              uint32_t min, uint32_t max, uint32_t *list, uint32_t capacity,
                              uint32_t *count);
// One port: unit.bay.port when a stack host id is configured, else a plain
// number. Result 0 on success, else the list code (2 bad number, 3 bad character).
uint32_t utlCmdPortParse(const utlTokenT *token, uint32_t *port);
// Comma-separated ports and ranges (unit.bay.port, bay.port or port) into a
// range list; list reader codes.
uint32_t utlCmdPortListParse(const utlTokenT *token, uint32_t *list, uint32_t capacity, uint32_t *count);

// ---- text ----

// Copies at most max characters and a NUL (buffer holds max + 1 bytes);
// returns the characters copied.
uint32_t utlCmdTokenCopy(const utlTokenT *token, uint32_t max, char *buffer);
// The character-class bits of a character.
uint32_t utlCmdCharClassGet(uint8_t character);
// 1 when every character has a bit of mask; else 0 and the first offender.
uint32_t utlCmdClassCheck(uint32_t length, const char *text, uint32_t mask, char *bad);

// ---- special quantities ----

inline constexpr uint32_t UTL_CMD_PERIOD_MS = 0;
inline constexpr uint32_t UTL_CMD_PERIOD_S = 1;
// The limits of a time period, in the wanted unit.
struct utlCmdPeriodLimitsT {
    uint32_t unit;  // UTL_CMD_PERIOD_MS or UTL_CMD_PERIOD_S
    uint32_t min;
    uint32_t max;
};
struct utlCmdPeriodT {
    uint32_t value;        // in the wanted unit
    uint32_t wantedUnit;
    uint32_t enteredUnit;  // 0 none, 1 seconds, 2 milliseconds
    uint32_t rounded;
};
uint32_t utlCmdTimePeriodGet(utlCmdPeriodT *result, const utlTokenT *token, const utlCmdPeriodLimitsT *limits);

// Data quantity units 0..11: bytes, KB, MB, GB; bps, kbps, Mbps, Gbps;
// bytes/s, KB/s, MB/s, GB/s.
struct utlCmdRateLimitsT {
    uint32_t unit;
    uint32_t min;
    uint32_t max;
};
struct utlCmdRateT {
    uint32_t value;  // in the limits unit
    uint32_t unit;   // the limits unit
    uint32_t scale;  // entered: 0 none, 1 base, 2 K, 3 M, 4 G
};
uint32_t utlCmdDataRateGet(utlCmdRateT *result, const utlTokenT *token, const utlCmdRateLimitsT *limits);
