// ADD and SET PING POLL: the settings of a new poll from the built-in ones,
// of an existing poll from its own, each with the address check and the
// sample-size check. A refusal prints its one message and changes nothing.
#include <cstring>

#include "cmd.h"
#include "ipv6tcp.h"
#include "pingpollcmd.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t COMMON_INTERNAL_f = 1;
constexpr uint32_t COMMON_SUCCESS_f = 3;
constexpr uint32_t COMMON_REQUIRED_f = 59;
constexpr uint32_t COMMON_NOT_FOUND_f = 61;
constexpr uint32_t COMMON_EXISTS_f = 63;
constexpr char INSTANCE_f[] = "PING poll instance";

void error_f(const cmdContextT *context, uint32_t number, const char *text)
{
    pingPollMsg(context->handle, UTL_MSG_SEVERITY_ERROR, number, text);
}

// The destination and the source the line gave; the family of the source.
uint32_t addressesApply_f(const pingPollCmdT *params, pingPollSettingsT *settings)
{
    uint32_t sourceFamily = settings->family;
    if (params->given[PING_POLL_P_IPADDRESS] != 0) {
        settings->family = params->destination.family;
        settings->destination = params->destination.address;
        settings->interface = params->destination.interface;
    }
    if (params->given[PING_POLL_P_SIPADDRESS] != 0) {
        const pingPollAddrValueT &source = params->source;
        sourceFamily = source.family;
        const bool zero = source.family == PING_ADDR_IP ? source.address.ipv4 == 0
                                                        : ipv6AddrIsUnspecified(source.address.ipv6) != 0;
        settings->sourceGiven = zero ? 0 : 1;
        settings->source = zero ? pingAddrT{} : source.address;
    }
    return sourceFamily;
}

void valuesApply_f(const pingPollCmdT *params, pingPollSettingsT *settings)
{
    struct fieldT {
        pingPollParamT id;
        uint32_t pingPollSettingsT::*field;
    };
    static constexpr fieldT fields[] = {
        {PING_POLL_P_CRITICAL, &pingPollSettingsT::criticalInterval},
        {PING_POLL_P_FAILCOUNT, &pingPollSettingsT::failCount},
        {PING_POLL_P_LENGTH, &pingPollSettingsT::length},
        {PING_POLL_P_NORMAL, &pingPollSettingsT::normalInterval},
        {PING_POLL_P_TIMEOUT, &pingPollSettingsT::timeout},
        {PING_POLL_P_UPCOUNT, &pingPollSettingsT::upCount},
        {PING_POLL_P_SAMPLESIZE, &pingPollSettingsT::sampleSize},
    };
    for (const fieldT &f : fields)
        if (params->given[f.id] != 0)
            settings->*f.field = params->values[f.id];
    if (params->given[PING_POLL_P_DESCRIPTION] != 0)
        std::memcpy(settings->description, params->description, sizeof params->description);
}

// Address check (when asked), the given values and the sample-size check:
// true when the settings may be taken.
bool settingsBuild_f(cmdContextT *context, const pingPollCmdT *params, bool checkAddresses,
                     pingPollSettingsT *settings)
{
    const uint32_t sourceFamily = addressesApply_f(params, settings);
    if (checkAddresses && pingPollAddrResolve(context->handle, settings, sourceFamily) == PING_POLL_ADDR_REFUSED)
        return false;
    valuesApply_f(params, settings);
    if (settings->sampleSize < settings->failCount) {
        pingPollMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PING_MSG_SAMPLE_BELOW_FAIL);
        return false;
    }
    return true;
}

}  // namespace

int32_t pingPollCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    const pingPollCmdT *params = pingPollCmdGet(context);
    if (params->given[PING_POLL_P_POLL] == 0) {
        error_f(context, COMMON_REQUIRED_f, "POLL");
        return 0;
    }
    const uint32_t poll = params->values[PING_POLL_P_POLL];
    if (pingPollGet(poll) != nullptr) {
        error_f(context, COMMON_EXISTS_f, INSTANCE_f);
        return 0;
    }
    if (params->given[PING_POLL_P_IPADDRESS] == 0) {
        error_f(context, COMMON_REQUIRED_f, "IPADDRESS");
        return 0;
    }
    pingPollSettingsT settings{};
    pingPollSettingsGet(-1, &settings);
    if (!settingsBuild_f(context, params, true, &settings))
        return 0;
    if (pingPollCreate(poll, &settings) == 0) {
        pingPollMsg(context->handle, UTL_MSG_SEVERITY_ERROR, COMMON_INTERNAL_f);
        return 0;
    }
    pingPollMsg(context->handle, UTL_MSG_SEVERITY_INFO, COMMON_SUCCESS_f);
    return 1;
}

int32_t pingPollCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    const pingPollCmdT *params = pingPollCmdGet(context);
    if (params->given[PING_POLL_P_POLL] == 0) {
        error_f(context, COMMON_REQUIRED_f, "POLL");
        return 0;
    }
    const uint32_t poll = params->values[PING_POLL_P_POLL];
    pingPollSettingsT settings{};
    if (pingPollSettingsGet(static_cast<int32_t>(poll), &settings) == 0) {
        error_f(context, COMMON_NOT_FOUND_f, INSTANCE_f);
        return 0;
    }
    const bool addresses = params->given[PING_POLL_P_IPADDRESS] != 0 || params->given[PING_POLL_P_SIPADDRESS] != 0;
    if (!settingsBuild_f(context, params, addresses, &settings))
        return 0;
    pingPollSettingsSet(poll, &settings);
    pingPollMsg(context->handle, UTL_MSG_SEVERITY_INFO, COMMON_SUCCESS_f);
    return 1;
}
