// Interrupts of the model's devices: the interrupt tree of a packet
// processor (one node per cause, by PCI device id), the fabric adapters'
// nodes, the scan that marks set causes pending, the pending lists the
// chip layer's scheduler takes nodes from, and the default handlers.
#pragma once

#include <cstdint>

#include "switchkit_host.h"
#include "switchkit_status.h"

// Asks the scheduler to call the handler again.
constexpr GT_STATUS SWITCHKIT_AGAIN = 0x1001E;
// Asks that the post handler not be run.
constexpr GT_STATUS SWITCHKIT_NO_POST = 0x1001F;

constexpr uint32_t SWITCHKIT_NODE_SKIP = 1;
constexpr uint32_t SWITCHKIT_NODE_REMOVED = 2;
constexpr uint32_t SWITCHKIT_FA_NODES = 128;
constexpr uint8_t SWITCHKIT_SCHED_PP = 0;  // packet processors and fabric adapters

struct kitSwDescT;

struct kitIntNodeT {
    uint8_t device;
    uint8_t family;  // family code of the device's event records
    uint32_t cause;
    GT_STATUS (*handler)(kitIntNodeT *node);
    // Receive and transmit causes: the packet's descriptors.
    GT_STATUS (*descCallback)(kitIntNodeT *node, kitSwDescT *first, uint32_t count);
    // Address-update cause: per waiting message, with a four-word out record.
    GT_STATUS (*auCallback)(kitIntNodeT *node, uint32_t *out);
    // Second callback (device, cause).
    GT_STATUS (*secondCallback)(uint8_t device, uint32_t cause);
    void (*postHandler)(kitIntNodeT *node);
    uint8_t queue;
    uint8_t remainingQuota;
    uint32_t state;
    uint32_t again;
    // The kit's own: on a pending list, and its priority level.
    bool pending;
    bool inHand;  // taken by the scheduler and not yet off its list
    uint8_t level;
};

// Builds the interrupt tree of a created packet processor by its PCI device
// id: GT_FAIL for an id outside the family table, GT_BAD_PARAM for a device
// not created.
GT_STATUS coreIntTreeInit(uint8_t device, uint16_t pciDeviceId);
// The node array of a device's tree (to install handlers), and its size.
GT_STATUS coreIntNodesGet(uint8_t device, kitIntNodeT **nodes, uint32_t *count);
// The node of one cause; null when none.
kitIntNodeT *coreIntNodeGet(uint8_t device, uint32_t cause);

// The 128 nodes of a fabric adapter of kind 0-3 (GT_FAIL above 3); their
// default handler gives the event to the fabric-adapter hook.
GT_STATUS coreFaIntNodesInit(uint8_t faDevice, uint32_t kind);
GT_STATUS coreFaIntNodesGet(uint8_t faDevice, kitIntNodeT **nodes, uint32_t *count);

// The routine the interrupt of a device runs, kept for the host's connect.
GT_STATUS coreIntRoutineSet(uint8_t device, void (*routine)(uintptr_t), uintptr_t parameter);
// Connects and enables the stored routine through the host.
GT_STATUS coreIntConnect(uint8_t device);

// The kit's interrupt scan: marks the set, unmasked causes of the device
// pending on the scheduler's list and masks them; 1 when one was marked.
using kitIntScanRoutineT = uint32_t (*)(uint8_t device, uint8_t schedulerId);
kitIntScanRoutineT coreIntScanRoutineGet();

// The highest-priority pending node of a scheduler: the node, its level's
// quota (0 unlimited) and the level; the quota goes into the node and its
// again flag is cleared. GT_NO_MORE when none is pending.
GT_STATUS coreIntPendingTake(uint8_t schedulerId, kitIntNodeT **node, uint8_t *quota, uint8_t *level);
// Takes a node off its pending list (its state becomes 2).
GT_STATUS coreIntNodeRemove(kitIntNodeT *node);
// The default post handler: unmasks the node's cause and raises the line
// again when the cause fired meanwhile.
void coreIntPostHandler(kitIntNodeT *node);

// Mask and unmask a cause (the cause's mask bit).
GT_STATUS coreIntCauseMaskSet(uint8_t device, uint32_t cause, bool masked);
// Whether a cause is set (fired and not yet scanned).
bool SwitchKitCauseIsSet(uint8_t device, uint32_t cause);

// An event of a device: sets the cause, flags a node in hand to be handled
// again, and raises the device's line when the cause is unmasked.
void SwitchKitCauseRaise(uint8_t device, uint32_t cause);

// Default handlers, installed by the tree set-up; the chip layer may replace them.
GT_STATUS coreIntEventHandler(kitIntNodeT *node);  // hook 5 or 6 with {family, cause}
GT_STATUS coreIntAuHandler(kitIntNodeT *node);     // auCallback per waiting message
GT_STATUS coreIntTxHandler(kitIntNodeT *node);     // descCallback per sent packet
GT_STATUS coreIntRxHandler(kitIntNodeT *node);     // descCallback per received packet

// The link cause of a port on a device (its family's first cause of that
// port), and whether a device has one for the port.
bool SwitchKitLinkCauseGet(uint8_t device, uint8_t port, uint32_t *cause);
