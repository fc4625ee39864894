// The action of SHOW ENCO: the debugging dump, the channel list, one
// channel or its counters, the keys, a counter group, or the module's
// configuration.
#include "encocmd.h"
#include "encoint.h"
#include "encomainint.h"
#include "user.h"
#include "utlprint.h"

namespace {

int32_t keysShow_f(cmdContextT *context, void *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const encoCmdParamsT *params = encoCmdParams(context);
    if (params->given[ENCO_P_KEY] != 0)
        encoKeyShow(context->handle, params->keyId);
    else
        encoKeyList(context->handle);
    return 1;
}

void channelShow_f(uint32_t handle, const encoCmdParamsT *params)
{
    if (params->given[ENCO_P_CHANNEL] == 0) {
        encoChannelListShow(handle, ENCO_LIST_CHANNELS);
        return;
    }
    if (params->seen[ENCO_P_COUNTERS] == 0) {
        encoChannelShow(handle, params->channel);
        return;
    }
    if (encoChannels_g[params->channel] == nullptr) {
        utlPrint(handle, "\r\n  Channel not used.\r\n");
        return;
    }
    utlPrint(handle, "\r\nChannel Counters:\r\n");
    encoChannelCountersShow(handle, params->channel, false);
}

}  // namespace

int32_t encoCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const encoCmdParamsT *params = encoCmdParams(context);
    const uint32_t handle = context->handle;
    if (params->seen[ENCO_P_DEBUGGING] != 0) {
        encoDebugDump(handle);
        return 1;
    }
    if (params->seen[ENCO_P_CHANNEL] != 0) {
        channelShow_f(handle, params);
        return 1;
    }
    if (params->seen[ENCO_P_KEY] != 0)
        return userSecurityCmdPasswordPrompt(context, nullptr, keysShow_f);
    if (params->seen[ENCO_P_COUNTERS] != 0) {
        encoCountersShow(handle, params->given[ENCO_P_COUNTERS] != 0 ? params->counters : ENCO_COUNTERS_ALL);
        return 1;
    }
    encoModuleConfigShow(handle);
    return 1;
}
