// The BGP command parameter block: its reset before every BGP command, the
// store callback of the global, debug and show records, and the text and
// prefix checks the command files share.
#include <cstring>

#include "bgpcmd.h"
#include "bgpint.h"
#include "cmd.h"
#include "ipgcmd.h"
#include "utlmsg.h"

bgpCmdParamsT bgpCmdParams_g;

namespace {

constexpr uint32_t ALL_ONES_f = 0xFFFFFFFF;
constexpr uint32_t CONFED_PEER_NONE_f = 65535;
constexpr uint32_t RIB_DEFAULT_f = 4;

}  // namespace

int32_t bgpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    if (context != nullptr)
        context->module = BGP_MODULE_ID;
    bgpCmdParamsT &p = bgpCmdParams_g;
    // The pending password of the last command goes with the rest.
    std::memset(&p, 0, sizeof p);
    p.peer = BGP_CMD_PEER_ALL;
    p.wellKnownCommunity = ALL_ONES_f;
    p.mask = ALL_ONES_f;
    p.prefixLength = BGP_CMD_PREFIX_LENGTH_NONE;
    p.confedPeer = CONFED_PEER_NONE_f;
    p.rib = RIB_DEFAULT_f;
    p.selectionTimer = BGP_SELECTION_TIMER_DEFAULT;
    bgpPeerConfigDefaults(&p.config);
    bgpPeerPolicyDefaults(&p.policy);
    p.config.policy = &p.policy;
    p.policyInUse = &p.policy;
    bgpProcessBackOffDefaultsGet(&p.backOff);
    return 1;
}

uint32_t bgpCmdValueWordAt(const void *value, uint32_t size, uint32_t n)
{
    uint32_t word = 0;
    if (value != nullptr && size >= (n + 1) * sizeof word)
        std::memcpy(&word, static_cast<const uint8_t *>(value) + n * sizeof word, sizeof word);
    return word;
}

// The seen flag: common message 0 the second time; message 9 for an id
// that no BGP record has.
uint32_t bgpCmdParamFirstSeen(const cmdContextT *context, const utlCmdParamT *param)
{
    bgpCmdParamsT &p = bgpCmdParams_g;
    if (param->id >= BGP_CMD_P_COUNT) {
        bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_UNKNOWN_ID);
        return 0;
    }
    if (p.seen[param->id] != 0) {
        bgpCmdError(context, BGP_CMSG_TWICE, utlCmdKeywordText(param->keyword));
        return 0;
    }
    p.seen[param->id] = 1;
    return 1;
}

int32_t bgpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t)
{
    if (bgpCmdParamFirstSeen(context, param) == 0)
        return 0;
    bgpCmdParamsT &p = bgpCmdParams_g;
    const uint32_t word = present != 0 ? ipgCmdValueWord(value, size) : 0;
    switch (param->id) {
    case BGP_CMD_P_PEER: p.peer = present != 0 ? word : BGP_CMD_PEER_ALL; break;
    case BGP_CMD_P_CLUSTER: p.clusterId = word; break;
    case BGP_CMD_P_CONFEDERATIONID: p.confedId = word; break;
    case BGP_CMD_P_LOCALPREF: p.localPref = word; break;
    case BGP_CMD_P_MED: p.med = word; break;
    case BGP_CMD_P_MEMLIMIT: p.memLimit = word; break;
    case BGP_CMD_P_PREFEXT: p.prefExternal = word; break;
    case BGP_CMD_P_PREFINT: p.prefInternal = word; break;
    case BGP_CMD_P_PROCESSES: p.processes = word; break;
    case BGP_CMD_P_SELECTION_TIMER: p.selectionTimer = word; break;
    case BGP_CMD_P_ROUTERID: p.routerId = word; break;
    case BGP_CMD_P_TABLEMAP:
        // Without a value the table map goes at once, while the line parses.
        if (present == 0 || size == 0)
            std::memset(bgpGlobal_g.tableMap, 0, sizeof bgpGlobal_g.tableMap);
        else
            ipgCmdValueText(p.tableMap, sizeof p.tableMap - 1, value, size);
        break;
    case BGP_CMD_P_CONFEDERATIONPEER: p.confedPeer = word; break;
    case BGP_CMD_P_BACKOFF:
        // Without a value the current thresholds stay; LOW may override the lower.
        p.backOff.upper = present != 0 ? word : bgpGlobal_g.backOffSettings.upper;
        if (!bgpCmdSeen(BGP_CMD_P_LOW))
            p.backOff.lower = bgpGlobal_g.backOffSettings.lower;
        break;
    case BGP_CMD_P_LOW: p.backOff.lower = word; break;
    case BGP_CMD_P_CONSECUTIVE: p.backOff.consecutive = word; break;
    case BGP_CMD_P_MULTIPLIER: p.backOff.multiplier = word; break;
    case BGP_CMD_P_BASETIME: p.backOff.baseTime = word; break;
    case BGP_CMD_P_TOTALLIMIT: p.backOff.totalLimit = word; break;
    case BGP_CMD_P_STEP: p.backOff.step = word; break;
    case BGP_CMD_P_DEBUG: p.debugOptions = present != 0 ? word : BGP_DEBUG_ALL; break;
    case BGP_CMD_P_TRACE:
        if (present != 0)
            ipgCmdValueText(p.traceText, sizeof p.traceText - 1, value, size);
        break;
    case BGP_CMD_P_SOFT: p.soft = word; break;
    case BGP_CMD_P_PEERTEMPLATE:
        // DELETE BGP PEERTEMPLATE takes a text: ALL or a number.
        if (present != 0)
            ipgCmdValueText(p.templateText, sizeof p.templateText - 1, value, size);
        break;
    case BGP_CMD_P_ROUTE: p.route = word; break;
    case BGP_CMD_P_MASK: p.mask = word; break;
    case BGP_CMD_P_COMMUNITY: p.community = word; break;
    case BGP_CMD_P_REGEXP:
        if (present != 0)
            ipgCmdValueText(p.regExp, sizeof p.regExp - 1, value, size);
        break;
    case BGP_CMD_P_COUNTERS: p.counters = word; break;
    case BGP_CMD_P_RIB: p.rib = word; break;
    case BGP_CMD_P_SUMMARY: p.summary = 1; break;
    default: break;
    }
    return 1;
}

uint32_t bgpCmdNameCharsCheck(const char *text)
{
    for (; *text != '\0'; ++text) {
        const char c = *text;
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return 0;
    }
    return 1;
}

uint32_t bgpCmdDescriptionCharsCheck(const char *text)
{
    for (; *text != '\0'; ++text) {
        const auto c = static_cast<unsigned char>(*text);
        if ((c < ' ' && c != '\t') || c > '~' || c == '"' || c == '?')
            return 0;
    }
    return 1;
}

uint32_t bgpCmdRegExpCharsCheck(const char *text, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || c == ' ' || std::strchr("^$*+.", c) != nullptr) || c == '\0')
            return 0;
    }
    return 1;
}

void bgpCmdPrefixLenToMask(uint32_t *length)
{
    if (*length > 32)
        return;
    *length = *length == 0 ? 0 : ALL_ONES_f << (32 - *length);
}

uint32_t bgpCmdMaskCheck(uint32_t handle, uint32_t mask)
{
    // Contiguous from the top: the inverted mask plus one is a power of two.
    const uint32_t inverted = ~mask;
    if ((inverted & (inverted + 1)) == 0)
        return 1;
    bgpCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, BGP_MSG_INVALID_MASK);
    return 0;
}

uint32_t bgpCmdPrefixMaskResolve(uint32_t handle, uint32_t address, uint32_t lengthMask, uint32_t *mask)
{
    const bool lengthGiven = lengthMask != BGP_CMD_PREFIX_LENGTH_NONE;
    const bool maskGiven = *mask != ALL_ONES_f;
    if (!lengthGiven && !maskGiven) {
        if (address == 0)
            *mask = 0;
        else if ((address & 0x80000000) == 0)
            *mask = 0xFF000000;
        else if ((address & 0xC0000000) == 0x80000000)
            *mask = 0xFFFF0000;
        else
            *mask = 0xFFFFFF00;
        return 1;
    }
    if (maskGiven && bgpCmdMaskCheck(handle, *mask) == 0)
        return 0;
    if (!lengthGiven)
        return 1;
    if (bgpCmdMaskCheck(handle, lengthMask) == 0)
        return 0;
    if (maskGiven && *mask != lengthMask) {
        bgpCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, BGP_MSG_CIDR_MASK);
        return 0;
    }
    *mask = lengthMask;
    return 1;
}
