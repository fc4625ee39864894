// A PIM interface coming up and going down with PIM and with its IP
// interface, and the triggered Hello the IPv4 core asks for.
#include "ipgip.h"
#include "pim4bsr.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4sm.h"
#include "vlan.h"

namespace {

constexpr uint32_t TRIGGERED_HELLO_MAX_f = 20;

// A router on a VLAN hears Hellos to 224.0.0.13 and the first packets of
// every group's data: the VLAN passes every IPv4 multicast frame up while a
// PIM interface on it is up.
void vlanMulticast_f(const pim4InterfaceT *pimInt, bool on)
{
    const uint32_t vid = pim4InterfaceVid(pimInt);
    if (vid == 0)
        return;
    if (on) {
        vlanMcastAllEnable(vid, VLAN_MCAST_USER_PIM);
        return;
    }
    for (const pim4InterfaceT *other = pim4InterfaceList_g; other != nullptr; other = other->next) {
        if (other != pimInt && other->up != 0 && other->ifIndex == pimInt->ifIndex)
            return;
    }
    vlanMcastAllDisable(vid, VLAN_MCAST_USER_PIM);
}

}  // namespace

void pim4InterfaceUp(pim4InterfaceT *pimInt)
{
    if (pimInt->up != 0 || pim4Enabled_g == 0 || ipLogIntIsUp(pimInt->ifIndex, pimInt->logIntNumber) == 0)
        return;
    pimInt->up = 1;
    pimInt->generationId = pim4Random32();
    pimInt->helloHoldtime = pim4HelloHoldtimeFor(pimInt->helloInterval);
    pimInt->helloCountdown = pimInt->helloInterval;
    utlTimerTimeoutSet(&pimInt->helloTimer, pim4HelloStartTicks());
    utlTimerStart(&pimInt->helloTimer);
    if (pimInt->mode == PIM4_MODE_SPARSE)
        pim4smInteropRegister();
    else
        pim4dmInteropRegister();
    vlanMulticast_f(pimInt, true);
    pim4Log(PIM4_LOG_INT_ENABLED, pim4IntName(pimInt));
    pim4TrapInterface(pimInt, PIM4_TRAP_INT_ENABLED);
}

void pim4InterfaceDown(pim4InterfaceT *pimInt)
{
    if (pimInt->up == 0)
        return;
    pimInt->helloHoldtime = 0;
    utlTimerStop(&pimInt->helloTimer);
    pim4SendHello(reinterpret_cast<uintptr_t>(pimInt));
    while (pim4NbrT *nbr = reinterpret_cast<pim4NbrT *>(utlListGetFirst(pimInt->nbrList)))
        pim4NbrDelete(nbr);
    if (pimInt->mode == PIM4_MODE_SPARSE)
        pim4SmInterfaceDown(pimInt);
    else
        pim4dmIntPruneTimersClear(pimInt);
    pimInt->up = 0;
    vlanMulticast_f(pimInt, false);
    pim4Log(PIM4_LOG_INT_DISABLED, pim4IntName(pimInt));
    pim4TrapInterface(pimInt, PIM4_TRAP_INT_DISABLED);
}

void pim4InterfaceStateChange(uint32_t ifIndex, uint32_t up)
{
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        if (pim4Enabled_g == 0 || pimInt->ifIndex != ifIndex)
            continue;
        if (up != 0)
            pim4InterfaceUp(pimInt);
        else
            pim4InterfaceDown(pimInt);
    }
    pim4CandBsrInterfaceStateChange(ifIndex);
}

void pim4TriggeredHello(uint32_t ifIndex)
{
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        if (pimInt->ifIndex != ifIndex || pimInt->up == 0)
            continue;
        utlTimerTimeoutSet(&pimInt->helloTimer, pim4RandomTicks(1, TRIGGERED_HELLO_MAX_f));
        utlTimerStart(&pimInt->helloTimer);
    }
}
