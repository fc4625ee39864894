// The switch module's configuration output: the command lines that bring a
// freshly started switch back to the settings the commands made.
#include "swicmd.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

constexpr uint32_t AGEING_DEFAULT = 300;
constexpr uint8_t SEQUENCE_MODULE = 0;
constexpr uint8_t SEQUENCE_PRE_VLAN = 1;
constexpr uint8_t SEQUENCE_POST_VLAN = 2;
constexpr uint8_t SEQUENCE_POST_IP = 3;
constexpr uint8_t SEQUENCE_STACK_COPY = 4;

// The disabled ports whose LINK mode is linkMode, ports of dormant instances too.
bool disabledPorts_f(uint32_t linkMode, switchPortMapT *map)
{
    switchPortMapClear(map);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNextIncDormant(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (record != nullptr && record->enabled == 0 && record->linkMode == linkMode)
            switchPortMapAddPort(map, port);
    }
    return switchPortMapIsEmpty(map) == 0;
}

// The settings made before the VLANs exist.
void preVlan_f(utlPrintHandleT handle)
{
    if (switchSettings_g.ageingEnabled == 0)
        utlPrint(handle, "disable switch ageingtimer\r\n");
    if (switchSettings_g.ageingTime != AGEING_DEFAULT)
        utlPrint(handle, "set switch ageingtimer=%u\r\n", switchSettings_g.ageingTime);
    switchPortMapT map;
    char list[SWITCH_PORT_STRING_LIMIT];
    if (disabledPorts_f(SWITCH_LINK_MODE_ENABLE, &map)) {
        switchMakePortString(&map, list, sizeof list);
        utlPrint(handle, "disable switch port=%s \r\n", list);
    }
    if (disabledPorts_f(SWITCH_LINK_MODE_DISABLE, &map)) {
        switchMakePortString(&map, list, sizeof list);
        utlPrint(handle, "disable switch port=%s link=disable \r\n", list);
    }
}

}  // namespace

void switchConfigWrite(uint16_t output, uint8_t sequence)
{
    const auto handle = static_cast<utlPrintHandleT>(output);
    switch (sequence) {
    case SEQUENCE_MODULE: printConfigHeaderModule(handle, SWITCH_MODULE_ID); break;
    case SEQUENCE_PRE_VLAN: printConfigHeader(handle, "SWITCH (pre-VLAN)"); break;
    case SEQUENCE_POST_VLAN: printConfigHeader(handle, "SWITCH (post-VLAN)"); break;
    case SEQUENCE_POST_IP: printConfigHeader(handle, "SWITCH (post-IP)"); return;
    default: break;
    }
    if (sequence == SEQUENCE_MODULE || sequence == SEQUENCE_PRE_VLAN || sequence == SEQUENCE_STACK_COPY)
        preVlan_f(handle);
}
