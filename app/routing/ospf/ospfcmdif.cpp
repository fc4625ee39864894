// The OSPF interface commands: ADD, SET, DELETE, ENABLE, DISABLE and RESET
// OSPF INTERFACE.
#include "cmd.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfstart.h"
#include "utlmsg.h"

namespace {

constexpr const char *INTERFACE_f = "INTERFACE";

uint32_t kind_f(const ospfIfCfgT *cfg) { return ipIfIdType(cfg->ifId); }
bool broadcastKind_f(uint32_t kind) { return kind == IP_IF_TYPE_ETH || kind == IP_IF_TYPE_VLAN; }
bool nonBroadcast_f(const ospfIfCfgT *cfg)
{
    return ospfCmdParamPresent(OSPF_CMD_P_NETWORK) && cfg->networkType == OSPF_IF_NET_NBMA;
}

// The checks ADD and SET share: NETWORK only on broadcast kinds, VIRTUALLINK
// only on virtual interfaces, PRIORITY only on multi-access ones (Frame Relay
// always allowed). True when the line passes.
bool kindChecks_f(cmdContextT *context, const ospfIfCfgT *cfg)
{
    const uint32_t kind = kind_f(cfg);
    if (ospfCmdParamPresent(OSPF_CMD_P_NETWORK) && !broadcastKind_f(kind))
        return ospfCmdError(context, OSPF_MSG_IF_NETWORK_BROADCAST) != 0;
    if (ospfCmdParamPresent(OSPF_CMD_P_VIRTUALLINK) && kind != OSPF_IF_KIND_VIRTUAL)
        return ospfCmdError(context, OSPF_MSG_IF_VIRTUAL_ONLY) != 0;
    if (kind != IP_IF_TYPE_FR && ospfCmdParamPresent(OSPF_CMD_P_PRIORITY) && !broadcastKind_f(kind))
        return ospfCmdError(context, OSPF_MSG_IF_PRIORITY_MULTI) != 0;
    return true;
}

bool areaRoom_f(cmdContextT *context, uint32_t areaId)
{
    if (ospfAreaHasRoom(areaId) != 0)
        return true;
    return ospfCmdError(context, OSPF_MSG_AREA_NO_ROOM) != 0;
}

// An MD5 interface without keys accepts no packet: say so when the command
// leaves one like that.
void md5KeysCheck_f(cmdContextT *context, const ospfIfT *iface)
{
    if (iface != nullptr && ospfIfAuthType(iface) == OSPF_IF_AUTH_MD5 && utlListCountGet(iface->md5Keys) == 0)
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_WARNING, OSPF_MSG_NONE_FOUND, "MD5KEY");
}

// Fills in the intervals the line did not give: Hello 30 seconds on Frame
// Relay and NBMA, else 10; poll and dead four Hellos.
void intervalDefaults_f(ospfIfCfgT *cfg)
{
    const bool slow = kind_f(cfg) == IP_IF_TYPE_FR || nonBroadcast_f(cfg);
    if (!ospfCmdParamPresent(OSPF_CMD_P_HELLOINTERVAL))
        cfg->helloInterval = slow ? OSPF_IF_NBMA_HELLO : OSPF_IF_DEF_HELLO;
    if (slow && !ospfCmdParamPresent(OSPF_CMD_P_POLLINTERVAL))
        cfg->pollInterval = 4 * cfg->helloInterval;
    if (!ospfCmdParamPresent(OSPF_CMD_P_DEADINTERVAL))
        cfg->deadInterval = 4 * cfg->helloInterval;
}

template <uint32_t (*operation)(utlPrintHandleT, const ospfIfCfgT *)>
int32_t ifOperation_f(cmdContextT *context)
{
    ospfCmdPause();
    const uint32_t done = operation(context->handle, ospfCmdParams_g.intf);
    ospfCmdResume();
    return done != 0 ? ospfCmdSuccess(context) : 0;
}

}  // namespace

int32_t ospfCmdIfAdd(cmdContextT *context, const utlCmdRecordT *)
{
    ospfIfCfgT *cfg = ospfCmdParams_g.intf;
    const uint32_t kind = kind_f(cfg);
    if (!ospfCmdParamPresent(OSPF_CMD_P_AREA)) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_NOT_GIVEN, INTERFACE_f, "AREA", "AREA");
        return 0;
    }
    if (ospfCmdParamPresent(OSPF_CMD_P_NETWORK) && !broadcastKind_f(kind))
        return ospfCmdError(context, OSPF_MSG_IF_NETWORK_BROADCAST);
    if (kind == OSPF_IF_KIND_VIRTUAL && !ospfCmdParamPresent(OSPF_CMD_P_VIRTUALLINK)) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_NOT_GIVEN, INTERFACE_f, "VIRTUALLINK",
                   "VIRTUALLINK");
        return 0;
    }
    if (!kindChecks_f(context, cfg))
        return 0;
    if (kind != IP_IF_TYPE_FR && ospfCmdParamPresent(OSPF_CMD_P_POLLINTERVAL) && !nonBroadcast_f(cfg))
        return ospfCmdError(context, OSPF_MSG_IF_POLL_NBMA);
    intervalDefaults_f(cfg);
    if (nonBroadcast_f(cfg) && cfg->pollInterval <= cfg->helloInterval) {
        ospfCmdError(context, OSPF_MSG_IF_POLL_NOT_LARGER);
        return 4;
    }
    if (ospfIfCfgCheck(context->handle, cfg) != 0 || !areaRoom_f(context, cfg->areaId))
        return 0;
    ospfCmdPause();
    ospfIfT *iface = nullptr;
    const uint32_t added = ospfIfAdd(&iface, cfg, kind);
    // Interfaces start with OSPF: a disabled module starts them all when enabled.
    const bool started = added != OSPF_IF_ADD_OK || ospfIsEnabled() == 0 || ospfIfActivate(iface) != 0;
    ospfCmdResume();
    switch (added) {
    case OSPF_IF_ADD_OK: break;
    case OSPF_IF_ADD_EXISTS:
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, OSPF_MSG_ALREADY_EXISTS, INTERFACE_f);
        return 0;
    case OSPF_IF_ADD_NO_MEMORY: return ospfCmdError(context, OSPF_MSG_OUT_OF_MEMORY);
    default: return ospfCmdError(context, OSPF_CMSG_INTERNAL_ERROR);
    }
    if (!started) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_WARNING, OSPF_MSG_DID_NOT_START, INTERFACE_f);
        return 0;
    }
    return ospfCmdSuccess(context);
}

int32_t ospfCmdIfSet(cmdContextT *context, const utlCmdRecordT *)
{
    static constexpr uint8_t settable_f[] = {
        OSPF_CMD_P_AREA,         OSPF_CMD_P_PASSIVE,      OSPF_CMD_P_IF_AUTHENTICATION, OSPF_CMD_P_PASSWORD,
        OSPF_CMD_P_POLLINTERVAL, OSPF_CMD_P_HELLOINTERVAL, OSPF_CMD_P_DEADINTERVAL,     OSPF_CMD_P_RXMTINTERVAL,
        OSPF_CMD_P_TRANSITDELAY, OSPF_CMD_P_PRIORITY,     OSPF_CMD_P_VIRTUALLINK,       OSPF_CMD_P_BOOST1,
        OSPF_CMD_P_DEMAND,       OSPF_CMD_P_NETWORK,
    };
    bool any = false;
    for (const uint8_t id : settable_f)
        any = any || ospfCmdParamPresent(id);
    if (!any)
        return ospfCmdError(context, OSPF_CMSG_MISSING);
    const ospfIfCfgT *cfg = ospfCmdParams_g.intf;
    if (!kindChecks_f(context, cfg))
        return 0;
    if (ospfCmdParamPresent(OSPF_CMD_P_AREA) && !areaRoom_f(context, cfg->areaId))
        return 0;
    ospfCmdPause();
    const uint32_t done = ospfIfCfgChange(context->handle, cfg, ospfCmdParams_g.ifMask);
    ospfCmdResume();
    if (done == 0)
        return 0;
    if (ospfCmdParamPresent(OSPF_CMD_P_IF_AUTHENTICATION))
        md5KeysCheck_f(context, ospfIfFindByCfg(cfg));
    return ospfCmdSuccess(context);
}

int32_t ospfCmdIfDelete(cmdContextT *context, const utlCmdRecordT *)
{
    ospfIfT *iface = ospfIfFindByCfg(ospfCmdParams_g.intf);
    if (iface == nullptr) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_NOT_FOUND, INTERFACE_f);
        return 0;
    }
    ospfCmdPause();
    // Only an interface attached to an area has anything to shut down.
    const bool down = iface->area == nullptr || ospfIfDeactivate(iface) != 0;
    const bool deleted = down && ospfIfDelete(iface) != 0;
    ospfCmdResume();
    if (!down) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_CANNOT_SHUTDOWN, INTERFACE_f);
        return 0;
    }
    if (!deleted)
        return ospfCmdError(context, OSPF_CMSG_INTERNAL_ERROR);
    return ospfCmdSuccess(context);
}

int32_t ospfCmdIfEnable(cmdContextT *context, const utlCmdRecordT *) { return ifOperation_f<ospfIfEnable>(context); }
int32_t ospfCmdIfDisable(cmdContextT *context, const utlCmdRecordT *) { return ifOperation_f<ospfIfDisable>(context); }
int32_t ospfCmdIfReset(cmdContextT *context, const utlCmdRecordT *) { return ifOperation_f<ospfIfReset>(context); }
