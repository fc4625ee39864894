// The SNMP module's numbered messages, 256 to 297.
#include <iterator>

#include "snmp_agent.h"
#include "utlmsg.h"

namespace {

constexpr const char *TEXTS_f[] = {
    "SNMP community creation failed",
    "SNMP community %s not found",
    "No action specified on command line",
    "SNMP community addition failed",
    "SNMP community deletion failed",
    "SNMP community destruction failed",
    "SNMP group %s with security level %s already exists",
    "SNMP group addition failed",
    "SNMP group %s with security level %s not found",
    "SNMP group deletion failed",
    "SNMP group set failed",
    "SNMP target address addition failed",
    "SNMP target address %s not found",
    "SNMP target address deletion failed",
    "SNMP target address setting failed",
    "SNMP target address %s already exists",
    "SNMP user addition failed",
    "SNMP user %s not found",
    "SNMP user deletion failed",
    "SNMP user %s already exists",
    "No action because authentication protocol is set to NONE",
    "No action because privacy protocol is set to NONE",
    "SNMP user set failed",
    "SNMP view addition failed",
    "SNMP view %s not found",
    "No sub tree specified on command line",
    "SNMP view deletion failed",
    "Purge SNMP failed",
    "SNMP read view name %s setting failed",
    "SNMP write view name %s setting failed",
    "SNMP notify view name %s setting failed",
    "Specified SNMP view already exists",
    "SNMP target params addition failed",
    "SNMP target params %s not found",
    "SNMP target params deletion failed",
    "SNMP target params setting failed",
    "SNMP target params %s already exists",
    "Authentication protocol can not be set to NONE if privacy protocol is not NONE",
    "SNMP group name %s not found",
    "Manager resides within an existing manager subnet",
    "Manager subnet resides within an existing manager subnet",
    "Manager subnet contains an existing manager or manager subnet",
};
static_assert(std::size(TEXTS_f) == 297 - 256 + 1);

}  // namespace

void snmpMessagesInstall()
{
    utlMsgModuleTableSet(SNMP_MODULE_ID, utlMsgTableT(TEXTS_f, std::size(TEXTS_f)));
}
