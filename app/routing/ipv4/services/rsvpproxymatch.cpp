// What the proxy agent's entries match: the flows the router forwards
// (PATH entries, offered every forwarded packet by the data classifier)
// and the path states Path processing routes out of an interface (RESV
// entries). The first enabled entry in name order that matches makes the
// proxy session; a flow or path state that has one already only refreshes
// it.
#include "ipgbytes.h"
#include "rsvpint.h"

namespace {

constexpr rsvpIfCodeT LOW_BYTE_f = 0xFF;

bool sessionMatches_f(const rsvpProxyEntryT *entry, uint32_t destAddress, uint8_t protocolId, uint16_t destPort)
{
    return (destAddress & entry->sessionMask) == (entry->sessionAddress & entry->sessionMask) &&
           protocolId == entry->sessionProtocol && destPort >= entry->sessionPortLow &&
           destPort <= entry->sessionPortHigh;
}

bool senderMatches_f(const rsvpProxyEntryT *entry, uint32_t senderAddress, uint16_t senderPort)
{
    return (senderAddress & entry->senderMask) == (entry->senderAddress & entry->senderMask) &&
           senderPort >= entry->senderPortLow && senderPort <= entry->senderPortHigh;
}

// The interface of a RESV entry against an outgoing interface code; the low
// byte is not part of what an entry names.
bool interfaceMatches_f(const rsvpProxyEntryT *entry, rsvpIfCodeT ifCode)
{
    return (entry->ifCode & ~LOW_BYTE_f) == (ifCode & ~LOW_BYTE_f);
}

struct flowT {
    uint32_t destAddress;
    uint8_t protocolId;
    uint16_t destPort;
    uint32_t senderAddress;
    uint16_t senderPort;
};

uint32_t pathEntryMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *flow = reinterpret_cast<const flowT *>(key);
    const auto *entry = reinterpret_cast<const rsvpProxyEntryT *>(item);
    return entry->type == RSVP_PROXY_TYPE_PATH && entry->enabled != 0 &&
                   sessionMatches_f(entry, flow->destAddress, flow->protocolId, flow->destPort) &&
                   senderMatches_f(entry, flow->senderAddress, flow->senderPort)
               ? UTL_LIST_MATCH
               : RSVP_NO_MATCH;
}

struct routedT {
    const rsvpSessionT *session;
    rsvpIfCodeT ifCode;
};

uint32_t resvEntryMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *routed = reinterpret_cast<const routedT *>(key);
    const auto *entry = reinterpret_cast<const rsvpProxyEntryT *>(item);
    const rsvpSessionT *session = routed->session;
    return entry->type == RSVP_PROXY_TYPE_RESV && entry->enabled != 0 && interfaceMatches_f(entry, routed->ifCode) &&
                   sessionMatches_f(entry, session->destAddress, session->protocolId, session->destPort)
               ? UTL_LIST_MATCH
               : RSVP_NO_MATCH;
}

}  // namespace

void rsvpProxyPathMatch(const uint8_t *ipHeader, uint16_t destPort, uint16_t senderPort)
{
    if (rsvpProxyEnabled_g == 0)
        return;
    const flowT flow = {ipGet32(ipHeader + 16), ipHeader[9], destPort, ipGet32(ipHeader + 12), senderPort};
    rsvpProxySessionT *proxy = rsvpProxySessionFind(RSVP_PROXY_TYPE_PATH, flow.destAddress, flow.protocolId,
                                                    flow.destPort, flow.senderAddress, flow.senderPort, 0);
    if (proxy != nullptr) {
        rsvpProxyPathSessionRefresh(proxy);
        return;
    }
    // Data of no proxy session walks the entries only when one could match.
    if (rsvpProxyCounters_g.enabledPath == 0)
        return;
    auto *entry = reinterpret_cast<rsvpProxyEntryT *>(
        utlListFindByFunc(rsvpProxyList_g, reinterpret_cast<uintptr_t>(&flow), pathEntryMatch_f));
    if (entry != nullptr)
        rsvpProxyPathSessionCreate(entry, flow.destAddress, flow.protocolId, flow.destPort, flow.senderAddress,
                                   flow.senderPort);
}

void rsvpProxyResvMatch(rsvpPathStateT *path)
{
    if (rsvpProxyEnabled_g == 0)
        return;
    const rsvpSessionT *session = path->session;
    utlListIterT it{};
    if (utlListIterInit(&it, path->outIfList) != 0)
        return;
    while (utlListIterValid(&it)) {
        const auto ifCode = static_cast<rsvpIfCodeT>(utlListIterNext(&it));
        if (rsvpIfCodeIsLocal(ifCode) ||
            rsvpProxySessionFind(RSVP_PROXY_TYPE_RESV, session->destAddress, session->protocolId, session->destPort,
                                 path->senderAddress, path->senderPort, ifCode) != nullptr)
            continue;
        const routedT routed = {session, ifCode};
        auto *entry = reinterpret_cast<rsvpProxyEntryT *>(
            utlListFindByFunc(rsvpProxyList_g, reinterpret_cast<uintptr_t>(&routed), resvEntryMatch_f));
        if (entry != nullptr)
            rsvpProxyResvSessionCreate(entry, path, ifCode);
    }
}
