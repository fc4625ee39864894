// The three port maps of a port=value list whose values are 0, 1 and 9:
// ports of neither given map take 0.
#include "swi.h"

uint32_t switchPortMapsForValueString(const switchPortMapT *value1, const switchPortMapT *value9,
                                      switchPortMapT *out0, switchPortMapT *out1, switchPortMapT *out9)
{
    *out0 = switchPortMapT{};
    *out1 = *value1;
    *out9 = *value9;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(value1, port) == 0 && switchPortMapIsMember(value9, port) == 0)
            switchPortMapAddPort(out0, port);
    }
    return 1;
}
