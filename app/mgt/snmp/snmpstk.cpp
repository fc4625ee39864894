// SNMP between the units of a stack: the choice of the SNMP host. Requests
// and traps are not yet carried between units, so every unit still answers
// for itself.
#include "snmpstk.h"

#include "stkapi.h"
#include "stkint.h"
#include "sysmod.h"

namespace {

constexpr uint32_t ELECTED_f = 0;
constexpr uint32_t CONFIGURED_f = 1;


void electDefaultSnmpHost_f()
{
    if (!stkApiIsEnabled()) {
        stkUtilTrace(__func__, "snmpStkElectDefaultSnmpHost - stacking disabled, no election needed");
        return;
    }
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host) {
        if (stkApiIsHostValid(host)) {
            stkApiSetSnmpHost(host, ELECTED_f);
            stkUtilTrace(__func__, "new default SNMP host %u", host);
            return;
        }
    }
    stkUtilError(__func__, "no valid hosts found");
}

}  // namespace

uint32_t snmpStkIsSnmpHost()
{
    return 1;
}

void snmpStkReElectDefaultSnmpHost()
{
    if (stkApiSnmpHostFlagGet() != ELECTED_f) {
        stkUtilTrace(__func__, "current SNMP host was selected");
        return;
    }
    stkUtilTrace(__func__, "electing new default SNMP host");
    electDefaultSnmpHost_f();
}

void snmpStkHostDeleted(uint32_t host)
{
    const uint32_t current = stkApiGetSnmpHostId();
    if (host != current) {
        stkUtilTrace(__func__, "deleted host %u was not the SNMP host %u", host, current);
        return;
    }
    stkUtilTrace(__func__, "deleted host %u was the SNMP host", host);
    // Without records carrying a configured host between units, a configured
    // host that left is forgotten here and the default chosen again.
    electDefaultSnmpHost_f();
}

uint32_t snmpStkSetSnmpHost(uint32_t host)
{
    if (host == 0 || host > STK_HOST_MAX || !stkApiIsHostValid(host)) {
        stkUtilTrace(__func__, "newSnmpHost %u is invalid", host);
        return 0;
    }
    if (stkApiSnmpHostFlagGet() == CONFIGURED_f && stkApiGetSnmpHostId() == host)
        return 1;
    stkUtilTrace(__func__, "newSnmpHost %u", host);
    return stkApiSetSnmpHost(host, CONFIGURED_f) ? 1 : 0;
}
