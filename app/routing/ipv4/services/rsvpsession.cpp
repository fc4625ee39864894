// RSVP sessions: destination address, protocol and port, in 256 hash
// buckets, with their path states, reservation states, traffic control
// reservations and blockades.
#include <cstdio>

#include "rsvpint.h"

namespace {

constexpr uint32_t CLASS_D_MASK_f = 0xF0000000;
constexpr uint32_t CLASS_D_f = 0xE0000000;

struct protocolNameT {
    uint8_t protocol;
    const char *name;
};
constexpr protocolNameT PROTOCOL_NAMES_f[] = {
    {1, "ICMP"}, {6, "TCP"}, {8, "EGP"}, {17, "UDP"}, {46, "RSVP"}, {89, "OSPF"},
};

bool portsMatch_f(uint16_t a, uint16_t b)
{
    return a == b || a == 0 || b == 0;
}

void timersStop_f(rsvpSessionT *session)
{
    utlTimerStop(&session->resvRefreshTimer);
    utlTimerStop(&session->pathRefreshTimer);
}

void listsDestroy_f(rsvpSessionT *session)
{
    for (utlListT list : {session->pathList, session->resvList, session->tcList, session->blockadeList}) {
        if (list != nullptr)
            utlListDestroy(list);
    }
}

bool listsCreate_f(rsvpSessionT *session)
{
    session->pathList = utlListCreate(UTL_LIST_SORTED, rsvpPathStateMatch, rsvpPathStateCompare);
    session->resvList = utlListCreate(UTL_LIST_SORTED, rsvpResvStateMatch, rsvpResvStateCompare);
    session->tcList = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    session->blockadeList = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    return session->pathList != nullptr && session->resvList != nullptr && session->tcList != nullptr &&
           session->blockadeList != nullptr;
}

// The states of a session go before the session: path states (each told to
// the local sessions), reservation states, then the traffic control
// reservations (releasing their bandwidth) and blockades.
void statesDelete_f(rsvpSessionT *session)
{
    while (utlListCountGet(session->pathList) != 0)
        rsvpPathStateRemove(reinterpret_cast<rsvpPathStateT *>(utlListGetFirst(session->pathList)));
    while (utlListCountGet(session->resvList) != 0)
        rsvpResvStateRemove(reinterpret_cast<rsvpResvStateT *>(utlListGetFirst(session->resvList)));
    // Taken off the list first, so that the delete finds its record gone
    // from the session whether it looks or not.
    while (utlListCountGet(session->tcList) != 0)
        rsvpTcStateDelete(reinterpret_cast<rsvpTcStateT *>(utlListRemoveFirst(session->tcList)));
    while (utlListCountGet(session->blockadeList) != 0)
        rsvpBlockadeDelete(reinterpret_cast<rsvpBlockadeT *>(utlListRemoveFirst(session->blockadeList)));
}

}  // namespace

uint32_t rsvpSessionBucketsCreate()
{
    for (utlListT &bucket : rsvpSessionHash_g) {
        if (bucket == nullptr)
            bucket = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        if (bucket == nullptr)
            return 1;
    }
    return 0;
}

uint32_t rsvpSessionHash(uint32_t destAddress, uint8_t protocolId, uint16_t)
{
    // The port is left out of the sum: a port of 0 matches any port, so a
    // lookup with either must land in the bucket of the other.
    uint32_t sum = protocolId;
    for (uint32_t shift = 0; shift < 32; shift += 8)
        sum += destAddress >> shift & 0xFF;
    return sum & (RSVP_SESSION_BUCKETS - 1);
}

rsvpSessionT *rsvpSessionFind(uint32_t destAddress, uint8_t protocolId, uint16_t destPort)
{
    utlListT bucket = rsvpSessionHash_g[rsvpSessionHash(destAddress, protocolId, destPort)];
    utlListIterT it{};
    if (bucket == nullptr || utlListIterInit(&it, bucket) != 0)
        return nullptr;
    while (utlListIterValid(&it)) {
        auto *session = reinterpret_cast<rsvpSessionT *>(utlListIterGet(&it));
        if (session->destAddress == destAddress && session->protocolId == protocolId &&
            portsMatch_f(session->destPort, destPort))
            return session;
    }
    return nullptr;
}

rsvpSessionT *rsvpSessionCreate(uint32_t destAddress, uint8_t protocolId, uint16_t destPort)
{
    const uint32_t hash = rsvpSessionHash(destAddress, protocolId, destPort);
    if (rsvpSessionHash_g[hash] == nullptr)
        return nullptr;
    auto *session = static_cast<rsvpSessionT *>(rsvpRecordAlloc(RSVP_RECORD_SESSION));
    if (session == nullptr)
        return nullptr;
    if (!listsCreate_f(session)) {
        listsDestroy_f(session);
        rsvpRecordFree(RSVP_RECORD_SESSION, session);
        return nullptr;
    }
    session->hash = hash;
    session->destAddress = destAddress;
    session->protocolId = protocolId;
    session->destPort = destPort;
    session->multicast = (destAddress & CLASS_D_MASK_f) == CLASS_D_f ? 1 : 0;
    session->refreshPeriod = RSVP_REFRESH_PERIOD;
    const auto argument = reinterpret_cast<uintptr_t>(session);
    utlTimerInitInQueue(&session->resvRefreshTimer, &rsvpTimerQueue_g, rsvpResvRefreshTimeout, argument);
    utlTimerInitInQueue(&session->pathRefreshTimer, &rsvpTimerQueue_g, rsvpPathRefreshTimeout, argument);
    utlListAdd(rsvpSessionHash_g[hash], argument);
    ++rsvpCounters_g.sessions;
    char text[RSVP_SESSION_TEXT_SIZE];
    rsvpSessionText(session, text, sizeof text);
    rsvpLogEvent(RSVP_LOG_SESSION_ADDED, text);
    return session;
}

void rsvpSessionDelete(rsvpSessionT *session)
{
    if (session == nullptr)
        return;
    timersStop_f(session);
    statesDelete_f(session);
    listsDestroy_f(session);
    rsvpListRemoveItem(rsvpSessionHash_g[session->hash], reinterpret_cast<uintptr_t>(session));
    --rsvpCounters_g.sessions;
    char text[RSVP_SESSION_TEXT_SIZE];
    rsvpSessionText(session, text, sizeof text);
    rsvpLogEvent(RSVP_LOG_SESSION_DELETED, text);
    rsvpRecordFree(RSVP_RECORD_SESSION, session);
}

void rsvpSessionText(const rsvpSessionT *session, char *buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    char number[4];
    const char *protocol = nullptr;
    for (const protocolNameT &entry : PROTOCOL_NAMES_f) {
        if (entry.protocol == session->protocolId)
            protocol = entry.name;
    }
    if (protocol == nullptr) {
        std::snprintf(number, sizeof number, "%u", session->protocolId);
        protocol = number;
    }
    const uint32_t a = session->destAddress;
    std::snprintf(buffer, size, "%u.%u.%u.%u:%u %s", a >> 24, a >> 16 & 0xFF, a >> 8 & 0xFF, a & 0xFF,
                  session->destPort, protocol);
}

void rsvpSessionWalk(void (*fn)(rsvpSessionT *session, uintptr_t argument), uintptr_t argument)
{
    for (utlListT bucket : rsvpSessionHash_g) {
        utlListIterT it{};
        if (bucket == nullptr || utlListIterInit(&it, bucket) != 0)
            continue;
        // The iterator is past the session before fn runs, so fn may delete it.
        while (utlListIterValid(&it))
            fn(reinterpret_cast<rsvpSessionT *>(utlListIterGet(&it)), argument);
    }
}
