// The CRL database (unit CRLI): the certificate revocation lists the
// operator configures by name and location. Each list is fetched through
// the CRL retrieval unit when it is added, every CRLUPDATEPERIOD hours and
// when its location changes. A fetched list is put in force only after its
// signature has been checked with the key of a TRUSTED certificate of its
// issuer; until then the record is NOTVALIDATED and the list verified before
// stays in force. The certificate database and the validation unit ask it
// whether a serial number is revoked.
//
// Timers and retrieval results run on the main-loop thread, commands and
// shows on the command thread while the main loop waits for it: no locks.
#pragma once

#include <cstdint>

#include "pkicert.h"
#include "utlasn1.h"
#include "utlpkt.h"
#include "utlprint.h"

// Longest CRL name.
inline constexpr uint32_t PKI_CRL_NAME_MAX = 24;

// States of a CRL record (shown by name, padded to PKI_CRL_STATE_WIDTH).
enum pkiCrlStateT : uint32_t {
    PKI_CRL_STATE_GETTINGFIRST = 0,   // the first fetch after the add is running
    PKI_CRL_STATE_GETTING = 1,        // a fetch started by the timer or a restart is running
    PKI_CRL_STATE_NOTFOUNDFIRST = 2,  // the first fetch could not start; or a location change's fetch runs
    PKI_CRL_STATE_NOTFOUND = 3,       // the last fetch failed or could not start
    PKI_CRL_STATE_UPTODATE = 4,       // the last fetch gave a list that verified and is in force
    PKI_CRL_STATE_OLD = 5,
    PKI_CRL_STATE_NOTVALIDATED = 6,   // the last fetched list is not (yet) verified
    PKI_CRL_STATE_OUTOFDATE = 7,
    PKI_CRL_STATE_UNRECFORMAT = 8,    // the last fetch gave something that is not a CRL
};

inline constexpr uint32_t PKI_CRL_STATE_WIDTH = 14;

// The state's name; "INVALID" for a value without one.
const char *crliStateName(uint32_t state);

// Start-up (from the PKI module): record free list and list, id counter and
// counters zeroed, and the CRL retrieval unit started (crlruInit).
void crliInit();

// Adds a CRL and starts its first fetch; a FILE location is read (and the
// list parsed) before this returns. 0 when the name exists; else 1, also
// when the fetch could not start (the update timer then retries it).
uint32_t crliAdd(const char *name, const pkiLocationT *location, const pkiLocationT *proxy);
// Changes the location parts given (non-empty address or string, user name,
// password; the proxy when it differs) and fetches again. 0 when the name
// does not exist, else 1 (also when nothing changed).
uint32_t crliSet(const char *name, const pkiLocationT *location, const pkiLocationT *proxy);
// Deletes the CRL of that name: 1 when it existed. A fetch still running
// for it ends later as a result for an unknown name.
uint32_t crliDelete(const char *name);
// Deletes every CRL.
void crliPurge();

// The CRL retrieval unit's result: event PKI_CERT_RETRIEVED (3) with the
// object, which this takes over in every case, or 0 for a failed fetch.
void crliRetrieved(uint32_t event, switchPktT *object, const char *name);
// The update timer's callback; the argument is the record's id.
void crliTimeout(uintptr_t id);
// CRLUPDATEPERIOD was changed from `oldPeriod` hours (the new value is in
// pkiGlobalParams_g): every update timer is restarted on the new period,
// keeping the time already elapsed.
void crliPeriodChanged(uint32_t oldPeriod);

// A certificate has become TRUSTED (called by the certificate unit): every
// list of its subject that waits for a trusted issuer is checked with it.
void crliCertTrusted(const pkiCertT *cert);

// The name of the first CRL in force of that issuer that lists the serial
// (magnitude bytes), or nullptr.
const char *crliRevokedFind(const uint8_t *serial, uint32_t length, const utlAsn1DnAttrT *issuer);

// SHOW PKI CRL: the list (name nullptr) or one CRL with its revoked
// entries. 0 when the named CRL does not exist, else 1.
uint32_t crliShow(const char *name, utlPrintHandleT handle);
// The unit's counters, then the CRL retrieval unit's.
void crliShowCounters(utlPrintHandleT handle);
// One "add pki crl=..." line per CRL (continued by "set pki crl=..." when
// long), passwords included so that the configuration reads back.
void crliConfigWrite(utlPrintHandleT handle);
