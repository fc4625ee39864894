// Get next candidate issuer certificate (CRTVG): for one validation request
// (pkicrtvu.h) finds the certificates that may have signed the request's
// certificate, one at a time: first those of the local database whose
// subject is the certificate's issuer, then those the certificate retrieval
// unit fetches from a directory by the issuer's name. Each getNextCIC is
// answered later through gncicResult with found (name in the request's
// current candidate) or none.
#pragma once

#include <cstdint>

#include "pkicert.h"
#include "utlprint.h"

struct pkiCrtvuRequestT;

// Candidate states of a request.
enum pkiCrtvgStateT : uint32_t {
    PKI_CRTVG_INITIAL = 0,
    PKI_CRTVG_GETTINGLOC = 1,
    PKI_CRTVG_USINGLOC = 2,
    PKI_CRTVG_GETTINGREM = 3,
    PKI_CRTVG_USINGREM = 4,
    PKI_CRTVG_DONE = 5,
};
inline constexpr uint32_t PKI_CRTVG_STATE_COUNT = 6;

enum pkiCrtvgEventNumberT : uint32_t {
    PKI_CRTVG_EV_REQMINUS = 0,
    PKI_CRTVG_EV_REQPLUS = 1,
    PKI_CRTVG_EV_LOCGETMINUS = 2,
    PKI_CRTVG_EV_LOCGETPLUS = 3,
    PKI_CRTVG_EV_REMGETMINUS = 4,
    PKI_CRTVG_EV_REMGETPLUS = 5,
};
inline constexpr uint32_t PKI_CRTVG_EVENT_COUNT = 6;

// remoteRetrievedRequest flags.
inline constexpr uint32_t PKI_CRTVG_RETRIEVED_OBJECT = 0x1;  // a DER certificate comes with the call
inline constexpr uint32_t PKI_CRTVG_RETRIEVED_DONE = 0x2;    // the retrieval is finished

struct pkiCrtvgCountersT {
    uint32_t eventRequestNotFound;
    uint32_t getNextCICNotFound;
    uint32_t remoteRetrievdReqNotFnd;
    uint32_t actionIllegal;
    uint32_t startGetRemoteFail;
};
extern pkiCrtvgCountersT pkiCrtvgCounters_g;

// Start-up (called by crtvuInit): event queue, name free list, counters and
// the temporary-name counter cleared.
void crtvgInit();
// A request's candidate part: state INITIAL and an empty list; release
// gives every name left back and destroys the list.
void crtvgRequestSetUp(pkiCrtvuRequestT *request);
void crtvgRequestRelease(pkiCrtvuRequestT *request);

// Asks for the next candidate of the request (answered through gncicResult).
void getNextCIC(pkiCrtvuRequestT *request);

// Queues an event and sets the candidate bit of the PKI work word.
void crtvgEventPost(uint32_t requestId, uint32_t event);
void crtvgEventDispatch(uint32_t requestId, uint32_t event);
// For the PKI module service on a pass with the candidate bit set (the
// caller has cleared it): takes the oldest event, sets the bit again when
// more remain, dispatches and frees it. 1 when an event was taken.
uint32_t crtvgEventServe();

// The certificate retrieval unit's report for a retrieval this unit started
// (requestor PKI_CERT_SOURCE_VLD_UNIT, requestor id = the request id).
// Flags PKI_CRTVG_RETRIEVED_*; 0 = failed. Takes `object`.
void remoteRetrievedRequest(uint32_t requestId, uint32_t flags, switchPktT *object, const char *name,
                            const pkiLocationT *location, uint32_t type);

// The candidate lines of one request's detail display.
void crtvgShowRequest(utlPrintHandleT output, const pkiCrtvuRequestT *request);
void crtvgShowCounters(utlPrintHandleT output);

const char *crtvgStateName(uint32_t state);
const char *crtvgEventName(uint32_t event);
