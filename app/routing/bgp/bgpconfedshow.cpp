// SHOW BGP CONFEDERATIONID: the local AS, the confederation identifier, the
// member ASes and every peer in address order with its kind of session.
#include "bgpint.h"
#include "ipg.h"
#include "utllist.h"
#include "utlprint.h"

namespace {

// Further lines of a list start under the first value.
constexpr uint32_t INDENT_f = 25;

void members_f(uint32_t handle)
{
    utlPrint(handle, "Confederation peers ..... ");
    if (utlListStateGet(bgpGlobal_g.confedPeers) != UTL_LIST_STATE_ITEMS) {
        utlPrint(handle, "-\r\n");
        return;
    }
    utlListIterT iterator;
    utlListIterInit(&iterator, bgpGlobal_g.confedPeers);
    bool first = true;
    for (uintptr_t as = utlListIterNext(&iterator); as != 0; as = utlListIterNext(&iterator)) {
        if (first)
            utlPrint(handle, "%u\r\n", static_cast<uint32_t>(as));
        else
            utlPrint(handle, "%r %u\r\n", ' ', INDENT_f, static_cast<uint32_t>(as));
        first = false;
    }
}

const char *sessionKind_f(uint32_t remoteAs)
{
    if (remoteAs == ipGlobal_g.autonomousSystem)
        return "IBGP)\r\n";
    return bgpConfedPeerAsIs(remoteAs) != 0 ? "CBGP)\r\n" : "EBGP)\r\n";
}

void peers_f(uint32_t handle)
{
    utlPrint(handle, "Peers ................... ");
    if (utlListStateGet(bgpGlobal_g.peerList) != UTL_LIST_STATE_ITEMS) {
        utlPrint(handle, "-\r\n");
        return;
    }
    utlListIterT iterator;
    utlListIterInit(&iterator, bgpGlobal_g.peerList);
    bool first = true;
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        const bgpPeerConfigT &config = reinterpret_cast<const bgpPeerT *>(item)->config;
        if (first)
            utlPrint(handle, "%I (AS %u, ", config.address, 0u, config.remoteAs);
        else
            utlPrint(handle, "%r %I (AS %u, ", ' ', INDENT_f, config.address, 0u, config.remoteAs);
        utlPrint(handle, "%s", sessionKind_f(config.remoteAs));
        first = false;
    }
}

}  // namespace

void bgpConfedShow(uint32_t handle)
{
    utlPrint(handle, "\r\nBGP confederation information\r\n\r\n");
    utlPrint(handle, "Local AS ................ %u\r\n", ipGlobal_g.autonomousSystem);
    utlPrint(handle, "Confederation ID ........ %u\r\n", static_cast<uint32_t>(bgpGlobal_g.confedId));
    members_f(handle);
    peers_f(handle);
}
