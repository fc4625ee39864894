// The IP module (module 5): its global settings, life cycle and the
// configuration writer.
#pragma once

#include <cstdint>

inline constexpr uint32_t IP_MODULE_ID = 5;

// Source routing bits.
inline constexpr uint32_t IP_SRCROUTE_STRICT = 1;
inline constexpr uint32_t IP_SRCROUTE_LOOSE = 2;
inline constexpr uint32_t IP_SRCROUTE_ALL = 3;
// ICMP replies switched off.
inline constexpr uint32_t IP_ICMP_OFF_NET = 1;
inline constexpr uint32_t IP_ICMP_OFF_HOST = 2;
inline constexpr uint32_t IP_ICMP_OFF_REDIRECT = 4;
inline constexpr uint32_t IP_ICMP_OFF_ALL = 7;
inline constexpr uint32_t IP_DSCP_NONE = 0xFFFFFFFF;

// Debug options of ENABLE/DISABLE IP DEBUG.
inline constexpr uint32_t IP_DEBUG_PACKET = 0x01;
inline constexpr uint32_t IP_DEBUG_ARP = 0x02;
inline constexpr uint32_t IP_DEBUG_QUEUE = 0x04;  // "IP debugging": the debug queue keeps rejects
inline constexpr uint32_t IP_DEBUG_ALL = 0x7F;

// The IP module's global settings.
struct ipGlobalT {
    uint32_t autonomousSystem;
    uint32_t enabled;
    uint32_t egpEnabled;
    uint32_t exportRip;         // transfer RIP to EGP
    uint32_t forwarding;
    uint32_t spoofCheck;
    uint32_t srcRoute;          // bit 0 strict, bit 1 loose
    uint32_t telnetServerOff;
    uint32_t foFilter;
    uint32_t remoteAssign;
    uint32_t echoReply;
    uint32_t broadcastEcho;     // echo and timestamp requests to a broadcast or group answered
    uint32_t maskReply;         // address mask requests answered
    uint32_t dnsRelay;
    uint32_t icmpOff;           // IP_ICMP_OFF_* bits
    uint32_t dscpOverrideOn;
    uint32_t dscpOverride;
    uint32_t arpWaitTimeout;
    uint32_t macDisparity;
    uint32_t arpRefresh;        // ARP entries refreshed by their use
    uint32_t multicastSwitching;
    uint32_t debug;             // IP_DEBUG_* bits
    uint32_t debugHandle;
    uint32_t primaryNameServer;
    uint32_t secondaryNameServer;
    uint32_t defaultTtl;
    uint32_t reassemblyTimeout;
};
extern ipGlobalT ipGlobal_g;
void ipgGlobalDefaults();

void ipgModuleInit();
// The unit's start of the IP module: the switch instance layer's operations
// installed as IP's switch table, then ipgModuleInit.
void ipgModuleStart();
struct ipgSwitchOpsT;
const ipgSwitchOpsT *ipgSwitchLayerOps();
void ipgConfigWrite(uint16_t handle, uint8_t pass);
void ipgPurge();
// The IP group and gateway discard counters (RESET IP COUNTER=IP).
void ipgCountersReset();
// Those and the ARP, ICMP, UDP, logical interface and address cache
// counters (module start and RESET IP).
void ipgAllCountersReset();
// Installs the module's message table and command texts.
void ipgMessagesInstall();
