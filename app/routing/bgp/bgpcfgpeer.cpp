// The configuration lines of the peer templates and the peers: the add
// line, then "set" lines with the settings that differ from a freshly
// filled block and policy, and for a peer its enable line last. The MD5
// key is written in clear: the saved script is where it lives across a
// reboot, and nothing else prints it.
#include <cstring>

#include "bgpcfg.h"
#include "utlcmdquote.h"
#include "utlsprint.h"

namespace {

// "set bgp pe=255.255.255.255 " and the like, with room to spare.
constexpr uint32_t START_SIZE_f = 40;

constexpr uint32_t FILTER_NAME_MAX_f = BGP_NAME_SIZE - 1;

// A route map's or prefix list's name, when one is set; quoted when the
// name needs it (a prefix list's name may hold a blank).
void nameItem_f(bgpCfgLineT *line, const uint8_t *keyword, const char *name)
{
    const auto length = static_cast<uint32_t>(strnlen(name, FILTER_NAME_MAX_f));
    const char *quote = utlCmdQuote(name, length);
    if (length != 0)
        bgpCfgLineAdd(line, "%k=%s%W%s ", keyword, quote, name, length, FILTER_NAME_MAX_f, quote);
}

// One direction's filter: its number, or the prefix list's name.
void filterItem_f(bgpCfgLineT *line, const uint8_t *keyword, uint8_t type, uint16_t number, const char *name)
{
    if (type == BGP_FILTER_IP)
        bgpCfgLineAdd(line, "%k=%u ", keyword, uint32_t{number});
    else if (type == BGP_FILTER_PREFIX_LIST)
        nameItem_f(line, keyword, name);
}

void yesItem_f(bgpCfgLineT *line, const uint8_t *keyword, uint32_t set)
{
    if (set != 0)
        bgpCfgLineAdd(line, "%k=yes ", keyword);
}

void numberItem_f(bgpCfgLineT *line, const uint8_t *keyword, uint32_t value, uint32_t defaultValue)
{
    if (value != defaultValue)
        bgpCfgLineAdd(line, "%k=%u ", keyword, value);
}

// The four lines of a policy, each with the start given: timers and the
// inbound filters, the inbound route map and limits, advertisement, the
// outbound side and the peer's roles.
void policyLines_f(utlPrintHandleT out, const char *start, const bgpPeerPolicyT &policy)
{
    bgpPeerPolicyT defaults;
    bgpPeerPolicyDefaults(&defaults);
    bgpCfgLineT line;

    bgpCfgLineStart(&line, out, "%s", start);
    numberItem_f(&line, BGP_K_CONNECTRETRY, policy.connectRetry, defaults.connectRetry);
    numberItem_f(&line, BGP_K_HOLDTIME, policy.holdTime, defaults.holdTime);
    filterItem_f(&line, BGP_K_INFILTER, policy.inFilterType, policy.inFilterNumber, policy.inFilterName);
    numberItem_f(&line, BGP_K_INPATHFILTER, policy.inPathFilter, BGP_NO_PATH_FILTER);
    bgpCfgLineEnd(&line);

    bgpCfgLineStart(&line, out, "%s", start);
    nameItem_f(&line, BGP_K_INROUTEMAP, policy.inRouteMap);
    // A hold time of 0 allows no keepalive: the command clears it.
    if (policy.holdTime != 0)
        numberItem_f(&line, BGP_K_KEEPALIVE, policy.keepAlive, defaults.keepAlive);
    numberItem_f(&line, BGP_K_MAXPREFIX, policy.maxPrefix, 0);
    bgpCfgLineEnd(&line);

    bgpCfgLineStart(&line, out, "%s", start);
    if (policy.maxPrefixAction != 0)
        bgpCfgLineAdd(&line, "%k=terminate ", BGP_K_MAXPREFIXACTION);
    numberItem_f(&line, BGP_K_MINASORIGINATED, policy.minAsOriginated, defaults.minAsOriginated);
    numberItem_f(&line, BGP_K_MINROUTEADVERT, policy.minRouteAdvert, defaults.minRouteAdvert);
    yesItem_f(&line, BGP_K_NEXTHOPSELF, policy.nextHopSelf);
    bgpCfgLineEnd(&line);

    bgpCfgLineStart(&line, out, "%s", start);
    filterItem_f(&line, BGP_K_OUTFILTER, policy.outFilterType, policy.outFilterNumber, policy.outFilterName);
    numberItem_f(&line, BGP_K_OUTPATHFILTER, policy.outPathFilter, BGP_NO_PATH_FILTER);
    nameItem_f(&line, BGP_K_OUTROUTEMAP, policy.outRouteMap);
    yesItem_f(&line, BGP_K_SENDCOMMUNITY, policy.sendCommunity);
    if (policy.localInterface >= 0)
        bgpCfgLineAdd(&line, "%k=%u ", BGP_K_LOCAL, static_cast<uint32_t>(policy.localInterface));
    yesItem_f(&line, BGP_K_CLIENT, policy.client);
    yesItem_f(&line, BGP_K_PRIVATEASFILTER, policy.privateAsFilter);
    bgpCfgLineEnd(&line);
}

void descriptionItem_f(bgpCfgLineT *line, const char *text, uint32_t size)
{
    const auto length = static_cast<uint32_t>(strnlen(text, size - 1));
    if (length != 0)
        bgpCfgLineAdd(line, "%k=\"%W\" ", BGP_K_DESCRIPTION, text, length, length);
}

// Authentication and key as one item, so that a split line never leaves
// MD5 without its key (the command refuses that). The key is quoted, so
// that spaces stay in it; a key with a quote in it was typed bare and holds
// no space.
void authenticationItem_f(bgpCfgLineT *line, const bgpPeerConfigT &config)
{
    const char *key = config.password;
    const auto length = static_cast<uint32_t>(strnlen(key, sizeof config.password - 1));
    const char *quote = std::memchr(key, '"', length) != nullptr ? "" : "\"";
    if (config.authentication != 0 && length != 0)
        bgpCfgLineAdd(line, "%k=MD5 %k=%s%W%s ", BGP_K_AUTHENTICATION, BGP_K_PASSWORD, quote, key, length, length,
                      quote);
    else if (config.authentication != 0)
        bgpCfgLineAdd(line, "%k=MD5 ", BGP_K_AUTHENTICATION);
    else if (length != 0)
        bgpCfgLineAdd(line, "%k=%s%W%s ", BGP_K_PASSWORD, quote, key, length, length, quote);
}

}  // namespace

void bgpConfigWriteTemplate(utlPrintHandleT out, uint32_t n)
{
    const bgpPeerPolicyT *policy = bgpPeerTemplateGet(n);
    if (policy == nullptr)
        return;
    utlPrint(out, "%k %k %k=%u\r\n", BGP_K_ADD, BGP_K_BGP, BGP_K_PEERTEMPLATE, n);
    char start[START_SIZE_f];
    utlSnprint(start, sizeof start, "%k %k %k=%u ", BGP_K_SET, BGP_K_BGP, BGP_K_PEERTEMPLATE, n);
    bgpCfgLineT line;
    bgpCfgLineStart(&line, out, "%s", start);
    descriptionItem_f(&line, policy->description, sizeof policy->description);
    bgpCfgLineEnd(&line);
    policyLines_f(out, start, *policy);
}

void bgpConfigWritePeer(utlPrintHandleT out, const bgpPeerT *peer)
{
    const bgpPeerConfigT &config = peer->config;
    bgpPeerConfigT defaults;
    bgpPeerConfigDefaults(&defaults);
    utlPrint(out, "%k %k %k=%I %k=%u\r\n", BGP_K_ADD, BGP_K_BGP, BGP_K_PEER, config.address, 0u, BGP_K_REMOTEAS,
             config.remoteAs);
    char start[START_SIZE_f];
    utlSnprint(start, sizeof start, "%k %k %k=%I ", BGP_K_SET, BGP_K_BGP, BGP_K_PEER, config.address, 0u);
    bgpCfgLineT line;

    bgpCfgLineStart(&line, out, "%s", start);
    authenticationItem_f(&line, config);
    bgpCfgLineEnd(&line);

    bgpCfgLineStart(&line, out, "%s", start);
    descriptionItem_f(&line, config.description, sizeof config.description);
    if (config.capabilityMatching != defaults.capabilityMatching)
        bgpCfgLineAdd(&line, "%k=%k", BGP_K_CAPABILITYMATCHING, BGP_K_LOOSE);
    bgpCfgLineEnd(&line);

    bgpCfgLineStart(&line, out, "%s", start);
    numberItem_f(&line, BGP_K_EHOPS, config.externalHops, defaults.externalHops);
    yesItem_f(&line, BGP_K_FASTFALLOVER, config.fastFallOver);
    yesItem_f(&line, BGP_K_DEFAULTORIGINATE, config.defaultOriginate);
    bgpCfgLineEnd(&line);

    if (config.templateNumber != 0)
        utlPrint(out, "%k %k %k=%I %k=%u\r\n", BGP_K_SET, BGP_K_BGP, BGP_K_PEER, config.address, 0u,
                 BGP_K_POLICYTEMPLATE, config.templateNumber);
    else
        policyLines_f(out, start, *config.policy);
    if (config.enabled != 0)
        utlPrint(out, "%k %k %k=%I\r\n", BGP_K_ENABLE, BGP_K_BGP, BGP_K_PEER, config.address, 0u);
}
