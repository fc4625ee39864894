// Traffic control reservation records: one per session, outgoing interface
// and (FF) filter set, each with its flowspec, summed TSPEC, filters and the
// one-second policing window the classifier fills.
#include "rsvpint.h"

namespace {

void Free(rsvpTcStateT *tc)
{
    if (tc->flowspec != nullptr)
        rsvpFlowspecFree(tc->flowspec);
    if (tc->tspec != nullptr)
        rsvpTspecFree(tc->tspec);
    if (tc->filterList != nullptr)
        rsvpFilterListDestroy(tc->filterList);
    rsvpRecordFree(RSVP_RECORD_TC, tc);
}

}  // namespace

rsvpTcStateT *rsvpTcStateCreate(rsvpSessionT *session, rsvpIfCodeT outIfCode, uint32_t style)
{
    auto *tc = static_cast<rsvpTcStateT *>(rsvpRecordAlloc(RSVP_RECORD_TC));
    if (tc == nullptr)
        return nullptr;
    tc->flowspec = rsvpFlowspecAlloc();
    tc->tspec = rsvpTspecAlloc();
    tc->filterList = rsvpFilterListCreate();
    if (tc->flowspec == nullptr || tc->tspec == nullptr || tc->filterList == nullptr) {
        Free(tc);
        return nullptr;
    }
    tc->flowspec->length = 0;
    tc->tspec->length = 0;
    tc->session = session;
    tc->outIfCode = outIfCode;
    tc->style = style;
    utlTimerInitInQueue(&tc->policeTimer, &rsvpTcTimerQueue_g, rsvpTcPoliceTimeout, reinterpret_cast<uintptr_t>(tc));
    utlTimerTimeoutSet(&tc->policeTimer, RSVP_TICKS_PER_SECOND);
    utlTimerStart(&tc->policeTimer);
    utlListAddTail(session->tcList, reinterpret_cast<uintptr_t>(tc));
    return tc;
}

rsvpTcStateT *rsvpTcStateFind(rsvpSessionT *session, rsvpIfCodeT outIfCode, uint32_t style, utlListT filters)
{
    utlListIterT it{};
    if (utlListIterInit(&it, session->tcList) != 0)
        return nullptr;
    while (utlListIterValid(&it)) {
        auto *tc = reinterpret_cast<rsvpTcStateT *>(utlListIterGet(&it));
        if (tc->outIfCode == outIfCode && tc->style == style &&
            (style != RSVP_STYLE_FF || rsvpFilterListEqual(tc->filterList, filters) != 0))
            return tc;
    }
    return nullptr;
}

void rsvpTcStateDelete(rsvpTcStateT *tc)
{
    if (tc->admitted != 0)
        rsvpTcModify(tc, nullptr, tc->tspec);
    utlTimerStop(&tc->policeTimer);
    rsvpListRemoveItem(tc->session->tcList, reinterpret_cast<uintptr_t>(tc));
    Free(tc);
}

void rsvpTcPoliceTimeout(uintptr_t argument)
{
    auto *tc = reinterpret_cast<rsvpTcStateT *>(argument);
    tc->windowBytes = 0;
    utlTimerStart(&tc->policeTimer);
}
