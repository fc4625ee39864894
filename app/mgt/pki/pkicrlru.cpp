// The CRL retrieval unit: starts the fetch of a CRL from its location (a
// file at once, LDAP and HTTP through a PKI operation), keeps the first
// object an operation delivers, and hands the outcome to the CRL database.
#include "pki.h"
#include "pkicrlru.h"
#include "pkiop.h"
#include "pkiruint.h"
#include "utlfree.h"
#include "utlstr.h"

pkiRuCountersT pkiCrlruCounters_g;
utlListT pkiCrlruList_g = nullptr;

namespace {

utlFreeListT records_f;
uint32_t nextRequestId_f = 0;

template <typename... argumentsT>
void trace_f(pkiTraceKindT kind, const char *format, argumentsT... arguments)
{
    pkiTrace(PKI_DEBUG_CRLRUTRACE, pkiUnitT::CRLRU, kind, format, arguments...);
}

uint32_t operationMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *request = reinterpret_cast<const pkiCrlruRequestT *>(item);
    return request->operating != 0 && request->operationId == key ? UTL_LIST_MATCH : 0;
}

void remove_f(pkiCrlruRequestT *request)
{
    utlListFindRemove(pkiCrlruList_g, reinterpret_cast<uintptr_t>(request));
    if (request->object != nullptr)
        monoAppBufferChainFree(request->object);
    utlFreeListPut(&records_f, request);
}

void startTrace_f(const char *name, const pkiLocationT *location)
{
    trace_f(pkiTraceKindT::INFO, " started: crliname %s\r\n                          loc: type %u", name,
            location->type);
    pkiRuLocationTrace(PKI_DEBUG_CRLRUTRACE, location);
}

uint32_t fileStart_f(pkiCrlruRequestT *request, const char *fileName)
{
    uint32_t result = PKI_RU_FILE_READ;
    int32_t status = 0;
    switchPktT *chain = pkiRuFileRead(fileName, &pkiCrlruCounters_g, &result, &status);
    switch (result) {
    case PKI_RU_FILE_NOT_EXIST:
        trace_f(pkiTraceKindT::ERROR, " getFileNotExist: file %s crliname %s", fileName, request->name);
        break;
    case PKI_RU_FILE_OPEN_FAIL:
        trace_f(pkiTraceKindT::ERROR, " getFileOpenFail: res %u, file %s crliname %s", status, fileName,
                request->name);
        break;
    case PKI_RU_FILE_READ_FAIL:
        trace_f(pkiTraceKindT::ERROR, " getFileReadFail: res %u, file %s crliname %s", status, fileName,
                request->name);
        break;
    case PKI_RU_FILE_CLOSE_FAIL:
        trace_f(pkiTraceKindT::ERROR, " getFileCloseFail: res %u, file %s crliname %s", status, fileName,
                request->name);
        break;
    default:
        break;
    }
    // The request goes before the database hears of the CRL: a file read
    // leaves nothing behind.
    char name[PKI_RU_NAME_SIZE];
    utlStrCpy(name, request->name);
    remove_f(request);
    if (chain == nullptr)
        return 0;
    pkiRuReceivers_g.crliRetrieved(PKI_CRLRU_EVENT_RETRIEVED, chain, name);
    return 1;
}

}  // namespace

void crlruInit()
{
    if (records_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreateBounded(&records_f, sizeof(pkiCrlruRequestT));
    if (pkiCrlruList_g == nullptr)
        pkiCrlruList_g = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    while (auto *request = reinterpret_cast<pkiCrlruRequestT *>(utlListGetFirst(pkiCrlruList_g)))
        remove_f(request);
    nextRequestId_f = 0;
    pkiCrlruCounters_g = {};
}

uint32_t crlruStart(const char *name, const pkiLocationT *location, const pkiLocationT *proxy)
{
    if (name == nullptr || location == nullptr)
        return 0;
    auto *request = static_cast<pkiCrlruRequestT *>(utlFreeListGetZeroed(&records_f));
    if (request == nullptr)
        return 0;
    request->requestId = nextRequestId_f++;
    utlStrNCpy(request->name, name, PKI_RU_NAME_SIZE - 1);
    utlListAddTail(pkiCrlruList_g, reinterpret_cast<uintptr_t>(request));
    startTrace_f(request->name, location);

    switch (location->type) {
    case PKI_LOCATION_LDAP:
    case PKI_LOCATION_HTTP: {
        uint32_t operationId = 0;
        if (pkiOPStart(&operationId, PKI_OP_OBJECT_CRL, location, proxy) == 0) {
            ++pkiCrlruCounters_g.startOPStartFail;
            trace_f(pkiTraceKindT::ERROR, " startOPStartFail: crliname %s", request->name);
            remove_f(request);
            return 0;
        }
        request->operationId = operationId;
        request->operating = 1;
        trace_f(pkiTraceKindT::INFO, " startOPStarted: crliname %s oprid %u", request->name, operationId);
        return 1;
    }
    case PKI_LOCATION_FILE:
        return fileStart_f(request, location->string);
    default:
        // Nothing fetches this type: the request stays pending.
        return 1;
    }
}

void crlruRetrieved(uint32_t operationId, uint32_t status, switchPktT *object, const pkiLocationT *found)
{
    (void)found;
    auto *request = pkiCrlruList_g == nullptr ? nullptr
                                              : reinterpret_cast<pkiCrlruRequestT *>(utlListFindByFunc(
                                                    pkiCrlruList_g, operationId, operationMatch_f));
    if (request == nullptr) {
        ++pkiCrlruCounters_g.retrievedRequestNotExist;
        trace_f(pkiTraceKindT::ERROR, " retrievedRequestNotExist: oprid %u", operationId);
        if (object != nullptr)
            monoAppBufferChainFree(object);
        return;
    }
    if ((status & PKI_OP_STATUS_OBJECT) != 0 && object != nullptr) {
        if (request->object == nullptr)
            request->object = object;
        else
            monoAppBufferChainFree(object);
    } else if (object != nullptr) {
        monoAppBufferChainFree(object);
    }
    // Finished with the CRL in hand: handed on. Failed, or finished
    // without any object: a failed fetch (an object received before a
    // failure is not trusted to be whole).
    const bool finished = (status & PKI_OP_STATUS_DONE) != 0;
    if (!finished && status != PKI_OP_STATUS_FAILED)
        return;
    char name[PKI_RU_NAME_SIZE];
    utlStrCpy(name, request->name);
    switchPktT *held = finished ? request->object : nullptr;
    if (held != nullptr)
        request->object = nullptr;
    remove_f(request);
    if (held != nullptr)
        pkiRuReceivers_g.crliRetrieved(PKI_CRLRU_EVENT_RETRIEVED, held, name);
    else
        pkiRuReceivers_g.crliRetrieved(PKI_CRLRU_EVENT_FAILED, nullptr, name);
}

void crlruShowCounters(utlPrintHandleT handle) { pkiRuCountersShow(handle, &pkiCrlruCounters_g); }

uint32_t crlruPendingCount() { return pkiCrlruList_g == nullptr ? 0 : utlListCountGet(pkiCrlruList_g); }
