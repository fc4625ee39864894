// The EGP commands: ENABLE and DISABLE IP EGP and EXPORTRIP, SET IP
// AUTONOMOUS, ADD and DELETE IP EGP.
#include "bgp.h"
#include "ipg.h"
#include "ipgcmd.h"
#include "ipgegpint.h"
#include "log.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_EXISTS_f = 264;
constexpr uint32_t MSG_NO_MATCH_f = 268;
constexpr uint32_t MSG_NO_MORE_f = 273;
constexpr uint32_t MSG_NEIGHBOUR_ADDED_f = 277;
constexpr uint32_t MSG_NEIGHBOUR_REMOVED_f = 278;
constexpr uint32_t MSG_UPDATED_f = 282;
constexpr uint32_t MSG_ALREADY_ON_f = 283;
constexpr uint32_t MSG_ALREADY_OFF_f = 284;
constexpr uint32_t MSG_ENABLED_f = 287;
constexpr uint32_t MSG_DISABLED_f = 288;
constexpr uint32_t MSG_CONFED_PEER_f = 356;

constexpr const char *EGP_f = "EGP";
constexpr const char *EXPORTRIP_f = "EGP EXPORTRIP";
constexpr const char *NEIGHBOURS_f = "EGP neighbours";

// Turns a switch on or off with its messages; 1 when carried out or already so.
int32_t switchSet_f(cmdContextT *context, uint32_t *word, uint32_t on, const char *name)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if ((*word != 0) == (on != 0)) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, on != 0 ? MSG_ALREADY_ON_f : MSG_ALREADY_OFF_f, name);
        return 1;
    }
    *word = on != 0 ? 1 : 0;
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, on != 0 ? MSG_ENABLED_f : MSG_DISABLED_f, name);
    return 1;
}

// EGP with a usable address; 0 after the message.
uint32_t addressGiven_f(const cmdContextT *context)
{
    if (!ipCmdValued(IP_P_EGP)) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MUST_SPECIFY_f, EGP_f);
        return 0;
    }
    return ipgCmdAddressUsable(context, ipCmd_g.address);
}

}  // namespace

int32_t ipEgpCmdEnable(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t was = ipGlobal_g.egpEnabled;
    const int32_t result = switchSet_f(context, &ipGlobal_g.egpEnabled, 1, EGP_f);
    if (was == 0 && ipGlobal_g.egpEnabled != 0 && ipEgpRunning() != 0) {
        for (ipEgpNeighbourT &n : ipEgpTable_g) {
            if (n.address != 0 && n.state == IP_EGP_STATE_IDLE)
                ipEgpNeighbourStart(&n);
        }
    }
    return result;
}

int32_t ipEgpCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t was = ipGlobal_g.egpEnabled;
    const int32_t result = switchSet_f(context, &ipGlobal_g.egpEnabled, 0, EGP_f);
    if (was != 0 && ipGlobal_g.egpEnabled == 0) {
        for (ipEgpNeighbourT &n : ipEgpTable_g) {
            if (n.address != 0)
                ipEgpNeighbourStop(&n);
        }
        ipEgpRoutesRemove(0);
    }
    return result;
}

int32_t ipEgpCmdExportRipEnable(cmdContextT *context, const utlCmdRecordT *)
{
    return switchSet_f(context, &ipGlobal_g.exportRip, 1, EXPORTRIP_f);
}

int32_t ipEgpCmdExportRipDisable(cmdContextT *context, const utlCmdRecordT *)
{
    return switchSet_f(context, &ipGlobal_g.exportRip, 0, EXPORTRIP_f);
}

int32_t ipEgpCmdAutonomousSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!ipCmdValued(IP_P_AUTONOMOUS)) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MUST_SPECIFY_f, "AUTONOMOUS");
        return 0;
    }
    if (bgpConfedPeerAsIs(ipCmd_g.number) != 0) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_CONFED_PEER_f);
        return 0;
    }
    ipGlobal_g.autonomousSystem = ipCmd_g.number;
    bgpPeerClientFlagsCheck();
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_UPDATED_f, "Autonomous system number");
    return 1;
}

int32_t ipEgpCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (addressGiven_f(context) == 0)
        return 0;
    if (ipEgpNeighbourOf(ipCmd_g.address) != nullptr) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_EXISTS_f, "EGP neighbour");
        return 0;
    }
    ipEgpNeighbourT *entry = nullptr;
    for (ipEgpNeighbourT &n : ipEgpTable_g) {
        if (n.address == 0) {
            entry = &n;
            break;
        }
    }
    if (entry == nullptr) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_MORE_f, NEIGHBOURS_f);
        logTextGenerate(1, "IP, EGP neighbour table is full\r\n");
        return 0;
    }
    ipEgpNeighbourClear(entry, 0);
    entry->address = ipCmd_g.address;
    if (ipEgpRunning() != 0)
        ipEgpNeighbourStart(entry);
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_NEIGHBOUR_ADDED_f, ipCmd_g.address, 0u);
    return 1;
}

int32_t ipEgpCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (addressGiven_f(context) == 0)
        return 0;
    ipEgpNeighbourT *entry = ipEgpNeighbourOf(ipCmd_g.address);
    if (entry == nullptr) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_MATCH_f, NEIGHBOURS_f);
        return 0;
    }
    ipEgpRoutesRemove(entry->address);
    ipEgpNeighbourClear(entry, 0);
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_NEIGHBOUR_REMOVED_f, ipCmd_g.address, 0u);
    return 1;
}
