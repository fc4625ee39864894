// OSPF Hellos: the periodic and NBMA Hellos an interface sends, the Hello to
// one neighbour, and the checks and neighbour events of a received Hello.
#include <span>

#include "ospfarea.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfpkt.h"

namespace {

constexpr uint32_t SEVERITY_MISMATCH_f = 6;
constexpr uint32_t MISMATCH_TEXT_SIZE_f = 64;

bool upForHellos_f(const ospfIfT *iface) { return iface->state >= OSPF_IFS_WAITING; }

bool isInterface_f(uintptr_t argument)
{
    for (const ospfIfT *iface = ospfIfs_g.first; iface != nullptr; iface = iface->next) {
        if (reinterpret_cast<uintptr_t>(iface) == argument)
            return true;
    }
    return false;
}

// The options an interface's Hellos carry: its area's, with N/P in an NSSA.
uint8_t areaOptions_f(const ospfIfT *iface)
{
    uint8_t options = iface->options;
    if (iface->area != nullptr) {
        options |= ospfAreaOptionsGet(iface->area);
        if (ospfAreaIsNssa(iface->area) != 0)
            options |= OSPF_OPT_NP;
    }
    return options;
}

// A periodic Hello's options: DC only on a virtual link and on a
// point-to-point link with demand circuit configured or a demand peer.
uint8_t periodicOptions_f(const ospfIfT *iface)
{
    uint8_t options = areaOptions_f(iface) & static_cast<uint8_t>(~OSPF_OPT_DC);
    if (iface->type == OSPF_IF_NET_VIRTUAL ||
        (iface->type == OSPF_IF_NET_PTP && (iface->cfg.demandCircuit == 1 || ospfIfHasDemandPeer(iface) != 0)))
        options |= OSPF_OPT_DC;
    return options;
}

uint32_t send_f(ospfIfT *iface, ospfNbrT *nbr, uint8_t options)
{
    ospfPktHelloT hello{};
    hello.mask = iface->type == OSPF_IF_NET_VIRTUAL ? 0 : iface->mask;
    hello.helloInterval = static_cast<uint16_t>(iface->cfg.helloInterval);
    hello.options = options;
    hello.priority = static_cast<uint8_t>(iface->cfg.priority);
    hello.deadInterval = iface->cfg.deadInterval;
    hello.dr = iface->dr;
    hello.bdr = iface->bdr;
    uint32_t ids[OSPF_HELLO_NBR_MAX];
    uint32_t count = 0;
    for (const ospfNbrT *n = iface->nbrList; n != nullptr && count < OSPF_HELLO_NBR_MAX; n = n->next) {
        if (n->state >= OSPF_NBR_STATE_INIT)
            ids[count++] = n->routerId;
    }
    uint8_t *buffer = ospfPktBufferGet(OSPF_PKT_HELLO);
    const uint32_t length = ospfPktHelloBuild(buffer, &hello, std::span<const uint32_t>(ids, count));
    return ospfPktSend(buffer, iface, nbr, length, OSPF_PKT_HELLO);
}

bool isDrOrBdr_f(const ospfIfT *iface, const ospfNbrT *nbr)
{
    const uint32_t address = nbr->cfg.ipAddress;
    return address != 0 && (address == iface->dr || address == iface->bdr);
}

// Which NBMA neighbours this router sends Hellos to.
bool nbmaTarget_f(const ospfIfT *iface, const ospfNbrT *nbr)
{
    if (iface->cfg.priority == 0)
        return isDrOrBdr_f(iface, nbr);
    const uint32_t own = iface->address;
    if (iface->dr != own && iface->bdr != own)
        return nbr->cfg.priority != 0;
    return true;
}

// Event 100 on NBMA: the neighbours in Down at the poll interval; event 102:
// the others at the Hello interval.
void nbmaSend_f(ospfIfT *iface, bool downOnes)
{
    if (!upForHellos_f(iface))
        return;
    for (ospfNbrT *nbr = iface->nbrList; nbr != nullptr; nbr = nbr->next) {
        if ((nbr->state == OSPF_NBR_STATE_DOWN) == downOnes && nbmaTarget_f(iface, nbr))
            send_f(iface, nbr, areaOptions_f(iface));
    }
}

void periodicSend_f(ospfIfT *iface)
{
    ospfNbrT *nbr = iface->type == OSPF_IF_NET_VIRTUAL ? iface->nbrList : nullptr;
    if (iface->type == OSPF_IF_NET_VIRTUAL && nbr == nullptr)
        return;
    send_f(iface, nbr, periodicOptions_f(iface));
}

// ---------------------------------------------------------------- received

void mismatchLog_f(const ospfIfT *iface, uint32_t source, const char *text)
{
    ospfLog(OSPF_LOG_HELLO_MISMATCH, SEVERITY_MISMATCH_f, "Hello pkt mismatch: interface: %j, from: %I, paramters: %s",
            iface->cfg.ifId, iface->cfg.logIntNumber, 0, source, 0u, text);
}

void append_f(char *text, const char *part)
{
    uint32_t at = 0;
    while (text[at] != '\0')
        ++at;
    for (uint32_t i = 0; part[i] != '\0' && at + 1 < MISMATCH_TEXT_SIZE_f; ++i)
        text[at++] = part[i];
    text[at] = '\0';
}

// Steps 1 to 3: the checks that drop a Hello. True when it passes.
bool helloAccepted_f(const ospfIfT *iface, const ospfPktRxT *rx, const ospfPktHelloT *hello)
{
    const bool multiAccess = iface->type == OSPF_IF_NET_BROADCAST || iface->type == OSPF_IF_NET_NBMA;
    if (multiAccess && hello->mask != iface->mask) {
        mismatchLog_f(iface, rx->source, "network mask mismatch.");
        return false;
    }
    if (rx->destination == OSPF_ALL_SPF_ROUTERS && ((rx->source ^ iface->address) & iface->mask) != 0)
        return false;
    char text[MISMATCH_TEXT_SIZE_f] = "";
    if (hello->helloInterval != iface->cfg.helloInterval)
        append_f(text, "Hello Interval, ");
    if (hello->deadInterval != iface->cfg.deadInterval)
        append_f(text, "Dead Interval, ");
    const uint8_t options = areaOptions_f(iface);
    if ((hello->options & OSPF_OPT_E) != (options & OSPF_OPT_E))
        append_f(text, "E Bit");
    const bool nssa = iface->area != nullptr && ospfAreaIsNssa(iface->area) != 0;
    if (((hello->options & OSPF_OPT_NP) != 0) != nssa)
        append_f(text, "NP Bit");
    if (text[0] != '\0') {
        mismatchLog_f(iface, rx->source, text);
        return false;
    }
    return true;
}

ospfNbrT *nbrOfHello_f(ospfIfT *iface, ospfNbrT *nbr, const ospfPktRxT *rx, const ospfPktHelloT *hello)
{
    if (nbr == nullptr) {
        if (iface->type == OSPF_IF_NET_VIRTUAL)
            return nullptr;
        ospfNbrCfgT cfg{OSPF_NBR_CFG_KIND, rx->source, hello->priority, {}};
        nbr = ospfNbrCreate(&cfg, iface, OSPF_NBR_KIND_LEARNED, rx->routerId);
        if (nbr == nullptr)
            return nullptr;
    }
    if (iface->type == OSPF_IF_NET_BROADCAST || iface->type == OSPF_IF_NET_NBMA)
        nbr->routerId = rx->routerId;
    else if (iface->type == OSPF_IF_NET_PTP)
        nbr->cfg.ipAddress = rx->source;
    return nbr;
}

bool listsRouter_f(const ospfPktRxT *rx, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (ospfPktHelloNbrGet(rx, i) == ospf_g.cfg.routerId)
            return true;
    }
    return false;
}

void demandMark_f(const ospfIfT *iface, ospfNbrT *nbr, uint8_t options, bool listed)
{
    const bool dc = (options & OSPF_OPT_DC) != 0;
    const bool configured = iface->cfg.demandCircuit == 1;
    if (dc && (iface->type == OSPF_IF_NET_PTP || iface->type == OSPF_IF_NET_VIRTUAL || configured))
        nbr->dcPeer = 1;
    else if (!dc && (!configured || listed))
        nbr->dcPeer = 0;
}

// Step 6 after TwoWay: the interface events the neighbour's new priority and
// declarations call for.
void declarationsCheck_f(ospfIfT *iface, ospfNbrT *nbr, const ospfPktHelloT *hello)
{
    const uint32_t address = nbr->cfg.ipAddress;
    const bool waiting = iface->state == OSPF_IFS_WAITING;
    if (hello->priority != nbr->helloPriority)
        ospfIfEventSchedule(iface, OSPF_IFE_NBR_CHANGE);
    const bool wasDr = nbr->dr == address;
    const bool isDr = hello->dr == address;
    if (isDr && hello->bdr == 0 && waiting)
        ospfIfEventSchedule(iface, OSPF_IFE_BACKUP_SEEN);
    else if (isDr != wasDr)
        ospfIfEventSchedule(iface, OSPF_IFE_NBR_CHANGE);
    const bool wasBdr = nbr->bdr == address;
    const bool isBdr = hello->bdr == address;
    if (isBdr && waiting)
        ospfIfEventSchedule(iface, OSPF_IFE_BACKUP_SEEN);
    else if (isBdr != wasBdr)
        ospfIfEventSchedule(iface, OSPF_IFE_NBR_CHANGE);
}

void declarationsStore_f(ospfNbrT *nbr, const ospfPktHelloT *hello)
{
    nbr->helloPriority = hello->priority;
    if (nbr->kind == OSPF_NBR_KIND_LEARNED)
        nbr->cfg.priority = hello->priority;
    nbr->dr = hello->dr;
    nbr->bdr = hello->bdr;
}

// A router that may not become DR answers an eligible neighbour that is
// neither DR nor Backup on NBMA.
void nbmaReply_f(ospfIfT *iface, ospfNbrT *nbr)
{
    if (iface->type == OSPF_IF_NET_NBMA && iface->cfg.priority == 0 && nbr->helloPriority != 0 &&
        !isDrOrBdr_f(iface, nbr))
        ospfHelloSendNbr(nbr);
}

}  // namespace

uint32_t ospfIfHasDemandPeer(const ospfIfT *iface)
{
    for (const ospfNbrT *nbr = iface->nbrList; nbr != nullptr; nbr = nbr->next) {
        if (nbr->dcPeer != 0)
            return 1;
    }
    return 0;
}

void ospfHelloTimer(uintptr_t argument, uintptr_t code)
{
    if (code == OSPF_EV_SINGLE_HELLO) {
        if (isInterface_f(argument))
            periodicSend_f(reinterpret_cast<ospfIfT *>(argument));
        else
            ospfHelloSendNbr(reinterpret_cast<ospfNbrT *>(argument));
        return;
    }
    auto *iface = reinterpret_cast<ospfIfT *>(argument);
    uint32_t interval = iface->cfg.helloInterval;
    if (code == OSPF_EV_HELLO_POLL) {
        interval = iface->cfg.pollInterval;
        if (iface->type == OSPF_IF_NET_NBMA)
            nbmaSend_f(iface, true);
        else
            periodicSend_f(iface);
    } else if (code == OSPF_EV_HELLO_NBMA) {
        nbmaSend_f(iface, false);
    } else {
        periodicSend_f(iface);
    }
    ospfEventAdd(static_cast<uint32_t>(code), interval * OSPF_TICKS_PER_SECOND, argument, ospfHelloTimer);
}

uint32_t ospfHelloSendNbr(ospfNbrT *nbr)
{
    if (nbr == nullptr || nbr->ifc == nullptr || !upForHellos_f(nbr->ifc))
        return 0;
    return send_f(nbr->ifc, nbr, areaOptions_f(nbr->ifc));
}

void ospfHelloReceive(ospfIfT *iface, ospfNbrT *nbr, const ospfPktRxT *rx)
{
    // An interface that is down keeps no neighbours.
    if (iface == nullptr || rx == nullptr || iface->state == OSPF_IFS_DOWN)
        return;
    ospfPktHelloT hello{};
    const uint32_t count = ospfPktHelloParse(rx, &hello);
    if (!helloAccepted_f(iface, rx, &hello))
        return;
    nbr = nbrOfHello_f(iface, nbr, rx, &hello);
    if (nbr == nullptr)
        return;
    const bool listed = listsRouter_f(rx, count);
    demandMark_f(iface, nbr, hello.options, listed);
    ospfNbrEvent(nbr, OSPF_NBR_EV_HELLO);
    if (!listed) {
        ospfNbrEvent(nbr, OSPF_NBR_EV_ONEWAY);
    } else {
        ospfNbrEvent(nbr, OSPF_NBR_EV_TWOWAY);
        declarationsCheck_f(iface, nbr, &hello);
    }
    declarationsStore_f(nbr, &hello);
    nbmaReply_f(iface, nbr);
}
