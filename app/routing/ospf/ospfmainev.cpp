// The OSPF event list: one delta-sorted list in OSPF ticks carrying every
// OSPF timer, with the ticks signalled but not yet applied counted into each
// new delay so that a delay runs from now.
#include "ospfmain.h"

namespace {

struct eventNameT {
    uint32_t code;
    const char *name;
};

// Codes 0, 1010 and 1013 have no name: the displays show them as invalid.
constexpr eventNameT EVENT_NAMES_f[] = {
    {OSPF_EV_NBR_START, "NBR_START"},     {OSPF_EV_IF_BACKUP, "IF_BACKUP"},
    {OSPF_EV_IF_NBRCHANGE, "IF_NBRCHANGE"}, {OSPF_EV_NBR_INACT, "NBR_INACT"},
    {OSPF_EV_HELLO_POLL, "HELLO_POLL"},   {OSPF_EV_HELLO, "HELLO"},
    {OSPF_EV_HELLO_NBMA, "HELLO_NBMA"},   {OSPF_EV_IF_WAIT, "IF_WAIT"},
    {OSPF_EV_RESEND_DD, "RESEND_DD"},     {OSPF_EV_RESEND_LSR, "RESEND_LSR"},
    {OSPF_EV_DELAYED_ACK, "DELAYED_ACK"}, {OSPF_EV_RETRANSMIT, "RETRANSMIT"},
    {OSPF_EV_LSDBTIMER, "LSDBTIMER"},     {OSPF_EV_REFRESHLSA, "REFRESHLSA"},
    {OSPF_EV_LSAUPDATE, "LSAUPDATE"},     {OSPF_EV_RUNSPF, "RUNSPF"},
    {OSPF_EV_TRAV_RTTBL, "TRAV_RTTBL"},   {OSPF_EV_LSUPDATE, "LSUPDATE"},
    {OSPF_EV_DEBUGTIMEOUT, "DEBUGTIMEOUT"}, {OSPF_EV_ASBR_EXTERNALS, "ASBR_EXTERNALS"},
};

// Delays are kept as signed deltas by the list; anything beyond that range
// is as good as never.
constexpr uint32_t DELAY_MAX_f = 0x7FFFFFFF;

// The ticks from now of a point `listTicks` down the list: the ticks already
// signalled run it down further before it fires.
uint32_t fromNow_f(int64_t listTicks)
{
    const int64_t ticks = listTicks - ospfTask_g.pendingTicks;
    return ticks < 0 ? 0 : static_cast<uint32_t>(ticks);
}

}  // namespace

uint32_t ospfEventAdd(uint32_t code, uint32_t delay, uintptr_t argument, ospfEventFnT callback)
{
    const uint64_t fromNow = static_cast<uint64_t>(delay) + ospfTask_g.pendingTicks;
    const int32_t ticks = static_cast<int32_t>(fromNow > DELAY_MAX_f ? DELAY_MAX_f : fromNow);
    return utlEvListAdd(&ospfTask_g.eventPool, &ospfTask_g.events, code, ticks, argument, callback) == 1 ? 1 : 0;
}

int32_t ospfEventCancel(uint32_t code, uintptr_t argument, ospfEventFnT callback)
{
    return utlEvListCancel(&ospfTask_g.eventPool, &ospfTask_g.events, code, argument, callback);
}

void ospfEventCancelAll(uintptr_t argument) { utlEvListCancelAll(&ospfTask_g.eventPool, &ospfTask_g.events, argument); }

uint32_t ospfEventTimeGet(uint32_t code, uintptr_t argument, ospfEventFnT callback)
{
    const int64_t ticks = utlEvListTimeGet(&ospfTask_g.events, code, argument, callback);
    return fromNow_f(ticks);
}

const char *ospfEventName(uint32_t code)
{
    for (const eventNameT &entry : EVENT_NAMES_f) {
        if (entry.code == code)
            return entry.name;
    }
    return nullptr;
}

uint32_t ospfEventWalk(ospfEventVisitFnT fn, uintptr_t context)
{
    uint32_t count = 0;
    int64_t ticks = 0;
    for (const utlEvListEventT *event = ospfTask_g.events; event != nullptr; event = event->next) {
        ticks += event->delta;
        if (fn != nullptr)
            fn(static_cast<uint32_t>(event->a), fromNow_f(ticks), event->b, event->routine, context);
        ++count;
    }
    return count;
}
