// The modules' MIB tables in the snmp fuzz target.
#include "snmp_fuzz_tables.h"

#include <cstdlib>

#include "ipg.h"
#include "ipgarp.h"
#include "ipgmib.h"
#include "snmp_mib.h"
#include "swi.h"
#include "swimib.h"
#include "sys_product.h"

namespace {

constexpr uint32_t PRIVATE[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4};

constexpr snmpMibObjectT node_f(uint8_t length)
{
    return snmpMibObjectMake(PRIVATE, length, {}, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr);
}

// The way down to the switch module's private tables.
const snmpMibObjectT PRIVATE_NODES[] = {
    node_f(5), node_f(6), node_f(7), node_f(8), node_f(9), node_f(10), node_f(11), {},
};

}  // namespace

void snmpFuzzTablesRegister()
{
    if (snmpMibObjectsRegister(PRIVATE_NODES) != SNMP_REGISTER_OK)
        std::abort();
    ipArpInit();
    ipMibRegister();
    switchMibRegister();
    snmpFuzzTablesReset();
}

void snmpFuzzTablesReset()
{
    ipGlobal_g.forwarding = 1;
    ipGlobal_g.defaultTtl = 64;
    switchSettings_g.ageingTime = 300;
}
