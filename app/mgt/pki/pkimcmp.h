// The CMP management state machine: one certificate-management transaction
// (an enrollment, IR answered by IP, or a key update, KUR answered by KUP)
// between the switch and a certification authority, carried by the CMP
// transport on TCP (pkimtcp.h). The response is confirmed with a Conf and
// the transaction ends when the transport reports the server's FIN. The
// transaction lives in a management request record (pkimRequestT, pkim.h);
// the messages are built and verified by pkimsg.h.
//
// Main-loop thread only (the command layer reaches the starts while the
// main loop waits for it).
#pragma once

#include <cstdint>

#include "utlpkt.h"

struct pkiLocationT;
struct pkimRequestT;

// States (index of mcmpStateNames_g; the request record's CMP state).
inline constexpr uint32_t MCMP_STATE_INITIALISED = 0;
inline constexpr uint32_t MCMP_STATE_WAIT_FOR_IP = 1;
inline constexpr uint32_t MCMP_STATE_WAIT_FOR_KUP = 2;
inline constexpr uint32_t MCMP_STATE_WAITING_FOR_CERT_CHECK = 3;
inline constexpr uint32_t MCMP_STATE_WAITING_FOR_CONFOK = 4;
inline constexpr uint32_t MCMP_STATE_FINISHED = 5;
inline constexpr uint32_t MCMP_STATES = 6;

// Events (index of mcmpEventNames_g).
inline constexpr uint32_t MCMP_EVENT_START_ENROLLMENT = 0;
inline constexpr uint32_t MCMP_EVENT_START_KEY_UPDATE = 1;
inline constexpr uint32_t MCMP_EVENT_RECV_IP = 2;
inline constexpr uint32_t MCMP_EVENT_RECV_KUP = 3;
inline constexpr uint32_t MCMP_EVENT_CERT_OK = 4;
inline constexpr uint32_t MCMP_EVENT_RECV_CONF_OK = 5;
inline constexpr uint32_t MCMP_EVENT_RECV_ERROR_MSG = 6;
inline constexpr uint32_t MCMP_EVENT_RECV_UNKNOWN = 7;
inline constexpr uint32_t MCMP_EVENT_TIMEOUT = 8;
inline constexpr uint32_t MCMP_EVENT_RESEND = 9;
inline constexpr uint32_t MCMP_EVENT_CERT_NOT_OK = 10;
inline constexpr uint32_t MCMP_EVENTS = 11;

// The names traced and shown ("INITIALISED", ..., "FINISHED";
// "START_ENROLLMENT", ..., "CERT_NOT_OK").
extern const char *const mcmpStateNames_g[MCMP_STATES];
extern const char *const mcmpEventNames_g[MCMP_EVENTS];

// The transport's report codes (the `event` of messageRecv).
inline constexpr uint32_t MCMP_RECV_TCP_ERROR = 0;  // any failure; the server's error PKIMessage when it sent one
inline constexpr uint32_t MCMP_RECV_FIN = 1;        // the server has no further messages
inline constexpr uint32_t MCMP_RECV_MESSAGE = 2;    // a final answer: the chain holds the DER PKIMessage
inline constexpr uint32_t MCMP_RECV_PARTIAL = 3;    // a version-9 partial answer: not used, freed

// Body choice tags of a verified response, constructed bit cleared.
inline constexpr uint8_t MCMP_BODY_IP = 0x81;
inline constexpr uint8_t MCMP_BODY_KUP = 0x88;
inline constexpr uint8_t MCMP_BODY_ERROR = 0x97;

// Clears the FIN slot, starts the transport and sets the extra-certificate
// name counter of the message verification to 0. Called by pkimInit.
void mcmpInit();

// Starts an enrollment over CMP: takes a request record, fills it (kind
// enrollment, password-based protection, random transaction id and sender
// nonce, the retry timer with the CMP retry period), lists it and sends the
// IR. `recipientName` (nullptr: none) is distinguished-name text; with it the
// system distinguished name becomes the sender name. Returns 1 (a request
// that cannot be sent fails through the operator's report), 0 when no
// record could be had.
uint32_t mcmpStartEnrollment(uint32_t terminal, const char *name, uint32_t keyPair, uint32_t protocol,
                             const pkiLocationT *location, uint32_t requestType, const char *secretValue,
                             const char *referenceNumber, const char *recipientName, uint32_t includeSubject);
// Starts a key update of the certificate `oldCertificateName` (signature
// protection with its key) for the key pair; returns as mcmpStartEnrollment.
uint32_t mcmpStartKeyUpdate(uint32_t terminal, const char *name, const char *oldCertificateName, uint32_t keyPair,
                            const pkiLocationT *location);

// The transport's report (codes MCMP_RECV_*). The chain (nullptr: none) is
// handed over in every case.
void messageRecv(switchPktT *chain, uint32_t event);

// The retry timer's callback; the argument is the request's transaction id.
void mcmpTimerExpired(uintptr_t transactionId);

// Runs one event on the request: the next state is stored, then the
// table's action runs. Synchronous; the request may be gone afterwards.
void mcmpEventDispatch(uint32_t event, pkimRequestT *request);

// The continuation of the message verification: result 1 verified, 0
// refused; request nullptr when no request was matched.
void mcmpDecodeVerifyDone(uint32_t result, pkimRequestT *request);

// Called by pkimRequestKill: empties the FIN slot when it holds `request`.
void mcmpFinSlotRelease(const pkimRequestT *request);
