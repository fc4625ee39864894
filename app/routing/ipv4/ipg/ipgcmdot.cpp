// ENABLE, DISABLE, RESET and PURGE IP, the module switches (FORWARDING,
// SPOOFCHECK, MULTICASTSWITCHING, REMOTEASSIGN, DEBUG), the name servers and
// the global options (ECHOREPLY, FOFILTER, DNSRELAY, SRCROUTE, ICMPREPLYMSG,
// DSCPOVERRIDE).
#include "ip.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipgcmd.h"
#include "ipgflow.h"
#include "ipgigmp.h"
#include "ipgip.h"
#include "ipgmchw.h"
#include "ipgnam.h"
#include "ipgroute.h"
#include "log.h"
#include "snmp_trap.h"
#include "user.h"
#include "utlmsg.h"
#include "vrrp.h"

namespace {

constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t INFO_f = UTL_MSG_SEVERITY_INFO;
constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_TOO_HIGH_f = 17;
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_NO_SUCH_INTERFACE_f = 261;
constexpr uint32_t MSG_NOT_ENABLED_f = 267;
constexpr uint32_t MSG_SRCROUTE_f = 281;
constexpr uint32_t MSG_UPDATED_f = 282;
constexpr uint32_t MSG_ALREADY_ON_f = 283;
constexpr uint32_t MSG_ALREADY_OFF_f = 284;
constexpr uint32_t MSG_NOT_ATTACHED_f = 286;
constexpr uint32_t MSG_ENABLED_f = 287;
constexpr uint32_t MSG_DISABLED_f = 288;
constexpr uint32_t MSG_PURGED_f = 289;
constexpr uint32_t MSG_RESET_f = 290;
constexpr uint32_t MSG_VRRP_f = 347;
constexpr uint32_t FORWARDING_ON_f = 1;
constexpr uint32_t FORWARDING_OFF_f = 2;
constexpr uint32_t DSCP_MAX_f = 63;
constexpr uint32_t TRAP_WARM_START_f = 1;

constexpr const char *SRCROUTE_NAMES_f[] = {"Discarded", "Strict Forwarded", "Loose Forwarded", "Forwarded"};

// An on/off word: "already" with its name, or the new state stored.
bool switchWord_f(cmdContextT *context, uint32_t *word, uint32_t state, const char *already)
{
    if (*word == state) {
        ipgCmdMsg(context, ERROR_f, state != 0 ? MSG_ALREADY_ON_f : MSG_ALREADY_OFF_f, already);
        return false;
    }
    *word = state;
    return true;
}

void restart_f()
{
    ipGlobal_g.enabled = 0;
    ipModuleStop();
    ipGlobal_g.enabled = 1;
    ipModuleRestart();
}

int32_t forwarding_f(cmdContextT *context, uint32_t value)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (ipGlobal_g.forwarding == value) {
        ipgCmdMsg(context, ERROR_f, value == FORWARDING_ON_f ? MSG_ALREADY_ON_f : MSG_ALREADY_OFF_f,
                  "IP forwarding");
        return 1;
    }
    ipForwardingChange(value);
    ipgCmdMsg(context, INFO_f, value == FORWARDING_ON_f ? MSG_ENABLED_f : MSG_DISABLED_f, "IP packet forwarding");
    return 1;
}

// A module switch: "already" with its name when the word holds the state,
// else the word changed (after `before`, when given) and "has been" reported.
int32_t moduleSwitch_f(cmdContextT *context, uint32_t *word, uint32_t state, const char *already, const char *done,
                       void (*before)() = nullptr)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (*word == state) {
        ipgCmdMsg(context, ERROR_f, state != 0 ? MSG_ALREADY_ON_f : MSG_ALREADY_OFF_f, already);
        return 1;
    }
    if (before != nullptr)
        before();
    *word = state;
    ipgCmdMsg(context, INFO_f, state != 0 ? MSG_ENABLED_f : MSG_DISABLED_f, done);
    return 1;
}

int32_t spoofCheck_f(cmdContextT *context, uint32_t state)
{
    return moduleSwitch_f(context, &ipGlobal_g.spoofCheck, state, "IP SPOOFCHECK", "SPOOFCHECK", ipFlowFlushAll);
}

int32_t multicastSwitching_f(cmdContextT *context, uint32_t state)
{
    // Switching it off has IGMP snooping program its layer-2 entries again.
    return moduleSwitch_f(context, &ipGlobal_g.multicastSwitching, state, "MULTICASTSWITCHING", "MULTICASTSWITCHING",
                          state == 0 ? igmpSnoopReconstruct : nullptr);
}

int32_t remoteAssign_f(cmdContextT *context, uint32_t state)
{
    return moduleSwitch_f(context, &ipGlobal_g.remoteAssign, state, "Remote IP address assignment",
                          "Remote IP assignment");
}

struct debugOptionT {
    uint32_t bit;
    const char *name;
};
constexpr debugOptionT DEBUG_OPTIONS_f[] = {{IP_DEBUG_PACKET, "IP Packet debugging"},
                                            {IP_DEBUG_ARP, "IP ARP debugging"}};

// Every option listed is applied, one message each; ALL reports once.
// ARP writes its debug lines to the terminal that turned ARP debugging on.
void arpDebugSync_f(uint32_t handle)
{
    ipArpDebugOutputSet((ipGlobal_g.debug & IP_DEBUG_ARP) != 0 ? handle : 0);
}

int32_t debug_f(cmdContextT *context, bool on)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!ipCmdValued(IP_P_DEBUG)) {
        const bool changed = ((ipGlobal_g.debug & IP_DEBUG_ALL) != 0) != on;
        if (!changed) {
            ipgCmdMsg(context, ERROR_f, on ? MSG_ALREADY_ON_f : MSG_ALREADY_OFF_f, "IP debugging");
            return 1;
        }
        ipGlobal_g.debug = on ? ipGlobal_g.debug | IP_DEBUG_QUEUE : 0;
        arpDebugSync_f(context->handle);
        ipgCmdMsg(context, INFO_f, on ? MSG_ENABLED_f : MSG_DISABLED_f, "IP debugging");
        return 1;
    }
    const uint32_t value = ipCmd_g.number;
    const bool all = value == IP_DEBUG_ALL;
    for (const debugOptionT &option : DEBUG_OPTIONS_f) {
        if ((value & option.bit) == 0)
            continue;
        const bool isOn = (ipGlobal_g.debug & option.bit) != 0;
        if (isOn == on && !all) {
            ipgCmdMsg(context, ERROR_f, on ? MSG_ALREADY_ON_f : MSG_ALREADY_OFF_f, option.name);
            continue;
        }
        ipGlobal_g.debug = on ? ipGlobal_g.debug | option.bit : ipGlobal_g.debug & ~option.bit;
        if (!all)
            ipgCmdMsg(context, INFO_f, on ? MSG_ENABLED_f : MSG_DISABLED_f, option.name);
    }
    ipGlobal_g.debugHandle = ipGlobal_g.debug != 0 ? context->handle : 0;
    arpDebugSync_f(context->handle);
    if (all)
        ipgCmdMsg(context, INFO_f, on ? MSG_ENABLED_f : MSG_DISABLED_f, "All IP debugging");
    return 1;
}

// SET IP NAMESERVER (which 1) and SECONDARYNAMESERVER (which 2): the default
// name-server configuration takes the address, then the IP globals keep it.
int32_t nameServer_f(cmdContextT *context, uint32_t id, uint32_t which, uint32_t *word, const char *keyword,
                     const char *name)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!ipCmdValued(id)) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, keyword);
        return 0;
    }
    const uint32_t address = ipCmd_g.address;
    if (ipgDnsNameServerSet(which == 1 ? address : 0, which == 2 ? address : 0, which, context->handle) == 0)
        return 0;
    *word = address;
    ipgCmdMsg(context, INFO_f, MSG_UPDATED_f, name);
    return 1;
}

// An on/off option; `changed`, when given, follows the stored state.
int32_t option_f(cmdContextT *context, uint32_t *word, uint32_t state, const char *name, void (*changed)() = nullptr)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!switchWord_f(context, word, state, name))
        return 1;
    if (changed != nullptr)
        changed();
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}

int32_t srcRoute_f(cmdContextT *context, bool on)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t bits = (ipCmdValued(IP_P_SRCROUTE) ? ipCmd_g.srcRoute : IP_SRCROUTE_ALL) & IP_SRCROUTE_ALL;
    ipGlobal_g.srcRoute = on ? ipGlobal_g.srcRoute | bits : ipGlobal_g.srcRoute & ~bits;
    ipgCmdMsg(context, INFO_f, MSG_SRCROUTE_f, SRCROUTE_NAMES_f[ipGlobal_g.srcRoute & IP_SRCROUTE_ALL]);
    return 1;
}

}  // namespace

int32_t ipCmdEnableIp(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (ipGlobal_g.enabled != 0) {
        ipgCmdMsg(context, ERROR_f, MSG_ALREADY_ON_f, "IP module");
        return 1;
    }
    ipGlobal_g.enabled = 1;
    ipModuleRestart();
    // The switch routes multicast again for the protocols still active.
    ipMcastHwRoutingUpdate(1);
    ipgCmdMsg(context, INFO_f, MSG_ENABLED_f, "IP module");
    return 1;
}

int32_t ipCmdDisableIp(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (ipGlobal_g.enabled == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_ALREADY_OFF_f, "IP module");
        return 1;
    }
    if (vrrpIsEnabled() != 0) {
        ipgCmdMsg(context, ERROR_f, MSG_VRRP_f);
        return 0;
    }
    ipGlobal_g.enabled = 0;
    ipModuleStop();
    ipgCmdMsg(context, INFO_f, MSG_DISABLED_f, "IP module");
    return 1;
}

int32_t ipCmdResetIp(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (ipGlobal_g.enabled == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_NOT_ENABLED_f);
        return 0;
    }
    ipgAllCountersReset();
    // The virtual routers stop around the restart and start again on the
    // interfaces it attached afresh.
    const bool vrrp = vrrpIsEnabled() != 0;
    if (vrrp)
        vrrpModuleDisable();
    restart_f();
    if (vrrp)
        vrrpModuleEnable();
    snmpTrapSend(nullptr, TRAP_WARM_START_f, nullptr);
    ipgCmdMsg(context, INFO_f, MSG_RESET_f);
    logTextGenerate(1, "IP, IP module reset\r\n");
    return 1;
}

int32_t ipCmdPurgeIp(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    ipgPurge();
    ipgCmdMsg(context, INFO_f, MSG_PURGED_f);
    return 1;
}

int32_t ipCmdEnableForwarding(cmdContextT *context, const utlCmdRecordT *) { return forwarding_f(context, FORWARDING_ON_f); }
int32_t ipCmdDisableForwarding(cmdContextT *context, const utlCmdRecordT *) { return forwarding_f(context, FORWARDING_OFF_f); }
int32_t ipCmdEnableSpoofCheck(cmdContextT *context, const utlCmdRecordT *) { return spoofCheck_f(context, 1); }
int32_t ipCmdDisableSpoofCheck(cmdContextT *context, const utlCmdRecordT *) { return spoofCheck_f(context, 0); }
int32_t ipCmdEnableMulticastSwitching(cmdContextT *context, const utlCmdRecordT *) { return multicastSwitching_f(context, 1); }
int32_t ipCmdDisableMulticastSwitching(cmdContextT *context, const utlCmdRecordT *) { return multicastSwitching_f(context, 0); }
int32_t ipCmdEnableRemoteAssign(cmdContextT *context, const utlCmdRecordT *) { return remoteAssign_f(context, 1); }
int32_t ipCmdDisableRemoteAssign(cmdContextT *context, const utlCmdRecordT *) { return remoteAssign_f(context, 0); }
int32_t ipCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *) { return debug_f(context, true); }
int32_t ipCmdDisableDebug(cmdContextT *context, const utlCmdRecordT *) { return debug_f(context, false); }

int32_t ipCmdSetNameServer(cmdContextT *context, const utlCmdRecordT *)
{
    return nameServer_f(context, IP_P_NAMESERVER, 1, &ipGlobal_g.primaryNameServer, "NAMESERVER", "Name server");
}

int32_t ipCmdSetSecondaryNameServer(cmdContextT *context, const utlCmdRecordT *)
{
    return nameServer_f(context, IP_P_SECONDARYNAMESERVER, 2, &ipGlobal_g.secondaryNameServer, "SECONDARYNAMESERVER",
                        "Secondary name server");
}

int32_t ipgEchoReplyEnable(cmdContextT *context, const utlCmdRecordT *) { return option_f(context, &ipGlobal_g.echoReply, 1, "IP Echo Reply"); }
int32_t ipgEchoReplyDisable(cmdContextT *context, const utlCmdRecordT *) { return option_f(context, &ipGlobal_g.echoReply, 0, "IP Echo Reply"); }
int32_t ipgBroadcastEchoEnable(cmdContextT *context, const utlCmdRecordT *) { return option_f(context, &ipGlobal_g.broadcastEcho, 1, "IP broadcast echo reply"); }
int32_t ipgBroadcastEchoDisable(cmdContextT *context, const utlCmdRecordT *) { return option_f(context, &ipGlobal_g.broadcastEcho, 0, "IP broadcast echo reply"); }
int32_t ipgMaskReplyEnable(cmdContextT *context, const utlCmdRecordT *) { return option_f(context, &ipGlobal_g.maskReply, 1, "IP address mask reply"); }
int32_t ipgMaskReplyDisable(cmdContextT *context, const utlCmdRecordT *) { return option_f(context, &ipGlobal_g.maskReply, 0, "IP address mask reply"); }
int32_t ipgFragOffsetFilterEnable(cmdContextT *context, const utlCmdRecordT *) { return option_f(context, &ipGlobal_g.foFilter, 1, "IP fragment-offset filtering"); }
int32_t ipgFragOffsetFilterDisable(cmdContextT *context, const utlCmdRecordT *) { return option_f(context, &ipGlobal_g.foFilter, 0, "IP fragment-offset filtering"); }
int32_t ipgDnsRelayEnable(cmdContextT *context, const utlCmdRecordT *) { return option_f(context, &ipGlobal_g.dnsRelay, 1, "IP DNSRELAY", ipgDnsRelayStateSet); }
int32_t ipgDnsRelayDisable(cmdContextT *context, const utlCmdRecordT *) { return option_f(context, &ipGlobal_g.dnsRelay, 0, "IP DNSRELAY", ipgDnsRelayStateSet); }
int32_t ipgSrcRouteEnable(cmdContextT *context, const utlCmdRecordT *) { return srcRoute_f(context, true); }
int32_t ipgSrcRouteDisable(cmdContextT *context, const utlCmdRecordT *) { return srcRoute_f(context, false); }

int32_t ipgIcmpReplyMsgDisable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t value = ipCmd_g.number & IP_ICMP_OFF_ALL;
    if ((value & IP_ICMP_OFF_REDIRECT) != 0 && (ipGlobal_g.icmpOff & IP_ICMP_OFF_REDIRECT) == 0 &&
        ipgSwitchOps()->icmpRedirectSet != nullptr)
        ipgSwitchOps()->icmpRedirectSet(0);
    ipGlobal_g.icmpOff |= value;
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}

int32_t ipgIcmpReplyMsgEnable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t value = ipCmd_g.number & IP_ICMP_OFF_ALL;
    if ((value & IP_ICMP_OFF_REDIRECT) != 0 && (ipGlobal_g.icmpOff & IP_ICMP_OFF_REDIRECT) != 0 &&
        ipgSwitchOps()->icmpRedirectSet != nullptr)
        ipgSwitchOps()->icmpRedirectSet(1);
    ipGlobal_g.icmpOff &= ~value;
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}

int32_t ipgIcmpReplyMsgShow(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    const auto state = [](uint32_t bit) { return (ipGlobal_g.icmpOff & bit) != 0 ? "DISABLED" : "ENABLED"; };
    utlPrint(out, "%s%r\r\n", "\r\n   ICMP Reply Messages: \r\n", '-', 48);
    utlPrint(out, "  Network Unreachable ... %s\r\n", state(IP_ICMP_OFF_NET));
    utlPrint(out, "  Host Unreachable ...... %s\r\n", state(IP_ICMP_OFF_HOST));
    utlPrint(out, "  Redirect .............. %s\r\n", state(IP_ICMP_OFF_REDIRECT));
    return 1;
}

int32_t ipgDscpOverrideSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t value = ipCmd_g.dscpOverride;
    if (value == IP_DSCP_NONE) {
        ipGlobal_g.dscpOverrideOn = 0;
        ipGlobal_g.dscpOverride = IP_DSCP_NONE;
    } else if (value <= DSCP_MAX_f) {
        ipGlobal_g.dscpOverrideOn = 1;
        ipGlobal_g.dscpOverride = value;
    } else {
        ipgCmdMsg(context, ERROR_f, MSG_TOO_HIGH_f, "DSCPOVERRIDE", DSCP_MAX_f);
        return 0;
    }
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}

int32_t ipgDnsRelayInterfaceSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!ipCmdGiven(IP_P_DNSRELAY) || !ipCmdGiven(IP_P_INTERFACE)) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, "DNSRELAY and INTERFACE");
        return 0;
    }
    if (!ipCmdValued(IP_P_INTERFACE)) {
        ipgCmdMsg(context, ERROR_f, MSG_NO_SUCH_INTERFACE_f);
        return 0;
    }
    uint32_t done = 0;
    if (ipCmd_g.ifId == IP_CMD_NO_INTERFACE) {
        done = ipgDnsInterfaceSet(0, 0, 1, context->handle);
    } else {
        ipLogIntT *logInt = nullptr;
        if (ipLogIntGetByIfId(ipCmd_g.ifId, ipCmd_g.logNumber, &logInt) == 0) {
            ipgCmdMsg(context, ERROR_f, MSG_NOT_ATTACHED_f);
            return 0;
        }
        done = ipgDnsInterfaceSet(ipCmd_g.ifId, ipCmd_g.logNumber, 0, context->handle);
    }
    if (done == 0)
        return 0;
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}
