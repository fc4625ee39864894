// What reaches MAC-based authentication from outside its records: the
// system-wide switch, address ageing in the switch, link and VLAN changes,
// and the state of the interfaces it owns.
#include "if_table.h"
#include "pamacint.h"

namespace {

pamacPortT *portOfNumber_f(absPortNumT portNumber)
{
    for (pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        if (port->isEth == 0 && port->portNumber == portNumber)
            return port;
    }
    return nullptr;
}

// Every supplicant of the port, each taken before the one before it may go.
void suppsEach_f(pamacPortT *port, void (*action)(pamacSuppT *))
{
    pamacSuppT *supp = pamacSuppNext(port, nullptr);
    while (supp != nullptr) {
        pamacSuppT *next = pamacSuppNext(port, supp);
        action(supp);
        supp = next;
    }
}

void downOne_f(pamacSuppT *supp)
{
    if (supp->configured == 0 && supp->mibReset != PA_OFF)
        pamacSuppRemove(supp);
    else
        pamacSuppMachinesRun(supp);
}

void systemOne_f(pamacSuppT *supp)
{
    if (pamacModule_g.systemAuthControl == PA_SYSTEM_ENABLED) {
        if (supp->configuredControl != PA_CONTROL_NEVER_SET)
            supp->portControl = supp->configuredControl;
    } else {
        supp->portControl = PA_CONTROL_FORCE_AUTH;
        pamacSuppTimersStop(supp);
    }
    if (supp->configured != 0)
        pamacSuppMachinesRun(supp);
    else
        pamacSuppRemove(supp);
}

void systemPort_f(pamacPortT *port, uint32_t enable)
{
    if (enable != 0 && port->configuredControl != PA_CONTROL_NEVER_SET)
        port->portControl = port->configuredControl;
    if (port->isEth == 0 && port->enabled != 0) {
        pamacPortAddrFlush(port->portNumber);
        pamacPortAuthSet(port, enable != 0 ? 0 : 1, 1, nullptr);
        if (enable == 0)
            pamacPortVlanRelease(port);
    }
    suppsEach_f(port, systemOne_f);
}

}  // namespace

uint32_t pamacSystemAuthControlSet(uint32_t enable)
{
    const uint32_t wanted = enable != 0 ? PA_SYSTEM_ENABLED : PA_SYSTEM_DISABLED;
    if (pamacModule_g.systemAuthControl == wanted)
        return 0;
    pamacModule_g.systemAuthControl = wanted;
    // The walk finds each port again by ifIndex: the lists change under it.
    for (pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port))
        systemPort_f(port, enable);
    return 1;
}

void pamacFdbEntryRemoved(const uint8_t *mac, absPortNumT portNumber)
{
    if (pamacModule_g.systemAuthControl != PA_SYSTEM_ENABLED || mac == nullptr)
        return;
    pamacPortT *port = portOfNumber_f(portNumber);
    if (port == nullptr || port->enabled == 0)
        return;
    pamacSuppT *supp = pamacSuppFind(port, mac);
    if (supp == nullptr)
        return;
    // A pulse, as the fdbTimer's: a state that does not take it must not
    // keep it for a later authentication.
    supp->fdbAged = 1;
    pamacAuthPaeRun(supp, 0);
    supp->fdbAged = 0;
}

void pamacLinkChange(uint32_t ifIndex, uint32_t vlanChange)
{
    if (pamacModule_g.systemAuthControl != PA_SYSTEM_ENABLED)
        return;
    for (pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        if (port->enabled == 0)
            continue;
        if (port->ifIndex == ifIndex && vlanChange == 0)
            suppsEach_f(port, pamacSuppInitialize);
        if (port->isEth == 0)
            pamacPortAuthSet(port, 0, 1, nullptr);
    }
}

void pamacIfStateChange(uint32_t newStatus, uint32_t, uint32_t ifIndex, uint32_t)
{
    pamacPortT *port = pamacPortFind(ifIndex);
    if (port == nullptr)
        return;
    if (newStatus != IF_STATUS_DOWN) {
        suppsEach_f(port, pamacSuppMachinesRun);
        return;
    }
    suppsEach_f(port, downOne_f);
    if (port->isEth == 0 && pamacModule_g.systemAuthControl == PA_SYSTEM_ENABLED)
        pamacPortAddrFlush(port->portNumber);
}
