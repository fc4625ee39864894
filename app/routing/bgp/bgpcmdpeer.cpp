// The peer commands: ADD, SET, DELETE, ENABLE, DISABLE and RESET BGP PEER.
// Each checks the pending block the store built and hands it to the peer
// operations, which alone change the peer records.
#include <cstring>

#include "bgpcmd.h"
#include "bgpint.h"
#include "cmd.h"
#include "utlmsg.h"

namespace {

// What SET BGP PEER=ALL refuses: everything but DEFAULTORIGINATE, LOCAL and
// CAPABILITYMATCHING.
constexpr uint8_t notForAll_f[] = {
    BGP_CMD_P_AUTHENTICATION,  BGP_CMD_P_CLIENT,         BGP_CMD_P_CONNECTRETRY,  BGP_CMD_P_DESCRIPTION,
    BGP_CMD_P_EHOPS,           BGP_CMD_P_FASTFALLOVER,   BGP_CMD_P_HOLDTIME,      BGP_CMD_P_INFILTER,
    BGP_CMD_P_INPATHFILTER,    BGP_CMD_P_INROUTEMAP,     BGP_CMD_P_KEEPALIVE,     BGP_CMD_P_MAXPREFIX,
    BGP_CMD_P_MAXPREFIXACTION, BGP_CMD_P_MINASORIGINATED, BGP_CMD_P_MINROUTEADVERT, BGP_CMD_P_NEXTHOPSELF,
    BGP_CMD_P_OUTFILTER,       BGP_CMD_P_OUTPATHFILTER,  BGP_CMD_P_OUTROUTEMAP,   BGP_CMD_P_PASSWORD,
    BGP_CMD_P_REMOTEAS,        BGP_CMD_P_SENDCOMMUNITY,  BGP_CMD_P_PRIVATEASFILTER, BGP_CMD_P_PEERTEMPLATE,
};
// A change of these asks the peer to send its routes again.
constexpr uint8_t inboundPolicy_f[] = {
    BGP_CMD_P_INFILTER, BGP_CMD_P_INPATHFILTER, BGP_CMD_P_INROUTEMAP, BGP_CMD_P_MAXPREFIX, BGP_CMD_P_MAXPREFIXACTION,
};
// A change of these sends the routes to the peer again.
constexpr uint8_t outboundPolicy_f[] = {
    BGP_CMD_P_NEXTHOPSELF, BGP_CMD_P_OUTFILTER, BGP_CMD_P_OUTPATHFILTER, BGP_CMD_P_OUTROUTEMAP,
    BGP_CMD_P_SENDCOMMUNITY,
};

template <size_t n>
bool anySeen_f(const uint8_t (&ids)[n])
{
    for (const uint8_t id : ids) {
        if (bgpCmdSeen(id))
            return true;
    }
    return false;
}

bool peersExist_f() { return bgpPeerCount_g != 0; }

// 1 when every peer's enabled flag is the one given.
bool allPeers_f(uint8_t enabled)
{
    for (const bgpPeerT *peer : bgpPeerTable_g) {
        if (peer != nullptr && peer->config.enabled != enabled)
            return false;
    }
    return true;
}

// The one peer a command names: common message 62 when there is none.
bgpPeerT *peerNamed_f(const cmdContextT *context)
{
    bgpPeerT *peer = bgpPeerFind(bgpCmdParams_g.peer);
    if (peer == nullptr)
        bgpCmdError(context, BGP_CMSG_NOT_FOUND, "BGP", "PEER");
    return peer;
}

int32_t setAll_f(const cmdContextT *context)
{
    if (anySeen_f(notForAll_f))
        return bgpCmdError(context, BGP_CMSG_TOO_MANY);
    if (!bgpCmdSeen(BGP_CMD_P_DEFAULTORIGINATE))
        return bgpCmdError(context, BGP_CMSG_MISSING);
    for (bgpPeerT *peer : bgpPeerTable_g) {
        if (peer != nullptr)
            peer->config.defaultOriginate = bgpCmdParams_g.config.defaultOriginate;
    }
    return bgpCmdSuccess(context);
}

// After a change of a live peer: its timer and the soft reconfiguration the
// changed policy asks for.
void changeFollow_f(bgpPeerT *peer)
{
    const bgpPeerPolicyT &policy = *peer->config.policy;
    if (bgpCmdSeen(BGP_CMD_P_CONNECTRETRY) && policy.connectRetry != 0)
        utlTimerTimeoutSet(&peer->active.connectRetryTimer, policy.connectRetry * 10);
    bool marked = false;
    if (anySeen_f(inboundPolicy_f)) {
        peer->softInFlags |= BGP_CMD_SOFT_INBOUND_MARK;
        marked = true;
    }
    if (anySeen_f(outboundPolicy_f)) {
        bgpPeerProcessSoftOutboundUpdateFlag(peer->config.address);
        marked = true;
    }
    if (marked && bgpGlobal_g.autoSoftReconfig != 0 && utlTimerIsRunning(&bgpSoftUpdateTimer_g) == 0)
        utlTimerStart(&bgpSoftUpdateTimer_g);
}

// SOFT=IN, OUT or ALL for the address or every peer.
void softReset_f(uint32_t address, uint32_t soft)
{
    if ((soft & BGP_CMD_SOFT_IN) != 0)
        bgpPeerProcessSoftInboundUpdateFlag(address, 1);
    if ((soft & BGP_CMD_SOFT_OUT) != 0)
        bgpPeerProcessSoftOutboundUpdateFlag(address);
}

}  // namespace

int32_t bgpCmdPeerAdd(cmdContextT *context, const utlCmdRecordT *)
{
    bgpCmdParamsT &p = bgpCmdParams_g;
    if (!bgpCmdSeen(BGP_CMD_P_REMOTEAS))
        return bgpCmdError(context, BGP_CMSG_REQUIRED, "REMOTEAS");
    if (bgpCmdPeerCheck(context) == 0)
        return 0;
    p.config.policy = p.policyInUse;
    p.config.debugOptions = 0;
    switch (bgpPeerCreate(&p.config)) {
    case 0:
        // A new peer starts with the global options, counted as any peer's.
        if (bgpGlobal_g.debugOptions != 0)
            bgpPeerDebugEnable(bgpPeerFind(p.config.address), bgpGlobal_g.debugOptions, bgpGlobal_g.debugOutput);
        return bgpCmdSuccess(context);
    case 1: return bgpCmdError(context, BGP_MSG_PEER_LIMIT, BGP_PEER_MAX);
    case 2: return bgpCmdError(context, BGP_MSG_EXISTS, "BGP", "PEER");
    default: return bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_PEER_CREATE);
    }
}

int32_t bgpCmdPeerSet(cmdContextT *context, const utlCmdRecordT *)
{
    bgpCmdParamsT &p = bgpCmdParams_g;
    if (bgpCmdSeen(BGP_CMD_P_PASSWORD) && p.config.authentication != 0 && p.config.password[0] == '\0')
        return bgpCmdError(context, BGP_MSG_PASSWORD_NOT_CLEARED);
    if (bgpCmdPeerCheck(context) == 0)
        return 0;
    if (p.peer == BGP_CMD_PEER_ALL)
        return setAll_f(context);
    p.config.policy = p.policyInUse;
    if (bgpPeerModify(&p.config) == 0)
        return 0;
    if (bgpPeerT *peer = bgpPeerFind(p.peer))
        changeFollow_f(peer);
    return bgpCmdSuccess(context);
}

int32_t bgpCmdPeerDelete(cmdContextT *context, const utlCmdRecordT *)
{
    bgpPeerT *peer = peerNamed_f(context);
    if (peer == nullptr)
        return 0;
    if (peer->config.enabled != 0)
        return bgpCmdError(context, BGP_MSG_DISABLE_FIRST);
    bgpPeerDestroy(peer);
    return bgpCmdSuccess(context);
}

int32_t bgpCmdPeerEnable(cmdContextT *context, const utlCmdRecordT *)
{
    if (bgpCmdParams_g.peer == BGP_CMD_PEER_ALL) {
        if (peersExist_f() && allPeers_f(1))
            return bgpCmdError(context, BGP_MSG_ALREADY_ENABLED, "s are");
        if (bgpPeerEnableAll() == 0)
            return bgpCmdError(context, BGP_MSG_NO_PEERS);
        return bgpCmdSuccess(context);
    }
    bgpPeerT *peer = peerNamed_f(context);
    if (peer == nullptr)
        return 0;
    if (peer->config.enabled != 0)
        return bgpCmdError(context, BGP_MSG_ALREADY_ENABLED, " is");
    bgpPeerEnable(peer);
    return bgpCmdSuccess(context);
}

int32_t bgpCmdPeerDisable(cmdContextT *context, const utlCmdRecordT *)
{
    if (bgpCmdParams_g.peer == BGP_CMD_PEER_ALL) {
        if (peersExist_f() && allPeers_f(0))
            return bgpCmdError(context, BGP_MSG_ALREADY_DISABLED, "s are");
        if (bgpPeerDisableAll() == 0)
            return bgpCmdError(context, BGP_MSG_NO_PEERS);
        return bgpCmdSuccess(context);
    }
    bgpPeerT *peer = peerNamed_f(context);
    if (peer == nullptr)
        return 0;
    if (peer->config.enabled == 0)
        return bgpCmdError(context, BGP_MSG_ALREADY_DISABLED, " is");
    bgpPeerDisable(peer);
    return bgpCmdSuccess(context);
}

int32_t bgpCmdPeerReset(cmdContextT *context, const utlCmdRecordT *)
{
    const bgpCmdParamsT &p = bgpCmdParams_g;
    if (!bgpCmdSeen(BGP_CMD_P_PEER))
        return bgpCmdError(context, BGP_CMSG_MISSING);
    const bool all = p.peer == BGP_CMD_PEER_ALL;
    if (p.soft != 0) {
        if (!all && peerNamed_f(context) == nullptr)
            return 0;
        softReset_f(p.peer, p.soft);
        return bgpCmdSuccess(context);
    }
    if (all) {
        if (bgpPeerResetAll() == 0)
            return bgpCmdError(context, BGP_MSG_NO_PEERS);
        return bgpCmdSuccess(context);
    }
    bgpPeerT *peer = peerNamed_f(context);
    if (peer == nullptr)
        return 0;
    bgpPeerReset(peer);
    return bgpCmdSuccess(context);
}
