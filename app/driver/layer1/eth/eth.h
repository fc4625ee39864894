// The ETH module (module 23): each Ethernet controller of the CPU itself as
// a layer-2 interface "eth<unit>" of the IP stacks. Protocols attach by
// encapsulation and type, send with ethTxPkt and receive through their
// callbacks; the controller drivers below are driven through a table of
// operations and signal the module from their interrupt handlers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ethconf.h"
#include "if_table.h"
#include "utlpkt.h"
#include "utlqueue.h"
#include "utltimer.h"

inline constexpr uint32_t ETH_MODULE_ID = 23;
inline constexpr uint32_t ETH_INSTANCE_LIMIT = ETH_UNIT_LIMIT;
inline constexpr uint32_t ETH_ENTROPY_SAMPLE_SIZE = 32;

// Protocol slots: 0..31 attachments, 32 the test attachment, 33 none.
inline constexpr uint32_t ETH_SLOT_COUNT = 33;
inline constexpr uint32_t ETH_SLOT_TEST = 32;
inline constexpr uint8_t ETH_SLOT_NONE = 33;

// Encapsulations.
inline constexpr uint8_t ETH_ENCAP_ETHII = 0;
inline constexpr uint8_t ETH_ENCAP_8022 = 1;
inline constexpr uint8_t ETH_ENCAP_SNAP = 2;
inline constexpr uint8_t ETH_ENCAP_RAW = 3;

// The ETH work word's bits, handled in the order 0x10, 0x04, 0x02, 0x01, 0x08.
inline constexpr uint16_t ETH_WORK_TX_READY = 0x01;
inline constexpr uint16_t ETH_WORK_RX = 0x02;
inline constexpr uint16_t ETH_WORK_RESET = 0x04;
inline constexpr uint16_t ETH_WORK_LINK_TIMER = 0x08;
inline constexpr uint16_t ETH_WORK_DRIVER_EVENT = 0x10;
extern volatile uint16_t ethWork_g;

// Configured speed and duplex (speedMode).
inline constexpr uint8_t ETH_SPEED_AUTO = 0;
inline constexpr uint8_t ETH_SPEED_10_HALF = 1;
inline constexpr uint8_t ETH_SPEED_10_FULL = 2;
inline constexpr uint8_t ETH_SPEED_100_HALF = 3;
inline constexpr uint8_t ETH_SPEED_100_FULL = 4;
inline constexpr uint8_t ETH_SPEED_1000_FULL = 5;

// Receive-status bits of a packet handed up by a driver.
inline constexpr uint32_t ETH_RX_MULTICAST = 0x01;
inline constexpr uint32_t ETH_RX_BROADCAST = 0x02;
inline constexpr uint32_t ETH_RX_FILTER_PASSED = 0x08;
inline constexpr uint32_t ETH_RX_NO_ADDRESS_CHECK = 0x10;

// Piece-count word: pieces in the low 4 bits, the driver appends the FCS.
inline constexpr uint32_t ETH_PIECES_MASK = 0x000F;
inline constexpr uint32_t ETH_PIECES_APPEND_FCS = 0x1000;

// The ETH words of a packet; they follow the packet record in its first
// buffer, as the switch layer's own words do on switch traffic.
struct ethPktInfoT {
    uint32_t unit;
    uint32_t slot;
    uint32_t moduleId;
    uint32_t userWord;
    uint32_t release;       // non-zero: freed once sent; zero: given to transmit-done
    uint32_t flags;         // ETH_PKT_FCS
    uint8_t destination[6];
    uint8_t source[6];
    uint32_t tagWord;       // TPID << 16 | TCI, 0 untagged
    uint16_t typeLength;    // the link header's type or length field
    uint8_t dsap, ssap, control;
    uint8_t oui[3];
    uint16_t protocolId;
    uint8_t encapsulation;
    uint32_t rxStatus;      // ETH_RX_*
    uint32_t priority;
    uint32_t pieceCount;    // ETH_PIECES_*
    uintptr_t driverWord[2];  // the controller driver's own
};
inline constexpr uint32_t ETH_PKT_FCS = 0x1;
inline ethPktInfoT *ethPktInfo(switchPktT *packet) { return reinterpret_cast<ethPktInfoT *>(packet + 1); }
inline const ethPktInfoT *ethPktInfo(const switchPktT *packet)
{
    return reinterpret_cast<const ethPktInfoT *>(packet + 1);
}
// Where a received or built frame starts in its buffer: after the packet
// record and its words, with room for a link header in front.
inline constexpr uint32_t ETH_PKT_DATA_OFFSET = 324;

struct ethInstanceT;

// The driver operations, one table per controller type. Optional ones may be null.
struct ethDriverOpsT {
    void (*init)(ethInstanceT *eth);                                    // 0
    void (*stop)(ethInstanceT *eth);                                    // 1 optional
    uint32_t (*transmit)(ethInstanceT *eth, switchPktT *packet);        // 2 0 taken
    void (*txStallNotify)(ethInstanceT *eth);                           // 3 under the lock
    switchPktT *(*txReclaim)(ethInstanceT *eth);                        // 4
    void (*rxEnable)(ethInstanceT *eth, uint32_t on);                   // 5
    uint32_t (*rxFrameWaiting)(ethInstanceT *eth);                      // 6
    switchPktT *(*rxGet)(ethInstanceT *eth, uint32_t *more);            // 7
    void (*control)(ethInstanceT *eth, uint32_t request);               // 8
    void (*resetHalt)(ethInstanceT *eth);                               // 9
    void (*resetResume)(ethInstanceT *eth);                             // 10 optional
    uint32_t (*addressAdded)(ethInstanceT *eth, const uint8_t *address);    // 11 under the lock
    uint32_t (*addressRemoved)(ethInstanceT *eth, const uint8_t *address);  // 12 under the lock
    void (*rxFilterReload)(ethInstanceT *eth);                          // 13
    uint32_t (*setTestMode)(ethInstanceT *eth, uint32_t mode);          // 14 the mode in force
    uint32_t (*setPromiscuous)(ethInstanceT *eth, uint32_t on);         // 15 the new state
    uint32_t (*setSpeed)(ethInstanceT *eth, uint32_t speedMode);        // 16 optional; 1 accepted
    void (*poll)(ethInstanceT *eth);                                    // 17
    void (*txTimeout)(ethInstanceT *eth);                               // 18
    void (*addrTimeout)(ethInstanceT *eth);                             // 19 optional
    void (*driverEvent)(ethInstanceT *eth);                             // 20
    void (*statsRefresh)(ethInstanceT *eth);                            // 21 optional
    void (*countersReset)(ethInstanceT *eth);                           // 22 optional
    uint32_t (*phyRegisterWrite)(ethInstanceT *eth, uint32_t reg, uint32_t value, uint32_t mask);  // 23
    uint32_t (*phyRegisterRead)(ethInstanceT *eth, uint32_t reg, uint32_t *value);               // 24 optional
    void (*ledTest)(ethInstanceT *eth, uint32_t record, uint32_t position, uint32_t on, uint32_t value);  // 25
    void (*spare26)(ethInstanceT *eth);
    void (*spare27)(ethInstanceT *eth);
};

// Callbacks of an attachment.
using ethRxCallbackT = void (*)(switchPktT *packet);
using ethTxDoneCallbackT = void (*)(switchPktT *packet);
using ethLinkCallbackT = void (*)(uint32_t word, uint32_t operState);

// The attach request; ETH writes the outputs.
struct ethProtocolAttachT {
    uint32_t instance;
    uint32_t userData;
    uint32_t moduleId;
    const void *typeValue;  // Ethernet II: uint16_t; 802.2: uint8_t; SNAP: uint32_t OUI << 8 >> 8, then uint16_t pid
    uint8_t macAddress[6];
    uint8_t insertTag;
    uint8_t testMode;
    uint8_t encapsulation;  // in: ETH_ENCAP_*; out: the slot, 33 on failure
    uint8_t ownSourceAddress;
    uint8_t keepFcs;
    uint8_t buildHeader;
    uint8_t promiscuous;
    uint8_t allTypes;
    ethRxCallbackT receive;
    ethTxDoneCallbackT transmitDone;
    ethLinkCallbackT linkChange;
    uint32_t result;        // ETH_ATTACH_*
    uint32_t linkUp;
};
// SNAP discriminator as the request names it.
struct ethSnapKeyT {
    uint32_t oui;        // low 24 bits
    uint16_t protocolId;
};

inline constexpr uint32_t ETH_ATTACH_OK = 0;
inline constexpr uint32_t ETH_ATTACH_NO_INSTANCE = 1;
inline constexpr uint32_t ETH_ATTACH_TEST_EXISTS = 2;
inline constexpr uint32_t ETH_ATTACH_BAD_ENCAP = 3;
inline constexpr uint32_t ETH_ATTACH_RESERVED = 4;
inline constexpr uint32_t ETH_ATTACH_OTHER_SETTINGS = 5;
inline constexpr uint32_t ETH_ATTACH_NO_SLOT = 6;
inline constexpr uint32_t ETH_ATTACH_OTHER_MODULE = 7;
inline constexpr uint32_t ETH_ATTACH_TEST_REFUSED = 8;

// A discriminator list node; each list head is one with slot 33.
struct ethDiscrimNodeT {
    ethDiscrimNodeT *next;
    ethDiscrimNodeT *prev;
    uint32_t hits;
    uint32_t slot;
    uint32_t key;         // type, DSAP or OUI
    uint16_t protocolId;  // SNAP
};

// A further station address of an attachment (VRRP's virtual MACs). The
// active entry is last and holds the slot's own station address; the
// initial one holds the address the attachment was made with.
struct ethStationAddrT {
    ethStationAddrT *next;
    ethStationAddrT *prev;
    uint32_t hits;
    uint8_t address[6];
    uint8_t active;
    uint8_t initial;
};

// An attachment.
struct ethProtocolSlotT {
    uint8_t slot;
    uint8_t encapsulation;
    uint8_t testMode;
    uint8_t promiscuous;
    uint8_t ownSourceAddress;
    uint8_t keepFcs;
    uint8_t buildHeader;
    uint8_t allTypes;
    uint8_t partner;  // 33 none
    uint8_t insertTag;
    uint32_t moduleId;
    ethRxCallbackT receive;
    ethTxDoneCallbackT transmitDone;
    ethLinkCallbackT linkChange;
    ethDiscrimNodeT *node;
    const char *name;
    uint32_t userWord;
    uint8_t stationAddress[6];
    // The station-address list, first and last entry; both null while the
    // attachment has only its own address.
    ethStationAddrT *stationFirst;
    ethStationAddrT *stationLast;
    uint32_t hits;
};

// A receive-address list entry, in ascending order of the address.
struct ethRcvAddrT {
    ethRcvAddrT *next;
    ethRcvAddrT *prev;
    uint32_t references;
    uint8_t address[6];
    uint16_t kind;     // 1 unicast, 2 multicast, 3 broadcast
    uint32_t ifIndex;
    uint32_t status;   // 4 broadcast, 1 others, 2 the head
};

// The interface counters a counter reset takes a baseline of, and the
// module's own counter groups.
inline constexpr uint32_t ETH_DOT3_COUNT = 12;
inline constexpr uint32_t ETH_COLLISION_COUNT = 17;
inline constexpr uint32_t ETH_EXT_COUNT = 4;
inline constexpr uint32_t ETH_DIAG_COUNT = 25;
inline constexpr uint32_t ETH_DEVICE_COUNT = 7;

enum : uint32_t {
    ETH_DOT3_ALIGNMENT, ETH_DOT3_FCS, ETH_DOT3_SINGLE_COLL, ETH_DOT3_MULTIPLE_COLL, ETH_DOT3_SQE,
    ETH_DOT3_DEFERRED, ETH_DOT3_LATE_COLL, ETH_DOT3_EXCESSIVE_COLL, ETH_DOT3_MAC_TX, ETH_DOT3_CARRIER,
    ETH_DOT3_TOO_LONG, ETH_DOT3_MAC_RX,
};
enum : uint32_t {
    ETH_DIAG_ETH_MISS, ETH_DIAG_8022_MISS, ETH_DIAG_SNAP_MISS, ETH_DIAG_ETH_HIT, ETH_DIAG_SNAP_HIT,
    ETH_DIAG_8022_HIT, ETH_DIAG_RX_OVERRUN, ETH_DIAG_TX_UNDERRUN, ETH_DIAG_RX_TOO_FEW_BUFFERS,
    ETH_DIAG_TX_TOO_MANY_FRAGMENTS, ETH_DIAG_BUS_ERRORS, ETH_DIAG_TX_AREA_FULL, ETH_DIAG_RESETS,
    ETH_DIAG_TX_TOO_LONG, ETH_DIAG_ADDR_LOAD_FAIL, ETH_DIAG_TX_LOST_INTERRUPT, ETH_DIAG_RX_QUEUE_LENGTH,
    ETH_DIAG_EXCESSIVE_DEFERRALS, ETH_DIAG_MISSED_FRAMES, ETH_DIAG_UNWANTED_BROAD, ETH_DIAG_UNWANTED_MULTI,
};
// The ifRecordT counters ifInOctets..ifOutErrors, in order.
inline constexpr uint32_t ETH_IF_BASELINE_COUNT = 11;

// The controller driver's part of an instance.
inline constexpr size_t ETH_DRIVER_AREA_SIZE = 256;

struct ethLedRecordT {
    uint32_t ledId;      // 0xFFFFFFFF none
    uint32_t positions;
    uint32_t word;
};

struct ethInstanceT {
    uint8_t unit;
    uint8_t testModeOn;
    uint8_t promiscUsers;
    uint8_t promiscOn;
    uint8_t resetPending;
    uint8_t rxPending;
    uint8_t txReadyPending;
    uint8_t txWatchdogRunning;
    uint8_t addrTimerRunning;
    uint8_t txStalled;
    uint8_t addrChangePending;
    uint8_t rxStopped;
    uint8_t rxPaused;
    uint8_t txReclaimed;
    uint8_t txOkSeen;
    uint8_t txErrorSeen;
    uint8_t rxSeen;
    uint8_t allIpMulticast;
    uint8_t linkTest;
    uint8_t linkTimerRestart;
    uint8_t operState;
    uint8_t speedMode;
    uint32_t missedPeriods;
    uint8_t driverEventPending;
    uint8_t suspended;
    uint16_t rxQueueLimit;
    uint16_t rxQueueLowLimit;
    utlTimerT addrTimer;
    utlTimerT txWatchdog;
    utlTimerT ledTimer;
    ethProtocolSlotT *slots[ETH_SLOT_COUNT];
    uint8_t rawSlot;
    uint8_t defaultSlot[3];
    ethDriverOpsT ops;
    ethDiscrimNodeT sapList, typeList, snapList;
    ethDiscrimNodeT *sapCache, *typeCache, *snapCache;
    ethRcvAddrT rcvAddrList;
    uint32_t mcastFilter[8];
    utlQueueT txQueue;
    utlQueueT rxQueue;
    uint32_t maxMtu;
    uint32_t shapeBudget, shapeRate, shapeQueued, shapeOn;
    ethConfigT *config;
    alignas(8) uint8_t driver[ETH_DRIVER_AREA_SIZE];
    ifRecordT *ifRecord;
    uint32_t txMulticastOk, txBroadcastOk, rxMulticastOk, rxBroadcastOk;
    uint32_t promiscuousTv;
    uint32_t testType;      // 0 zeroDotZero, 1 testFullDuplexLoopBack
    uint32_t dot3[ETH_DOT3_COUNT];
    uint32_t dot3Base[ETH_DOT3_COUNT];
    uint32_t collisionFreq[ETH_COLLISION_COUNT];
    uint32_t collisionBase[ETH_COLLISION_COUNT];
    uint32_t extBase[ETH_EXT_COUNT];
    uint32_t ifBase[ETH_IF_BASELINE_COUNT];
    uint32_t diag[ETH_DIAG_COUNT];
    uint32_t diagBase[ETH_DIAG_COUNT];
    uint32_t device[ETH_DEVICE_COUNT];
    uint32_t deviceBase[ETH_DEVICE_COUNT];
    utlTimerT linkTimer;
    uint32_t linkUpTimeout;  // seconds; ETH_LINK_TIMEOUT_INFINITE
    uint8_t ledCount;
    ethLedRecordT ledRecords[2];
};
inline constexpr uint32_t ETH_LINK_TIMEOUT_INFINITE = 0xFFFFFFFF;

// The driver area as the driver's own record.
template <typename T>
T *ethDriverArea(ethInstanceT *eth)
{
    static_assert(sizeof(T) <= ETH_DRIVER_AREA_SIZE && alignof(T) <= 8);
    return reinterpret_cast<T *>(eth->driver);
}

extern ethInstanceT *ethInstanceTable[ETH_UNIT_LIMIT];

// Makes and starts the controllers' models of this host from the board
// description (before ethconfBoardSetup); a board without controllers has none.
void ethHostModelsStart();
// 1 when `address` (host order) is the one from which a controller's
// user-mode wire of this host brings the connections of its host forwards:
// every user of the host arrives from it. Else 0.
uint32_t ethHostForwardSourceIs(uint32_t address);

// Module start-up: the module table's initialiser of module 23.
void ethModuleInit();
// The main loop's service of the ETH work word.
void ethService();

// Lookups: the instance, its interface record and configuration of unit 0..9 (or null).
ethInstanceT *ethInstanceGet(uint32_t unit);
ifRecordT *ethIfRecordGet(uint32_t unit);
ethConfigT *ethConfigGet(uint32_t unit);
uint32_t ethInstanceExists(uint32_t unit);
// A register of the instance's PHY: 1 when read; written under a mask (only
// the mask's bits change), 1 when written. 0 without the instance or a
// driver that reaches its PHY.
uint32_t ethPhyRead(uint32_t unit, uint32_t reg, uint32_t *value);
uint32_t ethPhyWrite(uint32_t unit, uint32_t reg, uint32_t value, uint32_t mask);
// 1 and the unit of the instance whose interface has that ifIndex, or 0.
uint32_t ethGetIndexByIfIndex(uint32_t ifIndex, uint32_t *unit);
// 1 and the MIB ifIndex of unit `unit`, or 0 (no such unit or instance).
uint32_t ethGetIfIndex(uint32_t unit, uint32_t *ifIndex);
const uint8_t *ethGetMacAddress(uint32_t unit);
const uint8_t *ethMacAddressByIfIndexGet(uint32_t ifIndex);
const uint8_t *ethFirstMacAddressGet();
uint32_t ethSlotExists(uint32_t unit, uint32_t slot);
uint32_t ethStatsRefreshByIfIndex(uint32_t ifIndex);
// Request 1 of an existing instance goes to its driver's control operation
// (the TSEC and FEC stop the controller and ask for a reset); others do nothing.
void ethDriverControl(uint32_t unit, uint32_t request);
// ETH_MTU_SET, ETH_MTU_NO_INSTANCE, or ETH_MTU_RANGE with the range
// written to the outputs.
inline constexpr uint32_t ETH_MTU_SET = 0;
inline constexpr uint32_t ETH_MTU_NO_INSTANCE = 1;
inline constexpr uint32_t ETH_MTU_RANGE = 2;
uint32_t ethMtuSet(ifRecordT *record, uint32_t mtu, uint32_t *minimum, uint32_t *maximum);
// "set int=eth<u> mtu=<m>" for every instance whose MTU is not 1500.
void ethMtuConfigWrite(uint16_t handle);
// Copies eight traffic counters of eth0 (32 bytes, host order); FALSE
// (record untouched) when there is no eth0.
bool ethEntropySample(uint8_t record[ETH_ENTROPY_SAMPLE_SIZE]);

// Attachment.
void ethProtocolAttach(ethProtocolAttachT *request);
void ethProtocolDetach(uint32_t slot, uint32_t unit);
// The display name of an attachment's discriminator ("IP", "ARP", "All
// Ethernet ", ...), "-" padded when the table has none.
const char *ethProtocolNameGet(uint32_t encapsulation, uint32_t key, uint16_t protocolId, uint32_t allTypes);
// Further unicast station addresses of an attachment: frames to them are
// delivered to it. 0 done; 1 no such instance; 2 slot 32 or above, or
// empty; 3 (add) a multicast address, (delete) the address the attachment
// was made with; 4 (add) already one of its addresses, (delete) not one.
uint32_t ethStationAddressAdd(const uint8_t *address, uint32_t unit, uint32_t slot);
uint32_t ethStationAddressDelete(const uint8_t *address, uint32_t unit, uint32_t slot);
void ethMulticastAddressAdd(const uint8_t *address, uint32_t unit);
void ethMulticastAddressDelete(const uint8_t *address, uint32_t unit);
void ethMcastAllEnable(uint32_t unit);
void ethMcastAllDisable(uint32_t unit);

// Transmit: the packet belongs to ETH from the call on.
void ethTxPkt(switchPktT *packet);

// Gives a packet that ETH is done with back to its attachment's
// transmit-done callback, or frees it.
void ethTxRelease(ethInstanceT *eth, switchPktT *packet);
// TRUE for FF-FF-FF-FF-FF-FF.
bool ethIsBroadcast(const uint8_t *address);
// The address filters' CRC of a station address: the IEEE 802.3 CRC-32,
// reflected, from all ones, without the final inversion.
uint32_t ethAddressCrc(const uint8_t *address);

// Signals of the drivers (interrupt handlers, under the interrupt lock).
void ethResetRequest(ethInstanceT *eth);
void ethRxEventSignal(ethInstanceT *eth);
void ethTxReadySignal(ethInstanceT *eth);
void ethAddrChangeDone(ethInstanceT *eth);
// Sets a work bit under the interrupt lock.
void ethWorkSet(uint16_t bit);

// The link as ETH knows it: 1 up.
uint32_t ethLinkIsUp(const ethInstanceT *eth);
uint32_t ethLinkIsUpByIndex(uint32_t unit);
