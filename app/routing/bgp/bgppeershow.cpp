// The peer displays: the table of peers, one line each, and the full
// display of a peer with its settings, negotiated times, debug options,
// session times and message counters. The MD5 password is never shown:
// a set password prints as a fixed mask.
#include <cstring>

#include "bgpint.h"
#include "bgppeershow.h"
#include "ipgip.h"
#include "sys.h"
#include "utllayout.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr const char *SHORT_STATE_f[] = {"Idle ", "Conn ", "Activ", "OpenS", "OpenC", "Estab"};
constexpr const char *LONG_STATE_f[] = {"Idle", "Connect", "Active", "Open Sent", "Open Confirm", "Established"};
constexpr const char *PEER_TYPE_f[] = {"INTERNAL", "EXTERNAL", "CONFEDERATION"};
constexpr uint32_t RULE_WIDTH_f = 79;
constexpr uint32_t DESCRIPTION_ONE_LINE_f = 55;
constexpr uint32_t SECONDS_PER_DAY_f = 86400;
// What a set password prints as, whatever its length.
constexpr const char *PASSWORD_MASK_f = "********";

// The shown names of the debug options, in the order they are shown.
struct debugNameT {
    uint32_t option;
    const char *name;
};
constexpr debugNameT DEBUG_NAMES_f[] = {
    {BGP_DEBUG_MSG, "MSG "},
    {BGP_DEBUG_STATE, "STATE "},
    {BGP_DEBUG_TRACE, "TRACE "},
    {BGP_DEBUG_UPDATE, "UPDATE "},
    {BGP_DEBUG_UPDATE_ALL, "UPDATE_ALL "},
    {BGP_DEBUG_SELECTION, "SELECTION "},
    {BGP_DEBUG_SELECTION_ALL, "SELECTION_ALL "},
};

// The message counters in the order the display lists them, with their labels.
struct counterNameT {
    bgpMsgCounterT counter;
    const char *label;
};
constexpr counterNameT COUNTER_NAMES_f[] = {
    {BGP_IN_OPEN, "inOpen"},
    {BGP_OUT_OPEN, "outOpen"},
    {BGP_IN_KEEPALIVE, "inKeepAlive"},
    {BGP_OUT_KEEPALIVE, "outKeepAlive"},
    {BGP_IN_UPDATE, "inUpdate"},
    {BGP_OUT_UPDATE, "outUpdate"},
    {BGP_IN_NOTIFICATION, "inNotification"},
    {BGP_OUT_NOTIFICATION, "outNotification"},
    {BGP_IN_ROUTE_REFRESH, "inRouteRefresh"},
    {BGP_OUT_ROUTE_REFRESH, "outRouteRefresh"},
};

const char *stateName_f(const char *const *names, uint32_t state)
{
    return state <= BGP_STATE_ESTABLISHED ? names[state] : "?";
}

const char *onOff_f(uint32_t value) { return value != 0 ? "ENABLED" : "DISABLED"; }
const char *yesNo_f(uint32_t value) { return value != 0 ? "Yes" : "No"; }

// Messages in and out, ROUTE-REFRESH not counted.
uint32_t messagesIn_f(const bgpPeerT *peer)
{
    const uint32_t *c = peer->totalCounters;
    return c[BGP_IN_OPEN] + c[BGP_IN_NOTIFICATION] + c[BGP_IN_UPDATE] + c[BGP_IN_KEEPALIVE];
}
uint32_t messagesOut_f(const bgpPeerT *peer)
{
    const uint32_t *c = peer->totalCounters;
    return c[BGP_OUT_OPEN] + c[BGP_OUT_NOTIFICATION] + c[BGP_OUT_UPDATE] + c[BGP_OUT_KEEPALIVE];
}

void tableLine_f(uint32_t handle, const bgpPeerT *peer)
{
    char templateText[12] = "-";
    if (peer->config.templateNumber != 0)
        utlSnprint(templateText, sizeof templateText, "%u", peer->config.templateNumber);
    utlPrint(handle, "%I   %s      %U   %U   %U %w %w\r\n", peer->config.address, 1u,
             stateName_f(SHORT_STATE_f, peer->state), peer->config.remoteAs, -5, messagesIn_f(peer), -8,
             messagesOut_f(peer), -8, templateText, 10u, bgpPeerRoleName(peer), 12u);
}

void holdTimes_f(uint32_t handle, const bgpPeerT *peer)
{
    const bgpPeerPolicyT *policy = peer->config.policy;
    const bool negotiating = peer->state == BGP_STATE_OPEN_CONFIRM || peer->state == BGP_STATE_ESTABLISHED;
    if (negotiating && peer->negotiatedHoldTime == 0) {
        utlPrint(handle, "Hold time ........... %us (actual 0s)\r\n", policy->holdTime);
        utlPrint(handle, "Keep alive .......... %us (actual 0s - no KEEPALIVES)\r\n", policy->keepAlive);
    } else if (negotiating) {
        utlPrint(handle, "Hold time ........... %us (actual %us)\r\n", policy->holdTime, peer->negotiatedHoldTime);
        utlPrint(handle, "Keep alive .......... %us (actual %us)\r\n", policy->keepAlive,
                 peer->negotiatedKeepAlive);
    } else {
        utlPrint(handle, "Hold time ........... %us\r\n", policy->holdTime);
        utlPrint(handle, "Keep alive .......... %us\r\n", policy->keepAlive);
    }
}

void debugging_f(uint32_t handle, const bgpPeerT *peer)
{
    const uint32_t options = peer->config.debugOptions;
    utlPrint(handle, "Debugging ........... ");
    if (options == 0) {
        utlPrint(handle, "-\r\n  Device ............ -\r\n");
        return;
    }
    if ((options & BGP_DEBUG_ALL) == BGP_DEBUG_ALL) {
        utlPrint(handle, "ALL");
    } else {
        for (const debugNameT &entry : DEBUG_NAMES_f) {
            if ((options & entry.option) != 0)
                utlPrint(handle, "%s", entry.name);
        }
    }
    utlPrint(handle, "\r\n  Device ............ 0x%x\r\n", peer->config.debugOutput, 4u);
}

// "[n days, ]hh:mm:ss" of the time from `from` to now.
void elapsed_f(uint32_t handle, uint32_t fromSecond)
{
    // The unsigned difference holds across a wrap of the uptime.
    uint32_t total = sysUptimeSecondsGet() - fromSecond;
    if (total > SECONDS_PER_DAY_f) {
        utlPrint(handle, "%u days, ", total / SECONDS_PER_DAY_f);
        total %= SECONDS_PER_DAY_f;
    }
    utlPrint(handle, "%d:%d:%d\r\n", total / 3600, 2u, total / 60 % 60, 2u, total % 60, 2u);
}

void counters_f(uint32_t handle, const uint32_t *counters)
{
    for (const counterNameT &entry : COUNTER_NAMES_f) {
        const uint32_t column = (entry.counter % 2 == 0) ? 1 : 2;  // the "in" counters are the even ones
        printCounterVar(handle, column, 1, nullptr, entry.label, "%u", counters[entry.counter]);
    }
}

void fullDisplay_f(uint32_t handle, const bgpPeerT *peer)
{
    const bgpPeerConfigT &config = peer->config;
    const bgpPeerPolicyT *policy = config.policy;
    utlPrint(handle, "\r\nPeer ................ %I\r\n", config.address, 0u);
    bgpPeerDescriptionShow(handle, config.description);
    utlPrint(handle, "State ............... %s\r\n", stateName_f(LONG_STATE_f, peer->state));
    if (config.debugOptions != 0)
        utlPrint(handle, "                      A: %s P: %s\r\n", stateName_f(LONG_STATE_f, peer->active.state),
                 stateName_f(LONG_STATE_f, peer->passive.state));
    utlPrint(handle, "Fast Fall-Over ...... %s\r\n", onOff_f(config.fastFallOver));
    utlPrint(handle, "Default originate ... %s\r\n", onOff_f(config.defaultOriginate));
    if (config.templateNumber == 0) {
        utlPrint(handle, "Policy Template ..... None\r\n");
    } else {
        utlPrint(handle, "Policy Template ..... %u\r\n", config.templateNumber);
        utlPrint(handle, "  Description ....... %s\r\n", policy->description);
    }
    utlPrint(handle, "Remote AS ........... %u\r\n", config.remoteAs);
    utlPrint(handle, "Role ................ %s\r\n", bgpPeerRoleName(peer));
    if (peer->state == BGP_STATE_ESTABLISHED && peer->remoteBgpId != 0)
        utlPrint(handle, "BGP Identifier ...... %I\r\n", peer->remoteBgpId, 0u);
    else
        utlPrint(handle, "BGP Identifier ...... Not defined\r\n");
    utlPrint(handle, "Routes learned ...... %u\r\n", peer->routesLearned);
    utlPrint(handle, "Authentication ...... %s\r\n", config.authentication != 0 ? "MD5" : "None");
    utlPrint(handle, "  Password .......... %s\r\n", config.password[0] != '\0' ? PASSWORD_MASK_f : "-");
    utlPrint(handle, "Private AS Filter ... %s\r\n", yesNo_f(policy->privateAsFilter));
    utlPrint(handle, "Connect retry ....... %us\r\n", policy->connectRetry);
    holdTimes_f(handle, peer);
    bgpPeerPolicyLinesShow(handle, policy);
    utlPrint(handle, "Capability Matching.. %s\r\n", config.capabilityMatching == 0 ? "Loose" : "Strict");
    bgpPeerFilteringShow(handle, policy);
    utlPrint(handle, "External hops ....... %u (EBGP multihop %s)\r\n", config.externalHops,
             config.externalHops == 1 ? "disabled" : "enabled");
    utlPrint(handle, "Next hop self ....... %s\r\n", yesNo_f(policy->nextHopSelf));
    utlPrint(handle, "Send community ...... %s\r\n", yesNo_f(policy->sendCommunity));
    utlPrint(handle, "Messages In/Out ..... %u/%u\r\n", messagesIn_f(peer), messagesOut_f(peer));
    debugging_f(handle, peer);
    if (peer->state == BGP_STATE_ESTABLISHED) {
        utlPrint(handle, "\r\nConnection type ..... %s \r\n",
                 peer->peerType <= BGP_PEER_TYPE_CONFED ? PEER_TYPE_f[peer->peerType] : "?");
        utlPrint(handle, "\r\nCapabilities ........ %s \r\n",
                 (peer->capabilities & BGP_CAP_ROUTE_REFRESH) != 0 ? "Route Refresh" : "Node");
    } else {
        utlPrint(handle, "\r\nCapabilities ........ unknown \r\n");
    }
    utlPrint(handle, "\r\nEstablished transitions ........... %u\r\n", peer->establishedTransitions);
    if (peer->state == BGP_STATE_ESTABLISHED) {
        utlPrint(handle, "Established duration .............. ");
        elapsed_f(handle, peer->establishedSecond);
        utlPrint(handle, "Time since last update received ... ");
        if (peer->lastUpdateValid != 0)
            elapsed_f(handle, peer->lastUpdateSecond);
        else
            utlPrint(handle, "00:00:00\r\n");
    }
    utlPrint(handle, "\r\nSession Message counters:");
    counters_f(handle, peer->sessionCounters);
    utlPrint(handle, "\r\n\r\nTotal Message counters:");
    counters_f(handle, peer->totalCounters);
    utlPrint(handle, "\r\n");
}

}  // namespace

void bgpPeerDescriptionShow(uint32_t handle, const char *description)
{
    utlPrint(handle, "Description ......... ");
    const size_t length = std::strlen(description);
    if (length == 0)
        utlPrint(handle, "-\r\n");
    else if (length <= DESCRIPTION_ONE_LINE_f)
        utlPrint(handle, "%s\r\n", description);
    else
        utlPrint(handle, "\r\n   %s\r\n", description);
}

void bgpPeerPolicyLinesShow(uint32_t handle, const bgpPeerPolicyT *policy)
{
    utlPrint(handle, "Min AS originated ... %u\r\n", policy->minAsOriginated);
    utlPrint(handle, "Min route advert .... %u\r\n", policy->minRouteAdvert);
    utlPrint(handle, "Local Interface ..... ");
    if (policy->localInterface < 0) {
        utlPrint(handle, "Not defined\r\n");
        return;
    }
    // A local interface deleted since is named "error".
    char name[16] = "";
    ipLocalIntGetName(static_cast<uint32_t>(policy->localInterface), name);
    utlPrint(handle, "%s\r\n", name);
}

void bgpPeerFilteringShow(uint32_t handle, const bgpPeerPolicyT *policy)
{
    struct lineT {
        const char *label;
        const char *name;        // a name, or nullptr for a path list
        uint32_t pathList;
    };
    const lineT lines[] = {
        {"  In filter ......... ", policy->inFilterName, 0},
        {"  In path filter .... ", nullptr, policy->inPathFilter},
        {"  In route map ...... ", policy->inRouteMap, 0},
        {"  Out filter ........ ", policy->outFilterName, 0},
        {"  Out path filter ... ", nullptr, policy->outPathFilter},
        {"  Out route map ..... ", policy->outRouteMap, 0},
    };
    utlPrint(handle, "\r\nFiltering\r\n");
    for (const lineT &line : lines) {
        utlPrint(handle, "%s", line.label);
        if (line.name != nullptr && line.name[0] != '\0')
            utlPrint(handle, "%W\r\n", line.name, static_cast<uint32_t>(strnlen(line.name, BGP_NAME_SIZE)),
                     BGP_NAME_SIZE);
        else if (line.name == nullptr && line.pathList != BGP_NO_PATH_FILTER)
            utlPrint(handle, "%u\r\n", line.pathList);
        else
            utlPrint(handle, "-\r\n");
    }
    utlPrint(handle, "\r\nMax prefix .......... ");
    if (policy->maxPrefix == 0)
        utlPrint(handle, "OFF\r\n");
    else
        utlPrint(handle, "%u (action is %s)\r\n", policy->maxPrefix,
                 policy->maxPrefixAction != 0 ? "TERMINATE" : "WARNING");
}

void bgpPeerShow(uint32_t handle, const bgpPeerT *peer, uint32_t detail)
{
    if (peer == nullptr)
        return;
    if (detail == 0)
        tableLine_f(handle, peer);
    else
        fullDisplay_f(handle, peer);
}

void bgpPeerShowAll(uint32_t handle, uint32_t detail)
{
    if (detail == 0) {
        utlPrint(handle,
                 "\r\nBGP peer entries\r\n\r\nPeer              State      AS      InMsg      OutMsg   Template   "
                 "Role\r\n");
        utlPrint(handle, "%r\r\n", '-', RULE_WIDTH_f);
    }
    uint32_t shown = 0;
    if (utlListStateGet(bgpGlobal_g.peerList) == UTL_LIST_STATE_ITEMS) {
        utlListIterT iterator;
        utlListIterInit(&iterator, bgpGlobal_g.peerList);
        for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
            bgpPeerShow(handle, reinterpret_cast<const bgpPeerT *>(item), detail);
            ++shown;
        }
    }
    if (shown == 0)
        utlPrint(handle, "No Peers Defined.\r\n");
    if (detail == 0)
        utlPrint(handle, "%r\r\n", '-', RULE_WIDTH_f);
}
