// The Access-Requests of port authentication: a user name and password
// (MAC-based authentication) or an EAP packet with its State (802.1X),
// with the port and the supplicant's MAC address as Calling-Station-Id.
#include <cstring>

#include "ip.h"
#include "mono.h"
#include "userradint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t MAC_SIZE_f = 6;
constexpr uint32_t EAP_PIECE_f = 253;
// What an EAP request carries besides its EAP-Message pieces and State:
// the header, User-Name, NAS-Port, NAS-Port-Type, NAS-IP-Address,
// Calling-Station-Id and Message-Authenticator at their largest.
constexpr uint32_t EAP_OVERHEAD_f = RADIUS_HEADER_SIZE + (2 + RADIUS_TEXT_MAX) + 3 * 6 + (2 + 17) + 18;

bool macGiven_f(const uint8_t *mac)
{
    if (mac == nullptr)
        return false;
    for (uint32_t i = 0; i < MAC_SIZE_f; ++i)
        if (mac[i] != 0)
            return true;
    return false;
}

// The request's common fields; nullptr when the name does not fit.
radiusRequestT *portRequest_f(const char *name, uint32_t owner, uintptr_t ownerContext, uint32_t nasPort,
                              uint32_t nasPortType, const uint8_t *mac, radiusCompletionT completion,
                              uintptr_t completionArg)
{
    radiusRequestT *request = radiusRequestNew();
    if (request == nullptr)
        return nullptr;
    const size_t nameLength = name != nullptr ? strnlen(name, RADIUS_TEXT_MAX + 1) : 0;
    std::memcpy(request->userName, name, nameLength);
    request->code = RADIUS_CODE_ACCESS_REQUEST;
    request->owner = owner;
    request->ownerContext = ownerContext;
    request->nasPort = nasPort;
    request->nasPortType = nasPortType;
    request->completion = completion;
    request->completionArg = completionArg;
    if (macGiven_f(mac)) {
        std::memcpy(request->mac, mac, MAC_SIZE_f);
        utlSprint(request->callingStationId, "%E", mac);
    }
    return request;
}

// A copy of `length` bytes in a pool buffer of the request's own.
uint8_t *bufferCopy_f(const uint8_t *data, uint32_t length)
{
    auto *buffer = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (buffer != nullptr)
        std::memcpy(buffer, data, length);
    return buffer;
}

}  // namespace

uint32_t radiusPapRequestSend(const char *name, const char *password, uint32_t authType, uint32_t owner,
                              uintptr_t ownerContext, uint32_t nasPort, uint32_t nasPortType, const uint8_t *mac,
                              radiusCompletionT completion, uintptr_t completionArg)
{
    radiusServerT *server = radiusServerNext(nullptr, RADIUS_KIND_AUTH, 1);
    if (server == nullptr)
        return RADIUS_SEND_NO_SERVER;
    const size_t nameLength = name != nullptr ? strnlen(name, RADIUS_TEXT_MAX + 1) : 0;
    const size_t passwordLength = password != nullptr ? strnlen(password, RADIUS_TEXT_MAX + 1) : 0;
    if (nameLength > RADIUS_TEXT_MAX || passwordLength > RADIUS_TEXT_MAX)
        return RADIUS_SEND_TOO_LONG;
    radiusRequestT *request =
        portRequest_f(name, owner, ownerContext, nasPort, nasPortType, mac, completion, completionArg);
    // No record left: as good as no server, which the caller handles.
    if (request == nullptr)
        return RADIUS_SEND_NO_SERVER;
    // Port authentication answers no challenge: its requests are PAP.
    (void)authType;
    if (passwordLength > 0)
        std::memcpy(request->password, password, passwordLength);
    request->passwordLength = static_cast<uint32_t>(passwordLength);
    request->server = server;
    radiusRequestSend(request);
    return RADIUS_SEND_OK;
}

uint32_t radiusEapRequestSend(const char *name, uint32_t owner, uintptr_t ownerContext, uint32_t nasPort,
                              uint32_t nasPortType, uintptr_t eapContext, const uint8_t *mac, uint32_t eapLength,
                              const uint8_t *eapPacket, const uint8_t *state, uint32_t stateLength,
                              radiusCompletionT completion, uintptr_t completionArg)
{
    radiusServerT *server = radiusServerNext(nullptr, RADIUS_KIND_AUTH, 1);
    if (server == nullptr)
        return RADIUS_SEND_NO_SERVER;
    const size_t nameLength = name != nullptr ? strnlen(name, RADIUS_TEXT_MAX + 1) : 0;
    if (state == nullptr)
        stateLength = 0;
    if (eapPacket == nullptr)
        eapLength = 0;
    // The whole request must fit one datagram, the State one attribute.
    const uint32_t pieces = (eapLength + EAP_PIECE_f - 1) / EAP_PIECE_f;
    if (nameLength > RADIUS_TEXT_MAX || stateLength > EAP_PIECE_f ||
        EAP_OVERHEAD_f + eapLength + 2 * pieces + 2 + stateLength > IP_UDP_SEND_MAX)
        return RADIUS_SEND_TOO_LONG;
    radiusRequestT *request =
        portRequest_f(name, owner, ownerContext, nasPort, nasPortType, mac, completion, completionArg);
    // No record left: as good as no server, which the caller handles.
    if (request == nullptr)
        return RADIUS_SEND_NO_SERVER;
    request->eap = 1;
    request->eapContext = eapContext;
    if (eapLength > 0) {
        request->eapPacket = bufferCopy_f(eapPacket, eapLength);
        request->eapLength = request->eapPacket != nullptr ? eapLength : 0;
    }
    if (stateLength > 0) {
        request->state = bufferCopy_f(state, stateLength);
        request->stateLength = request->state != nullptr ? stateLength : 0;
    }
    request->server = server;
    radiusRequestSend(request);
    return RADIUS_SEND_OK;
}
