// The CRL database's own records and helpers, shared by its files only.
#pragma once

#include <cstdint>

#include "pki.h"
#include "pkicert.h"
#include "pkicrli.h"
#include "utlasn1.h"
#include "utldate.h"
#include "utllist.h"
#include "utlpkt.h"
#include "utltimer.h"

// The fields of one parsed revocation list and its DER. A record keeps two:
// the list in force (its signature checked) and the list last fetched that
// waits for its check.
struct pkiCrlListT {
    switchPktT *der;           // nullptr: no list
    uint32_t version;          // as the parser gives it: 1 = v1, 2 = v2
    utlAsn1DnAttrT *issuer;    // owned
    uint32_t count;            // revoked entries
    utlDateTimeT thisUpdate;
    utlDateTimeT nextUpdate;
    uint32_t signatureAlg;     // PKI_ENCO_ALG_MD5_RSA or _SHA1_RSA when checkable
};

// One configured CRL.
struct pkiCrlT {
    uint32_t id;                          // the update timer's argument
    char name[PKI_CRL_NAME_MAX + 1];
    pkiLocationT location;
    pkiLocationT proxy;                   // all zero when none
    uint32_t type;                        // 0: a CRL
    uint32_t state;                       // pkiCrlStateT
    utlTimerT updateTimer;                // seconds
    uint32_t restartPending;              // the location changed while a fetch ran
    uint32_t updates;                     // fetches that delivered an object
    pkiCrlListT inForce;                  // used for revocation and shown
    pkiCrlListT candidate;                // fetched, not yet verified
    uint32_t checkReference;              // the running signature check; 0 none
    uint32_t issuersTried;                // trusted issuer certificates tried for the candidate
    uint32_t showHolds;                   // shows printing inForce's entries
    switchPktT *retired;                  // lists replaced while a show held them (through next)
};

struct pkiCrliCountersT {
    uint32_t retrievedNotFound;
    uint32_t retrievedParseFail;
    uint32_t retrievedGetFieldsFail;
    uint32_t retrievedRUStartFail;
    uint32_t timeoutRUStartFail;
    uint32_t addAlreadyExists;
    uint32_t addRUStartFail;
    uint32_t addGood;
    uint32_t setNotFound;
    uint32_t setRUStartFail;
    uint32_t setGood;
    uint32_t setNothingSet;
    uint32_t deleteNotFound;
    uint32_t deleteGood;
    uint32_t purgeGood;
    uint32_t showNotFound;
    uint32_t showListParseFail;
    // The signature check of fetched lists.
    uint32_t checkNoTrustedIssuer;  // no TRUSTED certificate of the issuer (yet)
    uint32_t checkStartFail;        // key, list or engine refused
    uint32_t checkBadSignature;     // no trusted issuer key verifies it
    uint32_t checkGood;             // verified and put in force
    uint32_t checkStale;            // a result for a list replaced or deleted meanwhile
};
extern pkiCrliCountersT pkiCrliCounters_g;

// The CRLs, newest first.
extern utlListT pkiCrliList_g;

pkiCrlT *crliFindByName(const char *name);
pkiCrlT *crliFindById(uint32_t id);
pkiCrlT *crliFindByCheck(uint32_t reference);

// Stores the state and traces the change ("name %s -> STATE").
void crliStateSet(pkiCrlT *crl, uint32_t state);
// Starts the retrieval; 1 when it is under way or done (file), else 0.
uint32_t crliFetchStart(pkiCrlT *crl);
// (Re)starts the update timer for a full CRLUPDATEPERIOD.
void crliTimerRestart(pkiCrlT *crl);

// Releases a list's DER and issuer and clears it. The DER of the list in
// force is kept until the last show that holds it ends.
void crliListClear(pkiCrlT *crl, pkiCrlListT *list);
// Starts the signature check of the candidate with the next TRUSTED
// certificate of its issuer (the caller has made the state NOTVALIDATED).
void crliCandidateCheck(pkiCrlT *crl);
// Unlinks nothing: releases everything the record owns and the record.
void crliRecordFree(pkiCrlT *crl);

// The unit's ERROR and INFO trace lines (CRLI_TRACE).
template <typename... argsT>
inline void crliTraceError(const char *format, argsT... args)
{
    pkiTrace(PKI_DEBUG_CRLTRACE, pkiUnitT::CRLI, pkiTraceKindT::ERROR, format, args...);
}
template <typename... argsT>
inline void crliTraceInfo(const char *format, argsT... args)
{
    pkiTrace(PKI_DEBUG_CRLTRACE, pkiUnitT::CRLI, pkiTraceKindT::INFO, format, args...);
}
