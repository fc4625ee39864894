// The bare SHOW BGP summary of BGP's settings, peers and route table, and
// the damping summary of SHOW BGP DAMPING.
#include <cstring>

#include "bgpcmd.h"
#include "bgpcmdshow.h"
#include "bgpint.h"
#include "cmd.h"
#include "ipg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t LOCAL_PREF_DEFAULT_f = 100;

const char *enabled_f(uint32_t value) { return value != 0 ? "Enabled" : "Disabled"; }
const char *upperEnabled_f(uint32_t value) { return value != 0 ? "ENABLED" : "DISABLED"; }

void addressOrNone_f(uint32_t handle, uint32_t address)
{
    if (address == 0)
        utlPrint(handle, "Not defined\r\n");
    else
        utlPrint(handle, "%I\r\n", address, 0u);
}

}  // namespace

void bgpShowSummary(uint32_t handle)
{
    const bgpGlobalsT &g = bgpGlobal_g;
    utlPrint(handle, "\r\nBGP router ID ................. ");
    addressOrNone_f(handle, bgpMainRouterIdGet());
    utlPrint(handle, "Cluster ID .................... ");
    addressOrNone_f(handle, g.clusterId);
    utlPrint(handle, "Local autonomous system ....... %u\r\n", ipGlobal_g.autonomousSystem);
    utlPrint(handle, "Confederation ID .............. %u\r\n", uint32_t{g.confedId});
    if (g.defaultLocalPref == LOCAL_PREF_DEFAULT_f)
        utlPrint(handle, "Local preference .............. %u (default)\r\n", g.defaultLocalPref);
    else
        utlPrint(handle, "Local preference .............. %u\r\n", g.defaultLocalPref);
    if (g.med == BGP_MED_NONE)
        utlPrint(handle, "Multi exit discriminator ...... -\r\n");
    else
        utlPrint(handle, "Multi exit discriminator ...... %u\r\n", g.med);
    if (g.tableMap[0] == '\0')
        utlPrint(handle, "Route table route map ......... -\r\n");
    else
        utlPrint(handle, "Route table route map ......... %W\r\n", g.tableMap,
                 static_cast<uint32_t>(strnlen(g.tableMap, BGP_NAME_SIZE)), BGP_NAME_SIZE);
    utlPrint(handle, "Auto soft reconfiguration ..... %s\r\n", enabled_f(g.autoSoftReconfig));
    utlPrint(handle, "Default route origination ..... %s\r\n", enabled_f(g.defaultOriginate));
    utlPrint(handle, "Auto Summary .................. %s\r\n", enabled_f(g.autoSummary));

    uint32_t defined = 0;
    uint32_t established = 0;
    bgpPeerCountsGet(&defined, &established);
    utlPrint(handle, "\r\nNumber of peers\r\n");
    utlPrint(handle, "  Defined ..................... %u\r\n", defined);
    utlPrint(handle, "  Established ................. %u\r\n", established);

    uint32_t iteration = 0;
    uint32_t routes = 0;
    uint32_t memory = 0;
    bgpRibStats(&iteration, &routes, &memory);
    utlPrint(handle, "\r\nBGP route table\r\n");
    utlPrint(handle, "  Iteration ................... %u\r\n", iteration);
    utlPrint(handle, "  Number of routes ............ %u\r\n", routes);
    utlPrint(handle, "  Route table memory .......... %u\r\n", memory);
    utlPrint(handle, "\r\nBGP route flap damping ........ %s\r\n", upperEnabled_f(bgpDampEnabledGet()));
}

int32_t bgpCmdShowSummary(cmdContextT *context, const utlCmdRecordT *)
{
    bgpShowSummary(context->handle);
    return 1;
}

int32_t bgpCmdShowDamping(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    utlPrint(handle, "\r\nBGP Route Flap Damping\r\n");
    if (bgpCmdSeen(BGP_CMD_P_ROUTES)) {
        bgpDampShowRoutes(handle);
        return 1;
    }
    utlPrint(handle, "  Status ...................... %s\r\n", upperEnabled_f(bgpDampEnabledGet()));
    utlPrint(handle, "  Routes in Engine ............ %u\r\n", bgpDampGetRoutesInEngine());
    utlPrint(handle, "     Monitored Routes ......... %u\r\n", bgpDampGetMonitoredRoutes());
    utlPrint(handle, "     Suppressed Routes ........ %u\r\n", bgpDampGetSuppressedRoutes());
    utlPrint(handle, "  Forgotten Routes ............ %u\r\n", bgpDampGetForgottenRoutes());
    bgpDampShowParamSets(handle);
    return 1;
}
