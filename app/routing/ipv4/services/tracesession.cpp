// Trace sessions: one per owner on traceSessions_g, each with its result and
// the hop records of its latest run, taken from the module's free lists.
#include <cstring>

#include "traceint.h"
#include "utlfree.h"

utlQueueT traceSessions_g;
traceSessionT traceDefaults_g;

namespace {

utlFreeListT sessions_f;
utlFreeListT results_f;
utlFreeListT hops_f;

constexpr uint16_t DEFAULT_NUMBER_f = 3;
constexpr uint16_t DEFAULT_TIMEOUT_f = 3;
constexpr uint16_t DEFAULT_PORT_f = 33434;
constexpr uint16_t DEFAULT_MINIMUM_TTL_f = 1;
constexpr uint16_t DEFAULT_MAXIMUM_TTL_f = 30;

void hopsFree_f(traceResultT *result)
{
    while (result->hops.next != &result->hops) {
        auto *hop = reinterpret_cast<traceHopT *>(result->hops.next);
        utlTimerStop(&hop->hopTimer);
        utlQueueRemove(&hop->links);
        utlFreeListPut(&hops_f, hop);
    }
}

}  // namespace

void traceDefaultsInit()
{
    traceDefaults_g = traceSessionT{};
    traceDefaults_g.destinationFamily = TRACE_FAMILY_IPV4;
    traceDefaults_g.sourceFamily = TRACE_FAMILY_IPV4;
    traceDefaults_g.number = DEFAULT_NUMBER_f;
    traceDefaults_g.timeout = DEFAULT_TIMEOUT_f;
    traceDefaults_g.port = DEFAULT_PORT_f;
    traceDefaults_g.minimumTtl = DEFAULT_MINIMUM_TTL_f;
    traceDefaults_g.maximumTtl = DEFAULT_MAXIMUM_TTL_f;
    traceDefaults_g.addressOnly = 1;
    traceDefaults_g.screenOutput = 1;
    traceDefaults_g.interface = PING_LINK_LOCAL_NONE;
}

void traceInit()
{
    if (sessions_f.magic != UTL_FREE_MAGIC) {
        utlFreeListCreate(&sessions_f, sizeof(traceSessionT));
        utlFreeListCreate(&results_f, sizeof(traceResultT));
        utlFreeListCreate(&hops_f, sizeof(traceHopT));
    }
    utlQueueInit(&traceSessions_g);
}

traceSessionT *traceSessionFind(uint32_t owner)
{
    if (traceSessions_g.next == nullptr)
        return nullptr;
    for (utlQueueT *link = traceSessions_g.next; link != &traceSessions_g; link = link->next) {
        auto *session = reinterpret_cast<traceSessionT *>(link);
        if (session->owner == owner)
            return session;
    }
    return nullptr;
}

traceSessionT *traceSessionGet(uint32_t owner, uint32_t *create)
{
    if (traceSessionT *found = traceSessionFind(owner); found != nullptr) {
        if (create != nullptr)
            *create = 0;
        return found;
    }
    if (create == nullptr || *create == 0)
        return nullptr;
    auto *session = static_cast<traceSessionT *>(utlFreeListGetZeroed(&sessions_f));
    session->owner = owner;
    session->interface = PING_LINK_LOCAL_NONE;
    session->result = static_cast<traceResultT *>(utlFreeListGetZeroed(&results_f));
    traceResultReset(session, 1);
    utlQueueAppend(&traceSessions_g, &session->links);
    return session;
}

void traceSessionFree(traceSessionT *session)
{
    if (session == nullptr)
        return;
    utlQueueRemove(&session->links);
    if (session->result != nullptr) {
        hopsFree_f(session->result);
        utlFreeListPut(&results_f, session->result);
    }
    utlFreeListPut(&sessions_f, session);
}

void traceResultReset(traceSessionT *session, uint32_t isNew)
{
    traceResultT *result = session->result;
    if (isNew != 0)
        utlQueueInit(&result->hops);
    else
        hopsFree_f(result);
    result->targetReached = 0;
    result->currentTtl = TRACE_TTL_NOT_STARTED;
    result->currentHop = nullptr;
    result->previousHop = nullptr;
    result->lastMessage = nullptr;
    result->finishState = TRACE_FINISH_NONE;
}

traceHopT *traceHopCreate()
{
    return static_cast<traceHopT *>(utlFreeListGetZeroed(&hops_f));
}

void traceSettingsCopy(traceSessionT *to, const traceSessionT *from)
{
    to->destinationFamily = from->destinationFamily;
    to->sourceFamily = from->sourceFamily;
    // An IPv4 address is its first word; the rest of the field stays clear.
    to->destination = traceAddrT{};
    to->source = traceAddrT{};
    if (from->destinationFamily == TRACE_FAMILY_IPV6)
        std::memcpy(to->destination.ipv6, from->destination.ipv6, sizeof to->destination.ipv6);
    else
        to->destination.ipv4 = from->destination.ipv4;
    if (from->sourceFamily == TRACE_FAMILY_IPV6)
        std::memcpy(to->source.ipv6, from->source.ipv6, sizeof to->source.ipv6);
    else
        to->source.ipv4 = from->source.ipv4;
    to->interface = from->interface;
    to->destinationSet = from->destinationSet;
    to->sourceGiven = from->sourceGiven;
    to->number = from->number;
    to->timeout = from->timeout;
    to->tos = from->tos;
    to->port = from->port;
    to->minimumTtl = from->minimumTtl;
    to->maximumTtl = from->maximumTtl;
    to->addressOnly = from->addressOnly;
    to->screenOutput = from->screenOutput;
    to->savedPrompt = from->savedPrompt;
    std::memcpy(to->hostName, from->hostName, sizeof to->hostName);
    to->hostName[PING_HOST_NAME_MAX] = '\0';
}

uint32_t traceIsActive(uint32_t owner)
{
    const traceSessionT *session = traceSessionFind(owner);
    return session != nullptr && session->result != nullptr && session->result->active != 0 ? 1 : 0;
}

uint32_t traceSavedPromptGet(uint32_t owner)
{
    const traceSessionT *session = traceSessionFind(owner);
    return session != nullptr ? session->savedPrompt : 0;
}
