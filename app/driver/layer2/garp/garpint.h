// GARP's records and operations inside the module: applications and their
// port records, the GID machines of every attribute on every port, GIP
// between connected ports, the GVRP database, PDUs and their debug output.
#pragma once

#include <cstdint>

#include "garp.h"
#include "swi.h"
#include "utlfree.h"
#include "utllist.h"
#include "utlprint.h"
#include "utltimer.h"

// ---------------------------------------------------------------- limits and codes

inline constexpr uint32_t GARP_GID_COUNT = 100;     // GID indices 0..99 per application
inline constexpr uint32_t GARP_GID_NONE = 100;      // "no index" in every index field
inline constexpr uint32_t GARP_GID_UNTX = 100;      // the machine slot that saves a machine before transmit
inline constexpr uint32_t GARP_STP_NAME_SIZE = 16;  // up to 15 characters
inline constexpr uint32_t GARP_HOLD_TICKS = 2;
inline constexpr uint32_t GARP_JOIN_TIME = 5;  // ticks of 100 ms
inline constexpr uint32_t GARP_LEAVE_TIME = 15;
inline constexpr uint32_t GARP_LEAVEALL_TIME = 120;
inline constexpr uint32_t GARP_LEAVEALL_COUNTDOWN = 4;
inline constexpr uint32_t GARP_OUTPUT_DEFAULT = 16;

inline constexpr uint32_t GARP_KIND_GMRP = 1;
inline constexpr uint32_t GARP_KIND_GVRP = 2;

// Port modes.
inline constexpr uint32_t GARP_MODE_NONE = 0;
inline constexpr uint32_t GARP_MODE_LISTEN = 1;
inline constexpr uint32_t GARP_MODE_SEND = 2;
inline constexpr uint32_t GARP_MODE_NORMAL = 3;
// garpAppPortStateSet values that enable or disable the GID port.
inline constexpr uint32_t GARP_PORT_STATE_ENABLE = 0x1001;
inline constexpr uint32_t GARP_PORT_STATE_DISABLE = 0x1002;

// Debug modes of an application.
inline constexpr uint32_t GARP_DEBUG_MSG = 0x1;
inline constexpr uint32_t GARP_DEBUG_PKT = 0x2;
inline constexpr uint32_t GARP_DEBUG_STATE = 0x4;
inline constexpr uint32_t GARP_DEBUG_PCTEST = 0x8000;

// Applicant states.
enum garpApplicantT : uint32_t {
    GARP_APP_VA, GARP_APP_AA, GARP_APP_QA, GARP_APP_LA, GARP_APP_VP, GARP_APP_AP,
    GARP_APP_QP, GARP_APP_VO, GARP_APP_AO, GARP_APP_QO, GARP_APP_LO, GARP_APP_STATES
};
inline constexpr uint32_t GARP_MGMT_NORMAL = 0;
inline constexpr uint32_t GARP_MGMT_NONPART = 1;
// Registrar states.
enum garpRegistrarT : uint32_t {
    GARP_REG_IN, GARP_REG_LV, GARP_REG_L3, GARP_REG_L2, GARP_REG_L1, GARP_REG_MT,
    GARP_REG_FIX, GARP_REG_FOR, GARP_REG_STATES
};
// GID events: 0..12 drive the event tables, 15..20 come out of transmit selection.
enum garpGidEventT : uint32_t {
    GARP_EV_NULL, GARP_EV_RX_LEAVE_EMPTY, GARP_EV_RX_LEAVE_IN, GARP_EV_RX_EMPTY, GARP_EV_RX_JOIN_EMPTY,
    GARP_EV_RX_JOIN_IN, GARP_EV_JOIN, GARP_EV_LEAVE, GARP_EV_AM_NORMAL, GARP_EV_AM_NONPART,
    GARP_EV_RM_NORMAL, GARP_EV_RM_FIXED, GARP_EV_RM_FORBIDDEN, GARP_EV_RX_LEAVEALL,
    GARP_EV_RX_LEAVEALL_RANGE, GARP_EV_TX_LEAVE_EMPTY, GARP_EV_TX_LEAVE_IN, GARP_EV_TX_EMPTY,
    GARP_EV_TX_JOIN_EMPTY, GARP_EV_TX_JOIN_IN, GARP_EV_TX_LEAVEALL, GARP_EV_COUNT
};
// Indications of the event handler.
inline constexpr uint32_t GARP_IND_NONE = 0;
inline constexpr uint32_t GARP_IND_JOIN = 6;
inline constexpr uint32_t GARP_IND_LEAVE = 7;

// PDU events.
inline constexpr uint8_t GARP_PDU_LEAVEALL = 0;
inline constexpr uint8_t GARP_PDU_JOIN_EMPTY = 1;
inline constexpr uint8_t GARP_PDU_JOIN_IN = 2;
inline constexpr uint8_t GARP_PDU_LEAVE_EMPTY = 3;
inline constexpr uint8_t GARP_PDU_LEAVE_IN = 4;
inline constexpr uint8_t GARP_PDU_EMPTY = 5;
inline constexpr uint8_t GARP_PDU_EVENTS = 6;

// ---------------------------------------------------------------- records

struct garpGidMachineT {
    uint32_t applicant;
    uint32_t management;
    uint32_t registrar;
    uint32_t emptyCount;  // Empty messages sent since the last Join received
};

// The 27 counters, in display order.
struct garpCountersT {
    uint32_t rxTotal, rxInvalid, rxInvalidProtocol, rxInvalidFormat, rxGarpDisabled, rxPortNotListening,
        rxInvalidPort, rxDatabaseFull, txGarpDisabled, txPortNotSending;
    uint32_t rxMsg[GARP_PDU_EVENTS];  // rxLeaveAll .. rxEmpty, by PDU event
    uint32_t rxBadMessage, rxBadAttribute, rxMsgGarpDisabled, rxPortNotForwarding, txTotal;
    uint32_t txMsg[GARP_PDU_EVENTS];  // txLeaveAll .. txEmpty
};
static_assert(sizeof(garpCountersT) == 27 * sizeof(uint32_t));

// The GVRP database: the VID of each GID index, 0 for a free slot.
struct garpGvdT {
    uint32_t count;
    uint16_t vids[GARP_GID_COUNT];
};

struct garpApplicationT;
struct garpPortT;
struct garpPduViewT;
struct garpAppSetT;

// An application kind's callbacks; a kind that leaves one empty is not
// told of that event.
struct garpAppCallbacksT {
    void (*joinIndication)(void *context, garpPortT *port, uint32_t index);
    void (*leaveIndication)(void *context, garpPortT *port, uint32_t index, uint32_t fromReset);
    void (*joinPropagated)(void *context, garpPortT *port, uint32_t index);
    void (*leavePropagated)(void *context, garpPortT *port, uint32_t index);
    void (*transmit)(void *context, garpPortT *port);
    void (*receive)(void *context, garpPortT *port, const garpPduViewT *pdu, garpAppSetT *targets);
    void (*addedPort)(void *context, absPortNumT port);
    void (*removedPort)(void *context, absPortNumT port);
    void (*printAttribute)(const garpApplicationT *app, uint32_t out, uint32_t index);
    void (*printPduValue)(uint32_t out, uint32_t length, const uint8_t *value);
    void (*reset)(void *context);
    void (*reorganise)(garpApplicationT *app);
};

struct garpApplicationT {
    garpPortT *ports;  // entry into the port ring, null without ports
    uint32_t maxGidIndex;
    uint32_t lastGidUsed;  // GARP_GID_NONE while the database is empty
    const garpAppCallbacksT *callbacks;
    void *context;
    uint32_t kind;
    uint32_t debugModes;
    uint32_t debugOutput;
    uint32_t debugTimeout;
    utlTimerT debugTimer;
    uint32_t enabled;
    uint32_t gipEnabled;
    uint32_t joinTime;
    uint32_t leaveTime;
    uint32_t leaveAllTime;
    garpCountersT counters;
    char stpName[GARP_STP_NAME_SIZE];
    garpGvdT gvd;
};

struct garpPortT {
    garpApplicationT *app;
    absPortNumT port;
    garpPortT *next;           // port ring
    garpPortT *nextConnected;  // connected ring; itself while not connected
    uint32_t enabled;
    uint32_t mode;
    uint32_t debug;
    uint32_t connected;
    uint32_t cscheduleTxNow;
    uint32_t cstartJoinTimer;
    uint32_t cstartLeaveTimer;
    uint32_t txPending;
    uint32_t joinTimeout;
    uint32_t leaveStep;
    uint32_t holdTimeout;
    uint32_t leaveAllCountdown;
    uint32_t leaveAllStep;
    utlTimerT joinTimer;
    utlTimerT leaveTimer;
    utlTimerT leaveAllTimer;
    utlTimerT holdTimer;
    garpGidMachineT machines[GARP_GID_COUNT + 1];
    uint32_t firstChecked;
    uint32_t lastTransmitted;
    uint32_t lastToTransmit;
    uint32_t untransmitMachine;
    uint8_t lastPduOrigin[6];
    uint32_t failures;
};

// One VLAN GARP is attached to, with the protocol slot its PDUs go out with.
struct garpVlanAttachT {
    uint32_t vid;
    uint32_t slot;
};

// A received PDU: the frame from its destination address, the octets of
// its messages (after the protocol identifier) bounded by both the 802.3
// length and the bytes received, and what was read of its header.
struct garpPduViewT {
    const uint8_t *frame;
    uint32_t frameBytes;
    uint32_t length8023;    // as the sender wrote it
    uint32_t received;      // bytes received from the LLC header on
    uint32_t protocolId;    // 0xFFFFFFFF when the frame is too short to hold it
    const uint8_t *body;    // first message
    uint32_t bodyBytes;
};

// The applications a PDU's messages went to (MSTP re-targeting).
inline constexpr uint32_t GARP_APP_SET_MAX = 260;
struct garpAppSetT {
    uint32_t count;
    garpApplicationT *apps[GARP_APP_SET_MAX];
};

// A message inside the system.
struct garpMsgT {
    uint8_t type;
    uint8_t event;
    uint16_t vid;
};

// The state of reading a PDU's messages.
struct garpPduReaderT {
    uint32_t atMessageStart;
    uint32_t messageSeen;
    uint32_t badType;
    uint32_t badAttribute;
    uint32_t badEvent;
    uint8_t currentType;
    const uint8_t *body;
    uint32_t bytes;
    uint32_t cursor;
};

// ---------------------------------------------------------------- module globals

extern utlListT garpApplicationList_f;
extern utlListT garpGmrpApplicationList_f;
extern utlListT garpVlanAttachList_f;
extern utlFreeListT garpPortFreeList_f;
extern utlFreeListT garpAppFreeList_f;
extern utlFreeListT garpGmrpAppFreeList_f;
extern utlFreeListT garpAttachFreeList_f;
extern utlTimerQueueT garpPortTimerQueue_f;
extern utlTimerQueueT garpDebugTimerQueue_f;
extern uint32_t garpGmrpCreation_f;
extern uint32_t garpTrace_f;
extern uint32_t garpGvrpTrapAdded_f;
extern const uint8_t garpGvrpAddress[6];
extern const uint8_t garpGmrpAddress[6];

[[noreturn]] void garpAssertFail(const char *stem, uint32_t line);

// ---------------------------------------------------------------- messages (garpmsg.cpp)

inline constexpr uint32_t GARP_MSG_GMRP_ENABLED = 272;
inline constexpr uint32_t GARP_MSG_GVRP_ENABLED = 273;
inline constexpr uint32_t GARP_MSG_GMRP_DISABLED = 274;
inline constexpr uint32_t GARP_MSG_GVRP_DISABLED = 275;
inline constexpr uint32_t GARP_MSG_GMRP_GIP = 283;
inline constexpr uint32_t GARP_MSG_GVRP_GIP = 284;
void garpMsgTableInstall();
void garpMsg(uint32_t out, uint32_t severity, uint32_t number, ...);

// ---------------------------------------------------------------- applications (garpapp.cpp)

// "GVRP" or "GMRP".
const char *garpAppName(const garpApplicationT *app);
garpApplicationT *garpGvrApplicationCreate(const char *stpName);
void garpGvrApplicationDestroy(garpApplicationT *app);
// The GVRP application of the name (any letter case), or null.
garpApplicationT *garpAppFind(const char *stpName);
void garpAppEnable(garpApplicationT *app, uint32_t out);
void garpAppDisable(garpApplicationT *app, uint32_t out);
void garpAppReset(garpApplicationT *app);
void garpAppGipEnable(garpApplicationT *app, uint32_t out);
void garpAppGipDisable(garpApplicationT *app, uint32_t out);
void garpAppTimersApply(garpApplicationT *app);
uint32_t garpAppPortDebugSet(garpApplicationT *app, const switchPortMapT *ports, uint32_t on);
uint32_t garpAppPortStateSet(garpApplicationT *app, const switchPortMapT *ports, uint32_t value);
uint32_t garpDebugShow(uint32_t handle);
void garpDebugTimerExpired(uintptr_t app);
// Adds (on 1) or removes (on 0) the static entry for the GVRP address after
// the enable state of the kind's applications changed.
void garpGvrpTrapUpdate(uint32_t on, uint32_t kind);

// ---------------------------------------------------------------- ports (garpport.cpp)

uint32_t garpPortFind(garpPortT *entry, absPortNumT port, garpPortT **record);
uint32_t garpPortAdd(garpApplicationT *app, absPortNumT port);
void garpPortRemove(garpApplicationT *app, absPortNumT port);
// Inserts a record into a ring (port ring or connected ring) in port order.
void garpRingInsert(garpPortT *ring, garpPortT *record, bool connected);
// The record before this one in its ring.
garpPortT *garpRingPrev(garpPortT *record, bool connected);
// Starts (or restarts) a port timer for the ticks.
void garpTimerStart(utlTimerT *timer, uint32_t ticks);
// The application's record of the port, or null.
garpPortT *garpPortRecord(garpApplicationT *app, absPortNumT port);
// Calls f for every record of a port ring from its entry; f removes none.
template <typename F>
void garpEachPort(garpPortT *entry, F f)
{
    if (entry == nullptr)
        return;
    garpPortT *record = entry;
    do {
        garpPortT *next = record->next;
        f(record);
        record = next;
    } while (record != entry);
}
// Calls f for every application of a list, in list order.
template <typename F>
void garpEachApp(utlListT list, F f)
{
    utlListIterT it{};
    if (list == nullptr || utlListIterInit(&it, list) != 0)
        return;
    while (utlListIterValid(&it))
        f(reinterpret_cast<garpApplicationT *>(utlListIterGet(&it)));
}
// Trace lines of an operation: debug mode PCTEST and the port's debug field.
bool garpTraceOn(const garpPortT *port);
void garpTrace(const garpPortT *port, const char *format, ...);

// ---------------------------------------------------------------- GID machines (garpgid.cpp, garpgidtx.cpp)

const char *garpApplicantName(const garpGidMachineT *machine);
const char *garpRegistrarName(uint32_t registrar);
const char *garpGidEventName(uint32_t event);
bool garpGidRegistered(uint32_t registrar);
bool garpGidIdle(const garpGidMachineT *machine);
garpGidMachineT garpGidMachineInitial();
void garpGidMachineInit(garpGidMachineT *machine);
uint32_t garpGidttEvent(garpPortT *port, uint32_t index, uint32_t event);
uint32_t garpGidttTx(garpPortT *port, uint32_t index);
uint32_t garpGidttLeaveTimer(garpPortT *port, uint32_t index);
void garpGidJoinRequest(garpPortT *port, uint32_t index);
void garpGidLeaveRequest(garpPortT *port, uint32_t index, uint32_t immediate);
void garpGidRcvMsg(garpPortT *port, uint32_t index, uint32_t event);
void garpGidRcvLeaveall(garpPortT *port);
void garpGidLeaveAll(garpPortT *port);
void garpGidManageSingleAttribute(garpApplicationT *app, uint32_t index, absPortNumT port, uint32_t directive);
void garpGidMachineReset(garpPortT *port, uint32_t index);
uint32_t garpGidAttrUsed(garpApplicationT *app, uint32_t index, uint32_t registeredOnly);
uint32_t garpGidFindUnused(garpApplicationT *app, uint32_t first, uint32_t *index);
void garpGidSetMachines(garpPortT *entry, const garpGidMachineT *value, uint32_t index);
void garpGidReorganise(garpApplicationT *app, const uint8_t kept[GARP_GID_COUNT]);
// Every port's transmit cursor back to "none" (the database emptied).
void garpGidCursorsReset(garpApplicationT *app);

void garpGidDoActions(garpPortT *port);
void garpGidJoinTimerExpired(uintptr_t port);
void garpGidLeaveTimerExpired(uintptr_t port);
void garpGidLeaveAllTimerExpired(uintptr_t port);
void garpGidHoldTimerExpired(uintptr_t port);
void garpGidTxStart(garpPortT *port);
uint32_t garpGidNextTx(garpPortT *port, uint32_t *index);
void garpGidUntx(garpPortT *port, uint32_t event);
void garpGidPortEnable(garpPortT *port);
void garpGidPortDisable(garpPortT *port);
void garpGidPortReset(garpPortT *port);

// ---------------------------------------------------------------- GIP (garpgip.cpp)

void garpGipConnectPort(garpApplicationT *app, absPortNumT port);
void garpGipDisconnectPort(garpApplicationT *app, absPortNumT port);
void garpGipPropagateJoin(garpPortT *port, uint32_t index);
void garpGipPropagateLeave(garpPortT *port, uint32_t index);
void garpGipDoActions(garpPortT *port);

// ---------------------------------------------------------------- GVRP (garpgvd.cpp, garpgvr.cpp)

void garpGvdInit(garpGvdT *gvd);
uint32_t garpGvdFindEntry(const garpGvdT *gvd, uint32_t vid, uint32_t *index);
uint32_t garpGvdCreateEntry(garpApplicationT *app, uint32_t vid, uint32_t *index);
uint32_t garpGvdGetKey(const garpGvdT *gvd, uint32_t index, uint32_t *vid);
void garpGvdDeleteEntry(garpApplicationT *app, uint32_t index);
// Compacts a database by the kept flags; the new last used slot, GARP_GID_NONE when empty.
uint32_t garpGvdReorganise(garpGvdT *gvd, const uint8_t kept[GARP_GID_COUNT]);

extern const garpAppCallbacksT garpGvrCallbacks;
void garpGvrRcvMsg(garpApplicationT *app, garpPortT *port, const garpMsgT *msg);
// A VID registered on the port: its VLAN (learnt when none exists) gains the port tagged.
void garpGvrJoinIndication(void *context, garpPortT *port, uint32_t index);
// The VID's registration left the port: the port leaves the VLAN, a learnt VLAN left empty goes.
void garpGvrLeaveIndication(void *context, garpPortT *port, uint32_t index, uint32_t fromReset);
void garpGvrRegisterVlanAttribute(garpApplicationT *app, uint32_t vid, absPortNumT port);
void garpGvrDeregisterVlanAttribute(garpApplicationT *app, uint32_t vid, absPortNumT port);
void garpGvrReset(void *context);
void garpGvrReorganise(garpApplicationT *app);
void garpGvrAddPorts(garpApplicationT *app, const switchPortMapT *ports);
void garpGvrDeletePorts(garpApplicationT *app, const switchPortMapT *ports);

// ---------------------------------------------------------------- PDUs (garppdu.cpp, garprx.cpp, garppdushow.cpp)

inline constexpr uint32_t GARP_PDU_HEADER = 23;  // addresses, tag, length, LLC, protocol id
inline constexpr uint32_t GARP_PDU_FULL = 1460;
inline constexpr uint32_t GARP_OFF_LENGTH = 16;
inline constexpr uint32_t GARP_OFF_LLC = 18;
inline constexpr uint32_t GARP_OFF_PROTOCOL = 21;
inline constexpr uint32_t GARP_FRAME_OFFSET = 424;  // frame data after the packet record and its switch words
inline constexpr uint32_t GARP_DIRECTION_RX = 0;
inline constexpr uint32_t GARP_DIRECTION_TX = 1;

uint32_t garpPduCreate(uint32_t kind, uint32_t vid, absPortNumT port, switchPktT **packet);
uint32_t garpPduWriteMsg(const garpApplicationT *app, switchPktT *packet, const garpMsgT *msg);
// Appends the PDU end mark and writes the 802.3 length.
void garpPduFinish(switchPktT *packet);
void garpPduSend(garpApplicationT *app, switchPktT *packet, absPortNumT port);
void garpGvrTx(void *context, garpPortT *port);
// The view of a frame as received: bounds from the 802.3 length and the bytes there.
garpPduViewT garpPduViewMake(const uint8_t *frame, uint32_t frameBytes);
uint32_t garpPduFormatCheck(const garpPduViewT *pdu);
void garpPduReaderInit(garpPduReaderT *reader, const garpPduViewT *pdu);
uint32_t garpGvrReadMsg(garpApplicationT *app, garpPduReaderT *reader, garpMsgT *msg);
void garpGidRcvPdu(garpApplicationT *app, garpPortT *port, const garpPduViewT *pdu);
void garpGvrRcvPdu(void *context, garpPortT *port, const garpPduViewT *pdu, garpAppSetT *targets);
garpApplicationT *garpGvrFindAppForPort(absPortNumT port);
void garpPduHexPrint(const garpApplicationT *app, const uint8_t *frame, uint32_t bytes, absPortNumT port,
                     uint32_t direction);
void garpPduDecodePrint(const garpApplicationT *app, const uint8_t *frame, uint32_t bytes, absPortNumT port,
                        uint32_t direction, uint32_t badFormat);
// The attachment of the VID, or null.
garpVlanAttachT *garpVlanAttachFind(uint32_t vid);
