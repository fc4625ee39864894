// The least of port access (802.1X and MAC-based port authentication) the
// switch layer calls. Port authentication is not active: every frame passes.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t PA_DIRECTION_TRANSMIT = 0;
inline constexpr uint32_t PA_DIRECTION_RECEIVE = 1;

// Non-zero to let the frame pass the port.
uint32_t paPortPacketAllowed(uint32_t ifIndex, uint32_t direction, const uint8_t *sourceMac,
                             const uint8_t *frame, uint32_t etherType, const switchPktT *packet);
// 1 while port authentication is active on some port.
uint32_t paPortAuthActive();
// Takes a received EAPOL frame of a switch port (the hand-off, paeapol.h).
void userEapolSwitchPortProcess(switchPktT *packet, absPortNumT port);
// Told of the interface of a switch port that came up after start-up: it
// gets its port-authentication record.
void paPortAdd(uint32_t ifIndex);
// Told that the VLAN set-up changed (ifIndex 0, flag 1): port access would
// re-apply port control; the calls are counted while none is active.
extern uint32_t paPortLinkChanges_g;
void paPortLinkChange(uint32_t ifIndex, uint32_t flag);
// 1 when port authentication (MAC-based, or an 802.1X role) is configured
// on the port's interface; with authenticatorOnly 1 a supplicant-only role
// does not count. Never yet.
uint32_t paPortAuthConfigured(uint32_t ifIndex, uint32_t authenticatorOnly);
// 1 when MAC-based authentication is active on a port of the map: never yet.
uint32_t pamacPortMapHasAuthPort(const switchPortMapT *ports);
// An 802.1X port entry, found by the port's interface index; port control
// 1 (authenticator) and 3 (both roles) mean authentication is configured.
inline constexpr uint8_t PA_PORT_CONTROL_AUTHENTICATOR = 1;
inline constexpr uint8_t PA_PORT_CONTROL_BOTH = 3;
struct paDot1xPortEntryT {
    uint32_t ifIndex;
    uint8_t portControl;
};
// The entry of the interface, or null: the list is empty while port access has no configuration.
const paDot1xPortEntryT *paDot1xPortEntryFind(uint32_t ifIndex);
// 1 when a port of the map is configured as an authenticator port: none is
// while port authentication has no configuration.
uint32_t portAuthPortMapHasAuthenticator(const switchPortMapT *ports);

// ---------------------------------------------------------------- RADIUS results

struct radiusTunnelT;
struct utlQueueT;
// Results of MAC-based authentication from RADIUS.
inline constexpr uint32_t PAMAC_RADIUS_ACCEPT = 0;
inline constexpr uint32_t PAMAC_RADIUS_REJECT = 1;
inline constexpr uint32_t PAMAC_RADIUS_NO_ANSWER = 3;
// A MAC-based request's answer: `tunnels` (radiusTunnelT, Accept only, may
// be nullptr) is freed by the caller after the call.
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
// What MAC-based authentication was handed by RADIUS, until 101 PA2 takes
// the answers over: counted, the last call's values kept (the first
// tunnel's tag, types and first group text), so that a caller can see what
// arrived. Nothing handed over is kept or freed here.
struct paRadiusSeenT {
    uint32_t macResults;
    uintptr_t context;  // the last call's MAC-based context
    uint32_t result;    // the last pamacRadiusResult's
    uint32_t tunnels;   // entries on the last tunnel list
    uint8_t tag;
    int32_t tunnelType;
    int32_t mediumType;
    uint32_t groups;  // texts of the first entry
    char group[254];
};
extern paRadiusSeenT paRadiusSeen_g;
