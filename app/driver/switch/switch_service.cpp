// The switch instance layer and the chip layer as the main loop and application start reach them.
#include "switch.h"

volatile uint32_t switchWork_g = 0;

void switchIdleEntry()
{
    switchWork_g = 0;
}

volatile uint32_t swmxWork_g = 0;

void swmxService()
{
    swmxWork_g = 0;
}

void swiConfig() {}

void swmxPortsDisableAll() {}

bool switchPortFindByIfIndex(uint32_t ifIndex)
{
    (void)ifIndex;
    return false;
}

void swmx6xxPciInitialise(uint32_t slot)
{
    (void)slot;
}
