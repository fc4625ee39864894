// The certificate validation unit (CRTVU): decides whether a certificate of
// the certificate database can be trusted. A requestor starts a request for
// one certificate; the request runs through an event table: checks on the
// certificate itself (chain depth, validity period, revocation, CA
// properties of an issuer, trust anchors), the search for a candidate
// issuer (the CRTVG unit, pkicrtvg.h), the validation of that candidate as
// a sub-request one level deeper, and the check of the certificate's RSA
// signature with the candidate's key as an engine job (pkienco.h). The end
// is written into the certificate record (TRUSTED with the validated-by
// name, or UNTRUSTED with a failure reason) and reported to the requestor
// through pkiCertValidated.
//
// Everything runs on the main loop: events are queued and taken one per
// pass by the PKI module service (crtvuEventServe).
#pragma once

#include <cstdint>

#include "enco.h"
#include "pkicert.h"
#include "utllist.h"
#include "utlprint.h"
#include "utlqueue.h"

// Requestor codes: the certificate database's source codes
// (pkiCertSourceT); PKI_CERT_SOURCE_VLD_UNIT marks a sub-request, whose
// requestor id is the parent request's id.
inline constexpr uint32_t PKI_CRTVU_REQUESTOR_NAMED_MAX = PKI_CERT_SOURCE_CERT_UNIT;

// States of a request.
enum pkiCrtvuStateT : uint32_t {
    PKI_CRTVU_INITIAL = 0,
    PKI_CRTVU_STARTING = 1,
    PKI_CRTVU_GETCIC = 2,
    PKI_CRTVU_VALCIC = 3,
    PKI_CRTVU_DOSIG = 4,
    PKI_CRTVU_FOUND = 5,
    PKI_CRTVU_FAILED = 6,
    PKI_CRTVU_DONE = 7,
};
inline constexpr uint32_t PKI_CRTVU_STATE_COUNT = 8;

// Events of a request.
enum pkiCrtvuEventNumberT : uint32_t {
    PKI_CRTVU_EV_START = 0,
    PKI_CRTVU_EV_INIT_CHKS_FAIL = 1,
    PKI_CRTVU_EV_INIT_CHKS_GOOD = 2,
    PKI_CRTVU_EV_NO_CIC = 3,
    PKI_CRTVU_EV_CERT_IMPL_TRSTD = 4,
    PKI_CRTVU_EV_CERT_SELF_SIGND = 5,
    PKI_CRTVU_EV_CIC_FOUND = 6,
    PKI_CRTVU_EV_CIC_VALID = 7,
    PKI_CRTVU_EV_CIC_INVALID = 8,
    PKI_CRTVU_EV_CIC_NOT_SIGNER = 9,
    PKI_CRTVU_EV_SIGNER_FOUND = 10,
    PKI_CRTVU_EV_FINAL_CHKS_FAIL = 11,
    PKI_CRTVU_EV_FINAL_CHKS_GOOD = 12,
};
inline constexpr uint32_t PKI_CRTVU_EVENT_COUNT = 13;

// The deepest level that passes the depth check: a chain holds at most
// four certificates.
inline constexpr uint32_t PKI_CRTVU_LEVEL_MAX = 3;

// One validation request, from a free list, zeroed on creation.
struct pkiCrtvuRequestT {
    uint32_t requestId;                       // 1, 2, ... from a running counter
    uint32_t level;                           // 0 for an outside requestor, parent's + 1 below
    char certName[PKI_CERT_NAME_SIZE];        // the certificate's database name
    uint32_t requestor;                       // pkiCertSourceT
    uint32_t requestorId;                     // the requestor's reference; the parent's id for VLD_UNIT
    uintptr_t requestorArg;                   // handed back with the result
    uint32_t state;                           // pkiCrtvuStateT
    uint32_t candidateState;                  // pkiCrtvgStateT (pkicrtvg.h)
    char currentCandidate[PKI_CERT_NAME_SIZE];  // candidate issuer being tried, empty until found
    utlListT candidates;                      // further candidate names, most recently added first
    uint32_t issuerRefusal;                   // why the last refused candidate may not sign (0 none)
};

// A queued event of this unit or of CRTVG, from the free list both share.
struct pkiCrtvuEventT {
    utlQueueT links;
    uint32_t requestId;
    uint32_t event;
};

// The unit's counters, only counting up; cleared by crtvuInit alone.
struct pkiCrtvuCountersT {
    uint32_t eventRequestNotFound;
    uint32_t startRequest;
    uint32_t startRequestEquivReqFnd;
    uint32_t stopRequestFail;
    uint32_t stopRequestGood;
    uint32_t gncicResultNoCIC;
    uint32_t actionIllegal;
    uint32_t startInitChecksTooDeep;
    uint32_t startInitChecksBadTime;
    uint32_t startInitChecksRevoked;
    uint32_t startInitChecksIssNotCA;
    uint32_t startInitChcksBadKeyUsge;
    uint32_t startInitChcksSSignNotCA;  // shown; no path counts it
    uint32_t startInitChcksSSgnUntrst;
    uint32_t startValCICCertNotFound;
    uint32_t startValCICAlreadyTrustd;
    uint32_t startValCICAlrdyVldating;
    uint32_t startValCICStartVURqFail;
    uint32_t startVerifyCertNotFound;
    uint32_t startVerifyCertParseFail;
    uint32_t startVerifyCrtFldGetFail;
    uint32_t startVerifyCICParseFail;
    uint32_t startVerifyCICFldGetFail;
    uint32_t startVerifyFailImm;
    uint32_t startVerifyStarted;
    uint32_t verifyCbackReqNotFound;
    uint32_t verifyCallbackVerifyGood;
    uint32_t verifyCallbackVerifyFail;
    uint32_t createRequest;
    uint32_t destroyRequest;
    uint32_t dbAdd;
    uint32_t dbRemoveFail;
    uint32_t dbFindFail;
    uint32_t dbFindByRequestorFail;
    uint32_t dbFindByCertFail;
};
extern pkiCrtvuCountersT pkiCrtvuCounters_g;

// Start-up, once, before any request: free lists, request database, event
// queue, next id 1, counters cleared; then crtvgInit.
void crtvuInit();

// Starts validating `cert` (a certificate in the database) at `level`: the
// certificate becomes VALIDATING and Start is queued. Returns the request
// id, or 0 when a request with the same requestor and requestor id exists,
// or for requestor VLD_UNIT at level 0 or without a live parent (the
// certificate is then left alone).
uint32_t startRequest(uint32_t requestor, uint32_t requestorId, uintptr_t requestorArg, pkiCertT *cert,
                      uint32_t level);
// Before a certificate record goes: stops every request validating that
// name, the most recently created first, without telling their requestors;
// a parent waiting for a stopped sub-request goes on with CICInvalid.
void stopRequestForCert(const char *certName);
// Removes and destroys the request of (requestor, requestor id) without
// telling the requestor; the certificate's state is left as it is.
void stopRequest(uint32_t requestor, uint32_t requestorId);

// Queues an event for a request and sets the validation bit of the PKI
// work word.
void crtvuEventPost(uint32_t requestId, uint32_t event);
// Runs one event through the table (the service calls it for each event it takes).
void crtvuEventDispatch(uint32_t requestId, uint32_t event);
// For the PKI module service on a pass with the validation bit set (the
// caller has cleared it): takes at most one event by the queue's order
// rules (first in, first out; oldest request first while the module's
// start-up flag is set), sets the bit again when events remain, dispatches
// it and frees it. 1 when an event was taken, 0 when none was.
uint32_t crtvuEventServe();

// CRTVG's answer to a candidate search: found non-zero (the name is in the
// request's current candidate) or none.
void gncicResult(pkiCrtvuRequestT *request, uint32_t found);
// Completion of a signature check: result 1 good, 0 bad. Takes both buffers.
void verifyCallback(uint32_t requestId, uint32_t result, encoPacketT *tbs, encoPacketT *signature);

// The request of that id, or nullptr.
pkiCrtvuRequestT *crtvuRequestFind(uint32_t requestId);
// Requests alive now.
uint32_t crtvuRequestCount();

// Id 0: the table of all requests, newest first; otherwise the detail of
// that request (nothing when it does not exist).
void crtvuShowRequest(utlPrintHandleT output, uint32_t requestId);
// This unit's counters, then CRTVG's.
void crtvuShowCounters(utlPrintHandleT output);

// Display names: "INVALID    " / "INVALID       " / "INVALID" out of range.
const char *crtvuStateName(uint32_t state);
const char *crtvuEventName(uint32_t event);
const char *crtvuRequestorName(uint32_t requestor);
