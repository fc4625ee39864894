// EAPOL frames from a supplicant turned into the inputs of the
// authenticator machines: the record the frame is for (the port, or the
// attached supplicant of a multi-supplicant port) is found, the frame
// counted, what the machines need stored and the machines run.
#include <cstring>

#include "pastate_int.h"
#include "sys.h"

namespace {

constexpr uint32_t EAP_TYPE_HEADER_f = 5;  // code, identifier, length, type
constexpr uint32_t IDENTIFIER_OFFSET_f = 5;  // from the EAPOL header
constexpr uint8_t UNSOLICITED_VERSION_f = 1;
constexpr uint32_t RANDOM_ID_MAX_f = 255;
constexpr uint8_t EAP_TYPE_IDENTITY_f = 1;

void counted_f(paAuthStatsT *stats, uint32_t *counter, const uint8_t *eapol, const uint8_t *source)
{
    ++stats->eapolFramesRx;
    if (counter != nullptr)
        ++*counter;
    stats->lastEapolFrameVersion = eapol[0];
    if (source != nullptr)
        std::memcpy(stats->lastEapolFrameSource, source, sizeof stats->lastEapolFrameSource);
}

// A frame of the port kind counts its source; of an attached supplicant
// the source goes to the port's record.
void countedPort_f(paPortT *port, uint32_t paAuthStatsT::*counter, const uint8_t *eapol, const uint8_t *source)
{
    counted_f(&port->authStats, counter != nullptr ? &(port->authStats.*counter) : nullptr, eapol, source);
}

void countedAttached_f(paAttachedSuppT *attached, uint32_t paAuthStatsT::*counter, const uint8_t *eapol,
                       const uint8_t *source)
{
    counted_f(&attached->authStats, counter != nullptr ? &(attached->authStats.*counter) : nullptr, eapol, nullptr);
    std::memcpy(attached->port->authStats.lastEapolFrameSource, source, 6);
}

// The EAP packet of a frame when the frame holds all of it, else null.
const uint8_t *eapOf_f(const switchPktT *packet, const uint8_t *eapol, uint32_t header)
{
    if (packet->length < PA_EAPOL_HEADER_SIZE + header)
        return nullptr;
    const uint8_t *eap = eapol + PA_EAPOL_HEADER_SIZE;
    uint32_t length = paEapLength(eap);
    if (length < header || PA_EAPOL_HEADER_SIZE + length > packet->length)
        return nullptr;
    return eap;
}

// 1 while the instance's backend waits for the server's answer.
template <class R>
uint32_t requestOutstanding_f(const R *r)
{
    return r->backendState == PA_BACKEND_RESPONSE && r->sessionId != PA_SESSION_NONE;
}

template <class R>
void start_f(R *r)
{
    // A Start while an Access-Request is out would abort it, and the
    // supplicant's next Response would send another: a Start loop would
    // keep the server busy. The Start is counted and dropped; the answer
    // or the server timeout comes first.
    if (requestOutstanding_f(r)) {
        ++paStartsDropped_g;
        return;
    }
    r->eapStart = 1;
    paSmMachinesRun(r);
}

template <class R>
void logoff_f(R *r)
{
    r->eapLogoff = 1;
    paSmLogoffLog(r);
    paSmMachinesRun(r);
}

template <class R>
void respIdentity_f(R *r, const uint8_t *eap, const uint8_t *source)
{
    uint32_t length = paEapLength(eap);
    if (eap[1] == r->currentId)
        r->rxRespId = 1;
    if (paBufferSave(&r->suppResponse, eap, length) != 0)
        return;
    uint32_t nameLength = length - EAP_TYPE_HEADER_f;
    if (nameLength > PA_USER_NAME_MAX)
        nameLength = 0;
    std::memcpy(r->identity, eap + EAP_TYPE_HEADER_f, nameLength);
    r->identity[nameLength] = '\0';
    if (paSmKind(r) == PA_KIND_PORT)
        std::memcpy(r->suppMac, source, sizeof r->suppMac);
    paSmMachinesRun(r);
}

template <class R>
void response_f(R *r, const uint8_t *eap)
{
    if (eap[1] == r->currentId)
        r->rxResp = 1;
    // Kept even when the identifier does not match.
    paBufferSave(&r->suppResponse, eap, paEapLength(eap));
    paSmMachinesRun(r);
}

// An unknown station on a multi-supplicant port that is not auto: an
// EAPOL-Start is answered with the canned result of the port's control.
void cannedAnswer_f(paPortT *port, uint32_t control, const uint8_t *mac, const switchPktT *packet,
                    const uint8_t *eapol)
{
    uint8_t identifier = packet->length > IDENTIFIER_OFFSET_f ? eapol[IDENTIFIER_OFFSET_f] : 0;
    uint8_t code = control == PA_CONTROL_FORCE_AUTH ? PA_EAP_CODE_SUCCESS : PA_EAP_CODE_FAILURE;
    uint32_t trace = paPacketTraceOn(port->debugFlags);
    if (trace)
        paTraceRx(port->ifIndex, PA_FIND_AUTHENTICATOR, packet, eapol);
    userEapolEapResultSend(port->ifIndex, port->ethSlot, mac, identifier, code, port->eapolVersion);
    if (trace)
        paTraceTx(port->ifIndex, PA_FIND_AUTHENTICATOR, mac, port->eapolVersion, code, 0, identifier,
                  PA_EAP_HEADER_SIZE);
}

// The PACKET trace of a frame received for a record.
void rxTrace_f(const void *record, uint32_t kind, uint32_t ifIndex, const switchPktT *packet, const uint8_t *eapol)
{
    uint8_t flags = kind == PA_KIND_PORT ? static_cast<const paPortT *>(record)->debugFlags
                                         : static_cast<const paAttachedSuppT *>(record)->debugFlags;
    if (paPacketTraceOn(flags))
        paTraceRx(ifIndex, PA_FIND_AUTHENTICATOR, packet, eapol);
}

}  // namespace

void *paInstanceLookupPacket(uint32_t ifIndex, const uint8_t *mac, uint32_t direction, uint32_t *kind,
                             uint32_t create, const uint8_t *eapol, const switchPktT *packet)
{
    paPortT *port = paPortGet(ifIndex);
    if (port == nullptr || port->role == PA_ROLE_NONE)
        return nullptr;
    *kind = PA_KIND_PORT;
    if (direction == PA_FIND_SUPPLICANT)
        return port->role == PA_ROLE_AUTHENTICATOR ? nullptr : port;
    if (port->role == PA_ROLE_SUPPLICANT)
        return nullptr;
    if (port->mode != PA_MODE_MULTI)
        return port;
    *kind = PA_KIND_ATTACHED;
    if (paAttachedSuppT *attached = paAttachedSuppFind(ifIndex, mac))
        return attached;
    uint32_t control = paSmControl(port->portControl);
    if (control != PA_CONTROL_AUTO) {
        if (eapol != nullptr && packet != nullptr)
            cannedAnswer_f(port, control, mac, packet, eapol);
        return nullptr;
    }
    if (paModule_g.attachedSuppCount >= PA_ATTACHED_SUPP_MAX || (mac[0] & 1) != 0)
        return nullptr;
    if (!create) {
        uint8_t identifier = paModule_g.idToggle ? static_cast<uint8_t>(sysRandomGet(RANDOM_ID_MAX_f)) : 0;
        userEapolIdentityRequestSend(ifIndex, port->ethSlot, mac, identifier, 0, nullptr, UNSOLICITED_VERSION_f);
        if (paPacketTraceOn(port->debugFlags))
            paTraceTx(ifIndex, PA_FIND_AUTHENTICATOR, mac, UNSOLICITED_VERSION_f, PA_EAP_CODE_REQUEST,
                      EAP_TYPE_IDENTITY_f, identifier, EAP_TYPE_HEADER_f);
        return nullptr;
    }
    paAttachedSuppT *attached = paAttachedSuppCreate(ifIndex, mac);
    if (attached == nullptr) {
        paInternalError("paevent", __LINE__, PA_ERROR_ATTACHED_CREATE);
        return nullptr;
    }
    paAttAuthPaeRun(attached, 0);
    paAttReauthTimerRun(attached, 0);
    paAttBackendRun(attached, 0);
    return attached;
}

void *paInstanceLookup(uint32_t ifIndex, const uint8_t *mac, uint32_t direction, uint32_t *kind, uint32_t create,
                       const uint8_t *eapol)
{
    return paInstanceLookupPacket(ifIndex, mac, direction, kind, create, eapol, nullptr);
}

void paRxStart(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    uint32_t kind = 0;
    void *record = paInstanceLookupPacket(ifIndex, packet->srcMac, PA_FIND_AUTHENTICATOR, &kind, 1, eapol, packet);
    if (record == nullptr)
        return;
    rxTrace_f(record, kind, ifIndex, packet, eapol);
    if (kind == PA_KIND_PORT) {
        auto *port = static_cast<paPortT *>(record);
        countedPort_f(port, &paAuthStatsT::eapolStartFramesRx, eapol, packet->srcMac);
        start_f(port);
    } else {
        auto *attached = static_cast<paAttachedSuppT *>(record);
        countedAttached_f(attached, &paAuthStatsT::eapolStartFramesRx, eapol, packet->srcMac);
        start_f(attached);
    }
}

void paRxLogoff(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    uint32_t kind = 0;
    void *record = paInstanceLookup(ifIndex, packet->srcMac, PA_FIND_AUTHENTICATOR, &kind, 0, nullptr);
    if (record == nullptr)
        return;
    rxTrace_f(record, kind, ifIndex, packet, eapol);
    if (kind == PA_KIND_PORT) {
        auto *port = static_cast<paPortT *>(record);
        countedPort_f(port, &paAuthStatsT::eapolLogoffFramesRx, eapol, packet->srcMac);
        logoff_f(port);
    } else {
        auto *attached = static_cast<paAttachedSuppT *>(record);
        countedAttached_f(attached, &paAuthStatsT::eapolLogoffFramesRx, eapol, packet->srcMac);
        logoff_f(attached);
    }
}

void paRxKey(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    // Keys are neither used nor sent: the frame is only counted.
    paPortT *port = paPortGet(ifIndex);
    if (port == nullptr || port->role == PA_ROLE_NONE)
        return;
    if (paPacketTraceOn(port->debugFlags))
        paTraceRx(ifIndex, port->role == PA_ROLE_SUPPLICANT ? PA_FIND_SUPPLICANT : PA_FIND_AUTHENTICATOR, packet,
                  eapol);
    if (port->role == PA_ROLE_SUPPLICANT) {
        ++port->suppStats.eapolFramesRx;
        port->suppStats.lastEapolFrameVersion = eapol[0];
        std::memcpy(port->suppStats.lastEapolFrameSource, packet->srcMac, 6);
    } else if (port->mode != PA_MODE_MULTI) {
        countedPort_f(port, nullptr, eapol, packet->srcMac);
    } else if (paAttachedSuppT *attached = paAttachedSuppFind(ifIndex, packet->srcMac)) {
        countedAttached_f(attached, nullptr, eapol, packet->srcMac);
    }
}

void paRxAsfAlert(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    uint32_t kind = 0;
    void *record = paInstanceLookup(ifIndex, packet->srcMac, PA_FIND_AUTHENTICATOR, &kind, 0, nullptr);
    if (record == nullptr)
        return;
    rxTrace_f(record, kind, ifIndex, packet, eapol);
    if (kind == PA_KIND_PORT)
        countedPort_f(static_cast<paPortT *>(record), nullptr, eapol, packet->srcMac);
    else
        countedAttached_f(static_cast<paAttachedSuppT *>(record), nullptr, eapol, packet->srcMac);
}

namespace {

// The counter of a frame the authenticator could not take: the
// supplicant's of a supplicant-only port, the port's, or the attached
// supplicant's.
void errorCount_f(uint32_t ifIndex, const switchPktT *packet, uint32_t paAuthStatsT::*authCounter,
                         uint32_t paSuppStatsT::*suppCounter)
{
    paPortT *port = paPortGet(ifIndex);
    if (port == nullptr || port->role == PA_ROLE_NONE)
        return;
    if (port->role == PA_ROLE_SUPPLICANT)
        ++(port->suppStats.*suppCounter);
    else if (port->mode != PA_MODE_MULTI)
        ++(port->authStats.*authCounter);
    else if (paAttachedSuppT *attached = paAttachedSuppFind(ifIndex, packet->srcMac))
        ++(attached->authStats.*authCounter);
}

}  // namespace

void paRxUnknownType(uint32_t ifIndex, switchPktT *packet, const uint8_t *)
{
    errorCount_f(ifIndex, packet, &paAuthStatsT::invalidEapolFramesRx, &paSuppStatsT::invalidEapolFramesRx);
}

void paRxLengthError(uint32_t ifIndex, switchPktT *packet)
{
    errorCount_f(ifIndex, packet, &paAuthStatsT::eapLengthErrorFramesRx, &paSuppStatsT::eapLengthErrorFramesRx);
}

void paRxRespIdentity(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    const uint8_t *eap = eapOf_f(packet, eapol, EAP_TYPE_HEADER_f);
    if (eap == nullptr) {
        paRxLengthError(ifIndex, packet);
        return;
    }
    uint32_t kind = 0;
    void *record = paInstanceLookup(ifIndex, packet->srcMac, PA_FIND_AUTHENTICATOR, &kind, 1, nullptr);
    if (record == nullptr)
        return;
    rxTrace_f(record, kind, ifIndex, packet, eapol);
    if (kind == PA_KIND_PORT) {
        auto *port = static_cast<paPortT *>(record);
        countedPort_f(port, &paAuthStatsT::eapolRespIdFramesRx, eapol, packet->srcMac);
        respIdentity_f(port, eap, packet->srcMac);
    } else {
        auto *attached = static_cast<paAttachedSuppT *>(record);
        countedAttached_f(attached, &paAuthStatsT::eapolRespIdFramesRx, eapol, packet->srcMac);
        respIdentity_f(attached, eap, packet->srcMac);
    }
}

namespace {

void responseOf_f(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol, const uint8_t *eap)
{
    uint32_t kind = 0;
    void *record = paInstanceLookup(ifIndex, packet->srcMac, PA_FIND_AUTHENTICATOR, &kind, 0, nullptr);
    if (record == nullptr)
        return;
    rxTrace_f(record, kind, ifIndex, packet, eapol);
    if (kind == PA_KIND_PORT) {
        auto *port = static_cast<paPortT *>(record);
        countedPort_f(port, &paAuthStatsT::eapolRespFramesRx, eapol, packet->srcMac);
        response_f(port, eap);
    } else {
        auto *attached = static_cast<paAttachedSuppT *>(record);
        countedAttached_f(attached, &paAuthStatsT::eapolRespFramesRx, eapol, packet->srcMac);
        response_f(attached, eap);
    }
}

}  // namespace

void paRxResponse(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    const uint8_t *eap = eapOf_f(packet, eapol, PA_EAP_HEADER_SIZE);
    if (eap == nullptr) {
        paRxLengthError(ifIndex, packet);
        return;
    }
    responseOf_f(ifIndex, packet, eapol, eap);
}

void paRxRespTunnel(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol, const uint8_t *)
{
    // The hand-off's EAP packet is the frame's: checked against it here.
    paRxResponse(ifIndex, packet, eapol);
}
