// PIM's log messages and traps, each under its logging or trapping option.
#include <cstdarg>

#include "ipgip.h"
#include "log.h"
#include "pim4int.h"
#include "snmp_trap.h"
#include "sys_product.h"

namespace {

constexpr const char *SOURCE_f = "pim4main";
constexpr uint32_t SEVERITY_f = 3;

// Kept in the order of pim4LogFormatT.
constexpr const char *formats_f[PIM4_LOG_FORMATS] = {
    "PIM neighbour %I: Added on PIM inteface %s",
    "PIM neighbour %I: Deleted on PIM inteface %s",
    "PIM neighbour %I:Changed genID, %x->%x on PIM inteface %s",
    "PIM neighbour %I:Changed port, %P->%P on PIM inteface %s",
    "PIM interface %s has been DISABLED",
    "PIM interface %s has been ENABLED",
    "PIM RP changed from %I to %I for group %I",
    "PIM BSR changed from %I to %I",
    "PIM DR changed from %I to %I on PIM interface %s",
    "PIM received invalid %s packet: %s on PIM interface %s",
    "PIM %s packet: Invalid destination address %I on PIM interface %s",
    "PIM fragment: %s on PIM interface %s",
    "PIM received %s packet: Data length is too short on PIM interface %s",
    "PIM received %s packet: Bad group address encoding, %u on PIM interface %s",
    "PIM received %s packet: Bad source address encoding, %u on PIM interface %s",
    "PIM received %s packet: Missing %s option on PIM interface %s",
    "PIM received %s packet: %s on PIM interface %s",
    "PIM internal error: %s",
    "PIM received %s packet: Bad RP address encoding, %u on PIM interface %s",
};

// The formats up to the DR change report state changes; the rest packet errors.
bool isStateChange_f(pim4LogFormatT which)
{
    return which <= PIM4_LOG_DR_CHANGED;
}

bool optionSet_f(uint32_t options, bool stateChange)
{
    const uint32_t wanted = PIM4_LOG_OPT_ALL | (stateChange ? PIM4_LOG_OPT_STATUS : PIM4_LOG_OPT_ERROR);
    return (options & wanted) != 0;
}

bool trapWanted_f(bool stateChange)
{
    return optionSet_f(pim4Global_g.logTrapOptions >> PIM4_TRAP_SHIFT, stateChange);
}

// The PIM objects the trap variables name, under the private MIB of module 97.
constexpr uint32_t MIB_f[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4, PIM4_MODULE_ID};
constexpr uint32_t MIB_LENGTH_f = sizeof MIB_f / sizeof MIB_f[0];
constexpr uint32_t TRAP_BAD_PACKET_f = 1;
constexpr uint32_t TRAP_INTERFACE_f = 2;
constexpr uint32_t TRAP_NEIGHBOUR_f = 3;
constexpr uint32_t OBJECT_ERROR_CODE_f = 1;
constexpr uint32_t OBJECT_IF_INDEX_f = 2;
constexpr uint32_t OBJECT_STATE_f = 3;
constexpr uint32_t OBJECT_NBR_ADDRESS_f = 4;
constexpr uint32_t OBJECT_NBR_EVENT_f = 5;

void bindInteger_f(snmpNotifyBindT *binding, uint32_t object, uint32_t value)
{
    snmpOidSet(&binding->name, MIB_f, MIB_LENGTH_f);
    snmpOidAppend(&binding->name, &object, 1);
    binding->value.type = SNMP_TYPE_INTEGER;
    binding->value.u.integer = static_cast<int32_t>(value);
}

void bindAddress_f(snmpNotifyBindT *binding, uint32_t object, uint32_t address)
{
    snmpOidSet(&binding->name, MIB_f, MIB_LENGTH_f);
    snmpOidAppend(&binding->name, &object, 1);
    binding->value.type = SNMP_TYPE_IP_ADDRESS;
    for (uint32_t n = 0; n < 4; ++n)
        binding->value.u.address[n] = static_cast<uint8_t>(address >> (24 - 8 * n));
}

uint32_t mibIfIndex_f(const pim4InterfaceT *pimInt)
{
    const ipIntT *ipInt = ipIntGet(pimInt->ifIndex);
    return ipInt != nullptr ? ipInt->mibIfIndex : 0;
}

}  // namespace

void pim4Log(pim4LogFormatT which, ...)
{
    if (which >= PIM4_LOG_FORMATS)
        return;
    const bool stateChange = isStateChange_f(which);
    if (!optionSet_f(pim4Global_g.logTrapOptions & 0xFF, stateChange))
        return;
    va_list arguments;
    va_start(arguments, which);
    logMessageGenerateV(SOURCE_f, __LINE__, PIM4_MODULE_ID, PIM4_LOG_TYPE,
                        stateChange ? PIM4_LOG_STATE : PIM4_LOG_PACKET, SEVERITY_f, nullptr, 0, 0, formats_f[which],
                        arguments);
    va_end(arguments);
}

void pim4TrapBadPacket(uint32_t code)
{
    if (!trapWanted_f(false))
        return;
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, 1) == 0)
        return;
    bindInteger_f(list.bindings[0], OBJECT_ERROR_CODE_f, code);
    snmpEnterpriseTrapSend(PIM4_MODULE_ID, TRAP_BAD_PACKET_f, &list);
    snmpVarBindListFree(&list);
}

void pim4TrapInterface(const pim4InterfaceT *pimInt, uint32_t state)
{
    if (!trapWanted_f(true))
        return;
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, 2) == 0)
        return;
    bindInteger_f(list.bindings[0], OBJECT_IF_INDEX_f, mibIfIndex_f(pimInt));
    bindInteger_f(list.bindings[1], OBJECT_STATE_f, state);
    snmpEnterpriseTrapSend(PIM4_MODULE_ID, TRAP_INTERFACE_f, &list);
    snmpVarBindListFree(&list);
}

void pim4TrapNeighbour(const pim4NbrT *nbr, uint32_t event)
{
    if (!trapWanted_f(true))
        return;
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, 3) == 0)
        return;
    bindAddress_f(list.bindings[0], OBJECT_NBR_ADDRESS_f, nbr->address);
    bindInteger_f(list.bindings[1], OBJECT_IF_INDEX_f, mibIfIndex_f(nbr->pimInterface));
    bindInteger_f(list.bindings[2], OBJECT_NBR_EVENT_f, event);
    snmpEnterpriseTrapSend(PIM4_MODULE_ID, TRAP_NEIGHBOUR_f, &list);
    snmpVarBindListFree(&list);
}
