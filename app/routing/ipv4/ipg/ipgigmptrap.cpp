// The general query reception timeout of an interface: no general query
// was heard within the configured time, so the operator is told by log and
// trap.
#include <cstring>

#include "if_table.h"
#include "ipgigmpint.h"
#include "ipgip.h"
#include "log.h"
#include "snmp_trap.h"
#include "utlsprint.h"

namespace {

constexpr const char *SOURCE_f = "ipgigmptrap.cpp";
constexpr uint32_t SEVERITY_f = 5;
// The IGMP general-query trap of the private MIB, under the IP module.
constexpr uint32_t TRAP_NO_GENERAL_QUERY_f = 1;
constexpr uint32_t IF_NAME_OID_f[] = {1, 3, 6, 1, 2, 1, 31, 1, 1, 1, 1};
constexpr uint32_t IF_NAME_OID_LENGTH_f = sizeof IF_NAME_OID_f / sizeof IF_NAME_OID_f[0];
constexpr uint32_t NAME_SIZE_f = 64;

bool rowUp_f(uint32_t mibIfIndex)
{
    const ifRecordT *row = ifRecordGet(mibIfIndex);
    return row != nullptr && row->ifAdminStatus == IF_STATUS_UP && row->ifOperStatus == IF_STATUS_UP;
}

void trapSend_f(const ipIntT *ipInt, const char *name)
{
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, 1) == 0)
        return;
    snmpNotifyBindT &binding = *list.bindings[0];
    snmpOidSet(&binding.name, IF_NAME_OID_f, IF_NAME_OID_LENGTH_f);
    const uint32_t row = ipInt->mibIfIndex;
    snmpOidAppend(&binding.name, &row, 1);
    binding.value.type = SNMP_TYPE_OCTET_STRING;
    binding.value.u.string.octets = reinterpret_cast<const uint8_t *>(name);
    binding.value.u.string.length = static_cast<uint32_t>(std::strlen(name));
    snmpEnterpriseTrapSend(IGMP_MODULE_ID, TRAP_NO_GENERAL_QUERY_f, &list);
    snmpVarBindListFree(&list);
}

}  // namespace

void igmpNoGeneralQueryTimeout(uintptr_t ipIntIndex)
{
    ipIntT *ipInt = ipIntGet(static_cast<uint32_t>(ipIntIndex));
    if (ipInt == nullptr)
        return;
    if (rowUp_f(ipInt->mibIfIndex)) {
        char name[NAME_SIZE_f];
        utlSprint(name, "%i", ipInt->ifId, 0);
        logMessageGenerate(SOURCE_f, __LINE__, IGMP_MODULE_ID, IGMP_LOG_TYPE, IGMP_LOG_QUERY_TIMEOUT, SEVERITY_f,
                           nullptr, 0, 0, "IGMP - No general query within %u seconds on %i.", ipInt->igmpQueryTimeout,
                           ipInt->ifId, 0);
        trapSend_f(ipInt, name);
    }
    utlTimerStart(&ipInt->igmpQueryTimer);
}
