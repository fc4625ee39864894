// The DHCP commands' handlers: the server, BOOTP, debugging and EXTENDID
// settings, and the policy and range commands, which hand their
// parameters to the policy and range operations.
#include "dhcpcmd.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr utlMsgCodeT MSG_NOT_ENABLED_f = dhcpMsgCode(ERROR_f, 49);      // %m
constexpr utlMsgCodeT MSG_ALREADY_ENABLED_f = dhcpMsgCode(ERROR_f, 54);  // %m
constexpr const char *TEXT_BOOTP_f = "BOOTP";

utlPrintHandleT out_f(const cmdContextT *context) { return static_cast<utlPrintHandleT>(context->handle); }

// The text of a name parameter given with a value, else nullptr.
const char *nameOf_f(const dhcpCmdParamsT *params, uint32_t id, const char *text)
{
    return params->slot[id].hasValue != 0 ? text : nullptr;
}

// The options given on the line, in code order; their count.
uint32_t optionsGet_f(const dhcpCmdParamsT *params, dhcpOptionGivenT *options)
{
    uint32_t count = 0;
    for (uint32_t code = 1; code < DHCP_OPTION_CODES; ++code) {
        const dhcpCmdSlotT &slot = params->slot[code];
        if (slot.hasValue == 0)
            continue;
        dhcpOptionGivenT &option = options[count++];
        option.code = static_cast<uint8_t>(code);
        option.hasValue = 1;
        option.length = slot.length;
        option.number = slot.value;
        option.bytes = dhcpOptionInfo_g[code].store == DHCP_STORE_COPY ? dhcpCmdValueBytes(params, code) : nullptr;
    }
    return count;
}

// The range parameters of the line.
dhcpRangeGivenT rangeGiven_f(const dhcpCmdParamsT *params)
{
    dhcpRangeGivenT given{};
    given.name = nameOf_f(params, DHCP_P_RANGE, params->range);
    given.policyName = nameOf_f(params, DHCP_P_POLICY, params->policy);
    given.addressGiven = params->slot[DHCP_P_IP].hasValue;
    given.address = params->slot[DHCP_P_IP].value;
    given.numberGiven = params->slot[DHCP_P_NUMBER].hasValue;
    given.number = params->slot[DHCP_P_NUMBER].value;
    given.gatewayGiven = params->slot[DHCP_P_GATEWAY].hasValue;
    given.gateway = params->slot[DHCP_P_GATEWAY].value;
    given.probeGiven = params->slot[DHCP_P_PROBE].hasValue;
    given.probeType = params->slot[DHCP_P_PROBE].value;
    given.hardwareGiven = params->slot[DHCP_P_ADDRESS].hasValue;
    for (uint32_t i = 0; i < sizeof given.hardwareAddress; ++i)
        given.hardwareAddress[i] = params->hardwareAddress[i];
    return given;
}

// A module setting switched: 1 after "Operation successful", or 0 after
// the message of a setting already so.
int32_t settingSet_f(const cmdContextT *context, uint32_t *setting, uint32_t on)
{
    if (*setting == on) {
        dhcpCmdMessage(context, dhcpMsgCode(ERROR_f, on != 0 ? DHCP_MSG_ALREADY_ENABLED : DHCP_MSG_ALREADY_DISABLED),
                       TEXT_BOOTP_f);
        return 0;
    }
    *setting = on;
    dhcpCmdDone(context);
    return 1;
}


}  // namespace

int32_t dhcpCmdEnable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (dhcp_g.serverEnabled != 0) {
        dhcpCmdMessage(context, MSG_ALREADY_ENABLED_f, DHCP_MODULE_ID);
        return 0;
    }
    if (dhcpServerEnable(out_f(context)) == 0)
        return 0;
    dhcpCmdDone(context);
    return 1;
}

int32_t dhcpCmdDisable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (dhcp_g.serverEnabled == 0) {
        dhcpCmdMessage(context, MSG_NOT_ENABLED_f, DHCP_MODULE_ID);
        return 0;
    }
    if (dhcpServerDisable() == 0)
        return 0;
    dhcpCmdDone(context);
    return 1;
}

int32_t dhcpCmdEnableBootp(cmdContextT *context, const utlCmdRecordT *)
{
    return settingSet_f(context, &dhcp_g.bootpEnabled, 1);
}

int32_t dhcpCmdDisableBootp(cmdContextT *context, const utlCmdRecordT *)
{
    return settingSet_f(context, &dhcp_g.bootpEnabled, 0);
}

// The debug lines go to the terminal that asked last.
int32_t dhcpCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *)
{
    dhcp_g.debugEnabled = 1;
    dhcp_g.debugHandle = out_f(context);
    dhcpCmdDone(context);
    return 1;
}

int32_t dhcpCmdDisableDebug(cmdContextT *context, const utlCmdRecordT *)
{
    dhcpDebugOff();
    dhcpCmdDone(context);
    return 1;
}

int32_t dhcpCmdSetExtendId(cmdContextT *context, const utlCmdRecordT *)
{
    dhcp_g.extendedClientId = static_cast<uint8_t>(dhcpCmdParams(context)->slot[DHCP_P_EXTENDID].value);
    dhcpCmdDone(context);
    return 1;
}

int32_t dhcpCmdCreatePolicy(cmdContextT *context, const utlCmdRecordT *)
{
    const dhcpCmdParamsT *params = dhcpCmdParams(context);
    const dhcpCmdSlotT &lease = params->slot[DHCP_OPT_LEASE_TIME];
    return static_cast<int32_t>(dhcpPolicyCreate(out_f(context), params->policy, lease.hasValue, lease.value,
                                                 nameOf_f(params, DHCP_P_INHERIT, params->inherit)));
}

int32_t dhcpCmdDestroyPolicy(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(dhcpPolicyDestroy(out_f(context), dhcpCmdParams(context)->policy));
}

int32_t dhcpCmdAddPolicy(cmdContextT *context, const utlCmdRecordT *)
{
    const dhcpCmdParamsT *params = dhcpCmdParams(context);
    dhcpOptionGivenT options[DHCP_OPTION_CODES];
    const uint32_t count = optionsGet_f(params, options);
    return static_cast<int32_t>(dhcpPolicyOptionsAdd(out_f(context), params->policy, options, count));
}

int32_t dhcpCmdSetPolicy(cmdContextT *context, const utlCmdRecordT *)
{
    const dhcpCmdParamsT *params = dhcpCmdParams(context);
    dhcpOptionGivenT options[DHCP_OPTION_CODES];
    const uint32_t count = optionsGet_f(params, options);
    return static_cast<int32_t>(dhcpPolicyOptionsSet(out_f(context), params->policy, options, count));
}

int32_t dhcpCmdDeletePolicy(cmdContextT *context, const utlCmdRecordT *)
{
    const dhcpCmdParamsT *params = dhcpCmdParams(context);
    uint8_t codes[DHCP_OPTION_CODES];
    uint32_t count = 0;
    for (uint32_t code = 1; code < DHCP_OPTION_CODES; ++code)
        if (params->slot[code].given != 0)
            codes[count++] = static_cast<uint8_t>(code);
    return static_cast<int32_t>(dhcpPolicyOptionsDelete(out_f(context), params->policy, codes, count));
}

int32_t dhcpCmdCreateRange(cmdContextT *context, const utlCmdRecordT *)
{
    const dhcpRangeGivenT given = rangeGiven_f(dhcpCmdParams(context));
    return static_cast<int32_t>(dhcpRangeCreate(out_f(context), &given));
}

int32_t dhcpCmdDestroyRange(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(dhcpRangeDestroy(out_f(context), dhcpCmdParams(context)->range));
}

int32_t dhcpCmdSetRange(cmdContextT *context, const utlCmdRecordT *)
{
    const dhcpRangeGivenT given = rangeGiven_f(dhcpCmdParams(context));
    return static_cast<int32_t>(dhcpRangeProbeSet(out_f(context), &given));
}

int32_t dhcpCmdAddRangeAddress(cmdContextT *context, const utlCmdRecordT *)
{
    const dhcpRangeGivenT given = rangeGiven_f(dhcpCmdParams(context));
    return static_cast<int32_t>(dhcpCmdAddRange(out_f(context), &given));
}

int32_t dhcpCmdDeleteRangeAddress(cmdContextT *context, const utlCmdRecordT *)
{
    const dhcpRangeGivenT given = rangeGiven_f(dhcpCmdParams(context));
    return static_cast<int32_t>(dhcpRangeAddressDelete(out_f(context), &given));
}
