// The OSPF configuration writer.
#include "ospfcfg.h"

#include "ospfcmd.h"
#include "utllayout.h"

void ospfCfgWrite(uint16_t handle, uint8_t)
{
    printConfigHeaderModule(handle, OSPF_MODULE_ID);
}
