// The MAC-based frame filter of an enabled interface: a frame passes only
// for an authorised supplicant (or on a force-authorised port); an unknown
// individual address on an auto port becomes a supplicant and starts its
// authentication.
#include <cstring>

#include "pamacint.h"

namespace {

bool broadcast_f(const uint8_t *mac)
{
    constexpr uint8_t all[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    return std::memcmp(mac, all, sizeof all) == 0;
}

bool portForceAuthorised_f(uint32_t ifIndex)
{
    const pamacPortT *port = pamacPortFind(ifIndex);
    return port != nullptr && port->portControl == PA_CONTROL_FORCE_AUTH;
}

uint32_t receiveAllowed_f(uint32_t ifIndex, const uint8_t *source)
{
    pamacSuppT *supp = pamacSuppFindOrLearn(ifIndex, source);
    if (supp == nullptr) {
        if (!portForceAuthorised_f(ifIndex))
            return 0;
        pamacPortAuthSet(pamacPortFind(ifIndex), 1, 0, source);
        return 1;
    }
    pamacSuppActivity(supp);
    if (supp->authPortStatus != PA_STATUS_AUTHORISED)
        return 0;
    pamacPortAuthSet(supp->port, 1, supp->authPaeState == PAMAC_AUTH_FORCEAUTH ? 1 : 0, source);
    return 1;
}

}  // namespace

uint32_t pamacPacketAllowed(uint32_t ifIndex, uint32_t receive, const uint8_t *source, const uint8_t *destination)
{
    if (pamacModule_g.systemAuthControl != PA_SYSTEM_ENABLED)
        return 1;
    if (receive != 0)
        return receiveAllowed_f(ifIndex, source);
    if (broadcast_f(destination))
        return 1;
    const pamacSuppT *supp = pamacSuppFindOrLearn(ifIndex, destination);
    if (supp != nullptr)
        return supp->authPortStatus == PA_STATUS_AUTHORISED ? 1 : 0;
    return portForceAuthorised_f(ifIndex) ? 1 : 0;
}

void pamacSuppActivity(pamacSuppT *supp)
{
    if (supp->authPaeState == PAMAC_AUTH_DISCONNECTED) {
        supp->trafficStart = 1;
        pamacAuthPaeRun(supp, 0);
        return;
    }
    if (supp->port->isEth != 0 && supp->authPortStatus == PA_STATUS_AUTHORISED &&
        supp->authPaeState != PAMAC_AUTH_FORCEAUTH)
        pamacFdbTimerStart(supp);
}
