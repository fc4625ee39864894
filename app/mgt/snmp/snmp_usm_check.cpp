// The checks of an incoming message under the user-based security model,
// and the digest of an outgoing one. The digest is verified before the
// time window, so that only a sender holding the user's key learns the
// engine's boots and time from an authenticated report.
#include <cstring>

#include "snmp_engine.h"
#include "snmp_usm.h"
#include "snmp_usm_crypto.h"
#include "snmp_v3.h"
#include "snmp_v3tab_user.h"

usmStatsT usmStats_g{};

namespace {

uint32_t fail_f(snmpRequestT *request, uint32_t bit, uint32_t *counter)
{
    request->v3Flags |= bit;
    if (counter != nullptr)
        ++*counter;
    return 0;
}

bool parametersConsistent_f(const snmpV3FieldsT *v3)
{
    if ((v3->msgFlags & SNMP_V3_FLAG_PRIV) != 0 &&
        (v3->authParamsLength == 0 || v3->privParamsLength == 0))
        return false;
    return (v3->msgFlags & SNMP_V3_FLAG_AUTH) == 0 || v3->authParamsLength != 0;
}

bool digestValid_f(snmpRequestT *request)
{
    snmpV3FieldsT *v3 = &request->v3;
    const usmUserT *user = v3->user;
    if (v3->authParamsLength != USM_DIGEST_LENGTH || v3->digest == nullptr)
        return false;
    uint8_t computed[USM_DIGEST_LENGTH];
    std::memset(v3->digest, 0, USM_DIGEST_LENGTH);
    const uint32_t done = usmHmacCompute(request->message, request->messageLength, computed,
                                         user->authKey, user->authKeyLength, user->authProtocol);
    // The received digest goes back, so that an in-place answer and a
    // second check see the message as it came.
    std::memcpy(v3->digest, v3->authParams, USM_DIGEST_LENGTH);
    return done != 0 && usmDigestEqual(computed, v3->authParams) != 0;
}

bool inTimeWindow_f(const snmpV3FieldsT *v3)
{
    const uint32_t boots = snmpEngineBootsGet();
    if (boots == SNMP_ENGINE_BOOTS_LATCHED || boots != v3->engineBoots)
        return false;
    const uint32_t now = snmpEngineTimeGet();
    const uint32_t difference = now > v3->engineTime ? now - v3->engineTime : v3->engineTime - now;
    return difference <= USM_TIME_WINDOW;
}

}  // namespace

void usmStatsClear()
{
    usmStats_g = {};
}

uint32_t usmIncomingMsgCheck(snmpRequestT *request)
{
    if (request == nullptr)
        return 0;
    snmpV3FieldsT *v3 = &request->v3;
    const bool authenticated = (v3->msgFlags & SNMP_V3_FLAG_AUTH) != 0;
    const bool private_ = (v3->msgFlags & SNMP_V3_FLAG_PRIV) != 0;
    if (!parametersConsistent_f(v3))
        return fail_f(request, SNMP_V3_ERR_MALFORMED, nullptr);
    if (!authenticated && v3->userNameLength == 0 && v3->engineIdLength == 0) {
        request->v3Flags |= SNMP_V3_ERR_ENGINE_DISCOVERY;
        ++usmStats_g.unknownEngineIds;
        return 1;
    }
    if (v3->engineIdLength > SNMP_V3_ID_MAX ||
        snmpEngineIdIsLocal(v3->engineId, v3->engineIdLength) == 0)
        return fail_f(request, SNMP_V3_ERR_UNKNOWN_ENGINE, &usmStats_g.unknownEngineIds);
    usmUserT *user = usmUserFind(v3->userName, v3->userNameLength);
    if (user == nullptr || user->row.status != SNMP_ROW_ACTIVE) {
        v3->user = nullptr;
        return fail_f(request, SNMP_V3_ERR_UNKNOWN_USER, &usmStats_g.unknownUserNames);
    }
    v3->user = user;
    if (private_ && !authenticated)
        return fail_f(request, SNMP_V3_ERR_MALFORMED, nullptr);
    if ((authenticated && user->authProtocol == USM_AUTH_NONE) ||
        (private_ && user->privProtocol == USM_PRIV_NONE))
        return fail_f(request, SNMP_V3_ERR_SECURITY_LEVEL, &usmStats_g.unsupportedSecLevels);
    if (!authenticated)
        return 1;
    if (!digestValid_f(request))
        return fail_f(request, SNMP_V3_ERR_WRONG_DIGEST, &usmStats_g.wrongDigests);
    if (v3->engineBoots == 0 && v3->engineTime == 0) {
        request->v3Flags |= SNMP_V3_ERR_TIME_DISCOVERY;
        ++usmStats_g.notInTimeWindows;
        return 1;
    }
    if (!inTimeWindow_f(v3))
        return fail_f(request, SNMP_V3_ERR_TIME_WINDOW, &usmStats_g.notInTimeWindows);
    return 1;
}

void usmOutgoingAuthenticate(snmpRequestT *request)
{
    if (request == nullptr || request->v3.digest == nullptr || request->v3.user == nullptr)
        return;
    snmpV3FieldsT *v3 = &request->v3;
    const usmUserT *user = v3->user;
    const uint8_t *key = v3->ownKeyFlag != 0 ? v3->ownAuthKey : user->authKey;
    std::memset(v3->digest, 0, USM_DIGEST_LENGTH);
    uint8_t digest[USM_DIGEST_LENGTH];
    if (usmHmacCompute(v3->outData, v3->outLength, digest, key, user->authKeyLength,
                       user->authProtocol) != 0)
        std::memcpy(v3->digest, digest, USM_DIGEST_LENGTH);
}
