// SHOW VRRP: one router or all in VRID order, each value dotted out to
// column 40. The password is only ever shown as SET or NOT SET.
#include "if_table.h"
#include "shim_board_info.h"
#include "trg.h"
#include "vrrpcmd.h"

namespace {

constexpr int32_t RULE_f = 80;

const char *stateName_f(uint32_t state)
{
    switch (state) {
    case VRRP_STATE_BACKUP: return "BACKUP";
    case VRRP_STATE_MASTER: return "MASTER";
    default: return "INITIAL";
    }
}

const char *authenticationName_f(uint32_t type)
{
    switch (type) {
    case VRRP_AUTH_PLAINTEXT: return "Plaintext";
    case VRRP_AUTH_HMAC: return "HMAC-MD5-96";
    default: return "None";
    }
}

const char *onOff_f(uint32_t on) { return on != 0 ? "ON" : "OFF"; }

uint32_t activations_f(uint32_t trigger) { return trigger != 0 ? trgActivationCountGet(trigger) : 0; }

void configuration_f(utlPrintHandleT out, const vrrpVrT *vr)
{
    utlPrint(out, "\r\n\r\n  Configuration:");
    utlPrint(out, "\r\n    VR MAC Address %r %E", '.', 20, vr->virtualMac);
    utlPrint(out, "\r\n    Interface %r %s%u", '.', 25, vr->ifType == VRRP_IF_TYPE_ETH ? "eth" : "vlan", vr->ifNumber);
    utlPrint(out, "\r\n    Priority %r %u", '.', 26, vr->currentPriority);
    utlPrint(out, "\r\n    State %r %s", '.', 29, stateName_f(vr->state));
    utlPrint(out, "\r\n    Authentication %r %s", '.', 20, authenticationName_f(vr->authType));
    utlPrint(out, "\r\n    Password %r %s", '.', 26, vr->authData[0] != 0 ? "SET" : "NOT SET");
    utlPrint(out, "\r\n    Adopt VR IP Address(es) %r %s", '.', 11, onOff_f(vr->adopt));
    utlPrint(out, "\r\n    IP Address(es)");
    utlPrint(out, "\r\n    %r %I", '.', 35, vr->primaryAddress, 0u);
    for (const vrrpAddrNodeT *node = vr->addresses; node != nullptr; node = node->next)
        utlPrint(out, "\r\n    %r %I", '.', 35, node->address, 0u);
    utlPrint(out, "\r\n    Advertisement Enabled %r %z", '.', 13, vr->advertisements != 0 ? "YES" : "NO");
    utlPrint(out, "\r\n    Advertisement Interval %r %u", '.', 12, vr->advertInterval / 10);
    utlPrint(out, "\r\n    Preempt Mode %r %s", '.', 22, onOff_f(vr->preempt));
    utlPrint(out, "\r\n    Preempt Delay (seconds) %r %u", '.', 11, vr->preemptDelay);
    utlPrint(out, "\r\n    Original priority %r %u", '.', 17, vr->configuredPriority);
}

// Only a board with switch ports monitors the VLAN's ports.
void portMonitoring_f(utlPrintHandleT out, const vrrpVrT *vr)
{
    if (!boardIsSwitch())
        return;
    utlPrint(out, "\r\n    Port Monitoring %r %s", '.', 19, onOff_f(vr->portMonitoring));
    if (vr->fixedStep != 0)
        utlPrint(out, "\r\n     Step Value %r %u", '.', 23, vr->stepValue);
    else
        utlPrint(out, "\r\n     Step Value %r %s", '.', 23, "PROPORTIONAL");
}

void monitored_f(utlPrintHandleT out, const vrrpVrT *vr)
{
    utlPrint(out, "\r\n    Monitored Interfaces:");
    if (vr->monitoredCount == 0)
        utlPrint(out, "\r\n    %r None", '.', 35);
    for (uint32_t k = 0; k < vr->monitoredCount && k < VRRP_MONITORED_MAX; ++k) {
        const vrrpMonitoredT &entry = vr->monitored[k];
        utlPrint(out, "\r\n    Interface %r ", '.', 25);
        utlPrint(out, "%s%u", vrrpInterfaceTypeName(entry.ifId & 0xFF00), ipIfIdNumber(entry.ifId));
        utlPrint(out, " (%s)", ifOperStatusName(entry.status));
        utlPrint(out, "\r\n    \tNew Priority %r ", '.', 18);
        utlPrint(out, "%u", entry.newPriority);
    }
}

void triggersAndCounters_f(utlPrintHandleT out, const vrrpVrT *vr)
{
    utlPrint(out, "\r\n\r\n  Triggers:");
    utlPrint(out, "\r\n    Up Master Trigger ID %r %u", '.', 14, vr->upMasterTrigger);
    utlPrint(out, "\r\n    Down Master Trigger ID %r %u", '.', 12, vr->downMasterTrigger);
    utlPrint(out, "\r\n\r\n  Counters:");
    utlPrint(out, "\r\n    Good Advertisements Received %r %u", '.', 6, vr->goodAdverts);
    utlPrint(out, "\r\n    Bad Advertisements Received %r %u", '.', 7, vr->badAdverts);
    utlPrint(out, "\r\n    Master Periods %r %u", '.', 20, vr->masterPeriods);
    utlPrint(out, "\r\n    Advertisements Sent %r %u", '.', 15, vr->advertsSent);
    utlPrint(out, "\r\n    Up Master Trigger Activations %r %u", '.', 5, activations_f(vr->upMasterTrigger));
    utlPrint(out, "\r\n    Down Master Trigger Activations %r %u", '.', 3, activations_f(vr->downMasterTrigger));
}

void router_f(utlPrintHandleT out, const vrrpVrT *vr)
{
    utlPrint(out, "\r\n%r", '-', RULE_f);
    utlPrint(out, "\r\nVirtual Router Identifier %r %u", '.', 13, vr->vrid);
    configuration_f(out, vr);
    portMonitoring_f(out, vr);
    monitored_f(out, vr);
    triggersAndCounters_f(out, vr);
    utlPrint(out, "\r\n%r", '-', RULE_f);
}

}  // namespace

void vrrpShowDisplay(utlPrintHandleT handle, int32_t vrid)
{
    if (vrid > 0) {
        if (const vrrpVrT *vr = vrrpVrGet(static_cast<uint32_t>(vrid)); vr != nullptr)
            router_f(handle, vr);
        return;
    }
    for (uint32_t each = 1; each <= VRRP_VRID_MAX; ++each) {
        const vrrpVrT *vr = vrrpVrGet(each);
        if (vr == nullptr)
            continue;
        if (cmdOutputPace(handle) == 0)
            return;
        router_f(handle, vr);
    }
}

int32_t vrrpCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const vrrpParamBlockT *params = vrrpCmdParams(context);
    const bool one = vrrpCmdValued(params, VRRP_P_VRRP);
    if (one && vrrpVrGet(static_cast<uint32_t>(params->vrid)) == nullptr) {
        vrrpCmdMessage(context, VRRP_CMSG_NOT_FOUND, VRRP_TEXT_SPECIFIED);
        return 0;
    }
    bool any = one;
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX && !any; ++vrid)
        any = vrrpVrGet(vrid) != nullptr;
    vrrpShowDisplay(context->handle, one ? params->vrid : VRRP_CMD_ALL);
    if (!any)
        vrrpCmdMessage(context, VRRP_MSG_NO_ROUTERS);
    if (vrrp_g.enabled == 0)
        vrrpCmdMessage(context, VRRP_MSG_MODULE_DISABLED);
    return 1;
}
