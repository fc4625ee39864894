// 802.1X switched on and off for the whole device, the interface-owner
// callback of ports with a role, and EAPOL reception on the CPU Ethernet
// interfaces.
#include "eth.h"
#include "if_table.h"
#include "pamainint.h"

namespace {

// What port authentication registers with the EAPOL hand-off while enabled.
constexpr userEapolFrameHandlersT frameHandlers_f{PA_MODULE_ID, userEapolEapDispatch, paRxStart,       paRxLogoff,
                                                  paRxKey,      paRxAsfAlert,         paRxUnknownType, paRxLengthError};
constexpr userEapolCodeHandlersT codeHandlers_f{PA_MODULE_ID, userEapolRequestDispatch, userEapolResponseDispatch,
                                                paRxSuccess, paRxFailure};
// Every method Request reaches the supplicant, which answers the ones it
// has no method for with a Nak.
constexpr userEapolTypeHandlersT requestHandlers_f{PA_MODULE_ID, paRxReqIdentity, nullptr, nullptr,
                                                   paRxReqChallenge, paRxReqChallenge, paRxReqChallenge,
                                                   paRxReqTunnel};
constexpr userEapolTypeHandlersT responseHandlers_f{PA_MODULE_ID, paRxRespIdentity, paRxResponse, paRxResponse,
                                                    paRxResponse, paRxResponse, nullptr, paRxRespTunnel};
constexpr userEapolBackendHandlersT backendHandlers_f{PA_MODULE_ID, paRadiusChallenge, paRadiusAccept,
                                                      paRadiusReject, nullptr, nullptr, paRadiusTimeout};

bool authenticates_f(const paPortT *port)
{
    return port->role == PA_ROLE_AUTHENTICATOR || port->role == PA_ROLE_BOTH;
}

void enable_f()
{
    paModule_g.systemAuthControl = PA_SYSTEM_ENABLED;
    userEapolFrameRegister(&frameHandlers_f);
    userEapolCodeRegister(&codeHandlers_f);
    userEapolRequestRegister(&requestHandlers_f);
    userEapolResponseRegister(&responseHandlers_f);
    userEapolBackendRegister(&backendHandlers_f);
    for (paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port)) {
        if (port->configuredControl != PA_CONTROL_NEVER_SET)
            port->portControl = port->configuredControl;
        port->userLogoff = 0;
        const bool switchAuth = port->isEth == 0 && authenticates_f(port);
        if (switchAuth)
            pamacPortAddrFlush(port->portNumber);
        if (switchAuth && port->mode == PA_MODE_MULTI)
            paPortHwAuthSet(port, PA_KIND_ATTACHED, PA_STATUS_UNAUTHORISED, 0, 0, nullptr);
        paPortMachinesRun(port, 0);
        if (port->isEth == 0)
            paGuestVlanApply(port, 1);
    }
    for (paAttachedSuppT *attached = paAttachedSuppNext(nullptr); attached != nullptr;
         attached = paAttachedSuppNext(attached)) {
        if (attached->configuredControl != PA_CONTROL_NEVER_SET)
            attached->portControl = attached->configuredControl;
        if (paSuppMacCfgExists(attached) != 0)
            paAttachedSuppMachinesRun(attached->port, attached);
    }
}

void disable_f()
{
    paModuleT &module = paModule_g;
    userEapolFrameDeregister(PA_MODULE_ID);
    userEapolCodeDeregister(PA_MODULE_ID);
    userEapolRequestDeregister(PA_MODULE_ID);
    userEapolResponseDeregister(PA_MODULE_ID);
    userEapolBackendDeregister(PA_MODULE_ID);
    for (paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port)) {
        port->userLogoff = 1;
        module.systemAuthControl = PA_SYSTEM_DISABLED;
        if (port->isEth == 0 && authenticates_f(port)) {
            paGuestVlanApply(port, 0);
            pamacPortAddrFlush(port->portNumber);
            paPortHwAuthSet(port, PA_KIND_PORT, PA_STATUS_AUTHORISED, 1, 1, nullptr);
        }
        // A supplicant port sends its EAPOL-Logoff while 802.1X still counts as on.
        module.systemAuthControl = PA_SYSTEM_ENABLED;
        paPortMachinesRun(port, 0);
        module.systemAuthControl = PA_SYSTEM_DISABLED;
        paPortTimersStop(port);
        port->portControl = PA_CONTROL_FORCE_AUTH;
        paPortMachinesRun(port, 0);
        if (port->vlanMoved != 0) {
            port->vlanState = PA_VLAN_STATE_OWN;
            paVlanRevert(port);
        }
    }
    module.systemAuthControl = PA_SYSTEM_DISABLED;
    // Take the next record before a destroy gives this one back.
    paAttachedSuppT *next = nullptr;
    for (paAttachedSuppT *attached = paAttachedSuppNext(nullptr); attached != nullptr; attached = next) {
        next = paAttachedSuppNext(attached);
        attached->portControl = PA_CONTROL_FORCE_AUTH;
        paAttachedSuppTimersStop(attached);
        if (paSuppMacCfgExists(attached) == 0)
            paAttachedSuppDestroy(attached);
        else
            paAttachedSuppMachinesRun(attached->port, attached);
    }
}

}  // namespace

uint32_t paSystemAuthControlSet(uint32_t enable)
{
    const uint32_t wanted = enable != 0 ? PA_SYSTEM_ENABLED : PA_SYSTEM_DISABLED;
    if (paModule_g.ready == 0 || paModule_g.systemAuthControl == wanted)
        return 0;
    if (enable != 0)
        enable_f();
    else
        disable_f();
    return 1;
}

void paIfStateCallback(uint32_t newStatus, uint32_t, uint32_t ifIndex, uint32_t)
{
    paPortT *port = paPortGet(ifIndex);
    if (port == nullptr)
        return;
    paPortMachinesRun(port, 0);
    paAttachedSuppT *next = nullptr;
    for (paAttachedSuppT *attached = paPortAttachedNext(port, nullptr); attached != nullptr; attached = next) {
        next = paPortAttachedNext(port, attached);
        if (newStatus == IF_STATUS_DOWN && paSuppMacCfgExists(attached) == 0 && attached->mibReset == PA_ON)
            paAttachedSuppDestroy(attached);
        else
            paAttachedSuppMachinesRun(port, attached);
    }
}

uint32_t paEthEapolAttach(paPortT *port)
{
    uint32_t unit = 0;
    if (port->isEth == 0 || ethGetIndexByIfIndex(port->ifIndex, &unit) == 0)
        return 0;
    ethProtocolAttachT request{};
    request.instance = unit;
    request.userData = port->ifIndex;
    request.moduleId = PA_MODULE_ID;
    request.typeValue = &PA_ETHERTYPE_EAPOL;
    request.encapsulation = ETH_ENCAP_ETHII;
    // The hand-off reads from the EAPOL header on: ETH strips the link
    // header on receive and builds it on send.
    request.buildHeader = 1;
    request.ownSourceAddress = 1;
    request.receive = userEapolEthProcess;
    ethProtocolAttach(&request);
    if (request.result != ETH_ATTACH_OK)
        return 0;
    port->ethSlot = request.encapsulation;
    ethMulticastAddressAdd(PA_PAE_GROUP_ADDRESS, unit);
    return 1;
}

uint32_t paEthEapolDetach(paPortT *port)
{
    uint32_t unit = 0;
    if (port->isEth == 0 || ethGetIndexByIfIndex(port->ifIndex, &unit) == 0)
        return 0;
    ethProtocolDetach(port->ethSlot, unit);
    // Each attach added the group address once: the pair leaves the filter as it was.
    ethMulticastAddressDelete(PA_PAE_GROUP_ADDRESS, unit);
    return 1;
}
