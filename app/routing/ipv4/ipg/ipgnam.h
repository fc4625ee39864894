// The unit's name service as other modules reach it: look-ups of names and
// addresses, each answered once through its requester's callback (at once
// from the DNS cache, else by UDP queries to the name servers of the
// matching name-server configuration), the host-name helpers of the telnet
// client, the User module and ping6, the default name server as callers
// test it, the DNS relay switch and the module's start-up, purge and
// configuration lines.
#pragma once

#include <cstdint>

#include "ipgip.h"

// IP messages of host-name look-ups.
inline constexpr uint32_t IP_MSG_RESOLVE_FAILED = 322;
inline constexpr uint32_t IP_MSG_NO_NAMESERVER = 323;
inline constexpr uint32_t IP_MSG_RESOLVING = 327;
inline constexpr uint32_t IP_MSG_RESOLVED = 328;

// Record types a look-up asks for or an answer carries.
inline constexpr uint16_t IP_DNS_TYPE_A = 1;
inline constexpr uint16_t IP_DNS_TYPE_CNAME = 5;
inline constexpr uint16_t IP_DNS_TYPE_PTR = 12;
inline constexpr uint16_t IP_DNS_TYPE_MX = 15;
inline constexpr uint16_t IP_DNS_TYPE_AAAA = 28;
inline constexpr uint16_t IP_DNS_CLASS_IN = 1;
inline constexpr uint16_t IP_DNS_PORT = 53;

// Kinds of look-up.
inline constexpr uint32_t IP_DNS_KIND_NAME = 0;         // name to address
inline constexpr uint32_t IP_DNS_KIND_REVERSE = 0x800;  // address to name
// Results' status.
inline constexpr uint32_t IP_DNS_STATUS_IPV4_FAILED = 0;
inline constexpr uint32_t IP_DNS_STATUS_IPV4_OK = 1;
inline constexpr uint32_t IP_DNS_STATUS_IPV6_FAILED = 2;
inline constexpr uint32_t IP_DNS_STATUS_IPV6_OK = 3;
// Families of requests and results: IPV6 asks for (or holds) an IPv6
// address, every other value of a request means IPv4.
inline constexpr uint32_t IP_DNS_FAMILY_IPV4 = 1;
inline constexpr uint32_t IP_DNS_FAMILY_IPV6 = 2;

// Room of a name with its NUL; a query carries at most IP_DNS_QUERY_NAME_MAX
// characters of a longer one, a decoded name holds at most
// IP_DNS_DECODED_NAME_MAX.
inline constexpr uint32_t IP_DNS_NAME_SIZE = 256;
inline constexpr uint32_t IP_DNS_QUERY_NAME_MAX = 254;
inline constexpr uint32_t IP_DNS_DECODED_NAME_MAX = 253;
inline constexpr uint32_t IP_DNS_LABEL_MAX = 63;
inline constexpr uint32_t IP_DNS_IPV6_SIZE = 16;

// Active queries at once (each holds a UDP registration), their lifetime in
// seconds, the lifetime left when the secondary server is asked, and the
// seconds a query waits for its configuration to get usable servers.
inline constexpr uint32_t IP_DNS_ACTIVE_MAX = 128;
inline constexpr uint32_t IP_DNS_LIFETIME = 10;
inline constexpr uint32_t IP_DNS_SECONDARY_AT = 5;
inline constexpr uint32_t IP_DNS_WAIT_COUNT = 20;

// What a look-up gives its requester; valid only during the callback.
struct ipDnsResultT {
    uint32_t handle;   // the request's
    uint32_t module;   // the request's
    uint32_t status;   // IP_DNS_STATUS_*
    uint32_t ttl;      // seconds, never above the cache time-out
    uint32_t ipv4;     // the answer, or the address looked up (reverse)
    // Forward: the owner name of the answer used (empty for a mail exchanger
    // written as an address); reverse: the name found, or empty.
    char name[IP_DNS_NAME_SIZE];
    uint32_t family;   // IP_DNS_FAMILY_*
    uint8_t ipv6[IP_DNS_IPV6_SIZE];
    // The relay's requests only: a pool buffer holding a copy of the
    // server's whole response, the relay's to free from the callback on.
    uint8_t *relayResponse;
    uint32_t relayResponseLength;
};
using ipDnsCallbackT = void (*)(const ipDnsResultT *result);

// A look-up as its requester fills it; read only during ipDnsResolve.
struct ipDnsRequestT {
    uint32_t handle;     // passed back: a session's output handle, the relay's id, a module's own key
    uint32_t module;     // the requester's module id
    ipDnsCallbackT callback;
    uint32_t kind;       // IP_DNS_KIND_*
    uint16_t queryType;  // IP_DNS_TYPE_* of a name look-up
    uint32_t ipv4;       // the address of a reverse IPv4 look-up
    const char *name;    // the host name of a name look-up
    uint32_t family;     // IP_DNS_FAMILY_IPV6, else IPv4
    uint8_t ipv6[IP_DNS_IPV6_SIZE];  // the address of a reverse IPv6 look-up
    // The relay only: a pool buffer with the client's query and its length;
    // the resolver owns it once the request is accepted.
    uint8_t *relayQuery;
    uint32_t relayQueryLength;
};

// Starts a look-up: 1 accepted (the callback comes exactly once, maybe
// before this returns, from the cache), 0 refused (no callback): an empty
// or unusable name, no name-server configuration, IP_DNS_ACTIVE_MAX
// queries active, no UDP registration free, no route to the first server.
uint32_t ipDnsResolve(const ipDnsRequestT *request);
// Withdraws the module's accepted look-ups of the handle whose callback has
// not come: none ever comes, and their registrations are freed.
void ipDnsCancel(uint32_t module, uint32_t handle);
// Queries active (sent, waiting for an answer) and waiting (for their
// configuration's servers).
uint32_t ipDnsActiveCountGet();
uint32_t ipDnsWaitingCountGet();

// Host-name look-ups of other modules, each answered by
// ipgDnsHostResolved: the telnet client's (type A; the handle is the TTY),
// the User module's (type A; its context as the handle) and ping6's (type
// AAAA, family IPv6). 1 when accepted; a refused TELNET or ping6 look-up
// is reported to the session at once.
uint32_t ipgDnsHostResolveTelnet(uint32_t handle, const char *name);
uint32_t ipgDnsHostResolveUser(uint32_t context, uint32_t module, const char *name);
uint32_t ipgDnsHostResolveIpv6(uint32_t handle, uint32_t module, const char *name);
void ipgDnsHostResolved(const ipDnsResultT *result);

// The default configuration's primary server, for display and for callers
// that test whether a name server exists: 0 without a default
// configuration; the static primary; for an interface-bound one the learned
// primary while the interface is up, else 1.
uint32_t ipgDnsServerGet();
// SET IP NAMESERVER (which 1, the primary) and SET IP SECONDARYNAMESERVER
// (which 2) on the default configuration; 1 done, 0 refused (its message
// printed to the handle).
uint32_t ipgDnsNameServerSet(uint32_t primary, uint32_t secondary, uint32_t which, uint32_t handle);
// SET IP DNSRELAY INTERFACE: binds the default configuration to the
// interface's learned servers (stop 0) or stops using them (stop 1).
uint32_t ipgDnsInterfaceSet(interfaceIdT ifId, uint32_t logNumber, uint32_t stop, uint32_t handle);
// The DHCP client's report of the name servers a lease gave on the
// interface (both 0 when it ended).
void ipgDnsLearnedServersSet(uint32_t primary, uint32_t secondary, uint32_t ifIndex, interfaceIdT ifId);
// The name servers as SHOW IP prints them.
void ipgDnsPrimaryShow(uint32_t handle);
void ipgDnsSecondaryShow(uint32_t handle);

// The DNS relay follows the IP module's relay switch: called after it changed.
void ipgDnsRelayStateSet();

// Start-up (once, by the IP module's initialiser), the reset of the whole
// name service to its defaults (PURGE IP) and its configuration lines.
void ipgDnsInit();
void ipgDnsPurge();
void ipgDnsConfigWrite(uint32_t handle);
