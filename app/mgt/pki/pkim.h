// PKI management unit: the certificate enrollment and key-update requests
// operators create. A request is a record on the unit's request list from
// its creation (CMP, or a manual enrollment that writes a request file)
// until the transaction ends or DESTROY PKI releases it. The CMP state
// machine, the message builders and the manual enrollment work on the
// record; this unit owns the list, the look-ups, the release, the result
// report, the displays and the counters.
//
// Commands reach the unit on the command thread while the main loop waits;
// the CMP machine, timers and engine completions on the main loop. The two
// never run at once, so nothing here is locked.
#pragma once

#include <cstdint>

#include "pkicert.h"
#include "pkimsg.h"
#include "utltimer.h"

struct fileDescT;
struct utlAsn1DnAttrT;

// The PKI work word, served by pkimService on the main loop (see pki.h for
// its bits).
extern volatile uint32_t pkimWork_g;
// The main loop's entry for the PKI work word: runs the PKI module's service.
void pkimService();

// Request kinds and the values of the create arguments.
inline constexpr uint32_t PKIM_KIND_ENROLLMENT = 0;
inline constexpr uint32_t PKIM_KIND_KEY_UPDATE = 1;
inline constexpr uint32_t PKIM_PROTOCOL_MANUAL = 0;
inline constexpr uint32_t PKIM_PROTOCOL_CMP = 1;
inline constexpr uint32_t PKIM_TYPE_PKCS10 = 0;
inline constexpr uint32_t PKIM_TYPE_PKIX = 1;
// Output formats of a request file or certificate; any other value is DER.
inline constexpr uint32_t PKIM_FORMAT_DER = 1;
inline constexpr uint32_t PKIM_FORMAT_PEM = 2;
inline constexpr uint32_t PKIM_FORMAT_BASE64 = 3;
// Protection of a CMP request's messages.
inline constexpr uint32_t PKIM_PROTECTION_MAC = 0;        // password-based MAC (enrollment)
inline constexpr uint32_t PKIM_PROTECTION_SIGNATURE = 1;  // signed with the old key (key update)

inline constexpr uint32_t PKIM_NAME_MAX = 24;  // characters of names and texts
inline constexpr uint32_t PKIM_NAME_SIZE = PKIM_NAME_MAX + 1;

// One management request, from the unit's free list, zeroed when taken.
// Owned by the request list while listed; pkimRequestKill gives back
// everything it holds. The secret value and the reference number live only
// here: no display or trace shows them, and the release wipes them.
struct pkimRequestT {
    uint32_t kind;                        // PKIM_KIND_*
    uint32_t transactionId;               // 4 random bytes; the key of FindById and the timer argument
    char name[PKIM_NAME_SIZE];            // unique among requests of both kinds (exact case)
    char certificateName[PKIM_NAME_SIZE];  // key update: the certificate replaced
    uint32_t cmpState;                    // MCMP_STATE_* (pkimcmp.h); a manual request stays INITIALISED
    uint32_t protection;                  // PKIM_PROTECTION_*
    uint32_t terminal;                    // output handle results are reported to
    uint32_t requestType;                 // PKIM_TYPE_*
    uint32_t protocol;                    // PKIM_PROTOCOL_*
    uint32_t format;                      // PKIM_FORMAT_* (manual enrollment)
    pkiLocationT location;                // the CMP server; zero when none
    utlTimerT retryTimer;                 // tick queue 1 (seconds); tag UTL_TIMER_TAG once initialised
    uint8_t retryCount;
    fileDescT *file;                      // a manual enrollment's open request file, or null
    utlAsn1DnAttrT *recipientName;        // owned (freed by the release), or null
    const utlAsn1DnAttrT *senderName;     // not released with the request (the system's list), or null
    uint32_t insertSubject;
    uint32_t keyPair;                     // key number in the key store
    char secretValue[PKIM_NAME_SIZE];     // empty when none
    char referenceNumber[PKIM_NAME_SIZE];  // empty when none
    uint8_t senderNonce[PKIMSG_NONCE_SIZE];
    // The message builders' and verification's state (chains, recipient
    // nonce, key ids): theirs alone; released by pkimsgWorkRelease.
    pkimsgWorkT msg;
};

// The unit's counters: u32, start at 0 with the module, never reset. The
// CMP ones are counted by the CMP state machine, the manual ones by the
// manual enrollment (fileClosed by pkimRequestKill).
struct pkimCountersT {
    uint32_t startedEnrollment;
    uint32_t startedKeyUpdate;
    uint32_t receivedPKIMessage;
    uint32_t receivedPKIFIN;
    uint32_t receivedTCPError;
    uint32_t receivedMsgVerifyOK;
    uint32_t receivedMsgVerifyFail;
    uint32_t illegalEvent;
    uint32_t requestFailed;
    uint32_t requestCompleted;
    uint32_t receivedMessageDiscarded;
    uint32_t retryEvent;
    uint32_t timeoutEvent;
    uint32_t requestQueueError;
    uint32_t manualStarted;
    uint32_t manualFileOpenFailed;
    uint32_t manualFailed;
    uint32_t manualCompleted;
    uint32_t manualFileOpenOK;
    uint32_t manualFileClosed;
    uint32_t manualFileWriteFailed;
    uint32_t manualCSRCreationError;
};
extern pkimCountersT pkimCounters_g;

// Starts the unit: request list, free list, counters; then the CMP machine
// and the manual enrollment. Called by pkiInit.
void pkimInit();

// ------------------------------------------------------------ requests

// A new request record linked at the front of the list: zeroed, with the
// kind, the name (cut to PKIM_NAME_MAX), a fresh random transaction id and
// sender nonce and state INITIALISED; the creator fills the rest. Never
// null (the free list grows).
pkimRequestT *pkimRequestNew(uint32_t kind, const char *name);
// Copies the secret value and the reference number (null: empty), each cut
// to PKIM_NAME_MAX characters.
void pkimRequestTextsSet(pkimRequestT *request, const char *secretValue, const char *referenceNumber);
// Walks the list newest first: with `first` the first request, else the
// one after the previous call's; null at the end. Nothing may be released
// during a walk.
pkimRequestT *pkimRequestNext(bool first);
// The request of that name (exact bytes) or transaction id, or null.
pkimRequestT *pkimRequestFindByName(const char *name);
pkimRequestT *pkimRequestFindById(uint32_t transactionId);
// Releases a request: the builders' state and the recipient name are given
// back, its open file closed (fileClosed counted), its timer stopped, the
// CMP machine's FIN slot emptied when it holds it, the secrets wiped and
// the record unlinked and returned. A request no longer listed is left
// alone (traced).
void pkimRequestKill(pkimRequestT *request);

// Results of pkimRequestReport.
inline constexpr uint32_t PKIM_RESULT_FAILED = 0;       // "PKI Management Request %s Failed"
inline constexpr uint32_t PKIM_RESULT_COMPLETED = 1;    // "PKI Management Request %s Completed"
inline constexpr uint32_t PKIM_RESULT_FILE_EXISTS = 3;  // "%s.csr already exists"
inline constexpr uint32_t PKIM_RESULT_BAD_FILE = 4;     // "%s.csr is not a valid filename"
// Prints the result's message with the request's name on its terminal;
// nothing for a null request or another result.
void pkimRequestReport(const pkimRequestT *request, uint32_t result);
// The same for a name and terminal without a request record.
void pkimResultReport(uint32_t terminal, const char *name, uint32_t result);

// ------------------------------------------------------------ commands

// Answers of the create operations.
inline constexpr uint32_t PKIM_CREATE_DONE = 1;     // created (or handed to the manual enrollment)
inline constexpr uint32_t PKIM_CREATE_EXISTS = 0;   // a request of that name exists
inline constexpr uint32_t PKIM_CREATE_REFUSED = 2;  // refused, already reported on the terminal

// Creates an enrollment request: over CMP (location, reference number and
// secret value required, request type PKIX) or as a manual enrollment that
// writes "<name>.csr". Optional texts are null when not given.
uint32_t pkimEnrollmentCreate(uint32_t terminal, const char *name, uint32_t keyPair, uint32_t protocol,
                              const pkiLocationT *location, uint32_t requestType, uint32_t format,
                              const char *secretValue, const char *referenceNumber, const char *caName,
                              uint32_t insertSubject);
// Creates a key-update request over CMP for the certificate named.
uint32_t pkimKeyUpdateCreate(uint32_t terminal, const char *name, const char *certificateName, uint32_t keyPair,
                             const pkiLocationT *location);
// Starts CREATE PKI CERTIFICATE: a certificate for the key pair signed by
// itself in the system distinguished name, written to "<name>.cer" when
// the signature is done. PKIM_CREATE_DONE when the signature job runs,
// else PKIM_CREATE_REFUSED after "PKI Management Request %s Failed".
uint32_t pkimCertificateCreate(uint32_t terminal, const char *name, uint32_t serial, const char *subject,
                               uint32_t keyPair, uint32_t format);
// Releases the request of that name, whatever its kind; 1 when one was
// released, 0 when none.
uint32_t pkimEnrollmentDestroy(const char *name);
uint32_t pkimKeyUpdateDestroy(const char *name);
// Releases every request of the kind; 1.
uint32_t pkimEnrollmentDestroyAll();
uint32_t pkimKeyUpdateDestroyAll();
// With a name: the request's display, 1, or 0 when no request of that name
// and kind exists. Without (nullptr): the table of the kind's requests, 1.
uint32_t pkimRequestsShow(uint32_t terminal, const char *name, uint32_t kind);
// The full display of one request (never its secret value or reference number).
void pkimRequestShow(uint32_t terminal, const pkimRequestT *request, uint32_t kind);
// The unit's counters (CMP and manual enrollment); 1.
uint32_t pkimCountersShow(uint32_t terminal);
