// The VRRP module's start, its enable and disable, the IPv4 core's
// interface hook, and the look-ups every part of the module shares: a
// router's IP interface and lower interface, the log and the debug line.
#include <cstdarg>

#include "if_table.h"
#include "ip.h"
#include "log.h"
#include "shell_cmd_debug.h"
#include "vrrpint.h"

namespace {

constexpr const char *SOURCE_f = "vrrpmain";
constexpr uint32_t IF_TYPE_PPP_f = 0x800;

interfaceIdT ifIdOf_f(const vrrpVrT *vr)
{
    return vrrpInterfaceId(vr->ifType, vr->ifNumber);
}

// interfaceDown from the IPv4 core: the IP interface is missing or not up.
void interfaceDownUpdate_f(vrrpVrT *vr)
{
    const ipIntT *ipInt = vrrpIpIntGet(vr);
    vr->interfaceDown = ipInt != nullptr && ipIntIsUp(ipInt->index) != 0 ? 0 : 1;
}

}  // namespace

void vrrpInit()
{
    // A later start (a test starting the module afresh) gives back what
    // the module still holds first.
    if (vrrp_g.addrFreeList.magic != 0)
        vrrpVrFree(-1);
    for (vrrpVrT *&slot : vrrp_g.vrTable)
        slot = nullptr;
    vrrp_g.enabled = 0;
    vrrp_g.waitCount = 0;
    // ADD VRRP grows the list: at the pool's record floor it gives no node.
    if (vrrp_g.addrFreeList.magic == 0)
        utlFreeListCreateBounded(&vrrp_g.addrFreeList, sizeof(vrrpAddrNodeT));
    shellDebugModuleRegister(VRRP_MODULE_ID, vrrpDebugDisableAll, vrrpDebugShow, nullptr);
    vrrpCmdInstall();
}

interfaceIdT vrrpInterfaceId(uint32_t ifType, uint32_t ifNumber)
{
    // The number sits in bits 16-31 for ppp and vlan, bits 0-7 otherwise.
    const bool high = ifType == VRRP_IF_TYPE_VLAN || ifType == IF_TYPE_PPP_f;
    return ifType | (high ? ifNumber << 16 : ifNumber & 0xFF);
}

uint32_t vrrpVrExists(uint32_t vrid)
{
    return vrrpVrGet(vrid) != nullptr ? 1 : 0;
}

uint32_t vrrpVrIsRunnable(const vrrpVrT *vr)
{
    return vr != nullptr && vr->disabled == 0 && vr->interfaceDown == 0 ? 1 : 0;
}

ipIntT *vrrpIpIntGet(const vrrpVrT *vr)
{
    if (vr == nullptr)
        return nullptr;
    const uint32_t index = ipIntGetIndexByIfId(ifIdOf_f(vr));
    return index != 0 ? ipIntGet(index) : nullptr;
}

void vrrpIpIntMissingLog(const vrrpVrT *vr)
{
    vrrpLog(SOURCE_f, __LINE__, VRRP_LOG_NOIP, 3, "vrrp%u: IP interface not found", vr->vrid);
}

ipIntT *vrrpIpIntCheck(const vrrpVrT *vr)
{
    ipIntT *ipInt = vrrpIpIntGet(vr);
    if (ipInt == nullptr && vr != nullptr)
        vrrpIpIntMissingLog(vr);
    return ipInt;
}

uint32_t vrrpInterfaceIsUp(const vrrpVrT *vr, uint32_t *ifIndex)
{
    uint32_t index = 0;
    if (ipIfIdToIfIndex(ifIdOf_f(vr), &index) != 0)
        index = 0;
    if (ifIndex != nullptr)
        *ifIndex = index;
    const ifRecordT *record = index != 0 ? ifRecordGet(index) : nullptr;
    return record != nullptr && record->ifOperStatus == IF_STATUS_UP ? 1 : 0;
}

uint32_t vrrpModuleEnable()
{
    if (vrrp_g.enabled != 0)
        return 0;
    vrrp_g.enabled = 1;
    // The IPv4 core attaches with the enabled flag: frames to a virtual
    // MAC reach the IP interfaces only after this.
    ipIntProtocolsReattach();
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid) {
        vrrpVrT *vr = vrrpVrGet(vrid);
        if (vr == nullptr)
            continue;
        interfaceDownUpdate_f(vr);
        if (vrrpVrIsRunnable(vr) != 0)
            vrrpStateMachine(VRRP_EVENT_STARTUP, vrid, 0, 0);
    }
    return 1;
}

uint32_t vrrpModuleDisable()
{
    if (vrrp_g.enabled == 0)
        return 0;
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid)
        vrrpStateMachine(VRRP_EVENT_SHUTDOWN, vrid, 0, 0);
    vrrp_g.enabled = 0;
    ipIntProtocolsReattach();
    return 2;
}

void vrrpIpInterfaceStateChange(interfaceIdT ifId, uint32_t up)
{
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid) {
        vrrpVrT *vr = vrrpVrGet(vrid);
        if (vr == nullptr || vrrpVrRunsOver(vr, ifId) == 0)
            continue;
        if (up == 0) {
            if (vrrpVrIsRunnable(vr) != 0)
                vrrpStateMachine(VRRP_EVENT_SHUTDOWN, vrid, 0, 0);
            vr->interfaceDown = 1;
            continue;
        }
        vr->interfaceDown = 0;
        if (vrrp_g.enabled != 0 && vrrpVrIsRunnable(vr) != 0 && vr->state == VRRP_STATE_INITIAL)
            vrrpStateMachine(VRRP_EVENT_STARTUP, vrid, 0, 0);
    }
}

uint32_t vrrpSkewTime(uint32_t priority)
{
    return ((256 - priority) * 5) >> 7;
}

void vrrpLog(const char *source, uint32_t line, uint32_t subtype, uint32_t severity, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logMessageGenerateV(source, line, VRRP_MODULE_ID, VRRP_LOG_TYPE, subtype, severity, nullptr, 0, 0, format,
                        arguments);
    va_end(arguments);
}

void vrrpDebugPrint(const vrrpVrT *vr, const char *format, ...)
{
    if (vr == nullptr || vr->debug == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(vr->debugHandle, format, arguments);
    va_end(arguments);
}
