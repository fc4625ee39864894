// ADD and DELETE SNMP VIEW: view tree families named by OID or by one of
// the predefined MIB names.
#include <cstring>

#include "cmd.h"
#include "snmp_cmd_int.h"
#include "user.h"
#include "utlparam.h"
#include "utlstr.h"

namespace {

constexpr char OID_f[] = "OID";
constexpr char MIB_f[] = "MIB";
constexpr char MIB_ALL_f[] = "ALL";

uint32_t len_f(const char *text)
{
    return static_cast<uint32_t>(std::strlen(text));
}

// Officer check and exactly one of OID and MIB. 0 ends the command.
bool subtreeGiven_f(cmdContextT *context, const snmpCmdAreaT *area)
{
    if (userSecurityOfficerCheck(context) == 0)
        return false;
    const bool oid = area->seen[SNMP_P_OID] != 0;
    const bool mib = area->seen[SNMP_P_MIB] != 0;
    if (!oid && !mib) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_NO_SUBTREE);
        return false;
    }
    if (oid && mib) {
        utlCmdParamError(context, SNMP_CMSG_EXCLUSIVE, OID_f, MIB_f);
        return false;
    }
    return true;
}

// The subtree of the line: the OID, or the MIB name's (reported when unknown).
const snmpOidT *subtree_f(cmdContextT *context, const snmpCmdAreaT *area)
{
    if (area->seen[SNMP_P_OID] != 0)
        return &area->v3.subtree;
    const snmpOidT *subtree = snmpMibNameSubtree(area->v3.mib);
    if (subtree == nullptr)
        utlCmdParamError(context, SNMP_CMSG_UNKNOWN_VALUE, MIB_f, area->v3.mib, len_f(area->v3.mib),
                         len_f(area->v3.mib));
    return subtree;
}

vacmViewKeyT key_f(const snmpCmdV3AreaT &area, const snmpOidT *subtree)
{
    return vacmViewKeyT{area.view, len_f(area.view), subtree->subIds, subtree->count};
}

}  // namespace

int32_t snmpCmdAddView(cmdContextT *context, const utlCmdRecordT *)
{
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (!subtreeGiven_f(context, area))
        return 0;
    const snmpOidT *subtree = subtree_f(context, area);
    if (subtree == nullptr)
        return 0;
    const vacmViewKeyT key = key_f(area->v3, subtree);
    if (vacmViewTreeFamilyFind(&key) != nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_VIEW_EXISTS);
        return 0;
    }
    vacmViewTreeFamilyT *family = nullptr;
    if (vacmViewTreeFamilyCreate(&key, &family) != SNMP_V3_OK) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_VIEW_ADD_FAILED);
        return 0;
    }
    if (vacmViewTreeFamilyTypeSet(family, area->v3.type) != SNMP_V3_OK ||
        vacmViewTreeFamilyStatusSet(family, SNMP_ROW_ACTIVE) != SNMP_V3_OK) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_VIEW_ADD_FAILED);
        vacmViewTreeFamilyDelete(&key);
        return 0;
    }
    return snmpCmdSuccess(context);
}

int32_t snmpCmdDeleteView(cmdContextT *context, const utlCmdRecordT *)
{
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (!subtreeGiven_f(context, area))
        return 0;
    const snmpCmdV3AreaT &v3 = area->v3;
    if (vacmViewFirstByName(v3.view, len_f(v3.view)) == nullptr) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_VIEW_NOT_FOUND, v3.view);
        return 0;
    }
    uint32_t status = SNMP_V3_OK;
    if (area->seen[SNMP_P_MIB] != 0 && utlStringCaseCompare(v3.mib, MIB_ALL_f) == 0) {
        status = vacmViewDelete(v3.view, len_f(v3.view));
    } else {
        const snmpOidT *subtree = subtree_f(context, area);
        if (subtree == nullptr)
            return 0;
        const vacmViewKeyT key = key_f(v3, subtree);
        status = vacmViewTreeFamilyDelete(&key);
    }
    if (status != SNMP_V3_OK) {
        snmpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, SNMP_MSG_VIEW_DELETE_FAILED);
        return 0;
    }
    return snmpCmdSuccess(context);
}
