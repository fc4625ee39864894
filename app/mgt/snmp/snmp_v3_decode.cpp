// The receive side of SNMPv3 message processing: msgGlobalData, the choice
// of security model, the security stage, and the scopedPDU with its PDU.
// Failures become error bits, so that stage 3 reports or drops the message.
#include <cstring>

#include "snmp_ber.h"
#include "snmp_engine.h"
#include "snmp_usm.h"
#include "snmp_v3.h"
#include "snmp_v3_codec.h"

namespace {

constexpr uint32_t MSG_ID_MAX = 2147483647;

// PDU types a scopedPDU may carry that the agent does not serve: they are
// decoded as far as their request-id, for the report.
bool pduTagUnserved_f(uint8_t tag)
{
    return tag == SNMP_BER_RESPONSE || tag == SNMP_BER_TRAP_V1 || tag == SNMP_BER_TRAP_V2 ||
           tag == SNMP_BER_REPORT;
}

bool pduTagServed_f(uint8_t tag)
{
    return tag == SNMP_BER_GET_REQUEST || tag == SNMP_BER_GETNEXT_REQUEST ||
           tag == SNMP_BER_SET_REQUEST || tag == SNMP_BER_GETBULK_REQUEST;
}

bool unservedPduDecode_f(snmpRequestT *request, const uint8_t *at, int32_t remaining)
{
    int32_t content = 0;
    const uint8_t *inside = snmpV3Enter(at, &remaining, at[0], &content);
    uint8_t tag = 0;
    if (inside == nullptr ||
        snmpBerIntegerDecode(inside, &content, &tag, &request->requestId, SNMP_BER_INTEGER_MAX) ==
            nullptr ||
        tag != SNMP_BER_INTEGER)
        return false;
    request->pduType = at[0];
    return true;
}

// contextEngineID, contextName and the PDU.
bool scopedPduDecode_f(snmpRequestT *request)
{
    snmpV3FieldsT *v3 = &request->v3;
    if (v3->scopedPdu == nullptr)
        return false;
    int32_t remaining = static_cast<int32_t>(v3->scopedPduLength);
    int32_t sequence = 0;
    const uint8_t *at = snmpV3Enter(v3->scopedPdu, &remaining, SNMP_BER_SEQUENCE, &sequence);
    at = snmpV3OctetsDecode(at, &sequence, v3->contextEngineId, SNMP_V3_ID_MAX,
                            &v3->contextEngineIdLength);
    at = snmpV3OctetsDecode(at, &sequence, reinterpret_cast<uint8_t *>(v3->contextName),
                            SNMP_V3_ID_MAX, &v3->contextNameLength);
    if (at == nullptr || sequence < 1)
        return false;
    v3->contextName[v3->contextNameLength] = '\0';
    if (pduTagUnserved_f(at[0]))
        return unservedPduDecode_f(request, at, sequence);
    if (!pduTagServed_f(at[0]))
        return false;
    request->pduStart = snmpV3MessagePlace(request, at);
    request->pduRemaining = sequence;
    return snmpPduDecode(request) == 0;
}

}  // namespace

uint32_t snmpV3GlobalDataDecode(snmpRequestT *request)
{
    if (request == nullptr)
        return 0;
    snmpV3FieldsT *v3 = &request->v3;
    int32_t remaining = request->decodeRemaining;
    int32_t sequence = 0;
    const uint8_t *at =
        snmpV3Enter(request->decodePosition, &remaining, SNMP_BER_SEQUENCE, &sequence);
    at = snmpV3UnsignedDecode(at, &sequence, &v3->msgId);
    at = at != nullptr ? snmpV3UnsignedDecode(at, &sequence, &v3->msgMaxSize) : nullptr;
    uint32_t flagsLength = 0;
    at = at != nullptr ? snmpV3OctetsDecode(at, &sequence, &v3->msgFlags, 1, &flagsLength) : nullptr;
    at = at != nullptr ? snmpV3UnsignedDecode(at, &sequence, &v3->msgSecurityModel) : nullptr;
    if (at == nullptr || sequence != 0 || v3->msgId > MSG_ID_MAX ||
        v3->msgMaxSize < SNMP_V3_MAX_SIZE_MIN)
        return 0;
    if (flagsLength == 0)
        v3->msgFlags = 0;
    request->decodePosition = at;
    request->decodeRemaining = remaining;
    return 1;
}

uint32_t snmpV3SecurityParametersDecode(snmpRequestT *request)
{
    if (request == nullptr || request->v3.msgSecurityModel == 0)
        return 0;
    if (request->v3.msgSecurityModel == SNMP_SECURITY_MODEL_USM)
        return usmSecurityParametersDecode(request);
    request->v3Flags |= SNMP_V3_ERR_FAILED | SNMP_V3_ERR_SECURITY_MODEL;
    return 1;
}

uint32_t snmpV3SecurityStage(snmpRequestT *request)
{
    if ((request->v3Flags & SNMP_V3_ERR_FAILED) != 0)
        return 1;
    if (request->v3.msgSecurityModel != SNMP_SECURITY_MODEL_USM) {
        request->v3Flags = SNMP_V3_ERR_FAILED | SNMP_V3_ERR_SECURITY_MODEL;
        return 1;
    }
    if (usmIncomingMsgCheck(request) == 0) {
        request->v3Flags |= SNMP_V3_ERR_FAILED;
        return 1;
    }
    if ((request->v3.msgFlags & SNMP_V3_FLAG_PRIV) != 0 &&
        usmScopedPduDecrypt(request) != USM_CRYPT_DONE)
        request->v3Flags |= SNMP_V3_ERR_FAILED | SNMP_V3_ERR_PRIVACY;
    return 1;
}

uint32_t snmpV3PduDecodeStage(snmpRequestT *request)
{
    if ((request->v3Flags & SNMP_V3_ERR_FAILED) != 0)
        return 1;
    if (!scopedPduDecode_f(request)) {
        request->v3Flags |= SNMP_V3_ERR_FAILED | SNMP_V3_ERR_PARSE;
        return 1;
    }
    const snmpV3FieldsT *v3 = &request->v3;
    const bool served = (request->v3Flags & SNMP_V3_ERR_ENGINE_DISCOVERY) != 0
                            ? pduTagServed_f(static_cast<uint8_t>(request->pduType))
                            : snmpEngineIdSlotCheck(v3->contextEngineId, v3->contextEngineIdLength,
                                                    request->pduType) != 0;
    if (!served)
        request->v3Flags |= SNMP_V3_ERR_FAILED | SNMP_V3_ERR_PDU_HANDLER;
    return 1;
}
