// MAC-based supplicant records: creation with a copy of the port's
// defaults, learning from traffic within the device's limit, and removal
// (off the port's list, counted out, then destroyed).
#include <cstring>

#include "pamacint.h"
#include "userrad.h"

namespace {

// A station's own address: not a group address, and not all zeros (the
// MIB's key of a port's default row).
bool individual_f(const uint8_t *mac)
{
    constexpr uint8_t zero[6] = {};
    return (mac[0] & 0x01) == 0 && std::memcmp(mac, zero, sizeof zero) != 0;
}

void suppFill_f(pamacSuppT *supp, pamacPortT *port, const uint8_t *mac, uint32_t configured)
{
    std::memcpy(supp->mac, mac, sizeof supp->mac);
    supp->interface = port->interface;
    supp->port = port;
    pamacSuppDefaultsCopy(port, supp);
    supp->configured = configured;
    supp->trafficStart = configured != 0 ? 0 : 1;
    supp->debugFlags = port->debugFlags;
    supp->authPaeState = PAMAC_AUTH_INITIALISE;
    supp->backendState = PAMAC_BACKEND_INITIALISE;
    supp->authPortStatus = PA_STATUS_UNAUTHORISED;
    supp->portMode = PA_CONTROL_NEVER_SET;
    supp->sessionId = PA_SESSION_NONE;
    supp->reason = PA_REASON_NEVER;
}

}  // namespace

pamacSuppT *pamacSuppCreate(pamacPortT *port, const uint8_t *mac, uint32_t configured)
{
    if (port == nullptr || mac == nullptr)
        return nullptr;
    if (pamacSuppT *existing = pamacSuppFind(port, mac))
        return existing;
    auto *supp = static_cast<pamacSuppT *>(utlFreeListGetZeroed(&pamacModule_g.suppFree));
    if (supp == nullptr)
        return nullptr;
    // A supplicant without its RADIUS session could never be asked for.
    supp->radiusSession = radiusAMCreate(PA_MODULE_ID, port->ifIndex, port->ifIndex, PA_NAS_PORT_TYPE_ETHERNET, 0, 1,
                                         PAMAC_RADIUS_PREFIX);
    if (supp->radiusSession == nullptr) {
        utlFreeListPut(&pamacModule_g.suppFree, supp);
        return nullptr;
    }
    suppFill_f(supp, port, mac, configured);
    pamacSuppTimersInit(supp);
    utlListAdd(port->supplicants, reinterpret_cast<uintptr_t>(supp));
    if (++pamacModule_g.suppCount == PAMAC_SUPP_MAX)
        pamacLogMessage(__LINE__, PAMAC_LOG_SUBTYPE, 3, PAMAC_MSG_SUPP_LIMIT, PAMAC_NAME);
    return supp;
}

void pamacSuppDestroy(pamacSuppT *supp)
{
    pamacSuppTimersStop(supp);
    if (supp->sessionId != PA_SESSION_NONE) {
        radiusRequestCancel(PA_MODULE_ID, supp->sessionId);
        supp->sessionId = PA_SESSION_NONE;
    }
    pamacPortT *port = supp->port;
    if (supp->authPortStatus == PA_STATUS_AUTHORISED) {
        supp->reason = PA_REASON_ADMIN_RESET;
        supp->authPortStatus = PA_STATUS_UNAUTHORISED;
        if (port->authorisedCount != 0)
            --port->authorisedCount;
        if (port->isEth == 0) {
            supp->preVlan = pamacPortVlanGet(port);
            if (port->authorisedCount == 0)
                pamacPortVlanRelease(port);
            supp->postVlan = pamacPortVlanGet(port);
        }
        pamacLogUnauth(supp);
    }
    if (port->isEth == 0)
        pamacPortAuthMacRemove(port->portNumber, supp->mac);
    if (supp->radiusSession != nullptr)
        radiusAMDestroy(supp->radiusSession);
    supp->radiusSession = nullptr;
    utlFreeListPut(&pamacModule_g.suppFree, supp);
}

void pamacSuppRemove(pamacSuppT *supp)
{
    utlListSortedRemove(supp->port->supplicants, reinterpret_cast<uintptr_t>(supp->mac));
    if (pamacModule_g.suppCount != 0)
        --pamacModule_g.suppCount;
    pamacSuppDestroy(supp);
}

uint32_t pamacPortSuppRemoveAll(pamacPortT *port)
{
    while (auto *supp = reinterpret_cast<pamacSuppT *>(utlListGetFirst(port->supplicants)))
        pamacSuppRemove(supp);
    return 1;
}

pamacSuppT *pamacSuppFindOrLearn(uint32_t ifIndex, const uint8_t *mac)
{
    pamacPortT *port = pamacPortFind(ifIndex);
    if (port == nullptr || port->enabled == 0)
        return nullptr;
    if (pamacSuppT *supp = pamacSuppFind(port, mac))
        return supp;
    if (port->portControl != PA_CONTROL_AUTO || pamacModule_g.suppCount >= PAMAC_SUPP_MAX || !individual_f(mac))
        return nullptr;
    pamacSuppT *supp = pamacSuppCreate(port, mac, 0);
    if (supp == nullptr) {
        pamacInternalError(__LINE__, PAMAC_ERROR_CREATE);
        return nullptr;
    }
    pamacSuppMachinesRun(supp);
    return supp;
}
