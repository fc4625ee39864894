// ADD, SET and DELETE IP ARP and SET IP ARPWAITTIMEOUT: static ARP entries
// by hand, the ageing and refresh settings, and the reset of the learned
// entries.
#include <cstring>

#include "ip.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipgcmd.h"
#include "ipgflow.h"
#include "ipgip.h"
#include "log.h"
#include "swi.h"
#include "swiprim.h"
#include "utlcmd.h"
#include "utlmsg.h"
#include "utlval.h"
#include "vlan.h"

namespace {

constexpr uint32_t MSG_NEEDS_VALUE_f = 10;
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_NOT_AVAILABLE_f = 258;
constexpr uint32_t MSG_REQUIRED_FOR_f = 259;
constexpr uint32_t MSG_INVALID_FOR_f = 260;
constexpr uint32_t MSG_NO_INTERFACE_f = 261;
constexpr uint32_t MSG_TYPE_UNKNOWN_f = 262;
constexpr uint32_t MSG_EXISTS_f = 264;
constexpr uint32_t MSG_NOT_ENABLED_f = 267;
constexpr uint32_t MSG_NO_MATCH_f = 268;
constexpr uint32_t MSG_DELETED_f = 272;
constexpr uint32_t MSG_ADDED_f = 275;
constexpr uint32_t MSG_UPDATED_f = 282;
constexpr uint32_t MSG_BAD_ADDRESS_f = 294;
constexpr uint32_t MSG_STATIC_ONLY_f = 295;
constexpr uint32_t MSG_BAD_PORT_f = 338;
constexpr uint32_t MSG_COMBINATION_f = 339;
constexpr uint32_t MSG_SUBNET_ADDRESS_f = 387;
constexpr uint32_t MSG_OWN_MAC_f = 408;

constexpr const char *ADD_NEEDS_f = "ARP, INTERFACE and one of ETHERNET, DLCI or CIRCUIT";
constexpr uint32_t NO_PORT_f = 0xFFFFFFFF;

constexpr uint32_t LOG_LINE_RESET_f = 1;
constexpr uint32_t LOG_TYPE_f = 61;
constexpr uint32_t LOG_SUBTYPE_f = 1;
constexpr uint32_t LOG_SEVERITY_f = 3;

void msg_f(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, IP_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}

enum class kindT { ethernet, vlan, other };

kindT kindOf_f(interfaceIdT ifId)
{
    switch (ipIfIdType(ifId)) {
    case IP_IF_TYPE_ETH: return kindT::ethernet;
    case IP_IF_TYPE_VLAN: return kindT::vlan;
    default: return kindT::other;
    }
}

// The interface-type checks of ADD and SET: PORT only (and then required) on
// VLANs, a member of the VLAN; an Ethernet address that is neither the
// unit's own nor, without IP/MAC disparity, a multicast one. 1 passed.
uint32_t linkChecks_f(const cmdContextT *context, kindT kind, bool portRequired)
{
    if (kind == kindT::other) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_AVAILABLE_f, "that interface type");
        return 0;
    }
    if (kind == kindT::ethernet && ipCmdGiven(IP_P_PORT)) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_INVALID_FOR_f, "s PORT", "ethernet");
        return 0;
    }
    if (kind == kindT::vlan && portRequired && !ipCmdGiven(IP_P_PORT)) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED_FOR_f, " PORT", "vlan");
        return 0;
    }
    if (kind == kindT::vlan && ipCmdGiven(IP_P_PORT)) {
        const uint32_t vid = ipIfIdNumber(ipCmd_g.ifId);
        const absPortNumT port = ipCmd_g.port;
        if (port == NO_PORT_f || switchPortIsValid(port) == 0 ||
            (vlanIsPortUntagged(vid, port) == 0 && vlanIsPortTagged(vid, port) == 0)) {
            msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_PORT_f);
            return 0;
        }
    }
    if (!ipCmdGiven(IP_P_ETHERNET)) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED_FOR_f, " ETHERNET", "ethernet/vlan");
        return 0;
    }
    const uint8_t *mac = ipCmd_g.ethernet;
    if (const uint8_t *own = switchGetMacAddress(); own != nullptr && std::memcmp(own, mac, 6) == 0) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_OWN_MAC_f, "of the device itself");
        return 0;
    }
    if (mac[0] != 0xFF && (mac[0] & 1) != 0 && ipGlobal_g.macDisparity == 0) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_OWN_MAC_f, "of a multicast mac");
        return 0;
    }
    return 1;
}

// The static MAC entry of a VLAN interface's ARP entry in the switch.
void fdbAdd_f(const ipLogIntT *logInt, const uint8_t *mac, absPortNumT port)
{
    if (ipIsEnabled() != 0 && ipLogIntIsUp(logInt->ipInt->index, logInt->number) != 0 && logInt->hwInstalled != 0)
        switchMacAdd(mac, ipIfIdNumber(logInt->ipInt->ifId), port, 1, 0, 0);
}

void fdbDelete_f(const ipArpEntryT *entry)
{
    const ipIntT *ipInt = ipArpEntryIntGet(entry);
    const interfaceIdT ifId = ipInt != nullptr ? ipInt->ifId : entry->interfaceId;
    if (kindOf_f(ifId) == kindT::vlan || ipIfIdType(ifId) == IP_IF_TYPE_PPP)
        switchMacDelete(entry->hwAddress, ipIfIdNumber(ifId));
}

}  // namespace

int32_t ipCmdArpValueParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    if (item->value.length == 0)
        return record->store(context, param, 0, nullptr, 0, item->op);
    uint32_t address = 0;
    if (utlCmdTokenMatches(&item->value, "\004ALLDYNAMIC", 1))
        return record->store(context, param, 1, &address, sizeof address, item->op);
    if (utlCmdIpAddrGet(&item->value, &address) == 0 || address == 0) {
        ipgCmdBadAddressMsg(context, param, item);
        return 0;
    }
    return record->store(context, param, 1, &address, sizeof address, item->op);
}

int32_t ipCmdAddArpPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (!ipCmdValued(IP_P_ARP) || !ipCmdGiven(IP_P_INTERFACE)) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_MUST_SPECIFY_f, ADD_NEEDS_f);
        return 0;
    }
    const uint32_t address = ipCmd_g.address;
    if (address == 0 || address == 0xFFFFFFFF) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_ADDRESS_f, address, 0u);
        return 0;
    }
    const kindT kind = kindOf_f(ipCmd_g.ifId);
    if (linkChecks_f(context, kind, true) == 0)
        return 0;
    const uint32_t index = ipIntGetIndexByIfId(ipCmd_g.ifId);
    if (index == 0) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_TYPE_UNKNOWN_f);
        return 0;
    }
    const uint32_t number = ipCmd_g.logNumber == IP_CMD_NO_INTERFACE ? 0 : ipCmd_g.logNumber;
    const ipLogIntT *logInt = ipLogIntGet(index, number);
    if (logInt == nullptr) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_INTERFACE_f);
        return 0;
    }
    if ((address & logInt->mask) == (logInt->address & logInt->mask) &&
        ((address & ~logInt->mask) == 0 || (address | logInt->mask) == 0xFFFFFFFF)) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_SUBNET_ADDRESS_f, address, 0u);
        return 0;
    }
    // The subnet's own addresses are refused first: the unit keeps entries
    // of its own for them.
    if (ipArpFind(address, nullptr) != nullptr) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_EXISTS_f, "ARP");
        return 0;
    }
    const bool vlan = kind == kindT::vlan;
    const absPortNumT port = vlan ? ipCmd_g.port : IP_ARP_NO_PORT;
    const uint32_t hwType = vlan ? IP_ARP_HW_SWITCH_PORT : IP_ARP_HW_ETHERNET;
    ipArpEntryT *entry = ipArpAdd(ipCmd_g.ethernet, address, index, number, hwType, IP_ARP_TYPE_STATIC, port, 0);
    if (entry == nullptr) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_INTERFACE_f);
        return 0;
    }
    if (vlan)
        fdbAdd_f(logInt, ipCmd_g.ethernet, port);
    if (ipIsEnabled() == 0)
        msg_f(context, UTL_MSG_SEVERITY_WARNING, MSG_NOT_ENABLED_f);
    // What waited for the address leaves now.
    ipArpPendingResolved(address, ipCmd_g.ethernet, index, port, entry, 0, logInt);
    msg_f(context, UTL_MSG_SEVERITY_INFO, MSG_ADDED_f, "ARP");
    return 1;
}

int32_t ipCmdSetArpPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    const bool others = ipCmdValued(IP_P_ARP) || ipCmdGiven(IP_P_INTERFACE) || ipCmdGiven(IP_P_ETHERNET) ||
                        ipCmdGiven(IP_P_PORT);
    if (ipCmdGiven(IP_P_TIMEOUT) || ipCmdGiven(IP_P_REFRESHARP)) {
        if (others || (ipCmdGiven(IP_P_TIMEOUT) && ipCmdGiven(IP_P_REFRESHARP))) {
            msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_COMBINATION_f);
            return 0;
        }
        if (ipCmdGiven(IP_P_TIMEOUT)) {
            ipArpTimeoutSet(ipCmd_g.timeout);
            msg_f(context, UTL_MSG_SEVERITY_INFO, MSG_UPDATED_f, "ARP aging timer");
        } else {
            ipGlobal_g.arpRefresh = ipCmd_g.refreshArp != 0 ? 1 : 0;
            msg_f(context, UTL_MSG_SEVERITY_INFO, MSG_UPDATED_f, "ARP refresh");
        }
        return 1;
    }
    if (!ipCmdGiven(IP_P_INTERFACE)) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_MUST_SPECIFY_f, ADD_NEEDS_f);
        return 0;
    }
    if (!ipCmdValued(IP_P_ARP)) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NEEDS_VALUE_f, "ARP");
        return 0;
    }
    const kindT kind = kindOf_f(ipCmd_g.ifId);
    if (linkChecks_f(context, kind, false) == 0)
        return 0;
    const uint32_t address = ipCmd_g.address;
    ipArpEntryT *entry = ipArpFind(address, nullptr);
    if (entry == nullptr) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_MATCH_f, "ARP");
        return 0;
    }
    if (entry->entryType != IP_ARP_TYPE_STATIC) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_STATIC_ONLY_f);
        return 0;
    }
    const bool vlan = kind == kindT::vlan;
    const absPortNumT port = vlan && ipCmdGiven(IP_P_PORT) ? ipCmd_g.port : entry->port;
    if (vlan)
        fdbDelete_f(entry);
    const uint32_t ifIndex = entry->ifIndex;
    const uint32_t number = entry->logIntNumber;
    // The entry is rewritten in place; its host route and the routes through
    // it follow the new link address.
    entry = ipArpAdd(ipCmd_g.ethernet, address, ifIndex, number, vlan ? IP_ARP_HW_SWITCH_PORT : IP_ARP_HW_ETHERNET,
                     IP_ARP_TYPE_STATIC, port, 0);
    if (vlan && entry != nullptr) {
        if (const ipLogIntT *logInt = ipLogIntGet(ifIndex, number); logInt != nullptr)
            fdbAdd_f(logInt, ipCmd_g.ethernet, port);
    }
    ipArpEntryShow(address, context->handle);
    return entry != nullptr ? 1 : 0;
}

int32_t ipCmdDeleteArpPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (!ipCmdValued(IP_P_ARP)) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_MUST_SPECIFY_f, "ARP");
        return 0;
    }
    if (ipCmd_g.address == 0) {
        ipArpFlushDynamic();
        ipFlowFlushAll();
        msg_f(context, UTL_MSG_SEVERITY_INFO, MSG_DELETED_f, "All Dynamic ARP entries");
        logMessageGenerate("ipgcmdot", LOG_LINE_RESET_f, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_SEVERITY_f, "",
                           0, 0, "Dynamic IP ARP table has been manually reset");
        return 1;
    }
    const ipArpEntryT *entry = ipArpFind(ipCmd_g.address, nullptr);
    if (entry == nullptr) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_MATCH_f, "ARP");
        return 0;
    }
    if (entry->entryType == IP_ARP_TYPE_STATIC)
        fdbDelete_f(entry);
    if (ipArpDeleteByIpAddress(ipCmd_g.address) == 0) {
        msg_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_MATCH_f, "ARP");
        return 0;
    }
    msg_f(context, UTL_MSG_SEVERITY_INFO, MSG_DELETED_f, "ARP entry");
    return 1;
}

int32_t ipCmdSetArpWaitTimeoutPostHandler(cmdContextT *, const utlCmdRecordT *)
{
    ipGlobal_g.arpWaitTimeout = ipCmd_g.number;
    return 1;
}
