// SNMPv3 notifications: for every active target, the SNMPv2-Trap PDU in a
// request record of its own as the target's user may receive it (keys of
// the level, notify view), encrypted when the level asks for privacy and
// queued for stage 4, which adds the security parameters and sends it.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "ipgsrcaddr.h"
#include "mono.h"
#include "snmp_ber.h"
#include "snmp_engine.h"
#include "snmp_mib.h"
#include "snmp_notify.h"
#include "snmp_request.h"
#include "snmp_rx.h"
#include "snmp_stages.h"
#include "snmp_usm.h"
#include "snmp_v3.h"
#include "snmp_v3tab_user.h"

namespace {

// Any route's source address.
constexpr uint32_t ANY_INTERFACE = 0xFF;

uint32_t length_f(const char *name)
{
    return static_cast<uint32_t>(std::strlen(name));
}

// The target's parameters when the target may be sent to: it is active and
// its parameters are active and name a user.
const snmpTargetParamsT *paramsOf_f(const snmpTargetAddrT *target)
{
    if (target->row.status != SNMP_ROW_ACTIVE || target->tAddressLength != sizeof target->tAddress)
        return nullptr;
    const snmpTargetParamsT *params = snmpTargetParamsFind(target->paramsName, length_f(target->paramsName));
    if (params == nullptr || params->row.status != SNMP_ROW_ACTIVE || params->securityName[0] == '\0')
        return nullptr;
    return params;
}

// A record for the next target: the one the previous target left, emptied
// but for its outgoing buffer, or a new one; null when the pool has none.
snmpRequestT *recordReady_f(snmpRequestT *record)
{
    if (record == nullptr)
        record = snmpRequestCreate();
    if (record == nullptr)
        return nullptr;
    void *const buffer = record->v3Buffer;
    std::memset(record, 0, offsetof(snmpRequestT, message));
    record->v3Buffer = buffer;
    if (snmpV3BufferGet(record) == nullptr) {
        snmpRequestFree(record);
        return nullptr;
    }
    return record;
}

// msgFlags and the lengths of the security parameters for the level; false
// when the user lacks a key or protocol the level needs.
bool levelSet_f(snmpV3FieldsT *v3, const usmUserT *user, uint32_t level)
{
    const bool auth = user->authProtocol != USM_AUTH_NONE && user->authKeyLength != 0;
    const bool priv = user->privProtocol != USM_PRIV_NONE && user->privKeyLength != 0;
    switch (level) {
    case SNMP_LEVEL_AUTH_PRIV:
        if (!auth || !priv)
            return false;
        v3->msgFlags = SNMP_V3_FLAG_AUTH | SNMP_V3_FLAG_PRIV;
        v3->authParamsLength = SNMP_V3_AUTH_PARAMS_MAX;
        v3->privParamsLength = SNMP_V3_PRIV_PARAMS_MAX;
        return true;
    case SNMP_LEVEL_AUTH_NO_PRIV:
        if (!auth)
            return false;
        v3->msgFlags = SNMP_V3_FLAG_AUTH;
        v3->authParamsLength = SNMP_V3_AUTH_PARAMS_MAX;
        return true;
    default:
        v3->msgFlags = 0;
        return true;
    }
}

// The notification for one target in the record, queued for stage 4; false
// when the target is skipped (the record stays the caller's).
bool notificationQueue_f(snmpRequestT *record, const snmpTargetAddrT *target,
                         const snmpTargetParamsT *params, const snmpTrapPduT &pdu,
                         const snmpOidT *trap, const snmpVarBindListT *list)
{
    snmpV3FieldsT *v3 = &record->v3;
    v3->userNameLength = length_f(params->securityName);
    std::memcpy(v3->userName, params->securityName, v3->userNameLength);
    usmUserT *user = usmUserFind(v3->userName, v3->userNameLength);
    if (user == nullptr || user->row.status != SNMP_ROW_ACTIVE)
        return false;
    if (snmpV3NotifyAccessCheck(record, list, trap, params->securityLevel) == 0)
        return false;
    record->sourceAddress = snmpTargetAddrIpGet(target);
    record->sourcePort = snmpTargetAddrPortGet(target);
    if (ipSourceAddressGet(record->sourceAddress, ANY_INTERFACE, &record->destinationAddress) == 0)
        record->destinationAddress = 0;
    record->pduType = SNMP_BER_TRAP_V2;
    record->version = SNMP_VERSION_3;
    if (!levelSet_f(v3, user, params->securityLevel))
        return false;
    v3->user = user;
    v3->notification = 1;
    v3->msgSecurityModel = SNMP_SECURITY_MODEL_USM;
    v3->msgId = snmpV3MsgIdNext();
    v3->msgMaxSize = SNMP_MESSAGE_MAX;
    snmpEngineIdCopy(v3->contextEngineId, &v3->contextEngineIdLength);
    if (v3->contextEngineIdLength == 0 || pdu.length > SNMP_MESSAGE_MAX)
        return false;
    v3->outData -= pdu.length;
    v3->outLength = pdu.length;
    std::memcpy(v3->outData, pdu.start, pdu.length);
    if (snmpV3ScopedPduEncode(record) == 0)
        return false;
    if ((v3->msgFlags & SNMP_V3_FLAG_PRIV) != 0 && usmScopedPduEncrypt(record) != USM_CRYPT_DONE)
        return false;
    record->stage = SNMP_STAGE_V3_BUILD;
    snmpRxQueuePutFirst(record);
    return true;
}

// The view's verdict on one OID: 0 when it is included, else the error bit.
uint32_t viewRefusal_f(const char *view, const snmpOidT &oid)
{
    const vacmViewTreeFamilyT *family = vacmViewCheck(view, oid.subIds, oid.count);
    if (family == nullptr)
        return SNMP_V3_ERR_NOT_IN_VIEW;
    return family->type == VACM_VIEW_EXCLUDED ? SNMP_V3_ERR_AUTHORIZATION : 0;
}

}  // namespace

uint32_t snmpV3NotifyAccessCheck(snmpRequestT *record, const snmpVarBindListT *list,
                                 const snmpOidT *trap, uint32_t level)
{
    if (record == nullptr)
        return 0;
    record->v3.access = vacmAccessForUser(record->v3.userName, record->v3.userNameLength, level);
    const vacmAccessT *access = record->v3.access;
    if (access == nullptr) {
        record->v3Flags |= SNMP_V3_ERR_NO_ACCESS_ENTRY;
        return 0;
    }
    snmpOidT generic{};
    snmpOidSet(&generic, SNMP_GENERIC_TRAP_OID, std::size(SNMP_GENERIC_TRAP_OID));
    uint32_t refusal = viewRefusal_f(access->notifyView, trap != nullptr ? *trap : generic);
    const uint32_t count = list == nullptr ? 0 : std::min(list->count, SNMP_VARBIND_LIST_MAX);
    for (uint32_t i = count; i-- > 0 && refusal == 0;) {
        const snmpNotifyBindT *binding = list->bindings[i];
        if (binding != nullptr && binding->name.count <= SNMP_OID_MAX)
            refusal = viewRefusal_f(access->notifyView, binding->name);
    }
    record->v3Flags |= refusal;
    return refusal == 0 ? 1 : 0;
}

void snmpV3TrapSend(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list)
{
    if (snmpTargetAddrFirst() == nullptr)
        return;
    const snmpTrapPduT pdu = snmpV2TrapPduBuild(trap, number, list);
    if (pdu.buffer == nullptr)
        return;
    snmpRequestT *record = nullptr;
    for (const snmpTargetAddrT *target = snmpTargetAddrFirst(); target != nullptr;
         target = snmpTargetAddrNextByName(target->name, length_f(target->name))) {
        const snmpTargetParamsT *params = paramsOf_f(target);
        if (params == nullptr)
            continue;
        record = recordReady_f(record);
        if (record == nullptr)
            break;
        if (notificationQueue_f(record, target, params, pdu, trap, list))
            record = nullptr;
    }
    snmpRequestFree(record);
    monoAppBufferFree(pdu.buffer);
}
