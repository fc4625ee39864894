// SHOW IP FLOW: the flows in use with each direction's cached decisions;
// SET IP FLOW NUMBER=n: the flow table's maximum.
#include "ipgcmd.h"
#include "ipgflow.h"
#include "ipgip.h"
#include "ipgrx.h"
#include "user.h"
#include "utlcmd.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_UPDATED_f = 282;
constexpr uint8_t EXACT_f = 1;

// The names of the IP protocols a flow row shows instead of the number.
constexpr utlKeywordT protocolNames_f[] = {
    {"\004ICMP", EXACT_f, 0, 1},  {"\004IGMP", EXACT_f, 0, 2}, {"\003TCP", EXACT_f, 0, 6},
    {"\003EGP", EXACT_f, 0, 8},   {"\003UDP", EXACT_f, 0, 17}, {"\003GRE", EXACT_f, 0, 47},
    {"\003ESP", EXACT_f, 0, 50},  {"\002AH", EXACT_f, 0, 51},  {"\004OSPF", EXACT_f, 0, 89},
    {"\003PIM", EXACT_f, 0, 103}, {nullptr, 0, 0, 0},
};

// A logical interface's name, "" when the half has none.
void intName_f(const ipLogIntT *logInt, char *text)
{
    text[0] = '\0';
    if (logInt != nullptr && logInt->ipInt != nullptr)
        utlSprint(text, "%j", logInt->ipInt->ifId, logInt->number, 0);
}

const char *yesNo_f(bool on) { return on ? "y" : "n"; }

uint32_t word_f(const void *reference) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(reference)); }

void flowRow_f(utlPrintHandleT out, const ipFlowT *flow)
{
    const char *name = utlCmdKeywordNameGet(flow->protocol, protocolNames_f);
    if (name != nullptr)
        utlPrint(out, "%I - %I   %w  %U - %U  %U  %x %U\r\n", flow->addrA, 1, flow->addrB, 1, name, 10, flow->portA, 5,
                 flow->portB, -5, flow->hits, 10, flow->flags, 6, flow->state, 2);
    else
        utlPrint(out, "%I - %I   %U  %U - %U  %U  %x %U\r\n", flow->addrA, 1, flow->addrB, 1, flow->protocol, -6,
                 flow->portA, 5, flow->portB, -5, flow->hits, 10, flow->flags, 6, flow->state, 2);
}

void halfRow_f(utlPrintHandleT out, uint32_t direction, const ipFlowHalfT &half)
{
    char in[40];
    char outName[40];
    intName_f(half.inLogInt, in);
    intName_f(half.outLogInt, outName);
    // The flow table keeps no dump marker: the dump count is always 0.
    utlPrint(out, "%u %w-%w  %U  %s   %s  %U  %x  %x  %x  %s/%s/%s\r\n", direction, in, 10, outName, 10, 0u, 4,
             yesNo_f(half.mcast != 0), yesNo_f(half.bcast != 0), half.destClass == IP_CLASS_LOCAL ? 1u : 0u, 5,
             word_f(half.route), 8, word_f(half.mroute), 8, word_f(half.arpEntry), 8,
             yesNo_f(half.trafficFilter != nullptr), yesNo_f(half.policyFilter != nullptr),
             yesNo_f(half.priorityFilter != nullptr));
}

}  // namespace

int32_t ipCmdShowFlowHandler(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    utlPrint(out, "\r\nIP Flow Table (Max. Flows = %u)\r\n", ipFlowTableMax());
    utlPrint(out, "IP Addresses%rProt%rPort Numbers%rHits%rFlag   St\r\n", ' ', 24, ' ', 4, ' ', 9, ' ', 2);
    utlPrint(out, "Int (in->out)%rDump  Mc  Bc Local  route%rmroute%rArp%rFilt\r\n", ' ', 12, ' ', 5, ' ', 4, ' ', 8);
    utlPrint(out, "%r\r\n", '-', 80);
    uint32_t printed = 0;
    for (const ipFlowT *flow = ipFlowNext(nullptr); flow != nullptr; flow = ipFlowNext(flow)) {
        if (flow->state == IP_FLOW_UNUSED || flow->state == IP_FLOW_RELEASED)
            continue;
        flowRow_f(out, flow);
        if ((flow->state & IP_FLOW_HALF1) != 0)
            halfRow_f(out, 0, flow->half[0]);
        if ((flow->state & IP_FLOW_HALF2) != 0)
            halfRow_f(out, 1, flow->half[1]);
        ++printed;
    }
    if (printed == 0)
        utlPrint(out, "No flows established yet....\r\n");
    utlPrint(out, "\r\n");
    return 1;
}

int32_t ipCmdSetFlowPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!ipCmdValued(IP_P_NUMBER)) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MUST_SPECIFY_f, "NUMBER");
        return 0;
    }
    ipFlowTableResize(ipCmd_g.number);
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_UPDATED_f, "Flow number");
    return 1;
}
