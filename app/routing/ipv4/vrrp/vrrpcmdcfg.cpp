// The VRRP part of the configuration script: the module's state, then for
// each router in VRID order its create line with what differs from the
// defaults, its set line, its further addresses, its monitored interfaces
// and its disable line. A password is written in the clear between double
// quotes, as typed, because the script has to restore it.
#include "utllayout.h"
#include "vrrpcmd.h"

namespace {

constexpr uint8_t PASS_ALL_f = 0;
constexpr uint8_t PASS_FIRST_f = 1;
constexpr uint32_t ADINTERVAL_DEFAULT_f = 10;  // tenths
constexpr char QUOTE_f = '"';

const char *routerTypeName_f(const vrrpVrT *vr) { return vr->ifType == VRRP_IF_TYPE_ETH ? "eth" : "vlan"; }

void createLine_f(utlPrintHandleT out, const vrrpVrT *vr)
{
    utlPrint(out, "create vrrp=%u over=%s%u ipaddress=%I ", vr->vrid, routerTypeName_f(vr), vr->ifNumber,
             vr->primaryAddress, 0u);
    if (vr->advertInterval != ADINTERVAL_DEFAULT_f)
        utlPrint(out, "adint=%u ", vr->advertInterval / 10);
    if (vr->advertisements == 0)
        utlPrint(out, "%k=%k ", VRRP_KW_ADVERTISEMENTS, VRRP_KW_NO);
    if (vr->preempt == 0)
        utlPrint(out, "preempt=off ");
    if (vr->preemptDelay != 0)
        utlPrint(out, "delay=%u ", vr->preemptDelay);
    if (vr->adopt != 0)
        utlPrint(out, "adopt=on ");
    if (vr->configuredPriority != VRRP_PRIORITY_DEFAULT && vr->configuredPriority != VRRP_PRIORITY_OWNER)
        utlPrint(out, "priority=%u ", vr->configuredPriority);
    utlPrint(out, "\r\n");
}

void setLine_f(utlPrintHandleT out, const vrrpVrT *vr)
{
    const bool step = vr->fixedStep != 0;
    const bool authenticated = vr->authType == VRRP_AUTH_PLAINTEXT || vr->authType == VRRP_AUTH_HMAC;
    if (vr->portMonitoring != 0)
        utlPrint(out, "set vrrp=%u portmonitoring=on ", vr->vrid);
    else if (step || authenticated)
        utlPrint(out, "set vrrp=%u ", vr->vrid);
    else
        return;
    if (step)
        utlPrint(out, "stepvalue=%u ", vr->stepValue);
    if (authenticated)
        utlPrint(out, vr->authType == VRRP_AUTH_HMAC ? "authentication=hmac password=%c%s%c"
                                                      : "authentication=plaintext password=%c%s%c",
                 QUOTE_f, reinterpret_cast<const char *>(vr->authData), QUOTE_f);
    utlPrint(out, "\r\n");
}

void addLines_f(utlPrintHandleT out, const vrrpVrT *vr)
{
    for (const vrrpAddrNodeT *node = vr->addresses; node != nullptr; node = node->next)
        utlPrint(out, "add vrrp=%u ip=%I\r\n", vr->vrid, node->address, 0u);
    for (uint32_t k = 0; k < vr->monitoredCount && k < VRRP_MONITORED_MAX; ++k) {
        const vrrpMonitoredT &entry = vr->monitored[k];
        const char *type = vrrpInterfaceTypeName(entry.ifId & 0xFF00);
        const uint32_t number = ipIfIdNumber(entry.ifId);
        if (entry.newPriority == VRRP_NEWPRIORITY_DEFAULT)
            utlPrint(out, "add vrrp=%u monitoredinterface=%s%u\r\n", vr->vrid, type, number);
        else
            utlPrint(out, "add vrrp=%u monitoredinterface=%s%u newpriority=%u\r\n", vr->vrid, type, number,
                     entry.newPriority);
    }
}

}  // namespace

void vrrpConfigOutput(uint16_t handle, uint8_t part)
{
    if (part != PASS_ALL_f && part != PASS_FIRST_f)
        return;
    const utlPrintHandleT out = handle;
    printConfigHeaderModule(out, VRRP_MODULE_ID);
    if (vrrp_g.enabled != 0)
        utlPrint(out, "enable vrrp\r\n");
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid) {
        const vrrpVrT *vr = vrrpVrGet(vrid);
        if (vr == nullptr)
            continue;
        createLine_f(out, vr);
        setLine_f(out, vr);
        addLines_f(out, vr);
        if (vr->disabled != 0)
            utlPrint(out, "disable vrrp=%u\r\n", vrid);
    }
}
