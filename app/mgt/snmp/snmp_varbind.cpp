// Variable-binding lists and trap sending while the agent has no free list
// of bindings and no trap hosts: allocations are refused and counted.
#include "snmp_varbind.h"

namespace {

uint32_t refused_f = 0;

}  // namespace

uint32_t snmpVarBindListAlloc(snmpVarBindListT *list, uint32_t)
{
    list->entries = nullptr;
    list->count = 0;
    ++refused_f;
    return 0;
}

void snmpVarBindListFree(snmpVarBindListT *list)
{
    list->entries = nullptr;
    list->count = 0;
}

void snmpTrapSend(const snmpOidT *, uint32_t, const snmpVarBindListT *)
{
}

uint32_t snmpVarBindAllocRefusedGet()
{
    return refused_f;
}
