// The switch instance layer: switch instances (one per packet processor),
// their driver function tables, ports and absolute port numbers, port maps,
// port-list texts, the switch settings and the switch trace.
#pragma once

#include <cstdint>

#include "utlpkt.h"
#include "utlqueue.h"
#include "utltimer.h"

struct boardRecordT;
struct ifRecordT;

inline constexpr uint32_t SWITCH_MODULE_ID = 87;
inline constexpr uint32_t SWITCH_INST_MAX = 4;
inline constexpr uint32_t SWITCH_DEV_PORT_MAX = 64;
inline constexpr uint32_t SWITCH_DRIVER_SLOTS = 173;
inline constexpr uint32_t SWITCH_DRIVER_TYPE_SWMX = 3;
inline constexpr uint32_t SWITCH_CHIP_KIND_2 = 2;
inline constexpr uint32_t SWITCH_CHIP_KIND_6 = 6;
inline constexpr uint32_t SWITCH_CONSOLE = 16;

// Results shared by the switch layer and the chip layer.
inline constexpr int32_t SWITCH_OK = 0;
inline constexpr int32_t SWITCH_ERR_NO_DEVICE = -194;
inline constexpr int32_t SWITCH_ERR_NO_PORT = -195;
inline constexpr int32_t SWITCH_ERR_BAD_CONFIG = -198;
inline constexpr int32_t SWITCH_ERR_GENERAL = -200;
inline constexpr int32_t SWITCH_ERR_PARAMETER = -62;

// Absolute port number: unit index << 8 | local port number. Every port of
// this system has unit index 0.
using absPortNumT = uint32_t;
inline constexpr absPortNumT SWITCH_PORT_START = 0x0FFFFFFF;  // a cursor before the first port
inline constexpr absPortNumT SWITCH_PORT_NONE = static_cast<absPortNumT>(-2);
inline constexpr absPortNumT SWITCH_PORT_NONE_1 = static_cast<absPortNumT>(-1);
inline constexpr uint32_t SWITCH_PORT_TABLE_SIZE = 257;
inline constexpr uint32_t SWITCH_CREATED_PORTS = 256;

// Port kind flags of the capability word, and the iterator scopes.
inline constexpr uint32_t SWITCH_KIND_10000 = 0x10000;  // a stack link port
inline constexpr uint32_t SWITCH_KIND_20000 = 0x20000;
inline constexpr uint32_t SWITCH_KIND_40000 = 0x40000;
inline constexpr uint32_t SWITCH_KIND_FLAGS = SWITCH_KIND_10000 | SWITCH_KIND_20000 | SWITCH_KIND_40000;
inline constexpr uint32_t SWITCH_CAP_REMEMBERED = 0x400;
inline constexpr uint32_t SWITCH_CAP_JUMBO = 0x800000;
inline constexpr uint32_t SWITCH_SCOPE_ALL = 2;
inline constexpr uint32_t SWITCH_SCOPE_PLAIN = 3;
inline constexpr uint32_t SWITCH_SCOPE_WITH_40000 = 4;
inline constexpr uint32_t SWITCH_SCOPE_DENSE = 5;

// The switch layer's words of a packet. They follow the packet record in
// its first buffer; the frame data start after them (at byte 424 of a
// received packet).
struct switchPktInfoT {
    uint32_t hookData;         // the receive hook's data of the source port
    uint32_t flags;            // SWITCH_PKT_* and the chip's receive flags
    uint32_t port;             // source port on receive, target device port on a per-port send
    uint32_t portMask[2];      // device ports 32..63, 0..31 of the instance it is queued on
    uint32_t spare1;           // not copied
    uint32_t untaggedMask[2];  // same layout
    uint32_t spare2;           // not copied
    uint32_t instIndex;        // set on receive
};
inline switchPktInfoT *switchPktInfo(switchPktT *packet)
{
    return reinterpret_cast<switchPktInfoT *>(packet + 1);
}
inline const switchPktInfoT *switchPktInfo(const switchPktT *packet)
{
    return reinterpret_cast<const switchPktInfoT *>(packet + 1);
}
// A copy of the packet with its switch words: every buffer from the pool,
// each frame at the same place in its buffer; nullptr when the source is
// not a sound pool packet.
switchPktT *switchPktCopy(const switchPktT *packet);

// A set of ports: five pairs of words; pair i (words 2i, 2i + 1) is
// instance i's device port mask, first word ports 32..63, second 0..31.
inline constexpr uint32_t SWITCH_PORT_MAP_WORDS = 10;
struct switchPortMapT {
    uint32_t word[SWITCH_PORT_MAP_WORDS];
};

struct switchInstanceT;
struct switchPortT;
struct switchTrunkT;
struct vlanKeyT;
struct vlanAssocT;
struct switchStaticAddrT;

// The driver function table: 173 slots, each taking the instance first; a
// result below 0 is a failure and a null slot is skipped by every caller.
using switchSlotFnT = int32_t (*)(switchInstanceT *instance);
struct switchDriverFuncsT {
    int32_t (*deviceInitialise)(switchInstanceT *instance);  // 0
    switchSlotFnT slot1;
    int32_t (*deviceActivateBist)(switchInstanceT *instance, uint32_t full);  // 2
    switchSlotFnT slot3;
    int32_t (*deviceSetHashMode)(switchInstanceT *instance, uint32_t operation, uint32_t mode);  // 4
    switchSlotFnT slots5[2];
    int32_t (*deviceStatsCopyMacCntrs)(switchInstanceT *instance);  // 7
    int32_t (*deviceResetCounters)(switchInstanceT *instance);                   // 8
    int32_t (*deviceShowConfig)(switchInstanceT *instance, uint32_t handle);      // 9
    int32_t (*deviceMakeConfigCmds)(switchInstanceT *instance, uint32_t handle);  // 10
    switchSlotFnT slots11[11];
    int32_t (*dmaTxPkt)(switchInstanceT *instance, switchPktT *first);      // 22
    int32_t (*dmaTxAbort)(switchInstanceT *instance);                       // 23
    int32_t (*dmaIsPktTxd)(switchInstanceT *instance, switchPktT *packet);  // 24
    // 25: up to *count received packets linked through next; *count becomes the number delivered.
    int32_t (*dmaGetRxdPkt)(switchInstanceT *instance, switchPktT **chain, uint32_t *count);
    int32_t (*portBitmapMake)(switchInstanceT *instance, uint32_t *pair, uint32_t devicePort);  // 26
    int32_t (*portReset)(switchInstanceT *instance, switchPortT *port, uint32_t flag);         // 27
    int32_t (*portClearLearnedAddresses)(switchInstanceT *instance, switchPortT *port);        // 28
    int32_t (*portSetOperation)(switchInstanceT *instance, switchPortT *port, uint32_t enable);  // 29
    int32_t (*portSetStpState)(switchInstanceT *instance, switchPortT *port, uint32_t stpIndex,
                               uint32_t state);                                               // 30
    switchSlotFnT slot31;
    // 32: link aggregation's hold of the port in one spanning-tree group: on forwards, off learns.
    int32_t (*portSetLacpState)(switchInstanceT *instance, switchPortT *port, uint32_t state, uint32_t stpIndex);
    int32_t (*portSetMode)(switchInstanceT *instance, switchPortT *port, uint32_t mode);  // 33
    switchSlotFnT slots34[4];
    int32_t (*portSetLearnMode)(switchInstanceT *instance, switchPortT *port, uint32_t mode);  // 38
    // 39: the port's authorisation state in the chips, SWITCH_PORT_AUTH_* (swiportauth.h).
    int32_t (*portSetAuthState)(switchInstanceT *instance, switchPortT *port, uint32_t state);
    switchSlotFnT slot40;
    int32_t (*portLinkStateUpdate)(switchInstanceT *instance);  // 41
    switchSlotFnT slots42[4];
    void (*portShowPort)(switchInstanceT *instance, switchPortT *port, uint32_t handle);      // 46
    void (*portShowCounters)(switchInstanceT *instance, switchPortT *port, uint32_t handle);  // 47
    switchSlotFnT slots48[3];
    int32_t (*jumboSet)(switchInstanceT *instance, uint32_t enable);  // 51
    switchSlotFnT slots52[5];
    // 57: indicator (0, 1) of the port's LED entry forced (on or off) or given back to the chip.
    int32_t (*portLedSet)(switchPortT *port, uint32_t entry, uint32_t indicator, uint32_t forced, uint32_t on);
    switchSlotFnT slots58[3];
    int32_t (*trunkGroup)(switchInstanceT *instance, switchTrunkT *trunk, uint32_t action, uint32_t *groupId,
                          uint32_t value);                                                               // 61
    int32_t (*trunkPort)(switchInstanceT *instance, switchTrunkT *trunk, absPortNumT port, uint32_t action);  // 62
    int32_t (*trunkGetMasterPort)(switchInstanceT *instance, switchTrunkT *trunk, absPortNumT *master);  // 63
    int32_t (*vlanCreate)(switchInstanceT *instance, const vlanKeyT *key, uint32_t type, uint32_t noLists);  // 64
    int32_t (*vlanDestroy)(switchInstanceT *instance, const vlanKeyT *key, uint32_t type);                  // 65
    int32_t (*vlanSetStp)(switchInstanceT *instance, uint32_t vid, uint32_t stpId);                         // 66
    int32_t (*vlanSetPortMap)(switchInstanceT *instance, const vlanKeyT *key, const switchPortMapT *untagged,
                              const switchPortMapT *tagged);                                              // 67
    int32_t (*vlanPortSetTagging)(switchInstanceT *instance, uint32_t vid, uint32_t word2, uint32_t word3);  // 68
    int32_t (*vlanCheckAddAssoc)(switchInstanceT *instance, const vlanAssocT *rule, absPortNumT port);      // 69
    int32_t (*vlanAddAssoc)(switchInstanceT *instance, const vlanKeyT *key, const vlanAssocT *rule);        // 70
    int32_t (*vlanDeleteAssoc)(switchInstanceT *instance, const vlanKeyT *key, const vlanAssocT *rule);     // 71
    int32_t (*vlanGetMaxNumVlans)(switchInstanceT *instance);                                                // 72
    int32_t (*vlanGetHighestVlanId)(switchInstanceT *instance);                                              // 73
    int32_t (*vlanGetBitmaps)(switchInstanceT *instance, uint32_t vid);                                      // 74
    int32_t (*vlanPrivateSetPorts)(switchInstanceT *instance, const switchPortMapT *privateMap,
                                   const switchPortMapT *uplinkMap, uint32_t enable);                       // 75
    int32_t (*vlanNestedEnable)(switchInstanceT *instance, uint32_t on);                                     // 76
    int32_t (*vlanSetEtherType)(switchInstanceT *instance, uint32_t etherType);                              // 77
    int32_t (*vlanAddNestedPort)(switchInstanceT *instance, switchPortT *port, uint32_t role);               // 78
    int32_t (*vlanDeleteNestedPort)(switchInstanceT *instance, switchPortT *port);                           // 79
    int32_t (*stpCreate)(switchInstanceT *instance, uint32_t stpIndex);   // 80
    int32_t (*stpDestroy)(switchInstanceT *instance, uint32_t stpIndex);  // 81
    switchSlotFnT slot82;
    int32_t (*stpDeletePorts)(switchInstanceT *instance, const switchPortMapT *map, uint32_t value,
                              uint32_t stpIndex);  // 83
    int32_t (*macStaticCpuAdd)(const uint8_t *mac, uint32_t vid);                                // 84
    int32_t (*macStaticCpuDelete)(const uint8_t *mac, uint32_t vid);                             // 85
    int32_t (*macAdd)(switchInstanceT *instance, const uint8_t *mac, uint32_t vid, absPortNumT port,
                      uint32_t isStatic, uint32_t discard, uint32_t sourceCommand);              // 86
    int32_t (*macDelete)(switchInstanceT *instance, const uint8_t *mac, uint32_t vid);           // 87
    int32_t (*macDeleteAll)(switchInstanceT *instance, uint32_t staticToo);                     // 88
    int32_t (*macDeleteAllByPort)(switchInstanceT *instance, absPortNumT port, uint32_t staticToo);  // 89
    int32_t (*macDeleteAllByPortMapSwitch)(switchInstanceT *instance, const uint32_t *pair,
                                           uint32_t staticToo);                                 // 90
    int32_t (*macDeleteAllByVlan)(switchInstanceT *instance, uint32_t vid, uint32_t staticToo);  // 91
    int32_t (*macDeleteAllByVlanAndPort)(switchInstanceT *instance, uint32_t vid, absPortNumT port,
                                         uint32_t staticToo);                                   // 92
    int32_t (*macDeleteAllByTrunk)(switchTrunkT *trunk, uint32_t staticToo);                    // 93
    int32_t (*macGetPortNum)(switchInstanceT *instance, const uint8_t *mac, uint32_t vid,
                             absPortNumT *port);                                                // 94
    int32_t (*macLearningSet)(switchInstanceT *instance, uint32_t enable);                      // 95
    switchSlotFnT slot96;
    int32_t (*macAgeingTimerSet)(switchInstanceT *instance, uint32_t action, uint32_t seconds,
                                 uint32_t checkOnly);                                           // 97
    switchSlotFnT slots98[51];
    int32_t (*bcscRateLimitsSetAll)(switchInstanceT *instance, const uint32_t *pair, uint32_t bcLimit,
                                    uint32_t multicast, uint32_t dlfLimit, uint32_t skip);       // 149
    switchSlotFnT slots150[12];
    int32_t (*slot162)(switchInstanceT *instance);  // 162
    switchSlotFnT slots163[10];
};
static_assert(sizeof(switchDriverFuncsT) == SWITCH_DRIVER_SLOTS * sizeof(void *));

// The driver-install record of a device configuration.
struct switchDriverRecordT {
    uint32_t installed;
    uint32_t spare[5];
};

// The device configuration record of one packet processor: the board
// template part, then the chip layer's part.
inline constexpr uint32_t SWITCH_CHIP_WORDS = 47;
struct switchDevConfigT {
    uint32_t configKind;
    uint32_t boardType;
    uint8_t unitNumber;
    uint8_t instIndex;
    uint16_t bayId;
    uint16_t portCount;
    uint16_t portSlotCount;
    uint32_t cpuDevPort;
    uint32_t driverType;
    uint32_t chipKind;
    uint32_t deviceClass;
    switchPortT *ports[SWITCH_DEV_PORT_MAX];
    uint32_t localPort[SWITCH_DEV_PORT_MAX];
    uint32_t displayNum[SWITCH_DEV_PORT_MAX];
    switchDriverRecordT *driverRecord;
    uint32_t boardKind;                // the board record's kind
    uint32_t chip[SWITCH_CHIP_WORDS];  // the chip layer's words
    void *mxDynPt;                     // the chip layer's per-device record
};

// The CPU port's counters by position.
inline constexpr uint32_t SWITCH_MIB_TX_QUEUED = 0;
inline constexpr uint32_t SWITCH_MIB_TX_DISCARDED = 1;
inline constexpr uint32_t SWITCH_MIB_TX_LOST_INT = 2;
inline constexpr uint32_t SWITCH_MIB_TX_QUEUE_LENGTH = 4;
inline constexpr uint32_t SWITCH_MIB_RX_PACKETS = 5;
inline constexpr uint32_t SWITCH_MIB_RX_DISCARDED = 6;   // taken off a ring and dropped: not a frame for the layer
inline constexpr uint32_t SWITCH_MIB_RX_SKIPPED = 7;
inline constexpr uint32_t SWITCH_MIB_RX_DESCRIPTORS_EXHAUSTED = 8;  // receive-error recoveries of a queue
inline constexpr uint32_t SWITCH_MIB_RX_QUEUE_LENGTH = 9;
struct switchCpuPortMibT {
    uint32_t counter[24];
};

inline constexpr uint32_t SWITCH_TX_CLASSES = 8;
using switchRxHookT = void (*)(switchPktT *packet);

// A switch instance: one packet processor with its ports, CPU transmit
// queue, timers and driver table.
struct switchInstanceT {
    uint8_t index;
    uint32_t driverType;
    uint32_t chipKind;
    uint32_t deviceClass;
    uint32_t failed;
    uint32_t flowControl;
    uint32_t hookData[SWITCH_DEV_PORT_MAX];
    uint32_t hookEnable[SWITCH_DEV_PORT_MAX];
    switchRxHookT rxHook;
    uint32_t debugFlags;
    uint32_t debugHandle;
    utlTimerT debugTimer;
    uint32_t debugTimeout;
    uint32_t boardType;
    uint32_t unitIndex;
    utlQueueT txQueue;  // packets in class order; ring through next and prev
    uint8_t txFlushRequest;
    uint8_t txDmaFull;
    uint8_t txReaped;
    uint8_t txTimerRunning;
    switchPktT *prioTail[SWITCH_TX_CLASSES];
    switchPktT *handOff;  // the last packet given to the chip
    utlTimerT lostTxTimer;
    switchCpuPortMibT *cpuPortMib;
    switchCpuPortMibT cpuPortMibRecord;
    uint32_t countersPending;
    utlTimerT countersTimer;
    switchPortMapT portMap;
    switchPortMapT portMap2;
    uint32_t activeMask[2];  // ports 32..63, ports 0..31
    uint32_t absPort[SWITCH_DEV_PORT_MAX];
    uint16_t portCount;
    uint16_t portSlotCount;
    uint8_t linkUpdatePending;
    uint32_t cpuDevPort;
    uint32_t lastLinkUpdate;
    utlTimerT linkUpdateTimer;
    uint32_t rateLimitWord;
    uint8_t rateLimitByte;
    uint32_t mirrorPort;
    uint32_t mirrorEnabled;
    uint32_t deviceReady;
    switchDriverFuncsT rtn;
    switchDevConfigT *dev;
    uint32_t hash[3];
    uint32_t hashL3Disabled;  // non-zero: the layer-3 fields are left out of the hash
    uint32_t hashL4Disabled;  // non-zero: the layer-4 fields are left out of the hash
    uint8_t bcscIncludesMulticast;  // the broadcast limit counts multicast too
    uint32_t egressLimitSupported;  // the ports have an egress rate limit
    uint16_t stpCapacity;           // spanning-tree instances the device supports
};

// The port record.
inline constexpr uint32_t SWITCH_PORT_HASH_BUCKETS = 256;
inline constexpr uint32_t SWITCH_PORT_DESCRIPTION_SIZE = 64;
// A plugged XFP's identification texts.
struct switchXfpIdT {
    char vendorName[17];
    char partNumber[17];
    char serialNumber[17];
    char dateCode[9];
};
struct xcvrControlInfoT;
struct switchPort2T {
    void *bucket[SWITCH_PORT_HASH_BUCKETS];
    uint32_t count;
};
inline constexpr uint32_t SWITCH_LINK_MODE_ENABLE = 1;
inline constexpr uint32_t SWITCH_LINK_MODE_DISABLE = 2;
// A port's LED entry: the LED's identity (0xFFFFFFFF a free entry) and,
// per indicator, whether it is forced and to which value (0 off, 1 on).
inline constexpr uint32_t SWITCH_PORT_LEDS = 2;
inline constexpr uint32_t SWITCH_LED_FREE = 0xFFFFFFFF;
struct switchLedPairT {
    uint32_t forced;
    uint32_t value;
};
struct switchPortLedT {
    uint32_t id;
    uint8_t kind;
    uint32_t word;
    switchLedPairT pair[2];
};
struct switchPortT {
    absPortNumT absPort;
    uint32_t displayNum;
    switchInstanceT *switchInstPt;
    ifRecordT *ifEntry;
    uint8_t instIndex;
    uint32_t portOnDevice;
    uint8_t boardNumber;
    uint8_t media;
    uint8_t fixedSpeed;
    uint8_t mediaThird;
    switchPortMapT ownMap;
    uint32_t timeStamp;
    uint8_t taggedMember;
    uint8_t untaggedMember;
    uint16_t taggedCount;
    uint16_t untaggedCount;
    uint8_t enabled;
    uint8_t mirrorPortFlag;
    uint8_t gigCapable;
    uint8_t tenGigCapable;
    uint8_t trunkMember;
    char trunkName[17];
    void *trunk;
    uint32_t flowControl;
    uint32_t acceptable;
    uint32_t ingressFilter;
    uint8_t ingressFilterUser;
    uint32_t bandwidth[2];
    uint32_t mirroring;
    uint32_t cfgSpeed;
    uint32_t cfgDuplex;
    uint32_t autonegAtSpeed;
    uint32_t masterSlave;
    uint32_t autoneg;
    uint32_t flowControlValue;
    uint32_t maxFrameSize;
    uint32_t learnLimit;
    uint32_t relearn;
    uint32_t intrusionAction;
    uint32_t security[5];
    utlTimerT intrusionTimer;
    uint32_t intrusionCount;
    void *addressHash[SWITCH_PORT_HASH_BUCKETS];
    uint32_t siModeAct;  // the status word
    uint32_t siModeReq;  // the mode word
    uint32_t defaultMode;
    uint32_t capability;
    uint32_t resetHold;
    uint32_t debugModes;
    uint32_t debugHandle;
    uint32_t debugWord;
    utlTimerT debugTimer;
    uint32_t counters[24];
    utlTimerT linkUpTimer;
    switchPort2T *port2;
    uint32_t maxSpeedClass;
    uint8_t thrashAction[2];
    uint8_t vlanDisableTrap;
    uint32_t nestedType;
    uint8_t egressQueueEnable[8];
    uint32_t portGroup;
    uint8_t modulePort;  // 1: the port of a plug-in module
    uint8_t mac[6];      // a module port's own address: the unit MAC
    uint32_t bcscRateLimit;  // the broadcast limit in force (0 none)
    uint32_t learnedCount;   // addresses learned on the port, against its learn limit
    uint8_t learnState;      // 1 while the chips learn on the port
    uint8_t gbicPort;         // an SFP/GBIC cage without a copper PHY of its own
    uint8_t xcvrPresent;      // a transceiver is plugged into the cage
    uint8_t linkPollAllowed;  // the port may join the chip layer's link-update set
    uint8_t fibreGigMode;     // the fibre PHY's forced-gigabit bit is set
    uint32_t modeApplied;     // 1 once the chip layer applied a mode
    char description[SWITCH_PORT_DESCRIPTION_SIZE];  // empty: none
    uint8_t xcvrIdentified;   // the plugged transceiver's identification was read
    uint8_t xcvrTxRetry;      // the transmitter's last switch failed: the poll repeats it
    uint8_t noPhyInfo;        // the port display shows no PHY registers
    uint8_t lockedByCommand;  // learning locked by command
    uint8_t thrashDetected;   // address-learn thrashing seen on the port
    uint8_t vlanStatusTrap;
    uint32_t disabledByThrash;
    uint32_t egressRateLimit;  // Kb/s, 0 none
    uint32_t thrashTimeout;    // seconds, 0 none
    utlTimerT thrashTimer;
    const uint8_t *thrashPerVlan;  // a byte per VID, non-zero thrashing there; null none
    uint8_t *sfpIdPt;              // the SFP's serial-ID bytes from byte 4 on; null none
    const switchXfpIdT *xfpIdPt;   // null none
    // Transceiver management (swmxgbic.h): the port's control record, its
    // XFP cage's serial-ID buffer (the data from byte 4 on; null none), the
    // LED state last written and whether the module is copper.
    xcvrControlInfoT *xcvrControlInfoPt;
    uint8_t *xfpBufferPt;
    uint8_t xcvrLedState;
    uint8_t xcvrCopper;
    uint32_t linkMode;       // SWITCH_LINK_MODE_*: what taking the port down does to its link
    uint8_t learnLocked;     // 1: no more sources learnt, new ones are intrusions
    uint8_t securityDisabled;  // 1: taken down by port security
    uint8_t hybridActive;    // 1 while a multi-speed module runs the port: its link and speed are the module's
    uint8_t ledCount;        // LED entries in use, at most SWITCH_PORT_LEDS
    switchPortLedT led[SWITCH_PORT_LEDS];
    uint32_t linkDownTrigger;  // the trigger a link loss raises (0 none)
    uint32_t linkUpTrigger;    // the trigger a link gain raises (0 none)
    switchStaticAddrT *staticList;  // the port's static address entries, by index
    uint32_t staticListCount;
    uint8_t multicastModeSet;  // 0: the default mode B; 1: multicastMode holds the mode
    uint8_t multicastMode;     // SWITCH_MULTICAST_MODE_A..C
};

// ---------------------------------------------------------------- instances

extern switchInstanceT *switchInstTable_g[SWITCH_INST_MAX];
extern switchInstanceT *switchInstDormant_g[SWITCH_INST_MAX];
extern uint32_t switchInstBoardType_g[SWITCH_INST_MAX];
extern uint32_t switchLastInstIndex_g;
// Microseconds the deferred hardware route updates are held back after the last one queued.
extern uint32_t switchHwLearnDelay_g;

// The unit MAC address at bytes 12..17 of the identity record.
struct swiIdentityT {
    uint8_t reserved[12];
    uint8_t mac[6];
};

// Makes the device configuration records and port records of one board.
void swiConfig(const boardRecordT *board, const swiIdentityT *identity, uint32_t flags);
// Forgets every configured device and port record (with the board records).
void switchConfigClear();
// The front-panel position (0..11) of device port k on a bay board of
// `boardType`; -1 for other boards or k of 12 or more. Tools that name
// device ports map them with it.
int32_t switchBayPortPosition(uint32_t boardType, uint32_t devicePort);
// The description of a board type as the GUI shows it: its model name and
// description texts, its port count, its packet processors (1, 2 or 4) and
// the display number of its last port. 1 when the board type is known, 0
// (nothing stored) otherwise.
uint32_t switchBoardDescGet(uint32_t boardType, const char **model, const char **description, uint32_t *ports,
                            uint32_t *devices, uint32_t *lastPort);
// Module 87's initialiser.
void switchInitialise();
// Installs the module's numbered message texts.
void switchMsgTableInstall();
inline constexpr uint32_t SWITCH_MSG_NO_FREE_RESOURCE = 403;  // "Insufficient free resource for the %s"
uint32_t switchInstanceIndexAlloc(uint32_t position);
void switchCreateInstance(uint32_t index);
void switchStartInstance(uint32_t index, uint32_t flags);
int32_t switchFinaliseDriverConfig();
int32_t switchDriverFuncsInstall(switchInstanceT *instance);
int32_t switchDriverFuncsRemove(switchInstanceT *instance);
void *switchInstGetMxDynPt(switchInstanceT *instance);
// 1 when an instance of that number exists (active or dormant); stores the index.
uint32_t switchInstanceFind(uint32_t unit, uint32_t number, uint32_t *index);
switchPortMapT *switchInstPortMapGet(switchInstanceT *instance);
uint32_t switchInstanceDisplayNum(uint32_t index);
switchDevConfigT *switchDevConfigGet(uint32_t index);
// The unit MAC address the settings hold.
const uint8_t *switchGetMacAddress();

// ---------------------------------------------------------------- ports

switchPortT *switchPortGet(absPortNumT port);
uint32_t switchPortGetDisplayNum(absPortNumT port);
absPortNumT switchPortGetAbsPortNum(uint32_t displayNum);
uint32_t switchPortIsValid(absPortNumT port);
uint32_t switchPortIsAbsent(absPortNumT port);
int32_t switchPortGetIndex(absPortNumT port);
uint32_t switchPortIsOnInstance(uint32_t index, absPortNumT port);
uint32_t switchPortGetDevNum(absPortNumT port, uint32_t *index);
uint32_t switchPortGetDevPort(absPortNumT port, uint32_t *devicePort, uint32_t *index);
absPortNumT switchInstGetPortNum(uint32_t index, uint32_t n);
uint32_t switchInstGetFirstPort(uint32_t index, absPortNumT *port);
uint32_t switchInstGetLastPort(uint32_t index, absPortNumT *port);
uint32_t switchPortGetIfIndex(absPortNumT port, uint32_t *ifIndex);
// 1 and the first port of scope 3 whose interface has that index; 0 when none.
uint32_t switchPortFindByIfIndex(uint32_t ifIndex, absPortNumT *port);
uint32_t switchPortGetOperStatus(absPortNumT port);
// 1 and the next port of the scope after the cursor (both set); 0 at the end.
uint32_t switchPortGetNext(uint32_t scope, absPortNumT *cursor, absPortNumT *port);
uint32_t switchPortGetNextIncDormant(uint32_t scope, absPortNumT *cursor, absPortNumT *port);
uint32_t switchPortIsEnabled(absPortNumT port);
uint32_t switchPortIsLinkUp(absPortNumT port);
uint32_t switchPortGetSpeedMbps(absPortNumT port);
uint32_t switchPortIsKind10000(absPortNumT port);
// As switchInstGetPortNum into *port (0 for none), then switchPortIsValid of it.
uint32_t switchInstGetValidPortNum(uint32_t index, uint32_t n, absPortNumT *port);
// The same over the dormant instance too; 1 when the port exists without kind 0x20000.
uint32_t switchInstGetPortNumIncDormant(uint32_t index, uint32_t n, absPortNumT *port);
// 2 full, 1 half duplex by the status word.
uint32_t switchPortGetDuplex(absPortNumT port);
// 1 (10), 2 (100), 3 (1000) or 4 (10000 Mbit/s) by the status word.
uint32_t switchPortGetSpeedClass(absPortNumT port);
uint32_t switchPortIsGigCapable(absPortNumT port);
uint32_t switchPortIs10GigCapable(absPortNumT port);
uint32_t switchPortIsFastOnly(absPortNumT port);
// The trunk member byte; a missing port is an error report and 0.
uint32_t switchPortInTrunk(absPortNumT port);
// 1 and the trunk's name (at most size - 1 characters); 0 outside a trunk.
uint32_t switchPortGetTrunkName(absPortNumT port, char *name, uint32_t size);
uint32_t switchPortIsMirrorPort(absPortNumT port);
uint32_t switchPortIsMirrored(absPortNumT port);
uint32_t switchPortGetIngressFilter(absPortNumT port);
uint32_t switchPortGetAcceptable(absPortNumT port);
// 0 and the member flag (member may be null); -200 for no port.
int32_t switchPortIsTagged(absPortNumT port, uint8_t *member);
int32_t switchPortIsUntagged(absPortNumT port, uint8_t *member);
// 1 when kind flags 0x20000 and 0x40000 are both set.
uint32_t switchPortIsExtendedKind(absPortNumT port);
int32_t switchPortGetNestedType(absPortNumT port, uint32_t *type);
int32_t switchPortSetPortGroup(absPortNumT port, uint32_t group);
int32_t switchPortGetPortGroup(absPortNumT port, uint32_t *group);
void switchPortTableInitialise();
void switchPortDisplayListAdd(switchPortT *record);
void switchPortInitialise(switchInstanceT *instance, absPortNumT port, uint32_t devicePort);
absPortNumT switchGetLastPortNum();

// ---------------------------------------------------------------- port maps

switchPortMapT *switchPortMapClear(switchPortMapT *map);
void switchPortMapCopy(const switchPortMapT *source, switchPortMapT *destination);
const switchPortMapT *switchPortMapAnd(const switchPortMapT *a, const switchPortMapT *b, switchPortMapT *out);
const switchPortMapT *switchPortMapOr(const switchPortMapT *a, const switchPortMapT *b, switchPortMapT *out);
void switchPortMapMerge(const switchPortMapT *source, switchPortMapT *destination);
void switchPortMapNot(const switchPortMapT *map, switchPortMapT *out);
void switchPortMapSubtract(const switchPortMapT *remove, switchPortMapT *from);
uint32_t switchPortMapEqual(const switchPortMapT *a, const switchPortMapT *b);
uint32_t switchPortMapIsEmpty(const switchPortMapT *map);
uint32_t switchPortMapIntersects(const switchPortMapT *a, const switchPortMapT *b);
void switchPortMapAddPort(switchPortMapT *map, absPortNumT port);
void switchPortMapRemovePort(switchPortMapT *map, absPortNumT port);
uint32_t switchPortMapIsMember(const switchPortMapT *map, absPortNumT port);
// 0 and the cursor at the next member; 1 when there is none.
uint32_t switchPortMapGetNextPort(const switchPortMapT *map, absPortNumT *cursor);
uint32_t switchPortMapCountPorts(const switchPortMapT *map);
// Every port present on the switch's instances.
void switchPortMapAllGet(switchPortMapT *map);
// The member ports whose enabled byte is 0.
uint32_t switchPortMapCountDisabled(const switchPortMapT *map);
// The member ports (into *total) and those whose link is down or which are
// disabled (into *failed).
void switchPortMapCountFailed(const switchPortMapT *map, uint32_t *total, uint32_t *failed);
// The member ports that are not taken out of the VLAN (0 for a VID of 4095 or more).
uint32_t switchPortMapCountVlanDisabled(const switchPortMapT *map, uint32_t vid);
// Drops the queued ARP entries, static ones too, of every member port of scope 3.
void switchPortMapArpFlush(const switchPortMapT *map);
// Clears the bits of device ports without a valid port, and all from the port count up.
void switchInstMaskValidPorts(uint32_t index, uint32_t *pair);
// Prints the map's port-list text to the handle; what the print returned (0 for a null map).
uint32_t switchPrintPortMap(const switchPortMapT *map, uint32_t handle);
// Writes the MIB PortList (at most `size` octets) and its length.
void switchPortMapToMibPortList(const switchPortMapT *map, uint8_t *buffer, uint32_t size, uint32_t *length);
uint32_t switchPortMapInstanceHasPorts(uint32_t index, const switchPortMapT *map);
uint32_t switchPortMapInstanceMask(uint32_t index, const switchPortMapT *map, const uint32_t *mask, uint32_t *out);
void switchPortMapInstanceAnd(uint32_t index, const switchPortMapT *map, const switchPortMapT *mask, uint32_t *out);
extern const switchPortMapT switchPortMapEmpty_g;

// ---------------------------------------------------------------- port VLAN properties

inline constexpr uint32_t SWITCH_VID_COUNT = 4095;
// The ports taken out of a VLAN in the hardware, for any reason (VID 0..4094);
// nullptr for another VID.
switchPortMapT *switchVlanDisabledMapGet(uint32_t vid);
void switchVlanDisabledMapsClear();

// ---------------------------------------------------------------- trunk limits

// The base board's limits: trunk groups and ports per trunk (0 before it is configured).
uint32_t switchTrunkMaxGroupsGet();
uint32_t switchTrunkMaxPortsGet();
// 1 while fewer trunk groups exist than the base board allows.
uint32_t switchTrunkCanCreate();
void switchTrunkLimitsSet(uint32_t groups, uint32_t ports);

// ---------------------------------------------------------------- port-list texts

// Each text maker writes at most size - 1 characters and a terminator.
inline constexpr uint32_t SWITCH_PORT_STRING_LIMIT = 2000;
uint32_t switchMakePortString(const switchPortMapT *map, char *text, uint32_t size);
uint32_t switchMakePortStringIncDormant(const switchPortMapT *map, char *text, uint32_t size, uint32_t scope);
// `marked` is the map of ports written with "#".
void switchMakePortStringMarked(const switchPortMapT *map, const switchPortMapT *marked, char *text, uint32_t size);
struct switchPortMapValueT {
    switchPortMapT map;
    uint32_t value;
};
inline constexpr uint32_t SWITCH_PORT_VALUE_NONE = 99;
uint32_t switchMakePortValueString(const switchPortMapValueT *const values[5], char *text, uint32_t size);
// The ports of every instance (scope 5, with a port record) by their
// relation to the QoS policy: map1 no policy (value 0), map2 this policy (1), map3
// another policy (9). The caller clears the maps first.
struct qosPolicyT;
void switchPortMapsByQosPolicy(const qosPolicyT *policy, switchPortMapValueT *map1, switchPortMapValueT *map2,
                               switchPortMapValueT *map3);
// The maps of a 0/1/9 value list: out1 and out9 copies of the given maps,
// out0 every present port (scope 3) in neither of them.
uint32_t switchPortMapsForValueString(const switchPortMapT *value1, const switchPortMapT *value9,
                                      switchPortMapT *out0, switchPortMapT *out1, switchPortMapT *out9);

// ---------------------------------------------------------------- settings

struct switchSettingsT {
    uint8_t mac[6];
    uint32_t ageingTime;
    uint32_t ageingEnabled;
    uint32_t learningEnabled;
    uint32_t debugFlags;
    uint32_t spare1;
    uint32_t flowControlJamming;
    uint32_t stpForwarding;
    uint32_t jumbo;
    uint8_t priorityQueue[8];
    uint32_t stpLimitEnabled;
    uint32_t stpLimit;
    uint32_t ipVlanIntfLimit;
    uint32_t spare2;
    uint32_t ip4McSwitching;
    uint32_t ip4McStatus;
    uint32_t ip4McConfig[5];
    uint16_t tpid;
    uint32_t nestedVlanMode;
    uint32_t ip6HwWord;
    uint32_t mldHwWord;
    uint32_t enhancedMode;
    uint32_t cpuTxPriorityGiven;
    int32_t cpuTxPriority;
    uint32_t cpuTxQueueGiven;
    int32_t cpuTxQueue;
    uint8_t thrashLimit;
};
extern switchSettingsT switchSettings_g;
void switchSettingsDefaultsSet();
uint32_t switchAgeingTimeGet();
uint32_t switchAgeingEnabledGet();
uint32_t switchStpLimitEnabledGet();
uint32_t switchIpVlanIntfLimitGet();
uint32_t switchEnhancedModeGet();
uint8_t switchThrashLimitGet();
// Stores the MAC thrash limit and has the chip layer refill its per-hash
// tokens; the chip layer's result (below 0 a failure).
int32_t switchThrashLimitSet(uint8_t limit);

// ---------------------------------------------------------------- boot options ("switch.ins")

inline constexpr uint32_t SWITCH_BOOT_OPTIONS_SIZE = 336;
// The largest "switch.ins" a save will rewrite (its tail kept).
inline constexpr uint32_t SWITCH_BOOT_FILE_MAX = 2048;
inline constexpr uint32_t SWITCH_BOOT_ACCEL_MODE = 4;
inline constexpr uint32_t SWITCH_BOOT_ACCEL_DEVICE = 8;
inline constexpr uint32_t SWITCH_BOOT_PERSISTENT = 60;
inline constexpr uint32_t SWITCH_BOOT_DEBUG_DEVICE = 64;
inline constexpr uint32_t SWITCH_BOOT_DEBUG_SETTINGS = 68;
inline constexpr uint32_t SWITCH_BOOT_DEBUG_TIMEOUT = 72;
inline constexpr uint32_t SWITCH_BOOT_TRACE_DEPTH = 76;
inline constexpr uint32_t SWITCH_BOOT_TRACE_SCOPE = 80;
inline constexpr uint32_t SWITCH_BOOT_SCOPE_SIZE = SWITCH_BOOT_OPTIONS_SIZE - SWITCH_BOOT_TRACE_SCOPE;
struct switchBootOptionsT {
    uint8_t image[SWITCH_BOOT_OPTIONS_SIZE];  // big-endian words at the offsets above
};
extern switchBootOptionsT switchBootOptions_g;
uint32_t switchBootWordGet(const switchBootOptionsT *record, uint32_t offset);
void switchBootWordSet(switchBootOptionsT *record, uint32_t offset, uint32_t value);
void switchBootOptionsDefaults(switchBootOptionsT *record);
// 0, 1 with no file (defaults, length 0), -200 on an open or read error.
int32_t switchBootOptionsRead(switchBootOptionsT *record, uint32_t *length);
// 0 or -200; a file longer than the record keeps its tail; a file longer
// than SWITCH_BOOT_FILE_MAX is refused and left as it is.
int32_t switchBootOptionsWrite(const switchBootOptionsT *record);
void switchBootOptionsLoad();
int32_t switchBootOptionsSave();
// The file the boot options live in: NVS when the unit has it.
const char *switchBootOptionsFileName();
// Replaces the query whether the unit has NVS (nullptr puts the file
// service's answer back).
void switchBootNvsPresenceSet(bool (*present)());
