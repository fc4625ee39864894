// The extended TACACS client (UDP port 49), one method of the
// authentication service, and its server list.
#pragma once

#include <cstdint>

#include "user.h"

inline constexpr uint16_t USER_TACACS_PORT = 49;

// The module's messages of the TACACS commands and answers.
inline constexpr uint32_t USER_MSG_TACACS_ADDRESS_INVALID = 275;
inline constexpr uint32_t USER_MSG_TACACS_SERVER_DEFINED = 276;
inline constexpr uint32_t USER_MSG_TACACS_SERVER_ADDING = 278;
inline constexpr uint32_t USER_MSG_TACACS_SERVER_UNKNOWN = 279;
inline constexpr uint32_t USER_MSG_TACACS_SERVER_DELETED = 281;
inline constexpr uint32_t USER_MSG_TACACS_TIMEOUT = 289;
inline constexpr uint32_t USER_MSG_TACACS_REFUSED_ADDRESS = 290;
inline constexpr uint32_t USER_MSG_TACACS_DEBUG_REQUIRED = 304;

// Module start-up and purge: queues, free lists, the retransmission queue.
void userTacacsInit();
void userTacacsPurge();
// The number of TACACS servers configured.
uint32_t userTacacsServerCount();
// Hands the service's copy of a request to TACACS (LOGIN): 0 when no
// server is configured, else 1 and the answer comes later through
// userAuthenticateDone.
uint32_t userTacacsStart(userAuthRequestT *request);
// userLoginCheck's road for a name the local database does not hold: a
// LOGIN request for the session with the caller's requester and context.
// Returns USER_CHECK_SENT_TO_TACACS, or USER_CHECK_UNKNOWN with no server.
uint32_t userTacacsLoginCheckStart(uint32_t tty, uintptr_t context, uint32_t requester, const char *name,
                                   const char *password);
// One UDP datagram received on port 49: the payload, its length as the IP
// and UDP headers give it, and the sender.
void userTacacsReceive(const uint8_t *data, uint32_t length, uint32_t sourceAddress, uint16_t sourcePort);
// SLIPON for a session logged in through TACACS: 3 sent (the answer
// completes `request`), 1 for a session logged in locally, 2 otherwise.
uint32_t userTacacsSlipOn(uint32_t tty, uint32_t address, userAuthRequestT *request);
// A TACACS session's logoff: LOGOUT, or SLIPOFF after a SLIPON.
void userTacacsLogoff(uint32_t tty);
// The session of `tty` is ending: a TACACS login still logged in is
// announced as ended; a login that waits for its answer goes on without
// the session (the service's request still gets its answer) or, for any
// other caller, is forgotten.
void userTacacsSessionEnded(uint32_t tty);
// The re-set fixed timeout of the retransmission queue (ticks of 100 ms).
void userTacacsQueueTimeoutSet(uint32_t ticks);
// The configuration lines of the TACACS servers ("add tacacs server=%I"
// under the TACACS heading), nothing when none is configured.
void userTacacsConfigWrite(uint16_t handle);

// The tables under the TACACS keyword of ADD, DELETE and SHOW (SERVER, and
// DEBUG for SHOW), and the records of ENABLE and DISABLE TACACS DEBUG.
extern const utlCmdEntryT userTacacsAddTable_g[];
extern const utlCmdEntryT userTacacsDeleteTable_g[];
extern const utlCmdEntryT userTacacsShowTable_g[];
extern const utlCmdRecordT userTacacsEnableRecord_g;
extern const utlCmdRecordT userTacacsDisableRecord_g;
