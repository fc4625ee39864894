// ENABLE and DISABLE BGP DEBUG: the option classes for one peer or all, and
// the extended trace mode with its filter text.
#include <cstring>

#include "bgpcmd.h"
#include "bgpdamp.h"
#include "cmd.h"
#include "utlmsg.h"

namespace {

// The names of refused options, in the order they are listed.
struct optionNameT {
    uint32_t option;
    const char *name;
};
constexpr optionNameT optionNames_f[] = {
    {BGP_DEBUG_MSG, "MSG"},
    {BGP_DEBUG_STATE, "STATE"},
    {BGP_DEBUG_TRACE, "TRACE"},
    {BGP_DEBUG_UPDATE, "UPDATE"},
    {BGP_DEBUG_UPDATE_ALL, "UPDATE_ALL"},
    {BGP_DEBUG_RIB, "RIB"},
    {BGP_DEBUG_SELECTION, "SELECTION"},
    {BGP_DEBUG_SELECTION_ALL, "SELECTION_ALL"},
    {BGP_DEBUG_DAMPING, "DAMPING"},
};
// Room for every name and its separator.
constexpr uint32_t LIST_SIZE_f = 96;

bool extended_f() { return (bgpCmdParams_g.debugOptions & BGP_DEBUG_EXTENDED) != 0; }

// Extended debug belongs to no peer: PEER is refused as plain text.
bool extendedPeerRefused_f(const cmdContextT *context)
{
    if (!bgpCmdSeen(BGP_CMD_P_PEER))
        return false;
    utlPrintString(context->handle, bgpCmdTextPeerExtended_g);
    return true;
}

}  // namespace

uint32_t bgpCmdDebugOptionsCheck(uint32_t handle, uint32_t current, uint32_t requested, uint32_t number,
                                 uint32_t disabling)
{
    char list[LIST_SIZE_f] = {};
    if (requested == BGP_DEBUG_ALL) {
        if (disabling == 0 && (current & BGP_DEBUG_ALL) == BGP_DEBUG_ALL)
            std::strcpy(list, "ALL");
    } else {
        const uint32_t refused = requested & (disabling != 0 ? ~current : current);
        for (const optionNameT &each : optionNames_f) {
            if ((refused & each.option) == 0)
                continue;
            if (list[0] != '\0')
                std::strcat(list, ", ");
            std::strcat(list, each.name);
        }
    }
    if (list[0] == '\0')
        return 1;
    bgpCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, number, list);
    return 0;
}

int32_t bgpCmdDebugEnable(cmdContextT *context, const utlCmdRecordT *)
{
    const bgpCmdParamsT &p = bgpCmdParams_g;
    if (extended_f()) {
        if (extendedPeerRefused_f(context))
            return 0;
        bgpGlobal_g.extendedDebug = 1;
        if (bgpCmdSeen(BGP_CMD_P_TRACE)) {
            std::memcpy(bgpGlobal_g.traceFilter, p.traceText, sizeof bgpGlobal_g.traceFilter);
            bgpDampDebugFilterSet(p.traceText);
        }
        // The damping trace is the extended trace's: its lines pass the filter text.
        bgpDampDebugOn(context->handle);
        return bgpCmdSuccess(context);
    }
    if (bgpCmdSeen(BGP_CMD_P_TRACE)) {
        utlPrintString(context->handle, bgpCmdTextTraceNeedsExtended_g);
        return 0;
    }
    bgpGlobal_g.traceDepth = 0;
    if (bgpCmdSeen(BGP_CMD_P_PEER)) {
        bgpPeerT *peer = bgpPeerFind(p.peer);
        if (peer == nullptr)
            return bgpCmdError(context, BGP_CMSG_NOT_FOUND, "BGP", "PEER");
        if (bgpCmdDebugOptionsCheck(context->handle, peer->config.debugOptions, p.debugOptions,
                                    BGP_MSG_DEBUG_ENABLED, 0) == 0)
            return 0;
        bgpPeerDebugEnable(peer, p.debugOptions, context->handle);
        return bgpCmdSuccess(context);
    }
    if (bgpCmdDebugOptionsCheck(context->handle, bgpGlobal_g.debugOptions, p.debugOptions, BGP_MSG_DEBUG_ENABLED,
                                0) == 0)
        return 0;
    if (bgpPeerDebugEnableAll(p.debugOptions, context->handle) == 0)
        bgpCmdMsg(context->handle, UTL_MSG_SEVERITY_WARNING, BGP_MSG_NO_PEERS_DEFINED);
    return bgpCmdSuccess(context);
}

int32_t bgpCmdDebugDisable(cmdContextT *context, const utlCmdRecordT *)
{
    const bgpCmdParamsT &p = bgpCmdParams_g;
    if (extended_f()) {
        if (extendedPeerRefused_f(context))
            return 0;
        bgpGlobal_g.extendedDebug = 0;
        bgpDampDebugOff();
        return bgpCmdSuccess(context);
    }
    bgpGlobal_g.traceDepth = 0;
    if (bgpCmdSeen(BGP_CMD_P_PEER)) {
        bgpPeerT *peer = bgpPeerFind(p.peer);
        if (peer == nullptr)
            return bgpCmdError(context, BGP_CMSG_NOT_FOUND, "BGP", "PEER");
        if (bgpCmdDebugOptionsCheck(context->handle, peer->config.debugOptions, p.debugOptions,
                                    BGP_MSG_DEBUG_NOT_ENABLED, 1) == 0)
            return 0;
        bgpPeerDebugDisable(peer, p.debugOptions);
        return bgpCmdSuccess(context);
    }
    if (bgpCmdDebugOptionsCheck(context->handle, bgpGlobal_g.debugOptions, p.debugOptions,
                                BGP_MSG_DEBUG_NOT_ENABLED, 1) == 0)
        return 0;
    bgpPeerDebugDisableAll(p.debugOptions);
    return bgpCmdSuccess(context);
}
