// OSPF neighbour records: learned, configured (NBMA) and virtual-link
// neighbours, the router's list and the interfaces' lists in address order,
// the configured neighbours behind the neighbour commands, and the clearing
// of a neighbour's lists.
#include <cstring>

#include "ipgarp.h"
#include "ipgutl.h"
#include "mono.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfnbrint.h"
#include "ospfstart.h"
#include "utlmsg.h"
#include "utlsprint.h"

ospfNbrT *ospfNbrList_g = nullptr;

namespace {

constexpr const char *ASSERT_FILE = "ospfmain";
constexpr const char *KEYWORD = "NEIGHBOUR";
constexpr uint32_t START_DELAY = 10;
constexpr uint32_t ADDRESS_TEXT_SIZE = 16;
constexpr uint32_t COMMON_MSG_BAD_ADDRESS = 25;
constexpr uint32_t RESULT_REFUSED = 4;

utlPoolT *Pool()
{
    return &ospf_g.pools[OSPF_POOL_NBR];
}

// Neighbours are ordered by address, by router ID when the address is 0.
uint32_t OrderKey(const ospfNbrT *nbr)
{
    return nbr->cfg.ipAddress != 0 ? nbr->cfg.ipAddress : nbr->routerId;
}

void InsertOrdered(ospfNbrT **head, ospfNbrT *nbr, ospfNbrT *ospfNbrT::*link)
{
    ospfNbrT **at = head;
    while (*at != nullptr && OrderKey(*at) <= OrderKey(nbr)) {
        at = &((*at)->*link);
    }
    nbr->*link = *at;
    *at = nbr;
}

bool Unlink(ospfNbrT **head, ospfNbrT *nbr, ospfNbrT *ospfNbrT::*link)
{
    for (ospfNbrT **at = head; *at != nullptr; at = &((*at)->*link)) {
        if (*at == nbr) {
            *at = nbr->*link;
            nbr->*link = nullptr;
            return true;
        }
    }
    return false;
}

// Takes a neighbour out of every list and frees it; a neighbour not yet
// Down goes through KillNbr first, so its interface and area hear of it.
void Destroy(ospfNbrT *nbr)
{
    if (nbr->ifc != nullptr && nbr->state != OSPF_NBR_STATE_DOWN) {
        ospfNbrEvent(nbr, OSPF_NBR_EV_KILLNBR);
    }
    ospfNbrListsClear(nbr);
    ospfEventCancelAll(ospfNbrArg(nbr));
    ospfNbrIfUnlink(nbr);
    Unlink(&ospfNbrList_g, nbr, &ospfNbrT::globalNext);
    utlPoolFree(Pool(), nbr);
    ospf_g.bytesInUse -= OSPF_NBR_RECORD_BYTES;
}

bool AnyAreaActive()
{
    for (const ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (area->active != 0) {
            return true;
        }
    }
    return false;
}

bool IfUp(const ospfIfT *ifc)
{
    return ifc->state == OSPF_IFS_WAITING || ifc->state == OSPF_IFS_DR || ifc->state == OSPF_IFS_BACKUP ||
           ifc->state == OSPF_IFS_DROTHER;
}

// A message of the neighbour commands; an address goes in as typed text
// ("%W": text, its length, the most shown).
void Error(utlPrintHandleT out, uint32_t number, const char *address)
{
    if (address == nullptr) {
        ospfCmdMsg(out, UTL_MSG_SEVERITY_ERROR, number, KEYWORD);
    } else {
        auto length = static_cast<uint32_t>(std::strlen(address));
        ospfCmdMsg(out, UTL_MSG_SEVERITY_ERROR, number, KEYWORD, address, length, length);
    }
}

}  // namespace

void ospfNbrInit()
{
    ospfNbrList_g = nullptr;
}

ospfNbrT *ospfNbrCreate(const ospfNbrCfgT *cfg, ospfIfT *ifc, uint32_t kind, uint32_t routerId)
{
    auto *nbr = static_cast<ospfNbrT *>(utlPoolAlloc(Pool(), sizeof(ospfNbrT)));
    if (nbr == nullptr) {
        return nullptr;
    }
    utlLinkT links = nbr->poolLinks;
    std::memset(nbr, 0, sizeof(*nbr));
    nbr->poolLinks = links;
    ospf_g.bytesInUse += OSPF_NBR_RECORD_BYTES;
    nbr->state = OSPF_NBR_STATE_DOWN;
    nbr->ddSequenceUnset = 1;
    nbr->kind = kind;
    nbr->cfg.kind = OSPF_NBR_CFG_KIND;
    if (kind == OSPF_NBR_KIND_VIRTUAL) {
        nbr->cfg.priority = 1;
        nbr->routerId = ifc->cfg.virtualNbr;
        nbr->transitAreaId = ifc->cfg.areaId;
        nbr->ifc = ifc;
    } else {
        nbr->cfg.ipAddress = cfg->ipAddress;
        nbr->cfg.priority = cfg->priority;
        nbr->helloPriority = static_cast<uint8_t>(cfg->priority);
        if (kind == OSPF_NBR_KIND_LEARNED) {
            nbr->routerId = routerId;
            nbr->ifc = ifc;
        }
    }
    ospfNbrIfLink(nbr);
    InsertOrdered(&ospfNbrList_g, nbr, &ospfNbrT::globalNext);
    return nbr;
}

uint32_t ospfNbrAdd(ospfNbrT **out, const ospfNbrCfgT *cfg, uint32_t kind)
{
    if (ospfNbrFindCfg(cfg) != nullptr) {
        return 3;
    }
    for (ospfNbrT *nbr = ospfNbrList_g; nbr != nullptr; nbr = nbr->globalNext) {
        if (nbr->kind == OSPF_NBR_KIND_LEARNED && nbr->cfg.ipAddress == cfg->ipAddress) {
            Destroy(nbr);
            break;
        }
    }
    ospfNbrT *nbr = ospfNbrCreate(cfg, nullptr, kind, 0);
    if (nbr == nullptr) {
        return 2;
    }
    *out = nbr;
    return 0;
}

uint32_t ospfNbrCfgCheck(utlPrintHandleT out, const ospfNbrCfgT *cfg)
{
    char address[ADDRESS_TEXT_SIZE];
    utlSprint(address, "%I", cfg->ipAddress, 0);
    if (cfg->ipAddress == 0 || cfg->ipAddress == 0xFFFFFFFF) {
        Error(out, COMMON_MSG_BAD_ADDRESS, address);
        return RESULT_REFUSED;
    }
    if (ipAddressIsOwn(cfg->ipAddress) != 0) {
        Error(out, OSPF_MSG_ADDRESS_ASSIGNED, address);
        return RESULT_REFUSED;
    }
    const ospfIfT *ifc = ospfIfFindCovering(cfg->ipAddress, 0);
    if (ifc == nullptr) {
        Error(out, OSPF_MSG_NBR_NOT_COVERED, nullptr);
        return RESULT_REFUSED;
    }
    if (ifc->type != OSPF_IF_NET_NBMA) {
        Error(out, OSPF_MSG_NBR_NOT_NBMA, nullptr);
        return RESULT_REFUSED;
    }
    return 0;
}

uint32_t ospfNbrCfgChange(utlPrintHandleT out, const ospfNbrCfgT *cfg, uint32_t bits)
{
    ospfNbrT *nbr = ospfNbrFindCfg(cfg);
    if (nbr == nullptr) {
        Error(out, OSPF_MSG_DOES_NOT_EXIST, nullptr);
        return 0;
    }
    ospfNbrCfgT changed = nbr->cfg;
    if ((bits & OSPF_NBR_CHANGE_ADDRESS) != 0) {
        changed.ipAddress = cfg->ipAddress;
    }
    if ((bits & OSPF_NBR_CHANGE_PRIORITY) != 0) {
        changed.priority = cfg->priority;
    }
    if (ospfNbrCfgCheck(out, &changed) != 0) {
        return 0;
    }
    if (nbr->ifc != nullptr) {
        if (ospfNbrCfgKill(nbr) == 0) {
            Error(out, OSPF_MSG_CANNOT_SHUTDOWN, nullptr);
            return 0;
        }
        ospfNbrIfUnlink(nbr);
        nbr->ifc = nullptr;
    }
    Unlink(&ospfNbrList_g, nbr, &ospfNbrT::globalNext);
    nbr->cfg = changed;
    nbr->helloPriority = static_cast<uint8_t>(changed.priority);
    InsertOrdered(&ospfNbrList_g, nbr, &ospfNbrT::globalNext);
    // A disabled OSPF attaches its neighbours when it starts.
    if (ospfIsEnabled() != 0 && ospfNbmaNbrActivate(nbr) == 0) {
        Error(out, OSPF_MSG_DID_NOT_START, nullptr);
        return 0;
    }
    return 1;
}

uint32_t ospfNbrDelete(ospfNbrT *nbr)
{
    if (nbr == nullptr || nbr->kind != OSPF_NBR_KIND_CONFIGURED) {
        return 1;
    }
    Destroy(nbr);
    return 0;
}

void ospfNbrIfDetach(ospfIfT *ifc)
{
    ospfNbrT *nbr = ifc->nbrList;
    while (nbr != nullptr) {
        ospfNbrT *next = nbr->next;
        if (nbr->kind == OSPF_NBR_KIND_CONFIGURED) {
            if (nbr->state != OSPF_NBR_STATE_DOWN) {
                ospfNbrEvent(nbr, OSPF_NBR_EV_KILLNBR);
            }
            ospfEventCancelAll(ospfNbrArg(nbr));
            ospfNbrIfUnlink(nbr);
            nbr->ifc = nullptr;
        } else {
            Destroy(nbr);
        }
        nbr = next;
    }
    ospfFloodPendCancelIf(ifc);
}

ospfNbrT *ospfNbrFindCfg(const ospfNbrCfgT *cfg)
{
    for (ospfNbrT *nbr = ospfNbrList_g; nbr != nullptr; nbr = nbr->globalNext) {
        if (nbr->kind == OSPF_NBR_KIND_CONFIGURED && nbr->cfg.ipAddress == cfg->ipAddress) {
            return nbr;
        }
    }
    return nullptr;
}

ospfNbrT *ospfNbrFindOnIf(const ospfIfT *ifc, uint32_t address, uint32_t routerId)
{
    bool byAddress = ifc->type == OSPF_IF_NET_BROADCAST || ifc->type == OSPF_IF_NET_NBMA;
    for (ospfNbrT *nbr = ifc->nbrList; nbr != nullptr; nbr = nbr->next) {
        if (byAddress ? nbr->cfg.ipAddress == address : nbr->routerId == routerId) {
            return nbr;
        }
    }
    return nullptr;
}

void ospfNbrIfLink(ospfNbrT *nbr)
{
    if (nbr->ifc == nullptr) {
        return;
    }
    for (const ospfNbrT *at = nbr->ifc->nbrList; at != nullptr; at = at->next) {
        if (at == nbr) {
            return;
        }
    }
    InsertOrdered(&nbr->ifc->nbrList, nbr, &ospfNbrT::next);
}

void ospfNbrIfUnlink(ospfNbrT *nbr)
{
    if (nbr->ifc != nullptr) {
        Unlink(&nbr->ifc->nbrList, nbr, &ospfNbrT::next);
    }
}

uint32_t ospfNbrCfgEvent(ospfNbrT *nbr, uint32_t kind)
{
    if (nbr == nullptr || (kind != OSPF_NBR_CFG_ATTACH && kind != OSPF_NBR_CFG_DETACH)) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, ASSERT_FILE, __LINE__);
        return 0;
    }
    if ((kind == OSPF_NBR_CFG_ATTACH && ospfIsEnabled() == 0) || !AnyAreaActive() ||
        (kind == OSPF_NBR_CFG_ATTACH && nbr->kind != OSPF_NBR_KIND_CONFIGURED) || nbr->ifc == nullptr) {
        return 0;
    }
    if (kind == OSPF_NBR_CFG_DETACH) {
        if (nbr->state != OSPF_NBR_STATE_DOWN) {
            ospfNbrEvent(nbr, OSPF_NBR_EV_KILLNBR);
        }
        return nbr->state == OSPF_NBR_STATE_DOWN ? 1 : 0;
    }
    if (nbr->ifc->type != OSPF_IF_NET_NBMA) {
        return 0;
    }
    if (IfUp(nbr->ifc) && nbr->state == OSPF_NBR_STATE_DOWN) {
        ospfEventCancel(OSPF_EV_NBR_START, ospfNbrArg(nbr), ospfNbrStartEvent);
        ospfEventAdd(OSPF_EV_NBR_START, START_DELAY, ospfNbrArg(nbr), ospfNbrStartEvent);
    }
    return 1;
}

uint32_t ospfNbrCfgStart(ospfNbrT *nbr)
{
    if (ipArpEntryUsable(nbr->cfg.ipAddress) == 0) {
        return 1;
    }
    return ospfNbrCfgEvent(nbr, OSPF_NBR_CFG_ATTACH);
}

uint32_t ospfNbrCfgKill(ospfNbrT *nbr)
{
    return ospfNbrCfgEvent(nbr, OSPF_NBR_CFG_DETACH);
}

void ospfNbrCountersClear()
{
    for (ospfNbrT *nbr = ospfNbrList_g; nbr != nullptr; nbr = nbr->globalNext) {
        nbr->eventCount = 0;
    }
}

void ospfNbrListsClear(ospfNbrT *nbr)
{
    ospfEventCancel(OSPF_EV_RETRANSMIT, ospfNbrArg(nbr), ospfRxmtEvent);
    ospfNbrLsListFree(&nbr->rxmtList);
    nbr->rxmtCount = 0;
    if (ospfDebugOn(OSPF_DEBUG_NRL)) {
        ospfDebugPrint("Nbr: %I, NRL clear entire list, len=0\r\n", nbr->cfg.ipAddress, 0);
    }
    ospfEventCancel(OSPF_EV_RESEND_LSR, ospfNbrArg(nbr), ospfLsrResendEvent);
    ospfNbrLsListFree(&nbr->requestList);
    ospfEventCancel(OSPF_EV_RESEND_DD, ospfNbrArg(nbr), ospfDdResendEvent);
    ospfNbrLsListFree(&nbr->summaryList);
    ospfNbrLsListFree(&nbr->ackList);
}
