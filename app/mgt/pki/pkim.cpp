// The PKI management unit's request list: creation of the records, the
// walk, the look-ups by name and by transaction id, the release and the
// report of a result to the operator.
#include <cstring>

#include "mono.h"
#include "pki.h"
#include "pkicmd_msg.h"
#include "pkimcmp.h"
#include "pkimint.h"
#include "shim_file.h"
#include "utl_memory.h"
#include "utlasn1.h"
#include "utlfree.h"
#include "utllist.h"
#include "utlrandom.h"

pkimCountersT pkimCounters_g = {};

namespace {

// How pkimRequestMatch compares: the two find operations set it before
// they search.
enum searchModeT : uint32_t { SEARCH_BY_ID = 0, SEARCH_BY_NAME = 1 };
constexpr uint32_t NO_MATCH_f = 4;

utlFreeListT requestFree_f = {};
utlListT requests_f = nullptr;
searchModeT searchMode_f = SEARCH_BY_NAME;
utlListIterT walk_f = {};

uint32_t pkimRequestMatch(uintptr_t key, uintptr_t item)
{
    const auto *request = reinterpret_cast<const pkimRequestT *>(item);
    bool same = false;
    if (searchMode_f == SEARCH_BY_NAME)
        same = std::strcmp(reinterpret_cast<const char *>(key), request->name) == 0;
    else
        same = static_cast<uint32_t>(key) == request->transactionId;
    return same ? UTL_LIST_MATCH : NO_MATCH_f;
}

// Four random bytes that no listed request uses, so that a look-up by id
// can only ever find one request; never 0, the id of a released record.
uint32_t transactionIdNew_f()
{
    uint32_t id = 0;
    do {
        utlRandomBytesGet(reinterpret_cast<uint8_t *>(&id), sizeof id);
    } while (id == 0 || pkimRequestFindById(id) != nullptr);
    return id;
}

void copyText_f(char *destination, const char *text)
{
    if (text == nullptr) {
        destination[0] = '\0';
        return;
    }
    std::strncpy(destination, text, PKIM_NAME_MAX);
    destination[PKIM_NAME_MAX] = '\0';
}

}  // namespace

void pkimInit()
{
    if (requests_f == nullptr) {
        utlFreeListCreate(&requestFree_f, sizeof(pkimRequestT));
        requests_f = utlListCreate(UTL_LIST_FRONT, pkimRequestMatch, nullptr);
    }
    pkimCounters_g = {};
    mcmpInit();
    mmanInit();
}

pkimRequestT *pkimRequestNew(uint32_t kind, const char *name)
{
    auto *request = static_cast<pkimRequestT *>(utlFreeListGetZeroed(&requestFree_f));
    request->kind = kind;
    request->transactionId = transactionIdNew_f();
    copyText_f(request->name, name);
    request->cmpState = MCMP_STATE_INITIALISED;
    utlRandomBytesGet(request->senderNonce, sizeof request->senderNonce);
    utlListAdd(requests_f, reinterpret_cast<uintptr_t>(request));
    return request;
}

void pkimRequestTextsSet(pkimRequestT *request, const char *secretValue, const char *referenceNumber)
{
    copyText_f(request->secretValue, secretValue);
    copyText_f(request->referenceNumber, referenceNumber);
}

pkimRequestT *pkimRequestNext(bool first)
{
    if (first)
        utlListIterInit(&walk_f, requests_f);
    return reinterpret_cast<pkimRequestT *>(utlListIterNext(&walk_f));
}

pkimRequestT *pkimRequestFindByName(const char *name)
{
    searchMode_f = SEARCH_BY_NAME;
    return reinterpret_cast<pkimRequestT *>(utlListFindMatch(requests_f, reinterpret_cast<uintptr_t>(name)));
}

pkimRequestT *pkimRequestFindById(uint32_t transactionId)
{
    searchMode_f = SEARCH_BY_ID;
    return reinterpret_cast<pkimRequestT *>(utlListFindMatch(requests_f, transactionId));
}

void pkimRequestKill(pkimRequestT *request)
{
    pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::M, pkiTraceKindT::INFO, " KillingTransaction.");
    if (request == nullptr || pkimRequestFindById(request->transactionId) != request) {
        pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::M, pkiTraceKindT::ERROR, " KillingTransaction Transaction not found!");
        return;
    }
    char name[PKIM_NAME_SIZE];
    std::memcpy(name, request->name, sizeof name);
    mcmpFinSlotRelease(request);
    pkimsgWorkRelease(request);
    if (request->recipientName != nullptr)
        utlAsn1DnFree(request->recipientName);
    if (request->file != nullptr) {
        ++pkimCounters_g.manualFileClosed;
        fileClose(request->file);
    }
    if (request->retryTimer.tag == UTL_TIMER_TAG)
        utlTimerStop(&request->retryTimer);
    searchMode_f = SEARCH_BY_ID;
    utlListFindRemove(requests_f, request->transactionId);
    UtlMemWipe(request, sizeof *request);
    utlFreeListPut(&requestFree_f, request);
    pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::M, pkiTraceKindT::INFO, " KilledTransaction: %s", name);
}

void pkimResultReport(uint32_t terminal, const char *name, uint32_t result)
{
    switch (result) {
    case PKIM_RESULT_COMPLETED:
        pkiMsgInfo(terminal, PKI_MSG_REQUEST_COMPLETED, name);
        break;
    case PKIM_RESULT_FAILED:
        pkiMsgError(terminal, PKI_MSG_REQUEST_FAILED, name);
        break;
    case PKIM_RESULT_FILE_EXISTS:
        pkiMsgError(terminal, PKI_MSG_CSR_EXISTS, name);
        break;
    case PKIM_RESULT_BAD_FILE:
        pkiMsgError(terminal, PKI_MSG_CSR_BAD_NAME, name);
        break;
    default:
        break;
    }
}

void pkimRequestReport(const pkimRequestT *request, uint32_t result)
{
    if (request != nullptr)
        pkimResultReport(request->terminal, request->name, result);
}
