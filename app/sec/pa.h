// Port access (802.1X and MAC-based port authentication) as the switch,
// VLAN, ETH, trunk, spanning-tree and LACP layers reach it.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t PA_DIRECTION_TRANSMIT = 0;
inline constexpr uint32_t PA_DIRECTION_RECEIVE = 1;

// Whether a frame a switch port or a CPU Ethernet interface receives or
// sends may pass: non-zero to let it. destination is the frame's
// destination MAC, etherType its EtherType (the low 16 bits count).
uint32_t paPortPacketAllowed(uint32_t ifIndex, uint32_t direction, const uint8_t *sourceMac,
                             const uint8_t *destination, uint32_t etherType, const switchPktT *packet);
// 1 when MAC-based authentication or 802.1X is enabled system-wide: the
// transmit path asks the filter only then.
uint32_t paPortAuthEnabled();
// Takes a received EAPOL frame of a switch port (the hand-off, paeapol.h).
void userEapolSwitchPortProcess(switchPktT *packet, absPortNumT port);
// Told of the interface of a switch port that came up after start-up: it
// gets its port-authentication record.
void paPortAdd(uint32_t ifIndex);
// A switch port's link went down (ifIndex, 0) or came up (ifIndex, 1); the
// VLAN set-up changed (0, 1): the authenticator ports are programmed again.
void paPortLinkChange(uint32_t ifIndex, uint32_t flag);
// 1 when port authentication (MAC-based, or an 802.1X role) is configured
// on the port's interface; with authenticatorOnly 1 a supplicant-only role
// does not count.
uint32_t paPortAuthConfigured(uint32_t ifIndex, uint32_t authenticatorOnly);
// 1 when MAC-based authentication is active on a port of the map.
uint32_t pamacPortMapHasAuthPort(const switchPortMapT *ports);
// The switch chip layer deleted (aged) a learned address of the port: a
// MAC-based supplicant authorised there loses its authorisation.
void pamacFdbEntryRemoved(const uint8_t *mac, absPortNumT port);
// Spanning tree: 1 when MAC-based authentication is active on a port of the
// map, or when the first port of the map with role authenticator or both is
// a CPU Ethernet interface or belongs to exactly one VLAN.
uint32_t paPortMapHasAuthPort(const switchPortMapT *ports);
// 1 when any switch port has role authenticator or both (or MAC-based
// authentication is active on one).
uint32_t paAuthenticatorActive();
// 1 when a port of the map has role authenticator or both (or MAC-based
// authentication): such a port carries one VLAN only.
uint32_t portAuthPortMapHasAuthenticator(const switchPortMapT *ports);

// ---------------------------------------------------------------- RADIUS results

struct radiusTunnelT;
struct utlQueueT;
// Results of MAC-based authentication from RADIUS.
inline constexpr uint32_t PAMAC_RADIUS_ACCEPT = 0;
inline constexpr uint32_t PAMAC_RADIUS_REJECT = 1;
inline constexpr uint32_t PAMAC_RADIUS_NO_ANSWER = 3;
// A MAC-based request's answer: context is the supplicant's session id
// (the context given to radiusAMLogOn); `tunnels` (radiusTunnelT, Accept
// only, may be nullptr) is freed by the caller after the call. An answer
// no supplicant waits for is ignored.
void pamacRadiusResult(uintptr_t context, uint32_t result, const utlQueueT *tunnels);
// An 802.1X request's answer from RADIUS: the EAP packet (nullptr for
// none), the State of a Challenge and the tunnel list of an Accept; all
// freed by the caller after the call. The EAPOL hand-off (paeapol.h) gives
// it to its clients' backend handlers by EAP code; an EAP packet whose
// length field is not its length, longer than an EAPOL frame can carry, or
// a State longer than an attribute, is counted and dropped.
void userEapolBackendDispatch(uintptr_t eapContext, const uint8_t *mac, const uint8_t *eapPacket,
                              uint32_t eapLength, const uint8_t *state, uint32_t stateLength,
                              const utlQueueT *tunnels);
// No RADIUS server answered an 802.1X request: every client's notification handler.
void userEapolBackendNotify(uintptr_t eapContext, const uint8_t *mac);
