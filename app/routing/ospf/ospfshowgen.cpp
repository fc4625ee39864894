// SHOW OSPF: the general configuration, the router's border states, the
// database and packet counters and the resources OSPF uses.
#include <cstdio>

#include "cmd.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfpkt.h"
#include "ospfshow.h"
#include "ospfshowint.h"
#include "utllayout.h"

namespace {

void line_f(utlPrintHandleT out, uint32_t indent, const char *label, const char *text)
{
    printMLineVar(out, indent, 0, label, "%s", text);
}

void number_f(utlPrintHandleT out, uint32_t indent, const char *label, uint32_t value)
{
    printMLineVar(out, indent, 0, label, "%u", value);
}

const char *undefined_f(uint32_t value, ospfShowTextT *buffer)
{
    std::snprintf(buffer->text, sizeof buffer->text, "Undefined (0x%x)", value);
    return buffer->text;
}

const char *rip_f(uint32_t exchange, ospfShowTextT *buffer)
{
    static const char *const names_f[] = {"None", "Import", "Export", "Both"};
    return exchange < 4 ? names_f[exchange] : undefined_f(exchange, buffer);
}

const char *dynamic_f(uint32_t mode, ospfShowTextT *buffer)
{
    static const char *const names_f[] = {"None", "Stub", "AS external"};
    return mode < 3 ? names_f[mode] : undefined_f(mode, buffer);
}

const char *metricType_f(uint32_t type, ospfShowTextT *buffer)
{
    if (type == OSPF_EXT_METRIC_TYPE_1)
        return "1";
    return type == OSPF_EXT_METRIC_TYPE_2 ? "2" : undefined_f(type, buffer);
}

}  // namespace

void ospfShowCpuText(uint32_t load, ospfShowTextT *buffer)
{
    uint32_t whole = load / 1000;
    uint32_t tenth = (load % 1000 + 50) / 100;
    if (tenth == 10) {
        ++whole;
        tenth = 0;
    }
    std::snprintf(buffer->text, sizeof buffer->text, "%u.%u%%", whole, tenth);
}

void ospfShowMemoryText(uint32_t bytes, ospfShowTextT *buffer)
{
    std::snprintf(buffer->text, sizeof buffer->text, "%ukB", static_cast<uint32_t>((uint64_t{bytes} + 1023) / 1024));
}

void ospfShowRefusals(utlPrintHandleT out, uint32_t indent, const uint32_t *counts, uint32_t total, uint32_t first)
{
    number_f(out, indent, "Packets refused", total);
    for (uint32_t cause = first; cause < OSPF_RX_CAUSES; ++cause)
        number_f(out, indent + 1, ospfPktRefusalName(cause), counts[cause]);
}

int32_t ospfShowGeneral(cmdContextT *context, const utlCmdRecordT *)
{
    const utlPrintHandleT out = context->handle;
    const ospfCfgGeneralT &cfg = ospf_g.cfg;
    ospfShowTextT text;
    printMLineVar(out, 0, 0, "Router ID", "%I", cfg.routerId, 1);
    line_f(out, 0, "OSPF module status", ospfShowEnabledOne(cfg.moduleState));
    line_f(out, 0, "Area border router status", ospfShowYesOne(ospfAreaActivity_g.areaBorder));
    line_f(out, 0, "NSSA border router status", ospfShowYesOne(ospfAreaActivity_g.nssaBorder));
    line_f(out, 0, "AS boundary router status",
           cfg.asExternalNssa == 1 ? "NSSA" : ospfShowEnabledOne(cfg.asExternal));
    line_f(out, 0, "PTP stub network generation", ospfShowEnabledOne(cfg.ptpStub));
    number_f(out, 0, "External LSA count", ospfLsdb_g.externalCounts.lsaCount);
    number_f(out, 0, "External LSA sum of checksums", ospfLsdb_g.externalCounts.checksumSum);
    number_f(out, 0, "New LSAs originated", ospfLsdb_g.originatedCount);
    number_f(out, 0, "New LSAs received", ospfLsdb_g.receivedCount);
    number_f(out, 0, "Packets received", ospfPktCounters_g.received);
    // A burst faster than the task takes packets pushes the oldest out of the
    // bounded receive queue; shown so that no packet goes uncounted.
    number_f(out, 0, "Packets dropped, queue full", ospfPktCounters_g.queueDrops);
    ospfShowRefusals(out, 0, ospfPktCounters_g.refused, ospfPktCounters_g.refusedTotal, OSPF_LOG_PKT_UNKNOWN_IF);
    line_f(out, 0, "RIP", rip_f(cfg.ripExchange, &text));
    printMLineLabelVar(out, 0, "BGP importing");
    line_f(out, 1, "Enabled", ospfShowYesOne(cfg.bgpImport));
    if (cfg.bgpFilter == 0)
        line_f(out, 1, "Import filter", "None");
    else
        number_f(out, 1, "Import filter", cfg.bgpFilter);
    // No redistribution definition exists yet: nothing has been imported.
    printMLineVar(out, 1, 0, "Routes imported/limit", "0 / %u", cfg.bgpImportLimit);
    line_f(out, 0, "Passive Interface Default", cfg.passiveDefault != 0 ? "Yes" : "No");
    line_f(out, 0, "In Route Map", cfg.inRouteMap[0] != '\0' ? cfg.inRouteMap : "-");
    line_f(out, 0, "Export Static Routes", ospfShowYesOne(cfg.staticExport));
    line_f(out, 0, "Dynamic interface support", dynamic_f(cfg.dynamicInterface, &text));
    number_f(out, 0, "Number of areas added", ospfAreaCount_g);
    number_f(out, 0, "Number of active areas", ospfAreaActivity_g.activeAreas);
    line_f(out, 0, "Auto BW cost calculation", ospfShowEnabledOne(cfg.autoCost));
    number_f(out, 0, "Auto BW cost reference", cfg.refBandwidth);
    line_f(out, 0, "Logging", ospfShowEnabledAny(cfg.logging));
    line_f(out, 0, "Debugging", ospfShowEnabledAny(ospf_g.debugBits));
    printMLineLabelVar(out, 0, "AS external default route");
    line_f(out, 1, "Status", ospfShowEnabledOne(cfg.defaultRoute));
    line_f(out, 1, "Type", metricType_f(cfg.extMetricType, &text));
    number_f(out, 1, "Metric", cfg.extMetric);
    printMLineLabelVar(out, 0, "System resources used");
    ospfShowCpuText(ospfTask_g.smoothed, &text);
    line_f(out, 1, "CPU percentage", text.text);
    ospfShowMemoryText(ospf_g.bytesInUse, &text);
    line_f(out, 1, "Memory", text.text);
    printNewLines(out, 1);
    return 1;
}
