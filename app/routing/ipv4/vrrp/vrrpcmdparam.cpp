// The VRRP commands' parameter block with its init and store callbacks.
#include <cstring>

#include "mono.h"
#include "utlparam.h"
#include "vrrpcmd.h"

namespace {

static_assert(sizeof(vrrpParamBlockT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");

// The block of a context without a work buffer (tests, the boot script's
// bare contexts); commands run one at a time.
vrrpParamBlockT own_f{};

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

// The configuration writes a password back between double quotes, so it
// may hold none. The first 16 characters are kept with the length typed,
// which the handlers hold against the limit of the authentication type.
bool passwordStore_f(const cmdContextT *context, vrrpParamBlockT *params, const void *value, uint32_t size)
{
    if (!utlCmdParamQuotable(context, value, size))
        return false;
    const uint32_t kept = size < VRRP_PASSWORD_MAX ? size : VRRP_PASSWORD_MAX;
    std::memcpy(params->password, value, kept);
    params->passwordLength = size;
    return true;
}

// OVER: the type code in bits 8-15 and the number of the interface id.
void overStore_f(vrrpParamBlockT *params, interfaceIdT ifId)
{
    params->ifType = ifId & 0xFF00;
    params->ifNumber = ipIfIdNumber(ifId);
}

}  // namespace

vrrpParamBlockT *vrrpCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t vrrpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    vrrpParamBlockT *params = vrrpCmdParams(context);
    *params = vrrpParamBlockT{};
    params->adInterval = 1;
    params->preempt = 1;
    params->priority = VRRP_PRIORITY_DEFAULT;
    params->advertisements = 1;
    return 1;
}

int32_t vrrpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    vrrpParamBlockT *params = vrrpCmdParams(context);
    if (param->id >= VRRP_CMD_SLOTS || !utlCmdParamOnce(context, param, &params->given[param->id]))
        return 0;
    if (present == 0) {
        if (param->id == VRRP_P_VRRP)
            params->vrid = VRRP_CMD_NO_VALUE;
        return 1;
    }
    params->valued[param->id] = 1;
    const uint32_t word = word_f(value, size);
    switch (param->id) {
    case VRRP_P_VRRP: params->vrid = static_cast<int32_t>(word); break;
    case VRRP_P_OVER: overStore_f(params, word); break;
    case VRRP_P_IPADDRESS: params->address = word; break;
    case VRRP_P_ADINTERVAL: params->adInterval = word; break;
    case VRRP_P_AUTHENTICATION: params->authType = word; break;
    case VRRP_P_PASSWORD: return passwordStore_f(context, params, value, size) ? 1 : 0;
    case VRRP_P_PREEMPT: params->preempt = word; break;
    case VRRP_P_PRIORITY: params->priority = word; break;
    case VRRP_P_MONITOREDINTERFACE: params->monitored = word; break;
    case VRRP_P_NEWPRIORITY: params->newPriority = word; break;
    case VRRP_P_PORTMONITORING: params->portMonitoring = word; break;
    case VRRP_P_STEPVALUE: params->stepValue = word; break;
    case VRRP_P_ADOPTVRIP: params->adopt = word; break;
    case VRRP_P_DELAY: params->delay = word; break;
    case VRRP_P_ADVERTISEMENTS: params->advertisements = word; break;
    default: break;
    }
    return 1;
}

bool vrrpCmdGiven(const vrrpParamBlockT *params, uint32_t number)
{
    return number < VRRP_CMD_SLOTS && params->given[number] != 0;
}

bool vrrpCmdValued(const vrrpParamBlockT *params, uint32_t number)
{
    return number < VRRP_CMD_SLOTS && params->valued[number] != 0;
}
