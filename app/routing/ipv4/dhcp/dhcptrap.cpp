// The no-free-address trap: the enterprise trap of the DHCP module with
// the relay address and the receiving interface's address, which the MIB's
// two scalars then answer.
#include "dhcpmib.h"
#include "ipgip.h"
#include "snmp_trap.h"

void dhcpNoAddressTrapSend(uint32_t relayAddress, uint32_t ipIntIndex, uint32_t logIntNumber)
{
    uint32_t interfaceAddress = ipLogIntGetAddress(ipIntIndex, logIntNumber);
    if (interfaceAddress == IP_ADDRESS_NONE)
        interfaceAddress = 0;
    dhcp_g.trapRelayAddress = relayAddress;
    dhcp_g.trapInterfaceAddress = interfaceAddress;
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, 2) == 0)
        return;
    const uint32_t objects[] = {DHCP_MIB_TRAP_RELAY, DHCP_MIB_TRAP_INTERFACE};
    const uint32_t addresses[] = {relayAddress, interfaceAddress};
    for (uint32_t n = 0; n < 2; ++n) {
        dhcpMibTrapObjectName(objects[n], &list.bindings[n]->name);
        dhcpMibAddressValue(addresses[n], &list.bindings[n]->value);
    }
    snmpEnterpriseTrapSend(DHCP_MODULE_ID, DHCP_TRAP_NO_ADDRESS, &list);
    snmpVarBindListFree(&list);
}
