// The EAPOL hand-off's own part: its client tables, the EAPOL and EAP
// constants, and the frame-level operations under the dispatchers and
// senders that paint.h declares for the other port-authentication files.
//
// Before any handler but the invalid-frame one runs, the EAPOL body length
// has been checked against the bytes received, and for the EAP handlers the
// EAP length against the body, so a handler may read the whole body (the
// EAP packet starts 4 bytes after the EAPOL header). Handlers must not keep
// or free the packet.
#pragma once

#include <cstdint>

#include "paint.h"

inline constexpr uint32_t USER_EAPOL_CLIENT_MAX = 5;
inline constexpr uint32_t USER_EAPOL_HEADER_SIZE = 4;
inline constexpr uint32_t USER_EAP_HEADER_SIZE = 4;
// The longest EAP packet (and EAPOL body) taken or sent.
inline constexpr uint32_t USER_EAP_LENGTH_MAX = 1515;
// The longest RADIUS State value a challenge may carry.
inline constexpr uint32_t USER_EAPOL_STATE_MAX = 253;

// EAPOL packet types.
inline constexpr uint8_t USER_EAPOL_TYPE_EAP = 0;
inline constexpr uint8_t USER_EAPOL_TYPE_START = 1;
inline constexpr uint8_t USER_EAPOL_TYPE_LOGOFF = 2;
inline constexpr uint8_t USER_EAPOL_TYPE_KEY = 3;
inline constexpr uint8_t USER_EAPOL_TYPE_ASF_ALERT = 4;
// EAP codes.
inline constexpr uint8_t USER_EAP_CODE_REQUEST = 1;
inline constexpr uint8_t USER_EAP_CODE_RESPONSE = 2;
inline constexpr uint8_t USER_EAP_CODE_SUCCESS = 3;
inline constexpr uint8_t USER_EAP_CODE_FAILURE = 4;
// EAP types.
inline constexpr uint8_t USER_EAP_TYPE_IDENTITY = 1;
inline constexpr uint8_t USER_EAP_TYPE_NOTIFICATION = 2;
inline constexpr uint8_t USER_EAP_TYPE_NAK = 3;
inline constexpr uint8_t USER_EAP_TYPE_MD5 = 4;
inline constexpr uint8_t USER_EAP_TYPE_OTP = 5;
inline constexpr uint8_t USER_EAP_TYPE_GTC = 6;
inline constexpr uint8_t USER_EAP_TYPE_TLS = 13;
inline constexpr uint8_t USER_EAP_TYPE_TTLS = 21;
inline constexpr uint8_t USER_EAP_TYPE_PEAP = 25;

// The five tables, packed from the first entry (key 0: free).
extern userEapolFrameHandlersT userEapolFrameTable_g[USER_EAPOL_CLIENT_MAX];
extern userEapolCodeHandlersT userEapolCodeTable_g[USER_EAPOL_CLIENT_MAX];
extern userEapolTypeHandlersT userEapolRequestTable_g[USER_EAPOL_CLIENT_MAX];
extern userEapolTypeHandlersT userEapolResponseTable_g[USER_EAPOL_CLIENT_MAX];
extern userEapolBackendHandlersT userEapolBackendTable_g[USER_EAPOL_CLIENT_MAX];

// What the hand-off dropped before any handler could take it: a received
// frame with no buffer free for its copy, and an answer from RADIUS whose EAP
// packet or State does not hold together or does not fit what a client may
// send on. userEapolTablesInit clears them.
struct userEapolDropCountsT {
    uint32_t noBuffer;
    uint32_t backendMalformed;
};
extern userEapolDropCountsT userEapolDropCounts_g;

// By EAPOL packet type to every client's frame handlers: a copy whose data
// start at the EAPOL header (the receive routines' and fuzzing's entry).
void userEapolFrameDispatch(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol);
// A new packet holding the EAPOL header and the body, room left in front for
// the link header; null when no buffer is free or the body is longer than
// USER_EAP_LENGTH_MAX.
switchPktT *userEapolFrameBuild(uint8_t version, uint8_t type, uint32_t bodyLength, const uint8_t *body);
// Sends a built packet out of a CPU Ethernet interface (sendArg: the ETH slot
// of the port's attachment) or a switch port; takes the packet. 1 handed to
// the transmit path, 0 dropped (no such interface, its link down).
uint32_t userEapolFrameTransmit(uint32_t ifIndex, uint32_t sendArg, switchPktT *packet, const uint8_t *dst);
