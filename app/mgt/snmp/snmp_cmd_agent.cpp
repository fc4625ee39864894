// ENABLE, DISABLE and PURGE SNMP, ENABLE and DISABLE SNMP
// AUTHENTICATE_TRAP, SET SNMP VERSION/LOCAL and SET SNMP ENGINEID. Each
// change passes the security officer check first.
#include <cstring>

#include "cmd.h"
#include "ip.h"
#include "rmon.h"
#include "shim_file.h"
#include "snmp_agent.h"
#include "snmp_cmd_int.h"
#include "snmp_stats.h"
#include "user.h"
#include "utlparam.h"

namespace {

constexpr uint32_t VERSION_ALL_f = 255;
constexpr char LOCAL_NAME_f[] = "LOCAL";
constexpr char ENGINEID_NAME_f[] = "ENGINEID";
constexpr char ENGINEID_QUESTION_f[] =
    "\r\nWARNING: This will delete all SNMP users.\r\nAre you sure you wish to proceed? (y/n) > ";
constexpr char ENGINEID_REMOTE_f[] =
    "SET SNMP ENGINEID asks for a confirmation: give it at this unit's own console.\r\n";

// The engine ID that waits for the operator's answer; a second SET SNMP
// ENGINEID before the answer replaces it.
struct pendingT {
    uint8_t id[SNMP_ENGINE_ID_MAX];
    uint32_t length;
};
pendingT pending_f{};

// A yes makes the pending ID the engine's and closes the command on the
// session that asked.
void engineIdAnswered_f(uint32_t answer, uintptr_t tty, uintptr_t)
{
    if (answer != 1)
        return;
    const auto handle = static_cast<utlPrintHandleT>(tty);
    // A new ID the flash cannot keep would be lost at the next start, with
    // the users it deleted: it is refused before anything changes.
    if (snmpEngineIdStore(pending_f.id, pending_f.length) == 0) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_CREATED, SNMP_ENGINE_FILE);
        return;
    }
    const bool set = snmpEngineIdSet(pending_f.id, pending_f.length) == 0;
    utlMsgPrint(handle,
                set ? utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, SNMP_MODULE_ID, SNMP_CMSG_SUCCESS)
                    : utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SNMP_MODULE_ID, SNMP_CMSG_SYNTAX), ENGINEID_NAME_f);
}

int32_t authTraps_f(cmdContextT *context, uint32_t setting)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    snmpCounters_g.snmpEnableAuthenTraps = setting;
    return snmpCmdSuccess(context);
}

}  // namespace

int32_t snmpCmdEnable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    context->module = SNMP_MODULE_ID;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    snmpAgentEnable();
    if (rmonDefaultEntriesPresent() == 0)
        rmonDefaultEntriesCreate();
    return snmpCmdSuccess(context);
}

int32_t snmpCmdDisable(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    context->module = SNMP_MODULE_ID;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (snmpAgent_g.enabled != 0)
        snmpAgentDisable();
    if (rmonDefaultEntriesPresent() != 0)
        rmonEntriesDeleteAll();
    return snmpCmdSuccess(context);
}

// The agent off and every table emptied: RMON's rows, the communities,
// the targets, the users and the access tables. The authentication-trap
// setting, the local interfaces and the engine ID stay.
int32_t snmpCmdPurge(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    context->module = SNMP_MODULE_ID;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (snmpAgent_g.enabled != 0)
        snmpAgentDisable();
    rmonEntriesDeleteAll();
    snmpCommunityPurge();
    snmpTargetTablesPurge();
    usmUserDeleteAll();
    vacmTablesPurge();
    return snmpCmdSuccess(context);
}

int32_t snmpCmdEnableAuthTrap(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    context->module = SNMP_MODULE_ID;
    return authTraps_f(context, SNMP_AUTHEN_TRAPS_ENABLED);
}

int32_t snmpCmdDisableAuthTrap(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    context->module = SNMP_MODULE_ID;
    return authTraps_f(context, SNMP_AUTHEN_TRAPS_DISABLED);
}

int32_t snmpCmdSetLocal(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const snmpCmdAreaT *area = snmpCmdArea(context);
    if (area->seen[SNMP_P_LOCAL] == 0) {
        utlCmdParamError(context, SNMP_CMSG_REQUIRED, LOCAL_NAME_f);
        return 0;
    }
    if (area->local != SNMP_LOCAL_NONE && ipLocalIntExists(area->local) == 0) {
        utlCmdParamError(context, SNMP_CMSG_NO_LOCAL, area->local);
        return 0;
    }
    if (area->version == VERSION_ALL_f) {
        for (uint32_t version : {SNMP_VERSION_1, SNMP_VERSION_2C, SNMP_VERSION_3})
            snmpSourceInterfaceSet(version, area->local);
    } else {
        snmpSourceInterfaceSet(area->version, area->local);
    }
    return snmpCmdSuccess(context);
}

int32_t snmpCmdSetEngineId(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const snmpCmdAreaT *area = snmpCmdArea(context);
    std::memcpy(pending_f.id, area->engineId, area->engineIdLength);
    pending_f.length = area->engineIdLength;
    if (snmpEngineIdIsReserved(pending_f.id, pending_f.length) != 0) {
        utlCmdParamError(context, SNMP_CMSG_SYNTAX, ENGINEID_NAME_f);
        return 0;
    }
    // A line forwarded from another unit cannot be confirmed there.
    if (context->handle >= CMD_TTY_REMOTE_FIRST) {
        utlPrint(context->handle, "%s", ENGINEID_REMOTE_f);
        return 0;
    }
    cmdConfirmRequest(context->handle, ENGINEID_QUESTION_f, engineIdAnswered_f, context->handle, 0);
    return 1;
}
