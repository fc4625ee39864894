// Thrash actions of ports and trunks, stored for the displays and the
// configuration.
#include "swmxthrashport.h"

#include "switrunk.h"

void swmxPortThrashClear(switchPortT *port, uint32_t)
{
    if (port != nullptr)
        port->disabledByThrash = 0;
}

void swmxThrashVlanStateClear(switchPortT *, uint32_t, uint32_t) {}

uint32_t swmxPortThrashActionSet(switchPortT *port, uint32_t action, uint32_t)
{
    if (port != nullptr)
        port->thrashAction[0] = static_cast<uint8_t>(action);
    return 1;
}

uint32_t swmxPortThrashDisabledGet(const switchPortT *)
{
    return 0;
}

uint32_t swmxTrfcThrashActionSet(switchTrunkT *trunk, uint32_t action, uint32_t)
{
    if (trunk != nullptr)
        trunk->thrashAction = static_cast<uint8_t>(action);
    return 1;
}

uint32_t swmxTrfcIsAnyConditionActive(const switchTrunkT *)
{
    return 0;
}
