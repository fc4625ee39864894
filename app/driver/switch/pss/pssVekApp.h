// The SDK application layer: it brings the board's packet processors, fabric
// adapters and crossbars up through the kit's stages (general
// initialisation, phase 1, phase 2, logical and library initialisation),
// directed by the board table and the routine record each board fills in,
// and keeps the device information store, the device map and the
// initialisation parameter store the rest of the adaptation reads.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_host.h"
#include "switchkit_init.h"
#include "switchkit_status.h"

inline constexpr uint32_t VEK_APP_MAX_DEVICES = 128;
// A device map entry that names no device.
inline constexpr uint8_t VEK_APP_DEV_NONE = 0x7F;
// The device number under which a parameter holds for every device.
inline constexpr uint32_t VEK_APP_ALL_DEVICES = 128;
// `vekAppPciDevNextGet`: no further packet processor on the bus.
inline constexpr GT_STATUS VEK_APP_NO_MORE_DEVICES = 0x0C;
// `vekAppParamGet`: no entry of that id and device.
inline constexpr GT_STATUS VEK_APP_PARAM_NOT_FOUND = 0x0D;

// The library-initialisation record: 45 words, words 1 and 16 holding
// two 16-bit halves (the first half at the lower address).
struct vekAppLibParamsT {
    std::array<uint32_t, 45> words;
};

// The routine record a board fills in; a null slot skips its step (slots
// 16 and 17: the built-in register lists by device type are used).
struct vekAppBoardFuncsT {
    GT_STATUS (*deviceCountsGet)(uint8_t revision, uint8_t *numPp, uint8_t *numFa, uint8_t *numXbar,
                                 uint32_t *regListVariant);
    GT_STATUS (*coreParams1Get)(uint8_t revision, kitCorePhase1ParamsT *params);
    GT_STATUS (*xbarCoreParams1Get)(uint8_t revision, kitXbarCorePhase1ParamsT *params);
    GT_STATUS (*ppParams1Get)(uint8_t revision, uint8_t device, kitPpPhase1ParamsT *params);
    GT_STATUS (*faParams1Get)(uint8_t revision, uint8_t device, kitFaPhase1ParamsT *params);
    GT_STATUS (*xbarParams1Get)(uint8_t revision, uint8_t device, kitXbarPhase1ParamsT *params);
    GT_STATUS (*afterPhase1)(uint8_t revision);
    GT_STATUS (*coreParams2Get)(uint8_t revision, kitCorePhase2ParamsT *params);
    GT_STATUS (*ppParams2Get)(uint8_t revision, uint8_t device, kitPpPhase2ParamsT *params);
    GT_STATUS (*faParams2Get)(uint8_t revision, uint8_t device, kitFaPhase2ParamsT *params);
    GT_STATUS (*xbarParams2Get)(uint8_t revision, uint8_t device, kitXbarPhase2ParamsT *params);
    GT_STATUS (*afterPhase2)(uint8_t revision);
    GT_STATUS (*sysLogicalParamsGet)(uint8_t revision, kitSysLogicalParamsT *params);
    GT_STATUS (*ppLogicalParamsGet)(uint8_t revision, uint8_t device, kitPpLogicalParamsT *params);
    GT_STATUS (*libParamsGet)(uint8_t revision, vekAppLibParamsT *params);
    GT_STATUS (*afterLogicalInit)(uint8_t revision);
    GT_STATUS (*ppRegListGet)(uint8_t revision, uint8_t device, const kitRegListEntryT **list,
                              uint32_t *count);
    GT_STATUS (*faRegListGet)(uint8_t revision, uint8_t device, const kitRegListEntryT **list,
                              uint32_t *count);
    // Slots 18 to 21: never used.
    std::array<void (*)(), 4> unused;
};

using vekAppBoardRoutineT = GT_STATUS (*)(uint8_t revision, vekAppBoardFuncsT *funcs);

inline constexpr uint32_t VEK_APP_NAME_SIZE = 100;
inline constexpr uint32_t VEK_APP_MAX_REVISIONS = 10;

// A row of the board table; the board routine may be null (the board
// cannot be initialised then).
struct vekAppBoardT {
    vekAppBoardRoutineT boardRoutine;
    char name[VEK_APP_NAME_SIZE];
    uint8_t revisionCount;
    char revisionNames[VEK_APP_MAX_REVISIONS][VEK_APP_NAME_SIZE];
};

// Board indexes 1 to 13 are rows 0 to 12.
inline constexpr uint32_t VEK_APP_BOARD_COUNT = 13;
extern vekAppBoardT vekAppBoardTable[VEK_APP_BOARD_COUNT];
extern const uint32_t vekAppBoardTableSize;

// What the PCI scan found of one packet processor (88 bytes).
struct vekAppPciInfoT {
    uint16_t vendorId;
    uint16_t deviceId;
    uint32_t registerBase;  // virtual address of BAR1
    uint32_t secondBase;    // virtual address of BAR0
    uint32_t pciDevNum;
    uint32_t bus;
    uint32_t function;
    std::array<uint32_t, 16> header;  // configuration words 0x00 to 0x3C
};
static_assert(sizeof(vekAppPciInfoT) == 88);

// The layer's record of one device, indexed by device number.
struct vekAppDevInfoT {
    uint32_t ppPhase1Done;
    uint32_t ppPhase2Done;
    uint32_t logicalDone;
    uint32_t attachKind;  // 0: found on PCI
    vekAppPciInfoT pciInfo;
    uint16_t smiVendorId;
    uint16_t smiDeviceId;
    uint32_t smiAddress;
    uint8_t devNum;
    uint8_t prevDevNum;
    uint8_t spare0;
    uint8_t localUnitNum;
    uint8_t logicalByte;
    std::array<uint8_t, 3> spare1;
    kitDevRecordT kitDevice;
    uint32_t inSystem;
    uint32_t phase1Seen;
    // Kind-1 parameters 0 to 3 (the second is the device's board index),
    // written by the board's packet-processor phase-1 routine.
    std::array<uint32_t, 4> devParams;
};

extern std::array<vekAppDevInfoT, VEK_APP_MAX_DEVICES> vekAppDevInfo;
// Entry k: the device number of the system's k-th device, or 0x7F.
extern std::array<uint8_t, VEK_APP_MAX_DEVICES> vekAppDevMap;

// Start-up.
// The OS port's initialisation, user exit 5 and the receive callbacks: 0,
// or 1 when a step failed.
GT_STATUS pssVekApplicationInitialise();
// The first successful call initialises the system; later ones answer 0.
GT_STATUS vekAppSysInitOnce(uint32_t boardIndex, uint32_t revision, uint32_t localUnitNum,
                            uint32_t reloadEeprom);
GT_STATUS vekAppInitSystem(uint32_t boardIndex, uint32_t revision, uint32_t localUnitNum,
                           uint32_t reloadEeprom);
// The same for one or two boards (the second's arguments ignored for one);
// a board without a routine is refused with 1.
GT_STATUS vekAppInitSystemTwoBoards(uint32_t numBoards, uint32_t boardIndex0, uint32_t revision0,
                                    uint32_t localUnitNum0, uint32_t reloadEeprom0, uint32_t boardIndex1,
                                    uint32_t revision1, uint32_t localUnitNum1, uint32_t reloadEeprom1);
GT_STATUS gtInitSystem(uint32_t boardIndex, uint32_t revision, uint32_t localUnitNum, uint32_t reloadEeprom,
                       uint32_t deviceSelect);
GT_STATUS vekAppPostInitMark();
// Marks the general initialisation done; a second call is fatal.
void vekAppGeneralInitDone();
// Forgets the layer's state, its store, map and parameters, as at start.
void pssVekAppClear();

// Initialisation control record handed to the user exits.
struct vekAppInitCtlT {
    uint32_t status;  // 0 run the step, 1 the exit did it, 2 stop now
    std::array<uint32_t, 2> localUnitNum;
    std::array<uint32_t, 2> reloadEeprom;
};
inline constexpr uint32_t VEK_APP_CTL_RUN = 0;
inline constexpr uint32_t VEK_APP_CTL_SKIP = 1;
inline constexpr uint32_t VEK_APP_CTL_STOP = 2;

using vekAppExitCtlT = GT_STATUS (*)(vekAppInitCtlT *ctl);
using vekAppExit2T = GT_STATUS (*)(vekAppInitCtlT *ctl, uint32_t numPp);
using vekAppExit3T = GT_STATUS (*)(vekAppInitCtlT *ctl, vekAppBoardFuncsT *funcs, uint32_t revision);
using vekAppExit4T = GT_STATUS (*)(vekAppInitCtlT *ctl, uint8_t device);
using vekAppExit5T = GT_STATUS (*)(uint8_t *devMap, uint32_t localUnitNum);
using vekAppExit6T = GT_STATUS (*)(vekAppInitCtlT *ctl, uint32_t localUnitNum);
// Stores each non-null routine in its exit; 0.
GT_STATUS vekAppUserExitSet(vekAppExitCtlT exit0, vekAppExitCtlT exit1, vekAppExit2T exit2, vekAppExit3T exit3,
                            vekAppExit4T exit4, vekAppExit5T exit5, vekAppExit6T exit6);

// PCI discovery: the next packet processor of the device-id table (first
// = 1 restarts): 0, 0x0C when there is none, 1 when a read failed.
GT_STATUS vekAppPciDevNextGet(uint32_t first, vekAppPciInfoT *info);
// Stores the k-th device found under device map entry k; 0.
GT_STATUS vekAppPciScan();
// Pair i of the device-id table as device id << 16 | vendor id (0 at its end).
uint32_t vekAppPpDeviceIdGet(uint32_t index);
// The kit's renumbering of a device: moves its store entry.
GT_STATUS vekAppDevNumChange(uint8_t oldDevice, uint8_t newDevice);

// The initialisation parameter store: kinds 0 to 3 (4 to 6 refused).
// Get: 0 found, 0x0D not found, 1 refused; set: 0 or 1 (refused, or the
// kind is full).
GT_STATUS vekAppParamGet(uint32_t kind, uint32_t id, uint32_t device, uint32_t *value);
GT_STATUS vekAppParamSet(uint32_t kind, uint32_t id, uint32_t device, uint32_t value);
// Overlays of the store onto the kit's records; 1 for a null record.
GT_STATUS vekAppParamsCore1Apply(kitCorePhase1ParamsT *params);
// 3 when kind 0 id 21 is above 100.
GT_STATUS vekAppParamsSysLogicalApply(kitSysLogicalParamsT *params);
GT_STATUS vekAppParamsPpLogicalApply(kitPpLogicalParamsT *params, uint8_t device);
GT_STATUS vekAppParamsLibApply(vekAppLibParamsT *params);
// Switches the kit's libraries on as the record asks; 0 or the first
// failing kit status.
GT_STATUS vekAppLibInit(const vekAppLibParamsT *params);

// The kit's event hooks the chip layer sets: packet-processor events (hook
// 5) and fabric-adapter events (hook 6). The invokers are what the kit
// calls; with nothing stored they call nothing and answer 0.
using vekAppEventHookT = GT_STATUS (*)(uint8_t device, const swmxIntEventT *event);
void vekAppPpEventHookSet(vekAppEventHookT routine);
void vekAppFaEventHookSet(vekAppEventHookT routine);
GT_STATUS vekAppPpEventInvoke(uint8_t device, const swmxIntEventT *event);
GT_STATUS vekAppFaEventInvoke(uint8_t device, const swmxIntEventT *event);
// The traffic conditioner counter callback the chip layer sets: the
// invoker hands it each counter event of the kit as (event context, 0, kit
// device number, counter index, count); with nothing stored it does nothing.
using vekAppTcCounterCallbackT = void (*)(uint32_t context, uint32_t word, uint32_t device, uint32_t counterIndex,
                                          uint32_t value);
void vekAppTcCounterCallbackSet(vekAppTcCounterCallbackT routine);
void vekAppTcCounterInvoke(uint32_t context, uint8_t device, uint32_t counterIndex, uint32_t value);

// Registers the kit's receive-to-CPU packet callbacks; the kit's status.
GT_STATUS kitRxCpuPacketHook();

// The Vornak main boards' routine (board indexes 3, 9 and 10): fills the
// record; 1 for a null record.
GT_STATUS vekAppVornakFuncsGet(uint8_t revision, vekAppBoardFuncsT *funcs);

// What the layer calls of the kit's OS port and external-driver port (the
// host operations the kit's own code reaches through its host table).
// The OS port's initialisation: the first call sets up the kit's memory
// pool; 0.
GT_STATUS pssVekOsInit();
// The OS port's memory initialisation (size in bytes, reallocation allowed).
GT_STATUS pssVekOsMemInit(uint32_t size, uint32_t reallocOnDemand);
// The OS port's start-up call and the external-driver port's
// initialisation, both without effect on this system; 0.
GT_STATUS pssVekOsStart();
GT_STATUS pssVekExtDrvInit();
// The instance-th PCI function of the vendor and device id: 0 found, 1 not.
GT_STATUS pssVekExtDrvPciFindDevice(uint16_t vendorId, uint16_t deviceId, uint32_t instance, uint32_t *bus,
                                    uint32_t *device, uint32_t *function);
// The finds between these answer from one reading of the buses.
void pssVekExtDrvPciWalkBegin();
void pssVekExtDrvPciWalkEnd();
// A configuration word of a PCI function: 0, or 1 when the read failed.
GT_STATUS pssVekExtDrvPciConfigRead(uint32_t bus, uint32_t device, uint32_t function, uint32_t reg,
                                    uint32_t *value);
// The kit's fatal error: prints the text and ends in the fatal assertion.
[[noreturn]] void pssVekOsFatalError(uint32_t kind, const char *text);
// A physical (bus) address as the host's virtual address: 0.
GT_STATUS pssVekOsPhysToVirt(uint32_t physical, uintptr_t *address);
