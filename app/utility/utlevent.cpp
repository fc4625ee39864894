// Delta event lists: each event's delta counts ticks from the event before
// it, so only the first event's delta changes on a tick.
#include "utlevent.h"

#include "sys.h"

namespace {

constexpr uint32_t msPerDay_f = 86400000;
constexpr uint32_t msPerTick_f = 20;

// The link that points at the first event matching (a, b, routine), or nullptr.
utlEvListEventT **eventFind_f(utlEvListEventT **list, uintptr_t a, uintptr_t b, utlEvListRoutineT routine)
{
    for (utlEvListEventT **link = list; *link != nullptr; link = &(*link)->next) {
        const utlEvListEventT *event = *link;
        if (event->a == a && event->b == b && event->routine == routine)
            return link;
    }
    return nullptr;
}

// Takes the event at `link` off the list, its delta passing to the next one,
// and gives it back to the pool.
void eventRemove_f(utlPoolT *pool, utlEvListEventT **link)
{
    utlEvListEventT *event = *link;
    if (event->next != nullptr)
        event->next->delta += event->delta;
    *link = event->next;
    utlPoolFree(pool, event);
}

}  // namespace

int32_t utlEvListAdd(utlPoolT *pool, utlEvListEventT **list, uintptr_t a, int32_t delay, uintptr_t b,
                     utlEvListRoutineT routine)
{
    auto *event = static_cast<utlEvListEventT *>(utlPoolAlloc(pool, sizeof(utlEvListEventT)));
    if (event == nullptr)
        return -1;
    int32_t remaining = delay < 0 ? 0 : delay;
    utlEvListEventT **link = list;
    while (*link != nullptr && remaining >= (*link)->delta) {
        remaining -= (*link)->delta;
        link = &(*link)->next;
    }
    event->a = a;
    event->b = b;
    event->routine = routine;
    event->stamp = sysMsOfDay_g;
    event->delta = remaining;
    event->next = *link;
    if (event->next != nullptr)
        event->next->delta -= remaining;
    *link = event;
    return 1;
}

void utlEvListTick(utlPoolT *pool, utlEvListEventT **list)
{
    if (*list == nullptr)
        return;
    --(*list)->delta;
    while (*list != nullptr && (*list)->delta <= 0) {
        utlEvListEventT *event = *list;
        *list = event->next;
        // An overdue event's lateness carries to the next, which keeps its
        // own firing time.
        if (event->next != nullptr)
            event->next->delta += event->delta;
        // The routine may add or cancel events of this list.
        event->routine(event->b, event->a);
        utlPoolFree(pool, event);
    }
}

int32_t utlEvListCancel(utlPoolT *pool, utlEvListEventT **list, uintptr_t a, uintptr_t b,
                        utlEvListRoutineT routine)
{
    utlEvListEventT **link = eventFind_f(list, a, b, routine);
    if (link == nullptr)
        return -1;
    const uint32_t now = sysMsOfDay_g;
    const uint32_t stamp = (*link)->stamp;
    const uint32_t elapsed = now >= stamp ? now - stamp : now + msPerDay_f - stamp;
    eventRemove_f(pool, link);
    return static_cast<int32_t>(elapsed / msPerTick_f);
}

void utlEvListCancelAll(utlPoolT *pool, utlEvListEventT **list, uintptr_t b)
{
    utlEvListEventT **link = list;
    while (*link != nullptr) {
        if ((*link)->b == b)
            eventRemove_f(pool, link);
        else
            link = &(*link)->next;
    }
}

int32_t utlEvListTimeGet(utlEvListEventT *const *list, uintptr_t a, uintptr_t b, utlEvListRoutineT routine)
{
    int32_t ticks = 0;
    for (const utlEvListEventT *event = *list; event != nullptr; event = event->next) {
        ticks += event->delta;
        if (event->a == a && event->b == b && event->routine == routine)
            return ticks;
    }
    return 0;
}
