// ADD, SET and DELETE SNMP GROUP: the access entries of a group, one per
// security level, with the USM model and an empty context.
#include <cstring>

#include "cmd.h"
#include "snmp_cmd_int.h"
#include "user.h"
#include "utlparam.h"

namespace {

constexpr char SECURITYLEVEL_f[] = "SECURITYLEVEL";

uint32_t len_f(const char *text)
{
    return static_cast<uint32_t>(std::strlen(text));
}

vacmAccessKeyT key_f(const snmpCmdV3AreaT &area)
{
    return vacmAccessKeyT{area.group, len_f(area.group), nullptr, 0, SNMP_SECURITY_MODEL_USM, area.securityLevel};
}

// The common start: officer check, the level given. 0 ends the command.
bool levelGiven_f(cmdContextT *context, const snmpCmdAreaT *area)
{
    if (userSecurityOfficerCheck(context) == 0)
        return false;
    if (area->seen[SNMP_P_SECURITYLEVEL] == 0) {
        utlCmdParamError(context, SNMP_CMSG_REQUIRED, SECURITYLEVEL_f);
        return false;
    }
    return true;
}

vacmAccessT *found_f(cmdContextT *context, const snmpCmdV3AreaT &area)
{
    const vacmAccessKeyT key = key_f(area);
    vacmAccessT *access = vacmAccessFind(&key);
    if (access == nullptr)
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_GROUP_NOT_FOUND, area.group,
                       snmpV3LevelName(area.securityLevel));
    return access;
}

using viewSetT = uint32_t (*)(vacmAccessT *access, const char *name, uint32_t length);

// Sets the views the command names (all three for ADD); each failure is
// reported and the others still set. false when any failed.
bool viewsSet_f(cmdContextT *context, const snmpCmdAreaT *area, vacmAccessT *access, bool all)
{
    const struct {
        uint8_t param;
        const char *name;
        viewSetT set;
        uint32_t failure;
    } columns[] = {
        {SNMP_P_READVIEW, area->v3.readView, vacmAccessReadViewSet, SNMP_MSG_READVIEW_FAILED},
        {SNMP_P_WRITEVIEW, area->v3.writeView, vacmAccessWriteViewSet, SNMP_MSG_WRITEVIEW_FAILED},
        {SNMP_P_NOTIFYVIEW, area->v3.notifyView, vacmAccessNotifyViewSet, SNMP_MSG_NOTIFYVIEW_FAILED},
    };
    bool ok = true;
    for (const auto &column : columns) {
        if (!all && area->seen[column.param] == 0)
            continue;
        if (column.set(access, column.name, len_f(column.name)) != SNMP_V3_OK) {
            snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, column.failure, column.name);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int32_t snmpCmdAddGroup(cmdContextT *context, const utlCmdRecordT *)
{
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (!levelGiven_f(context, area))
        return 0;
    const vacmAccessKeyT key = key_f(area->v3);
    if (vacmAccessFind(&key) != nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_GROUP_EXISTS, area->v3.group,
                       snmpV3LevelName(area->v3.securityLevel));
        return 0;
    }
    vacmAccessT *access = nullptr;
    if (vacmAccessCreate(&key, &access) != SNMP_V3_OK) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_GROUP_ADD_FAILED);
        return 0;
    }
    const bool viewsSet = viewsSet_f(context, area, access, true);
    if (vacmAccessStatusSet(access, SNMP_ROW_ACTIVE) != SNMP_V3_OK) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_GROUP_ADD_FAILED);
        vacmAccessDelete(&key);
        return 0;
    }
    if (!viewsSet) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_GROUP_ADD_FAILED);
        return 0;
    }
    return snmpCmdSuccess(context);
}

int32_t snmpCmdSetGroup(cmdContextT *context, const utlCmdRecordT *)
{
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (!levelGiven_f(context, area))
        return 0;
    vacmAccessT *access = found_f(context, area->v3);
    if (access == nullptr)
        return 0;
    if (area->seen[SNMP_P_READVIEW] == 0 && area->seen[SNMP_P_WRITEVIEW] == 0 && area->seen[SNMP_P_NOTIFYVIEW] == 0) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_NO_ACTION);
        return 0;
    }
    if (!viewsSet_f(context, area, access, false)) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_GROUP_SET_FAILED);
        return 0;
    }
    return snmpCmdSuccess(context);
}

int32_t snmpCmdDeleteGroup(cmdContextT *context, const utlCmdRecordT *)
{
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (!levelGiven_f(context, area) || found_f(context, area->v3) == nullptr)
        return 0;
    const vacmAccessKeyT key = key_f(area->v3);
    if (vacmAccessDelete(&key) != SNMP_V3_OK) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_GROUP_DELETE_FAILED);
        return 0;
    }
    return snmpCmdSuccess(context);
}
