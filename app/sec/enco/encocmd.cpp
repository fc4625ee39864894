// The actions of ADD, DELETE, ENABLE, DISABLE, RESET and SET ENCO: the
// module's settings (debugging, compression statistics, the software
// compression channels, the Diffie-Hellman priority and padding) and the
// key fields SET changes.
#include "encocmd.h"
#include "encodh.h"
#include "encoint.h"
#include "encomsg.h"
#include "encopred.h"
#include "encostac.h"
#include "scr.h"
#include "user.h"
#include "utlparam.h"

namespace {

// The option bits a DEBUGGING keyword stands for.
constexpr uint32_t debugBits_f(uint32_t keyword)
{
    switch (keyword) {
    case ENCO_DEBUG_KW_PACKET:
        return ENCO_DEBUG_PKT;
    case ENCO_DEBUG_KW_CHANNEL:
        return ENCO_DEBUG_CHANNEL;
    case ENCO_DEBUG_KW_TIMESTAMP:
        return ENCO_DEBUG_TIMESTAMP;
    case ENCO_DEBUG_KW_ALL:
        return ENCO_DEBUG_CHANNEL | ENCO_DEBUG_STACKDUMP | ENCO_DEBUG_PKT | ENCO_DEBUG_ENGINE |
               ENCO_DEBUG_TIMESTAMP;
    default:
        return 0;
    }
}

int32_t missing_f(const cmdContextT *context)
{
    encoMsgError(context->handle, ENCO_MSG_MISSING);
    return 0;
}

int32_t success_f(const cmdContextT *context)
{
    encoMsgInfo(context->handle, ENCO_MSG_SUCCESS);
    return 1;
}

int32_t missingAfterPrompt_f(cmdContextT *context, void *) { return missing_f(context); }

// ENABLE (on) and DISABLE (off) ENCO.
int32_t debugSwitch_f(cmdContextT *context, bool on)
{
    const encoCmdParamsT *params = encoCmdParams(context);
    if (params->seen[ENCO_P_COMPSTATISTICS] != 0) {
        encoCompStatistics_g = on ? 1 : 0;
        return success_f(context);
    }
    if (params->seen[ENCO_P_DEBUGGING] == 0)
        return missing_f(context);
    const uint32_t bits = params->given[ENCO_P_DEBUGGING] != 0 ? debugBits_f(params->debugging) : 0;
    if (bits == 0) {
        utlCmdParamError(context, ENCO_MSG_VALUE_NOT_ALLOWED, "DEBUGGING");
        return 0;
    }
    if (on) {
        encoDebug_g |= bits;
        encoDebugHandle_g = context->handle;
    } else {
        encoDebug_g &= ~bits;
    }
    return success_f(context);
}

int32_t keyFieldsSet_f(cmdContextT *context)
{
    const encoCmdParamsT *params = encoCmdParams(context);
    if (scrBootConfigActive_g != 0) {
        encoMsgError(context->handle, ENCO_MSG_AT_STARTUP);
        return 0;
    }
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const bool description = params->seen[ENCO_P_DESCRIPTION] != 0;
    const bool module = params->seen[ENCO_P_MODULE] != 0;
    const bool address = params->seen[ENCO_P_IPADDRESS] != 0;
    if (!description && !module && !address)
        return missing_f(context);
    encoKeyArgsT args{};
    args.keyId = params->keyId;
    args.description = description ? params->description : nullptr;
    args.moduleGiven = module ? 1 : 0;
    args.module = params->module;
    args.addressGiven = address ? 1 : 0;
    args.family = params->family;
    args.ipv4 = params->ipv4;
    for (uint32_t index = 0; index < sizeof args.ipv6; ++index)
        args.ipv6[index] = params->ipv6[index];
    encoKeySet(context->handle, &args);
    return 1;
}

// SET ENCO SW: the histories of the compression channels are set aside at
// once (there is no reserved chain to run out of: the histories have their
// own areas).
int32_t swChannelsSet_f(cmdContextT *context)
{
    const encoCmdParamsT *params = encoCmdParams(context);
    const bool pred = params->seen[ENCO_P_PREDCHANNELS] != 0;
    const bool stac = params->seen[ENCO_P_STACCHANNELS] != 0;
    if (!pred && !stac)
        return missing_f(context);
    for (uint32_t count : {pred ? params->predChannels : 0, stac ? params->stacChannels : 0})
        if (count > ENCO_CMD_SW_CHANNELS_MAX) {
            encoMsgError(context->handle, ENCO_MSG_SW_MEMORY, ENCO_CMD_SW_CHANNELS_MAX);
            return 0;
        }
    // Neither process is carved again while one of its channels holds a
    // history, and both are checked before either changes: a command that
    // fails changes nothing. A refusal names the process.
    if (pred && encoPredHistoryHeld()) {
        utlCmdParamError(context, ENCO_MSG_INTERNAL, ENCO_PROCESS_PRED);
        return 0;
    }
    if (stac && encoStacHistoryHeld()) {
        utlCmdParamError(context, ENCO_MSG_INTERNAL, ENCO_PROCESS_STAC);
        return 0;
    }
    if (pred && encoPredHistoriesAllocate(params->predChannels) == 0) {
        utlCmdParamError(context, ENCO_MSG_INTERNAL, ENCO_PROCESS_PRED);
        return 0;
    }
    if (stac && encoStacHistoriesAllocate(params->stacChannels) == 0) {
        utlCmdParamError(context, ENCO_MSG_INTERNAL, ENCO_PROCESS_STAC);
        return 0;
    }
    return success_f(context);
}

int32_t dhSet_f(cmdContextT *context)
{
    const encoCmdParamsT *params = encoCmdParams(context);
    if (params->seen[ENCO_P_DHPRIORITY] != 0)
        encoDhPrioritySet(params->dhPriority);
    if (params->seen[ENCO_P_DHPADDING] != 0)
        encoDhPaddingSet(params->dhPadding);
    return success_f(context);
}

}  // namespace

int32_t encoCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, missingAfterPrompt_f);
}

int32_t encoCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, missingAfterPrompt_f);
}

int32_t encoCmdEnable(cmdContextT *context, const utlCmdRecordT *) { return debugSwitch_f(context, true); }

int32_t encoCmdDisable(cmdContextT *context, const utlCmdRecordT *) { return debugSwitch_f(context, false); }

int32_t encoCmdReset(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const encoCmdParamsT *params = encoCmdParams(context);
    if (params->seen[ENCO_P_COUNTERS] != 0)
        encoCountersClear(params->given[ENCO_P_COUNTERS] != 0 ? params->counters : ENCO_COUNTERS_ALL);
    return success_f(context);
}

int32_t encoCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    const encoCmdParamsT *params = encoCmdParams(context);
    if (params->seen[ENCO_P_KEY] != 0)
        return keyFieldsSet_f(context);
    if (params->seen[ENCO_P_SW] != 0)
        return swChannelsSet_f(context);
    if (params->seen[ENCO_P_DHPRIORITY] != 0 || params->seen[ENCO_P_DHPADDING] != 0)
        return dhSet_f(context);
    return missing_f(context);
}
