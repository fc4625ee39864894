// Delta event lists: events ordered by firing time, each holding the ticks
// after the event before it, driven by a periodic tick; their items come
// from a block pool.
#pragma once

#include <cstdint>

#include "utlpool.h"

// Called with (B, A) when the event fires.
using utlEvListRoutineT = void (*)(uintptr_t b, uintptr_t a);

struct utlEvListEventT {
    utlLinkT links;              // the block pool's links
    utlEvListEventT *next;       // next event of the list
    uintptr_t a;
    int32_t delta;               // ticks after the previous event
    uint32_t stamp;              // millisecond of the day when added
    uintptr_t b;
    utlEvListRoutineT routine;
};

// An event list is a head pointer to its first event (nullptr when empty).

// Adds an event firing after `delay` ticks (a negative delay counts as 0);
// events with equal time keep the order they were added in. Returns 1, or
// -1 when the pool has no item.
int32_t utlEvListAdd(utlPoolT *pool, utlEvListEventT **list, uintptr_t a, int32_t delay, uintptr_t b,
                     utlEvListRoutineT routine);
// One tick: the first event's delta drops by one and every event due fires,
// in list order, and goes back to the pool.
void utlEvListTick(utlPoolT *pool, utlEvListEventT **list);
// Removes the first event with these values, its delta passing to the next
// event. Returns the time since it was added in units of 20 ms, or -1 when
// there is none.
int32_t utlEvListCancel(utlPoolT *pool, utlEvListEventT **list, uintptr_t a, uintptr_t b,
                        utlEvListRoutineT routine);
// Removes every event whose B matches.
void utlEvListCancelAll(utlPoolT *pool, utlEvListEventT **list, uintptr_t b);
// Ticks until the matching event fires, 0 when there is none.
int32_t utlEvListTimeGet(utlEvListEventT *const *list, uintptr_t a, uintptr_t b, utlEvListRoutineT routine);
