// LACP's own records and the operations its files call each other by: the
// port record and its state bits, the LAG ID, aggregators, operational keys,
// the module state and its tables, the per-port machines, LACPDUs and the
// debug facility. Everything here runs on the main-loop thread, unlocked.
// Each group names the file stem that defines it.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utlprint.h"
#include "utltimer.h"

struct lacpAggregatorT;
struct lacpKeyT;

inline constexpr uint32_t LACP_MODULE_ID = 122;
inline constexpr uint32_t LACP_INSTANCES = 2;
inline constexpr uint32_t LACP_PORTS_PER_INSTANCE = 256;

// Generic results of the operations.
inline constexpr uint32_t LACP_OK = 0;
inline constexpr uint32_t LACP_NOT_FOUND = 2;

// The module's assertion: names the source file stem and line, never returns.
[[noreturn]] void lacpAssertFail(const char *stem, uint32_t line);
inline void lacpAssert(bool holds, const char *stem, uint32_t line)
{
    if (!holds)
        lacpAssertFail(stem, line);
}

// ---------------------------------------------------------------- state byte

// Bits of an actor or partner state byte, as in the LACPDU's state octet.
inline constexpr uint8_t LACP_BIT_ACTIVITY = 0x01;
inline constexpr uint8_t LACP_BIT_TIMEOUT = 0x02;  // 1 short
inline constexpr uint8_t LACP_BIT_AGGREGATION = 0x04;
inline constexpr uint8_t LACP_BIT_SYNCHRONIZATION = 0x08;
inline constexpr uint8_t LACP_BIT_COLLECTING = 0x10;
inline constexpr uint8_t LACP_BIT_DISTRIBUTING = 0x20;
inline constexpr uint8_t LACP_BIT_DEFAULTED = 0x40;
inline constexpr uint8_t LACP_BIT_EXPIRED = 0x80;

// The flag values by which the state-bit operations choose one bit: the
// reverse of the byte's order (flag 0x80 is bit 0x01).
enum lacpStateFlagT : uint32_t {
    LACP_STATE_ACTIVITY = 0x80,
    LACP_STATE_TIMEOUT = 0x40,
    LACP_STATE_AGGREGATION = 0x20,
    LACP_STATE_SYNCHRONIZATION = 0x10,
    LACP_STATE_COLLECTING = 0x08,
    LACP_STATE_DISTRIBUTING = 0x04,
    LACP_STATE_DEFAULTED = 0x02,
    LACP_STATE_EXPIRED = 0x01,
};

inline constexpr uint8_t LACP_ACTOR_STATE_INITIAL = 0x47;
inline constexpr uint8_t LACP_PARTNER_STATE_INITIAL = 0x7a;

// ---------------------------------------------------------------- machines

// One bit per machine, in the order the runner runs them.
enum lacpMachineFlagT : uint32_t {
    LACP_RUN_RX = 0x01,
    LACP_RUN_PERIODIC = 0x02,
    LACP_RUN_MUX = 0x04,
    LACP_RUN_SELECTION = 0x08,
    LACP_RUN_TX = 0x10,
    LACP_RUN_ACTOR_CHURN = 0x20,
    LACP_RUN_PARTNER_CHURN = 0x40,
    LACP_RUN_ALL = 0x7f,
};

// Machine state codes: machine number << 8 | index into its state names;
// index 0 is "No Change".
inline constexpr uint32_t LACP_RXM_NO_CHANGE = 0x100;
inline constexpr uint32_t LACP_RXM_INITIALIZE = 0x101;
inline constexpr uint32_t LACP_RXM_PORT_DISABLED = 0x102;
inline constexpr uint32_t LACP_RXM_EXPIRED = 0x103;
inline constexpr uint32_t LACP_RXM_LACP_DISABLED = 0x104;
inline constexpr uint32_t LACP_RXM_DEFAULTED = 0x105;
inline constexpr uint32_t LACP_RXM_CURRENT = 0x106;

inline constexpr uint32_t LACP_PTM_NO_CHANGE = 0x200;
inline constexpr uint32_t LACP_PTM_NO_PERIODIC = 0x201;
inline constexpr uint32_t LACP_PTM_FAST_PERIODIC = 0x202;
inline constexpr uint32_t LACP_PTM_SLOW_PERIODIC = 0x203;
inline constexpr uint32_t LACP_PTM_PERIODIC_TX = 0x204;

inline constexpr uint32_t LACP_MUXM_NO_CHANGE = 0x300;
inline constexpr uint32_t LACP_MUXM_DETACHED = 0x301;
inline constexpr uint32_t LACP_MUXM_WAITING = 0x302;
inline constexpr uint32_t LACP_MUXM_ATTACHED = 0x303;
inline constexpr uint32_t LACP_MUXM_COLLECTING_DISTRIBUTING = 0x304;

inline constexpr uint32_t LACP_ACDM_NO_CHANGE = 0x400;
inline constexpr uint32_t LACP_ACDM_NO_ACTOR_CHURN = 0x401;
inline constexpr uint32_t LACP_ACDM_ACTOR_CHURN_MONITOR = 0x402;
inline constexpr uint32_t LACP_ACDM_ACTOR_CHURN = 0x403;
inline constexpr uint32_t LACP_ACDM_INITIALISE = 0x404;

inline constexpr uint32_t LACP_PCDM_NO_CHANGE = 0x500;
inline constexpr uint32_t LACP_PCDM_NO_PARTNER_CHURN = 0x501;
inline constexpr uint32_t LACP_PCDM_PARTNER_CHURN_MONITOR = 0x502;
inline constexpr uint32_t LACP_PCDM_PARTNER_CHURN = 0x503;
inline constexpr uint32_t LACP_PCDM_INITIALISE = 0x504;

// Selected.
inline constexpr uint32_t LACP_UNSELECTED = 0;
inline constexpr uint32_t LACP_SELECTED = 1;
inline constexpr uint32_t LACP_STANDBY = 2;

// Why a port last left an aggregation.
enum lacpMuxReasonT : uint32_t {
    LACP_REASON_MANUAL = 0,
    LACP_REASON_KEY_CHANGED = 1,
    LACP_REASON_PRIORITY_CHANGED = 2,
    LACP_REASON_PARTNER_CHANGE = 3,
    LACP_REASON_TRUNK_LIMIT = 4,
    LACP_REASON_LOOPBACK = 5,
    LACP_REASON_HIGHER_PRIORITY = 6,
    LACP_REASON_PORT_MOVED = 7,
    LACP_REASON_CURRENT_WHILE = 8,
    LACP_REASON_PORT_DOWN = 9,
    LACP_REASON_LACP_DISABLED = 10,
    LACP_REASON_UNDEFINED = 11,
};
inline constexpr uint32_t LACP_REASON_COUNT = 12;

// Counter kinds of lacpPortCounterIncrement/Get.
inline constexpr uint32_t LACP_COUNT_ACTOR_CHURN = 1;
inline constexpr uint32_t LACP_COUNT_PARTNER_CHURN = 2;
inline constexpr uint32_t LACP_COUNT_ACTOR_SYNC = 3;
inline constexpr uint32_t LACP_COUNT_PARTNER_SYNC = 4;
inline constexpr uint32_t LACP_COUNT_ACTOR_CHANGE = 5;
inline constexpr uint32_t LACP_COUNT_PARTNER_CHANGE = 6;

// Timers: tick queue 0, 100 ms ticks.
inline constexpr uint32_t LACP_SHORT_TIMEOUT_SECONDS = 3;
inline constexpr uint32_t LACP_LONG_TIMEOUT_SECONDS = 90;
inline constexpr uint32_t LACP_PORT_DOWN_TICKS = 100;
inline constexpr uint32_t LACP_FAST_PERIODIC_TICKS = 10;
inline constexpr uint32_t LACP_SLOW_PERIODIC_TICKS = 300;
inline constexpr uint32_t LACP_WAIT_WHILE_TICKS = 20;
inline constexpr uint32_t LACP_CHURN_TICKS = 600;
// The transmit history: at most this many LACPDUs in any second.
inline constexpr uint32_t LACP_TX_HISTORY = 3;
inline constexpr uint32_t LACP_TX_HISTORY_EMPTY = 0xFFFFFFFF;

// ---------------------------------------------------------------- port record (lacpport)

inline constexpr uint32_t LACP_PORT_TAG = 0x50495254;  // "PIRT"

struct lacpPortT {
    absPortNumT port;
    lacpAggregatorT *selectedAggregator;  // chosen by the selection logic; null for none
    uint32_t attached;                    // 1 while attached to the selected aggregator
    uint16_t actorPortPriority;
    uint16_t actorAdminKey;
    lacpKeyT *key;  // its value is the actor operational key
    uint8_t actorState;
    uint16_t partnerSystemPriority;
    uint8_t partnerSystem[6];
    uint16_t partnerKey;
    uint16_t partnerPortNumber;
    uint16_t partnerPortPriority;
    uint8_t partnerState;
    uint32_t portLacpEnabled;  // 1 exactly while the port is managed
    uint32_t halfDuplex;
    uint32_t mirrorPort;
    uint32_t inManualTrunk;
    uint32_t portAuthorisation;
    uint32_t disabledForReason;  // any of the four flags above
    uint32_t begin;
    uint32_t machinesRunning;  // the runner's guard
    uint32_t pendingMachineFlags;
    uint32_t rxState;
    uint32_t periodicState;
    uint32_t actorChurnState;
    uint32_t partnerChurnState;
    uint32_t muxState;
    uint32_t ntt;
    uint32_t readyN;
    uint32_t ready;
    uint32_t selected;  // LACP_UNSELECTED, LACP_SELECTED or LACP_STANDBY
    uint32_t portMoved;
    uint32_t actorChurn;
    uint32_t partnerChurn;
    utlTimerT currentWhileTimer;
    utlTimerT periodicTimer;
    utlTimerT waitWhileTimer;
    utlTimerT actorChurnTimer;
    utlTimerT partnerChurnTimer;
    utlTimerT txHoldTimer;
    uint32_t currentWhileExpired;
    uint32_t periodicExpired;
    uint32_t actorChurnExpired;
    uint32_t partnerChurnExpired;
    utlTimerT portDownTimer;
    uint32_t portDownExpired;
    uint32_t txHistory[LACP_TX_HISTORY];  // uptime stamps (10 ms) of the last LACPDUs sent
    uint32_t txHistoryIndex;              // the oldest entry, overwritten next
    switchPktT *pendingPdu;               // validated, not yet processed; owned here
    uint32_t pdusTransmitted;
    uint32_t pdusReceived;
    uint32_t pdusInvalid;
    uint32_t actorChurnCount;
    uint32_t partnerChurnCount;
    uint32_t actorSyncTransitions;
    uint32_t partnerSyncTransitions;
    uint32_t actorChangeCount;
    uint32_t partnerChangeCount;
    uint32_t lastRxTime;  // uptime in 10 ms ticks
    uint32_t muxReason;   // lacpMuxReasonT
    uint32_t tag;
};

// The LAG ID, compared as a whole (lacpLagIdEqual).
struct lacpLagIdT {
    uint8_t actorSystem[6];
    uint16_t actorSystemPriority;
    uint16_t actorKey;
    uint16_t actorPortPriority;
    uint16_t actorPort;
    uint8_t partnerSystem[6];
    uint16_t partnerSystemPriority;
    uint16_t partnerKey;
    uint16_t partnerPortPriority;
    uint16_t partnerPort;
};
bool lacpLagIdEqual(const lacpLagIdT *a, const lacpLagIdT *b);

// Record life cycle.
void lacpPortFreeListCreate();
// Takes a record, registers it with the module and initialises it.
uint32_t lacpPortCreate(absPortNumT port, lacpPortT **record);
uint32_t lacpPortInitialise(lacpPortT *record, absPortNumT port);
void lacpPortPartnerDefaultSet(lacpPortT *record);
void lacpPortTimersStop(lacpPortT *record);
// The port's board was taken out: timers, pending LACPDU, aggregator, key, counters go.
void lacpPortSwapOut(lacpPortT *record);
void lacpPortDestroy(lacpPortT *record);

// Tag and null check of a record; an assertion when it fails.
void lacpPortCheck(const lacpPortT *record, const char *stem, uint32_t line);

// Derived values.
// LACP_Enabled: managed, LACP on in the switch, and no reason keeps it off.
uint32_t lacpPortLacpEnabledGet(const lacpPortT *record);
// port_enabled: the switch port's link is up.
uint32_t lacpPortLinkUpGet(const lacpPortT *record);
// The low 16 bits of the absolute port number.
uint16_t lacpPortActorPortGet(const lacpPortT *record);
// The number LACPDUs carry and comparisons use: the port's display number.
uint16_t lacpPortActorPortNumberGet(const lacpPortT *record);
uint16_t lacpPortActorKeyGet(const lacpPortT *record);
lacpAggregatorT *lacpPortOwnAggregatorGet(const lacpPortT *record);
// 0 and the switch port record; 2 when the port has none.
uint32_t lacpPortSwitchPortGet(const lacpPortT *record, switchPortT **switchPort);
void lacpPortLagIdGet(const lacpPortT *record, lacpLagIdT *lagId);
// The Aggregation bit of the actor or of the partner is clear.
uint32_t lacpPortIsIndividual(const lacpPortT *record);
// The partner is this system.
uint32_t lacpPortIsLoopback(const lacpPortT *record);
// a and b are two ports of this system cabled to each other.
uint32_t lacpPortIsLoopbackPeer(const lacpPortT *a, const lacpPortT *b);
// 1 in *result when a is preferred to b in one aggregator (defined with the
// selection logic, lacpslm).
uint32_t lacpPortIsHigherPriority(const lacpPortT *a, const lacpPortT *b, uint32_t *result);
// The actor Aggregation bit := !individual.
void lacpPortIndividualSet(lacpPortT *record, uint32_t individual);

// The reasons that keep LACP off a port; each recomputes disabledForReason.
void lacpPortHalfDuplexSet(lacpPortT *record, uint32_t on);
void lacpPortMirrorPortSet(lacpPortT *record, uint32_t on);
void lacpPortInManualTrunkSet(lacpPortT *record, uint32_t on);
void lacpPortPortAuthorisationSet(lacpPortT *record, uint32_t on);

// Pending machine flags; bits above 0x7f mean all machines.
void lacpPortMainMachineFlagsSet(lacpPortT *record, uint32_t flags);

// One bit of the actor or partner state byte by a lacpStateFlagT value.
void lacpPortActorStateSet(lacpPortT *record, uint32_t flag, uint32_t value);
void lacpPortPartnerStateSet(lacpPortT *record, uint32_t flag, uint32_t value);
uint32_t lacpPortActorStateGet(const lacpPortT *record, uint32_t flag);
uint32_t lacpPortPartnerStateGet(const lacpPortT *record, uint32_t flag);

// Machine states, range-checked (an out-of-range value is an assertion).
void lacpPortRxStateSet(lacpPortT *record, uint32_t state);
void lacpPortPeriodicStateSet(lacpPortT *record, uint32_t state);
void lacpPortMuxStateSet(lacpPortT *record, uint32_t state);
void lacpPortSelectedSet(lacpPortT *record, uint32_t selected);
// Entering the churn state counts one churn.
void lacpPortActorChurnStateSet(lacpPortT *record, uint32_t state);
void lacpPortPartnerChurnStateSet(lacpPortT *record, uint32_t state);

// Counters (kinds LACP_COUNT_*).
void lacpPortCounterIncrement(lacpPortT *record, uint32_t kind);
uint32_t lacpPortCounterGet(const lacpPortT *record, uint32_t kind, uint32_t *value);
void lacpPortCountersClear(lacpPortT *record);
void lacpPortResetPortCounters(const switchPortMapT *ports);

void lacpPortMuxReasonSet(lacpPortT *record, uint32_t reason);
// The text of a mux change reason; "Undefined" for any unknown value.
const char *lacpPortMuxReasonText(uint32_t reason);

// The transmit history: the oldest stamp, and a new one in its place.
uint32_t lacpPortTxHistoryGet(const lacpPortT *record);
void lacpPortTxHistoryAdd(lacpPortT *record, uint32_t stamp);

// The pending LACPDU: storing one frees an earlier one.
void lacpPortPendingPduSet(lacpPortT *record, switchPktT *packet);
void lacpPortPendingPduFree(lacpPortT *record);
// The pending packet's frame, or null.
const uint8_t *lacpPortPendingPduGet(const lacpPortT *record);

// Display blocks of SHOW LACP PORT (lacpportshow).
void lacpPortShowCounters(utlPrintHandleT handle, const lacpPortT *record);
void lacpPortShow(utlPrintHandleT handle, const lacpPortT *record);
// A machine state's name ("No Change" for index 0), "-" for an unknown code.
const char *lacpPortStateName(uint32_t state);

// ---------------------------------------------------------------- LACPDUs (lacppkt)

// The frame as LACP builds and checks it: 802.1Q-tagged, 128 bytes.
inline constexpr uint32_t LACP_PDU_SIZE = 128;
// The bytes a received frame must hold before any field is read: the tagged
// frame up to the terminator length. The switch counts the 4-byte CRC in a
// received packet's length; it is taken off first.
inline constexpr uint32_t LACP_PDU_MIN_RECEIVED = 78;
inline constexpr uint32_t LACP_PDU_CRC_SIZE = 4;

// Builds and sends one LACPDU untagged on the port; nothing while the port
// has no switch record or its link is down.
void lacpPktTx(lacpPortT *record);
void lacpPktBuildHeader(const lacpPortT *record, uint8_t *frame);
void lacpPktBuildInfo(uint8_t *frame, const lacpPortT *record);
// 0 when the packet holds a sound LACPDU, else 1 (and a PACKET debug line).
uint32_t lacpPktIsInvalid(const switchPktT *packet, absPortNumT port);
// The frame bytes of a received packet, CRC excluded.
uint32_t lacpPktReceivedLength(const switchPktT *packet);

// Readers of a checked frame.
void lacpPktActorSysPriGet(const uint8_t *frame, uint16_t *value);
void lacpPktActorSystemGet(const uint8_t *frame, uint8_t *mac);
void lacpPktActorKeyGet(const uint8_t *frame, uint16_t *value);
void lacpPktActorPortPriGet(const uint8_t *frame, uint16_t *value);
void lacpPktActorPortGet(const uint8_t *frame, uint16_t *value);
void lacpPktActorStateGet(const uint8_t *frame, uint8_t *value);
void lacpPktPartnerSysPriGet(const uint8_t *frame, uint16_t *value);
void lacpPktPartnerSystemGet(const uint8_t *frame, uint8_t *mac);
void lacpPktPartnerKeyGet(const uint8_t *frame, uint16_t *value);
void lacpPktPartnerPortPriGet(const uint8_t *frame, uint16_t *value);
void lacpPktPartnerPortGet(const uint8_t *frame, uint16_t *value);
void lacpPktPartnerStateGet(const uint8_t *frame, uint8_t *value);

// Debug output of one LACPDU (direction 1 transmit, 0 receive): the decode
// on MSG, the hex dump on PACKET; both read no further than the frame's length.
inline constexpr uint32_t LACP_DIRECTION_RX = 0;
inline constexpr uint32_t LACP_DIRECTION_TX = 1;
void lacpPktDebugDecode(const switchPktT *packet, absPortNumT port, uint32_t direction);
void lacpPktDebugDump(const switchPktT *packet, absPortNumT port, uint32_t direction);
// The texts behind them, into a buffer of `size`; the length written.
uint32_t lacpPktDecodeFormat(const uint8_t *frame, uint32_t length, absPortNumT port, uint32_t direction,
                             char *buffer, uint32_t size);
uint32_t lacpPktDumpFormat(const uint8_t *frame, uint32_t length, absPortNumT port, uint32_t direction,
                           char *buffer, uint32_t size);

// ---------------------------------------------------------------- receive and periodic (lacprxm, lacpptm)

void lacpRxmInitialise();
void lacpRxmTimersInit(lacpPortT *record);  // current-while and port-down
uint32_t lacpRxmRun(lacpPortT *record);
void lacpRxmCheckPortMoved(lacpPortT *record);
void lacpRxmCheckLoopbackMoved(lacpPortT *record);
uint32_t lacpRxmRecordDefault(lacpPortT *record);
uint32_t lacpRxmUpdateDefaultSelected(lacpPortT *record);
uint32_t lacpRxmUpdateSelected(lacpPortT *record, const uint8_t *frame);
uint32_t lacpRxmUpdateNtt(lacpPortT *record, const uint8_t *frame);
uint32_t lacpRxmRecordPdu(lacpPortT *record, const uint8_t *frame);

void lacpPtmInitialise();
void lacpPtmTimerInit(lacpPortT *record);
uint32_t lacpPtmRun(lacpPortT *record);

// ---------------------------------------------------------------- transmit and partner churn (lacppkt, lacppcdm)

void lacpTxmInitialise();
void lacpTxmTimerInit(lacpPortT *record);
uint32_t lacpTxmRun(lacpPortT *record);

void lacpPcdmInitialise();
void lacpPcdmTimerInit(lacpPortT *record);
uint32_t lacpPcdmRun(lacpPortT *record);

// ---------------------------------------------------------------- selection and mux (lacpslm, lacpmuxm)

uint32_t lacpSlmRun(lacpPortT *record);
void lacpSlmUnselect(lacpPortT *record);
lacpAggregatorT *lacpSlmAggregatorFind(lacpPortT *record);

void lacpMuxmInitialise();
void lacpMuxmTimerInit(lacpPortT *record);  // wait-while
uint32_t lacpMuxmRun(lacpPortT *record);
void lacpMuxmWaitWhileExpiry(lacpPortT *record);
void lacpMuxmAttachMuxToAggregator(lacpPortT *record);
void lacpMuxmDetachMuxFromAggregator(lacpPortT *record);
void lacpMuxmEnableCollectingDistributing(lacpPortT *record);
void lacpMuxmDisableCollectingDistributing(lacpPortT *record);
void lacpMuxmAggregatorsRecheck();
// The next "lacp%u" trunk group name.
void lacpMuxmTrunkNameGet(char *name, uint32_t size);

// ---------------------------------------------------------------- aggregators and actor churn (lacpaggr, lacpacdm)

inline constexpr uint32_t LACP_AGGR_TAG = 0x41474752;  // "AGGR"

struct lacpAggregatorT {
    absPortNumT ownerPort;
    uint32_t trunkWait;  // waiting for a trunk group: the table was full
    switchPortMapT selected;
    switchPortMapT attached;
    switchPortMapT standby;
    switchTrunkT *trunk;  // none below two attached ports
    uint32_t tag;
};

void lacpAggrFreeListCreate();
uint32_t lacpAggrCreate(absPortNumT port, lacpAggregatorT **aggregator);
void lacpAggrDestroy(lacpAggregatorT *aggregator);
void lacpAggrTrunkRemove(lacpAggregatorT *aggregator);
absPortNumT lacpAggrPortGet(const lacpAggregatorT *aggregator);
uint32_t lacpAggrSwitchPortGet(const lacpAggregatorT *aggregator, switchPortT **switchPort);
void lacpAggrTrunkSet(lacpAggregatorT *aggregator, switchTrunkT *trunk);
switchTrunkT *lacpAggrTrunkGet(const lacpAggregatorT *aggregator);
void lacpAggrTrunkWaitSet(lacpAggregatorT *aggregator, uint32_t waiting);
uint32_t lacpAggrTrunkWaitGet(const lacpAggregatorT *aggregator);
void lacpAggrSelectedAdd(lacpAggregatorT *aggregator, const lacpPortT *record);
void lacpAggrSelectedRemove(lacpAggregatorT *aggregator, const lacpPortT *record);
void lacpAggrSelectedGet(const lacpAggregatorT *aggregator, switchPortMapT *ports);
void lacpAggrAttachedAdd(lacpAggregatorT *aggregator, const lacpPortT *record);
void lacpAggrAttachedRemove(lacpAggregatorT *aggregator, const lacpPortT *record);
void lacpAggrAttachedGet(const lacpAggregatorT *aggregator, switchPortMapT *ports);
void lacpAggrStandbyAdd(lacpAggregatorT *aggregator, const lacpPortT *record);
void lacpAggrStandbyRemove(lacpAggregatorT *aggregator, const lacpPortT *record);
void lacpAggrStandbyGet(const lacpAggregatorT *aggregator, switchPortMapT *ports);
uint32_t lacpAggrSelectedCountGet(const lacpAggregatorT *aggregator);
uint32_t lacpAggrAttachedCountGet(const lacpAggregatorT *aggregator);
lacpPortT *lacpAggrHighestSelectedGet(const lacpAggregatorT *aggregator);
lacpPortT *lacpAggrLowestSelectedGet(const lacpAggregatorT *aggregator);
lacpPortT *lacpAggrHighestStandbyGet(const lacpAggregatorT *aggregator);
lacpPortT *lacpAggrFirstMemberGet(const lacpAggregatorT *aggregator);
uint32_t lacpAggrLoopbackConflict(const lacpAggregatorT *aggregator, const lacpPortT *record);
void lacpAggrMovePorts(lacpAggregatorT *from, lacpAggregatorT *to);
void lacpAggrReadinessEvaluate(lacpAggregatorT *aggregator);
void lacpAggrLagIdGet(const lacpAggregatorT *aggregator, lacpLagIdT *lagId);
uint16_t lacpAggrAdminKeyGet(const lacpAggregatorT *aggregator);
uint16_t lacpAggrOperKeyGet(const lacpAggregatorT *aggregator);
uint16_t lacpAggrPartnerSystemPriorityGet(const lacpAggregatorT *aggregator);
void lacpAggrPartnerSystemGet(const lacpAggregatorT *aggregator, uint8_t *mac);
uint16_t lacpAggrPartnerKeyGet(const lacpAggregatorT *aggregator);
uint32_t lacpAggrIsIndividual(const lacpAggregatorT *aggregator);
uint16_t lacpAggrCollectorMaxDelayGet(const lacpAggregatorT *aggregator);
void lacpAggrAdminKeySet(lacpAggregatorT *aggregator, uint16_t key);
void lacpAggrShowAll(utlPrintHandleT handle);
void lacpAggrShow(utlPrintHandleT handle, const lacpAggregatorT *aggregator);

void lacpAcdmInitialise();
void lacpAcdmTimerInit(lacpPortT *record);
uint32_t lacpAcdmRun(lacpPortT *record);

// ---------------------------------------------------------------- operational keys (lacpkey)

inline constexpr uint32_t LACP_KEY_TAG = 0x414B4559;  // "AKEY"
inline constexpr uint32_t LACP_KEY_UNCHANGED = 7;
inline constexpr uint32_t LACP_KEY_CHANGED = 8;
inline constexpr uint32_t LACP_KEY_MATCH = 7;
inline constexpr uint32_t LACP_KEY_NO_MATCH = 8;
inline constexpr uint32_t LACP_KEY_NOT_AGGREGATABLE = 9;

struct lacpKeyT {
    uint32_t value;  // unique, never 0; the operational key is its low 16 bits
    switchPortMapT members;
    uint32_t memberCount;
    uint32_t linkMode;  // speed index * 2 + full duplex of the port it was built for
    uint32_t switchInstance;
    uint16_t adminKey;
    uint32_t aggregatable;
    uint32_t tag;
};

void lacpKeyInitialise();
// LACP_KEY_UNCHANGED or LACP_KEY_CHANGED (then the port is unselected).
uint32_t lacpKeyPortPropertiesChanged(lacpPortT *record);
lacpKeyT *lacpKeyAssignKey(lacpPortT *record);
void lacpKeyRemovePortFromKey(lacpPortT *record);
uint32_t lacpKeyCheckAggregatable(absPortNumT port);
uint32_t lacpKeyComparePortWithKey(const switchPortMapT *ports, const lacpPortT *record, uint32_t linkMode,
                                   uint32_t switchInstance, uint16_t adminKey);
void lacpKeyKeySpeedGet(const lacpKeyT *key, uint32_t *linkMode);
void lacpKeyValueGet(const lacpKeyT *key, uint16_t *value);

// ---------------------------------------------------------------- module (lacpmain)

// The module's state and its tables of port records and aggregators,
// indexed by switch instance (0 or 1) and port number (0..255).
struct lacpMainStateT {
    uint32_t enabled;
    uint16_t systemPriority;
    uint8_t systemMac[6];
    uint32_t thrashTimeout;  // seconds; 0 none
    uint32_t thrashAction;   // 0 none, 1 learn disable, 2 port disable, 3 VLAN disable, 4 link down
    lacpAggregatorT *aggregators[LACP_INSTANCES][LACP_PORTS_PER_INSTANCE];
    lacpPortT *ports[LACP_INSTANCES][LACP_PORTS_PER_INSTANCE];
    switchPortMapT active;   // managed ports in active mode
    switchPortMapT managed;  // ports under LACP control
    uint32_t boardInitialising;
};
extern lacpMainStateT lacpMain_g;

inline constexpr uint16_t LACP_DEFAULT_SYSTEM_PRIORITY = 32768;
inline constexpr uint16_t LACP_DEFAULT_PORT_PRIORITY = 32768;
inline constexpr uint16_t LACP_DEFAULT_ADMIN_KEY = 1;

void lacpMainInitialise();
// Registers the link aggregation MIB's objects with the agent and marks the
// tables changed (lacpmibreg).
void lacpMibInitialise();
// The instance and port-number halves of an absolute port number.
constexpr uint32_t lacpInstanceOf(absPortNumT port)
{
    return (port >> 8) & 0x0F;
}
constexpr uint32_t lacpPortNumberOf(absPortNumT port)
{
    return port & 0xFF;
}
uint32_t lacpMainPortGet(uint32_t instance, uint32_t portNumber, lacpPortT **record);
void lacpMainPortSet(uint32_t instance, uint32_t portNumber, lacpPortT *record);
uint32_t lacpMainAggrGet(uint32_t instance, uint32_t portNumber, lacpAggregatorT **aggregator);
void lacpMainAggrSet(uint32_t instance, uint32_t portNumber, lacpAggregatorT *aggregator);
// The record of an absolute port number, or null.
lacpPortT *lacpMainPortRecordGet(absPortNumT port);
uint32_t lacpMainLacpEnabledGet();
void lacpMainLacpEnable(utlPrintHandleT handle);
void lacpMainLacpDisable(utlPrintHandleT handle);
void lacpMainAddPorts(const switchPortMapT *ports, uint32_t keyGiven, uint16_t adminKey, uint32_t priorityGiven,
                      uint16_t portPriority, uint32_t modeGiven, uint32_t mode, uint32_t periodicGiven,
                      uint32_t periodic, utlPrintHandleT handle);
void lacpMainSetPorts(const switchPortMapT *ports, uint32_t keyGiven, uint16_t adminKey, uint32_t priorityGiven,
                      uint16_t portPriority, uint32_t modeGiven, uint32_t mode, uint32_t periodicGiven,
                      uint32_t periodic);
void lacpMainDeletePorts(const switchPortMapT *ports, utlPrintHandleT handle);
uint32_t lacpMainAddPortsCheck(utlPrintHandleT handle, const switchPortMapT *ports);
uint32_t lacpMainDeletePortsCheck(utlPrintHandleT handle, const switchPortMapT *ports);
void lacpMainSystemPrioritySet(uint16_t priority);
void lacpMainSystemPriorityGet(uint16_t *priority);
void lacpMainSystemMacGet(uint8_t *mac);
void lacpMainThrashActionSet(uint32_t action, utlPrintHandleT handle);
void lacpMainThrashActionGet(uint32_t *action);
void lacpMainThrashTimeoutSet(uint32_t seconds);
void lacpMainThrashTimeoutGet(uint32_t *seconds);
void lacpMainAddPortToManaged(absPortNumT port);
void lacpMainDeletePortFromManaged(absPortNumT port);
void lacpMainAddPortToActive(absPortNumT port);
void lacpMainDeletePortFromActive(absPortNumT port);
void lacpMainManagedPortsGet(switchPortMapT *ports);
void lacpMainActivePortsGet(switchPortMapT *ports);
void lacpMainPassivePortsGet(switchPortMapT *ports);
void lacpMainCurrentUnmanagedPorts(switchPortMapT *ports);
// Runs the machines named by the flags (lacpMachineFlagT) and those they
// request; a request from inside a run of the same port only adds its flags.
void lacpMainMachinesRun(lacpPortT *record, uint32_t flags);
// BEGIN, all machines, BEGIN cleared, all machines again.
void lacpMainInitialMachineCycle(lacpPortT *record);

// ---------------------------------------------------------------- debug (lacpcmd)

// Categories of lacpDebugPrint.
inline constexpr uint32_t LACP_DEBUG_NONE = 0;
inline constexpr uint32_t LACP_DEBUG_PACKET = 1;
inline constexpr uint32_t LACP_DEBUG_STATE = 2;
inline constexpr uint32_t LACP_DEBUG_MSG = 3;
inline constexpr uint32_t LACP_DEBUG_TRACE = 4;
inline constexpr uint32_t LACP_DEBUG_DEV = 5;
inline constexpr uint32_t LACP_DEBUG_PERSISTENT = 6;
inline constexpr uint32_t LACP_DEBUG_CATEGORIES = 11;

void lacpDebugInitialise();
// Prints the category's tag and the text to its handle while it is enabled.
void lacpDebugPrint(uint32_t category, const char *format, ...);
// 1 while the category is enabled with a handle that prints.
uint32_t lacpDebugEnabledGet(uint32_t category);
uint32_t lacpDebugEnable(utlPrintHandleT handle, uint32_t mask);
uint32_t lacpDebugDisable(uint32_t mask);
utlPrintHandleT lacpDebugHandleGet(uint32_t category);
uint32_t lacpDebugShow(utlPrintHandleT handle);
void lacpDebugDisableAll();
