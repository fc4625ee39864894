// SHOW OSPF RANGE, HOST and STUB, SUMMARYADDRESS and MD5KEY.
#include <cstdio>

#include "cmd.h"
#include "ospfcmd.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospfrange.h"
#include "ospfshow.h"
#include "ospfshowint.h"
#include "utllist.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t KEY_RULE_f = 43;

void closing_f(utlPrintHandleT out)
{
    ospfShowRule(out);
    utlPrint(out, "\r\n");
}

const char *hostType_f(uint32_t origin, ospfShowTextT *buffer)
{
    if (origin == OSPF_HOST_LEARNT)
        return "Dyn";
    if (origin == OSPF_HOST_CONFIGURED)
        return "Stat";
    std::snprintf(buffer->text, sizeof buffer->text, "?(%u)", origin);
    return buffer->text;
}

// The area of the range that covers a host's address, "-" when none does.
const char *hostArea_f(const ospfHostT *host, ospfShowTextT *buffer)
{
    const ospfRangeT *range = ospfRangeFindCovering(host->cfg.address);
    return range != nullptr ? ospfShowAreaName(range->cfg.areaId, buffer) : "-";
}

bool hostSelected_f(const ospfHostT *host)
{
    const ospfCmdParamsT &p = ospfCmdParams_g;
    if (p.valued[OSPF_CMD_P_HOST] != 0 && host->cfg.address != p.host->address)
        return false;
    if (ospfCmdParamPresent(OSPF_CMD_P_MASK) && host->cfg.mask != p.host->mask)
        return false;
    if (!ospfCmdParamPresent(OSPF_CMD_P_AREA))
        return true;
    const ospfRangeT *range = ospfRangeFindCovering(host->cfg.address);
    return range != nullptr && range->cfg.areaId == p.area->areaId;
}

void keyLines_f(utlPrintHandleT out, const ospfIfT *iface)
{
    utlPrint(out, "\r\nOSPF MD5 keys\r\n%r\r\nInterface   ID    Key                Active\r\n%r\r\n", '-', KEY_RULE_f,
             '-', KEY_RULE_f);
    utlPrint(out, "%j", iface->cfg.ifId, iface->cfg.logIntNumber, 12);
    uint32_t count = 0;
    utlListIterT iterator;
    if (iface->md5Keys != nullptr && utlListIterInit(&iterator, iface->md5Keys) == 0) {
        while (utlListIterValid(&iterator)) {
            const auto *key = reinterpret_cast<const ospfMd5KeyT *>(utlListIterGet(&iterator));
            char masked[OSPF_SHOW_MASK_SIZE];
            if (count++ != 0)
                utlPrint(out, "%r", ' ', 12);
            utlPrint(out, "%U   %w   %s\r\n", key->keyId, -3, ospfShowSecretMasked(key->key, sizeof key->key, masked),
                     16, ospfMd5KeyInUse(iface, key->keyId) != 0 ? "Yes" : "No");
        }
    }
    if (count == 0)
        utlPrint(out, "-\r\n");
    utlPrint(out, "%r\r\n", '-', KEY_RULE_f);
}

}  // namespace

int32_t ospfShowRange(cmdContextT *context, const utlCmdRecordT *)
{
    const ospfCmdParamsT &p = ospfCmdParams_g;
    const utlPrintHandleT out = context->handle;
    uint32_t shown = 0;
    for (const ospfRangeT *range = ospfRangeList_g; range != nullptr; range = range->next) {
        if (p.valued[OSPF_CMD_P_RANGE] != 0 && range->cfg.address != p.range->address)
            continue;
        if (ospfCmdParamPresent(OSPF_CMD_P_AREA) && range->cfg.areaId != p.range->areaId)
            continue;
        if (shown++ == 0) {
            utlPrint(out, "\r\n\r\nBase IP address%rState%rMask%rArea%rEffect", ' ', 4, ' ', 5, ' ', 13, ' ', 13);
            ospfShowRule(out);
        }
        ospfShowTextT area, effect;
        utlPrint(out, "\r\n%I%r%w%r%I%r%w%r%w", range->cfg.address, 1, ' ', 4, ospfShowActive(range->area != nullptr),
                 8, ' ', 2, range->cfg.mask, 1, ' ', 2, ospfShowAreaName(range->cfg.areaId, &area), 15, ' ', 2,
                 ospfShowEffect(range->cfg.effect, &effect), 16);
    }
    if (shown == 0)
        return ospfShowNoneFound(context, "RANGE");
    closing_f(out);
    return 1;
}

int32_t ospfShowHost(cmdContextT *context, const utlCmdRecordT *)
{
    const utlPrintHandleT out = context->handle;
    uint32_t shown = 0;
    for (const ospfHostT *host = ospfHostList_g; host != nullptr; host = host->next) {
        if (!hostSelected_f(host))
            continue;
        if (shown++ == 0) {
            utlPrint(out, "\r\n\r\nIP address%rMask%rState%rArea%rMetric%rTOS%rType", ' ', 7, ' ', 13, ' ', 5, ' ',
                     12, ' ', 2, ' ', 2);
            ospfShowRule(out);
        }
        ospfShowTextT area, type;
        utlPrint(out, "\r\n%I%r%I%r%w%r%w%r%U%r%U%r%s", host->cfg.address, 1, ' ', 2, host->cfg.mask, 1, ' ', 2,
                 ospfShowActive(host->active), 8, ' ', 2, hostArea_f(host, &area), 15, ' ', 2, host->cfg.metric, 5,
                 ' ', 2, host->cfg.tos, 3, ' ', 2, hostType_f(host->origin, &type));
    }
    if (shown == 0)
        return ospfShowNoneFound(context, "STUB");
    closing_f(out);
    return 1;
}

int32_t ospfShowSummaryAddr(cmdContextT *context, const utlCmdRecordT *)
{
    const utlPrintHandleT out = context->handle;
    uint32_t shown = 0;
    for (const ospfSummaryAddrT *summary = ospfSummaryAddrList_g; summary != nullptr; summary = summary->next) {
        if (shown++ == 0) {
            utlPrint(out, "\r\n\r\nBase IP address%rMask%rAdvertise%rTag", ' ', 5, ' ', 13, ' ', 8);
            ospfShowRule(out);
        }
        utlPrint(out, "\r\n%I%r%I%r%w%r%u", summary->cfg.address, 1, ' ', 5, summary->cfg.mask, 1, ' ', 2,
                 ospfShowYesOne(summary->cfg.advertise), 5, ' ', 12, summary->cfg.tag);
    }
    if (shown == 0)
        return ospfShowNoneFound(context, "SUMMARY");
    closing_f(out);
    return 1;
}

int32_t ospfShowMd5Key(cmdContextT *context, const utlCmdRecordT *)
{
    if (ospfCmdParams_g.valued[OSPF_CMD_P_INTERFACE] == 0) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_NOT_GIVEN, "MD5KEY", "INTERFACE", "INTERFACE");
        return 0;
    }
    const ospfIfT *iface = ospfIfFindByCfg(ospfCmdParams_g.intf);
    if (iface == nullptr) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_DOES_NOT_EXIST, "INTERFACE");
        return 0;
    }
    keyLines_f(context->handle, iface);
    return 1;
}
