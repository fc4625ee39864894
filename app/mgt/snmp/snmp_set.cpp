// The set phases of an SNMPv1 or SNMPv2c SetRequest: phase 0 checks, phase
// 2 stores, phases 1 and 3 are offered to the handlers that need them, and
// phase 3 runs for every binding whatever failed before it.
#include <array>

#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_process_int.h"
#include "snmp_vacm_request.h"
#include "snmp_varbind.h"

namespace {

constexpr uint32_t PHASE_LAST = SNMP_SET_FINISH;

// One binding in one phase: 0, or the status as the request's version
// answers it.
uint32_t bindingSet_f(snmpVarBindT *binding, uint32_t phase, uint32_t version)
{
    if (version != SNMP_VERSION_1 && phase == SNMP_SET_CHECK) {
        const uint32_t status = snmpMibObjectAccess(binding, SNMP_PDU_SET, version);
        if (status != SNMP_ERR_NONE)
            return status;
    }
    const snmpMibObjectT *descriptor = binding->descriptor;
    if (descriptor == nullptr || descriptor->setFunction == nullptr)
        return SNMP_ERR_READ_ONLY;
    uint32_t status = descriptor->setFunction(descriptor, binding, &binding->value, phase);
    // An own key change belongs to the SNMPv3 user who sends it; a
    // community is nobody's.
    if (status == SNMP_V3_OWN_KEY_CHANGE)
        status = SNMP_ERR_NO_ACCESS;
    return version == SNMP_VERSION_1 ? snmpV1StatusMap(status) : status;
}

}  // namespace

snmpSetResultT snmpSetPhasesRun(snmpRequestT *request)
{
    snmpSetResultT result{};
    std::array<snmpVarBindT *, SNMP_REQUEST_BINDINGS_MAX> bindings{};
    const uint32_t n = snmpRequestBindingsGet(request, bindings.data(), bindings.size());
    for (uint32_t phase = SNMP_SET_CHECK; phase < PHASE_LAST && result.errorStatus == 0; ++phase) {
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t status = bindingSet_f(bindings[i], phase, request->version);
            if (status != SNMP_ERR_NONE) {
                result = {i + 1, status};
                break;
            }
        }
    }
    // The last phase lets every handler that took part finish or undo.
    for (uint32_t i = 0; i < n; ++i) {
        const snmpMibObjectT *descriptor = bindings[i]->descriptor;
        if (descriptor == nullptr || descriptor->setFunction == nullptr)
            continue;
        uint32_t status = descriptor->setFunction(descriptor, bindings[i], &bindings[i]->value,
                                                  PHASE_LAST);
        if (request->version == SNMP_VERSION_1)
            status = snmpV1StatusMap(status);
        if (status != SNMP_ERR_NONE && result.errorStatus == SNMP_ERR_NONE)
            result = {i + 1, status};
    }
    return result;
}
