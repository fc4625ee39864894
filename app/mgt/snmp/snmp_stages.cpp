// The request stages of SNMPv1 and SNMPv2c messages, and the places where
// SNMPv3 messages leave them.
#include "snmp_ber.h"
#include "snmp_community.h"
#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_rx.h"
#include "snmp_stages.h"
#include "snmp_stats.h"
#include "snmp_trap.h"
#include "snmp_v3.h"

namespace {

void advance_f(snmpRequestT *request, uint32_t stage)
{
    request->stage = stage;
    snmpRxQueuePutFirst(request);
}

void parseError_f(snmpRequestT *request)
{
    ++snmpCounters_g.snmpInASNParseErrs;
    snmpRequestFree(request);
}

void authenticationFailure_f()
{
    if (snmpCounters_g.snmpEnableAuthenTraps == SNMP_AUTHEN_TRAPS_ENABLED)
        snmpTrapSend(nullptr, SNMP_TRAP_AUTHENTICATION_FAILURE, nullptr);
}

}  // namespace

void snmpMsgHeaderDecode(snmpRequestT *request)
{
    int32_t remaining = static_cast<int32_t>(request->messageLength);
    uint8_t tag = 0;
    const uint8_t *at = snmpBerHeaderDecode(request->message, &remaining, &tag);
    if (at == nullptr || tag != SNMP_BER_SEQUENCE) {
        parseError_f(request);
        return;
    }
    const uint8_t *end = at + remaining;
    int32_t version = 0;
    at = snmpBerIntegerDecode(at, &remaining, &tag, &version, SNMP_BER_INTEGER_MAX);
    if (at == nullptr || tag != SNMP_BER_INTEGER) {
        parseError_f(request);
        return;
    }
    request->version = static_cast<uint32_t>(version);
    request->decodePosition = at;
    request->decodeRemaining = remaining;
    if (request->version == SNMP_VERSION_3) {
        if (end != request->message + request->messageLength) {
            parseError_f(request);
            return;
        }
        if (snmpV3GlobalDataDecode(request) == 0 || snmpV3SecurityParametersDecode(request) == 0)
            request->v3Flags |= SNMP_V3_FLAGS_HEADER_FAILED;
    }
    advance_f(request, SNMP_STAGE_AUTHENTICATE);
}

uint32_t snmpVersionCheck(uint32_t version)
{
    return version == SNMP_VERSION_1 || version == SNMP_VERSION_2C || version == SNMP_VERSION_3
               ? 1
               : 0;
}

uint32_t snmpCommunityCheck(snmpRequestT *request)
{
    int32_t remaining = request->decodeRemaining;
    uint8_t tag = 0;
    uint32_t length = SNMP_COMMUNITY_MAX;
    const uint8_t *at =
        snmpBerOctetsDecode(request->decodePosition, &remaining, &tag,
                            reinterpret_cast<uint8_t *>(request->community), &length);
    if (at == nullptr || tag != SNMP_BER_OCTET_STRING) {
        ++snmpCounters_g.snmpInASNParseErrs;
        return 0;
    }
    request->community[length] = '\0';
    request->communityLength = length;
    request->pduStart = request->message + (at - request->message);
    request->pduRemaining = remaining;
    const auto *octets = reinterpret_cast<const uint8_t *>(request->community);
    if (snmpCommunityExists(octets, length) == 0) {
        ++snmpCounters_g.snmpInBadCommunityNames;
        authenticationFailure_f();
        return 0;
    }
    request->access = snmpCommunityAccessGet(octets, length);
    if (snmpCommunityManagerCheck(octets, length, request->sourceAddress) == 0) {
        authenticationFailure_f();
        return 0;
    }
    return 1;
}

void snmpMsgAuthenticate(snmpRequestT *request)
{
    if (snmpVersionCheck(request->version) == 0) {
        ++snmpCounters_g.snmpInBadVersions;
        snmpRequestFree(request);
        return;
    }
    const uint32_t passed = request->version == SNMP_VERSION_3
                                ? snmpV3SecurityStage(request)
                                : snmpCommunityCheck(request);
    if (passed == 0) {
        snmpRequestFree(request);
        return;
    }
    advance_f(request, SNMP_STAGE_PDU);
}

void snmpPduDecodeStage(snmpRequestT *request)
{
    uint32_t failed = 1;
    if (request->version == SNMP_VERSION_1 || request->version == SNMP_VERSION_2C)
        failed = snmpPduDecode(request);
    else if (request->version == SNMP_VERSION_3)
        failed = snmpV3PduDecodeStage(request) != 0 ? 0 : 1;
    else {
        snmpRequestFree(request);
        return;
    }
    if (failed != 0) {
        parseError_f(request);
        return;
    }
    advance_f(request, SNMP_STAGE_PROCESS);
}

void snmpRequestProcess(snmpRequestT *request)
{
    switch (request->version) {
    case SNMP_VERSION_1:
        snmpV1RequestProcess(request);
        return;
    case SNMP_VERSION_2C:
        snmpV2RequestProcess(request);
        return;
    case SNMP_VERSION_3:
        snmpV3RequestProcess(request);
        return;
    default:
        break;
    }
    snmpRequestFree(request);
}

void snmpStageRun(snmpRequestT *request)
{
    if (request == nullptr)
        return;
    switch (request->stage) {
    case SNMP_STAGE_HEADER:
        snmpMsgHeaderDecode(request);
        return;
    case SNMP_STAGE_AUTHENTICATE:
        snmpMsgAuthenticate(request);
        return;
    case SNMP_STAGE_PDU:
        snmpPduDecodeStage(request);
        return;
    case SNMP_STAGE_PROCESS:
        snmpRequestProcess(request);
        return;
    case SNMP_STAGE_V3_BUILD:
        snmpV3OutgoingSend(request);
        return;
    default:
        break;
    }
    snmpRequestFree(request);
}
