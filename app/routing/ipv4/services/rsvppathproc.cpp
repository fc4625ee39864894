// Path messages: the session and the sender's path state are found or
// made, the state takes the Path's previous hop, TSPEC, ADSPEC, lifetime
// and TTL, is routed, and the Path goes on downstream when something
// changed, with a Resv refresh upstream when the previous hop changed.
#include "ipgrx.h"
#include "rsvpint.h"

namespace {

constexpr uint32_t IP_TTL_OFFSET_f = 8;
constexpr uint32_t SEND_TTL_OFFSET_f = 4;  // of the common header
constexpr uint8_t POLICE_FLAG_f = 0x01;    // SESSION flags: E_Police

// The fields of a Path that its processing reads (the receive step made
// sure each object is there).
struct pathMsgT {
    rsvpSessionKeyT key;
    rsvpFilterT sender;
    uint32_t hopAddress;
    uint32_t hopLih;
    uint32_t refreshPeriod;
    rsvpTspecT tspec;
};

void pathMsgRead_f(const rsvpPacketT *parsed, pathMsgT *msg)
{
    rsvpObjSessionGet(parsed, &msg->key);
    rsvpObjFilterGet(parsed->senderTemplate, &msg->sender);
    rsvpObjHopGet(parsed, &msg->hopAddress, &msg->hopLih);
    msg->refreshPeriod = rsvpObjRefreshGet(parsed);
    rsvpTspecFromMsg(&msg->tspec, parsed->senderTspec);
}

// The session of the Path, made by its first Path; nullptr (a PathErr
// sent) when its port conflicts with the session's.
rsvpSessionT *sessionOf_f(const rsvpPacketT *parsed, const pathMsgT &msg)
{
    rsvpSessionT *session = rsvpSessionFind(msg.key.destAddress, msg.key.protocolId, msg.key.destPort);
    if (session == nullptr)
        return rsvpSessionCreate(msg.key.destAddress, msg.key.protocolId, msg.key.destPort);
    if (rsvpPortsConflict(session->destPort, msg.key.destPort)) {
        rsvpPathErrSend(session, parsed, RSVP_ERR_DEST_PORT_CONFLICT, 0);
        ++rsvpCounters_g.errDestPortConflict;
        return nullptr;
    }
    return session;
}

// A refreshed state: a new previous hop means a Path downstream and a
// Resv refresh towards it; a new TSPEC a Path downstream.
void pathUpdate_f(rsvpPathStateT *path, const pathMsgT &msg)
{
    if (!rsvpIfCodeIsLocal(path->inIfCode) &&
        (path->prevHopAddress != msg.hopAddress || path->prevHopLih != msg.hopLih)) {
        const bool reorder = path->prevHopAddress != msg.hopAddress;
        path->prevHopAddress = msg.hopAddress;
        path->prevHopLih = msg.hopLih;
        path->resvRefreshNeeded = 1;
        path->pathRefreshNeeded = 1;
        if (reorder)
            utlListSort(path->session->pathList);
    }
    if (rsvpTspecCompare(&msg.tspec, path->tspec) != 0) {
        *path->tspec = msg.tspec;
        path->pathRefreshNeeded = 1;
    }
}

rsvpPathStateT *pathCreate_f(rsvpSessionT *session, const rsvpPacketT *parsed, const pathMsgT &msg)
{
    rsvpPathStateT *path = rsvpPathStateCreate(session, msg.sender.address, msg.sender.port, parsed->ifCode,
                                               msg.hopAddress, msg.hopLih);
    if (path == nullptr) {
        if (utlListCountGet(session->pathList) == 0)
            rsvpSessionDelete(session);
        return nullptr;
    }
    *path->tspec = msg.tspec;
    if (rsvpIfCodeIsLocal(parsed->ifCode)) {
        uint32_t source = 0;
        const rsvpIfCodeT route = rsvpRouteIfCode(ipHdrDestination(parsed->ip), &source);
        if (route != 0)
            rsvpAddressListAdd(path->outIfList, route);
    } else if (session->multicast != 0) {
        path->inactive = 1;
    }
    path->pathRefreshNeeded = 1;
    if (utlTimerIsRunning(&session->pathRefreshTimer) == 0) {
        utlTimerTimeoutSet(&session->pathRefreshTimer, rsvpRefreshTicks(session->refreshPeriod));
        utlTimerStart(&session->pathRefreshTimer);
    }
    return path;
}

// The lifetime follows the largest R the sender announced.
void lifetimeRestart_f(rsvpPathStateT *path, uint32_t refreshPeriod, bool created)
{
    if (created || refreshPeriod > path->refreshPeriod)
        path->refreshPeriod = refreshPeriod;
    utlTimerTimeoutSet(&path->lifetimeTimer, rsvpLifetimeTicks(path->refreshPeriod));
    utlTimerStart(&path->lifetimeTimer);
}

void adspecTake_f(rsvpPathStateT *path, const rsvpObjRefT &adspec)
{
    if (adspec.body == nullptr)
        return;
    if (path->adspec == nullptr)
        path->adspec = rsvpAdspecAlloc();
    if (path->adspec != nullptr)
        rsvpAdspecFromMsg(path->adspec, adspec);
}

// The TTL the Path goes on with: inside UDP the sender's Send_TTL; raw, the
// IP TTL, and a hop that did not keep Send_TTL in step is no RSVP hop.
void ttlTake_f(rsvpPathStateT *path, const rsvpPacketT *parsed)
{
    const uint8_t sendTtl = parsed->rsvp[SEND_TTL_OFFSET_f];
    if (parsed->udp != nullptr) {
        path->sendTtl = sendTtl;
        return;
    }
    const uint8_t ipTtl = parsed->ip[IP_TTL_OFFSET_f];
    path->sendTtl = ipTtl;
    if (ipTtl + 1u != sendTtl)
        path->nonRsvpHop = 1;
}

void pathProcess_f(rsvpPacketT *parsed)
{
    pathMsgT msg{};
    pathMsgRead_f(parsed, &msg);
    rsvpSessionT *session = sessionOf_f(parsed, msg);
    if (session == nullptr)
        return;
    rsvpPathStateT *path = rsvpPathStateLookup(session, parsed);
    const bool created = path == nullptr;
    if (!created) {
        if (rsvpPortsConflict(path->senderPort, msg.sender.port)) {
            rsvpPathErrSend(session, parsed, RSVP_ERR_SENDER_PORT_CONFLICT, 0);
            ++rsvpCounters_g.errSrcPortConflict;
            return;
        }
        pathUpdate_f(path, msg);
    } else if ((path = pathCreate_f(session, parsed, msg)) == nullptr) {
        return;
    }
    lifetimeRestart_f(path, msg.refreshPeriod, created);
    adspecTake_f(path, parsed->adspec);
    path->policing = (msg.key.flags & POLICE_FLAG_f) != 0 ? 1 : 0;
    ttlTake_f(path, parsed);
    rsvpPathRouteCalc(path);
    if (rsvpProxyEnabled_g != 0)
        rsvpProxyResvMatch(path);
    rsvpDebugPathState(path, created ? "Added" : "Refreshed");
    if (path->pathRefreshNeeded != 0) {
        path->pathRefreshNeeded = 0;
        if (!rsvpIfCodeIsLocal(path->inIfCode))
            rsvpLocalNotify(session);
        rsvpPathSendAll(path);
        rsvpTcUpdateForPath(parsed, path);
    }
    // (A Path of a proxy sender carries previous hop 0: the refresh sends
    // nothing there, also when a new TSPEC changed a reservation.)
    if (path->resvRefreshNeeded != 0) {
        path->resvRefreshNeeded = 0;
        rsvpResvRefresh(session, path->prevHopAddress, 0);
    }
    ++rsvpCounters_g.inPath;
}

bool sameSender_f(const rsvpPathStateT *path, const rsvpFilterT &sender)
{
    return path->senderAddress == sender.address &&
           (path->senderPort == sender.port || path->senderPort == 0 || sender.port == 0);
}

}  // namespace

rsvpPathStateT *rsvpPathStateLookup(rsvpSessionT *session, const rsvpPacketT *parsed)
{
    rsvpFilterT sender{};
    rsvpObjFilterGet(parsed->senderTemplate, &sender);
    if (parsed->messageType != RSVP_MSG_PATH_ERR) {
        uint32_t hopAddress = 0;
        uint32_t hopLih = 0;
        rsvpObjHopGet(parsed, &hopAddress, &hopLih);
        return rsvpPathStateFind(session, sender.address, sender.port, parsed->ifCode, hopAddress);
    }
    // A PathErr comes back from downstream over one of the state's
    // outgoing interfaces and carries no RSVP_HOP.
    utlListIterT it;
    utlListIterInit(&it, session->pathList);
    while (utlListIterValid(&it)) {
        auto *path = reinterpret_cast<rsvpPathStateT *>(utlListIterNext(&it));
        if (sameSender_f(path, sender) &&
            (rsvpIfCodeIsLocal(parsed->ifCode) || rsvpOutIfListHas(path->outIfList, parsed->ifCode) != 0))
            return path;
    }
    return nullptr;
}

rsvpSessionT *rsvpMsgSession(const rsvpPacketT *parsed)
{
    rsvpSessionKeyT key{};
    rsvpObjSessionGet(parsed, &key);
    return rsvpSessionFind(key.destAddress, key.protocolId, key.destPort);
}

rsvpPathStateT *rsvpMsgPathState(const rsvpPacketT *parsed)
{
    rsvpSessionT *session = rsvpMsgSession(parsed);
    if (session == nullptr) {
        ++rsvpCounters_g.errNoSessionState;
        return nullptr;
    }
    rsvpPathStateT *path = rsvpPathStateLookup(session, parsed);
    if (path == nullptr)
        ++rsvpCounters_g.errNoPathState;
    return path;
}

void rsvpPathProcess(rsvpPacketT *parsed)
{
    pathProcess_f(parsed);
    rsvpPacketFree(parsed);
}
