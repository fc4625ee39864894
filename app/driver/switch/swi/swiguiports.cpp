// The switch ports as the web GUI's port pickers list them.
#include "swiguiports.h"

uint32_t switchGuiPortMapsGet(char *text, uint32_t size)
{
    switchPortMapValueT marked{{}, SWITCH_GUI_PORT_MARKED};
    switchPortMapValueT others{{}, 0};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_DENSE, &cursor, &port) != 0)
        switchPortMapAddPort(switchPortIsMirrorPort(port) != 0 ? &marked.map : &others.map, port);
    const switchPortMapValueT *const values[5] = {&marked, &others, nullptr, nullptr, nullptr};
    return switchMakePortValueString(values, text, size);
}
