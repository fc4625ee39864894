// The kit's register-address database of a packet processor: where the model
// keeps each named register. Registers lie below SWITCHKIT_MEMORY_BASE, the
// device's memory above it.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_seam.h"

constexpr uint32_t SWITCHKIT_MEMORY_BASE = 0x06000000;
constexpr uint32_t SWITCHKIT_DEVICE_PORT_SLOTS = 64;

// Register that tells D2 silicon: bit 26 reads 1 on D2 silicon once bit 25 is set.
constexpr uint32_t SWITCHKIT_REG_SILICON = 0x01900000;
constexpr uint32_t SWITCHKIT_SILICON_PROBE_BIT = 1u << 25;
constexpr uint32_t SWITCHKIT_SILICON_D2_BIT = 1u << 26;
// Memory word whose read fails on a device that has locked up.
constexpr uint32_t SWITCHKIT_LOCKUP_PROBE_ADDRESS = 0x20000000;

struct switchKitBridgeCounterSetT {
    uint32_t cntrSetCfg, inPckt, inFltPckt, secFltPckt, brgFltPckt;
};

struct switchKitTxQCountSetT {
    uint32_t txQConfig, outUcPkts, outMcPkts, outBytePkts, brgEgrFiltered, txQFiltered;
};

struct switchKitTcCountSetT {
    uint32_t greenPckt, greenOctetLow, greenOctetHigh;
    uint32_t yellowPckt, yellowOctetLow, yellowOctetHigh;
    uint32_t redPckt, redOctetLow, redOctetHigh;
    uint32_t discardPckt, discardOctetLow, discardOctetHigh;
};

struct switchKitIpv4CountSetT {
    uint32_t rcvPckt, rcvOctetLow, rcvOctetHigh, discPckt, discOctet, mcPckt, trapPckt, tunnelTermPckt, failRpfPckt;
};

struct switchKitPortRegsT {
    uint32_t macCtrl, macStatus, macCounters;
    uint32_t portControl, portVid;
    uint32_t brdByteLimit, brdByteWindow;
    uint32_t protoVidBased;
    uint32_t flowCntrlThr, rxBufLimit;
    uint32_t macCounterBase;  // first of the port's 31 MAC counters
};

struct switchKitRegAddrT {
    uint32_t smiPhyAddr;  // 9 PHY set-up registers from here, 4 apart
    uint32_t smiCtrlReg;  // 3 SMI control registers
    std::array<switchKitPortRegsT, SWITCHKIT_DEVICE_PORT_SLOTS> ports;
    uint32_t portIntCause;  // cause of group i at + 8i, its mask at + 8i + 4
    uint32_t nestedVlanCtrl;
    uint32_t unregMcFilterCmd;  // bits 3-4: the unregistered-multicast command
    uint32_t protoEncap, protoValue, subnetAddr, subnetMaskLen;
    uint32_t meteringCtrl;  // bit 3 and bit 5 switch traffic metering
    uint32_t cosMarking, cosRemarking;  // 64 registers each
    uint32_t fabricLaneMap;             // one register per port, 4 apart
    // CPU DMA: receive queue command (enable bits 0-7, disable 8-15),
    // transmit queue command (the same), current descriptor per queue.
    uint32_t rxQueueCmd;
    std::array<uint32_t, 8> rxCurrentDesc;
    uint32_t txQueueCmd;
    std::array<uint32_t, 8> txCurrentDesc;
    // CPU DMA counters per queue (clear on read).
    std::array<uint32_t, 8> sdmaRxPkts, sdmaRxOctets, sdmaRxResourceErrors, sdmaTxPkts;
    struct {
        uint32_t brgMacCntr0;  // and + 4, + 8
        uint32_t hostInPckt, hostOutPckt, hostInOct, hostOutOct, hostOutBrdPckt, hostOutMcPckt;
        uint32_t matrixPckt, matrixOct, learnedDisc;
        std::array<switchKitBridgeCounterSetT, 4> brgCntrSet;
    } bridgeRegs;
    struct {
        std::array<switchKitTxQCountSetT, 2> txQCountSet;  // counters clear on read
    } egrTxQConf;
    struct {
        uint32_t glRcvPckt, glRcvOctet, glDropPckt, glDropOctet;
        std::array<switchKitTcCountSetT, 3> tcCounSet;  // cleared by writing 0
    } trafficClass;
    struct {
        // Global counters clear on read; the sets are cleared by writing 0.
        uint32_t glRcvPckt, glRcvOctetLow, glRcvOctetHigh, glDiscPckt, glDiscOctetLow, glDiscOctetHigh;
        std::array<switchKitIpv4CountSetT, 3> ipCounSet;
        uint32_t mllBaseAddr;  // the multicast link list's base entry
    } ipv4Regs;
    struct {
        uint32_t cpuRxBuffer;
    } bufferMngRegs;
};

// The database of a device (the same addresses on every packet processor);
// null for a device the kit has not created.
const switchKitRegAddrT *coreRegAddrGet(uint8_t device);
// The database itself, for the model's own use.
const switchKitRegAddrT &SwitchKitRegAddr();

// Counter registers live in one window; these tell which clear when read.
constexpr uint32_t SWITCHKIT_COUNTER_BASE = 0x05000000;
constexpr uint32_t SWITCHKIT_COUNTER_WORDS = 0x980;
bool SwitchKitCounterClearsOnRead(uint32_t address);
// True when the address is one of a port's MAC counter registers, with the
// port and the counter's index; those read the data path's counters.
bool SwitchKitMacCounterAt(uint32_t address, uint8_t *port, uint32_t *index);
