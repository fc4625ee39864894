// What the timer files share: the tick queues, the expired list and the
// links of the delta lists.
#pragma once

#include <array>
#include <source_location>

#include "utltimer.h"

extern std::array<utlTimerTickQueueT, UTL_TIMER_TICK_QUEUES> utlTimerTickQueues_g;
extern utlTimerT utlTimerExpired_g;  // head of the ring of expired timers
extern uint32_t utlTimerBudget_g;

// FALSE after a fatal assertion naming the caller's line when the record's tag is wrong.
bool utlTimerValid(const utlTimerT *timer, std::source_location where = std::source_location::current());
bool utlTimerQueueValid(const utlTimerQueueT *queue,
                        std::source_location where = std::source_location::current());

// Takes the queue off its tick queue's ring (a queue off the ring links to itself).
void utlTimerRingLeave(utlTimerQueueT *queue);
// Appends the timer to the expired list and sets flag bit 0x08.
void utlTimerExpire(utlTimerT *timer);
