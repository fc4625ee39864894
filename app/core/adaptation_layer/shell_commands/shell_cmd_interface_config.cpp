// The INTERFACE module's configuration writer: link traps and trap limits
// of every interface and of the dynamic interfaces, and the Ethernet
// and VLAN interfaces' MTUs.
#include "eth.h"
#include "if_table.h"
#include "shell_cmd_interface_int.h"
#include "utlprint.h"
#include "vlan.h"

void intConfigWrite(uint16_t handle, uint8_t)
{
    utlPrint(handle, "\r\n#\r\n# INTERFACE configuration\r\n#\r\n");
    for (uint32_t ifIndex = 1; ifIndex <= IF_INDEX_MAX; ++ifIndex) {
        const ifRecordT *record = ifTable[ifIndex];
        if (record == nullptr)
            continue;
        char name[IF_TEXT_MAX + 1];
        intCmdName(record, name);
        if (record->ifLinkUpDownTrapEnable == IF_ENABLED)
            utlPrint(handle, "enable int=%s linktrap\r\n", name);
        if (record->trapLimit != IF_TRAP_LIMIT_DEFAULT)
            utlPrint(handle, "set int=%s traplimit=%u\r\n", name, record->trapLimit);
    }
    ethMtuConfigWrite(handle);
    vlanMtuConfigWrite(handle);
    if (ifDynamicTrap_g.enable == IF_ENABLED) {
        utlPrint(handle, "enable int=dynamic linktrap\r\n");
        if (ifDynamicTrap_g.limit != IF_TRAP_LIMIT_DEFAULT)
            utlPrint(handle, "set int=dynamic traplimit=%u\r\n", ifDynamicTrap_g.limit);
    }
}
