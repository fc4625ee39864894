// The chip layer's port operations and its CPU packet path: the driver
// slots that reach one port (reset, enable, spanning-tree state, learn
// mode, indicators, learnt addresses), the link poll and the port update
// after a link change, the spanning-tree groups, the MAC counters and the
// transmit and receive DMA slots.
#pragma once

#include <cstdint>

#include "swmxint.h"
#include "switchkit_status.h"

// Fills the driver-table slots of these operations.
void swmxPortSlotsFill(switchDriverFuncsT *funcs);

// ---------------------------------------------------------------- ports

// A port after a link change: reads its link, speed and duplex from the
// kit (whatever `link` says) and, when the link changed, updates the status
// word, the active mask, the interface, trunk, VLAN and trigger state.
void swmxPortUpdate(switchInstanceT *instance, swmxDynT *dyn, switchPortT *port, uint32_t link);
// Slot 41: runs the port update for every port whose link changed and
// starts the link-update timer again (10 ticks, 1 while a change is pending); 0.
int32_t swmxPortLinkStateUpdate(switchInstanceT *instance);
inline constexpr uint32_t SWMX_LINK_POLL_TICKS = 10;
inline constexpr uint32_t SWMX_LINK_POLL_PENDING_TICKS = 1;
// Slot 27: flag 0x1 applies the mode word again (slot 33), 0x2 brings the
// MAC counters up to date and zeroes them; 0, -195 no instance or port.
inline constexpr uint32_t SWMX_RESET_MODE = 0x1;
inline constexpr uint32_t SWMX_RESET_COUNTERS = 0x2;
int32_t swmxPortReset(switchInstanceT *instance, switchPortT *port, uint32_t flags);
// Slot 28: the port's queued ARP entries, forwarding entries and intrusion
// records dropped, its static entries written back; 0 or -195.
int32_t swmxPortClearLearnedAddresses(switchInstanceT *instance, switchPortT *port);
// Slot 29: the port's MAC on (1) or off (0), the link forced down with
// it when the port's LINK mode is DISABLE; 0, -195, or -200 the kit refused.
int32_t swmxPortSetOperation(switchInstanceT *instance, switchPortT *port, uint32_t enable);
// Slot 30: the port's state (0 disabled, 1 blocking, 2 listening,
// 3 learning, 4 forwarding) in a spanning-tree group; 0, -195, -198 a bad
// state, -200 the kit refused.
int32_t swmxPortSetStpState(switchInstanceT *instance, switchPortT *port, uint32_t stpIndex, uint32_t state);
// Slot 32: a port link aggregation collects on (state 1) forwards in the
// spanning-tree group, one it does not (0) only learns there; no flush.
int32_t swmxPortSetLacpState(switchInstanceT *instance, switchPortT *port, uint32_t state, uint32_t stpIndex);
// Slot 38: 0 normal learning, 4 locked (no hardware learning, new sources
// reach the CPU as address updates); 1-3 keep the chip's learning as it
// is; -198 above 4, -195 no instance or port, -200 the kit refused.
inline constexpr uint32_t SWMX_LEARN_NORMAL = 0;
inline constexpr uint32_t SWMX_LEARN_LOCKED = 4;
int32_t swmxPortSetLearnMode(switchInstanceT *instance, switchPortT *port, uint32_t mode);
int32_t swmxPortSetAuthState(switchInstanceT *instance, switchPortT *port, uint32_t state);
// Slot 57: one indicator of one LED entry forced on or off, or given back
// to the chip (forced 0); the pair is kept in the entry. 0, -195, -198 a
// bad entry or indicator, -200 the kit refused.
int32_t swmxPortLedSet(switchPortT *port, uint32_t entry, uint32_t indicator, uint32_t forced, uint32_t on);

// Slots 80, 81, 83: a spanning-tree group made, given up, and the
// instance's ports of the map taken out of it (forwarding again, as a port
// no spanning tree controls). 0, -195 no instance, -200 the kit refused.
int32_t swmxStpCreate(switchInstanceT *instance, uint32_t stpIndex);
int32_t swmxStpDestroy(switchInstanceT *instance, uint32_t stpIndex);
int32_t swmxStpDeletePorts(switchInstanceT *instance, const switchPortMapT *map, uint32_t value, uint32_t stpIndex);

// The egress queues of a 10-gigabit device's port: with enable 0 every
// queue the port record marks in use stops enqueueing and transmitting and
// the port's queues are flushed; with 1 they start again. A failed step is
// reported and the others still run. 0; -200 when any step failed; 2 and
// nothing done on another device; -195 for a null record.
int32_t swmxPortTxQueueEnableAll(swmxDynT *mxDynPt, const switchPortT *portRecord, uint32_t enable);

// ---------------------------------------------------------------- counters

// The MAC counter update of one port: its 31 hardware counters (clear on
// read) added to the accumulators, the interface counters refreshed.
void swmxPortMacCountersUpdate(swmxDynT *dyn, uint32_t portOnDevice);
// Slot 7: the MAC counter update for each port of the instance; 0 or -195.
int32_t swmxDeviceStatsCopyMacCntrs(switchInstanceT *instance);

// ---------------------------------------------------------------- CPU packets

// The chip layer's words of a packet, after the switch layer's: what the
// receive path learnt of it, and whether its transmission ended.
inline constexpr uint8_t SWMX_RX_MARKER = 0x55;
struct swmxPktChipT {
    uint16_t vid;
    uint16_t cpuCode;
    uint8_t sourcePort;
    uint8_t sourceDevice;
    uint8_t queue;
    uint8_t marker;  // SWMX_RX_MARKER once the receive path filled these
    uint8_t priority;
    uint8_t txDone;
};
inline swmxPktChipT *swmxPktChip(switchPktT *packet)
{
    return reinterpret_cast<swmxPktChipT *>(switchPktInfo(packet) + 1);
}
// A received buffer lies this far into its pool buffer (after the packet
// record and the words above); its frame starts 2 bytes later.
inline constexpr uint32_t SWMX_RX_BUFFER_OFFSET = 300;
inline constexpr uint32_t SWMX_RX_FRAME_OFFSET = 2;
static_assert(sizeof(switchPktT) + sizeof(switchPktInfoT) + sizeof(swmxPktChipT) <= SWMX_RX_BUFFER_OFFSET);
// The device's receive list, ready for use.
utlQueueT *swmxRxList(swmxDynT *dyn);

// Slot 22: hands waiting packets, from `first` on, to free transmit
// descriptors; the hand-off marker moves to the last one taken and the
// DMA-full flag is set when a descriptor was lacking. 0, -195.
int32_t swmxDmaTxPkt(switchInstanceT *instance, switchPktT *first);
// Slot 23: restarts every transmit queue of the device; 0, -195.
int32_t swmxDmaTxAbort(switchInstanceT *instance);
// Slot 24: non-zero once the transmit end marked the packet.
int32_t swmxDmaIsPktTxd(switchInstanceT *instance, switchPktT *packet);
// Slot 25: up to *count packets from the device's receive list, each with
// its absolute source port; *count becomes the number taken. 0, -195.
int32_t swmxDmaGetRxdPkt(switchInstanceT *instance, switchPktT **chain, uint32_t *count);
// Re-enables a receive queue's DMA when the receive backlog is below 32 and
// the queue's receive-error flag is clear; true when it did.
bool swmxRxSdmaReEnable(switchInstanceT *instance, uint32_t queue);
inline constexpr uint32_t SWMX_RX_LOW_MARK = 32;
inline constexpr uint32_t SWMX_RX_HIGH_MARK = 512;

// ---------------------------------------------------------------- contract helpers

// The absolute port of a kit target word (bits 8-15 device, 0-7 port): 0,
// or -194 when no device has that number.
int32_t swmxDevPortToAbsPortNum(uint32_t target, absPortNumT *port);
// Writes bits 0-3 of PHY register 27 with the mode, then resets the PHY
// (bit 15 of register 0); 0 or the kit's code.
uint32_t swmxPhyHwConfigModeSet(const swmxDynT *dyn, const switchPortT *port, uint32_t mode);
// The instance's chip-layer record; null unless the instance is of driver type 3.
swmxDynT *swmxGetMxDynPt(const switchInstanceT *instance);
// Slot 162: nothing to do on this driver; 0.
int32_t swmxSlot162(switchInstanceT *instance);

// ---------------------------------------------------------------- port security entries

// An address the chip layer wrote into the forwarding database for a
// secure-learning port, kept in the port's second record (bucket by the
// low byte of the MAC bytes' sum).
struct swmxPortSecEntryT {
    swmxPortSecEntryT *next;
    uint16_t vid;
    uint8_t mac[6];
};
// Keeps an entry for the port; false when no entry could be had.
bool swmxPortSecurityEntryAdd(switchPortT *port, const uint8_t *mac, uint16_t vid);
// Deletes each of the port's entries from the forwarding database (slot 87) and frees it.
void swmxPortSecurityClearIntrusionEntries(switchInstanceT *instance, switchPortT *port);

// ---------------------------------------------------------------- learning

struct switchKitAuMessageT;
// 0 when the message may be learnt; non-zero when its port (a trunk's
// first member) is taken out of the message's VLAN or cannot be found.
uint32_t swmxPortVlanLearnCheck(const swmxDynT *dyn, const switchKitAuMessageT *message);
// A station moved: one of its entry's thrash tokens used; false (the move
// refused) once they are used up.
bool swmxPortThrashMacMoveUpdate(const swmxDynT *dyn, const switchKitAuMessageT *message, uint32_t index);
// The per-port bookkeeping of learnt, aged and secure-learnt addresses,
// and the intrusions of a learn-locked port; 0, or -195 for no port.
int32_t swmxPortMacLearningUpdate(swmxDynT *dyn, const switchKitAuMessageT *message);
// Adds a learnt address to the port's static address list: 1 added, 0
// not (no port, 320 entries already, no free entry).
uint32_t swmxPortLearnedAddressAdd(const uint8_t *mac, uint16_t vid, switchPortT *port);
// The logical port an address-update message names: trunk word or port word.
uint32_t swmxAuLogicalPort(const swmxDynT *dyn, const switchKitAuMessageT *message);

// ---------------------------------------------------------------- bridge MIB and address-update work

inline constexpr uint32_t SWMX_FDB_GET_EXACT = 0;
inline constexpr uint32_t SWMX_FDB_GET_NEXT = 1;
inline constexpr uint32_t SWMX_FDB_GET_FIRST = 2;
// The bridge MIB's walk of the forwarding database by MAC alone: 0 and the
// entry's MAC, absolute port (63 the CPU, a trunk's master), VLAN and
// status; -200 for another method; -2 (no port) for a trunk with no
// master; the kit's error code otherwise.
int32_t swmxGetFdbEntry(uint32_t method, uint8_t *mac, absPortNumT *port, uint16_t *vid, uint32_t *status);
// Forgets the VLAN the walk goes on from (the start state).
void swmxGetFdbEntryReset();
// The idle entry's step for work bit 0x10000, and the request for it.
void swmxBrgAddrUpdateRun();
void swmxBrgAddrUpdateSchedule();

// ---------------------------------------------------------------- kit events

struct swmxIntEventT;
// The idle entry's step for work bit 0x40000: one scheduler pass, the bit
// set again when work is left; 0.
int32_t swmxIntIdleRun();
// The device set-up's call into the interrupt part; 0.
int32_t swmxIntNoop();
// The general callbacks of packet-processor, fabric-adapter and crossbar
// events: counted, link causes turned into port updates.
GT_STATUS swmxPssEventsGeneralCallback(uint8_t device, const swmxIntEventT *event);
GT_STATUS swmxPssFaEventsGeneralCallback(uint8_t device, const swmxIntEventT *event);
void swmxPssXbarEventsGeneralCallback(uint8_t device, const swmxIntEventT *event);
// A link cause of a port, by family: the port updated unless a multi-speed
// module runs it; a cause outside the family's table is reported.
void swmxTiger12MacLinkStateChangeIntCb(uint8_t device, const swmxIntEventT *event);
void swmxTiger52MacLinkStateChangeIntCb(uint8_t device, const swmxIntEventT *event);
void swmxTwistD12MacLinkStateChangeIntCb(uint8_t device, const swmxIntEventT *event);
void swmxTwistD52MacLinkStateChangeIntCb(uint8_t device, const swmxIntEventT *event);
void swmx10GigStateChangeIntCb(uint8_t device);
