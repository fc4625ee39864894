// The delta timer list shared by all TCBs: each entry's delta counts the
// ticks after the entry before it, so a tick touches only the head.
#include <array>

#include "tcpint.h"

namespace {

constexpr const char *STEM_f = "tcpout";
constexpr uint32_t ENTRIES_f = TCP_TCB_MAX * 5;

struct timerEntryT {
    uint32_t event;
    int32_t delta;
    uint32_t start;  // tick count when started
    tcpTcbT *tcb;
    uint32_t tcbId;
    timerEntryT *next;
};

std::array<timerEntryT, ENTRIES_f> store_f;
timerEntryT *free_f = nullptr;
timerEntryT *head_f = nullptr;

bool belongs_f(const timerEntryT *entry, const tcpTcbT *tcb)
{
    return entry->tcb == tcb && entry->tcbId == tcb->tcbId;
}

// Unlinks the entry behind `link`, giving its delta to its successor.
timerEntryT *unlink_f(timerEntryT **link)
{
    timerEntryT *entry = *link;
    if (entry->next != nullptr)
        entry->next->delta += entry->delta;
    *link = entry->next;
    return entry;
}

void put_f(timerEntryT *entry)
{
    entry->next = free_f;
    free_f = entry;
}

timerEntryT **find_f(const tcpTcbT *tcb, uint32_t event)
{
    for (timerEntryT **link = &head_f; *link != nullptr; link = &(*link)->next)
        if (belongs_f(*link, tcb) && (*link)->event == event)
            return link;
    return nullptr;
}

}  // namespace

void tcpTimersInit()
{
    free_f = nullptr;
    head_f = nullptr;
    for (auto &entry : store_f)
        put_f(&entry);
}

void tcpTimerStart(tcpTcbT *tcb, uint32_t event, uint32_t ticks)
{
    tcpTimerCancel(tcb, event);
    if (free_f == nullptr)
        return;
    timerEntryT *entry = free_f;
    free_f = entry->next;
    entry->event = event;
    entry->start = tcpTicks_g;
    entry->tcb = tcb;
    entry->tcbId = tcb->tcbId;
    int32_t remaining = static_cast<int32_t>(ticks);
    timerEntryT **link = &head_f;
    while (*link != nullptr && (*link)->delta <= remaining) {
        remaining -= (*link)->delta;
        link = &(*link)->next;
    }
    entry->delta = remaining;
    entry->next = *link;
    if (entry->next != nullptr)
        entry->next->delta -= remaining;
    *link = entry;
    TCP_TRACE(TCP_DEBUG_EVENT, STEM_f, "tcbId:%y add evn:%s state:%s tme:%u\r\n", tcb->tcbId,
              tcpEventName(event), tcpStateName(tcb->tcpConnState), ticks);
}

int32_t tcpTimerCancel(tcpTcbT *tcb, uint32_t event)
{
    timerEntryT **link = find_f(tcb, event);
    if (link == nullptr)
        return -1;
    timerEntryT *entry = unlink_f(link);
    TCP_TRACE(TCP_DEBUG_EVENT, STEM_f, "tcbId:%y clearing evn:%s state:%s\r\n", tcb->tcbId,
              tcpEventName(event), tcpStateName(tcb->tcpConnState));
    const int32_t elapsed = static_cast<int32_t>(tcpTicks_g - entry->start);
    put_f(entry);
    return elapsed;
}

void TCP_Stop_Timers(tcpTcbT *tcb)
{
    TCP_TRACE(TCP_DEBUG_MAIN, "tcpmain", "tcbId:%y TCP_Stop_Timers\r\n", tcb->tcbId);
    timerEntryT **link = &head_f;
    while (*link != nullptr) {
        if ((*link)->tcb == tcb) {
            timerEntryT *entry = unlink_f(link);
            TCP_TRACE(TCP_DEBUG_EVENT, STEM_f, "tcbId:%y remove evn:%s state:%s\r\n", tcb->tcbId,
                      tcpEventName(entry->event), tcpStateName(tcb->tcpConnState));
            put_f(entry);
        } else {
            link = &(*link)->next;
        }
    }
}

uint32_t tcpTimerRemaining(const tcpTcbT *tcb, uint32_t event)
{
    int32_t sum = 0;
    for (const timerEntryT *entry = head_f; entry != nullptr; entry = entry->next) {
        sum += entry->delta;
        if (belongs_f(entry, tcb) && entry->event == event)
            return sum > 0 ? static_cast<uint32_t>(sum) : 0;
    }
    return 0;
}

int32_t tcpTimerElapsed(const tcpTcbT *tcb, uint32_t event)
{
    for (const timerEntryT *entry = head_f; entry != nullptr; entry = entry->next)
        if (belongs_f(entry, tcb) && entry->event == event)
            return static_cast<int32_t>(tcpTicks_g - entry->start);
    return -1;
}

void tcpTimeWaitStart(tcpTcbT *tcb)
{
    TCP_Stop_Timers(tcb);
    tcpTimerStart(tcb, TCP_EV_DELETE,
                  (tcb->openFlags & TCP_FLAG_SHORT_TIME_WAIT) != 0 ? TCP_2MSL_SHORT : TCP_2MSL);
}

void tcpTimerTick()
{
    ++tcpTicks_g;
    if (head_f == nullptr)
        return;
    --head_f->delta;
    while (head_f != nullptr && head_f->delta <= 0) {
        timerEntryT *entry = head_f;
        head_f = entry->next;
        if (head_f != nullptr)
            head_f->delta += entry->delta;
        tcpTcbT *tcb = entry->tcb;
        if (!tcpTcbValid(tcb)) {
            TCP_TRACE(TCP_DEBUG_EVENT, STEM_f, "tcbId:%y ** Timer Event Tcb magic invalid **", entry->tcbId);
            ++tcpDebugCounters_g.timerMagic;
        } else if (tcb->tcbId != entry->tcbId) {
            TCP_TRACE(TCP_DEBUG_EVENT, STEM_f, "tcbId:%y ** Timer Event Invalid id **", entry->tcbId);
            ++tcpDebugCounters_g.timerId;
        } else {
            TCP_TRACE(TCP_DEBUG_EVENT, STEM_f, "tcbId:%y TIMER going evn:%s state:%s", tcb->tcbId,
                      tcpEventName(entry->event), tcpStateName(tcb->tcpConnState));
            if (entry->event != TCP_EV_SEND || tcb->sendEventQueued == 0)
                tcpOutputQueue(tcb, entry->event);
        }
        put_f(entry);
    }
}

void tcpTimerWalk(tcpTimerVisitT visit, void *context)
{
    int32_t sum = 0;
    for (const timerEntryT *entry = head_f; entry != nullptr; entry = entry->next) {
        sum += entry->delta;
        visit(context, entry->event, entry->tcb, entry->tcbId, sum > 0 ? static_cast<uint32_t>(sum) : 0);
    }
}
