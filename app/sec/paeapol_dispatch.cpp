// The dispatchers of a received EAPOL frame: by EAPOL packet type to the
// frame handlers, by EAP code to the code handlers, by EAP type to the
// Request and Response handlers. Every length comes from the frame, so each
// dispatcher checks it against the bytes received before a handler sees it:
// a body beyond the received bytes or an EAP length beyond the body goes to
// the invalid-frame handler and no further.
#include "paeapol.h"

#include "utl_wire.h"

namespace {

// The EAP type lengths accepted, by type; a zero maximum is a type not taken.
struct typeRangeT {
    uint8_t type;
    uint16_t requestMin, requestMax;
    uint16_t responseMin, responseMax;
};
constexpr uint16_t L_MAX = USER_EAP_LENGTH_MAX;
constexpr typeRangeT TYPE_RANGES[] = {
    {USER_EAP_TYPE_IDENTITY, 5, L_MAX, 5, L_MAX},
    {USER_EAP_TYPE_NOTIFICATION, 5, L_MAX, 5, L_MAX},
    {USER_EAP_TYPE_NAK, 0, 0, 6, 6},
    {USER_EAP_TYPE_MD5, 8, L_MAX, 22, L_MAX},
    {USER_EAP_TYPE_OTP, 6, L_MAX, 11, L_MAX},
    {USER_EAP_TYPE_GTC, 6, L_MAX, 6, L_MAX},
    {USER_EAP_TYPE_TLS, 6, L_MAX, 6, L_MAX},
    {USER_EAP_TYPE_TTLS, 6, L_MAX, 6, L_MAX},
    {USER_EAP_TYPE_PEAP, 6, L_MAX, 6, L_MAX},
};
// A Request of a method type the table does not name: taken by the
// TLS-family (default) handler, so that a supplicant can refuse it with a
// Nak. A Response of such a type is not taken.
constexpr typeRangeT OTHER_REQUEST_RANGE = {0, 5, L_MAX, 0, 0};
constexpr uint16_t KEY_BODY_MIN = 45;
constexpr uint16_t ASF_BODY_MIN = 1;
constexpr uint32_t EAP_TYPE_OFFSET = 4;

uint32_t bodyLength_f(const uint8_t *eapol)
{
    return UtlWireGetU16(eapol + 2);
}

// True when the frame holds its EAPOL header and the whole body it claims.
bool bodyHeld_f(switchPktT *packet, const uint8_t *eapol)
{
    return packet != nullptr && eapol != nullptr && packet->length >= USER_EAPOL_HEADER_SIZE &&
           bodyLength_f(eapol) <= packet->length - USER_EAPOL_HEADER_SIZE;
}

enum class eapFitT { sound, beyond, other };

// How the EAP packet of a held body fits it: sound when its length is the
// body's, beyond when it claims more than the body (or the body cannot hold
// an EAP header).
eapFitT eapFit_f(switchPktT *packet, const uint8_t *eapol)
{
    if (!bodyHeld_f(packet, eapol))
        return eapFitT::other;
    const uint32_t body = bodyLength_f(eapol);
    if (body < USER_EAP_HEADER_SIZE)
        return eapFitT::beyond;
    const uint32_t eapLength = UtlWireGetU16(eapol + USER_EAPOL_HEADER_SIZE + 2);
    if (eapLength > body)
        return eapFitT::beyond;
    return eapLength == body ? eapFitT::sound : eapFitT::other;
}

void invalid_f(uint32_t position, uint32_t ifIndex, switchPktT *packet)
{
    const userEapolFrameHandlersT &entry = userEapolFrameTable_g[position];
    if (entry.key != 0 && entry.invalid != nullptr)
        entry.invalid(ifIndex, packet);
}

void call_f(userEapolFrameFnT handler, uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    if (handler != nullptr)
        handler(ifIndex, packet, eapol);
}

// The frame handler of a packet type with a bounded body, or the invalid one.
void bounded_f(uint32_t position, userEapolFrameFnT handler, bool inRange, uint32_t ifIndex,
               switchPktT *packet, const uint8_t *eapol)
{
    if (inRange)
        call_f(handler, ifIndex, packet, eapol);
    else
        invalid_f(position, ifIndex, packet);
}

const typeRangeT *typeRange_f(uint8_t type, bool request)
{
    for (const typeRangeT &range : TYPE_RANGES)
        if (range.type == type)
            return &range;
    return request && type >= USER_EAP_TYPE_MD5 ? &OTHER_REQUEST_RANGE : nullptr;
}

void typeCall_f(const userEapolTypeHandlersT &entry, uint8_t type, uint32_t ifIndex, switchPktT *packet,
                const uint8_t *eapol)
{
    switch (type) {
    case USER_EAP_TYPE_IDENTITY:
        call_f(entry.identity, ifIndex, packet, eapol);
        return;
    case USER_EAP_TYPE_NOTIFICATION:
        call_f(entry.notification, ifIndex, packet, eapol);
        return;
    case USER_EAP_TYPE_NAK:
        call_f(entry.nak, ifIndex, packet, eapol);
        return;
    case USER_EAP_TYPE_MD5:
        call_f(entry.md5, ifIndex, packet, eapol);
        return;
    case USER_EAP_TYPE_OTP:
        call_f(entry.otp, ifIndex, packet, eapol);
        return;
    case USER_EAP_TYPE_GTC:
        call_f(entry.gtc, ifIndex, packet, eapol);
        return;
    default:
        if (entry.tls != nullptr)
            entry.tls(ifIndex, packet, eapol, eapol + USER_EAPOL_HEADER_SIZE);
        return;
    }
}

void typeDispatch_f(const userEapolTypeHandlersT (&table)[USER_EAPOL_CLIENT_MAX], bool request, uint32_t ifIndex,
                    switchPktT *packet, const uint8_t *eapol)
{
    const eapFitT fit = eapFit_f(packet, eapol);
    if (fit == eapFitT::other)
        return;
    const uint32_t length = bodyLength_f(eapol);
    const bool typed = fit == eapFitT::sound && length > EAP_TYPE_OFFSET;
    const uint8_t type = typed ? eapol[USER_EAPOL_HEADER_SIZE + EAP_TYPE_OFFSET] : 0;
    const typeRangeT *range = typed ? typeRange_f(type, request) : nullptr;
    if (typed && range == nullptr)
        return;
    const uint16_t low = range == nullptr ? 0 : request ? range->requestMin : range->responseMin;
    const uint16_t high = range == nullptr ? 0 : request ? range->requestMax : range->responseMax;
    if (range != nullptr && high == 0)
        return;
    for (uint32_t i = 0; i < USER_EAPOL_CLIENT_MAX && table[i].key != 0; ++i) {
        if (range == nullptr || length < low || length > high)
            invalid_f(i, ifIndex, packet);
        else
            typeCall_f(table[i], type, ifIndex, packet, eapol);
    }
}

}  // namespace

void userEapolFrameDispatch(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    if (packet == nullptr || eapol == nullptr || packet->length < USER_EAPOL_HEADER_SIZE)
        return;
    const bool held = bodyHeld_f(packet, eapol);
    const uint32_t body = bodyLength_f(eapol);
    // The EAP dispatcher serves every client of the code table: it runs once
    // for the frame however many clients leave their EAP packets to it.
    bool eapDispatched = false;
    for (uint32_t i = 0; i < USER_EAPOL_CLIENT_MAX && userEapolFrameTable_g[i].key != 0; ++i) {
        const userEapolFrameHandlersT &entry = userEapolFrameTable_g[i];
        if (!held) {
            invalid_f(i, ifIndex, packet);
            continue;
        }
        switch (eapol[1]) {
        case USER_EAPOL_TYPE_EAP:
            if (entry.eapPacket != nullptr && entry.eapPacket != userEapolEapDispatch) {
                entry.eapPacket(ifIndex, packet, eapol);
            } else if (!eapDispatched) {
                eapDispatched = true;
                userEapolEapDispatch(ifIndex, packet, eapol);
            }
            break;
        case USER_EAPOL_TYPE_START:
            bounded_f(i, entry.start, body == 0, ifIndex, packet, eapol);
            break;
        case USER_EAPOL_TYPE_LOGOFF:
            bounded_f(i, entry.logoff, body == 0, ifIndex, packet, eapol);
            break;
        case USER_EAPOL_TYPE_KEY:
            bounded_f(i, entry.eapolKey, body >= KEY_BODY_MIN && body <= L_MAX, ifIndex, packet, eapol);
            break;
        case USER_EAPOL_TYPE_ASF_ALERT:
            bounded_f(i, entry.asfAlert, body >= ASF_BODY_MIN && body <= L_MAX, ifIndex, packet, eapol);
            break;
        default:
            call_f(entry.otherType, ifIndex, packet, eapol);
            break;
        }
    }
}

void userEapolEapDispatch(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    const eapFitT fit = eapFit_f(packet, eapol);
    if (fit == eapFitT::other)
        return;
    if (fit == eapFitT::beyond) {
        if (userEapolCodeTable_g[0].key != 0)
            invalid_f(0, ifIndex, packet);
        return;
    }
    const uint32_t body = bodyLength_f(eapol);
    const uint8_t code = eapol[USER_EAPOL_HEADER_SIZE];
    // As above, each type dispatcher runs once for the packet.
    bool typeDispatched = false;
    for (uint32_t i = 0; i < USER_EAPOL_CLIENT_MAX && userEapolCodeTable_g[i].key != 0; ++i) {
        const userEapolCodeHandlersT &entry = userEapolCodeTable_g[i];
        switch (code) {
        case USER_EAP_CODE_REQUEST:
        case USER_EAP_CODE_RESPONSE: {
            const bool request = code == USER_EAP_CODE_REQUEST;
            const userEapolFrameFnT own = request ? entry.request : entry.response;
            const userEapolFrameFnT dispatcher = request ? userEapolRequestDispatch : userEapolResponseDispatch;
            if (own != nullptr && own != dispatcher) {
                own(ifIndex, packet, eapol);
            } else if (!typeDispatched) {
                typeDispatched = true;
                dispatcher(ifIndex, packet, eapol);
            }
            break;
        }
        case USER_EAP_CODE_SUCCESS:
        case USER_EAP_CODE_FAILURE:
            if (body != USER_EAP_HEADER_SIZE) {
                invalid_f(i, ifIndex, packet);
                return;
            }
            call_f(code == USER_EAP_CODE_SUCCESS ? entry.success : entry.failure, ifIndex, packet, eapol);
            break;
        default:
            return;
        }
    }
}

void userEapolRequestDispatch(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    typeDispatch_f(userEapolRequestTable_g, true, ifIndex, packet, eapol);
}

void userEapolResponseDispatch(uint32_t ifIndex, switchPktT *packet, const uint8_t *eapol)
{
    typeDispatch_f(userEapolResponseTable_g, false, ifIndex, packet, eapol);
}
