// The router-wide BGP commands: SET BGP with its global parameters, the
// ENABLE and DISABLE switches, SET BGP BACKOFF and the confederation peer
// list (ADD and DELETE BGP CONFEDERATIONPEER).
#include <cstring>

#include "bgpcmd.h"
#include "bgpimport.h"
#include "bgpint.h"
#include "cmd.h"
#include "ipg.h"
#include "ipgroutemap.h"
#include "utllist.h"
#include "utlmsg.h"

namespace {

// Results of the confederation list operations.
constexpr uint32_t CONFED_OK_f = 0;
constexpr uint32_t CONFED_LISTED_f = 2;
constexpr uint32_t CONFED_NOT_LISTED_f = 2;
constexpr uint32_t CONFED_IS_AS_f = 3;
constexpr uint32_t CONFED_IS_ID_f = 4;
constexpr uint32_t CONFED_NO_AS_f = 5;
constexpr uint32_t CONFED_NO_ID_f = 6;
constexpr uint32_t CONFED_IN_USE_f = 7;

bool confedListed_f(uint32_t as) { return bgpConfedPeerAsIs(as) != 0; }

bool remoteAsOfEnabledPeer_f(uint32_t as) { return bgpMainRemoteAsUnused(as) == 0; }

// Step 1 of SET BGP: a named table map must be well formed and exist.
int32_t tableMapSet_f(const cmdContextT *context)
{
    const char *name = bgpCmdParams_g.tableMap;
    if (name[0] == '\0')
        return 1;
    if (bgpCmdNameCharsCheck(name) == 0)
        return bgpCmdError(context, BGP_MSG_INVALID_CHARS, "TABLEMAP");
    if (ipRouteMapExists(name) == 0)
        return bgpCmdError(context, BGP_MSG_NO_ROUTE_MAP, "TABLEMAP");
    std::memcpy(bgpGlobal_g.tableMap, name, sizeof bgpGlobal_g.tableMap);
    return 1;
}

// Step 2: NONE only without confederation peers; never one of them.
int32_t confedIdSet_f(const cmdContextT *context)
{
    const uint32_t id = bgpCmdParams_g.confedId;
    if (id == 0 && utlListStateGet(bgpGlobal_g.confedPeers) == UTL_LIST_STATE_ITEMS)
        return bgpCmdError(context, BGP_MSG_CONFED_ID_NONE);
    if (id != 0 && confedListed_f(id))
        return bgpCmdError(context, BGP_MSG_CONFED_ID_IS_PEER);
    bgpGlobal_g.confedId = static_cast<uint16_t>(id);
    return 1;
}

// An on/off switch of bgpGlobal_g: fails with 315 or 316 (with the name and
// severity given) when it already is in that state.
bool switchFlip_f(const cmdContextT *context, uint8_t *flag, bool on, const char *name, uint32_t severity)
{
    if ((*flag != 0) == on) {
        bgpCmdMsg(context->handle, severity, on ? BGP_MSG_SWITCH_ENABLED : BGP_MSG_SWITCH_DISABLED, name);
        return false;
    }
    *flag = on ? 1 : 0;
    return true;
}

// The imports' entries are made afresh for the other summarisation.
int32_t autoSummarySwitch_f(const cmdContextT *context, bool on)
{
    if (!switchFlip_f(context, &bgpGlobal_g.autoSummary, on, "AUTOSUMMARY", UTL_MSG_SEVERITY_ERROR))
        return 0;
    bgpImportRemoveAllImportNetworks();
    bgpImportRetraverseAll();
    return bgpCmdSuccess(context);
}

int32_t defaultOriginateSwitch_f(const cmdContextT *context, bool on)
{
    if (!switchFlip_f(context, &bgpGlobal_g.defaultOriginate, on, "DEFAULTORIGINATE", UTL_MSG_SEVERITY_ERROR))
        return 0;
    bgpDefaultNetworkRecheck();
    return bgpCmdSuccess(context);
}

int32_t autoSoftSwitch_f(const cmdContextT *context, bool on)
{
    if ((bgpGlobal_g.autoSoftReconfig != 0) == on) {
        bgpCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, on ? BGP_MSG_SWITCH_ENABLED : BGP_MSG_SWITCH_DISABLED,
                  "BGP Automatic Soft Reconfiguration");
        return 0;
    }
    bgpGlobal_g.autoSoftReconfig = on ? 1 : 0;
    return bgpCmdSuccess(context);
}

int32_t backOffSwitch_f(const cmdContextT *context, bool on)
{
    if ((bgpGlobal_g.backOff != 0) == on) {
        bgpCmdMsg(context->handle, UTL_MSG_SEVERITY_WARNING, on ? BGP_MSG_SWITCH_ENABLED : BGP_MSG_SWITCH_DISABLED,
                  "BACKOFF");
        return 0;
    }
    const uint32_t done = bgpProcessRunBackOffCommand(on ? BGP_BACKOFF_CMD_ENABLE : BGP_BACKOFF_CMD_DISABLE, context);
    if (done != 0)
        bgpCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, on ? BGP_MSG_BACKOFF_ENABLED : BGP_MSG_BACKOFF_DISABLED);
    return static_cast<int32_t>(done);
}

}  // namespace

uint32_t bgpConfedPeerAdd(uint32_t as)
{
    if (ipGlobal_g.autonomousSystem == 0)
        return CONFED_NO_AS_f;
    if (bgpGlobal_g.confedId == 0)
        return CONFED_NO_ID_f;
    if (confedListed_f(as))
        return CONFED_LISTED_f;
    if (as == ipGlobal_g.autonomousSystem)
        return CONFED_IS_AS_f;
    if (as == bgpGlobal_g.confedId)
        return CONFED_IS_ID_f;
    if (remoteAsOfEnabledPeer_f(as))
        return CONFED_IN_USE_f;
    utlListAdd(bgpGlobal_g.confedPeers, as);
    return CONFED_OK_f;
}

uint32_t bgpConfedPeerDelete(uint32_t as)
{
    if (!confedListed_f(as))
        return CONFED_NOT_LISTED_f;
    if (remoteAsOfEnabledPeer_f(as))
        return CONFED_IN_USE_f;
    utlListFindRemove(bgpGlobal_g.confedPeers, as);
    return CONFED_OK_f;
}

int32_t bgpCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    const bgpCmdParamsT &p = bgpCmdParams_g;
    if (tableMapSet_f(context) == 0)
        return 0;
    if (bgpCmdSeen(BGP_CMD_P_CONFEDERATIONID) && confedIdSet_f(context) == 0)
        return 0;
    if (bgpCmdSeen(BGP_CMD_P_LOCALPREF))
        bgpGlobal_g.defaultLocalPref = p.localPref;
    if (bgpCmdSeen(BGP_CMD_P_PREFEXT))
        bgpGlobal_g.prefExternal = p.prefExternal;
    if (bgpCmdSeen(BGP_CMD_P_PREFINT))
        bgpGlobal_g.prefInternal = p.prefInternal;
    if (bgpCmdSeen(BGP_CMD_P_PROCESSES) && bgpProcessesSet(p.processes) == 0)
        return bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_PROCESSES);
    if (bgpCmdSeen(BGP_CMD_P_MEMLIMIT) && bgpMemLimitSet(p.memLimit) == 0)
        return bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_MEMLIMIT);
    if (bgpCmdSeen(BGP_CMD_P_MED))
        bgpGlobal_g.med = p.med;
    if (bgpCmdSeen(BGP_CMD_P_SELECTION_TIMER))
        bgpGlobal_g.selectionTimer = p.selectionTimer;
    if (bgpCmdSeen(BGP_CMD_P_CLUSTER))
        bgpGlobal_g.clusterId = p.clusterId;
    if (bgpCmdSeen(BGP_CMD_P_ROUTERID))
        bgpGlobal_g.routerId = p.routerId;
    return bgpCmdSuccess(context);
}

int32_t bgpCmdSetBackOff(cmdContextT *context, const utlCmdRecordT *)
{
    const bgpBackOffT &pending = bgpCmdParams_g.backOff;
    bgpBackOffT &settings = bgpGlobal_g.backOffSettings;
    const bool thresholds = bgpProcessBackOffUpperSet(context, pending.upper, pending.lower) != 0 &&
                            (!bgpCmdSeen(BGP_CMD_P_LOW) || bgpProcessBackOffLowerSet(context, pending.lower) != 0);
    // The timing values are taken even when a threshold was refused.
    if (bgpCmdSeen(BGP_CMD_P_CONSECUTIVE))
        settings.consecutive = pending.consecutive;
    if (bgpCmdSeen(BGP_CMD_P_TOTALLIMIT))
        settings.totalLimit = pending.totalLimit;
    if (bgpCmdSeen(BGP_CMD_P_MULTIPLIER))
        settings.multiplier = pending.multiplier;
    if (bgpCmdSeen(BGP_CMD_P_BASETIME)) {
        settings.baseTime = pending.baseTime;
        settings.currentTime = pending.baseTime;
    }
    if (bgpCmdSeen(BGP_CMD_P_STEP))
        settings.step = pending.step;
    return thresholds ? bgpCmdSuccess(context) : 0;
}

int32_t bgpCmdConfedPeerAdd(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t as = bgpCmdParams_g.confedPeer;
    switch (bgpConfedPeerAdd(as)) {
    case CONFED_OK_f: return bgpCmdSuccess(context);
    case CONFED_LISTED_f: return bgpCmdError(context, BGP_MSG_CONFED_PEER_EXISTS, as);
    case CONFED_IS_AS_f: return bgpCmdError(context, BGP_MSG_CONFED_IS_AS);
    case CONFED_IS_ID_f: return bgpCmdError(context, BGP_MSG_CONFED_IS_ID);
    case CONFED_NO_AS_f: return bgpCmdError(context, BGP_MSG_NO_LOCAL_AS);
    case CONFED_NO_ID_f: return bgpCmdError(context, BGP_MSG_NO_CONFED_ID);
    case CONFED_IN_USE_f: return bgpCmdError(context, BGP_MSG_REMOTE_AS_IN_USE, as);
    default: return bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_CONFED_ADD);
    }
}

int32_t bgpCmdConfedPeerDelete(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t as = bgpCmdParams_g.confedPeer;
    switch (bgpConfedPeerDelete(as)) {
    case CONFED_OK_f: return bgpCmdSuccess(context);
    case CONFED_NOT_LISTED_f: return bgpCmdError(context, BGP_MSG_CONFED_PEER_NOT_FOUND, as);
    case CONFED_IN_USE_f: return bgpCmdError(context, BGP_MSG_REMOTE_AS_IN_USE, as);
    default: return bgpCmdError(context, BGP_CMSG_INTERNAL, BGP_CMD_INTERNAL_CONFED_DELETE);
    }
}

int32_t bgpCmdAutoSummaryEnable(cmdContextT *context, const utlCmdRecordT *)
{
    return autoSummarySwitch_f(context, true);
}
int32_t bgpCmdAutoSummaryDisable(cmdContextT *context, const utlCmdRecordT *)
{
    return autoSummarySwitch_f(context, false);
}
int32_t bgpCmdDefaultOriginateEnable(cmdContextT *context, const utlCmdRecordT *)
{
    return defaultOriginateSwitch_f(context, true);
}
int32_t bgpCmdDefaultOriginateDisable(cmdContextT *context, const utlCmdRecordT *)
{
    return defaultOriginateSwitch_f(context, false);
}
int32_t bgpCmdAutoSoftUpdateEnable(cmdContextT *context, const utlCmdRecordT *)
{
    return autoSoftSwitch_f(context, true);
}
int32_t bgpCmdAutoSoftUpdateDisable(cmdContextT *context, const utlCmdRecordT *)
{
    return autoSoftSwitch_f(context, false);
}
int32_t bgpCmdBackOffEnable(cmdContextT *context, const utlCmdRecordT *) { return backOffSwitch_f(context, true); }
int32_t bgpCmdBackOffDisable(cmdContextT *context, const utlCmdRecordT *) { return backOffSwitch_f(context, false); }
