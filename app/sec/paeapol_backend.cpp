// RADIUS's answers to an 802.1X request, to the clients' backend handlers
// by EAP code. The EAP packet (joined from the answer's EAP-Message
// attributes) and the State come from the server: one whose lengths do not
// hold together, or that does not fit what a client may send on, is
// counted and dropped; the request's own timeout then takes its course.
#include "pa.h"
#include "paeapol.h"
#include "utl_wire.h"

namespace {

bool eapSound_f(const uint8_t *eap, uint32_t eapLength)
{
    return eapLength >= USER_EAP_HEADER_SIZE && eapLength <= USER_EAP_LENGTH_MAX &&
           UtlWireGetU16(eap + 2) == eapLength;
}

bool stateSound_f(const uint8_t *state, uint32_t stateLength)
{
    return stateLength <= USER_EAPOL_STATE_MAX && (stateLength == 0 || state != nullptr);
}

}  // namespace

void userEapolBackendDispatch(uintptr_t eapContext, const uint8_t *mac, const uint8_t *eapPacket, uint32_t eapLength,
                              const uint8_t *state, uint32_t stateLength, const utlQueueT *tunnels)
{
    const uint8_t *eap = eapLength > 0 ? eapPacket : nullptr;
    if ((eap != nullptr && !eapSound_f(eap, eapLength)) || !stateSound_f(state, stateLength)) {
        ++userEapolDropCounts_g.backendMalformed;
        return;
    }
    const uint32_t length = eap != nullptr ? eapLength : 0;
    const uint8_t code = eap != nullptr ? eap[0] : USER_EAP_CODE_FAILURE;
    for (const userEapolBackendHandlersT &entry : userEapolBackendTable_g) {
        if (entry.key == 0)
            return;
        switch (code) {
        case USER_EAP_CODE_REQUEST:
            if (entry.challenge != nullptr)
                entry.challenge(eapContext, mac, eap, stateLength > 0 ? state : nullptr, stateLength);
            break;
        case USER_EAP_CODE_SUCCESS:
            if (length != USER_EAP_HEADER_SIZE)
                return;
            if (entry.success != nullptr)
                entry.success(eapContext, mac, eap, tunnels);
            break;
        case USER_EAP_CODE_FAILURE:
            if (eap != nullptr && length != USER_EAP_HEADER_SIZE)
                return;
            if (entry.failure != nullptr)
                entry.failure(eapContext, mac, eap);
            break;
        default:
            return;
        }
    }
}

void userEapolBackendNotify(uintptr_t eapContext, const uint8_t *mac)
{
    for (const userEapolBackendHandlersT &entry : userEapolBackendTable_g) {
        if (entry.key == 0)
            return;
        if (entry.notify != nullptr)
            entry.notify(eapContext, mac);
    }
}
