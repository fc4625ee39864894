// The ping MIB's own records and handlers, shared by its files.
#pragma once

#include <cstdint>

#include "ping.h"
#include "pingmib.h"
#include "snmp_mib.h"
#include "snmp_process.h"

// Rows of the settings table.
inline constexpr uint32_t PING_MIB_ROW_DEFAULTS = 1;
inline constexpr uint32_t PING_MIB_ROW_SNMP = 2;
inline constexpr uint32_t PING_MIB_ROWS = 2;

// Columns of the settings table (the descriptors' tags).
enum pingMibColumnT : uint32_t {
    PING_MIB_COL_INDEX = 1,
    PING_MIB_COL_TYPE = 2,
    PING_MIB_COL_DESTINATION = 3,
    PING_MIB_COL_NUMBER = 4,
    PING_MIB_COL_LENGTH = 5,
    PING_MIB_COL_TIMEOUT = 6,
    PING_MIB_COL_DELAY = 7,
    PING_MIB_COL_TRAP = 8,
    PING_MIB_COL_TOS = 9,
    PING_MIB_COL_PATTERN = 10,
};

// The scalars: the control (.2.0) and the results (.3.n.0, tags 31..35).
inline constexpr uint32_t PING_MIB_CONTROL = 2;
inline constexpr uint32_t PING_MIB_RESULTS = 3;
enum pingMibResultT : uint32_t {
    PING_MIB_RES_SENT = 1,
    PING_MIB_RES_RECEIVED = 2,
    PING_MIB_RES_RTT_MIN = 3,
    PING_MIB_RES_RTT_AVERAGE = 4,
    PING_MIB_RES_RTT_MAX = 5,
};

// Values of the control and of the trap column.
inline constexpr int32_t PING_MIB_CONTROL_START = 1;
inline constexpr int32_t PING_MIB_CONTROL_STOP = 2;
inline constexpr int32_t PING_MIB_TRAP_YES = 1;
inline constexpr int32_t PING_MIB_TRAP_NO = 2;

// Limits of the settings.
inline constexpr uint32_t PING_MIB_LENGTH_MAX = 1500;
inline constexpr uint32_t PING_MIB_LENGTH_MIN = 4;  // the timestamp
inline constexpr uint32_t PING_MIB_TOS_MAX = 255;
inline constexpr uint32_t PING_MIB_TIMEOUT_MAX = 0xffff;  // the session's field width

// The agent's set phase between the check and the commit: the consistency
// of the request's values with one another.
inline constexpr uint32_t PING_MIB_SET_CONSISTENCY = 1;

// inconsistentValue, which the agent does not name (badValue is its
// SNMP_ERR_BAD_VALUE).
inline constexpr uint32_t PING_MIB_ERR_INCONSISTENT = 12;

// Row 2: the SNMP ping's settings and the results of its latest run; its
// result record is active while the ping runs.
extern pingSessionT pingMibRow_g;
// Send a trap when the ping completes, by row (index row - 1).
extern uint16_t pingMibTrapFlags_g[PING_MIB_ROWS];
// The probe of the running SNMP ping, nullptr when none.
extern pingProbeT *pingMibProbe_g;

// What the set request being checked will have written by the time a later
// binding of it commits, by row (index row - 1): a type (the destination
// then to fit that type, and no destination unless one follows it) and a
// destination. Cleared when the request's last phase runs.
struct pingMibPendingT {
    uint16_t typeWritten;
    pingAddrTypeT type;
    uint16_t destinationWritten;
};
extern pingMibPendingT pingMibPending_g[PING_MIB_ROWS];
void pingMibPendingClear();

// 1 while the SNMP ping runs.
uint32_t pingMibIsRunning();
// The record of a row (1 or 2), nullptr for any other.
pingSessionT *pingMibRowGet(uint32_t row);
// 1 when a destination of length bytes fits the address type: AppleTalk
// 2..3, IP 4, IPX 4..10, OSI-CLNS 4..20; 0 for any other type.
uint32_t pingMibAddressLengthCheck(pingAddrTypeT type, uint32_t length);
// 1 when row 2 will have a destination once the request being checked is
// committed.
uint32_t pingMibRowHasDestination();

// The settings table's columns.
uint32_t pingMibSettingsGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                            uint32_t mode, snmpValueT *value);
uint32_t pingMibSettingsSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                            uint32_t phase);
// The control and the results.
uint32_t pingMibControlGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                           uint32_t mode, snmpValueT *value);
uint32_t pingMibControlSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                           uint32_t phase);
uint32_t pingMibResultGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                          uint32_t mode, snmpValueT *value);

// Starts the SNMP ping from row 2 under owner 15.
void pingMibPingStart();
// The completion timer's callback (argument the probe) and the end of a
// stop: row 2 takes the session's results and row 1's settings again, the
// session and probe are freed, the trap sent when asked for.
void pingMibPingDone(uintptr_t argument);
