// The validation unit's requests: start-up, the request database (newest at
// the front), creating and destroying requests, and starting and stopping
// them from outside.
#include <cstring>

#include "mono.h"
#include "pkicrtvg.h"
#include "pkicrtvuint.h"
#include "utlfree.h"
#include "utllist.h"

pkiCrtvuCountersT pkiCrtvuCounters_g = {};

namespace {

utlFreeListT requestFree_f = {};
utlListT requests_f = nullptr;
uint32_t nextRequestId_f = 1;

bool sameRequestor_f(const pkiCrtvuRequestT *request, uint32_t requestor, uint32_t requestorId)
{
    return request->requestor == requestor && request->requestorId == requestorId;
}

// The request of that id, without counting a miss.
pkiCrtvuRequestT *requestFind_f(uint32_t requestId)
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, requests_f);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        auto *request = reinterpret_cast<pkiCrtvuRequestT *>(item);
        if (request->requestId == requestId)
            return request;
    }
    return nullptr;
}

// The newest request for the certificate name, without counting a miss.
pkiCrtvuRequestT *requestForCert_f(const char *certName)
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, requests_f);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        auto *request = reinterpret_cast<pkiCrtvuRequestT *>(item);
        if (std::strcmp(request->certName, certName) == 0)
            return request;
    }
    return nullptr;
}

pkiCrtvuRequestT *createRequest_f()
{
    auto *request = static_cast<pkiCrtvuRequestT *>(utlFreeListGetZeroed(&requestFree_f));
    request->requestId = nextRequestId_f++;
    // The id wraps past 2^32 - 1; 0 stays the "no request" answer.
    if (nextRequestId_f == 0)
        nextRequestId_f = 1;
    request->state = PKI_CRTVU_INITIAL;
    crtvgRequestSetUp(request);
    ++pkiCrtvuCounters_g.createRequest;
    crtvuTrace(pkiTraceKindT::INFO, " createRequest: rid %u", request->requestId);
    return request;
}

void dbAdd_f(pkiCrtvuRequestT *request)
{
    utlListAdd(requests_f, reinterpret_cast<uintptr_t>(request));
    ++pkiCrtvuCounters_g.dbAdd;
    crtvuTrace(pkiTraceKindT::INFO, " dbAdd: rid %u", request->requestId);
}

}  // namespace

void crtvuAssert(bool condition, uint32_t line, const char *file)
{
    if (!condition)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, file, line);
}

void crtvuInit()
{
    crtvuEventQueueInit();
    if (requestFree_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&requestFree_f, sizeof(pkiCrtvuRequestT));
    if (requests_f == nullptr)
        requests_f = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    // A restart of the module starts from an empty database.
    for (uintptr_t item = utlListRemoveFirst(requests_f); item != 0; item = utlListRemoveFirst(requests_f)) {
        auto *request = reinterpret_cast<pkiCrtvuRequestT *>(item);
        crtvgRequestRelease(request);
        utlFreeListPut(&requestFree_f, request);
    }
    nextRequestId_f = 1;
    pkiCrtvuCounters_g = {};
    crtvgInit();
}

pkiCrtvuRequestT *dbFind(uint32_t requestId)
{
    pkiCrtvuRequestT *request = requestFind_f(requestId);
    if (request != nullptr)
        return request;
    ++pkiCrtvuCounters_g.dbFindFail;
    crtvuTrace(pkiTraceKindT::ERROR, " dbFindFail: id %u", requestId);
    return nullptr;
}

pkiCrtvuRequestT *dbFindByCert(const char *certName)
{
    pkiCrtvuRequestT *request = requestForCert_f(certName);
    if (request != nullptr)
        return request;
    ++pkiCrtvuCounters_g.dbFindByCertFail;
    crtvuTrace(pkiTraceKindT::ERROR, " dbFindByCertFail: cname %s", certName);
    return nullptr;
}

pkiCrtvuRequestT *dbFindByRequestor(uint32_t requestor, uint32_t requestorId)
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, requests_f);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        auto *request = reinterpret_cast<pkiCrtvuRequestT *>(item);
        if (sameRequestor_f(request, requestor, requestorId)) {
            crtvuTrace(pkiTraceKindT::INFO, " dbFindByRequestorGood: rid %u r %u ri %u", request->requestId,
                       requestor, requestorId);
            return request;
        }
    }
    ++pkiCrtvuCounters_g.dbFindByRequestorFail;
    crtvuTrace(pkiTraceKindT::ERROR, " dbFindByRequestorFail: r %u ri %u", requestor, requestorId);
    return nullptr;
}

pkiCrtvuRequestT *dbRemove(uint32_t requestor, uint32_t requestorId)
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, requests_f);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        auto *request = reinterpret_cast<pkiCrtvuRequestT *>(item);
        if (sameRequestor_f(request, requestor, requestorId)) {
            utlListFindRemove(requests_f, item);
            crtvuTrace(pkiTraceKindT::INFO, " dbRemoveGood: rid %u r %u ri %u", request->requestId, requestor,
                       requestorId);
            return request;
        }
    }
    ++pkiCrtvuCounters_g.dbRemoveFail;
    crtvuTrace(pkiTraceKindT::ERROR, " dbRemoveFail: r %u ri %u", requestor, requestorId);
    return nullptr;
}

pkiCrtvuRequestT *dbSubRequest(uint32_t parentId)
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, requests_f);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        auto *request = reinterpret_cast<pkiCrtvuRequestT *>(item);
        if (sameRequestor_f(request, PKI_CERT_SOURCE_VLD_UNIT, parentId))
            return request;
    }
    return nullptr;
}

pkiCrtvuRequestT *dbOldest()
{
    return reinterpret_cast<pkiCrtvuRequestT *>(utlListGetLast(requests_f));
}

void dbTraverse(void (*function)(const pkiCrtvuRequestT *request, uintptr_t argument), uintptr_t argument)
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, requests_f);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator))
        function(reinterpret_cast<const pkiCrtvuRequestT *>(item), argument);
}

uint32_t crtvuRequestCount()
{
    return utlListCountGet(requests_f);
}

pkiCrtvuRequestT *crtvuRequestFind(uint32_t requestId)
{
    return requestFind_f(requestId);
}

void destroyRequest(pkiCrtvuRequestT *request)
{
    ++pkiCrtvuCounters_g.destroyRequest;
    crtvuTrace(pkiTraceKindT::INFO, " destroyRequest: rid %u", request->requestId);
    crtvgRequestRelease(request);
    utlFreeListPut(&requestFree_f, request);
}

void crtvuNameCopy(char (&target)[PKI_CERT_NAME_SIZE], const char *name)
{
    const size_t length = strnlen(name, sizeof target - 1);
    std::memcpy(target, name, length);
    target[length] = '\0';
}

pkiCertT *crtvuRequestCert(const pkiCrtvuRequestT *request, uint32_t line, const char *file)
{
    pkiCertT *cert = pkiCrtdbFindByName(request->certName);
    crtvuAssert(cert != nullptr, line, file);
    return cert;
}

uint32_t startRequest(uint32_t requestor, uint32_t requestorId, uintptr_t requestorArg, pkiCertT *cert,
                      uint32_t level)
{
    ++pkiCrtvuCounters_g.startRequest;
    crtvuTrace(pkiTraceKindT::INFO, " startRequest: r %u ri %u, cname %s level %u", requestor, requestorId,
               cert->name, level);
    // A sub-request belongs to a live parent one level up; from anywhere
    // else the pair would end at the parent's assertions.
    if (requestor == PKI_CERT_SOURCE_VLD_UNIT && (level == 0 || requestFind_f(requestorId) == nullptr)) {
        crtvuTrace(pkiTraceKindT::ERROR, " startRequestNoParent: r %u ri %u, cname %s level %u", requestor,
                   requestorId, cert->name, level);
        return 0;
    }
    if (dbFindByRequestor(requestor, requestorId) != nullptr) {
        ++pkiCrtvuCounters_g.startRequestEquivReqFnd;
        crtvuTrace(pkiTraceKindT::ERROR, " startRequestEquivReqFound: r %u ri %u, cname %s level %u", requestor,
                   requestorId, cert->name, level);
        return 0;
    }
    cert->state = PKI_CERT_STATE_VALIDATING;
    pkiCrtvuRequestT *request = createRequest_f();
    request->level = level;
    crtvuNameCopy(request->certName, cert->name);
    request->requestor = requestor;
    request->requestorId = requestorId;
    request->requestorArg = requestorArg;
    dbAdd_f(request);
    crtvuEventPost(request->requestId, PKI_CRTVU_EV_START);
    return request->requestId;
}

void stopRequest(uint32_t requestor, uint32_t requestorId)
{
    pkiCrtvuRequestT *request = dbRemove(requestor, requestorId);
    if (request == nullptr) {
        ++pkiCrtvuCounters_g.stopRequestFail;
        crtvuTrace(pkiTraceKindT::ERROR, " stopRequestFail: r %u ri %u", requestor, requestorId);
        return;
    }
    ++pkiCrtvuCounters_g.stopRequestGood;
    crtvuTrace(pkiTraceKindT::INFO, " stopRequestGood: rid %u r %u ri %u", request->requestId, requestor,
               requestorId);
    destroyRequest(request);
}

void stopRequestForCert(const char *certName)
{
    crtvuTrace(pkiTraceKindT::INFO, " stopRequestForCert: cname %s", certName);
    // Every live request must keep its certificate, so each request for the
    // name goes, the newest first. A sub-request's parent waits in VALCIC
    // for an answer: it is told the candidate is not valid and goes on with
    // the next one.
    for (pkiCrtvuRequestT *request = dbFindByCert(certName); request != nullptr;
         request = requestForCert_f(certName)) {
        const uint32_t requestor = request->requestor;
        const uint32_t requestorId = request->requestorId;
        stopRequest(requestor, requestorId);
        if (requestor == PKI_CERT_SOURCE_VLD_UNIT)
            crtvuEventPost(requestorId, PKI_CRTVU_EV_CIC_INVALID);
    }
}
