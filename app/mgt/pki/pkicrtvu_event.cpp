// The validation unit's events: the queue shared in its records with the
// candidate-issuer machine, the order in which the PKI service takes them,
// and the table of (action, next state) by state and event.
#include "pkicrtvg.h"
#include "pkicrtvuint.h"
#include "utlfree.h"
#include "utlqueue.h"

namespace {

utlFreeListT eventFree_f = {};
utlQueueT queue_f = {};

using actionFnT = void (*)(pkiCrtvuRequestT *request);

struct transitionT {
    actionFnT action;  // nullptr: the pair is illegal
    uint32_t next;
};

constexpr const char *STATE_NAMES_f[PKI_CRTVU_STATE_COUNT] = {
    "INITIAL    ", "STARTING   ", "GETCIC     ", "VALCIC     ",
    "DOSIG      ", "FOUND      ", "FAILED     ", "DONE       ",
};
constexpr const char *EVENT_NAMES_f[PKI_CRTVU_EVENT_COUNT] = {
    "Start         ", "InitChksFail  ", "InitChksGood  ", "NoCIC         ", "CertImplTrstd ",
    "CertSelfSignd ", "CICFound      ", "CICValid      ", "CICInvalid    ", "CICNotSigner  ",
    "SignerFound   ", "FinalChksFail ", "FinalChksGood ",
};
constexpr const char *REQUESTOR_NAMES_f[PKI_CRTVU_REQUESTOR_NAMED_MAX + 1] = {
    "CMDHNDL", "MANPROT", "VLDUNIT", "ISAKMP ", "CERT_U ",
};

// The table; pairs not listed are illegal and keep the state.
struct tableT {
    transitionT cells[PKI_CRTVU_STATE_COUNT][PKI_CRTVU_EVENT_COUNT];
};
constexpr tableT tableBuild_f()
{
    tableT table{};
    for (uint32_t state = 0; state < PKI_CRTVU_STATE_COUNT; ++state)
        for (uint32_t event = 0; event < PKI_CRTVU_EVENT_COUNT; ++event)
            table.cells[state][event] = {nullptr, state};
    auto set = [&table](uint32_t state, uint32_t event, actionFnT action, uint32_t next) {
        table.cells[state][event] = {action, next};
    };
    set(PKI_CRTVU_INITIAL, PKI_CRTVU_EV_START, startInitChecks, PKI_CRTVU_STARTING);
    set(PKI_CRTVU_STARTING, PKI_CRTVU_EV_INIT_CHKS_FAIL, requestFailed, PKI_CRTVU_FAILED);
    set(PKI_CRTVU_STARTING, PKI_CRTVU_EV_INIT_CHKS_GOOD, getNextCIC, PKI_CRTVU_GETCIC);
    set(PKI_CRTVU_STARTING, PKI_CRTVU_EV_CERT_IMPL_TRSTD, finalChecks, PKI_CRTVU_FOUND);
    set(PKI_CRTVU_STARTING, PKI_CRTVU_EV_CERT_SELF_SIGND, startVerify, PKI_CRTVU_DOSIG);
    set(PKI_CRTVU_GETCIC, PKI_CRTVU_EV_NO_CIC, requestFailed, PKI_CRTVU_FAILED);
    set(PKI_CRTVU_GETCIC, PKI_CRTVU_EV_CIC_FOUND, startValCIC, PKI_CRTVU_VALCIC);
    set(PKI_CRTVU_VALCIC, PKI_CRTVU_EV_CIC_VALID, startVerify, PKI_CRTVU_DOSIG);
    set(PKI_CRTVU_VALCIC, PKI_CRTVU_EV_CIC_INVALID, getNextCIC, PKI_CRTVU_GETCIC);
    set(PKI_CRTVU_DOSIG, PKI_CRTVU_EV_CIC_NOT_SIGNER, getNextCIC, PKI_CRTVU_GETCIC);
    set(PKI_CRTVU_DOSIG, PKI_CRTVU_EV_SIGNER_FOUND, finalChecks, PKI_CRTVU_FOUND);
    set(PKI_CRTVU_FOUND, PKI_CRTVU_EV_FINAL_CHKS_FAIL, requestFailed, PKI_CRTVU_FAILED);
    set(PKI_CRTVU_FOUND, PKI_CRTVU_EV_FINAL_CHKS_GOOD, requestSucceeded, PKI_CRTVU_DONE);
    return table;
}
constexpr tableT TABLE_f = tableBuild_f();

void actionIllegal_f(const pkiCrtvuRequestT *request)
{
    pkiTracePrint(PKI_DEBUG_CRTVUSTATE, " [ILLEGAL]");
    ++pkiCrtvuCounters_g.actionIllegal;
    crtvuTrace(pkiTraceKindT::ERROR, " actionIllegal: rid %u", request->requestId);
}

// The first queued event of the request, or nullptr.
pkiCrtvuEventT *firstEventOf_f(uint32_t requestId)
{
    for (utlQueueT *link = queue_f.next; link != &queue_f; link = link->next) {
        auto *item = reinterpret_cast<pkiCrtvuEventT *>(link);
        if (item->requestId == requestId)
            return item;
    }
    return nullptr;
}

// Start-up order: requests run one at a time, oldest first. While the
// oldest waits in VALCIC for its own sub-request, that sub-request (and in
// turn its own) runs, so that the parent gets its answer.
pkiCrtvuEventT *startupEvent_f()
{
    if (crtvuRequestCount() == 1)
        pkiStartupFlag_g = 0;
    const pkiCrtvuRequestT *request = dbOldest();
    while (request != nullptr) {
        pkiCrtvuEventT *item = firstEventOf_f(request->requestId);
        if (item != nullptr || request->state != PKI_CRTVU_VALCIC)
            return item;
        request = dbSubRequest(request->requestId);
    }
    return nullptr;
}

}  // namespace

void crtvuEventQueueInit()
{
    if (eventFree_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&eventFree_f, sizeof(pkiCrtvuEventT));
    // A restart of the module drops what the last run left queued.
    if (queue_f.next != nullptr)
        while (queue_f.next != &queue_f) {
            utlQueueT *link = queue_f.next;
            utlQueueRemove(link);
            utlFreeListPut(&eventFree_f, link);
        }
    utlQueueInit(&queue_f);
}

pkiCrtvuEventT *crtvuEventAlloc(uint32_t requestId, uint32_t event)
{
    auto *item = static_cast<pkiCrtvuEventT *>(utlFreeListGetZeroed(&eventFree_f));
    item->requestId = requestId;
    item->event = event;
    return item;
}

void crtvuEventFree(pkiCrtvuEventT *item)
{
    utlFreeListPut(&eventFree_f, item);
}

void crtvuEventPost(uint32_t requestId, uint32_t event)
{
    utlQueueAppend(&queue_f, &crtvuEventAlloc(requestId, event)->links);
    pkiWorkSet(PKI_WORK_CRTVU);
}

uint32_t crtvuEventServe()
{
    if (queue_f.next == &queue_f)
        return 0;
    pkiCrtvuEventT *item = pkiStartupFlag_g != 0 ? startupEvent_f()
                                                 : reinterpret_cast<pkiCrtvuEventT *>(queue_f.next);
    if (item == nullptr)
        return 0;
    utlQueueRemove(&item->links);
    if (queue_f.next != &queue_f)
        pkiWorkSet(PKI_WORK_CRTVU);
    crtvuEventDispatch(item->requestId, item->event);
    crtvuEventFree(item);
    return 1;
}

void crtvuEventDispatch(uint32_t requestId, uint32_t event)
{
    pkiCrtvuRequestT *request = dbFind(requestId);
    if (request == nullptr) {
        ++pkiCrtvuCounters_g.eventRequestNotFound;
        crtvuTrace(pkiTraceKindT::INFO, " eventRequestNotFound: rid %u, event %u", requestId, event);
        return;
    }
    const bool known = request->state < PKI_CRTVU_STATE_COUNT && event < PKI_CRTVU_EVENT_COUNT;
    const transitionT transition = known ? TABLE_f.cells[request->state][event] : transitionT{nullptr, request->state};
    pkiTrace(PKI_DEBUG_CRTVUSTATE, pkiUnitT::CRTVU, pkiTraceKindT::EVENT, " rid %u Ev %s%s->%s(Req %s:%u)", requestId,
             crtvuEventName(event), crtvuStateName(request->state), crtvuStateName(transition.next),
             crtvuRequestorName(request->requestor), request->requestorId);
    request->state = transition.next;
    if (transition.action == nullptr)
        actionIllegal_f(request);
    else
        transition.action(request);
}

const char *crtvuStateName(uint32_t state)
{
    return state < PKI_CRTVU_STATE_COUNT ? STATE_NAMES_f[state] : "INVALID    ";
}

const char *crtvuEventName(uint32_t event)
{
    return event < PKI_CRTVU_EVENT_COUNT ? EVENT_NAMES_f[event] : "INVALID       ";
}

const char *crtvuRequestorName(uint32_t requestor)
{
    return requestor <= PKI_CRTVU_REQUESTOR_NAMED_MAX ? REQUESTOR_NAMES_f[requestor] : "INVALID";
}
