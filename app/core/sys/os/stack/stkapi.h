// The stacking module's public face: record types and their descriptors,
// the stack record and its 24-byte header, the entry points other modules
// call to attach types and to add, find and flush records, the host table,
// the masters and the SNMP host. Everything runs on the main loop.
#pragma once

#include <cstdint>

inline constexpr uint32_t STK_MODULE_ID = 120;

// Record types of the system (1..20; 13 unused).
inline constexpr uint32_t STK_SDR_TYPE_DEVICE = 1;
inline constexpr uint32_t STK_SDR_TYPE_COMMAND = 2;
inline constexpr uint32_t STK_SDR_TYPE_COMMAND_RESP = 3;
inline constexpr uint32_t STK_SDR_TYPE_GUI_GET = 4;
inline constexpr uint32_t STK_SDR_TYPE_GUI_GET_RESP = 5;
inline constexpr uint32_t STK_SDR_TYPE_FILE_INFO = 6;
inline constexpr uint32_t STK_SDR_TYPE_FILE_REQUEST = 7;
inline constexpr uint32_t STK_SDR_TYPE_FILE_DATA = 8;
inline constexpr uint32_t STK_SDR_TYPE_CONFIG_DATA = 9;
inline constexpr uint32_t STK_SDR_TYPE_VLAN = 10;
inline constexpr uint32_t STK_SDR_TYPE_FILE_COPY_INFO = 11;
inline constexpr uint32_t STK_SDR_TYPE_TIME_SYNC = 12;
inline constexpr uint32_t STK_SDR_TYPE_SNMP_INFO = 14;
inline constexpr uint32_t STK_SDR_TYPE_SNMP_REQUEST = 15;
inline constexpr uint32_t STK_SDR_TYPE_SNMP_RESPONSE = 16;
inline constexpr uint32_t STK_SDR_TYPE_MAX = 20;
inline constexpr uint32_t STK_SDR_TYPE_SLOTS = STK_SDR_TYPE_MAX + 1;

inline constexpr uint32_t STK_HOST_MAX = 32;
inline constexpr uint32_t STK_SDR_HEADER_SIZE = 24;
inline constexpr uint32_t STK_SDR_MAX_AGE = 3600;
inline constexpr int32_t STK_SDR_SEQUENCE_FIRST = static_cast<int32_t>(0x80000001u);
inline constexpr int32_t STK_SDR_SEQUENCE_MAX = 0x7fffffff;

// The module's numbered messages (utlMsgCodeMake with STK_MODULE_ID).
inline constexpr uint32_t STK_MSG_FIRST = 256;
inline constexpr uint32_t STK_MSG_HOST_ADDED = 256;           // "Stacking host id:%u added to stack"
inline constexpr uint32_t STK_MSG_HOST_REMOVED = 257;         // "Stacking host id:%u removed from stack"
inline constexpr uint32_t STK_MSG_NO_HOST_ID = 258;           // "The system host id must be set ..."
inline constexpr uint32_t STK_MSG_NO_INTERFACE = 259;         // "A stacking interface must be added ..."
inline constexpr uint32_t STK_MSG_INTERFACE_PRESENT = 260;    // "An interface(%j) has already been added ..."
inline constexpr uint32_t STK_MSG_HOST_ID_USED = 261;         // "... join stack with used host id:%u"
inline constexpr uint32_t STK_MSG_MUST_BE_DISABLED = 262;     // "Stacking must be disabled to %s"
inline constexpr uint32_t STK_MSG_NO_AUTH_WARNING = 263;      // enabled without authentication
inline constexpr uint32_t STK_MSG_LAST = 263;

inline constexpr uint32_t STK_MAGIC_TYPE = 0xaaaa5501;
inline constexpr uint32_t STK_MAGIC_SDR = 0xaaaa5502;

// Per-type counters, in the order SHOW STACK COUNTERS lists them.
inline constexpr uint32_t STK_TYPE_CNT_ADD = 0;
inline constexpr uint32_t STK_TYPE_CNT_LOCAL = 1;
inline constexpr uint32_t STK_TYPE_CNT_DELETE = 2;
inline constexpr uint32_t STK_TYPE_CNT_MAX_AGE = 3;
inline constexpr uint32_t STK_TYPE_CNT_FULL_AGE = 4;
inline constexpr uint32_t STK_TYPE_CNT_REFRESH = 5;
inline constexpr uint32_t STK_TYPE_CNT_ACK = 6;
inline constexpr uint32_t STK_TYPE_COUNTERS = 7;

// The record header, held decoded; stkSdrHeaderEncode/Decode give its
// 24-byte big-endian form (the same on the wire and in checksums):
// age 2, options 1, type 1, id0 4, id1 4, host 4, sequence 4, checksum 2,
// length 2 (24 + data length).
struct stkSdrHeaderT {
    uint16_t age;
    uint8_t options;
    uint8_t type;
    uint32_t id0;
    uint32_t id1;
    uint32_t host;  // originating host id
    int32_t sequence;
    uint16_t checksum;
    uint16_t length;
};
void stkSdrHeaderEncode(const stkSdrHeaderT &header, uint8_t *out);
stkSdrHeaderT stkSdrHeaderDecode(const uint8_t *in);

struct stkNeighbourT;
struct stkInterfaceT;

// One database entry.
struct stkSdrT {
    stkNeighbourT *receivedFrom;  // none for an own record
    stkInterfaceT *receivedOn;
    uint32_t refreshCountdown;  // seconds until refresh or flush (own records)
    uint32_t ackTicks;          // acknowledgement-timer ticks on the acknowledgement list
    uint32_t localAge;          // seconds since this instance was installed
    stkSdrHeaderT header;
    uint32_t dataLength;
    uint8_t *data;  // a buffer of the type's maximum data size
    uint32_t deferred;  // 1 while on the deferred-flood list
    uint32_t magic;     // STK_MAGIC_SDR
};

using stkSdrCallbackT = void (*)(stkSdrT *record);
using stkSdrShowT = void (*)(stkSdrT *record, uint32_t handle);

// A record type's descriptor: the owner keeps it as static data and the
// stack copies it into its type table at attach time. Any callback may be
// null. The counters live in the table slot; a descriptor holds zeros.
struct stkSdrTypeT {
    uint32_t typeId;       // 1..20
    uint32_t refresh;      // 1: re-originated through the refresh callback; 0: flushed after refreshTime
    uint32_t delayedAck;   // 1: received records may be acknowledged in a delayed acknowledgement
    uint32_t refreshTime;  // seconds
    uint32_t earlyAdd;     // 1: an own re-add younger than 2 s is queued instead of refused
    uint32_t dataFreeList; // 1: the attach gives the type data buffers of maxDataSize
    uint32_t maxDataSize;
    stkSdrCallbackT deleteFn;
    stkSdrCallbackT remoteAdd;
    stkSdrCallbackT localAdd;
    stkSdrCallbackT refreshFn;
    stkSdrCallbackT ackTimeout;
    stkSdrCallbackT acknowledged;
    stkSdrShowT show;
    const char *name;
    uint32_t counters[STK_TYPE_COUNTERS];
    uint32_t magic;  // STK_MAGIC_TYPE
};

// A host table entry (index 0..32).
struct stkHostEntryT {
    uint32_t valid;
    uint32_t hostId;
};

// ---------------------------------------------------------------- record types

// Attaches a type: TRUE, or FALSE on a bad descriptor, type id 0 or above
// 20, a slot with refresh time 0 (type 20) or a slot already attached.
bool stkApiSdrTypeAttach(const stkSdrTypeT *descriptor);
// Replaces the descriptor of an attached type (counters kept); FALSE on a bad
// magic, an unattached type or refresh time 0.
bool stkApiSdrTypeUpdate(const stkSdrTypeT *descriptor);
bool stkApiSdrTypeAttached(uint32_t type);
// The attached type's table slot, or null.
const stkSdrTypeT *stkApiSdrTypeGet(uint32_t type);
// Records of the type the pool can still take (0 when free buffers do not
// exceed three times level 1).
uint32_t stkApiGetNumFreeDbEntries(uint32_t type);

// ---------------------------------------------------------------- records

// Adds or re-originates an own record (header null) or installs a record
// under the caller's header (sequence and checksum as given); floods it when
// flood is TRUE. The record belongs to the database; null on failure.
stkSdrT *stkApiSdrAdd(uint32_t type, uint32_t id0, uint32_t id1, const stkSdrHeaderT *header, const uint8_t *data,
                      uint32_t dataLength, bool flood);
stkSdrT *stkApiSdrFind(uint32_t type, uint32_t id0, uint32_t id1, uint32_t host);
// The first live record of the type (not at MaxAge) that match accepts; with
// no match routine the first live one.
using stkSdrMatchT = bool (*)(const uint8_t *data, uintptr_t argument);
stkSdrT *stkApiSdrCustomFind(uint32_t type, stkSdrMatchT match, uintptr_t argument);
// Flushes the record: MaxAge, flooded, deleted later by the database timer.
void stkApiSdrDoMaxAge(stkSdrT *record);
void stkApiMaxAgeSdrsByType(uint32_t type, const char *caller);
// Calls visit for every record in database order (originating host, type,
// id0, id1); visit returns TRUE to stop. For displays.
using stkSdrVisitT = bool (*)(stkSdrT *record, uintptr_t argument);
void stkApiSdrWalk(stkSdrVisitT visit, uintptr_t argument);

// ---------------------------------------------------------------- hosts and masters

bool stkApiIsHostValid(uint32_t host);
uint32_t stkApiGetHostCount();
stkHostEntryT *stkApiGetHostEntry(uint32_t host);
uint32_t stkApiGetHostId(uint32_t host);
uint32_t stkApiGetHostIdByHostEntryPt(const stkHostEntryT *entry);
void stkApiSetHostId(uint32_t host, uint32_t id);
void stkApiSetHostValid(uint32_t host, uint32_t flag);
// This unit is the stacking interface's DM / BDM / neither; the DM's host id.
bool stkApiIsDesignatedMaster();
bool stkApiIsBackupMaster();
bool stkApiIsAdjacency();
uint32_t stkApiGetDesignatedMaster();
uint32_t stkApiGetBackupMaster();
// This unit's host id while stacking is enabled (0 otherwise).
uint32_t stkApiOwnHostId();
// The stack id carried in every packet (1..16).
uint32_t stkApiStackIdGet();

// ---------------------------------------------------------------- start-up complete

// The start-up-complete flag: 1 once the start-up-complete timer has run
// out since the last board joined; 0 before any board joined and while a
// newly joined board's timeout runs. Only then may this unit source the
// stack's time.
// Sets the flag: 1 for any value but 0.
void stkApiStartupCompleteFlagSet(uint32_t value);
// A board with a new host id joined: the flag to 0 and the timer started
// again with its whole timeout (this unit's host id plus 100 ticks of
// 100 ms).
void stkApiStartupCompleteRestart();
// The flag, 0 or 1.
uint32_t stkApiStartupCompleteFlagGet();

// stkApiIsEnabled, stkApiEnabledSet, stkApiStackVlanGet/Set live in sysmod.h.

// ---------------------------------------------------------------- SNMP host

bool stkApiSetSnmpHost(uint32_t host, uint32_t flag);
uint32_t stkApiGetSnmpHostId();
uint32_t stkApiSnmpHostFlagGet();

// ---------------------------------------------------------------- module table

// Module 120's initialiser: the main record, database, type table and the
// owners' record types; stacking stays disabled.
void stkMainInitialise();
// GUI pages 1 (stack summary) and 2 (stacking VLAN); FALSE for other pages.
uint32_t stkMainGuiPage(uint8_t page);
