// The TSEC driver: the three-speed Ethernet controllers of the processor
// (TSEC1, TSEC2) under the ETH module, with the gigabit PHYs behind them
// reached over TSEC1's MII management interface. Registers are reached
// only through the 32-bit register accessors, by physical address.
#pragma once

#include <cstdint>

#include "eth.h"
#include "led_interface_auxiliary.h"
#include "uis_interface.h"
#include "utlqueue.h"

inline constexpr uint32_t TSEC_COUNT = 2;

// Register offsets in a controller's block, as the reference manual names them.
inline constexpr uint32_t TSEC_IEVENT = 0x010;
inline constexpr uint32_t TSEC_IMASK = 0x014;
inline constexpr uint32_t TSEC_EDIS = 0x018;
inline constexpr uint32_t TSEC_ECNTRL = 0x020;
inline constexpr uint32_t TSEC_MINFLR = 0x024;
inline constexpr uint32_t TSEC_DMACTRL = 0x02C;
inline constexpr uint32_t TSEC_TBIPA = 0x030;
inline constexpr uint32_t TSEC_FIFO_TX_THR = 0x08C;
inline constexpr uint32_t TSEC_FIFO_TX_STARVE = 0x098;
inline constexpr uint32_t TSEC_FIFO_TX_STARVE_SHUTOFF = 0x09C;
inline constexpr uint32_t TSEC_TSTAT = 0x104;
inline constexpr uint32_t TSEC_TBPTR = 0x184;
inline constexpr uint32_t TSEC_TBASE = 0x204;
inline constexpr uint32_t TSEC_RCTRL = 0x300;
inline constexpr uint32_t TSEC_RSTAT = 0x304;
inline constexpr uint32_t TSEC_RXIC = 0x310;
inline constexpr uint32_t TSEC_MRBLR = 0x340;
inline constexpr uint32_t TSEC_RBASE = 0x404;
inline constexpr uint32_t TSEC_MACCFG1 = 0x500;
inline constexpr uint32_t TSEC_MACCFG2 = 0x504;
inline constexpr uint32_t TSEC_MIIMCFG = 0x520;
inline constexpr uint32_t TSEC_MIIMCOM = 0x524;
inline constexpr uint32_t TSEC_MIIMADD = 0x528;
inline constexpr uint32_t TSEC_MIIMCON = 0x52C;
inline constexpr uint32_t TSEC_MIIMSTAT = 0x530;
inline constexpr uint32_t TSEC_MIIMIND = 0x534;
inline constexpr uint32_t TSEC_MACSTNADDR1 = 0x540;
inline constexpr uint32_t TSEC_MACSTNADDR2 = 0x544;
inline constexpr uint32_t TSEC_STATS_FIRST = 0x680;
inline constexpr uint32_t TSEC_RDRP = 0x6DC;
inline constexpr uint32_t TSEC_STATS_LAST = 0x734;
inline constexpr uint32_t TSEC_CAM1 = 0x738;
inline constexpr uint32_t TSEC_CAM2 = 0x73C;
inline constexpr uint32_t TSEC_IADDR0 = 0x800;
inline constexpr uint32_t TSEC_GADDR0 = 0x880;
inline constexpr uint32_t TSEC_ATTR = 0xBF8;
inline constexpr uint32_t TSEC_ATTRELI = 0xBFC;

// The board register byte that enables the PHYs of the one-TSEC boards.
inline constexpr uint32_t TSEC_BOARD_PHY_ENABLE_REGISTER = 0xFF0000AF;

// Device counters the driver keeps (index into ethInstanceT::device).
inline constexpr uint32_t TSEC_DEV_LINK_CHANGES = 3;
inline constexpr uint32_t TSEC_DEV_AUTONEG_DONE = 4;
inline constexpr uint32_t TSEC_DEV_PARALLEL_FAULT = 5;
inline constexpr uint32_t TSEC_DEV_RX_DROPPED = 6;

// Partner abilities: 0 no, 1 yes, 2 unknown.
inline constexpr uint8_t TSEC_ABILITY_UNKNOWN = 2;
enum : uint32_t { TSEC_PARTNER_AUTONEG, TSEC_PARTNER_1000_FULL, TSEC_PARTNER_1000_HALF, TSEC_PARTNER_100_FULL,
                  TSEC_PARTNER_100_HALF, TSEC_PARTNER_10_FULL, TSEC_PARTNER_10_HALF, TSEC_PARTNER_COUNT };

// Per LED record position, the LED service's override.
struct tsecLedPositionT {
    uint8_t active;
    uint8_t on;
};

// The driver's part of an ETH instance.
struct tsecDeviceT {
    uint32_t regs;
    uint32_t miiRegs;
    uint32_t phyAddress;
    uint32_t tsecNumber;
    uint32_t irqVectorBase;
    uint32_t phyIrqVector;
    uint32_t numRxBds;
    uint32_t numTxBds;
    uint32_t freeTxBds;
    uint8_t *rxBdArea;
    uint8_t *txBdArea;
    uint8_t *txBdFirst, *txBdLast;
    uint8_t *rxBdFirst, *rxBdLast;
    uint8_t *rxNext;
    uint32_t rxNextIndex;
    switchPktT **rxBuffers;
    uint8_t *txNext;
    utlQueueT txPending;
    uint32_t txWakeRequested;
    uint8_t link;
    uint8_t lastLink;
    uint8_t duplex;     // 0 unknown, 1 half, 2 full
    uint8_t speed;      // 0 unknown, 1 10, 2 100, 3 1000 Mbps
    uint8_t autonegState;  // 0 in progress, 1 complete, 2 unknown, 3 disabled
    uint8_t partner[TSEC_PARTNER_COUNT];
    tsecLedPositionT led[2][2];
};

inline tsecDeviceT *tsecDevice(ethInstanceT *eth) { return ethDriverArea<tsecDeviceT>(eth); }

extern const ethDriverOpsT tsecDriverOps;

// Register access.
uint32_t tsecRead(const tsecDeviceT *device, uint32_t offset);
void tsecWrite(const tsecDeviceT *device, uint32_t offset, uint32_t value);
// A board register byte.
void tsecBoardRegisterWrite(uint32_t address, uint8_t value);

// The PHY side (eth85xxTphy).
uint32_t tsecMiiRead(const tsecDeviceT *device, uint32_t reg);
void tsecMiiWrite(const tsecDeviceT *device, uint32_t reg, uint32_t value);
void tsecPhyFieldWrite(const tsecDeviceT *device, uint32_t reg, uint32_t value, uint32_t shift, uint32_t width);
void tsecPhyConfigure(ethInstanceT *eth);
void tsecPhyInterruptEnable(ethInstanceT *eth);
void tsecPhyLinkUpdate(ethInstanceT *eth);
void tsecPhyIrqService(uint32_t tsecNumber);
void tsecPhyIrq0();
void tsecPhyIrq1();
// The loopback of a test mode: 1 MAC, 2 PHY, 3 none (the wire, looped by a
// plug at the far end), 4 external; the mode in force, 0 for any other value.
uint32_t tsecSetLoopback(ethInstanceT *eth, uint32_t mode);
uint32_t tsecPhyRegisterWrite(ethInstanceT *eth, uint32_t reg, uint32_t value, uint32_t mask);
uint32_t tsecPhyRegisterRead(ethInstanceT *eth, uint32_t reg, uint32_t *value);
void tsecLedOverride(ethInstanceT *eth, uint32_t record, uint32_t position, uint32_t on, uint32_t value);
// A reply of the LED service: an LED id and a state (0, 1 or 2) per position.
void tsecLedStatusReply(uint32_t ledId, uint32_t count, const uint8_t *states);
// The TSEC ports' LED binding at ETH start (eth85xxTled): the LED records
// of each unit from the unit information's Ethernet controllers (kind 21:
// a count at byte 92 and 4-byte port component keys from byte 96), their
// port components (kind 22: an LED count at byte 92, 68-byte entries from
// byte 96 led by the LED's key) and the LEDs (kind 14: id at byte 20,
// positions byte 80, word 84); when any record was filled, one status
// request to the LED auxiliary service for the CPU ports' LEDs, whose
// replies go to tsecLedStatusReply.
void tsecLedStatusBind();
struct tsecLedServicesT {
    uisStatusT (*infoRead)(uint32_t kind, uint32_t *iterator, void *buffer, uint32_t size);
    uisStatusT (*infoGet)(uint32_t kind, uint32_t key, void *buffer, uint32_t size);
    int32_t (*statusRequest)(void *context, uint32_t drawer, ledAuxStatusFuncT callback);
};
// Puts other services in (a test's doubles); nullptr puts the real ones back.
void tsecLedServicesSet(const tsecLedServicesT *services);
// Forgets the PHY reset already given (tests).
void tsecPhyResetForget();

// The unit of a TSEC, and the binding made at start.
ethInstanceT *tsecInstanceOf(uint32_t tsecNumber);
