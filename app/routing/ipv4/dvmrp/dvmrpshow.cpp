// SHOW DVMRP: the security check every form passes, and the interface,
// neighbour, counter and debug tables.
#include <cstring>

#include "dvmrpcmd.h"
#include "dvmrpint.h"
#include "user.h"

namespace {

constexpr uint32_t NAME_WIDTH_f = 12;
constexpr int32_t LABEL_WIDTH_f = 12;
constexpr int32_t COUNT_WIDTH_f = 10;
constexpr uint32_t PAD_f = 1;
constexpr const char *NO_INTERFACE_f = "\r\nNo DVMRP Interface\r\n";
constexpr const char *DASHES_f = "\r\n----------------------------------";

// The options as the debug table lists them: "All", "None" or the names.
void optionsPrint_f(utlPrintHandleT out, uint32_t options)
{
    if ((options & DVMRP_DEBUG_ALL) == DVMRP_DEBUG_ALL) {
        utlPrint(out, "All");
        return;
    }
    if (options == 0) {
        utlPrint(out, "None");
        return;
    }
    struct optionT {
        uint32_t bit;
        const char *name;
    };
    constexpr optionT names[] = {{DVMRP_DEBUG_PROBE, "Probe"},
                                 {DVMRP_DEBUG_REPORT, "Report"},
                                 {DVMRP_DEBUG_PRUNE, "Prune"},
                                 {DVMRP_DEBUG_GRAFT, "Graft"}};
    const char *separator = "";
    for (const optionT &option : names) {
        if ((options & option.bit) == 0)
            continue;
        utlPrint(out, "%s%s", separator, option.name);
        separator = ", ";
    }
}

void countersRow_f(utlPrintHandleT out, const char *label, const dvmrpCountersT &counters, uint32_t kind)
{
    utlPrint(out, "\r\n%w%U   %U     %U", label, LABEL_WIDTH_f, counters.received[kind], COUNT_WIDTH_f,
             counters.receivedBad[kind], COUNT_WIDTH_f, counters.sent[kind], COUNT_WIDTH_f);
}

}  // namespace

void dvmrpShowName(utlPrintHandleT out, const dvmrpInterfaceT *interface, uint32_t width)
{
    char name[DVMRP_NAME_SIZE] = "";
    if (interface != nullptr)
        dvmrpInterfaceName(interface, name, sizeof name);
    const auto length = static_cast<uint32_t>(std::strlen(name));
    utlPrint(out, "%s%r", name, ' ', static_cast<int32_t>(length < width ? width - length : 0));
}

int32_t dvmrpCmdShow(cmdContextT *context, void (*show)(utlPrintHandleT))
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    show(static_cast<utlPrintHandleT>(context->handle));
    return 1;
}

void dvmrpShowInterfaces(utlPrintHandleT out)
{
    if (dvmrpInterfaceFirst() == nullptr) {
        utlPrint(out, NO_INTERFACE_f);
        return;
    }
    utlPrint(out, "\r\nDVMRP Interface Table\r\nInterface   Metric%s", DASHES_f);
    for (const dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr;
         interface = interface->next) {
        utlPrint(out, "\r\n");
        dvmrpShowName(out, interface, NAME_WIDTH_f);
        utlPrint(out, "%u", static_cast<uint32_t>(interface->metric));
    }
    utlPrint(out, DASHES_f);
    utlPrint(out, "\r\nProbe Interval ....................%u", DVMRP_PROBE_INTERVAL);
    utlPrint(out, "\r\nNeighbour Timeout .................%u", DVMRP_NEIGHBOUR_TIMEOUT);
    utlPrint(out, "\r\nRoute Report Interval .............%u", DVMRP_REPORT_INTERVAL);
    utlPrint(out, "\r\nRoute Expiration Interval .........%u\r\n", DVMRP_ROUTE_EXPIRY);
}

void dvmrpShowNeighbours(utlPrintHandleT out)
{
    if (dvmrpInterfaceFirst() == nullptr) {
        utlPrint(out, NO_INTERFACE_f);
        return;
    }
    utlPrint(out, "\r\nDVMRP Neighbour Table\r\nInterface   IP Address        Two Way%s", DASHES_f);
    for (const dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr;
         interface = interface->next) {
        for (const dvmrpNeighbourT *neighbour = interface->neighbours; neighbour != nullptr;
             neighbour = neighbour->next) {
            utlPrint(out, "\r\n");
            dvmrpShowName(out, interface, NAME_WIDTH_f);
            utlPrint(out, "%I   %s", neighbour->address, PAD_f, neighbour->twoWay != 0 ? "Yes" : "No");
        }
    }
    utlPrint(out, "%s\r\n", DASHES_f);
}

void dvmrpShowCounters(utlPrintHandleT out)
{
    if (dvmrpInterfaceFirst() == nullptr) {
        utlPrint(out, NO_INTERFACE_f);
        return;
    }
    utlPrint(out, "\r\nDVMRP Interface Counters");
    for (const dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr;
         interface = interface->next) {
        utlPrint(out, "\r\nInterface: ");
        dvmrpShowName(out, interface, 0);
        utlPrint(out, "\r\n            Rcv Pkts     Rcv Bad Pkts   Send Pkts%s", DASHES_f);
        const dvmrpCountersT &counters = interface->counters;
        countersRow_f(out, "Probe", counters, DVMRP_KIND_PROBE);
        countersRow_f(out, "Report", counters, DVMRP_KIND_REPORT);
        countersRow_f(out, "Prune", counters, DVMRP_KIND_PRUNE);
        countersRow_f(out, "Graft", counters, DVMRP_KIND_GRAFT);
        countersRow_f(out, "GraftAck", counters, DVMRP_KIND_GRAFT_ACK);
        countersRow_f(out, "Total", counters, DVMRP_KIND_TOTAL);
        utlPrint(out, DASHES_f);
    }
    utlPrint(out, "\r\n");
}

void dvmrpShowDebug(utlPrintHandleT out)
{
    if (dvmrpInterfaceFirst() == nullptr) {
        utlPrint(out, NO_INTERFACE_f);
        return;
    }
    utlPrint(out, "\r\nDVMRP Debug\r\nInterface   Debug Options%s", DASHES_f);
    for (const dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr;
         interface = interface->next) {
        utlPrint(out, "\r\n");
        dvmrpShowName(out, interface, NAME_WIDTH_f);
        optionsPrint_f(out, interface->debugOptions);
    }
    utlPrint(out, "%s\r\n", DASHES_f);
}

void dvmrpShowAll(utlPrintHandleT out)
{
    dvmrpShowInterfaces(out);
    dvmrpShowRoutes(out);
    dvmrpShowNeighbours(out);
    dvmrpShowCounters(out);
    dvmrpShowDebug(out);
}
