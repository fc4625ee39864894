// The candidate-issuer machine's events: its queue (of the validation
// unit's event records), the order the PKI service takes them in, and its
// table of (action, next state).
#include "pki.h"
#include "pkicrtvgint.h"
#include "pkicrtvuint.h"
#include "utlfree.h"
#include "utllist.h"
#include "utlqueue.h"

pkiCrtvgCountersT pkiCrtvgCounters_g = {};

namespace {

utlQueueT queue_f = {};
utlFreeListT nameFree_f = {};

using actionFnT = void (*)(pkiCrtvuRequestT *request);

struct transitionT {
    actionFnT action;  // nullptr: the pair is illegal
    uint32_t next;
};

constexpr const char *STATE_NAMES_f[PKI_CRTVG_STATE_COUNT] = {
    "INITIAL    ", "GETTINGLOC ", "USINGLOC   ", "GETTINGREM ", "USINGREM   ", "DONE       ",
};
constexpr const char *EVENT_NAMES_f[PKI_CRTVG_EVENT_COUNT] = {
    "REQMINUS      ", "REQPLUS       ", "LOCGETMINUS   ", "LOCGETPLUS    ", "REMGETMINUS   ", "REMGETPLUS    ",
};

struct tableT {
    transitionT cells[PKI_CRTVG_STATE_COUNT][PKI_CRTVG_EVENT_COUNT];
};
constexpr tableT tableBuild_f()
{
    tableT table{};
    for (uint32_t state = 0; state < PKI_CRTVG_STATE_COUNT; ++state)
        for (uint32_t event = 0; event < PKI_CRTVG_EVENT_COUNT; ++event)
            table.cells[state][event] = {nullptr, state};
    auto set = [&table](uint32_t state, uint32_t event, actionFnT action, uint32_t next) {
        table.cells[state][event] = {action, next};
    };
    set(PKI_CRTVG_INITIAL, PKI_CRTVG_EV_REQMINUS, startGetLocal, PKI_CRTVG_GETTINGLOC);
    set(PKI_CRTVG_GETTINGLOC, PKI_CRTVG_EV_LOCGETMINUS, startGetRemote, PKI_CRTVG_GETTINGREM);
    set(PKI_CRTVG_GETTINGLOC, PKI_CRTVG_EV_LOCGETPLUS, crtvgReportFound, PKI_CRTVG_USINGLOC);
    set(PKI_CRTVG_USINGLOC, PKI_CRTVG_EV_REQMINUS, startGetRemote, PKI_CRTVG_GETTINGREM);
    set(PKI_CRTVG_USINGLOC, PKI_CRTVG_EV_REQPLUS, crtvgReportFound, PKI_CRTVG_USINGLOC);
    set(PKI_CRTVG_GETTINGREM, PKI_CRTVG_EV_REMGETMINUS, crtvgReportNone, PKI_CRTVG_DONE);
    set(PKI_CRTVG_GETTINGREM, PKI_CRTVG_EV_REMGETPLUS, crtvgReportRetrieved, PKI_CRTVG_USINGREM);
    set(PKI_CRTVG_USINGREM, PKI_CRTVG_EV_REQMINUS, crtvgReportNone, PKI_CRTVG_DONE);
    set(PKI_CRTVG_USINGREM, PKI_CRTVG_EV_REQPLUS, crtvgReportFound, PKI_CRTVG_USINGREM);
    return table;
}
constexpr tableT TABLE_f = tableBuild_f();

void actionIllegal_f(const pkiCrtvuRequestT *request)
{
    pkiTracePrint(PKI_DEBUG_CRTVGSTATE, " [ILLEGAL]");
    ++pkiCrtvgCounters_g.actionIllegal;
    crtvgTrace(pkiTraceKindT::ERROR, " actionIllegal: rid %u", request->requestId);
}

}  // namespace

void crtvgInit()
{
    if (nameFree_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&nameFree_f, PKI_CERT_NAME_SIZE);
    if (queue_f.next != nullptr)
        while (queue_f.next != &queue_f) {
            auto *item = reinterpret_cast<pkiCrtvuEventT *>(queue_f.next);
            utlQueueRemove(&item->links);
            crtvuEventFree(item);
        }
    utlQueueInit(&queue_f);
    pkiCrtvgCounters_g = {};
    crtvgSearchInit();
}

char *crtvgNameAlloc(const char *name)
{
    auto *item = static_cast<char(*)[PKI_CERT_NAME_SIZE]>(utlFreeListGetZeroed(&nameFree_f));
    crtvuNameCopy(*item, name);
    return *item;
}

void crtvgNameFree(char *item)
{
    utlFreeListPut(&nameFree_f, item);
}

void crtvgRequestSetUp(pkiCrtvuRequestT *request)
{
    request->candidateState = PKI_CRTVG_INITIAL;
    request->candidates = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
}

void crtvgRequestRelease(pkiCrtvuRequestT *request)
{
    if (request->candidates == nullptr)
        return;
    for (uintptr_t item = utlListRemoveFirst(request->candidates); item != 0;
         item = utlListRemoveFirst(request->candidates))
        crtvgNameFree(reinterpret_cast<char *>(item));
    utlListDestroy(request->candidates);
    request->candidates = nullptr;
}

void crtvgEventPost(uint32_t requestId, uint32_t event)
{
    utlQueueAppend(&queue_f, &crtvuEventAlloc(requestId, event)->links);
    pkiWorkSet(PKI_WORK_CRTVG);
}

uint32_t crtvgEventServe()
{
    if (queue_f.next == &queue_f)
        return 0;
    auto *item = reinterpret_cast<pkiCrtvuEventT *>(queue_f.next);
    utlQueueRemove(&item->links);
    if (queue_f.next != &queue_f)
        pkiWorkSet(PKI_WORK_CRTVG);
    crtvgEventDispatch(item->requestId, item->event);
    crtvuEventFree(item);
    return 1;
}

void crtvgEventDispatch(uint32_t requestId, uint32_t event)
{
    pkiCrtvuRequestT *request = dbFind(requestId);
    if (request == nullptr) {
        ++pkiCrtvgCounters_g.eventRequestNotFound;
        crtvgTrace(pkiTraceKindT::ERROR, " eventRequestNotFound: rid %u ev %u", requestId, event);
        return;
    }
    const uint32_t state = request->candidateState;
    const bool known = state < PKI_CRTVG_STATE_COUNT && event < PKI_CRTVG_EVENT_COUNT;
    const transitionT transition = known ? TABLE_f.cells[state][event] : transitionT{nullptr, state};
    pkiTrace(PKI_DEBUG_CRTVGSTATE, pkiUnitT::CRTVG, pkiTraceKindT::EVENT, " rid %u Ev %s%s->%s(Req %s:%u)", requestId,
             crtvgEventName(event), crtvgStateName(state), crtvgStateName(transition.next),
             crtvuRequestorName(request->requestor), request->requestorId);
    request->candidateState = transition.next;
    if (transition.action == nullptr)
        actionIllegal_f(request);
    else
        transition.action(request);
}

const char *crtvgStateName(uint32_t state)
{
    return state < PKI_CRTVG_STATE_COUNT ? STATE_NAMES_f[state] : "INVALID    ";
}

const char *crtvgEventName(uint32_t event)
{
    return event < PKI_CRTVG_EVENT_COUNT ? EVENT_NAMES_f[event] : "INVALID       ";
}
