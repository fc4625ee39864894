// ADD, SET and DELETE SNMP TARGETPARAMS and TARGETADDRESS: where SNMPv3
// notifications go and with which user and security level.
#include <cstring>

#include "cmd.h"
#include "snmp_cmd_int.h"
#include "snmp_v3tab_user.h"
#include "user.h"
#include "utlparam.h"

namespace {

constexpr char SECURITYLEVEL_f[] = "SECURITYLEVEL";
constexpr char USER_f[] = "USER";
constexpr char IP_f[] = "IP";
constexpr char PARAMS_f[] = "PARAMS";
constexpr uint32_t DEFAULT_PORT_f = 162;

uint32_t len_f(const char *text)
{
    return static_cast<uint32_t>(std::strlen(text));
}

int32_t fail_f(const cmdContextT *context, uint32_t number)
{
    snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, number);
    return 0;
}

// Two parameters a command needs: 92 without either, 59 naming the missing one.
bool bothGiven_f(cmdContextT *context, const snmpCmdAreaT *area, uint8_t first, const char *firstName,
                 uint8_t second, const char *secondName)
{
    const bool a = area->seen[first] != 0;
    const bool b = area->seen[second] != 0;
    if (!a && !b)
        utlCmdParamError(context, SNMP_CMSG_BOTH_REQUIRED, firstName, secondName);
    else if (!a || !b)
        utlCmdParamError(context, SNMP_CMSG_REQUIRED, a ? secondName : firstName);
    return a && b;
}

void userWarn_f(const cmdContextT *context, const char *user)
{
    if (usmUserFind(user, len_f(user)) == nullptr)
        snmpCmdMessage(context, UTL_MSG_SEVERITY_WARNING, SNMP_MSG_USER_NOT_FOUND, user);
}

void paramsWarn_f(const cmdContextT *context, const char *params)
{
    if (snmpTargetParamsFind(params, len_f(params)) == nullptr)
        snmpCmdMessage(context, UTL_MSG_SEVERITY_WARNING, SNMP_MSG_TPARAMS_NOT_FOUND, params);
}

void transportAddress_f(uint32_t ip, uint32_t port, uint8_t (&octets)[6])
{
    octets[0] = static_cast<uint8_t>(ip >> 24);
    octets[1] = static_cast<uint8_t>(ip >> 16);
    octets[2] = static_cast<uint8_t>(ip >> 8);
    octets[3] = static_cast<uint8_t>(ip);
    octets[4] = static_cast<uint8_t>(port >> 8);
    octets[5] = static_cast<uint8_t>(port);
}

// Changes a column of an entry that refuses changes while active: the entry
// is taken out of service for the change and put back. On a failure of the
// change itself its old status returns.
template <typename rowT, typename changeT>
bool inServiceChange_f(rowT *entry, uint32_t (*statusSet)(rowT *, uint32_t), changeT change)
{
    const uint32_t before = entry->row.status;
    if (before == SNMP_ROW_ACTIVE && statusSet(entry, SNMP_ROW_NOT_IN_SERVICE) != SNMP_V3_OK)
        return false;
    if (change() != SNMP_V3_OK) {
        if (before == SNMP_ROW_ACTIVE)
            statusSet(entry, SNMP_ROW_ACTIVE);
        return false;
    }
    return before != SNMP_ROW_ACTIVE || statusSet(entry, SNMP_ROW_ACTIVE) == SNMP_V3_OK;
}

}  // namespace

// ---------------------------------------------------------------- parameters

int32_t snmpCmdAddTargetParams(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (!bothGiven_f(context, area, SNMP_P_SECURITYLEVEL, SECURITYLEVEL_f, SNMP_P_USER, USER_f))
        return 0;
    const snmpCmdV3AreaT &v3 = area->v3;
    const uint32_t nameLength = len_f(v3.targetParams);
    if (snmpTargetParamsFind(v3.targetParams, nameLength) != nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_TPARAMS_EXISTS, v3.targetParams);
        return 0;
    }
    userWarn_f(context, v3.user);
    snmpTargetParamsT *params = nullptr;
    if (snmpTargetParamsCreate(v3.targetParams, nameLength, &params) != SNMP_V3_OK)
        return fail_f(context, SNMP_MSG_TPARAMS_ADD_FAILED);
    if (snmpTargetParamsSecurityNameSet(params, v3.user, len_f(v3.user)) != SNMP_V3_OK ||
        snmpTargetParamsSecurityLevelSet(params, v3.securityLevel) != SNMP_V3_OK ||
        snmpTargetParamsStatusSet(params, SNMP_ROW_ACTIVE) != SNMP_V3_OK) {
        snmpTargetParamsDelete(v3.targetParams, nameLength);
        return fail_f(context, SNMP_MSG_TPARAMS_ADD_FAILED);
    }
    return snmpCmdSuccess(context);
}

int32_t snmpCmdSetTargetParams(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const snmpCmdAreaT *area = snmpCmdArea(context);
    const snmpCmdV3AreaT &v3 = area->v3;
    snmpTargetParamsT *params = snmpTargetParamsFind(v3.targetParams, len_f(v3.targetParams));
    if (params == nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_TPARAMS_NOT_FOUND, v3.targetParams);
        return 0;
    }
    if (area->seen[SNMP_P_USER] == 0 && area->seen[SNMP_P_SECURITYLEVEL] == 0)
        return fail_f(context, SNMP_MSG_NO_ACTION);
    if (area->seen[SNMP_P_USER] != 0) {
        userWarn_f(context, v3.user);
        if (!inServiceChange_f(params, snmpTargetParamsStatusSet,
                               [&] { return snmpTargetParamsSecurityNameSet(params, v3.user, len_f(v3.user)); }))
            return fail_f(context, SNMP_MSG_TPARAMS_SET_FAILED);
    }
    if (area->seen[SNMP_P_SECURITYLEVEL] != 0 &&
        !inServiceChange_f(params, snmpTargetParamsStatusSet,
                           [&] { return snmpTargetParamsSecurityLevelSet(params, v3.securityLevel); }))
        return fail_f(context, SNMP_MSG_TPARAMS_SET_FAILED);
    return snmpCmdSuccess(context);
}

int32_t snmpCmdDeleteTargetParams(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const snmpCmdV3AreaT &v3 = snmpCmdArea(context)->v3;
    const uint32_t nameLength = len_f(v3.targetParams);
    if (snmpTargetParamsFind(v3.targetParams, nameLength) == nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_TPARAMS_NOT_FOUND, v3.targetParams);
        return 0;
    }
    if (snmpTargetParamsDelete(v3.targetParams, nameLength) != SNMP_V3_OK)
        return fail_f(context, SNMP_MSG_TPARAMS_DELETE_FAILED);
    return snmpCmdSuccess(context);
}

// ---------------------------------------------------------------- addresses

int32_t snmpCmdAddTargetAddress(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (!bothGiven_f(context, area, SNMP_P_IP, IP_f, SNMP_P_PARAMS, PARAMS_f))
        return 0;
    const snmpCmdV3AreaT &v3 = area->v3;
    const uint32_t nameLength = len_f(v3.targetAddress);
    if (snmpTargetAddrFind(v3.targetAddress, nameLength) != nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_TADDR_EXISTS, v3.targetAddress);
        return 0;
    }
    snmpTargetAddrT *target = nullptr;
    if (snmpTargetAddrCreate(v3.targetAddress, nameLength, &target) != SNMP_V3_OK)
        return fail_f(context, SNMP_MSG_TADDR_ADD_FAILED);
    uint8_t octets[6];
    transportAddress_f(v3.ip, v3.udp, octets);
    if (snmpTargetAddrTAddressSet(target, octets, sizeof octets) != SNMP_V3_OK) {
        snmpTargetAddrDelete(v3.targetAddress, nameLength);
        return fail_f(context, SNMP_MSG_TADDR_ADD_FAILED);
    }
    paramsWarn_f(context, v3.params);
    if (snmpTargetAddrParamsSet(target, v3.params, len_f(v3.params)) != SNMP_V3_OK ||
        snmpTargetAddrStatusSet(target, SNMP_ROW_ACTIVE) != SNMP_V3_OK) {
        snmpTargetAddrDelete(v3.targetAddress, nameLength);
        return fail_f(context, SNMP_MSG_TADDR_ADD_FAILED);
    }
    return snmpCmdSuccess(context);
}

int32_t snmpCmdSetTargetAddress(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const snmpCmdAreaT *area = snmpCmdArea(context);
    const snmpCmdV3AreaT &v3 = area->v3;
    snmpTargetAddrT *target = snmpTargetAddrFind(v3.targetAddress, len_f(v3.targetAddress));
    if (target == nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_TADDR_NOT_FOUND, v3.targetAddress);
        return 0;
    }
    const bool ip = area->seen[SNMP_P_IP] != 0;
    const bool udp = area->seen[SNMP_P_UDP] != 0;
    const bool params = area->seen[SNMP_P_PARAMS] != 0;
    if (!ip && !udp && !params)
        return fail_f(context, SNMP_MSG_NO_ACTION);
    if (ip || udp) {
        const bool set = target->tAddressLength == sizeof target->tAddress;
        uint8_t octets[6];
        transportAddress_f(ip ? v3.ip : set ? snmpTargetAddrIpGet(target) : 0,
                           udp ? v3.udp : set ? snmpTargetAddrPortGet(target) : DEFAULT_PORT_f, octets);
        if (!inServiceChange_f(target, snmpTargetAddrStatusSet,
                               [&] { return snmpTargetAddrTAddressSet(target, octets, sizeof octets); }))
            return fail_f(context, SNMP_MSG_TADDR_SET_FAILED);
    }
    if (params) {
        paramsWarn_f(context, v3.params);
        if (snmpTargetAddrParamsSet(target, v3.params, len_f(v3.params)) != SNMP_V3_OK)
            return fail_f(context, SNMP_MSG_TADDR_SET_FAILED);
    }
    return snmpCmdSuccess(context);
}

int32_t snmpCmdDeleteTargetAddress(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const snmpCmdV3AreaT &v3 = snmpCmdArea(context)->v3;
    const uint32_t nameLength = len_f(v3.targetAddress);
    if (snmpTargetAddrFind(v3.targetAddress, nameLength) == nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_TADDR_NOT_FOUND, v3.targetAddress);
        return 0;
    }
    if (snmpTargetAddrDelete(v3.targetAddress, nameLength) != SNMP_V3_OK)
        return fail_f(context, SNMP_MSG_TADDR_DELETE_FAILED);
    return snmpCmdSuccess(context);
}
