// Inside the QoS commands: what the parameter files share and the tables
// do not need to show.
#pragma once

#include <cstdint>

#include "qoscmd.h"

// Storm words of the block while their parameters are not on the line.
inline constexpr uint32_t QOS_CMD_STORM_STATUS_NOT_GIVEN = 2;
inline constexpr uint32_t QOS_CMD_STORM_ACTION_NOT_GIVEN = 3;
inline constexpr uint32_t QOS_CMD_STORM_ACTION_VLANDISABLE = 2;
inline constexpr uint32_t QOS_CMD_STORM_ENABLE = 1;

// The value a list parser hands a store for ALL (one word), and for DEFAULT.
inline constexpr uint32_t QOS_CMD_VALUE_ALL = QOS_ALL;
inline constexpr uint32_t QOS_CMD_VALUE_DEFAULT = 0xFFFFFFFC;  // -4
// The count of a PORTGROUP list that names every group (ALL).
inline constexpr int32_t QOS_CMD_PORT_GROUPS_ALL = -2;

// Common message numbers the parameter code prints.
inline constexpr uint32_t QOS_CMD_MSG_TWICE = 0;
inline constexpr uint32_t QOS_CMD_MSG_MORE_PARAMETERS = 8;
inline constexpr uint32_t QOS_CMD_MSG_VALUE_NOT_ALLOWED = 11;
inline constexpr uint32_t QOS_CMD_MSG_REQUIRED = 59;
inline constexpr uint32_t QOS_CMD_MSG_ROUNDED = 80;
inline constexpr uint32_t QOS_CMD_MSG_COMBINATION = 105;
inline constexpr uint32_t QOS_CMD_MSG_IGNORED = 106;
inline constexpr uint32_t QOS_CMD_MSG_FEATURE = 108;
inline constexpr uint32_t QOS_CMD_MSG_DISABLED_ON = 116;
// Module 99's.
inline constexpr uint32_t QOS_CMD_MSG_FAILED = 257;
inline constexpr uint32_t QOS_CMD_MSG_NOT_FOUND = 258;
inline constexpr uint32_t QOS_CMD_MSG_INVALID_VALUE = 263;
inline constexpr uint32_t QOS_CMD_MSG_DTC_VLANDISABLE = 294;
inline constexpr uint32_t QOS_CMD_MSG_NO_VID_CLASSIFIER = 295;

// The CLASSIFIER lists of ADD and DELETE QOS FLOWGROUP: numbers of any
// size (the handlers name the highest rule) that may repeat; the DELETE
// one also takes ALL.
int32_t qosCmdClassifierListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                  utlCmdItemT *item);
int32_t qosCmdClassifierListOrAllParse(cmdContextT *context, const utlCmdRecordT *record,
                                       const utlCmdParamT *param, utlCmdItemT *item);

// The end callback of every QoS command record: gives the lists back on
// every way out of the parser (a refused parameter too).
void qosCmdListsEnd(cmdContextT *context);
// Notes a list buffer handed to the block, so that a line's start can give
// back what an earlier line lost; 0 when four are already out.
uint32_t qosCmdListTrack(uint32_t *buffer);
// Copies a parsed list of words into a fresh pool buffer with a 0 word
// after it; ALL (one word -2) stores no buffer and allCount. 1 stored, 0
// when the pool is empty or the list is longer than a buffer.
uint32_t qosCmdListStore(qosCmdListT *list, const void *value, uint32_t words, int32_t allCount);
// The common steps of a store callback: false (the command ended, lists
// given back) for a parameter already seen; the seen and value-given flags
// set; a list copied into the block (ALL: count 0; no value: nothing
// stored), 0 when it could not be; the command ended with the lists given
// back (answers 0).
bool qosCmdStoreOnce(cmdContextT *context, const utlCmdParamT *param);
int32_t qosCmdStoreMarked(cmdContextT *context, const utlCmdParamT *param, int32_t present);
int32_t qosCmdStoreList(cmdContextT *context, qosCmdListT *list, const void *value, uint32_t size);
int32_t qosCmdStoreEnd(cmdContextT *context);
// The block's field of a RED curve value: AVERAGING and START1..DROP3 by
// parameter id (RED gives the curve number); nullptr for any other id.
uint32_t *qosCmdRedValueField(qosCmdParamsT *block, uint32_t id);
