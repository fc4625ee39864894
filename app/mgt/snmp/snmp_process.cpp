// SNMPv1 requests and SNMPv2c GetRequest and GetNextRequest: every binding
// answered from the MIB, the first failure answered at once with the
// binding's index.
#include <array>

#include "snmp_ber.h"
#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_process_int.h"
#include "snmp_stats.h"
#include "snmp_varbind.h"

namespace {

// SNMPv2 error status to SNMPv1 (by the SNMPv2 status).
constexpr std::array<uint8_t, 19> V1_STATUS = {0, 1, 2, 3, 4, 5, 2, 3, 3, 3,
                                                3, 2, 3, 5, 5, 5, 5, 4, 2};

using bindingArrayT = std::array<snmpVarBindT *, SNMP_REQUEST_BINDINGS_MAX>;

bool isWriteCommunity_f(const snmpRequestT *request)
{
    return (request->access & SNMP_ACCESS_WRITE_BIT) != 0;
}

void getCount_f(uint32_t pduType, uint32_t n)
{
    snmpCounters_g.snmpInTotalReqVars += n;
    if (pduType == SNMP_BER_GET_REQUEST)
        ++snmpCounters_g.snmpInGetRequests;
    else
        ++snmpCounters_g.snmpInGetNexts;
}

// Every binding through the MIB; the first failure answered. True when all
// were answered.
bool bindingsAccess_f(snmpRequestT *request, uint32_t version)
{
    bindingArrayT bindings{};
    const uint32_t n = snmpRequestBindingsGet(request, bindings.data(), bindings.size());
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t status = snmpMibObjectAccess(bindings[i], request->pduType, version);
        if (version == SNMP_VERSION_1)
            status = snmpV1StatusMap(status);
        if (status == SNMP_ERR_NONE)
            continue;
        if (version == SNMP_VERSION_1 && status == SNMP_ERR_READ_ONLY) {
            status = SNMP_ERR_NO_SUCH_NAME;
            if (request->pduType == SNMP_BER_SET_REQUEST)
                ++snmpCounters_g.snmpInBadCommunityUses;
        }
        snmpResponseErrorSend(request, SNMP_BER_RESPONSE, i + 1, status);
        return false;
    }
    return true;
}

void getAnswer_f(snmpRequestT *request, uint32_t version)
{
    if (!bindingsAccess_f(request, version))
        return;
    getCount_f(request->pduType, utlListCountGet(request->bindings));
    snmpResponseSend(request);
}

// A SetRequest from a community without the write bit.
void badCommunityUse_f(snmpRequestT *request, uint32_t status)
{
    ++snmpCounters_g.snmpInBadCommunityUses;
    snmpResponseErrorSend(request, SNMP_BER_RESPONSE, 1, status);
}

void setAnswer_f(snmpRequestT *request)
{
    const snmpSetResultT result = snmpSetPhasesRun(request);
    if (result.errorStatus == SNMP_ERR_NONE)
        snmpSetCount(utlListCountGet(request->bindings));
    snmpResponseErrorSend(request, SNMP_BER_RESPONSE, result.errorIndex, result.errorStatus);
}

}  // namespace

uint32_t snmpV1StatusMap(uint32_t status)
{
    return status < V1_STATUS.size() ? V1_STATUS[status] : SNMP_ERR_GEN;
}

void snmpSetCount(uint32_t n)
{
    snmpCounters_g.snmpInTotalSetVars += n;
    ++snmpCounters_g.snmpInSetRequests;
}

void snmpV1RequestProcess(snmpRequestT *request)
{
    if (request == nullptr)
        return;
    switch (request->pduType) {
    case SNMP_BER_GET_REQUEST:
    case SNMP_BER_GETNEXT_REQUEST:
        getAnswer_f(request, SNMP_VERSION_1);
        break;
    case SNMP_BER_SET_REQUEST:
        if (!isWriteCommunity_f(request))
            badCommunityUse_f(request, SNMP_ERR_NO_SUCH_NAME);
        else if (bindingsAccess_f(request, SNMP_VERSION_1))
            setAnswer_f(request);
        break;
    default:
        break;
    }
    snmpRequestFree(request);
}

void snmpV2RequestProcess(snmpRequestT *request)
{
    if (request == nullptr)
        return;
    switch (request->pduType) {
    case SNMP_BER_SET_REQUEST:
        snmpV2SetProcess(request);
        return;
    case SNMP_BER_GETBULK_REQUEST:
        snmpV2GetBulkProcess(request);
        return;
    case SNMP_BER_GET_REQUEST:
    case SNMP_BER_GETNEXT_REQUEST:
        getAnswer_f(request, SNMP_VERSION_2C);
        break;
    default:
        break;
    }
    snmpRequestFree(request);
}

void snmpV2SetProcess(snmpRequestT *request)
{
    if (request == nullptr)
        return;
    if (!isWriteCommunity_f(request))
        badCommunityUse_f(request, SNMP_ERR_NO_ACCESS);
    else
        setAnswer_f(request);
    snmpRequestFree(request);
}
