// SNMPv3 GetRequest, GetNextRequest, GetBulkRequest and SetRequest under
// view-based access control, and their answers.
#include "snmp_vacm_request.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "log.h"
#include "snmp_agent.h"
#include "snmp_ber.h"
#include "snmp_engine.h"
#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_stats.h"
#include "snmp_v3.h"
#include "snmp_v3tab_user.h"
#include "snmp_varbind.h"

namespace {

constexpr uint32_t ERR_AUTHORIZATION = 16;
constexpr uint32_t LOG_TYPE_SECURITY = 11;
constexpr uint32_t LOG_SUBTYPE_SECURITY = 2;
constexpr uint32_t LOG_SEVERITY_SECURITY = 5;
constexpr char TEXT_AUTHORISATION_FAILED[] = "SNMP engine failed to authorise request from %I:%u for user '%s'";

using bindingArrayT = std::array<snmpVarBindT *, SNMP_REQUEST_BINDINGS_MAX>;

// The user named by an own key change's set function in this request.
struct ownKeyT {
    char name[SNMP_V3_NAME_MAX + 1];
    bool named;
};
ownKeyT ownKey_f{};

uint32_t level_f(const snmpRequestT *request)
{
    if ((request->v3.msgFlags & SNMP_V3_FLAG_PRIV) != 0)
        return SNMP_LEVEL_AUTH_PRIV;
    if ((request->v3.msgFlags & SNMP_V3_FLAG_AUTH) != 0)
        return SNMP_LEVEL_AUTH_NO_PRIV;
    return SNMP_LEVEL_NO_AUTH;
}

bool viewExists_f(const char *view)
{
    return vacmViewFirstByName(view, static_cast<uint32_t>(std::strlen(view))) != nullptr;
}

// A get-next walk that skips what the view leaves out: 0 with the binding
// on the next object in the view or at endOfMibView, else the access status.
uint32_t nextInView_f(snmpVarBindT *binding, const char *view, uint32_t version)
{
    for (;;) {
        const uint32_t status = snmpMibObjectAccess(binding, SNMP_PDU_GETNEXT, version);
        if (status != SNMP_ERR_NONE || binding->value.type == SNMP_TYPE_END_OF_MIB_VIEW)
            return status;
        if (vacmViewIncludes(view, binding->name.subIds, binding->name.count) != 0)
            return SNMP_ERR_NONE;
        binding->value.type = SNMP_TYPE_NULL;
    }
}

void endOfView_f(snmpVarBindT *binding)
{
    binding->value.type = SNMP_TYPE_END_OF_MIB_VIEW;
}

void bindingsDrop_f(snmpRequestT *request)
{
    while (auto *binding = reinterpret_cast<snmpVarBindT *>(utlListRemoveFirst(request->bindings)))
        snmpVarBindPut(binding);
}

void authorisationLog_f(const snmpRequestT *request)
{
    char name[SNMP_V3_NAME_ESCAPED_MAX];
    snmpV3NameEscape(request->v3.userName, request->v3.userNameLength, name);
    logMessageGenerate(__FILE__, __LINE__, SNMP_MODULE_ID, LOG_TYPE_SECURITY, LOG_SUBTYPE_SECURITY,
                       LOG_SEVERITY_SECURITY, "", 0, 0, TEXT_AUTHORISATION_FAILED, request->sourceAddress, 0u,
                       request->sourcePort, name);
}

// The own key change of the binding's set function: allowed only to the
// user of the row, whose keys then protect the answer.
uint32_t ownKeyCheck_f(snmpRequestT *request)
{
    const bool same = ownKey_f.named && request->v3.userNameLength == std::strlen(ownKey_f.name) &&
                      std::memcmp(ownKey_f.name, request->v3.userName, request->v3.userNameLength) == 0;
    ownKey_f = ownKeyT{};
    if (!same)
        return SNMP_ERR_NO_ACCESS;
    if (request->v3.ownKeyFlag == 0) {
        if (const usmUserT *user = request->v3.user) {
            std::memcpy(request->v3.ownAuthKey, user->authKey, sizeof request->v3.ownAuthKey);
            std::memcpy(request->v3.ownPrivKey, user->privKey, sizeof request->v3.ownPrivKey);
        }
        request->v3.ownKeyFlag = 1;
    }
    return SNMP_ERR_NONE;
}

uint32_t setStatusOf_f(uint32_t status)
{
    if (status == SNMP_ERR_READ_ONLY)
        return SNMP_ERR_NOT_WRITABLE;
    if (status == SNMP_ERR_NO_SUCH_NAME)
        return SNMP_ERR_NO_ACCESS;
    return status;
}

// One binding in one set phase: 0 or the status.
uint32_t bindingSet_f(snmpRequestT *request, snmpVarBindT *binding, uint32_t phase)
{
    if (phase == SNMP_SET_CHECK) {
        const uint32_t status = snmpMibObjectAccess(binding, SNMP_PDU_SET, SNMP_VERSION_3);
        if (status != SNMP_ERR_NONE)
            return setStatusOf_f(status);
    }
    const snmpMibObjectT *descriptor = binding->descriptor;
    if (descriptor == nullptr || descriptor->setFunction == nullptr)
        return SNMP_ERR_NOT_WRITABLE;
    const uint32_t status = descriptor->setFunction(descriptor, binding, &binding->value, phase);
    if (phase == SNMP_SET_CHECK && status == SNMP_V3_OWN_KEY_CHANGE)
        return ownKeyCheck_f(request);
    return status;
}

// The answer after the PDU's processing, by its status.
void answer_f(snmpRequestT *request, uint32_t errorIndex, uint32_t errorStatus)
{
    const bool set = request->pduType == SNMP_BER_SET_REQUEST;
    if (errorStatus == SNMP_ERR_NONE && !set) {
        ++snmpCounters_g.snmpOutGetResponses;
        snmpV3ResponseSend(request, SNMP_ERR_NONE, 0);
        return;
    }
    switch (errorStatus) {
    case SNMP_ERR_TOO_BIG:
        ++snmpCounters_g.snmpOutTooBigs;
        ++snmpCounters_g.snmpSilentDrops;
        bindingsDrop_f(request);
        ++snmpCounters_g.snmpOutGetResponses;
        snmpV3ResponseSend(request, SNMP_ERR_TOO_BIG, 0);
        return;
    case SNMP_ERR_NO_SUCH_NAME:
        ++snmpCounters_g.snmpOutNoSuchNames;
        break;
    case SNMP_ERR_BAD_VALUE:
        ++snmpCounters_g.snmpOutBadValues;
        break;
    case SNMP_ERR_GEN:
        ++snmpCounters_g.snmpOutGenErrs;
        break;
    case SNMP_ERR_NO_ACCESS:
    case ERR_AUTHORIZATION:
        if ((request->v3Flags & SNMP_V3_ERR_AUTHORIZATION) != 0)
            authorisationLog_f(request);
        break;
    default:
        break;
    }
    ++snmpCounters_g.snmpOutGetResponses;
    snmpV3ResponseInPlaceSend(request, errorIndex, errorStatus, SNMP_BER_RESPONSE);
}

}  // namespace

void snmpV3OwnKeyUserSet(const char *name, uint32_t length)
{
    ownKey_f = ownKeyT{};
    if (name == nullptr || length > SNMP_V3_NAME_MAX)
        return;
    std::memcpy(ownKey_f.name, name, length);
    ownKey_f.named = true;
}

void snmpV3Get(snmpRequestT *request, const char *view, uint32_t *errorIndex, uint32_t *errorStatus)
{
    bindingArrayT bindings{};
    const uint32_t n = snmpRequestBindingsGet(request, bindings.data(), bindings.size());
    const uint32_t room = snmpV3BindingsRoom(request);
    uint32_t size = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t status = snmpMibObjectAccess(bindings[i], SNMP_PDU_GET, SNMP_VERSION_3);
        if (status != SNMP_ERR_NONE) {
            *errorIndex = i + 1;
            *errorStatus = status;
            return;
        }
        if (vacmViewIncludes(view, bindings[i]->name.subIds, bindings[i]->name.count) == 0)
            bindings[i]->value.type = SNMP_TYPE_NO_SUCH_OBJECT;
        size += snmpVarBindSize(bindings[i]);
        if (size > room) {
            *errorIndex = 0;
            *errorStatus = SNMP_ERR_TOO_BIG;
            return;
        }
    }
    snmpCounters_g.snmpInTotalReqVars += n;
    ++snmpCounters_g.snmpInGetRequests;
}

void snmpV3GetNext(snmpRequestT *request, const char *view, uint32_t *errorIndex, uint32_t *errorStatus)
{
    bindingArrayT bindings{};
    const uint32_t n = snmpRequestBindingsGet(request, bindings.data(), bindings.size());
    if (!viewExists_f(view)) {
        for (uint32_t i = 0; i < n; ++i)
            endOfView_f(bindings[i]);
        ++snmpCounters_g.snmpInGetNexts;
        return;
    }
    const uint32_t room = snmpV3BindingsRoom(request);
    uint32_t size = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t status = nextInView_f(bindings[i], view, SNMP_VERSION_3);
        if (status != SNMP_ERR_NONE) {
            *errorIndex = i + 1;
            *errorStatus = status;
            return;
        }
        size += snmpVarBindSize(bindings[i]);
        if (size > room) {
            *errorIndex = i + 1;
            *errorStatus = SNMP_ERR_TOO_BIG;
            return;
        }
    }
    snmpCounters_g.snmpInTotalReqVars += n;
    ++snmpCounters_g.snmpInGetNexts;
}

void snmpV3GetBulk(snmpRequestT *request, const char *view, uint32_t *errorIndex, uint32_t *errorStatus)
{
    bindingArrayT received{};
    const uint32_t count = snmpRequestBindingsGet(request, received.data(), received.size());
    // The received bindings leave the request's list, which becomes the answer.
    while (utlListRemoveFirst(request->bindings) != 0) {
    }
    const uint32_t nonRepeaters = std::min(static_cast<uint32_t>(std::max(request->errorStatus, 0)), count);
    const uint32_t repetitions = static_cast<uint32_t>(std::max(request->errorIndex, 0));
    const bool exists = viewExists_f(view);
    // The answer is measured as it will go out: bindings that would make the
    // finished message (header, security parameters, padding) exceed the
    // maximum size are left out, and the repetitions end there.
    const uint32_t room = snmpV3BindingsRoom(request);
    uint32_t size = 0;
    uint32_t answers = 0;
    bool full = false;
    // One answer into the list: false when it failed or did not fit.
    auto add = [&](snmpVarBindT *answer, bool *failed) {
        *failed = false;
        if (!exists) {
            endOfView_f(answer);
        } else if (nextInView_f(answer, view, SNMP_VERSION_3) != SNMP_ERR_NONE) {
            *failed = true;
            return false;
        }
        const uint32_t bindingSize = snmpVarBindSize(answer);
        if (size + bindingSize > room) {
            full = true;
            return false;
        }
        size += bindingSize;
        utlListAdd(request->bindings, reinterpret_cast<uintptr_t>(answer));
        ++answers;
        return true;
    };
    bool failed = false;
    for (uint32_t i = 0; i < nonRepeaters && !full && !failed; ++i) {
        snmpVarBindT *binding = received[i];
        received[i] = nullptr;
        if (!add(binding, &failed))
            snmpVarBindPut(binding);
    }
    for (uint32_t r = 0; r < repetitions && nonRepeaters < count && !full && !failed; ++r) {
        for (uint32_t i = nonRepeaters; i < count && !full && !failed; ++i) {
            snmpVarBindT *copy = snmpVarBindGet();
            if (copy == nullptr) {
                full = true;
                break;
            }
            copy->name = received[i]->name;
            copy->value = received[i]->value;
            if (add(copy, &failed)) {
                received[i]->name = copy->name;
                received[i]->value = copy->value;
            } else {
                snmpVarBindPut(copy);
            }
        }
    }
    for (uint32_t i = 0; i < count; ++i)
        if (received[i] != nullptr)
            snmpVarBindPut(received[i]);
    if (failed) {
        *errorIndex = answers + 1;
        *errorStatus = SNMP_ERR_GEN;
        return;
    }
    // Not even the first answer fits: tooBig rather than an empty answer a
    // walk cannot go on from.
    if (answers == 0 && full) {
        *errorIndex = 0;
        *errorStatus = SNMP_ERR_TOO_BIG;
        return;
    }
    snmpCounters_g.snmpInTotalReqVars += answers;
}

void snmpV3Set(snmpRequestT *request, const char *view, uint32_t *errorIndex, uint32_t *errorStatus)
{
    bindingArrayT bindings{};
    const uint32_t n = snmpRequestBindingsGet(request, bindings.data(), bindings.size());
    // The write view decides before any set function sees the request.
    for (uint32_t i = 0; i < n; ++i) {
        const vacmViewTreeFamilyT *family = vacmViewCheck(view, bindings[i]->name.subIds, bindings[i]->name.count);
        if (family == nullptr || family->type != VACM_VIEW_INCLUDED) {
            if (family != nullptr)
                request->v3Flags |= SNMP_V3_ERR_AUTHORIZATION;
            *errorIndex = i + 1;
            *errorStatus = SNMP_ERR_NO_ACCESS;
            return;
        }
    }
    ownKey_f = ownKeyT{};
    uint32_t index = 0;
    uint32_t status = SNMP_ERR_NONE;
    for (uint32_t phase = SNMP_SET_CHECK; phase < SNMP_SET_FINISH && status == SNMP_ERR_NONE; ++phase) {
        for (uint32_t i = 0; i < n; ++i) {
            status = bindingSet_f(request, bindings[i], phase);
            if (status != SNMP_ERR_NONE) {
                index = i + 1;
                break;
            }
        }
    }
    // The last phase lets every handler that took part finish or undo.
    for (uint32_t i = 0; i < n; ++i) {
        const snmpMibObjectT *descriptor = bindings[i]->descriptor;
        if (descriptor == nullptr || descriptor->setFunction == nullptr)
            continue;
        const uint32_t last = descriptor->setFunction(descriptor, bindings[i], &bindings[i]->value, SNMP_SET_FINISH);
        if (last != SNMP_ERR_NONE && status == SNMP_ERR_NONE) {
            status = last;
            index = i + 1;
        }
    }
    ownKey_f = ownKeyT{};
    *errorIndex = index;
    *errorStatus = status;
    if (status == SNMP_ERR_NONE) {
        snmpCounters_g.snmpInTotalSetVars += n;
        ++snmpCounters_g.snmpInSetRequests;
    }
}

void vacmRequestProcess(snmpRequestT *request)
{
    if (request == nullptr)
        return;
    if (request->v3.msgMaxSize > snmpEngineMaxMsgSizeGet())
        request->v3.msgMaxSize = snmpEngineMaxMsgSizeGet();
    const vacmAccessT *access = vacmAccessForUser(request->v3.userName, request->v3.userNameLength, level_f(request));
    request->v3.access = access;
    uint32_t errorIndex = 0;
    uint32_t errorStatus = SNMP_ERR_NONE;
    if (access == nullptr) {
        errorStatus = ERR_AUTHORIZATION;
        request->v3Flags |= SNMP_V3_ERR_AUTHORIZATION;
    } else {
        switch (request->pduType) {
        case SNMP_BER_GET_REQUEST:
            snmpV3Get(request, access->readView, &errorIndex, &errorStatus);
            break;
        case SNMP_BER_GETNEXT_REQUEST:
            snmpV3GetNext(request, access->readView, &errorIndex, &errorStatus);
            break;
        case SNMP_BER_GETBULK_REQUEST:
            snmpV3GetBulk(request, access->readView, &errorIndex, &errorStatus);
            break;
        case SNMP_BER_SET_REQUEST:
            snmpV3Set(request, access->writeView, &errorIndex, &errorStatus);
            break;
        default:
            break;
        }
    }
    // A set that removed the user's protocols is answered at the new level.
    if (request->pduType == SNMP_BER_SET_REQUEST && errorStatus == SNMP_ERR_NONE && request->v3.user != nullptr) {
        if (request->v3.user->privProtocol == USM_PRIV_NONE)
            request->v3.msgFlags &= static_cast<uint8_t>(~SNMP_V3_FLAG_PRIV);
        if (request->v3.user->authProtocol == USM_AUTH_NONE)
            request->v3.msgFlags &= static_cast<uint8_t>(~SNMP_V3_FLAG_AUTH);
    }
    answer_f(request, errorIndex, errorStatus);
}
