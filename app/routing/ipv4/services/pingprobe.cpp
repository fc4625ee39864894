// Programmed pings of other modules: a fresh session under a handle of the
// caller's range, the request run without output, and a completion timer
// whose callback (the caller's) reads the result and frees the records.
#include <cstring>

#include "pingint.h"

namespace {

constexpr uint32_t HANDLE_MAX_f = 0xFFFF;

// The requested owner as a handle no session uses yet: above the probe base
// its low 16 bits (moved above the base when they fall to it or below),
// then the first free value upwards; 0 when none is free.
uint32_t handleChoose_f(uint32_t owner)
{
    if (owner <= PING_OWNER_PROBE_BASE)
        return owner;
    uint32_t handle = owner & HANDLE_MAX_f;
    if (handle <= 0xFF)
        handle += PING_OWNER_PROBE_BASE;
    for (; handle <= HANDLE_MAX_f; ++handle) {
        if (pingSessionGet(handle, nullptr) == nullptr)
            return handle;
    }
    return 0;
}

}  // namespace

int32_t pingProbeStart(uint32_t owner, pingAddrTypeT type, const pingAddrT *source, const pingAddrT *destination,
                       uint32_t number, uint32_t length, uint32_t timeout, uint32_t pattern, uint32_t patternNotSet,
                       uint32_t tos, pingProbeCallbackT callback, uint32_t routeMode)
{
    const uint32_t handle = handleChoose_f(owner);
    if (handle == 0)
        return -1;
    uint32_t create = 1;
    pingSessionT *session = pingSessionGet(handle, &create);
    if (session == nullptr || session->result == nullptr || session->result->active != 0)
        return -1;
    if (destination == nullptr) {
        if (create != 0)
            pingSessionFree(session);
        return -1;
    }
    const bool ipv6 = type == PING_ADDR_IPV6;
    session->type = type;
    session->destination = *destination;
    session->destinationIsIpv6 = ipv6 ? 1 : 0;
    session->destinationSet = 1;
    session->sourceSet = 0;
    session->sourceGiven = 0;
    session->sourceIsIpv6 = 0;
    std::memset(&session->source, 0, sizeof session->source);
    if (source != nullptr) {
        session->source = *source;
        session->sourceSet = 1;
        session->sourceIsIpv6 = ipv6 ? 1 : 0;
        // The caller's own source: a route change must not forget it.
        session->sourceGiven = ipv6 ? 0 : 1;
    }
    session->number = number;
    session->length = static_cast<uint16_t>(length);
    session->timeout = static_cast<uint16_t>(timeout);
    session->delay = timeout;
    session->pattern = pattern;
    session->patternNotSet = static_cast<uint16_t>(patternNotSet);
    session->tos = static_cast<uint16_t>(tos);
    session->screenOutput = 0;
    session->routeMode = routeMode;
    session->hostName[0] = '\0';
    pingResultReset(session, 0);
    pingProbeT *probe = pingProbeCreate(handle, session, callback, (number + 1) * timeout * PING_TICKS_PER_SECOND);
    utlTimerStart(&probe->timer);
    session->result->active = 1;
    if (pingEchoSend(session) != 0)
        return 1;
    // Nothing went out: the caller gets no callback and has nothing to free.
    pingProbeFree(probe);
    if (create != 0)
        pingSessionFree(session);
    return -1;
}

pingProbeT *pingProbeCreate(uint32_t owner, pingSessionT *session, pingProbeCallbackT callback, uint32_t ticks)
{
    auto *probe = static_cast<pingProbeT *>(utlFreeListGetZeroed(&pingProbeList_g));
    probe->owner = owner;
    probe->session = session;
    probe->destination = session->destination;
    utlTimerInitInQueue(&probe->timer, &pingProbeTimerQueue_g, callback, reinterpret_cast<uintptr_t>(probe));
    utlTimerTimeoutSet(&probe->timer, ticks);
    return probe;
}

void pingProbeFree(pingProbeT *probe)
{
    if (probe == nullptr)
        return;
    utlTimerStop(&probe->timer);
    utlFreeListPut(&pingProbeList_g, probe);
}
