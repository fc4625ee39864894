// The route calculation's schedule (event 1007), its debug output and the
// whole calculation: every area's tree, then the inter-area, transit-area
// and external stages, then the end of the calculation for every route.
#include <cstdarg>

#include "ospfarea.h"
#include "ospfextcalc.h"
#include "ospfinter.h"
#include "ospfmain.h"
#include "ospfroute.h"
#include "ospfspf.h"

namespace {

// The running calculation's output, and the one asked for the next.
bool outputOn_f = false;
utlPrintHandleT output_f = 0;
bool nextOutputOn_f = false;
utlPrintHandleT nextOutput_f = 0;

}  // namespace

void ospfSpfDebugOutputSet(utlPrintHandleT handle)
{
    nextOutputOn_f = true;
    nextOutput_f = handle;
}

void ospfSpfDebugPrint(const char *format, ...)
{
    if (!outputOn_f)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(output_f, format, arguments);
    va_end(arguments);
}

void ospfSpfSchedule()
{
    if (ospf_g.runState == OSPF_RUN_STOPPED || ospf_g.runState == OSPF_RUN_STOPPING)
        return;
    ospfEventCancel(OSPF_EV_RUNSPF, 0, ospfSpfEvent);
    ospfEventAdd(OSPF_EV_RUNSPF, OSPF_SPF_DELAY, 0, ospfSpfEvent);
}

void ospfSpfEvent(uintptr_t, uintptr_t code)
{
    if (code == OSPF_EV_RUNSPF)
        ospfRouteCalculate();
}

void ospfRouteCalculate()
{
    outputOn_f = ospfDebugOn(OSPF_DEBUG_SPF) || nextOutputOn_f;
    output_f = ospfDebugOn(OSPF_DEBUG_SPF) ? ospf_g.debugHandle : nextOutput_f;
    nextOutputOn_f = false;
    ospfSpfDebugPrint("\r\n");
    ospfSpfDebugPrint(" SPF debugging start\r\n");

    ospfRouteTraverse(ospfRouteUnconfirm, OSPF_PATH_ALL, 0);
    ospfRouteCalcNumber_g++;

    ospfAreaT *backbone = nullptr;
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (area->cfg.areaId == OSPF_AREA_BACKBONE) {
            backbone = area;
            continue;
        }
        ospfSpfDebugPrint("Doing SPF for area %I\r\n", area->cfg.areaId, 0u);
        ospfSpfArea(area);
        ospfTaskYield();
    }
    if (backbone != nullptr) {
        ospfSpfDebugPrint("\r\n\r\nDoing SPF for area backbone\r\n");
        ospfSpfArea(backbone);
        ospfTaskYield();
    }

    ospfAreaT *examined = ospfInterAreaSelect();
    if (examined != nullptr) {
        ospfSpfDebugPrint("Doing SPF for inter-area route area %I\r\n", examined->cfg.areaId, 0u);
        ospfInterAreaRoutes(examined);
    }
    ospfTaskYield();
    ospfTransitAreasExamine();
    ospfTaskYield();

    ospfSpfDebugPrint("Doing SPF for external route\r\n");
    ospfExternalRoutes(OSPF_EXT_ALL_DESTINATIONS, 0, nullptr, 1, 0);
    ospfRouteTranslateNssaAll();
    ospfTaskYield();

    ospfRouteCalculationEnd();

    ospfSpfDebugPrint("\r\n");
    ospfSpfDebugPrint(" SPF debugging end\r\n");
    outputOn_f = false;
}
