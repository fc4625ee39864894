// CREATE, DESTROY, ADD, DELETE, SET, ENABLE and DISABLE SNMP COMMUNITY.
// Every change passes the security officer check first: in secure mode a
// community is a credential and its managers decide who may use it.
#include "cmd.h"
#include "snmp_cmd_int.h"
#include "user.h"

namespace {

bool officer_f(cmdContextT *context)
{
    return userSecurityOfficerCheck(context) != 0;
}

bool hostGiven_f(const snmpCmdAreaT *area)
{
    return area->seen[SNMP_P_TRAPHOST] != 0 || area->seen[SNMP_P_V2CTRAPHOST] != 0;
}

bool memberGiven_f(const snmpCmdAreaT *area)
{
    return hostGiven_f(area) || area->seen[SNMP_P_MANAGER] != 0;
}

// A trap host given as 0.0.0.0: 0 is the end of every trap-host walk.
bool zeroHost_f(const snmpCmdAreaT *area)
{
    return (area->seen[SNMP_P_TRAPHOST] != 0 && area->community.trapHost == 0) ||
           (area->seen[SNMP_P_V2CTRAPHOST] != 0 && area->community.v2cTrapHost == 0);
}

bool exists_f(const cmdContextT *context, const snmpCmdAreaT *area)
{
    if (snmpCommunityExists(area->community.name) != 0)
        return true;
    snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_NOT_FOUND, area->community.name);
    return false;
}

// The informational messages of a manager that overlaps the list.
void overlapReport_f(const cmdContextT *context, uint32_t flags)
{
    constexpr struct {
        uint32_t flag;
        uint32_t number;
    } MESSAGES[] = {
        {SNMP_OVERLAP_HOST_IN_SUBNET, SNMP_MSG_HOST_IN_SUBNET},
        {SNMP_OVERLAP_SUBNET_IN_SUBNET, SNMP_MSG_SUBNET_IN_SUBNET},
        {SNMP_OVERLAP_SUBNET_CONTAINS, SNMP_MSG_SUBNET_CONTAINS},
    };
    for (const auto &message : MESSAGES)
        if ((flags & message.flag) != 0)
            snmpCmdMessage(context, UTL_MSG_SEVERITY_INFO, message.number);
}

using nameOperationT = uint32_t (*)(const char *name);

int32_t byName_f(cmdContextT *context, nameOperationT operation)
{
    if (!officer_f(context))
        return 0;
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (!exists_f(context, area))
        return 0;
    operation(area->community.name);
    return snmpCmdSuccess(context);
}

}  // namespace

int32_t snmpCmdCreateCommunity(cmdContextT *context, const utlCmdRecordT *)
{
    if (!officer_f(context))
        return 0;
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (zeroHost_f(area)) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_ADD_FAILED);
        return 1;
    }
    if (snmpCommunityCreate(&area->community) == 0) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_CREATE_FAILED);
        return 0;
    }
    return snmpCmdSuccess(context);
}

int32_t snmpCmdDestroyCommunity(cmdContextT *context, const utlCmdRecordT *)
{
    if (!officer_f(context))
        return 0;
    if (snmpCommunityDestroy(snmpCmdArea(context)->community.name) == 0) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_DESTROY_FAILED);
        return 0;
    }
    return snmpCmdSuccess(context);
}

int32_t snmpCmdAddCommunity(cmdContextT *context, const utlCmdRecordT *)
{
    if (!officer_f(context))
        return 0;
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (!exists_f(context, area))
        return 0;
    if (!memberGiven_f(area)) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_WARNING, SNMP_MSG_NO_ACTION);
        return 1;
    }
    if (zeroHost_f(area)) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_ADD_FAILED);
        return 1;
    }
    uint32_t overlap = 0;
    if (snmpCommunityMembersAdd(&area->community, &overlap) == 0) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_ADD_FAILED);
        return 0;
    }
    overlapReport_f(context, overlap);
    return snmpCmdSuccess(context);
}

int32_t snmpCmdDeleteCommunity(cmdContextT *context, const utlCmdRecordT *)
{
    if (!officer_f(context))
        return 0;
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (!exists_f(context, area))
        return 0;
    if (!memberGiven_f(area)) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_WARNING, SNMP_MSG_NO_ACTION);
        return 1;
    }
    if (snmpCommunityMembersDelete(&area->community) == 0) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_DELETE_FAILED);
        return 0;
    }
    return snmpCmdSuccess(context);
}

int32_t snmpCmdSetCommunity(cmdContextT *context, const utlCmdRecordT *)
{
    if (!officer_f(context))
        return 0;
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (!exists_f(context, area))
        return 0;
    if (area->seen[SNMP_P_ACCESS] == 0 && area->seen[SNMP_P_OPEN] == 0) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_WARNING, SNMP_MSG_NO_ACTION);
        return 0;
    }
    snmpCommunityAttributesSet(&area->community);
    return snmpCmdSuccess(context);
}

int32_t snmpCmdEnableCommunity(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return byName_f(context, snmpCommunityEnable);
}

int32_t snmpCmdDisableCommunity(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return byName_f(context, snmpCommunityDisable);
}

int32_t snmpCmdEnableCommunityTrap(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return byName_f(context, snmpCommunityTrapEnable);
}

int32_t snmpCmdDisableCommunityTrap(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return byName_f(context, snmpCommunityTrapDisable);
}
