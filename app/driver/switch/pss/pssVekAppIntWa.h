// The interrupt work-arounds of the kit adaptation: the service routines
// that the interrupt-dispatch thread runs, the main loop's scheduler pass
// over the kit's pending interrupt nodes, the node handlers and callbacks
// this system installs in place of the kit's for receive, receive errors,
// transmit ends and address updates, and the table of deferred requests.
#pragma once

#include <cstdint>

#include "switchkit_intr.h"
#include "switchkit_sched.h"
#include "switchkit_sdma.h"

// Receive accounting shared with the switch idle entry: the buffers the
// receive callbacks took in the current scheduler pass.
extern uint32_t switchCountOfBuffersAllocated;

// ---------------------------------------------------------------- dispatch

// The service routines (the device number, or the crossbar's number in the
// low 7 bits): count the interrupt, let the kit scan its causes and, when
// it marked a node pending, flag the scheduler's work (bit 0x40000).
void pssVekAppPpIntService(uintptr_t device);
void pssVekAppFaIntService(uintptr_t device);
void pssVekAppXbarIntService(uintptr_t crossbar);
// One scheduler pass over each flagged context; 1 when one stopped with work left.
uint32_t pssVekAppIntBudgetRun();
// One pass over one context: at most 32 nodes; 1 when work is left.
inline constexpr uint32_t PSS_VEK_SCHED_NODES_PER_PASS = 32;
uint32_t pssVekOsIntSchedTask(kitIntSchedT *context);
// The pending flags of the two contexts (tests look at them).
extern uint32_t pssVekAppPpFaPending;
extern uint32_t pssVekAppXbarPending;
// Installs this system's handlers on a packet processor's interrupt tree
// by its family, its service routine, and connects its interrupt; GT_FAIL
// for a device id outside the family table.
GT_STATUS pssVekAppIntTreeInstall(uint8_t device);

// ---------------------------------------------------------------- receive and transmit end

inline constexpr GT_STATUS PSS_VEK_RX_NULL_NODE = 2;
// Takes one packet off the node's receive queue and hands it to the node's
// callback: 0x1001E after a packet, 0 when the queue is empty, throttled or
// in error, 2 for a null node.
GT_STATUS pssVekApp_intHandlerRx(kitIntNodeT *node);
// Recovers a receive queue after a resource error: drains it, gives the
// errored descriptors back and re-points the DMA; 0x1001E when its quota
// ran out while draining, else 0.
GT_STATUS pssVekApp_intHandlerRxRecError(kitIntNodeT *node);
// The receive-error causes' second callback: marks the queue in error.
GT_STATUS pssVekAppRxErrorFlagCb(uint8_t device, uint32_t cause);
// A received packet's descriptors: the packet taken into pool buffers, the
// descriptors re-armed, the packet delivered to the device's receive list.
GT_STATUS pssVek_coreRxIntCb(kitIntNodeT *node, kitSwDescT *first, uint32_t count);
// The transmit-queue causes' callback: the packet sent marked done.
GT_STATUS pssVekAppTxEndDispatch(kitIntNodeT *node, kitSwDescT *first, uint32_t count);
void pssVek_coreTxEndIntCbRegular(kitIntNodeT *node, kitSwDescT *first, uint32_t count);
// Registers the receive packet callbacks with the kit; the first failure.
GT_STATUS kitRxCpuPacketHook();
// Packets dropped by the receive path: cut short (shorter than a header
// and the trailer) and without a cookie record for the kit's relay.
struct pssVekAppRxDropsT {
    uint32_t shortPackets;
    uint32_t noBuffer;
    uint32_t withoutFirst;
    uint32_t recoveries;
    uint32_t noRelayRecord;
};
extern pssVekAppRxDropsT pssVekAppRxDrops_g;
// The diversion of CPU-port mode 2 on a device of the relaying kinds: an ARP
// frame (CPU code 248), an IPv4 multicast one (frame byte 36 0xE0-0xEF, code
// 154) or one of code 21 that fits the kit's buffer limit with 6 bytes more
// goes to the kit's relay instead of the receive list. True when the packet
// was taken (relayed, taken by the kit's pool-empty handler, or dropped and
// counted for want of a cookie record) with the receive callback's result in
// *result; false when it goes the normal way. bufferSize is each receive
// buffer's size.
bool pssVekAppRxDivert(const switchKitRxPacketT &packet, uint32_t bufferSize, GT_STATUS *result);
// The kit's relay completion: a relayed packet's buffers back to the pool.
void pssVekAppRelayHook();

// ---------------------------------------------------------------- address updates

// The address-update node's callback, per waiting message; 0, 1 or a kit status.
GT_STATUS pssVek_coreAddrUpIntCb(kitIntNodeT *node, uint32_t *out);
// Waits for a query reply of the device: 0 when it came, 1 after 100 tries.
GT_STATUS pssVekAuQueryWait(uint8_t device);
inline constexpr uint32_t PSS_VEK_QUERY_TRIES = 100;
// Takes the waiting deferred requests and runs the kit's deferred
// processing; 0, or -1 when it failed for a device.
int32_t pssVekAuPendingTake();
// The kit's delete of an entry through its database: the entry's thrash
// token back to the switch's thrash limit.
void pssVekAppFdbDeletedIndex(uint32_t index);
