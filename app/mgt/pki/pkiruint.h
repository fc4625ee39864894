// The retrieval units' records and the entries of the databases they hand
// results to, kept in one table so that a test can put stand-ins in their
// place.
#pragma once

#include <cstdint>

#include "pkicert.h"
#include "pkiru.h"
#include "utllist.h"
#include "utlpkt.h"

inline constexpr uint32_t PKI_RU_NAME_SIZE = PKI_CERT_NAME_SIZE;  // a name and its terminator

// One pending CRL retrieval.
struct pkiCrlruRequestT {
    uint32_t requestId;
    char name[PKI_RU_NAME_SIZE];
    uint32_t operationId;
    uint32_t operating;  // 1 while a PKI operation runs for it (its id is then meaningful)
    switchPktT *object;  // the first object received
};

// One pending certificate retrieval.
struct pkiCrtruRequestT {
    uint32_t requestId;
    uint32_t requestor;     // pkiCertSourceT: COMMAND, VLD_UNIT, ...
    uint32_t requestorId;
    uint32_t operationId;
    uint32_t operating;     // 1 while a PKI operation runs for it
    char name[PKI_RU_NAME_SIZE];
    pkiLocationT location;
    pkiLocationT proxy;     // all zero when none
    uint32_t type;          // pkiCertTypeT
    uint32_t manualTrust;
    uintptr_t requestorArg;
    switchPktT *object;     // the first object received
};

struct pkiRuReceiversT {
    void (*crliRetrieved)(uint32_t event, switchPktT *object, const char *name);
    uint32_t (*certRetrieved)(uint32_t requester, uint32_t requesterId, uint32_t result, switchPktT *data,
                              const char *name, const pkiLocationT *location, const pkiLocationT *proxy,
                              uint32_t type, uint32_t manualTrust, uintptr_t requesterArg);
    void (*candidateRetrieved)(uint32_t requestId, uint32_t flags, switchPktT *object, const char *name,
                               const pkiLocationT *location, uint32_t type);
};
extern pkiRuReceiversT pkiRuReceivers_g;
extern const pkiRuReceiversT pkiRuReceiversReal_g;

// The pending requests of each unit, in arrival order.
extern utlListT pkiCrlruList_g;
extern utlListT pkiCrtruList_g;

// The first pending certificate request of that exact name (of requestor
// COMMAND only, when asked); nullptr when none.
pkiCrtruRequestT *crtruFindByName(const char *name, bool commandOnly);
// Takes the request off the list, abandons its PKI operation and frees it.
void crtruAbandon(pkiCrtruRequestT *request);
