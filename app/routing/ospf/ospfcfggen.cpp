// The general configuration as one "set ospf" line of the settings that
// differ from their defaults, and the logging switch.
#include "mono.h"
#include "ospfcfgint.h"
#include "ospfmain.h"
#include "utllayout.h"

namespace {

constexpr const char *ASSERT_FILE = "ospfcfg";
constexpr uint32_t REF_BANDWIDTH_DEFAULT = 1000;
constexpr uint32_t BGP_LIMIT_DEFAULT = 1000;
constexpr uint32_t EXT_METRIC_DEFAULT = 1;

// RIP exchange: import alone writes nothing, since the RIP redistribution
// line before this one switches import on. Both must be written as both:
// export alone would switch that import off again on reload and drop the
// RIP redistribution definition with it.
void ripItem_f(printConfigCmdT *line, uint32_t exchange)
{
    switch (exchange) {
    case 0:
    case OSPF_RIP_IMPORT: break;
    case OSPF_RIP_EXPORT: printConfigCmd(line, "rip=export"); break;
    case OSPF_RIP_IMPORT | OSPF_RIP_EXPORT: printConfigCmd(line, "rip=both"); break;
    default: monoAppAssertFail(MONO_APP_ASSERT_DEBUG, ASSERT_FILE, __LINE__); break;
    }
}

void dynInterfaceItem_f(printConfigCmdT *line, uint8_t mode)
{
    switch (mode) {
    case OSPF_DYNAMIC_IF_OFF: break;
    case OSPF_DYNAMIC_IF_STUB: printConfigCmd(line, "dyninterface=stub"); break;
    case OSPF_DYNAMIC_IF_ASEXTERNAL: printConfigCmd(line, "dyninterface=asexternal"); break;
    default: monoAppAssertFail(MONO_APP_ASSERT_DEBUG, ASSERT_FILE, __LINE__); break;
    }
}

}  // namespace

void ospfCfgGeneralWrite(utlPrintHandleT out)
{
    const ospfCfgGeneralT &cfg = ospf_g.cfg;
    printConfigCmdT line;
    printConfigCmdInit(&line, out, "set ospf");
    if (cfg.routerId != 0)
        printConfigCmd(&line, "routerid=%I", cfg.routerId, 0);
    ripItem_f(&line, cfg.ripExchange);
    if (cfg.staticExport != OSPF_ON)
        printConfigCmd(&line, "static=No");
    if (cfg.asExternal != OSPF_OFF)
        printConfigCmd(&line, cfg.asExternalNssa == OSPF_ON ? "asexternal=nssa" : "asexternal=on");
    if (cfg.passiveDefault != 0)
        printConfigCmd(&line, "passive=on");
    if (cfg.inRouteMap[0] != '\0')
        printConfigCmd(&line, "inroutemap=%s", cfg.inRouteMap);
    if (cfg.autoCost == 1)
        printConfigCmd(&line, "autocost=on");
    if (cfg.refBandwidth != REF_BANDWIDTH_DEFAULT)
        printConfigCmd(&line, "refbandwidth=%u", cfg.refBandwidth);
    if (cfg.bgpFilter != 0)
        printConfigCmd(&line, "bgpfilter=%u", cfg.bgpFilter);
    if (cfg.bgpImportLimit != BGP_LIMIT_DEFAULT)
        printConfigCmd(&line, "bgplimit=%u", cfg.bgpImportLimit);
    dynInterfaceItem_f(&line, cfg.dynamicInterface);
    if (cfg.defaultRoute != OSPF_OFF)
        printConfigCmd(&line, "defroute=on");
    if (cfg.extMetricType == OSPF_EXT_METRIC_TYPE_1)
        printConfigCmd(&line, "type=1");
    if (cfg.extMetric != EXT_METRIC_DEFAULT)
        printConfigCmd(&line, "metric=%u", cfg.extMetric);
    if (cfg.ptpStub == 0)
        printConfigCmd(&line, "ptpstub=off");
    printConfigCmd(&line, nullptr);
    if (cfg.logging != 0)
        utlPrint(out, "enable ospf log\r\n");
}
