// EAP packets from an authenticator to a port acting as supplicant: each
// is counted in the port's supplicant statistics, stored and handed to the
// port's machines.
#include <cstring>

#include "pastate_int.h"
#include "pasuppint.h"

namespace {

paPortT *port_f(uint32_t ifIndex, const switchPktT *packet, const uint8_t *eapol)
{
    uint32_t kind = 0;
    auto *port = static_cast<paPortT *>(
        paInstanceLookup(ifIndex, packet->srcMac, PA_FIND_SUPPLICANT, &kind, 0, nullptr));
    if (port == nullptr)
        return nullptr;
    if (paPacketTraceOn(port->debugFlags))
        paTraceRx(ifIndex, PA_FIND_SUPPLICANT, packet, eapol);
    ++port->suppStats.eapolFramesRx;
    port->suppStats.lastEapolFrameVersion = eapol[0];
    std::memcpy(port->suppStats.lastEapolFrameSource, packet->srcMac, 6);
    return port;
}

// The EAP packet when the frame holds all of it, else null (counted as a
// length error).
const uint8_t *eap_f(paPortT *port, const switchPktT *packet, const uint8_t *eapol)
{
    const uint8_t *eap = eapol + PA_EAPOL_HEADER_SIZE;
    if (packet->length < PA_EAPOL_HEADER_SIZE + PA_EAP_HEADER_SIZE ||
        PA_EAPOL_HEADER_SIZE + paEapLength(eap) > packet->length || paEapLength(eap) < PA_EAP_HEADER_SIZE) {
        ++port->suppStats.eapLengthErrorFramesRx;
        return nullptr;
    }
    return eap;
}

void resultLog_f(paPortT *port, uint32_t number, const uint8_t *authenticator)
{
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(port->ifIndex, name);
    const char *user = paSuppLogUserName(port);
    paLogMessage("paevent", __LINE__, PA_LOG_SUBTYPE_SUPP, PA_LOG_SEVERITY_NOTICE, number, name, paNameWidth(name),
                 user, authenticator);
}

void request_f(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    paPortT *port = port_f(ifIndex, packet, eapol);
    if (port == nullptr)
        return;
    const uint8_t *eap = eap_f(port, packet, eapol);
    if (eap == nullptr)
        return;
    ++port->suppStats.eapolReqFramesRx;
    port->reqAuth = 1;
    port->receivedId = eap[1];
    paBufferSave(&port->suppRequest, eap, paEapLength(eap));
    paPortMachinesRun(port, 0);
}

}  // namespace

void paRxReqIdentity(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    paPortT *port = port_f(ifIndex, packet, eapol);
    if (port == nullptr)
        return;
    const uint8_t *eap = eap_f(port, packet, eapol);
    if (eap == nullptr)
        return;
    ++port->suppStats.eapolReqIdFramesRx;
    port->reqId = 1;
    port->receivedId = eap[1];
    paPortMachinesRun(port, 0);
}

void paRxReqChallenge(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    request_f(ifIndex, packet, eapol);
}

void paRxReqTunnel(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol, const uint8_t *)
{
    request_f(ifIndex, packet, eapol);
}

void paRxSuccess(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    paPortT *port = port_f(ifIndex, packet, eapol);
    if (port == nullptr)
        return;
    port->eapSuccess = 1;
    resultLog_f(port, PA_MSG_SUPP_AUTH_SUCCESS, packet->srcMac);
    paPortMachinesRun(port, 0);
}

void paRxFailure(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    paPortT *port = port_f(ifIndex, packet, eapol);
    if (port == nullptr)
        return;
    port->eapFail = 1;
    resultLog_f(port, PA_MSG_SUPP_AUTH_FAILURE, packet->srcMac);
    paPortMachinesRun(port, 0);
}
