// The parameter parser's private face: the type parsers, the helpers they
// share (value presence, store call, keyword-first rule, messages) and the
// parser's own texts.
#pragma once

#include <cstdint>

#include "utlcmd.h"
#include "utlparam.h"

struct cmdContextT;

// Message numbers the type parsers report (texts in the common table).
inline constexpr uint32_t UTL_PARAM_MSG_INVALID_INTERFACE = 4;
inline constexpr uint32_t UTL_PARAM_MSG_SYNTAX = 6;
inline constexpr uint32_t UTL_PARAM_MSG_INTERNAL = 9;
inline constexpr uint32_t UTL_PARAM_MSG_VALUE_REQUIRED = 10;
inline constexpr uint32_t UTL_PARAM_MSG_VALUE_NOT_ALLOWED = 11;
inline constexpr uint32_t UTL_PARAM_MSG_UNKNOWN = 12;
inline constexpr uint32_t UTL_PARAM_MSG_PRIVILEGE = 13;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_DECIMAL = 15;
inline constexpr uint32_t UTL_PARAM_MSG_TOO_LOW = 16;
inline constexpr uint32_t UTL_PARAM_MSG_TOO_HIGH = 17;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_HEX = 18;
inline constexpr uint32_t UTL_PARAM_MSG_HEX_TOO_LOW = 19;
inline constexpr uint32_t UTL_PARAM_MSG_HEX_TOO_HIGH = 20;
inline constexpr uint32_t UTL_PARAM_MSG_TOO_SHORT = 21;
inline constexpr uint32_t UTL_PARAM_MSG_TOO_LONG = 22;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_CHARACTER = 23;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_MAC = 24;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_IP = 25;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_X121 = 27;
inline constexpr uint32_t UTL_PARAM_MSG_NOT_SINGLE = 29;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_SINGLE = 30;
inline constexpr uint32_t UTL_PARAM_MSG_NOT_RECOGNISED = 31;
inline constexpr uint32_t UTL_PARAM_MSG_KEYWORD_PRIVILEGE = 32;
inline constexpr uint32_t UTL_PARAM_MSG_KEYWORD_OR_DECIMAL = 33;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_HEX_OR_KEYWORD = 39;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_IP_OR_KEYWORD = 40;
inline constexpr uint32_t UTL_PARAM_MSG_INTERFACE_NOT_SUPPORTED = 41;
inline constexpr uint32_t UTL_PARAM_MSG_TWO_SEPARATORS = 43;
inline constexpr uint32_t UTL_PARAM_MSG_RANGE_END = 44;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_OPERATOR = 48;
inline constexpr uint32_t UTL_PARAM_MSG_LIST_BAD_CHARACTER = 69;
inline constexpr uint32_t UTL_PARAM_MSG_LIST_TWICE = 71;
inline constexpr uint32_t UTL_PARAM_MSG_NEGATIVE_TOO_LOW = 74;
inline constexpr uint32_t UTL_PARAM_MSG_NEGATIVE_TOO_HIGH = 75;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_NEGATIVE = 76;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_CIDR = 77;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_IPV6 = 84;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_QUANTITY = 87;
inline constexpr uint32_t UTL_PARAM_MSG_QUANTITY_TOO_LOW = 88;
inline constexpr uint32_t UTL_PARAM_MSG_QUANTITY_TOO_HIGH = 89;
inline constexpr uint32_t UTL_PARAM_MSG_SEEN_TWICE = 109;
inline constexpr uint32_t UTL_PARAM_MSG_BAD_PERIOD = 119;
inline constexpr uint32_t UTL_PARAM_MSG_PERIOD_TOO_LOW = 120;
inline constexpr uint32_t UTL_PARAM_MSG_PERIOD_TOO_HIGH = 121;

// Internal-error numbers of message 9.
inline constexpr uint32_t UTL_PARAM_INTERNAL_FIRST_TYPE = 2666;
inline constexpr uint32_t UTL_PARAM_INTERNAL_TYPE = 2959;
inline constexpr uint32_t UTL_PARAM_INTERNAL_NO_CUSTOM = 5218;
inline constexpr uint32_t UTL_PARAM_INTERNAL_TOO_MANY_NUMBERS = 8057;

// Widths of the value text in messages.
inline constexpr uint32_t UTL_PARAM_SHOWN = 20;
inline constexpr uint32_t UTL_PARAM_SHOWN_ADDRESS = 32;
inline constexpr uint32_t UTL_PARAM_SHOWN_WIDE = 22;

// The parser's own texts.
extern const char *const utlParamTextLower_g;        // the missing side of a range
extern const char *const utlParamTextUpper_g;
extern const char *const utlParamTextCidr_g;         // name of a CIDR length
extern const char *const utlParamTextIpv6Prefix_g;   // name of an IPv6 prefix length
extern const char *const utlParamTextNone_g;         // the "no interface" value of type 12
extern const utlKeywordT utlParamAuthSourceTable_g[];  // USER, RADIUS, TACACS, ALL

// Ends of a value: true when the item carries one (a quoted empty value counts).
bool utlParamHasValue(const utlCmdItemT *item);
// Calls the record's store callback (1 when it has none).
int32_t utlParamStore(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                      int32_t present, const void *value, uint32_t size, uint32_t op);
// The store call of a parameter given without a value: no data, the item's operator.
int32_t utlParamStoreAbsent(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            const utlCmdItemT *item);
// The store call of a value that is one word, with the item's operator.
int32_t utlParamStoreWord(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                          const utlCmdItemT *item, uint32_t value);
// Reports message number with the parameter's name and the item's value
// shown in at most width characters.
void utlParamValueError(const cmdContextT *context, uint32_t number, const utlCmdParamT *param,
                        const utlCmdItemT *item, uint32_t width = UTL_PARAM_SHOWN);
// The level of a session and of a table entry or descriptor.
uint32_t utlParamLevel(uint8_t privilege);

// Results of the keyword-first rule.
enum class utlParamKeywordT {
    NONE,      // no keyword matched: parse the value in the type's own syntax
    FOUND,     // *value holds the keyword's value
    REFUSED,   // message 32 reported
    HIDDEN,    // a keyword above the session's reach: report the type's invalid-value message
};
utlParamKeywordT utlParamKeywordFirst(const cmdContextT *context, const utlCmdParamT *param,
                                      const utlCmdItemT *item, uint32_t *value);
// As utlParamKeywordFirst with a table of the caller's (nullptr: no keywords).
utlParamKeywordT utlParamKeywordFirstIn(const cmdContextT *context, const utlCmdParamT *param,
                                        const utlKeywordT *table, const utlCmdItemT *item, uint32_t *value);
// As utlParamKeywordFirstIn for a type that reads a hidden keyword as a bad
// value: HIDDEN reports message number (the value in width characters) and
// comes back as REFUSED, so the result is FOUND, REFUSED or NONE.
utlParamKeywordT utlParamKeywordFirstReported(const cmdContextT *context, const utlCmdParamT *param,
                                              const utlKeywordT *table, const utlCmdItemT *item, uint32_t *value,
                                              uint32_t number, uint32_t width);
// The keyword-first rule of a type that stores a keyword's value as one word
// (keywords of the descriptor, a hidden one reported as above): true when
// the rule settled the item, *result then the parse's result; false when no
// keyword matched and the value is the type's own syntax.
bool utlParamKeywordStored(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           const utlCmdItemT *item, uint32_t number, uint32_t width, int32_t *result);

// Min and max checks of a decimal (messages 16 and 17); true when within.
bool utlParamDecimalLimitsCheck(const cmdContextT *context, const utlCmdParamT *param, uint32_t value);

// Copies a token into a NUL-terminated buffer of size bytes; false when it does not fit.
bool utlParamTokenText(const utlTokenT *token, char *buffer, uint32_t size);

// The type parsers.
int32_t utlParamDecimal(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamHex(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamDecimalOrKeyword(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamHexOrKeyword(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamRange(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamSigned(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamString(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamCharacter(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamKeyword(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamCustom(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamUnused(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamDecimalOrString(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamStringOrKeyword(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamAuthSources(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamKeywordList(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamTextNumberList(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamMac(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamIp(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamX121(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamIpOrKeyword(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamIpWildcard(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamIpRange(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamIpCidr(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamIpAny(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamIpRangeOrKeyword(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamIpv6Prefix(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamByteList(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamRangeList(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamListOrKeyword(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamPort(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamL2Interface(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamIpInterface(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamDateTime(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamQuantity(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamQuantityOrKeyword(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
int32_t utlParamPeriod(cmdContextT *, const utlCmdRecordT *, const utlCmdParamT *, utlCmdItemT *);
