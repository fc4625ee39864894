// The OSPF configuration writer: the module header and then each kind of
// OSPF record in an order the script can run from top to bottom (the
// general settings before the records that take them as defaults, areas
// before the ranges and interfaces that name them, interfaces before their
// keys), ending with "enable ospf" when the module is enabled.
#include "ospfcfg.h"

#include "ospfarea.h"
#include "ospfcfgint.h"
#include "ospfcmd.h"
#include "ospfmain.h"
#include "ospfshowint.h"
#include "utllayout.h"

void ospfCfgWrite(uint16_t handle, uint8_t)
{
    const utlPrintHandleT out = handle;
    printConfigHeaderModule(out, OSPF_MODULE_ID);
    ospfCfgRedistWrite(out);
    ospfCfgGeneralWrite(out);
    ospfCfgSummaryAddrWrite(out);
    ospfCfgAreaWrite(out);
    ospfCfgRangeWrite(out);
    ospfCfgHostWrite(out);
    ospfCfgIfWrite(out);
    ospfCfgNbrWrite(out);
    if (ospf_g.cfg.moduleState != OSPF_STATE_DISABLED)
        utlPrint(out, "enable ospf\r\n");
}

const char *ospfCfgAreaText(uint32_t areaId, ospfShowTextT *buffer)
{
    return areaId == OSPF_AREA_BACKBONE ? "backbone" : ospfShowDotted(areaId, buffer);
}
