// SHOW IP HELPER: the interfaces, ports and destinations with the switch,
// or with COUNTER the counters.
#include "ipgcmd.h"
#include "ipghelpint.h"
#include "utlprint.h"

namespace {

constexpr int32_t CONFIG_RULE_f = 79;
constexpr int32_t COUNTER_RULE_f = 40;
// A destination list goes on on a new line, under the first address, once
// a line holds more than this.
constexpr uint32_t LINE_FULL_f = 64;
constexpr int32_t CONTINUATION_INDENT_f = 27;

void destinationsShow_f(utlPrintHandleT out, ipgHelperPortT *helperPort)
{
    uint32_t column = utlPrint(out, "     Destination(s) %r ", '.', 6);
    for (auto *dest = ipgHelperNext<ipgHelperDestT>(&helperPort->destinations, nullptr); dest != nullptr;
         dest = ipgHelperNext(&helperPort->destinations, dest)) {
        if (column > LINE_FULL_f)
            column = utlPrint(out, "\r\n%r", ' ', CONTINUATION_INDENT_f) - 2;
        column += utlPrint(out, "%I ", dest->address, 0u);
    }
    utlPrint(out, "\r\n");
}

void configurationShow_f(utlPrintHandleT out)
{
    utlPrint(out, "\r\nIP HELPER Configuration\r\n\r\n");
    utlPrint(out, "Status : %s\r\n%r\r\n", ipgHelperEnabled() != 0 ? "Enabled" : "Disabled", '-', CONFIG_RULE_f);
    if (ipgHelperNext<ipgHelperIntT>(&ipgHelper_g.interfaces, nullptr) == nullptr)
        utlPrint(out, "No interfaces active\r\n");
    for (auto *helperInt = ipgHelperNext<ipgHelperIntT>(&ipgHelper_g.interfaces, nullptr); helperInt != nullptr;
         helperInt = ipgHelperNext(&ipgHelper_g.interfaces, helperInt)) {
        if (helperInt != ipgHelperNext<ipgHelperIntT>(&ipgHelper_g.interfaces, nullptr))
            utlPrint(out, "\r\n");
        utlPrint(out, "Interface : %j\r\n", helperInt->ifId, helperInt->logNumber, 0);
        for (auto *helperPort = ipgHelperNext<ipgHelperPortT>(&helperInt->ports, nullptr); helperPort != nullptr;
             helperPort = ipgHelperNext(&helperInt->ports, helperPort)) {
            utlPrint(out, "  UDP port : %u\r\n", helperPort->port);
            destinationsShow_f(out, helperPort);
        }
    }
    utlPrint(out, "%r\r\n\r\n", '-', CONFIG_RULE_f);
}

void countersShow_f(utlPrintHandleT out)
{
    utlPrint(out, "\r\nIP HELPER Counters\r\n\r\n%r\r\n", '-', COUNTER_RULE_f);
    if (ipgHelperNext<ipgHelperIntT>(&ipgHelper_g.interfaces, nullptr) == nullptr)
        utlPrint(out, "No interfaces active\r\n");
    for (auto *helperInt = ipgHelperNext<ipgHelperIntT>(&ipgHelper_g.interfaces, nullptr); helperInt != nullptr;
         helperInt = ipgHelperNext(&ipgHelper_g.interfaces, helperInt)) {
        if (helperInt != ipgHelperNext<ipgHelperIntT>(&ipgHelper_g.interfaces, nullptr))
            utlPrint(out, "\r\n");
        utlPrint(out, "Interface : %j\r\n", helperInt->ifId, helperInt->logNumber, 0);
        utlPrint(out, "  InPackets %r %u\r\n", '.', 12, helperInt->inPackets);
        utlPrint(out, "  InNoDestination %r %u\r\n", '.', 6, helperInt->inNoDestination);
        for (auto *helperPort = ipgHelperNext<ipgHelperPortT>(&helperInt->ports, nullptr); helperPort != nullptr;
             helperPort = ipgHelperNext(&helperInt->ports, helperPort)) {
            utlPrint(out, "  Port : %u\r\n", helperPort->port);
            utlPrint(out, "    OutPackets %r %u\r\n", '.', 9, helperPort->outPackets);
        }
    }
    utlPrint(out, "%r\r\n\r\n", '-', COUNTER_RULE_f);
}

}  // namespace

int32_t ipgHelperShow(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    if (ipCmdGiven(IP_P_COUNTER))
        countersShow_f(out);
    else
        configurationShow_f(out);
    return 1;
}
