// Inside the ping and trace commands: the command block the parameter
// parsers fill, the parameter numbers and their "given" mask bits, and the
// helpers the command files share.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "ping.h"
#include "trace.h"
#include "utlcmd.h"
#include "utlmsg.h"

// Parameter numbers of the PING, TRACE, SHOW and PURGE tables.
enum pingCmdParamT : uint8_t {
    PING_P_PING = 0,
    PING_P_TRACE,
    PING_P_IPADDRESS,  // the IP destination, with or without its keyword
    PING_P_SIPADDRESS,
    PING_P_SOURCE,
    PING_P_NUMBER,
    PING_P_LENGTH,
    PING_P_TIMEOUT,
    PING_P_DELAY,
    PING_P_PATTERN,
    PING_P_TOS,
    PING_P_SCREENOUTPUT,
    PING_P_PORT,
    PING_P_MAXTTL,
    PING_P_MINTTL,
    PING_P_ADDRONLY,
    PING_P_DEBUG,
    PING_P_TOTALLY,
    PING_P_APPLEADDR,
    PING_P_SAPPLEADDRESS,
    PING_P_IPXADDR,
    PING_P_SIPXADDRESS,
    PING_P_OSIADDR,
    PING_P_SOSIADDRESS,
    PING_P_COUNT,
};

// The "given" mask bit of each parameter.
inline constexpr uint32_t PING_M_APPLEADDR = 0x1;
inline constexpr uint32_t PING_M_IPADDRESS = 0x2;
inline constexpr uint32_t PING_M_IPXADDR = 0x4;
inline constexpr uint32_t PING_M_NUMBER = 0x8;
inline constexpr uint32_t PING_M_TIMEOUT = 0x10;
inline constexpr uint32_t PING_M_PATTERN = 0x20;
inline constexpr uint32_t PING_M_LENGTH = 0x40;
inline constexpr uint32_t PING_M_TOS = 0x80;
inline constexpr uint32_t PING_M_MAXTTL = 0x100;
inline constexpr uint32_t PING_M_MINTTL = 0x200;
inline constexpr uint32_t PING_M_PORT = 0x400;
inline constexpr uint32_t PING_M_ADDRONLY = 0x800;
inline constexpr uint32_t PING_M_PING = 0x1000;
inline constexpr uint32_t PING_M_TRACE = 0x2000;
inline constexpr uint32_t PING_M_SOURCE = 0x4000;
inline constexpr uint32_t PING_M_DEBUG = 0x8000;
inline constexpr uint32_t PING_M_TOTALLY = 0x10000;
inline constexpr uint32_t PING_M_SCREENOUTPUT = 0x20000;
inline constexpr uint32_t PING_M_SAPPLEADDRESS = 0x40000;
inline constexpr uint32_t PING_M_SIPADDRESS = 0x80000;
inline constexpr uint32_t PING_M_SIPXADDRESS = 0x100000;
inline constexpr uint32_t PING_M_DELAY = 0x200000;
inline constexpr uint32_t PING_M_OSIADDR = 0x400000;
inline constexpr uint32_t PING_M_SOSIADDRESS = 0x800000;

// The address families by the mask bits that name them.
inline constexpr uint32_t PING_FAMILY_APPLETALK = PING_M_APPLEADDR | PING_M_SAPPLEADDRESS;
inline constexpr uint32_t PING_FAMILY_IP = PING_M_IPADDRESS | PING_M_TOS | PING_M_SIPADDRESS;
inline constexpr uint32_t PING_FAMILY_IPX = PING_M_IPXADDR | PING_M_SIPXADDRESS;
inline constexpr uint32_t PING_FAMILY_OSI = PING_M_OSIADDR | PING_M_SOSIADDRESS;
// What TRACE and SET TRACE accept.
inline constexpr uint32_t PING_TRACE_MASK = PING_M_NUMBER | PING_M_TIMEOUT | PING_M_TOS | PING_M_MAXTTL |
                                            PING_M_MINTTL | PING_M_PORT | PING_M_ADDRONLY | PING_M_TRACE |
                                            PING_M_SOURCE | PING_M_SCREENOUTPUT | PING_M_IPADDRESS;

// Numbered messages of module Ping (the texts are in pingmsg.cpp) and the
// common ones the commands print.
inline constexpr uint32_t PING_MSG_TWICE = 0;
inline constexpr uint32_t PING_MSG_INTERNAL = 1;
inline constexpr uint32_t PING_MSG_SUCCESS = 3;
inline constexpr uint32_t PING_MSG_UNRECOGNISED = 12;
inline constexpr uint32_t PING_MSG_BAD_IP = 25;
inline constexpr uint32_t PING_MSG_BAD_VALUE = 31;
inline constexpr uint32_t PING_MSG_ACTIVE_ALREADY = 256;
inline constexpr uint32_t PING_MSG_MODULE_INACTIVE = 257;
inline constexpr uint32_t PING_MSG_COMBINATION = 258;
inline constexpr uint32_t PING_MSG_NO_DESTINATION = 260;
inline constexpr uint32_t PING_MSG_DEFAULT_SOURCE = 261;
inline constexpr uint32_t PING_MSG_CONTINUOUS_LIMIT = 262;
inline constexpr uint32_t PING_MSG_NO_INFO = 264;
inline constexpr uint32_t PING_MSG_OTHER_USERS = 265;
inline constexpr uint32_t PING_MSG_PURGED = 266;
inline constexpr uint32_t PING_MSG_BAD_SOURCE = 268;
inline constexpr uint32_t PING_MSG_NO_ROUTE_TO = 270;
inline constexpr uint32_t PING_MSG_APPLETALK_LENGTH = 272;
inline constexpr uint32_t PING_MSG_INCOMPATIBLE = 273;
inline constexpr uint32_t PING_MSG_TIMEOUT_LIMIT = 274;
inline constexpr uint32_t PING_MSG_BAD_IPV6_SOURCE = 276;
inline constexpr uint32_t PING_MSG_NO_IPV6_ROUTE = 277;
inline constexpr uint32_t PING_MSG_NO_IPV6_INTERFACES = 278;
inline constexpr uint32_t PING_MSG_NO_SOURCE_INTERFACE = 279;
inline constexpr uint32_t PING_MSG_SAMPLESIZE = 280;
inline constexpr uint32_t PING_MSG_NOT_ACTIVE = 281;
inline constexpr uint32_t PING_MSG_HOST_NAME_LENGTH = 282;
inline constexpr uint32_t PING_MSG_BOUND = 283;
inline constexpr uint32_t PING_MSG_LAST = PING_MSG_BOUND;

// Limits the commands check.
inline constexpr uint32_t PING_TIMEOUT_MAX = 60;
inline constexpr uint32_t PING_CONTINUOUS_MAX = 50000;
inline constexpr uint32_t PING_LENGTH_MIN = 4;
inline constexpr uint32_t PING_APPLETALK_LENGTH_MAX = 500;

// An address as the parsers hand it to the store: its type (IP or IPV6
// for the IP destination and source, else AppleTalk, IPX or OSI-CLNS), the
// address and, for a destination given as a name, the name as typed.
struct pingCmdAddrT {
    pingAddrTypeT type;
    pingAddrT address;
    char hostName[PING_HOST_NAME_MAX + 1];
};

// The command block of one PING, TRACE, SET, SHOW or PURGE line.
struct pingCmdBlockT {
    uint32_t given;                // mask of PING_M_* bits
    uint8_t isGiven[PING_P_COUNT];
    uint32_t value[PING_P_COUNT];  // numbers, flags and keywords by parameter
    uint32_t patternNone;          // PATTERN=NONE
    pingCmdAddrT destination;      // IPADDRESS or the bare value
    pingCmdAddrT source;           // SIPADDRESS or SOURCE
    pingCmdAddrT otherDestination; // APPLEADDR, IPXADDR or OSIADDR
    pingCmdAddrT otherSource;      // SAPPLEADDRESS, SIPXADDRESS or SOSIADDRESS
};

// The block of the context's line.
pingCmdBlockT *pingCmdBlock(cmdContextT *context);
// Record callbacks: the block cleared (begin) and one parameter stored.
int32_t pingCmdBlockClear(cmdContextT *context, const utlCmdRecordT *record);
int32_t pingCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
// Custom parsers: the destination (IPADDRESS and the bare value), the
// sources (SIPADDRESS, SOURCE), the AppleTalk, IPX and OSI-CLNS addresses
// and PATTERN.
int32_t pingDestParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                      utlCmdItemT *item);
int32_t pingSipAddressParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item);
int32_t pingSourceParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                        utlCmdItemT *item);
int32_t pingOtherAddrParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           utlCmdItemT *item);
int32_t pingPatternParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                         utlCmdItemT *item);

// The address of a name in the IPv4 host table, 0 when it has none.
uint32_t pingHostTableLookup(const char *name);
// How many address families the given mask names.
uint32_t pingCmdFamilyCount(uint32_t given);
// The given parameters copied into a ping record or a trace record; the
// record's modified flag is set when any was.
void pingCmdSettingsApply(const pingCmdBlockT *block, pingSessionT *session);
void traceCmdSettingsApply(const pingCmdBlockT *block, traceSessionT *session);

// The execute callbacks of PING, TRACE, SET PING, SET TRACE and PURGE PING.
int32_t pingCmdPing(cmdContextT *context, const utlCmdRecordT *record);
int32_t pingCmdTrace(cmdContextT *context, const utlCmdRecordT *record);
int32_t pingCmdSetPing(cmdContextT *context, const utlCmdRecordT *record);
int32_t pingCmdSetTrace(cmdContextT *context, const utlCmdRecordT *record);
int32_t pingCmdPurge(cmdContextT *context, const utlCmdRecordT *record);
// SHOW PING and SHOW TRACE, and their DEBUG lists of sessions.
int32_t pingShow(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t pingCmdShowPing(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t traceShow(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t pingCmdShowTrace(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// A numbered message of module Ping (number 256 and up) or a common one
// (below 256, with module Ping in its code) to the handle.
void pingMsg(uint32_t handle, uint32_t severity, uint32_t number, ...);
