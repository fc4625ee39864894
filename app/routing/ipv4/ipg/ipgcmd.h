// The IP command base: the parameter block the parser fills for the IP
// commands, its initialiser and item handler, the module's numbered
// messages and the IP subtrees of the command tables.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "utlcmd.h"
#include "utlprint.h"

inline constexpr uint32_t IP_CMD_PARAM_IDS = 131;
inline constexpr uint32_t IP_CMD_PARAM_STORED_MAX = 123;

// A parsed value as the store callbacks receive it: its first four octets
// as a number (0 for a shorter value), and as text copied up to its NUL, its
// size or limit characters (target holds limit + 1).
uint32_t ipgCmdValueWord(const void *value, uint32_t size);
void ipgCmdValueText(char *target, uint32_t limit, const void *value, uint32_t size);

// Parameter ids.
enum : uint8_t {
    IP_P_ARP = 1,
    IP_P_AUTONOMOUS = 3,
    IP_P_BROADCAST = 5,
    IP_P_COUNTER = 7,
    IP_P_DEBUG = 8,
    IP_P_EGP = 9,
    IP_P_ETHERNET = 10,
    IP_P_FILTER = 13,
    IP_P_HOST = 15,
    IP_P_INTERFACE = 17,
    IP_P_ADDRESS = 18,
    IP_P_MASK = 20,
    IP_P_TRUSTED = 32,
    IP_P_NAMESERVER = 21,
    IP_P_OSPFMETRIC = 23,
    IP_P_PROXYARP = 24,
    IP_P_METRIC = 26,
    IP_P_LOCAL = 43,
    IP_P_VJC = 34,
    IP_P_UDPPORT = 47,
    IP_P_PORT = 49,
    IP_P_SECOND_INTERFACE = 52,
    IP_P_POLICYFILTER = 58,
    IP_P_PRIORITYFILTER = 59,
    IP_P_DIRECTEDBROADCAST = 60,
    IP_P_MULTICAST = 61,
    IP_P_FRAGMENT = 72,
    IP_P_SECONDARYNAMESERVER = 73,
    IP_P_NUMBER = 74,
    IP_P_FLOW = 75,
    IP_P_TIMEOUT = 78,
    IP_P_DOMAIN = 79,
    IP_P_PRIMARY = 80,
    IP_P_SECONDARY = 81,
    IP_P_SIZE = 83,
    IP_P_IGMPPROXY = 84,
    IP_P_DNSRELAY = 86,
    IP_P_DNS = 87,
    IP_P_CACHE = 88,
    IP_P_HELPER = 89,
    IP_P_GRATUITOUSARP = 94,
    IP_P_ICMPREPLYMSG = 106,
    IP_P_DSCPOVERRIDE = 107,
    IP_P_SRCROUTE = 111,
    IP_P_INVERSEARP = 114,
    IP_P_ADDRESS_TEXT = 115,
    IP_P_REFRESHARP = 118,
    IP_P_ARPWAITTIMEOUT = 121,
};

inline constexpr uint32_t IP_CMD_NO_INTERFACE = 0xFFFFFFFF;
inline constexpr uint32_t IP_CMD_OSPF_DEFAULT = 0xFFFFFF;

// The parameter block of one IP command line.
struct ipCmdParamsT {
    uint8_t present[IP_CMD_PARAM_IDS];
    uint8_t valued[IP_CMD_PARAM_IDS];
    uint32_t address;
    char addressText[17];
    uint32_t secondAddress;
    uint32_t number;
    char name[81];
    uint32_t nameLength;
    uint32_t mask;
    uint32_t nextHop;
    uint32_t filter, policyFilter, priorityFilter;
    uint32_t metric, ospfMetric;
    uint8_t broadcast, proxyArp, gratuitousArp, inverseArp, vjc;
    uint32_t ifId, logNumber;
    uint32_t secondIfId, secondLogNumber;
    uint32_t directedBroadcast, multicast, fragment;
    uint32_t igmpProxy;
    uint32_t size;
    uint32_t srcRoute;
    uint32_t dscpOverride;
    uint32_t refreshArp;
    uint8_t ethernet[6];
    uint32_t port;      // absolute port of PORT, all ones for none
    uint32_t udpPort;   // the UDP helper's PORT: a number, or a keyword's code
    char domain[256];   // DOMAIN; empty for ANY
    uint32_t timeout;
    uint32_t qualifier;
};
extern ipCmdParamsT ipCmd_g;

// 1 when the parameter id was given (with or without a value) / with a value.
inline bool ipCmdGiven(uint32_t id) { return id < IP_CMD_PARAM_IDS && ipCmd_g.present[id] != 0; }
inline bool ipCmdValued(uint32_t id) { return id < IP_CMD_PARAM_IDS && ipCmd_g.valued[id] != 0; }

int32_t ipgCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgCmdParamsItem(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op);
// Marks a parameter of a command as given: 1 the first time, 0 after the
// message that it was given twice.
int32_t ipgCmdItemOnce(const cmdContextT *context, const utlCmdParamT *param, uint8_t *seen);
// A context for calling an IP show handler from outside the parser (the
// module debug routines): the parameters at their defaults, INTERFACE given
// without a value when `withInterface` is 1, output to `handle`.
void ipgCmdContextInit(cmdContextT *context, uint32_t handle, uint32_t withInterface);
// Prints an IP message (numbers from 256) or a common one to the session.
void ipgCmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...);
// The error for an item whose value is no IP address (common message 25):
// the parameter's name and the value as typed; ipgCmdBadAddressTextMsg
// the same for a value kept as text.
void ipgCmdBadAddressMsg(const cmdContextT *context, const utlCmdParamT *param, const utlCmdItemT *item);
void ipgCmdBadAddressTextMsg(const cmdContextT *context, const char *keyword, const char *text, uint32_t length);
// 1 when the address may name a host or router (not 0.0.0.0 nor
// 255.255.255.255); 0 after message 294.
uint32_t ipgCmdAddressUsable(const cmdContextT *context, uint32_t address);

// The IP entries' next tables under each verb.
extern const utlCmdEntryT ipgAddTable_g[];
extern const utlCmdEntryT ipgCreateTable_g[];
extern const utlCmdEntryT ipgDestroyTable_g[];
extern const utlCmdEntryT ipgDeleteTable_g[];
extern const utlCmdEntryT ipgDisableTable_g[];
extern const utlCmdEntryT ipgEnableTable_g[];
extern const utlCmdEntryT ipgPurgeTable_g[];
extern const utlCmdEntryT ipgResetTable_g[];
extern const utlCmdEntryT ipgSetTable_g[];
extern const utlCmdEntryT ipgShowTable_g[];

// Post handlers of the IP interface commands.
int32_t ipIntCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipIntCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipIntCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipIntCmdReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipIntCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipIntCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipIntCmdShow(cmdContextT *context, const utlCmdRecordT *record);

// The module switches and global options.
int32_t ipCmdEnableIp(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdDisableIp(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdResetIp(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdPurgeIp(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdEnableForwarding(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdDisableForwarding(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdEnableSpoofCheck(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdDisableSpoofCheck(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdEnableMulticastSwitching(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdDisableMulticastSwitching(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdEnableRemoteAssign(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdDisableRemoteAssign(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdDisableDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdSetNameServer(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdSetSecondaryNameServer(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgEchoReplyEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgEchoReplyDisable(cmdContextT *context, const utlCmdRecordT *record);
// ENABLE / DISABLE IP BROADCASTECHO and MASKREPLY: answers to echo and
// timestamp requests sent to a broadcast or group address, and to address
// mask requests; both off by default.
int32_t ipgBroadcastEchoEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgBroadcastEchoDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgMaskReplyEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgMaskReplyDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgFragOffsetFilterEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgFragOffsetFilterDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgDnsRelayEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgDnsRelayDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgSrcRouteEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgSrcRouteDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgIcmpReplyMsgEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgIcmpReplyMsgDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgIcmpReplyMsgShow(cmdContextT *context, const utlCmdRecordT *record);
// The route commands' records (their own parameter block).
extern const utlCmdRecordT ipRouteAddRecord_g;
extern const utlCmdRecordT ipRouteSetRecord_g;
extern const utlCmdRecordT ipRouteDeleteRecord_g;
extern const utlCmdRecordT ipRouteEnableRecord_g;
extern const utlCmdRecordT ipRouteDisableRecord_g;
extern const utlCmdRecordT ipRouteShowRecord_g;
// SHOW IP DEBUG[=n].
int32_t ipCmdShowDebugPostHandler(cmdContextT *context, const utlCmdRecordT *record);
// SHOW IP CACHE.
int32_t ipCmdShowCacheHandler(cmdContextT *context, const utlCmdRecordT *record);
// SHOW IP COUNTER[=group]: the values of the COUNTER keyword.
// RESET IP COUNTER=group takes the same values, ALL as IP_COUNTER_RESET_ALL.
inline constexpr uint32_t IP_COUNTER_ROUTE = 1;
inline constexpr uint32_t IP_COUNTER_INTERFACE = 2;
inline constexpr uint32_t IP_COUNTER_ICMP = 8;
inline constexpr uint32_t IP_COUNTER_UDP = 16;
inline constexpr uint32_t IP_COUNTER_EGP = 32;
inline constexpr uint32_t IP_COUNTER_MULTICAST = 64;
inline constexpr uint32_t IP_COUNTER_ARP = 128;
inline constexpr uint32_t IP_COUNTER_IP = 256;
inline constexpr uint32_t IP_COUNTER_SNMP = 512;
inline constexpr uint32_t IP_COUNTER_CACHE = 1024;
inline constexpr uint32_t IP_COUNTER_RESET_ALL = 2047;
inline constexpr uint32_t IP_COUNTER_RIP = 4096;     // shown only when asked for
inline constexpr uint32_t IP_COUNTER_ALL = 0xFFFF;
int32_t ipCmdShowCounterPostHandler(cmdContextT *context, const utlCmdRecordT *record);
// RESET IP COUNTER=group.
int32_t ipCmdResetCounterPostHandler(cmdContextT *context, const utlCmdRecordT *record);
// SHOW IP: the module's configuration summary.
int32_t ipCmdShowIpHandler(cmdContextT *context, const utlCmdRecordT *record);
// SHOW IP FLOW and SET IP FLOW NUMBER=n.
int32_t ipCmdShowFlowHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdSetFlowPostHandler(cmdContextT *context, const utlCmdRecordT *record);
// SHOW IP UDP: the UDP port registrations.
int32_t ipCmdShowUdpHandler(cmdContextT *context, const utlCmdRecordT *record);
// SHOW IP CASSI: the module's configuration lines to the session.
int32_t ipCmdShowCassiHandler(cmdContextT *context, const utlCmdRecordT *record);
// The IP module's part of the system-wide debug display and debug disable:
// ipDebugShowAll returns non-zero when it printed anything.
uint32_t ipDebugShowAll(utlPrintHandleT out);
void ipDebugDisableAll();
// ADD, SET and DELETE IP LOCAL: the local interfaces local1..local15 and the
// default local interface.
int32_t ipLocalIntCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipLocalIntCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipLocalIntCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
// SET IP LOCAL's value DEFAULT.
inline constexpr uint32_t IP_CMD_LOCAL_DEFAULT = 0;
// The trusted router commands.
int32_t ipCmdAddTrustedPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdDeleteTrustedPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdShowTrustedHandler(cmdContextT *context, const utlCmdRecordT *record);
// The ARP commands.
int32_t ipgArpShow(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdAddArpPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdSetArpPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdDeleteArpPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdSetArpWaitTimeoutPostHandler(cmdContextT *context, const utlCmdRecordT *record);
// Type-10 parser of DELETE IP ARP's value: ALLDYNAMIC (address 0) or an address.
int32_t ipCmdArpValueParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           utlCmdItemT *item);
// One line of the ARP display, and the display of one address's entry.
struct ipArpEntryT;
void ipArpEntryPrint(const ipArpEntryT *entry, uint32_t handle);
void ipArpEntryShow(uint32_t address, uint32_t handle);
int32_t ipgDscpOverrideSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgDnsRelayInterfaceSet(cmdContextT *context, const utlCmdRecordT *record);
