// OSPF's web GUI objects.
#include "ospfcfg.h"

uint32_t ospfGuiPage(uint8_t)
{
    return 0;
}
