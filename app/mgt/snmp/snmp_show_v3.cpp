// SHOW SNMP GROUP, VIEW, USER, TARGETPARAMS and TARGETADDRESS: every entry
// of an SNMPv3 table, or those of one name.
#include <cstring>

#include "cmd.h"
#include "snmp_cmd_int.h"
#include "snmp_names.h"
#include "snmp_show.h"
#include "utllayout.h"

namespace {

constexpr uint32_t CMSG_NOTHING_f = 60;

uint32_t len_f(const char *text)
{
    return static_cast<uint32_t>(std::strlen(text));
}

utlPrintHandleT out_f(const cmdContextT *context)
{
    return static_cast<utlPrintHandleT>(context->handle);
}

// The name a SHOW line gave, or null for all entries.
const char *named_f(const snmpCmdAreaT *area, uint8_t param, const char *name)
{
    return area->seen[param] != 0 && name[0] != '\0' ? name : nullptr;
}

int32_t nothing_f(const cmdContextT *context)
{
    snmpCmdMessage(context, UTL_MSG_SEVERITY_INFO, CMSG_NOTHING_f);
    return 1;
}

void group_f(utlPrintHandleT out, const vacmAccessT *access)
{
    snmpShowItem(out, 1, "Group Name", "%s", access->groupName);
    snmpShowItem(out, 2, "Security Level", "%s", snmpV3LevelName(access->securityLevel));
    snmpShowItem(out, 2, "Read View", "%s", snmpNameShown(access->readView));
    snmpShowItem(out, 2, "Write View", "%s", snmpNameShown(access->writeView));
    snmpShowItem(out, 2, "Notification View", "%s", snmpNameShown(access->notifyView));
    snmpShowItem(out, 2, "Row Status", "%s", snmpRowStatusName(access->row.status));
}

void viewEntry_f(utlPrintHandleT out, const vacmViewTreeFamilyT *family)
{
    char text[SNMP_OID_TEXT_MAX];
    if (snmpOidFormat(family->subtree.subIds, family->subtree.count, text) != 0)
        return;
    const char *mib = snmpMibSubtreeName(&family->subtree);
    snmpShowItem(out, 2, "OID", "%s", text);
    snmpShowItem(out, 3, "MIB", "%s", mib != nullptr ? mib : "-");
    snmpShowItem(out, 3, "Type", "%s", snmpViewTypeName(family->type));
    snmpShowItem(out, 3, "Row Status", "%s", snmpRowStatusName(family->row.status));
}

void user_f(utlPrintHandleT out, const usmUserT *user)
{
    snmpShowItem(out, 1, "User Name", "%s", user->name);
    snmpShowItem(out, 2, "Group Name", "%s", snmpUserGroupName(user));
    snmpShowItem(out, 2, "Auth Protocol", "%s", snmpAuthProtocolName(user->authProtocol));
    snmpShowItem(out, 2, "Priv Protocol", "%s", snmpPrivProtocolName(user->privProtocol));
    snmpShowItem(out, 2, "Row Status", "%s", snmpRowStatusName(user->row.status));
}

void params_f(utlPrintHandleT out, const snmpTargetParamsT *params)
{
    snmpShowItem(out, 1, "Target Params Name", "%s", params->name);
    snmpShowItem(out, 2, "Security Level", "%s", snmpV3LevelName(params->securityLevel));
    snmpShowItem(out, 2, "User Name", "%s", snmpNameShown(params->securityName));
    snmpShowItem(out, 2, "Row Status", "%s", snmpRowStatusName(params->row.status));
}

// The whole UDP port of the transport address, not only its low octet.
void address_f(utlPrintHandleT out, const snmpTargetAddrT *target)
{
    snmpShowItem(out, 1, "Target Address Name", "%s", target->name);
    if (target->tAddressLength == sizeof target->tAddress) {
        snmpShowItem(out, 2, "IP address", "%I", snmpTargetAddrIpGet(target), 0u);
        snmpShowItem(out, 2, "UDP port", "%u", snmpTargetAddrPortGet(target));
    } else {
        snmpShowItem(out, 2, "IP address", "%s", "-");
        snmpShowItem(out, 2, "UDP port", "%s", "-");
    }
    snmpShowItem(out, 2, "Target Address Params", "%s", snmpNameShown(target->paramsName));
    snmpShowItem(out, 2, "Row Status", "%s", snmpRowStatusName(target->row.status));
}

}  // namespace

int32_t snmpCmdShowGroup(cmdContextT *context, const utlCmdRecordT *)
{
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (vacmAccessCount() == 0)
        return nothing_f(context);
    const auto out = out_f(context);
    const char *name = named_f(area, SNMP_P_GROUP, area->v3.group);
    const vacmAccessT *access = vacmAccessFirst();
    if (name != nullptr) {
        access = vacmGroupFirstByName(name, len_f(name));
        if (access == nullptr) {
            snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_GROUP_NAME_NOT_FOUND, name);
            return 0;
        }
    } else {
        printMLineLabelVar(out, 0, "SNMP Group information");
    }
    for (; access != nullptr && (name == nullptr || std::strcmp(access->groupName, name) == 0);
         access = vacmAccessNextByIndex(access->row.index, access->row.indexLength))
        group_f(out, access);
    printNewLines(out, 1);
    return 1;
}

int32_t snmpCmdShowView(cmdContextT *context, const utlCmdRecordT *)
{
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (vacmViewTreeFamilyCount() == 0)
        return nothing_f(context);
    const auto out = out_f(context);
    printMLineLabelVar(out, 0, "SNMP View information");
    const char *name = named_f(area, SNMP_P_VIEW, area->v3.view);
    if (name == nullptr) {
        printMLineLabelVar(out, 1, "SNMP View name(s)");
        for (const vacmViewTreeFamilyT *family = vacmViewTreeFamilyFirst(); family != nullptr;
             family = vacmViewNextByName(family->viewName, len_f(family->viewName)))
            utlPrint(out, "\r\n    %s", family->viewName);
        printNewLines(out, 1);
        return 1;
    }
    const vacmViewTreeFamilyT *family = vacmViewFirstByName(name, len_f(name));
    if (family == nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_VIEW_NOT_FOUND, name);
        return 0;
    }
    snmpShowItem(out, 1, "View Name", "%s", name);
    for (; family != nullptr && std::strcmp(family->viewName, name) == 0;
         family = vacmViewTreeFamilyNextByIndex(family->row.index, family->row.indexLength))
        viewEntry_f(out, family);
    printNewLines(out, 1);
    return 1;
}

int32_t snmpCmdShowUser(cmdContextT *context, const utlCmdRecordT *)
{
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (usmUserCount() == 0)
        return nothing_f(context);
    const auto out = out_f(context);
    const char *name = named_f(area, SNMP_P_USER, area->v3.user);
    if (name != nullptr) {
        const usmUserT *user = usmUserFind(name, len_f(name));
        if (user == nullptr) {
            snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_USER_NOT_FOUND, name);
            return 0;
        }
        printMLineLabelVar(out, 0, "SNMP User information");
        user_f(out, user);
    } else {
        printMLineLabelVar(out, 0, "SNMP User information");
        for (const usmUserT *user = usmUserFirst(); user != nullptr;
             user = usmUserNextByName(user->name, len_f(user->name)))
            user_f(out, user);
    }
    printNewLines(out, 1);
    return 1;
}

int32_t snmpCmdShowTargetParams(cmdContextT *context, const utlCmdRecordT *)
{
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (snmpTargetParamsCount() == 0)
        return nothing_f(context);
    const auto out = out_f(context);
    const char *name = named_f(area, SNMP_P_TARGETPARAMS, area->v3.targetParams);
    printMLineLabelVar(out, 0, "SNMP target params information");
    if (name != nullptr) {
        const snmpTargetParamsT *params = snmpTargetParamsFind(name, len_f(name));
        if (params == nullptr) {
            snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_TPARAMS_NOT_FOUND, name);
            return 0;
        }
        params_f(out, params);
    } else {
        for (const snmpTargetParamsT *params = snmpTargetParamsFirst(); params != nullptr;
             params = snmpTargetParamsNextByName(params->name, len_f(params->name)))
            params_f(out, params);
    }
    printNewLines(out, 1);
    return 1;
}

int32_t snmpCmdShowTargetAddress(cmdContextT *context, const utlCmdRecordT *)
{
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (snmpTargetAddrCount() == 0)
        return nothing_f(context);
    const auto out = out_f(context);
    const char *name = named_f(area, SNMP_P_TARGETADDRESS, area->v3.targetAddress);
    printMLineLabelVar(out, 0, "SNMP target address information");
    if (name != nullptr) {
        const snmpTargetAddrT *target = snmpTargetAddrFind(name, len_f(name));
        if (target == nullptr) {
            snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_TADDR_NOT_FOUND, name);
            return 0;
        }
        address_f(out, target);
    } else {
        for (const snmpTargetAddrT *target = snmpTargetAddrFirst(); target != nullptr;
             target = snmpTargetAddrNextByName(target->name, len_f(target->name)))
            address_f(out, target);
    }
    printNewLines(out, 1);
    return 1;
}
