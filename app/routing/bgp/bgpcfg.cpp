// BGP's configuration writer: the lines that rebuild the BGP configuration
// when the boot script runs, in an order the script can run from the top:
// the global settings (the confederation ID before its peers), templates
// before the peers that name them, each peer's settings before it is
// enabled, then the routes BGP originates and the upkeep settings. Only
// what differs from the defaults is written.
#include "bgpcfg.h"
#include "bgpint.h"
#include "utllist.h"

namespace {

constexpr uint32_t DEFAULT_LOCAL_PREF_f = 100;

}  // namespace

void bgpConfigWriteGlobals(utlPrintHandleT out)
{
    const bgpGlobalsT &g = bgpGlobal_g;
    bgpCfgLineT line;
    bgpCfgLineStart(&line, out, "%k %k", BGP_K_SET, BGP_K_BGP);
    if (g.confedId != 0)
        bgpCfgLineAdd(&line, " %k=%u", BGP_K_CONFEDERATIONID, uint32_t{g.confedId});
    if (g.defaultLocalPref != DEFAULT_LOCAL_PREF_f)
        bgpCfgLineAdd(&line, " %k=%u", BGP_K_LOCALPREF, g.defaultLocalPref);
    if (g.med != BGP_MED_NONE)
        bgpCfgLineAdd(&line, " %k=%u", BGP_K_MED, g.med);
    if (g.tableMap[0] != '\0')
        bgpCfgLineAdd(&line, " %k=%s", BGP_K_TABLEMAP, g.tableMap);
    if (g.selectionTimer != BGP_SELECTION_TIMER_DEFAULT)
        bgpCfgLineAdd(&line, " %k=%u", BGP_K_SELECTION_TIMER, g.selectionTimer);
    if (g.routerId != 0)
        bgpCfgLineAdd(&line, " %k=%I", BGP_K_ROUTERID, g.routerId, 0u);
    if (g.clusterId != 0)
        bgpCfgLineAdd(&line, " %k=%I", BGP_K_CLUSTER, g.clusterId, 0u);
    bgpCfgLineEnd(&line);
    if (g.autoSoftReconfig != 0)
        utlPrint(out, "%k %k autosoft\r\n", BGP_K_ENABLE, BGP_K_BGP);
    if (g.defaultOriginate != 0)
        utlPrint(out, "%k %k %k\r\n", BGP_K_ENABLE, BGP_K_BGP, BGP_K_DEFAULTORIGINATE);
    if (g.autoSummary != 0)
        utlPrint(out, "%k %k %k\r\n", BGP_K_ENABLE, BGP_K_BGP, BGP_K_AUTOSUMMARY);
}

void bgpConfigWriteConfedPeers(utlPrintHandleT out)
{
    if (utlListStateGet(bgpGlobal_g.confedPeers) != UTL_LIST_STATE_ITEMS)
        return;
    utlListIterT iterator;
    utlListIterInit(&iterator, bgpGlobal_g.confedPeers);
    for (uintptr_t as = utlListIterNext(&iterator); as != 0; as = utlListIterNext(&iterator))
        utlPrint(out, "%k %k %k=%u\r\n", BGP_K_ADD, BGP_K_BGP, BGP_K_CONFEDERATIONPEER, static_cast<uint32_t>(as));
}

void bgpConfigWrite(uint16_t handle, uint8_t)
{
    const utlPrintHandleT out = handle;
    printConfigHeaderModule(out, BGP_MODULE_ID);
    bgpConfigWriteGlobals(out);
    bgpConfigWriteConfedPeers(out);
    for (uint32_t n = 1; n <= BGP_TEMPLATE_MAX; ++n)
        bgpConfigWriteTemplate(out, n);
    if (utlListStateGet(bgpGlobal_g.peerList) == UTL_LIST_STATE_ITEMS) {
        utlListIterT iterator;
        utlListIterInit(&iterator, bgpGlobal_g.peerList);
        for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator))
            bgpConfigWritePeer(out, reinterpret_cast<const bgpPeerT *>(item));
    }
    bgpMainAggregateConfigWrite(out);
    bgpMainImportConfigWrite(out);
    bgpMainNetworkConfigWrite(out);
    bgpConfigWriteDamping(out);
    bgpProcessConfigWrite(out);
    bgpBackoffConfigWrite(out);
    bgpMemLimitConfigWrite(out);
}
