// Port authentication's log records (type PORTAUTH, the module's own
// message texts) and the notification of each authentication event.
#include <cstdarg>
#include <cstring>

#include "log.h"
#include "pamainint.h"
#include "pamib.h"
#include "snmp_oid.h"
#include "snmp_trap.h"
#include "snmp_varbind.h"
#include "utlsprint.h"
#include "utlmsg.h"
#include "vlan.h"

namespace {

// The columns of the port-authentication branch the notification names,
// and its own identifier.
constexpr uint32_t columnIfIndex_f[] = {1, 2, 1, 1};
constexpr uint32_t columnMac_f[] = {1, 2, 1, 6};
constexpr uint32_t columnVlanBefore_f[] = {2, 1, 1, 15};
constexpr uint32_t columnVlanAfter_f[] = {2, 1, 1, 16};
constexpr uint32_t columnReason_f[] = {2, 1, 1, 17};
constexpr uint32_t notification_f[] = {3, 0};

constexpr uint32_t EVENT_SUCCESS_f = 1;
constexpr uint32_t EVENT_UNAUTH_f = 2;
constexpr uint32_t EVENT_FAILURE_f = 3;

constexpr const char *reasons_f[] = {"",
                                     "Never",
                                     "Admin Reset",
                                     "Logoff",
                                     "Auth Timeout",
                                     "Server Reject",
                                     "Server Timeout",
                                     "No Active Servers",
                                     "Invalid Vlan",
                                     "Conflicting Vlan",
                                     "Forced Unauth",
                                     "Server Auth",
                                     "Forced Auth"};

// One authentication event's facts, from the port or an attached supplicant.
struct eventT {
    uint32_t ifIndex;
    const char *user;
    const uint8_t *mac;
    uint32_t vlanBefore;
    uint32_t vlanAfter;
    uint32_t reason;
    uint32_t trap;
};

eventT eventOf_f(const paPortT *port, const paAttachedSuppT *attached)
{
    if (attached != nullptr)
        return {attached->ifIndex, attached->identity,   attached->suppMac, attached->vlanBefore,
                attached->vlanAfter, attached->reason, attached->trap};
    return {port->ifIndex, port->identity, port->suppMac, port->vlanBefore, port->vlanAfter, port->reason, port->trap};
}

void bindingName_f(snmpNotifyBindT *binding, const uint32_t *column, const eventT &event)
{
    snmpOidSet(&binding->name, PA_MIB_BRANCH, PA_MIB_BRANCH_LENGTH);
    snmpOidAppend(&binding->name, column, 4);
    snmpOidAppend(&binding->name, &event.ifIndex, 1);
    snmpOidAppendBytes(&binding->name, event.mac, 6);
}

void notify_f(const eventT &event, uint32_t number)
{
    if (paTrapAllowed(event.trap, number) == 0)
        return;
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, 5) == 0)
        return;
    char before[11];
    char after[11];
    utlSnprint(before, sizeof before, "%u", event.vlanBefore);
    utlSnprint(after, sizeof after, "%u", event.vlanAfter);
    bindingName_f(list.bindings[0], columnIfIndex_f, event);
    list.bindings[0]->value.type = SNMP_TYPE_INTEGER;
    list.bindings[0]->value.u.integer = static_cast<int32_t>(event.ifIndex);
    bindingName_f(list.bindings[1], columnMac_f, event);
    list.bindings[1]->value.type = SNMP_TYPE_OCTET_STRING;
    list.bindings[1]->value.u.string = {event.mac, 6};
    bindingName_f(list.bindings[2], columnVlanBefore_f, event);
    list.bindings[2]->value.type = SNMP_TYPE_OCTET_STRING;
    list.bindings[2]->value.u.string = {reinterpret_cast<const uint8_t *>(before), uint32_t(std::strlen(before))};
    bindingName_f(list.bindings[3], columnVlanAfter_f, event);
    list.bindings[3]->value.type = SNMP_TYPE_OCTET_STRING;
    list.bindings[3]->value.u.string = {reinterpret_cast<const uint8_t *>(after), uint32_t(std::strlen(after))};
    bindingName_f(list.bindings[4], columnReason_f, event);
    list.bindings[4]->value.type = SNMP_TYPE_INTEGER;
    list.bindings[4]->value.u.integer = static_cast<int32_t>(event.reason);
    snmpOidT trap{};
    snmpOidSet(&trap, PA_MIB_BRANCH, PA_MIB_BRANCH_LENGTH);
    snmpOidAppend(&trap, notification_f, 2);
    snmpNotifySend(&trap, number, &list);
    snmpVarBindListFree(&list);
}

void event_f(const paPortT *port, const paAttachedSuppT *attached, uint32_t message, uint32_t number)
{
    const eventT event = eventOf_f(port, attached);
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(event.ifIndex, name);
    paLogMessage("pamain", __LINE__, PA_LOG_SUBTYPE_AUTH, 3, message, name, uint32_t(std::strlen(name)), event.user,
                 event.mac, paVlanNameGet(event.vlanBefore), paVlanNameGet(event.vlanAfter),
                 paReasonText(event.reason));
    notify_f(event, number);
}

}  // namespace

void paLogMessage(const char *stem, uint32_t line, uint32_t subtype, uint32_t severity, uint32_t number, ...)
{
    const char *format = utlMsgTextGet(utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, PA_MODULE_ID, number));
    va_list arguments;
    va_start(arguments, number);
    logMessageGenerateV(stem, line, PA_MODULE_ID, PA_LOG_TYPE, subtype, severity, nullptr, 0, 0, format, arguments);
    va_end(arguments);
}

void paInternalError(const char *stem, uint32_t line, uint32_t number)
{
    paLogMessage(stem, line, PA_LOG_SUBTYPE_PAE, 7, PA_MSG_INTERNAL_ERROR, number);
}

void paLogAuthSuccess(paPortT *port, paAttachedSuppT *attached)
{
    event_f(port, attached, PA_MSG_AUTH_SUCCESS, EVENT_SUCCESS_f);
}

void paLogAuthFailure(paPortT *port, paAttachedSuppT *attached)
{
    event_f(port, attached, PA_MSG_AUTH_FAILURE, EVENT_FAILURE_f);
}

void paLogUnauth(paPortT *port, paAttachedSuppT *attached)
{
    event_f(port, attached, PA_MSG_UNAUTH, EVENT_UNAUTH_f);
}

uint32_t paTrapAllowed(uint32_t setting, uint32_t event)
{
    if (setting == PA_TRAP_BOTH)
        return 1;
    if (setting == PA_TRAP_SUCCESS)
        return event == EVENT_SUCCESS_f || event == EVENT_UNAUTH_f ? 1 : 0;
    return setting == PA_TRAP_FAILURE && event == EVENT_FAILURE_f ? 1 : 0;
}

const char *paReasonText(uint32_t reason)
{
    return reason < sizeof reasons_f / sizeof reasons_f[0] ? reasons_f[reason] : "";
}

const char *paVlanNameGet(uint32_t vid)
{
    const vlanRecordT *vlan = vid != 0 ? vlanGetValidVlanPt(vid) : nullptr;
    return vlan != nullptr ? vlan->name : "None";
}
