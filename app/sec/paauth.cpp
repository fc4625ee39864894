// Port authentication's answers to the trunk, VLAN, spanning-tree and LACP
// layers, and the switch's authorisation of ports and stations.
#include "pamacint.h"
#include "swiportauth.h"
#include "vlan.h"

namespace {

bool authenticates_f(const paPortT *port)
{
    return port->role == PA_ROLE_AUTHENTICATOR || port->role == PA_ROLE_BOTH;
}

// The record of a switch port, or null.
paPortT *switchPortRecord_f(absPortNumT port)
{
    uint32_t ifIndex = 0;
    return switchPortGetIfIndex(port, &ifIndex) != 0 ? paPortGet(ifIndex) : nullptr;
}

}  // namespace

uint32_t paPortAuthConfigured(uint32_t ifIndex, uint32_t authenticatorOnly)
{
    if (pamacPortEnabledGet(ifIndex) != 0)
        return 1;
    const paPortT *port = paPortGet(ifIndex);
    if (port == nullptr || port->role == PA_ROLE_NONE)
        return 0;
    return authenticatorOnly != 0 && port->role == PA_ROLE_SUPPLICANT ? 0 : 1;
}

uint32_t paAuthenticatorActive()
{
    if (pamacAnySwitchPortEnabled() != 0)
        return 1;
    for (const paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port)) {
        if (port->isEth == 0 && authenticates_f(port))
            return 1;
    }
    return 0;
}

uint32_t paPortMapHasAuthPort(const switchPortMapT *ports)
{
    if (pamacPortMapHasAuthPort(ports) != 0)
        return 1;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(ports, port) == 0)
            continue;
        const paPortT *record = switchPortRecord_f(port);
        if (record != nullptr && authenticates_f(record))
            return record->isEth != 0 || vlanCountVlansOfPort(port) == 1 ? 1 : 0;
    }
    return 0;
}

uint32_t portAuthPortMapHasAuthenticator(const switchPortMapT *ports)
{
    if (pamacPortMapHasAuthPort(ports) != 0)
        return 1;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const paPortT *record = switchPortMapIsMember(ports, port) != 0 ? switchPortRecord_f(port) : nullptr;
        if (record != nullptr && authenticates_f(record))
            return 1;
    }
    return 0;
}

void paPortHwAuthSet(paPortT *port, uint32_t kind, uint32_t portStatus, uint32_t wholePort, uint32_t piggyback,
                     const uint8_t *mac)
{
    if (port == nullptr || port->isEth != 0)
        return;
    const uint32_t authorise = portStatus == PA_STATUS_AUTHORISED ? 1 : 0;
    if (kind == PA_KIND_PORT) {
        if (port->vlanState == PA_VLAN_STATE_GUEST)
            return;
        // One supplicant: an earlier supplicant's MAC is authorised no more.
        switchPortAuthOthersRemove(port->portNumber, mac);
        switchPortAuthMacSet(port->portNumber, 1, authorise, wholePort != 0 || piggyback != 0 ? 1 : 0, 1, mac);
        return;
    }
    switchPortAuthMacSet(port->portNumber, 0, authorise, 0, 1, mac);
}

void paReapplyExpiry(uintptr_t argument)
{
    auto *port = reinterpret_cast<paPortT *>(argument);
    if (port->isEth == 0) {
        if (authenticates_f(port))
            paPortSwitchReprogram(port);
        else if (port->role == PA_ROLE_SUPPLICANT)
            paPortHwAuthSet(port, PA_KIND_PORT, PA_STATUS_AUTHORISED, 1, 1, nullptr);
    }
    paPortMachinesRun(port, 0);
}
