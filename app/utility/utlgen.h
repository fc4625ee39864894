// The diagnostic packet generator: a steady stream of UDP datagrams to one
// address or a range of addresses, paced by the 20 ms clock and sent from
// the main loop.
#pragma once

#include <cstdint>

#include "utlcmd.h"
#include "utlprint.h"

// The generator's module id in messages and command flags.
inline constexpr uint32_t UTL_GEN_MODULE = 9;
inline constexpr uint32_t UTL_GEN_SIZE_MAX = 1472;
inline constexpr uint16_t UTL_GEN_DESTINATION_PORT = 9;

// SET PKT's keywords: the count byte is the minimum abbreviation.
inline constexpr char UTL_GEN_KEYWORD_IPADDRESS[] = "\002IPADDRESS";
inline constexpr char UTL_GEN_KEYWORD_NUMBER[] = "\003NUMBER";
inline constexpr char UTL_GEN_KEYWORD_SIZE[] = "\002SIZE";
inline constexpr char UTL_GEN_KEYWORD_RATE[] = "\002RATE";
inline constexpr char UTL_GEN_KEYWORD_RANGE[] = "\003RANGE";
inline constexpr char UTL_GEN_KEYWORD_TICKS[] = "\003TICKS";

// The settings record.
struct utlGenSettingsT {
    uint32_t ipAddress;      // first destination, 0 = none
    uint32_t rate;           // packets per interval
    uint32_t ticks;          // interval in 20 ms ticks
    uint32_t size;           // UDP data bytes per packet
    uint32_t number;         // packets in all, 0 = no limit
    bool generating;
    uint32_t sent;           // since the last start (or NUMBER set)
    uint32_t range;          // consecutive destinations used in turn
    uint32_t addressOffset;  // next destination = ipAddress + offset
    uint32_t tickCountdown;  // ticks left in the current interval
    utlPrintHandleT handle;  // where the completion notice goes
};
extern utlGenSettingsT utlGenSettings_g;

// Set by the tick when an interval has ended; the main loop clears it and
// runs utlGenSendPass.
extern volatile uint32_t utlGenWorkFlag_g;

// Sets the defaults and clears the work flag (System module start-up).
void utlGenInit();
// The 20 ms tick: while generating to an address, counts the interval down
// and sets the work flag at its end.
void utlGenTick();
// One send pass: up to RATE datagrams, or the completion notice.
void utlGenSendPass();

// SET PKT's settings as the store step takes them; `given` bits say which
// were on the line.
inline constexpr uint32_t UTL_GEN_SET_IPADDRESS = 0x01;
inline constexpr uint32_t UTL_GEN_SET_NUMBER = 0x02;
inline constexpr uint32_t UTL_GEN_SET_SIZE = 0x04;
inline constexpr uint32_t UTL_GEN_SET_RATE = 0x08;
inline constexpr uint32_t UTL_GEN_SET_RANGE = 0x10;
inline constexpr uint32_t UTL_GEN_SET_TICKS = 0x20;
struct utlGenSetT {
    uint32_t given;
    uint32_t ipAddress, number, size, rate, range, ticks;
};
// Applies SET PKT's values: RANGE restarts the address offset, TICKS the
// countdown, NUMBER clears the sent count. Returns 0.
uint32_t utlGenSet(const utlGenSetT *values);
// START PKT: generating on, sent count 0, the notice goes to `handle`.
uint32_t utlGenStart(utlPrintHandleT handle);
// STOP PKT: generating off.
uint32_t utlGenStop();
// SHOW PKT's block to `handle`.
uint32_t utlGenShow(utlPrintHandleT handle);
// The configuration lines (part of the System module's configuration):
// nothing while every setting has its default.
void utlGenConfigWrite(utlPrintHandleT handle);

// The command line's PKT entries: the SET table's entry is a record (kind 1)
// and the START, STOP and SHOW tables' entries call a handler that takes
// nothing after PKT (kind 6), each with module UTL_GEN_MODULE.
inline constexpr char UTL_GEN_KEYWORD_PKT[] = "\003PKT";
inline constexpr char UTL_GEN_HELP_SET[] = "Configure the diagnostic packet generator";
inline constexpr char UTL_GEN_HELP_START[] = "Start the packet generator for diagnostic purposes";
inline constexpr char UTL_GEN_HELP_STOP[] = "Stop the diagnostic packet generator";
inline constexpr char UTL_GEN_HELP_SHOW[] = "Display information about the diagnostic packet generator";
extern const utlCmdRecordT utlGenSetPktRecord_g;
int32_t utlGenStartPktHandler(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t utlGenStopPktHandler(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t utlGenShowPktHandler(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
