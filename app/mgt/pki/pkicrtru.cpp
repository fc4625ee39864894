// The certificate retrieval unit: starts the fetch of a certificate from
// its location (a file at once, LDAP, ANYLDAP and HTTP through a PKI
// operation), and hands what comes back to the candidate-issuer search or
// to the certificate database.
#include "pki.h"
#include "pkicrtru.h"
#include "pkicrtvg.h"
#include "pkiop.h"
#include "pkiruint.h"
#include "utlfree.h"
#include "utlstr.h"

pkiRuCountersT pkiCrtruCounters_g;
utlListT pkiCrtruList_g = nullptr;

namespace {

utlFreeListT records_f;
uint32_t nextRequestId_f = 0;

template <typename... argumentsT>
void trace_f(pkiTraceKindT kind, const char *format, argumentsT... arguments)
{
    pkiTrace(PKI_DEBUG_CRTRUTRACE, pkiUnitT::CRTRU, kind, format, arguments...);
}

uint32_t operationMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *request = reinterpret_cast<const pkiCrtruRequestT *>(item);
    return request->operating != 0 && request->operationId == key ? UTL_LIST_MATCH : 0;
}

void unlink_f(pkiCrtruRequestT *request)
{
    utlListFindRemove(pkiCrtruList_g, reinterpret_cast<uintptr_t>(request));
}

// Releases an unlisted request with the object it holds; it carries the
// location's password, which does not stay in the freed unit.
void free_f(pkiCrtruRequestT *request)
{
    if (request->object != nullptr)
        monoAppBufferChainFree(request->object);
    utlMemZero(request, sizeof *request);
    utlFreeListPut(&records_f, request);
}

void startTrace_f(const pkiCrtruRequestT *request)
{
    trace_f(pkiTraceKindT::INFO,
            " started: rid %u rr %u rri %u t %u\r\n                          cname %s\r\n                          "
            "loc: type %u",
            request->requestId, request->requestor, request->requestorId, request->type, request->name,
            request->location.type);
    pkiRuLocationTrace(PKI_DEBUG_CRTRUTRACE, &request->location);
}

void fileFailTrace_f(const pkiCrtruRequestT *request, uint32_t result, int32_t status)
{
    const char *fileName = request->location.string;
    switch (result) {
    case PKI_RU_FILE_NOT_EXIST:
        trace_f(pkiTraceKindT::ERROR, " getFileNotExist: rr %u rri %u file %s cname %s", request->requestor,
                request->requestorId, fileName, request->name);
        return;
    case PKI_RU_FILE_OPEN_FAIL:
        trace_f(pkiTraceKindT::ERROR, " getFileOpenFail: res %u, rr %u rri %u file %s cname %s", status,
                request->requestor, request->requestorId, fileName, request->name);
        return;
    case PKI_RU_FILE_READ_FAIL:
        trace_f(pkiTraceKindT::ERROR, " getFileReadFail: res %u, rr %u rri %u file %s cname %s", status,
                request->requestor, request->requestorId, fileName, request->name);
        return;
    case PKI_RU_FILE_CLOSE_FAIL:
        trace_f(pkiTraceKindT::ERROR, " getFileCloseFail: res %u, rr %u rri %u file %s cname %s", status,
                request->requestor, request->requestorId, fileName, request->name);
        return;
    default:
        return;
    }
}

// The database hears of a result; the request is already off the list, so
// that whatever the database starts or abandons meanwhile cannot reach it.
uint32_t deliver_f(pkiCrtruRequestT *request, switchPktT *object, const pkiLocationT *proxy)
{
    return pkiRuReceivers_g.certRetrieved(request->requestor, request->requestorId,
                                          object != nullptr ? PKI_CERT_RETRIEVED : 0, object, request->name,
                                          &request->location, proxy, request->type, request->manualTrust,
                                          request->requestorArg);
}

uint32_t fileStart_f(pkiCrtruRequestT *request)
{
    uint32_t result = PKI_RU_FILE_READ;
    int32_t status = 0;
    switchPktT *chain = pkiRuFileRead(request->location.string, &pkiCrtruCounters_g, &result, &status);
    unlink_f(request);
    if (chain == nullptr) {
        fileFailTrace_f(request, result, status);
        free_f(request);
        return PKI_CRTRU_START_FAILED;
    }
    // Whatever the database made of it, its outcome is reported: nothing
    // is under way for a file.
    deliver_f(request, chain, nullptr);
    free_f(request);
    return PKI_CRTRU_START_ADDED;
}

// The candidate search hears of every result at once, with the entry's DN
// in the location it is told of.
void candidateResult_f(pkiCrtruRequestT *request, uint32_t status, switchPktT *object, const pkiLocationT *found)
{
    pkiLocationT location = request->location;
    if (found != nullptr) {
        location = *found;
        utlStrCpy(location.string, request->location.string);
    }
    const bool last = status == PKI_OP_STATUS_FAILED || (status & PKI_OP_STATUS_DONE) != 0;
    if (last)
        unlink_f(request);
    pkiRuReceivers_g.candidateRetrieved(request->requestorId, status, object, request->name, &location,
                                        request->type);
    utlMemZero(&location, sizeof location);
    if (last)
        free_f(request);
}

void databaseResult_f(pkiCrtruRequestT *request, uint32_t status, switchPktT *object)
{
    if (object != nullptr) {
        if ((status & PKI_OP_STATUS_OBJECT) != 0 && request->object == nullptr)
            request->object = object;
        else
            monoAppBufferChainFree(object);
    }
    const bool finished = (status & PKI_OP_STATUS_DONE) != 0;
    if (!finished && status != PKI_OP_STATUS_FAILED)
        return;
    unlink_f(request);
    // Finished with a certificate in hand: handed on. Failed, or finished
    // without one: a failed retrieval (an object received before a failure
    // is not trusted to be whole).
    switchPktT *held = finished ? request->object : nullptr;
    request->object = held != nullptr ? nullptr : request->object;
    deliver_f(request, held, &request->proxy);
    free_f(request);
}

}  // namespace

void crtruInit()
{
    if (records_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreateBounded(&records_f, sizeof(pkiCrtruRequestT));
    if (pkiCrtruList_g == nullptr)
        pkiCrtruList_g = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    while (auto *request = reinterpret_cast<pkiCrtruRequestT *>(utlListRemoveFirst(pkiCrtruList_g)))
        free_f(request);
    nextRequestId_f = 0;
    pkiCrtruCounters_g = {};
}

uint32_t crtruStart(uint32_t requestor, uint32_t requestorId, const char *name, const pkiLocationT *location,
                    uint32_t type, uint32_t manualTrust, uintptr_t requestorArg, const pkiLocationT *proxy)
{
    if (name == nullptr || location == nullptr)
        return PKI_CRTRU_START_FAILED;
    auto *request = static_cast<pkiCrtruRequestT *>(utlFreeListGetZeroed(&records_f));
    if (request == nullptr)
        return PKI_CRTRU_START_FAILED;
    request->requestId = nextRequestId_f++;
    request->requestor = requestor;
    request->requestorId = requestorId;
    utlStrNCpy(request->name, name, PKI_RU_NAME_SIZE - 1);
    request->location = *location;
    if (proxy != nullptr)
        request->proxy = *proxy;
    request->type = type;
    request->manualTrust = manualTrust;
    request->requestorArg = requestorArg;
    utlListAddTail(pkiCrtruList_g, reinterpret_cast<uintptr_t>(request));
    startTrace_f(request);

    switch (location->type) {
    case PKI_LOCATION_LDAP:
    case PKI_LOCATION_HTTP:
    case PKI_LOCATION_ANYLDAP: {
        const uint32_t objectType = type == PKI_CERT_TYPE_CA ? PKI_OP_OBJECT_CA_CERT : PKI_OP_OBJECT_EE_CERT;
        uint32_t operationId = 0;
        if (pkiOPStart(&operationId, objectType, &request->location, proxy) == 0) {
            ++pkiCrtruCounters_g.startOPStartFail;
            trace_f(pkiTraceKindT::ERROR, " startOPStartFail: rid %u", request->requestId);
            unlink_f(request);
            free_f(request);
            return PKI_CRTRU_START_FAILED;
        }
        request->operationId = operationId;
        request->operating = 1;
        trace_f(pkiTraceKindT::INFO, " startOPStarted: rid %u oprid %u", request->requestId, operationId);
        return PKI_CRTRU_START_PENDING;
    }
    case PKI_LOCATION_FILE:
        return fileStart_f(request);
    default:
        // Nothing fetches this type: the request stays pending.
        return PKI_CRTRU_START_PENDING;
    }
}

void crtruRetrieved(uint32_t operationId, uint32_t status, switchPktT *object, const pkiLocationT *found)
{
    auto *request = pkiCrtruList_g == nullptr ? nullptr
                                              : reinterpret_cast<pkiCrtruRequestT *>(utlListFindByFunc(
                                                    pkiCrtruList_g, operationId, operationMatch_f));
    if (request == nullptr) {
        ++pkiCrtruCounters_g.retrievedRequestNotExist;
        trace_f(pkiTraceKindT::ERROR, " retrievedRequestNotExist: oprid %u", operationId);
        if (object != nullptr)
            monoAppBufferChainFree(object);
        return;
    }
    if (request->requestor == PKI_CERT_SOURCE_VLD_UNIT)
        candidateResult_f(request, status, object, found);
    else
        databaseResult_f(request, status, object);
}

void crtruAbandon(pkiCrtruRequestT *request)
{
    unlink_f(request);
    if (request->operating != 0)
        pkiOPAbandon(request->operationId, request->location.type);
    free_f(request);
}

void crtruAbandonAll()
{
    if (pkiCrtruList_g == nullptr)
        return;
    while (auto *request = reinterpret_cast<pkiCrtruRequestT *>(utlListGetFirst(pkiCrtruList_g)))
        crtruAbandon(request);
}

uint32_t crtruAbandonByName(const char *name)
{
    pkiCrtruRequestT *request = crtruFindByName(name, false);
    if (request == nullptr)
        return 0;
    // A candidate search waits for this retrieval: it hears that it failed
    // and goes on, so that its validation does not wait for good.
    const bool candidate = request->requestor == PKI_CERT_SOURCE_VLD_UNIT;
    const uint32_t requestId = request->requestorId;
    pkiLocationT location = request->location;
    const uint32_t type = request->type;
    char kept[PKI_RU_NAME_SIZE] = {};
    utlStrNCpy(kept, request->name, PKI_RU_NAME_SIZE - 1);
    crtruAbandon(request);
    if (candidate)
        pkiRuReceivers_g.candidateRetrieved(requestId, PKI_OP_STATUS_FAILED, nullptr, kept, &location, type);
    utlMemZero(&location, sizeof location);
    return 1;
}

pkiCrtruRequestT *crtruFindByName(const char *name, bool commandOnly)
{
    if (pkiCrtruList_g == nullptr || name == nullptr)
        return nullptr;
    utlListIterT iterator{};
    utlListIterInit(&iterator, pkiCrtruList_g);
    while (auto *request = reinterpret_cast<pkiCrtruRequestT *>(utlListIterNext(&iterator))) {
        if (commandOnly && request->requestor != PKI_CERT_SOURCE_COMMAND)
            continue;
        if (utlStrCmp(request->name, name) == 0)
            return request;
    }
    return nullptr;
}

uint32_t crtruCommandRequestCount()
{
    if (pkiCrtruList_g == nullptr)
        return 0;
    uint32_t count = 0;
    utlListIterT iterator{};
    utlListIterInit(&iterator, pkiCrtruList_g);
    while (auto *request = reinterpret_cast<pkiCrtruRequestT *>(utlListIterNext(&iterator)))
        count += request->requestor == PKI_CERT_SOURCE_COMMAND ? 1 : 0;
    return count;
}

uint32_t crtruIsRetrieving(const char *name) { return crtruFindByName(name, false) != nullptr ? 1 : 0; }
