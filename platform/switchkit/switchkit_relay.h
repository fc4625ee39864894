// The kit's relay of CPU packets in CPU-port mode 2: devices of the relaying
// kinds hand some packets trapped to the CPU back to the kit, which sends
// them on itself through a transmit ring (command 7) with a cookie record of
// its own pool (marker 0xBEEF) and releases them at their transmit end.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "switchkit_sdma.h"
#include "switchkit_status.h"

constexpr uint16_t SWITCHKIT_RELAY_MARKER = 0xBEEF;
constexpr uint32_t SWITCHKIT_RELAY_BUFFERS = 8;
constexpr uint32_t SWITCHKIT_RELAY_RECORDS = 32;
// Destination kinds of a relayed packet, from its destination address.
constexpr uint32_t SWITCHKIT_RELAY_UNICAST = 0;
constexpr uint32_t SWITCHKIT_RELAY_MULTICAST = 1;
constexpr uint32_t SWITCHKIT_RELAY_BROADCAST = 2;

// A relayed packet's cookie record: the marker while it is out of the pool,
// the packet's buffers (its owner's, given back by the completion callback)
// and where it came from.
struct kitRelayCookieT {
    uint16_t marker;
    std::array<uint8_t *, SWITCHKIT_RELAY_BUFFERS> buffers;
    uint32_t count;
    uint8_t sourceDevice;
    uint8_t sourcePort;
    uint8_t device;
};

// Whether the device is of the relaying kinds (none unless a test sets one;
// the boards' devices do not relay, and the kit's CPU-port mode is 1).
bool coreDeviceRelays(uint8_t device);
void SwitchKitDeviceRelaysSet(uint8_t device, bool relays);

// A record from the pool, marked; null when the pool is empty. Put gives
// back a record that was not sent (unmarked).
kitRelayCookieT *coreRelayCookieGet();
void coreRelayCookiePut(kitRelayCookieT *cookie);
// The pool's free records; a test can make the pool hold fewer (at most
// SWITCHKIT_RELAY_RECORDS) to see it run dry.
uint32_t SwitchKitRelayCookiesFree();
void SwitchKitRelayPoolSizeSet(uint32_t records);

// The handler offered a packet when the pool is empty: non-zero when it took
// the packet (its buffers are then its own).
using kitRelayPoolEmptyHandlerT = uint32_t (*)(uint8_t device, uint8_t *const *buffers, const uint32_t *lengths,
                                               uint32_t count);
void coreRelayPoolEmptyHandlerSet(kitRelayPoolEmptyHandlerT handler);
// 0 when no handler is set.
uint32_t coreRelayPoolEmptyOffer(uint8_t device, uint8_t *const *buffers, const uint32_t *lengths, uint32_t count);

// The kit's packet transmit of a relayed packet: the cookie's buffers with
// these lengths on transmit ring 0 of the cookie's device, command 7; the
// kit takes the frame for its relay instead of the device's ports. The
// transmit's status (GT_NO_RESOURCE with a full ring).
GT_STATUS coreRelayPacketSend(kitRelayCookieT *cookie, const uint32_t *lengths, uint32_t destinationKind);
// The kit's transmit-done handling of a relayed packet: the n descriptors
// from first cleared and counted free, the completion callback given the
// cookie, the cookie back to the pool. GT_BAD_PARAM for a cookie not the
// kit's.
using kitRelayDoneT = void (*)(kitRelayCookieT *cookie);
void coreRelayDoneCallbackSet(kitRelayDoneT callback);
GT_STATUS coreRelayTxDone(uint8_t device, uint8_t queue, kitSwDescT *first, uint32_t count);

// What the kit relayed, for tests: the frames as sent and their kinds (taken).
struct switchKitRelayedT {
    std::vector<uint8_t> frame;
    uint32_t destinationKind;
};
std::vector<switchKitRelayedT> SwitchKitRelayedTake();

// Forgets the relaying devices, the relayed frames and the handlers; the pool full.
void SwitchKitRelayReset();
