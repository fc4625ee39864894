// The frame filter of switch ports and CPU Ethernet interfaces, and what
// link and VLAN changes do to the authenticator ports.
#include <cstring>

#include "eth.h"
#include "pamacint.h"
#include "swiportauth.h"

namespace {

constexpr uint8_t BROADCAST[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

bool broadcast_f(const uint8_t *mac)
{
    return std::memcmp(mac, BROADCAST, sizeof BROADCAST) == 0;
}

bool authenticates_f(const paPortT *port)
{
    return port->role == PA_ROLE_AUTHENTICATOR || port->role == PA_ROLE_BOTH;
}

// A station that passed a force-authorised or authorised instance is
// authorised in the switch too, once.
void stationAuthorise_f(paPortT *port, const uint8_t *mac)
{
    if (port->isEth == 0 && switchPortAuthMacHeld(port->portNumber, mac) == 0)
        paPortHwAuthSet(port, PA_KIND_ATTACHED, PA_STATUS_AUTHORISED, 0, 0, mac);
}

// An EAPOL frame the port receives counts as one when it is sent to the
// PAE group address or to the port's own address; to any other address it
// is held as any frame is.
bool eapolToAuthenticator_f(uint32_t ifIndex, const uint8_t *destination)
{
    if (std::memcmp(destination, PA_PAE_GROUP_ADDRESS, sizeof PA_PAE_GROUP_ADDRESS) == 0)
        return true;
    const paPortT *port = paPortGet(ifIndex);
    uint32_t unit = 0;
    const uint8_t *own = port != nullptr && port->isEth != 0
                             ? (ethGetIndexByIfIndex(ifIndex, &unit) != 0 ? ethGetMacAddress(unit) : nullptr)
                             : switchGetMacAddress();
    return own != nullptr && std::memcmp(destination, own, 6) == 0;
}

}  // namespace

uint32_t paPortAuthEnabled()
{
    return paModule_g.systemAuthControl == PA_SYSTEM_ENABLED || pamacIsEnabled() != 0 ? 1 : 0;
}

uint32_t paPortPacketAllowed(uint32_t ifIndex, uint32_t direction, const uint8_t *source,
                             const uint8_t *destination, uint32_t etherType, const switchPktT *)
{
    if (paPortAuthEnabled() == 0)
        return 1;
    if (pamacPortEnabledGet(ifIndex) != 0)
        return pamacPacketAllowed(ifIndex, direction, source, destination);
    if (paModule_g.systemAuthControl != PA_SYSTEM_ENABLED)
        return 1;
    const bool receive = direction == PA_DIRECTION_RECEIVE;
    if ((etherType & 0xffff) == PA_ETHERTYPE_EAPOL && (!receive || eapolToAuthenticator_f(ifIndex, destination)))
        return 1;
    paPortT *port = paPortGet(ifIndex);
    if (port == nullptr || port->role == PA_ROLE_NONE || port->role == PA_ROLE_SUPPLICANT)
        return 1;
    if (port->mode == PA_MODE_SINGLE &&
        (port->portControl == PA_CONTROL_FORCE_AUTH || port->vlanState == PA_VLAN_STATE_GUEST))
        return 1;
    // The unit's own broadcasts reach a multi-supplicant port only while a
    // station on it is authorised.
    if (!receive && port->mode == PA_MODE_MULTI && broadcast_f(destination))
        return port->authorisedCount > 0 || port->portControl == PA_CONTROL_FORCE_AUTH ? 1 : 0;
    uint32_t kind = 0;
    void *record = nullptr;
    if (!receive && port->mode == PA_MODE_MULTI) {
        // Sending asks only whether the station is known: the look-up of a
        // received frame would greet an unknown one from inside the send.
        record = paAttachedSuppFind(ifIndex, destination);
        kind = PA_KIND_ATTACHED;
    } else {
        record = paInstanceLookup(ifIndex, receive ? source : destination, PA_FIND_AUTHENTICATOR, &kind, 0,
                                  nullptr);
    }
    if (record == nullptr) {
        if (port->portControl != PA_CONTROL_FORCE_AUTH)
            return 0;
        if (receive)
            stationAuthorise_f(port, source);
        return 1;
    }
    if (kind == PA_KIND_ATTACHED) {
        if (static_cast<const paAttachedSuppT *>(record)->portStatus != PA_STATUS_AUTHORISED)
            return 0;
        if (receive)
            stationAuthorise_f(port, source);
        return 1;
    }
    if (port->portStatus != PA_STATUS_AUTHORISED)
        return 0;
    if (port->piggyback != 0)
        return 1;
    if (receive)
        return std::memcmp(source, port->suppMac, sizeof port->suppMac) == 0 ? 1 : 0;
    return std::memcmp(destination, port->suppMac, sizeof port->suppMac) == 0 || broadcast_f(destination) ? 1 : 0;
}

void paPortSwitchReprogram(paPortT *port)
{
    if (port->isEth != 0)
        return;
    if (port->mode == PA_MODE_SINGLE)
        paPortHwAuthSet(port, PA_KIND_PORT, port->portStatus, port->authPaeState == PA_AUTH_PAE_FORCEAUTH ? 1 : 0,
                        port->piggyback, port->portControl == PA_CONTROL_FORCE_AUTH ? nullptr : port->suppMac);
    else
        paPortHwAuthSet(port, PA_KIND_ATTACHED, PA_STATUS_UNAUTHORISED, 0, 0, nullptr);
}

void paPortLinkChange(uint32_t ifIndex, uint32_t up)
{
    // A MAC-based port is MAC-based authentication's alone; a VLAN change
    // (ifIndex 0) re-programs both methods' ports.
    if (ifIndex == 0 || pamacPortEnabledGet(ifIndex) != 0)
        pamacLinkChange(ifIndex, up);
    if (ifIndex != 0 && pamacPortEnabledGet(ifIndex) != 0)
        return;
    if (paModule_g.systemAuthControl != PA_SYSTEM_ENABLED)
        return;
    for (paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port)) {
        if (!authenticates_f(port))
            continue;
        const bool changed = ifIndex != 0 && port->ifIndex == ifIndex;
        if (port->mode == PA_MODE_SINGLE && changed) {
            if (up == 0)
                paPortInitialize(port);
            if (port->isEth == 0)
                paGuestVlanApply(port, up != 0 ? 1 : 0);
        }
        if (port->mode == PA_MODE_MULTI && changed && up == 0) {
            for (paAttachedSuppT *attached = paPortAttachedNext(port, nullptr); attached != nullptr;
                 attached = paPortAttachedNext(port, attached))
                paAttachedSuppInitialize(attached);
        }
        paPortSwitchReprogram(port);
    }
}
