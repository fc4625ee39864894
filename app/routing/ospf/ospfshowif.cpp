// SHOW OSPF INTERFACE (the table and the details of each interface) and SHOW
// OSPF NEIGHBOUR.
#include <cstdio>

#include "cmd.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfint.h"
#include "ospfnbr.h"
#include "ospfshow.h"
#include "ospfshowint.h"
#include "utllayout.h"

namespace {

bool virtual_f(const ospfIfT *iface) { return ipIfIdType(iface->cfg.ifId) == OSPF_IF_KIND_VIRTUAL; }

bool ifSelected_f(const ospfIfT *iface)
{
    const ospfCmdParamsT &p = ospfCmdParams_g;
    if (iface->dynamic != OSPF_IF_CONFIGURED)
        return false;
    if (p.valued[OSPF_CMD_P_INTERFACE] != 0 && (iface->cfg.ifId != p.ifId || iface->cfg.logIntNumber != p.ifLogical))
        return false;
    if (ospfCmdParamPresent(OSPF_CMD_P_AREA) && iface->cfg.areaId != p.intf->areaId)
        return false;
    return !ospfCmdParamPresent(OSPF_CMD_P_IPADDRESS) || iface->address == p.ipAddress;
}

// 1 when a neighbour on the interface has demand-circuit Hello suppression in effect.
uint32_t helloSuppressed_f(const ospfIfT *iface)
{
    for (const ospfNbrT *nbr = iface->nbrList; nbr != nullptr; nbr = nbr->next)
        if (nbr->dcPeer != 0)
            return 1;
    return 0;
}

void tableHeader_f(utlPrintHandleT out)
{
    utlPrint(out, "\r\n\r\n%rDesignated rtr%rBackup DR", ' ', 46, ' ', 3);
    utlPrint(out, "\r\nIface%rStatus%rArea%rState%r/ Virtual nbr%r/ Transit area", ' ', 4, ' ', 4, ' ', 13, ' ', 5,
             ' ', 4);
    ospfShowRule(out);
}

void tableRow_f(utlPrintHandleT out, const ospfIfT *iface)
{
    ospfShowTextT area, state, first, second;
    const bool isVirtual = virtual_f(iface);
    utlPrint(out, "\r\n%j%w%w%w%w%w", iface->cfg.ifId, iface->cfg.logIntNumber, 9,
             ospfShowEnabledOne(iface->cfg.status), 10,
             isVirtual ? "Backbone" : ospfShowAreaName(iface->cfg.areaId, &area), 17,
             ospfShowIfState(iface->state, iface->cfg.passive, &state), 10,
             isVirtual ? ospfShowDotted(iface->cfg.virtualNbr, &first) : ospfShowRouterAddress(iface->dr, &first),
             17, isVirtual ? ospfShowDotted(iface->cfg.areaId, &second) : ospfShowRouterAddress(iface->bdr, &second),
             15);
}

void intervalLine_f(utlPrintHandleT out, const char *label, uint32_t seconds)
{
    printMLineVar(out, 1, 0, label, "%u %s", seconds, ospfShowSeconds(seconds));
}

void details_f(utlPrintHandleT out, const ospfIfT *iface)
{
    const ospfIfCfgT &cfg = iface->cfg;
    const bool isVirtual = virtual_f(iface);
    ospfShowTextT text;
    printMLineLabelVar(out, 0, "%j", cfg.ifId, cfg.logIntNumber, 0);
    printMLineVar(out, 1, 0, "Status", "%s", ospfShowEnabledOne(cfg.status));
    printMLineVar(out, 1, 0, "Area", "%s", isVirtual ? "Backbone" : ospfShowAreaName(cfg.areaId, &text));
    if (!isVirtual) {
        if (iface->address != 0) {
            printMLineVar(out, 1, 0, "IP address", "%I", iface->address, 0);
            printMLineVar(out, 1, 0, "IP net mask", "%I", iface->mask, 0);
            printMLineVar(out, 1, 0, "IP network number", "%I", iface->address & iface->mask, 0);
        } else {
            printMLineVar(out, 1, 0, "Addressless index", "%u", iface->unnumberedIndex);
        }
    }
    printMLineVar(out, 1, 0, "Type", "%s", ospfShowIfType(iface->type, &text));
    printMLineVar(out, 1, 0, "OSPF on demand", helloSuppressed_f(iface) != 0 ? "%s (ON)" : "%s (OFF)",
                  cfg.demandCircuit != 0 ? "ON" : "OFF");
    printMLineVar(out, 1, 0, "Passive", "%s", ospfShowYesOne(cfg.passive));
    printMLineVar(out, 1, 0, "State", "%s", ospfShowIfState(iface->state, cfg.passive, &text));
    printMLineVar(out, 1, 0, "Router priority", "%u", cfg.priority);
    intervalLine_f(out, "Transit delay", cfg.transitDelay);
    intervalLine_f(out, "Retransmit interval", cfg.rxmtInterval);
    intervalLine_f(out, "Hello interval", cfg.helloInterval);
    intervalLine_f(out, "Router dead interval", cfg.deadInterval);
    if (iface->type == OSPF_IF_NET_NBMA)
        intervalLine_f(out, "Poll interval", cfg.pollInterval);
    printMLineVar(out, 1, 0, "Interface events", "%u", iface->eventCount);
    // A packet with no interface to receive it is counted by the router alone.
    ospfShowRefusals(out, 1, iface->refused, iface->refusedTotal, OSPF_LOG_PKT_TOO_LONG);
    const uint32_t auth = ospfIfAuthType(iface);
    // An MD5 interface without keys accepts nothing: the display says so.
    const bool noKeys = auth == OSPF_IF_AUTH_MD5 && utlListCountGet(iface->md5Keys) == 0;
    printMLineVar(out, 1, 0, "Authentication", "%s%s%s", ospfShowAuthType(auth, &text),
                  cfg.authentication == OSPF_IF_AUTH_INHERIT ? " (area default)" : "", noKeys ? " (no key set)" : "");
    if (auth == OSPF_IF_AUTH_PASSWORD) {
        char masked[OSPF_SHOW_MASK_SIZE];
        printMLineVar(out, 1, 0, "Password", "%s",
                      ospfShowSecretMasked(reinterpret_cast<const char *>(cfg.password), sizeof cfg.password, masked));
    }
    if (isVirtual) {
        printMLineVar(out, 1, 0, "Virtual neighbour", "%I", cfg.virtualNbr, 0);
        printMLineVar(out, 1, 0, "Transit Area", "%I", cfg.areaId, 0);
    } else {
        printMLineVar(out, 1, 0, "Designated router", "%s", ospfShowRouterAddress(iface->dr, &text));
        ospfShowTextT backup;
        printMLineVar(out, 1, 0, "Backup designated router", "%s", ospfShowRouterAddress(iface->bdr, &backup));
    }
    printMLineVar(out, 1, 0, "Metric boost 1", "%u", cfg.metricBoost);
    printNewLines(out, 1);
}

const char *nbrType_f(const ospfNbrT *nbr, ospfShowTextT *buffer)
{
    if (nbr->transitAreaId != 0 || nbr->kind == OSPF_NBR_KIND_VIRTUAL)
        return "Virt";
    if (nbr->kind == OSPF_NBR_KIND_LEARNED)
        return "Dyn";
    if (nbr->kind == OSPF_NBR_KIND_CONFIGURED)
        return "Nbma";
    std::snprintf(buffer->text, sizeof buffer->text, "?(%u)", nbr->kind);
    return buffer->text;
}

// The interface a neighbour is shown under: its own, else the OSPF interface
// whose network covers its address.
const ospfIfT *nbrInterface_f(const ospfNbrT *nbr)
{
    return nbr->ifc != nullptr ? nbr->ifc : ospfIfFindCovering(nbr->cfg.ipAddress, 0);
}

bool nbrSelected_f(const ospfNbrT *nbr)
{
    const ospfCmdParamsT &p = ospfCmdParams_g;
    if (p.valued[OSPF_CMD_P_NEIGHBOUR] != 0 && nbr->cfg.ipAddress != p.nbr->ipAddress)
        return false;
    if (p.valued[OSPF_CMD_P_INTERFACE] == 0)
        return true;
    const ospfIfT *iface = nbrInterface_f(nbr);
    return iface != nullptr && iface->cfg.ifId == p.ifId && iface->cfg.logIntNumber == p.ifLogical;
}

void nbrRow_f(utlPrintHandleT out, const ospfNbrT *nbr)
{
    ospfShowTextT state, type;
    utlPrint(out, "\r\n%I%r%w", nbr->cfg.ipAddress, 1, ' ', 2, ospfShowNbrState(nbr->state, &state), 11);
    const ospfIfT *iface = nbrInterface_f(nbr);
    if (iface != nullptr)
        utlPrint(out, "%j", iface->cfg.ifId, iface->cfg.logIntNumber, 10);
    else
        utlPrint(out, "%w", "-", 10);
    const uint32_t priority = nbr->kind == OSPF_NBR_KIND_LEARNED ? nbr->helloPriority : nbr->cfg.priority;
    utlPrint(out, "%I%r%U%r%U%r%s", nbr->routerId, 1, ' ', 4, priority, 3, ' ', 6, nbr->rxmtCount, 4, ' ', 4,
             nbrType_f(nbr, &type));
}

}  // namespace

int32_t ospfShowInterface(cmdContextT *context, const utlCmdRecordT *)
{
    if (ospfShowFullAndSummary(context))
        return 0;
    const utlPrintHandleT out = context->handle;
    const bool full = ospfCmdParamPresent(OSPF_CMD_P_FULL) ||
                      (!ospfCmdParamPresent(OSPF_CMD_P_SUMMARY) && ospfCmdParams_g.valued[OSPF_CMD_P_INTERFACE] != 0);
    uint32_t shown = 0;
    for (const ospfIfT *iface = ospfIfs_g.sortedFirst; iface != nullptr; iface = iface->sortedNext) {
        if (!ifSelected_f(iface))
            continue;
        if (full) {
            details_f(out, iface);
        } else {
            if (shown == 0)
                tableHeader_f(out);
            tableRow_f(out, iface);
        }
        ++shown;
    }
    if (shown == 0)
        return ospfShowNoneFound(context, "INTERFACE");
    if (!full) {
        ospfShowRule(out);
        utlPrint(out, "\r\n");
    }
    return 1;
}

int32_t ospfShowNeighbour(cmdContextT *context, const utlCmdRecordT *)
{
    const utlPrintHandleT out = context->handle;
    uint32_t shown = 0;
    for (const ospfNbrT *nbr = ospfNbrList_g; nbr != nullptr; nbr = nbr->globalNext) {
        if (!nbrSelected_f(nbr))
            continue;
        if (shown++ == 0) {
            utlPrint(out, "\r\n\r\nIP address%rState%rInterface%rRouter ID%rPriority%rLSRxmtQ%rType", ' ', 7, ' ', 5,
                     ' ', 2, ' ', 8, ' ', 2, ' ', 2);
            ospfShowRule(out);
        }
        nbrRow_f(out, nbr);
    }
    if (shown == 0)
        return ospfShowNoneFound(context, "NEIGHBOUR");
    ospfShowRule(out);
    utlPrint(out, "\r\n");
    return 1;
}
