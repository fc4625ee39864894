// SNMPv2c GetBulkRequest: the non-repeaters answered once, then the
// repeaters over and over, each answer measured against the Response
// budget so that the final encoding fits; what does not fit is left out.
#include <algorithm>
#include <array>

#include "snmp_ber.h"
#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_stats.h"
#include "snmp_varbind.h"

namespace {

// Octets of a Response around its bindings besides the community and the
// request-id: message and PDU headers, version, error fields, list header.
constexpr uint32_t RESPONSE_FRAME_OCTETS = 23;

struct bulkT {
    snmpRequestT *request;
    std::array<snmpVarBindT *, SNMP_REQUEST_BINDINGS_MAX> received;
    uint32_t count;       // received bindings
    uint32_t nonRepeaters;
    uint32_t maxRepetitions;
    uint32_t budget;      // octets the Response holds so far
    uint32_t answers;
    bool full;            // an answer did not fit: nothing more goes in
};

// Outcome of one answer.
enum class answerT { ADDED, FULL, FAILED };

answerT answerAdd_f(bulkT *bulk, snmpVarBindT *answer)
{
    if (snmpMibObjectAccess(answer, SNMP_PDU_GETNEXT, SNMP_VERSION_2C) != SNMP_ERR_NONE)
        return answerT::FAILED;
    const uint32_t size = snmpVarBindSize(answer);
    if (bulk->budget + size > SNMP_RESPONSE_PDU_MAX) {
        bulk->full = true;
        return answerT::FULL;
    }
    bulk->budget += size;
    utlListAdd(bulk->request->bindings, reinterpret_cast<uintptr_t>(answer));
    ++bulk->answers;
    return answerT::ADDED;
}

// The non-repeaters move to the answer list; 0, or the index of the one
// whose getnext failed.
uint32_t nonRepeatersAnswer_f(bulkT *bulk)
{
    for (uint32_t i = 0; i < bulk->nonRepeaters && !bulk->full; ++i) {
        snmpVarBindT *binding = bulk->received[i];
        bulk->received[i] = nullptr;
        switch (answerAdd_f(bulk, binding)) {
        case answerT::ADDED:
            break;
        case answerT::FULL:
            snmpVarBindPut(binding);
            break;
        case answerT::FAILED:
            snmpVarBindPut(binding);
            return i + 1;
        }
    }
    return 0;
}

// Each repetition answers every repeater with a fresh binding and carries
// the answer's name back into the repeater; a repetition that is all
// endOfMibView is the last (RFC 3416 lets the answer stop there, and a walk
// then sees the end once). 0, or the index of the repeater whose getnext
// failed.
uint32_t repetitionsAnswer_f(bulkT *bulk)
{
    if (bulk->nonRepeaters >= bulk->count)
        return 0;
    bool ended = false;
    for (uint32_t r = 0; r < bulk->maxRepetitions && !bulk->full && !ended; ++r) {
        ended = true;
        for (uint32_t i = bulk->nonRepeaters; i < bulk->count && !bulk->full; ++i) {
            snmpVarBindT *repeater = bulk->received[i];
            snmpVarBindT *answer = snmpVarBindGet();
            if (answer == nullptr) {
                bulk->full = true;
                break;
            }
            answer->name = repeater->name;
            answer->value = repeater->value;
            switch (answerAdd_f(bulk, answer)) {
            case answerT::ADDED:
                repeater->name = answer->name;
                ended = ended && answer->value.type == SNMP_TYPE_END_OF_MIB_VIEW;
                break;
            case answerT::FULL:
                snmpVarBindPut(answer);
                break;
            case answerT::FAILED:
                snmpVarBindPut(answer);
                return i + 1;
            }
        }
    }
    return 0;
}

void receivedFree_f(bulkT *bulk)
{
    for (uint32_t i = 0; i < bulk->count; ++i)
        snmpVarBindPut(bulk->received[i]);
}

}  // namespace

void snmpV2GetBulkProcess(snmpRequestT *request)
{
    if (request == nullptr)
        return;
    if (request->bindings == nullptr)
        request->bindings = snmpVarBindListCreate();
    if (request->bindings == nullptr) {
        snmpRequestFree(request);
        return;
    }
    bulkT bulk{};
    bulk.request = request;
    bulk.count = snmpRequestBindingsGet(request, bulk.received.data(), bulk.received.size());
    // The received bindings leave the request's list, which becomes the
    // answer list.
    while (utlListRemoveFirst(request->bindings) != 0) {
    }
    bulk.nonRepeaters = std::min(static_cast<uint32_t>(std::max(request->errorStatus, 0)), bulk.count);
    bulk.maxRepetitions = static_cast<uint32_t>(std::max(request->errorIndex, 0));
    bulk.budget = request->communityLength + RESPONSE_FRAME_OCTETS +
                  snmpBerIntegerSize(request->requestId);
    uint32_t failed = nonRepeatersAnswer_f(&bulk);
    if (failed == 0)
        failed = repetitionsAnswer_f(&bulk);
    receivedFree_f(&bulk);
    if (failed != 0) {
        snmpResponseErrorSend(request, SNMP_BER_RESPONSE, failed, SNMP_ERR_GEN);
    } else {
        snmpCounters_g.snmpInTotalReqVars += bulk.answers;
        snmpResponseSend(request);
    }
    snmpRequestFree(request);
}
