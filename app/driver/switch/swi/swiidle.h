// Receive delivery and transmit of the switch layer, as the idle entry,
// the other modules and the layer's tests reach them.
#pragma once

#include <cstdint>

#include "swi.h"

// Where classified received packets go; each entry takes the packet.
struct switchRxDeliveryT {
    void (*stp)(switchPktT *packet, absPortNumT port);
    void (*eapol)(switchPktT *packet, absPortNumT port);
    void (*lacp)(switchPktT *packet, absPortNumT port);
    void (*zolt)(switchPktT *packet, absPortNumT port);
    void (*vlan)(uint32_t instIndex, switchPktT *chain);  // the packets kept, as one chain
    // Whether LACP takes the port's LACPDUs (it manages the port and runs).
    uint32_t (*lacpTakes)(const switchPortT *port);
    // The port-access check of a received frame: non-zero lets it pass.
    uint32_t (*portAllowed)(uint32_t ifIndex, uint32_t direction, const uint8_t *sourceMac, const uint8_t *frame,
                            uint32_t etherType, const switchPktT *packet);
};
extern switchRxDeliveryT switchRxDelivery_g;

// Classifies a chain the chip delivered for the instance: drops, hands
// control frames to their modules and the rest to the VLAN layer.
void switchRxChainClassify(switchInstanceT *instance, switchPktT *chain);

// The port-access queries of transmit: whether port authentication is
// active at all, and whether a port may send a frame (non-zero lets it).
struct switchTxAccessT {
    uint32_t (*active)();
    uint32_t (*allowed)(uint32_t ifIndex, uint32_t direction, const uint8_t *sourceMac, const uint8_t *frame,
                        uint32_t etherType, const switchPktT *packet);
};
extern switchTxAccessT switchTxAccess_g;

// Packet flags of the transmit path.
inline constexpr uint32_t SWITCH_PKT_HW_QUEUE_MASK = 0x700;
inline constexpr uint32_t SWITCH_PKT_PORT_MAP = 0x4000;
inline constexpr uint32_t SWITCH_PKT_PER_PORT = 0x40000;
inline constexpr uint32_t SWITCH_PKT_KEEP = 0x100000;
inline constexpr uint32_t SWITCH_TX_QUEUE_MAX = 2048;
inline constexpr uint32_t SWITCH_TX_BATCH = 128;

// Sends a tagged frame to the ports of the two maps (untagged ones without
// the tag); takes the packet.
void switchTxPkt(switchPktT *packet, const switchPortMapT *tagged, const switchPortMapT *untagged);
// Sends a frame to one port; takes the packet.
void switchTxPktToPort(switchPktT *packet, absPortNumT port, uint32_t untagged);
// Queues a frame for one device port of an instance alone, as it is: no
// VLAN or spanning-tree state applies (a port under a loopback test, whose
// frames carry their own tag).
void switchTxPktPerPort(switchPktT *packet, switchInstanceT *instance, uint32_t devicePort, uint32_t untagged);
// Queues a packet whose device port masks are set for the instance.
void switchInstTxPkt(switchInstanceT *instance, switchPktT *packet);
// Reaps the packets the chip sent; 1 when any was reaped.
uint32_t switchTxReap(switchInstanceT *instance);
// The idle entry's hand-over of every instance's waiting packets.
void switchTxHandOverAll();
// Sends `count` test frames to absolute port 1, untagged.
void switchTestFramesSend(uint32_t count);
uint32_t switchPktIsL2Control(const switchPktT *packet);
