// What the ETH module's files share: the timer queues, the free lists and
// the steps that one file runs for another.
#pragma once

#include "eth.h"
#include "utlfree.h"

struct ethModuleT {
    bool initialised;
    bool shapingAvailable;
    utlFreeListT slotList;
    utlFreeListT nodeList;
    utlFreeListT addrList;
    utlTimerQueueT addrTimers;      // 5 ticks
    utlTimerQueueT txWatchdogs;     // 5 ticks
    utlTimerQueueT ledTimers;       // 1 tick
    utlTimerQueueT linkTimers;      // 25 ticks
    utlTimerT linkMonitorTimer;     // tick queue 1, 10
};
extern ethModuleT ethModule_g;

inline constexpr uint32_t ETH_MTU_DEFAULT = 1500;
inline constexpr uint32_t ETH_MTU_MIN = 256;
inline constexpr uint32_t ETH_OUT_QUEUE_LIMIT = 256;
inline constexpr uint16_t ETH_RX_QUEUE_LOW_LIMIT = 10;
inline constexpr uint32_t ETH_RX_TAKE_PER_PASS = 10;
inline constexpr uint32_t ETH_RX_HANDLE_PER_PASS = 32;
inline constexpr uint16_t ETH_TYPE_VLAN = 0x8100;
inline constexpr uint16_t ETH_TYPE_IP = 0x0800;
inline constexpr uint16_t ETH_TYPE_ARP = 0x0806;
inline constexpr uint16_t ETH_TYPE_LINK_TEST = 0x9000;
inline constexpr uint32_t ETH_MODULE_IP = 5;
inline constexpr uint32_t ETH_MODULE_PPP = 3;
inline constexpr uint32_t ETH_MODULE_TEST = 18;
inline constexpr uint32_t ETH_MODULE_BRIDGE = 27;

inline constexpr uint8_t ETH_BROADCAST[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

inline bool ethIsGroup(const uint8_t *address) { return (address[0] & 0x01) != 0; }
// The first segment's frame bytes.
inline uint8_t *ethFrame(switchPktT *packet) { return packet->data; }

// Receive-address list (ethattach).
void ethRcvAddrInit(ethInstanceT *eth);
void ethRcvAddrAdd(const uint8_t *address, ethInstanceT *eth);
void ethRcvAddrRemove(const uint8_t *address, ethInstanceT *eth);
ethRcvAddrT *ethRcvAddrFind(const uint8_t *address, ethInstanceT *eth);
void ethAddrTimer(uintptr_t argument);

// Station-address lists (ethstation): the list entry of a frame's
// destination, nullptr when the slot has no list or not that address; the
// release of a detached slot's list with its receive addresses.
ethStationAddrT *ethStationAddressFind(const ethProtocolSlotT *slot, const uint8_t *address);
void ethStationListFree(ethInstanceT *eth, ethProtocolSlotT *slot);

// Receive (ethrx).
void ethRxProcess(ethInstanceT *eth);
uint32_t ethRxClassify(ethInstanceT *eth, const uint8_t *frame);
uint32_t ethDiscrimLookup(uint32_t kind, uint32_t key, uint16_t protocolId, ethInstanceT *eth);
// Delivers one packet to a slot: header stripping, FCS, port access, callback.
void ethRxDeliver(ethInstanceT *eth, ethProtocolSlotT *slot, switchPktT *packet, bool tagged);

// Transmit and reset (ethtx).
uint32_t ethTxToDriver(ethInstanceT *eth, switchPktT *packet);
uint32_t ethTxReclaim(ethInstanceT *eth);
void ethTxReadyProcess(ethInstanceT *eth);
void ethTxWatchdog(uintptr_t argument);
void ethResetProcess(ethInstanceT *eth);
void ethResetRestore(ethInstanceT *eth);

// Link (ethlink).
void ethLinkMonitor(uintptr_t argument);
void ethLinkStateUpdate(ethInstanceT *eth);
void ethLinkTimerExpiry(uintptr_t argument);
void ethLinkCallbacksCall(ethInstanceT *eth);
void ethLinkStartTake(ethInstanceT *eth);
void ethLedBlink(ethInstanceT *eth);
void ethLedTimer(uintptr_t argument);
void ethLedOff(ethInstanceT *eth);

// Counter baselines (ethmain).
void ethIfCountersSnapshot(ethInstanceT *eth);
void ethDot3CountersSnapshot(ethInstanceT *eth);
void ethCollisionsSnapshot(ethInstanceT *eth);
void ethDiagCountersSnapshot(ethInstanceT *eth);

// Instances (ethmain).
void ethInstanceCreate(uint32_t unit);
void ethInstanceStart(uint32_t unit, uint32_t resume);
