// The BOOTP commands' parameter block with its init and store callbacks.
#include <cstring>

#include "bootpcmd.h"
#include "mono.h"
#include "swicmd.h"
#include "utlparam.h"

namespace {

static_assert(sizeof(bootpCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");

constexpr const char *PORT_PARAMETER_f = "Port parameter";

// The block of a context without a work buffer (tests, the boot script's
// bare contexts); commands run one at a time.
bootpCmdParamsT own_f{};

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

// The identifier is written back between double quotes, so it may hold none.
bool subscriberIdStore_f(const cmdContextT *context, bootpCmdParamsT *params, int32_t present, const void *value,
                         uint32_t size)
{
    params->subscriberId[0] = 0;
    if (present == 0 || value == nullptr)
        return true;
    if (!utlCmdParamQuotable(context, value, size))
        return false;
    const uint32_t length = size < BOOTP_SUBSCRIBER_ID_MAX ? size : BOOTP_SUBSCRIBER_ID_MAX;
    std::memcpy(params->subscriberId, value, length);
    params->subscriberId[length] = 0;
    return true;
}

// PORT: ALL and PORT without a value are every switch port.
bool portStore_f(cmdContextT *context, bootpCmdParamsT *params, int32_t present, const void *value, uint32_t size)
{
    if (bootpCmdSwitchCheck(context, PORT_PARAMETER_f) == 0)
        return false;
    uint8_t all = 0;
    if (present == 0) {
        const uint32_t every = SWITCH_CMD_PORT_ALL;
        return switchCmdPortListStore(context, &every, sizeof every, &params->ports, &all) != 0;
    }
    return switchCmdPortListStore(context, value, size, &params->ports, &all) != 0;
}

}  // namespace

bootpCmdParamsT *bootpCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t bootpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    bootpCmdParamsT *params = bootpCmdParams(context);
    *params = bootpCmdParamsT{};
    params->maxHops = BOOTP_MAXHOPS_DEFAULT;
    params->check = 1;
    params->policy = BOOTP_POLICY_REPLACE;
    return 1;
}

int32_t bootpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t)
{
    bootpCmdParamsT *params = bootpCmdParams(context);
    if (param->id >= BOOTP_CMD_SLOTS || !utlCmdParamOnce(context, param, &params->given[param->id]))
        return 0;
    switch (param->id) {
    case BOOTP_P_MAXHOPS:
        params->maxHops = word_f(value, size);
        return 1;
    case BOOTP_P_CHECK:
        params->check = word_f(value, size);
        return 1;
    case BOOTP_P_POLICY:
        params->policy = word_f(value, size);
        return 1;
    case BOOTP_P_TRUSTED:
        params->trusted = word_f(value, size);
        return 1;
    case BOOTP_P_SUBSCRIBERID:
        return subscriberIdStore_f(context, params, present, value, size) ? 1 : 0;
    case BOOTP_P_PORT:
        return portStore_f(context, params, present, value, size) ? 1 : 0;
    default:
        return 1;
    }
}

int32_t bootpCmdRelayStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t)
{
    bootpCmdParamsT *params = bootpCmdParams(context);
    if (param->id >= BOOTP_CMD_SLOTS || !utlCmdParamOnce(context, param, &params->given[param->id]))
        return 0;
    if (param->id == BOOTP_P_RELAY && present != 0)
        params->relay = word_f(value, size);
    return 1;
}

uint32_t bootpCmdPortNext(const switchPortMapT *ports, absPortNumT *cursor, absPortNumT *port, uint32_t *ifIndex)
{
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, cursor, port) != 0)
        if (switchPortMapIsMember(ports, *port) != 0 && switchPortGetIfIndex(*port, ifIndex) != 0)
            return 1;
    return 0;
}
