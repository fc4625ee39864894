// ZMODEM's time-outs: one timer queue on the 100 ms tick queue whose timers
// fire 200 ms after their start; a session's countdown of such steps ends
// in a time-out event for the procedure its parser state belongs to.
#include "zmint.h"

namespace {

utlTimerQueueT queue_f;

void step_f(uintptr_t argument)
{
    auto *session = reinterpret_cast<zmSessionT *>(argument);
    if (!zmSessionAlive(session))
        return;
    if (session->countdown > 1) {
        --session->countdown;
        utlTimerStart(&session->timer);
        return;
    }
    session->countdown = 0;
    zmTimeoutDeliver(session);
}

}  // namespace

uint32_t zmTimerQueueInit()
{
    if (queue_f.tag == UTL_TIMER_TAG)
        return 0;
    return utlTimerQueueInit(&queue_f, UTL_TIMER_TICK_100MS, step_f, ZM_TIMER_TICKS);
}

void zmTimerInit(zmSessionT *session)
{
    utlTimerInitInQueue(&session->timer, &queue_f, step_f, reinterpret_cast<uintptr_t>(session));
}

void zmTimeoutSet(zmSessionT *session, uint32_t steps)
{
    session->reload = steps;
    session->countdown = steps;
    utlTimerStart(&session->timer);
}

void zmTimerStart(zmSessionT *session)
{
    session->countdown = session->reload;
    utlTimerStart(&session->timer);
}

void zmTimerStop(zmSessionT *session)
{
    utlTimerStop(&session->timer);
}

void zmTimeoutDeliver(zmSessionT *session)
{
    if (session->parse == ZM_PARSE_DIRECT) {
        session->directEvent(session, ZM_EVENT_TIMEOUT);
        return;
    }
    session->parse = ZM_PARSE_SEARCH;
    session->mode = ZM_MODE_RAW;
    session->escape = 0;
    session->frameEvent(session, ZM_EVENT_TIMEOUT);
}
