// SHOW OSPF REDISTRIBUTE: one row per redistribution definition, with the
// limit bookkeeping while redistribution debugging is on.
#include <cstdio>

#include "cmd.h"
#include "ospfcmd.h"
#include "ospfredist.h"
#include "ospfshow.h"
#include "ospfshowint.h"
#include "utlmsg.h"

namespace {

constexpr int32_t TABLE_RULE_f = 80;

// A number, or "Original" for the value that keeps the route's own.
const char *valueText_f(uint32_t value, uint32_t original, ospfShowTextT *buffer)
{
    if (value == original)
        return "Original";
    std::snprintf(buffer->text, sizeof buffer->text, "%u", value);
    return buffer->text;
}

void row_f(utlPrintHandleT out, const ospfRedistDefT *def)
{
    ospfShowTextT metric{};
    ospfShowTextT tag{};
    utlPrint(out, "%w%w%w%w%w", ospfRedistProtocolName(def->protocol), 10,
             valueText_f(def->metric, OSPF_REDIST_METRIC_ORIGINAL, &metric), 9,
             def->routeMap[0] != '\0' ? def->routeMap : "-", 17, def->subnets != 0 ? "YES" : "NO", 7,
             valueText_f(def->tag, OSPF_REDIST_TAG_ORIGINAL, &tag), 9);
    if (def->metricType == OSPF_REDIST_TYPE_ORIGINAL)
        utlPrint(out, "%w", "Original", 9);
    else
        utlPrint(out, "Ext%w", def->metricType == OSPF_EXT_METRIC_TYPE_1 ? "1" : "2", 6);
    utlPrint(out, "%U/%U\r\n", def->limit, 5, def->count, 5);
    if (ospfDebugOn(OSPF_DEBUG_REDIST))
        utlPrint(out, "REDISTRIBUTE DEBUG: Previous limit %u Limit fails %u Fail log index %u\r\n",
                 def->previousLimit, def->fails, def->logLevel);
}

}  // namespace

int32_t ospfShowRedistribute(cmdContextT *context, const utlCmdRecordT *)
{
    const ospfRedistDefT *def = ospfRedistDefNext(nullptr);
    if (def == nullptr) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, OSPF_CMSG_NONE_AVAILABLE, "REDISTRIBUTE");
        return 0;
    }
    const utlPrintHandleT out = context->handle;
    utlPrint(out, "OSPF Redistribute\r\n\r\n");
    utlPrint(out, "Protocol  Metric   RouteMap         Subnet Tag      Type     Limit/Redistributed\r\n%r\r\n", '-',
             TABLE_RULE_f);
    for (; def != nullptr; def = ospfRedistDefNext(def))
        row_f(out, def);
    return 1;
}
