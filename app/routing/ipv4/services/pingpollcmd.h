// The ping poll commands' parameter record and handlers, shared by their
// tables and their handler files.
#pragma once

#include <cstdint>

#include "pingpollint.h"
#include "utlcmd.h"

// Parameter ids of the poll commands' descriptors.
enum pingPollParamT : uint8_t {
    PING_POLL_P_PING = 0,
    PING_POLL_P_POLL,
    PING_POLL_P_IPADDRESS,
    PING_POLL_P_SIPADDRESS,
    PING_POLL_P_CRITICAL,
    PING_POLL_P_DESCRIPTION,
    PING_POLL_P_FAILCOUNT,
    PING_POLL_P_LENGTH,
    PING_POLL_P_NORMAL,
    PING_POLL_P_TIMEOUT,
    PING_POLL_P_UPCOUNT,
    PING_POLL_P_SAMPLESIZE,
    PING_POLL_P_DEBUG,
    PING_POLL_P_COUNTER,
    PING_POLL_P_STATE,
    PING_POLL_P_FULL,
    PING_POLL_P_COUNT,
};

// What one command line gave.
struct pingPollCmdT {
    uint8_t given[PING_POLL_P_COUNT];
    uint32_t values[PING_POLL_P_COUNT];  // the numbers and keywords, by id
    pingPollAddrValueT destination;
    pingPollAddrValueT source;
    char description[PING_POLL_DESCRIPTION_MAX + 1];
};

pingPollCmdT *pingPollCmdGet(cmdContextT *context);
int32_t pingPollCmdBegin(cmdContextT *context, const utlCmdRecordT *record);
int32_t pingPollCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op);

// The handlers: 1 done, 0 refused (the message printed).
int32_t pingPollCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t pingPollCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t pingPollCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t pingPollCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t pingPollCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t pingPollCmdReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t pingPollCmdShow(cmdContextT *context, const utlCmdRecordT *record);
