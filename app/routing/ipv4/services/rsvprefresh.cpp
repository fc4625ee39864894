// Soft state in time: each session refreshes its senders' Paths downstream
// and its reservations upstream every 0.5 R .. 1.5 R, and a path or
// reservation state that is not refreshed for 5.25 R goes (no teardown is
// sent). While RSVP is disabled the next path refresh of a session expires
// all its path states instead, which takes the session with them.
#include "rsvpint.h"
#include "sys.h"

namespace {

constexpr uint32_t SPREAD_f = 1000;        // the refresh's random spread, in thousandths of R
constexpr uint32_t SPREAD_BASE_f = 500;    // from 0.5 R
constexpr uint32_t MS_PER_TICK_f = 100;
constexpr double LIFETIME_R_f = 5.25;

template <typename T>
T *next_f(utlListIterT *it)
{
    return reinterpret_cast<T *>(utlListIterNext(it));
}

void timerRestart_f(utlTimerT *timer, uint32_t ticks)
{
    utlTimerTimeoutSet(timer, ticks);
    utlTimerStart(timer);
}

bool eventDebug_f()
{
    return (rsvpDebugFlags_g & RSVP_DEBUG_EVENT) != 0;
}

// Calls fn for the first path state of each previous hop (the path list is
// ordered by previous hop).
template <typename F>
void previousHopsEach_f(const rsvpSessionT *session, F fn)
{
    utlListIterT it;
    utlListIterInit(&it, session->pathList);
    bool first = true;
    uint32_t last = 0;
    while (utlListIterValid(&it)) {
        rsvpPathStateT *path = next_f<rsvpPathStateT>(&it);
        if (!first && path->prevHopAddress == last)
            continue;
        first = false;
        last = path->prevHopAddress;
        fn(path);
    }
}

}  // namespace

uint32_t rsvpRefreshTicks(uint32_t refreshPeriod)
{
    const uint64_t spread = sysRandomGet(SPREAD_f) + SPREAD_BASE_f;
    return static_cast<uint32_t>(spread * refreshPeriod / SPREAD_f / MS_PER_TICK_f);
}

uint32_t rsvpLifetimeTicks(uint32_t refreshPeriod)
{
    return static_cast<uint32_t>(LIFETIME_R_f * refreshPeriod / MS_PER_TICK_f);
}

void rsvpTimerDebugPath(const char *event, const rsvpPathStateT *path)
{
    if (!eventDebug_f())
        return;
    char text[RSVP_SESSION_TEXT_SIZE];
    rsvpSessionText(path->session, text, sizeof text);
    rsvpDebugPrint(RSVP_DEBUG_EVENT, "%s, Session: %s, Sender: %I:%u\r\n", event, text, path->senderAddress, 0u,
                   static_cast<uint32_t>(path->senderPort));
}

void rsvpPathRefreshTimeout(uintptr_t argument)
{
    auto *session = reinterpret_cast<rsvpSessionT *>(argument);
    utlListIterT it;
    utlListIterInit(&it, session->pathList);
    while (utlListIterValid(&it)) {
        rsvpPathStateT *path = next_f<rsvpPathStateT>(&it);
        if (rsvpEnabled_g == 0) {
            timerRestart_f(&path->lifetimeTimer, 1);
            continue;
        }
        rsvpTimerDebugPath("Timer Path Refresh", path);
        rsvpPathSendAll(path);
    }
    if (rsvpEnabled_g != 0)
        timerRestart_f(&session->pathRefreshTimer, rsvpRefreshTicks(session->refreshPeriod));
}

void rsvpResvRefreshTimeout(uintptr_t argument)
{
    auto *session = reinterpret_cast<rsvpSessionT *>(argument);
    if (rsvpEnabled_g == 0)
        return;
    rsvpResvRefreshAll(session, 1, 0);
    if (utlListCountGet(session->resvList) != 0)
        timerRestart_f(&session->resvRefreshTimer, rsvpRefreshTicks(session->refreshPeriod));
}

void rsvpResvRefreshAll(rsvpSessionT *session, uint32_t debug, uint32_t afterBlockade)
{
    previousHopsEach_f(session, [&](const rsvpPathStateT *path) {
        if (debug != 0 && rsvpHopIsRemote(path->prevHopAddress))
            rsvpTimerDebugPath("Timer Resv Refresh", path);
        rsvpResvRefresh(session, path->prevHopAddress, afterBlockade);
    });
}

void rsvpResvRefreshMarked(rsvpSessionT *session)
{
    utlListIterT it;
    utlListIterInit(&it, session->pathList);
    bool sent = false;
    uint32_t last = 0;
    while (utlListIterValid(&it)) {
        rsvpPathStateT *path = next_f<rsvpPathStateT>(&it);
        if (path->resvRefreshNeeded == 0)
            continue;
        path->resvRefreshNeeded = 0;
        if (sent && path->prevHopAddress == last)
            continue;
        sent = true;
        last = path->prevHopAddress;
        rsvpResvRefresh(session, last, 0);
    }
}

void rsvpPathStateExpire(uintptr_t argument)
{
    auto *path = reinterpret_cast<rsvpPathStateT *>(argument);
    rsvpTimerDebugPath("Timer Path Expire", path);
    rsvpPathStateDelete(path);
}

void rsvpResvStateExpire(uintptr_t argument)
{
    auto *resv = reinterpret_cast<rsvpResvStateT *>(argument);
    if (eventDebug_f()) {
        char text[RSVP_SESSION_TEXT_SIZE];
        rsvpSessionText(resv->session, text, sizeof text);
        rsvpDebugPrint(RSVP_DEBUG_EVENT, "Timer Resv Expire, Session: %s, Next Hop: %I\r\n", text,
                       resv->nextHopAddress, 0u);
    }
    rsvpResvStateDelete(resv);
}
