// The port records of an application: creation with their timers and
// machines, the port ring in port order, finding, adding and removing
// ports, and the trace lines that follow one port.
#include <cstdarg>

#include "garpint.h"

namespace {

garpPortT *create_f(garpApplicationT *app, absPortNumT port)
{
    auto *record = static_cast<garpPortT *>(utlFreeListGetZeroed(&garpPortFreeList_f));
    if (record == nullptr)
        garpAssertFail("garpport", __LINE__);
    record->app = app;
    record->port = port;
    record->next = record;
    record->nextConnected = record;
    record->mode = GARP_MODE_NORMAL;
    record->debug = 1;
    record->joinTimeout = app->joinTime;
    record->leaveStep = app->leaveTime / 4;
    record->holdTimeout = GARP_HOLD_TICKS;
    record->leaveAllCountdown = GARP_LEAVEALL_COUNTDOWN;
    record->leaveAllStep = app->leaveAllTime / 4;
    const auto argument = reinterpret_cast<uintptr_t>(record);
    utlTimerInitInQueue(&record->joinTimer, &garpPortTimerQueue_f, garpGidJoinTimerExpired, argument);
    utlTimerInitInQueue(&record->leaveTimer, &garpPortTimerQueue_f, garpGidLeaveTimerExpired, argument);
    utlTimerInitInQueue(&record->leaveAllTimer, &garpPortTimerQueue_f, garpGidLeaveAllTimerExpired, argument);
    utlTimerInitInQueue(&record->holdTimer, &garpPortTimerQueue_f, garpGidHoldTimerExpired, argument);
    for (garpGidMachineT &machine : record->machines)
        garpGidMachineInit(&machine);
    record->firstChecked = GARP_GID_NONE;
    record->lastTransmitted = GARP_GID_NONE;
    record->lastToTransmit = GARP_GID_NONE;
    record->untransmitMachine = GARP_GID_UNTX;
    return record;
}

void destroy_f(garpPortT *record)
{
    utlTimerStop(&record->joinTimer);
    utlTimerStop(&record->leaveTimer);
    utlTimerStop(&record->leaveAllTimer);
    utlTimerStop(&record->holdTimer);
    utlFreeListPut(&garpPortFreeList_f, record);
}

garpPortT *&link_f(garpPortT *record, bool connected)
{
    return connected ? record->nextConnected : record->next;
}

}  // namespace

void garpTimerStart(utlTimerT *timer, uint32_t ticks)
{
    utlTimerTimeoutSet(timer, ticks);
    utlTimerStart(timer);
}

void garpRingInsert(garpPortT *ring, garpPortT *record, bool connected)
{
    garpPortT *after = ring;
    for (;;) {
        garpPortT *next = link_f(after, connected);
        if (next == ring && next == after)
            break;  // a ring of one
        const bool between = after->port < record->port && record->port < next->port;
        const bool wrap = after->port >= next->port && (record->port > after->port || record->port < next->port);
        if (between || wrap)
            break;
        after = next;
        if (after == ring)
            break;
    }
    link_f(record, connected) = link_f(after, connected);
    link_f(after, connected) = record;
}

garpPortT *garpRingPrev(garpPortT *record, bool connected)
{
    garpPortT *prev = record;
    while (link_f(prev, connected) != record)
        prev = link_f(prev, connected);
    return prev;
}

uint32_t garpPortFind(garpPortT *entry, absPortNumT port, garpPortT **record)
{
    if (entry == nullptr)
        return 0;
    garpPortT *at = entry;
    do {
        if (at->port == port) {
            if (record != nullptr)
                *record = at;
            return 1;
        }
        at = at->next;
    } while (at != entry);
    return 0;
}

garpPortT *garpPortRecord(garpApplicationT *app, absPortNumT port)
{
    garpPortT *record = nullptr;
    return garpPortFind(app->ports, port, &record) != 0 ? record : nullptr;
}

uint32_t garpPortAdd(garpApplicationT *app, absPortNumT port)
{
    if (garpPortFind(app->ports, port, nullptr) != 0)
        return 0;
    garpPortT *record = create_f(app, port);
    if (app->ports != nullptr)
        garpRingInsert(app->ports, record, false);
    app->ports = record;
    if (app->callbacks->addedPort != nullptr)
        app->callbacks->addedPort(app->context, port);
    return 1;
}

void garpPortRemove(garpApplicationT *app, absPortNumT port)
{
    garpPortT *record = nullptr;
    if (garpPortFind(app->ports, port, &record) == 0)
        return;
    garpGipDisconnectPort(app, port);
    if (record->next == record) {
        app->ports = nullptr;
    } else {
        garpPortT *prev = garpRingPrev(record, false);
        prev->next = record->next;
        app->ports = prev;
    }
    destroy_f(record);
    if (app->callbacks->removedPort != nullptr)
        app->callbacks->removedPort(app->context, port);
}

bool garpTraceOn(const garpPortT *port)
{
    return port != nullptr && port->debug != 0 && (port->app->debugModes & GARP_DEBUG_PCTEST) != 0;
}

void garpTrace(const garpPortT *port, const char *format, ...)
{
    if (!garpTraceOn(port))
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(port->app->debugOutput, format, arguments);
    va_end(arguments);
}
