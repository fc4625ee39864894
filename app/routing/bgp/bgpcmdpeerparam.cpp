// The store callback of the peer and template records: each parameter goes
// to the pending configuration block or the pending policy; the peer and
// template numbers load what the command changes.
#include <cstring>

#include "bgpcmd.h"
#include "cmd.h"
#include "ipgcmd.h"
#include "ipgutl.h"
#include "utlmsg.h"

namespace {

void textStore_f(char *target, uint32_t limit, int32_t present, const void *value, uint32_t size)
{
    std::memset(target, 0, limit + 1);
    // NONE arrives as a keyword of size 0 and empties the text, as no value does.
    if (present != 0 && size != 0)
        ipgCmdValueText(target, limit, value, size);
}

bool templateMode_f(uint32_t mode)
{
    return mode == BGP_CMD_MODE_TEMPLATE_ADD || mode == BGP_CMD_MODE_TEMPLATE_SET;
}

// Whether the peer's session can take a changed policy: only a session up
// with the route-refresh capability can fetch the peer's routes again. The
// capability bit alone is set before any OPEN was received.
bool refreshAnnounced_f(const bgpPeerT *peer)
{
    return peer->state == BGP_STATE_ESTABLISHED && bgpPeerRouteRefreshCapable(peer->config.address) != 0;
}

int32_t peerAddressStore_f(const cmdContextT *context, uint32_t address)
{
    bgpCmdParamsT &p = bgpCmdParams_g;
    p.peer = address;
    if (p.mode == BGP_CMD_MODE_PEER_ADD) {
        if (ipAddressIsOwn(address) != 0)
            return bgpCmdError(context, BGP_MSG_OWN_ADDRESS);
        if (bgpPeerFind(address) != nullptr)
            return bgpCmdError(context, BGP_MSG_EXISTS, "BGP", "PEER");
        p.config.address = address;
        return 1;
    }
    if (address == BGP_CMD_PEER_ALL)
        return 1;
    const bgpPeerT *peer = bgpPeerFind(address);
    if (peer == nullptr)
        return bgpCmdError(context, BGP_CMSG_NOT_FOUND, "BGP", "PEER");
    if (peer->config.enabled != 0 && !refreshAnnounced_f(peer))
        return bgpCmdError(context, BGP_MSG_DISABLE_FIRST);
    // The command starts from what the peer has now.
    p.config = peer->config;
    p.policy = *peer->config.policy;
    p.config.policy = &p.policy;
    return 1;
}

int32_t templateNumberStore_f(const cmdContextT *context, int32_t present, uint32_t n)
{
    bgpCmdParamsT &p = bgpCmdParams_g;
    if (present == 0)
        n = 0;
    p.templateNumber = n;
    if (!templateMode_f(p.mode))
        p.config.templateNumber = n;
    if (n == 0 || p.mode == BGP_CMD_MODE_TEMPLATE_ADD)
        return 1;
    const bgpPeerPolicyT *policy = bgpPeerTemplateGet(n);
    if (policy == nullptr)
        return bgpCmdError(context, BGP_CMSG_NOT_FOUND, "BGP",
                           p.mode == BGP_CMD_MODE_TEMPLATE_SET ? "PEERTEMPLATE" : "POLICYTEMPLATE");
    if (p.mode == BGP_CMD_MODE_TEMPLATE_SET && bgpPeerTemplateInUseByEnabledPeer(n) != 0)
        return bgpCmdError(context, BGP_MSG_DISABLE_FIRST);
    p.policy = *policy;
    return 1;
}

// The policy's parameters.
void policyStore_f(uint32_t id, int32_t present, uint32_t word, const void *value, uint32_t size)
{
    bgpPeerPolicyT &policy = *bgpCmdParams_g.policyInUse;
    switch (id) {
    case BGP_CMD_P_CONNECTRETRY: policy.connectRetry = word; break;
    case BGP_CMD_P_HOLDTIME: policy.holdTime = word; break;
    case BGP_CMD_P_KEEPALIVE: policy.keepAlive = word; break;
    case BGP_CMD_P_INPATHFILTER: policy.inPathFilter = word; break;
    case BGP_CMD_P_OUTPATHFILTER: policy.outPathFilter = word; break;
    case BGP_CMD_P_MAXPREFIX: policy.maxPrefix = word; break;
    case BGP_CMD_P_MAXPREFIXACTION: policy.maxPrefixAction = word; break;
    case BGP_CMD_P_MINASORIGINATED: policy.minAsOriginated = word; break;
    case BGP_CMD_P_MINROUTEADVERT: policy.minRouteAdvert = word; break;
    case BGP_CMD_P_NEXTHOPSELF: policy.nextHopSelf = word; break;
    case BGP_CMD_P_SENDCOMMUNITY: policy.sendCommunity = word; break;
    case BGP_CMD_P_CLIENT: policy.client = static_cast<uint8_t>(word); break;
    case BGP_CMD_P_PRIVATEASFILTER: policy.privateAsFilter = static_cast<uint8_t>(word); break;
    // LOCAL=NONE (0): no local interface.
    case BGP_CMD_P_LOCAL: policy.localInterface = word == 0 ? -1 : static_cast<int32_t>(word); break;
    case BGP_CMD_P_INFILTER:
        textStore_f(policy.inFilterName, BGP_NAME_SIZE - 1, present, value, size);
        break;
    case BGP_CMD_P_OUTFILTER:
        textStore_f(policy.outFilterName, BGP_NAME_SIZE - 1, present, value, size);
        break;
    case BGP_CMD_P_INROUTEMAP: textStore_f(policy.inRouteMap, BGP_NAME_SIZE - 1, present, value, size); break;
    case BGP_CMD_P_OUTROUTEMAP: textStore_f(policy.outRouteMap, BGP_NAME_SIZE - 1, present, value, size); break;
    default: break;
    }
}

int32_t peerStore_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                    uint32_t size, uint32_t mode)
{
    bgpCmdParamsT &p = bgpCmdParams_g;
    p.mode = mode;
    if (bgpCmdParamFirstSeen(context, param) == 0)
        return 0;
    const uint32_t word = present != 0 ? ipgCmdValueWord(value, size) : 0;
    bgpPeerConfigT &config = p.config;
    switch (param->id) {
    case BGP_CMD_P_PEER: return peerAddressStore_f(context, present != 0 ? word : BGP_CMD_PEER_ALL);
    case BGP_CMD_P_PEERTEMPLATE: return templateNumberStore_f(context, present, word);
    case BGP_CMD_P_REMOTEAS: config.remoteAs = word; break;
    case BGP_CMD_P_AUTHENTICATION: config.authentication = word; break;
    case BGP_CMD_P_PASSWORD: textStore_f(config.password, sizeof config.password - 1, present, value, size); break;
    case BGP_CMD_P_EHOPS: config.externalHops = word; break;
    case BGP_CMD_P_FASTFALLOVER: config.fastFallOver = static_cast<uint8_t>(word); break;
    case BGP_CMD_P_DEFAULTORIGINATE: config.defaultOriginate = static_cast<uint8_t>(word); break;
    case BGP_CMD_P_CAPABILITYMATCHING: config.capabilityMatching = word; break;
    case BGP_CMD_P_DESCRIPTION: textStore_f(config.description, 63, present, value, size); break;
    case BGP_CMD_P_TEMPLATE_DESCRIPTION: textStore_f(p.policyInUse->description, 63, present, value, size); break;
    default: policyStore_f(param->id, present, word, value, size); break;
    }
    return 1;
}

}  // namespace

int32_t bgpCmdPeerAddStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t)
{
    return peerStore_f(context, param, present, value, size, BGP_CMD_MODE_PEER_ADD);
}

int32_t bgpCmdPeerSetStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t)
{
    return peerStore_f(context, param, present, value, size, BGP_CMD_MODE_PEER_SET);
}

int32_t bgpCmdTemplateAddStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                               const void *value, uint32_t size, uint32_t)
{
    return peerStore_f(context, param, present, value, size, BGP_CMD_MODE_TEMPLATE_ADD);
}

int32_t bgpCmdTemplateSetStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                               const void *value, uint32_t size, uint32_t)
{
    return peerStore_f(context, param, present, value, size, BGP_CMD_MODE_TEMPLATE_SET);
}

void bgpCmdPeerParamsEnd(cmdContextT *)
{
    std::memset(bgpCmdParams_g.config.password, 0, sizeof bgpCmdParams_g.config.password);
}
