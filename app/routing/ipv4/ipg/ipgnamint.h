// The name service's own records: outstanding queries and their waiting
// items, name-server configurations with the learned-server table, cache
// entries, relay entries; the state of each part and the operations they
// call of one another, and the reading and writing of DNS messages.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "if_table.h"
#include "ip.h"
#include "ipgnam.h"
#include "utlcmd.h"
#include "utlhash.h"
#include "utlqueue.h"
#include "utltimer.h"

// ---------------------------------------------------------------------------
// Name-server configurations (ipgnamcfg*.cpp).

inline constexpr uint32_t IP_DNS_DOMAIN_CONFIG_MAX = 10;

// One default or domain-specific configuration: static servers, or bound to
// an interface whose learned servers it copies.
struct ipgDnsConfigT {
    utlQueueT link;         // in the domain list (the default is in none)
    uint32_t primary;       // static, or last copied from the interface
    uint32_t secondary;     // 0 when none
    interfaceIdT ifId;      // 0 for static servers
    uint32_t dynamic;       // 1: the default the DHCP client created
    uint32_t logNumber;
    uint32_t ifIndex;       // MIB interface index of ifId, 0 for static servers
    char domain[IP_DNS_NAME_SIZE];  // empty for the default
    uint32_t domainLength;
    uint32_t requests;      // name look-ups that chose it
};

// The servers a lease gave, by MIB interface index.
struct ipgDnsLearnedT {
    uint32_t primary;
    uint32_t secondary;
};

struct ipgDnsConfigStateT {
    ipgDnsConfigT *defaultConfig;  // none or one
    utlQueueT domains;             // ipgDnsConfigT, at most IP_DNS_DOMAIN_CONFIG_MAX
    uint32_t domainCount;
    ipgDnsLearnedT learned[IF_INDEX_MAX + 1];
};
extern ipgDnsConfigStateT ipgDnsConfig_g;

// Free lists and empty lists (start-up).
void ipgDnsConfigInit();
// The operations behind ADD, SET and DELETE IP DNS: the domain text (empty
// and isDefault 1 for the default); which: bit 0 set the primary, bit 1 the
// secondary. 1 done, 0 refused with its message printed to the handle.
uint32_t ipgDnsConfigAdd(const char *domain, uint32_t isDefault, uint32_t primary, uint32_t secondary,
                         interfaceIdT ifId, uint32_t logNumber, uint32_t handle);
uint32_t ipgDnsConfigSet(const char *domain, uint32_t isDefault, uint32_t primary, uint32_t secondary, uint32_t which,
                         interfaceIdT ifId, uint32_t logNumber, uint32_t handle);
uint32_t ipgDnsConfigDelete(const char *domain, uint32_t isDefault, uint32_t handle);
// The configuration a look-up uses: the default for a reverse one; for a
// name the domain-specific one of the longest domain that the name ends in
// at a label boundary, else the default (its request count goes up); none.
ipgDnsConfigT *ipgDnsConfigForName(const char *name, uint32_t isReverse);
// 1 when the configuration has usable servers (an interface-bound one
// copies the learned servers first).
uint32_t ipgDnsConfigRefresh(ipgDnsConfigT *config);
// SHOW IP DNS without CACHE.
void ipgDnsConfigShow(uint32_t handle);
// Every configuration freed (the purge).
void ipgDnsConfigFreeAll();

// The post handlers of ADD, SET, DELETE and SHOW IP DNS.
int32_t ipgDnsCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgDnsCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgDnsCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgDnsCmdShow(cmdContextT *context, const utlCmdRecordT *record);

// ---------------------------------------------------------------------------
// The resolver (ipgnamres*.cpp).

inline constexpr char IP_DNS_QUERY_TAG[4] = {'N', 'A', 'M', 'E'};
inline constexpr char IP_DNS_UDP_OWNER[] = "DNS";

// One outstanding query, in one pool buffer from ipDnsResolve until it ends.
struct ipgDnsQueryT {
    utlQueueT link;           // in the active list; unlinked while it waits
    char tag[4];              // IP_DNS_QUERY_TAG, cleared when it ends
    uint16_t id;              // its DNS ID
    uint32_t lifetime;        // seconds left
    ipUdpPortT *udp;          // its own registration; none while waiting
    uint16_t localPort;
    uint16_t queryType;       // 1 once a mail-exchanger look-up continues as an A look-up
    uint16_t askedType;       // the request's query type, kept as asked
    uint32_t kind;            // IP_DNS_KIND_*
    uint32_t nameLength;      // of the text, or 4 or 16 address bytes
    uint32_t firstServer;
    uint32_t secondServer;
    ipgDnsConfigT *config;
    uint8_t name[IP_DNS_NAME_SIZE];  // the host name, or the address of a reverse look-up
    ipDnsCallbackT callback;
    ipDnsResultT result;      // being filled; its family set at creation
    uint8_t *relayQuery;      // the relay's: the client's query, kept for a resend
    uint32_t relayQueryLength;
    char owner[IP_DNS_NAME_SIZE];     // work area: owner name of the record being read
    char exchange[IP_DNS_NAME_SIZE];  // work area: best mail exchanger so far
};

// A query waiting for its configuration to get usable servers.
struct ipgDnsWaitItemT {
    utlQueueT link;
    ipgDnsQueryT *query;
    ipgDnsConfigT *config;
    uint32_t countdown;       // seconds left, from IP_DNS_WAIT_COUNT
};

struct ipgDnsResolverT {
    utlQueueT active;         // ipgDnsQueryT
    uint32_t activeCount;
    utlQueueT waiting;        // ipgDnsWaitItemT
    uint32_t waitingCount;
    utlTimerT retryTimer;     // 1-second queue, one tick, while queries are active
    utlTimerT waitTimer;      // 1-second queue, one tick, while items wait
};
extern ipgDnsResolverT ipgDnsResolver_g;

// The UDP receive callback of every query's registration.
uint32_t ipgDnsResponseReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context);
void ipgDnsRetryTimeout(uintptr_t argument);
void ipgDnsWaitTimeout(uintptr_t argument);
// Builds (or, for the relay, passes on with the query's ID) and sends one
// query datagram; 1 when handed to UDP.
uint32_t ipgDnsQuerySend(ipgDnsQueryT *query, uint32_t server, uint16_t localPort);
// Ends the query: leaves its list, closes its registration, calls back
// once, caches a success, frees the record.
void ipgDnsRequestFinish(ipgDnsQueryT *query);
// Opens the query's registration (a random ephemeral port), takes the
// configuration's servers and sends to the first one: 1 active, 0 when no
// server, no route to it, IP_DNS_ACTIVE_MAX active or no registration (the
// query is left as it was).
uint32_t ipgDnsQueryActivate(ipgDnsQueryT *query, ipgDnsConfigT *config);
// 1 when a query can reach the server: a route to it, or it is one of the
// unit's own addresses (delivered by the local path).
uint32_t ipgDnsServerReachable(uint32_t server);
// Finishes the query as failed (status 0, or 2 for IPv6).
void ipgDnsQueryFail(ipgDnsQueryT *query);
// Returns a waiting item to its free list (it has left the waiting list).
void ipgDnsWaitItemFree(ipgDnsWaitItemT *item);
// Fails now every active or waiting query that uses the configuration (it
// is being changed or deleted).
void ipgDnsConfigQueriesFail(const ipgDnsConfigT *config);
// The purge: waiting queries dropped without a callback, active ones failed.
void ipgDnsQueriesPurge();
// The name service's debug lines: to output handle 16 while the IPv6
// module's debugging is on.
void ipgDnsDebug(const char *format, ...);

// ---------------------------------------------------------------------------
// The DNS cache (ipgnamcache*.cpp).

inline constexpr uint32_t IP_DNS_CACHE_SIZE_MAX = 1000;
inline constexpr uint32_t IP_DNS_CACHE_SIZE_UNCHANGED = 1001;
inline constexpr uint32_t IP_DNS_CACHE_TIMEOUT_DEFAULT = 1800;  // seconds
inline constexpr uint32_t IP_DNS_CACHE_ENTRY_BYTES = 296;       // as the displays count an entry

struct ipgDnsCacheEntryT {
    utlQueueT link;           // in the entry list, largest TTL first
    uint32_t family;          // IP_DNS_FAMILY_*
    uint8_t ipv6[IP_DNS_IPV6_SIZE];
    uint32_t ipv4;
    uint32_t ttl;             // seconds left
    uint32_t timeAdded;       // millisecond of the day the TTL was brought up to date
    uint32_t matches;
    const ipgDnsConfigT *config;  // whose servers gave the answer
    // 1: the name a reverse look-up found. The address's owner chose it, so
    // it answers look-ups by address only, never a look-up of the name.
    uint32_t reverse;
    char name[IP_DNS_NAME_SIZE];
};

struct ipgDnsCacheT {
    utlQueueT entries;
    uint32_t count;
    utlHashT *names;          // 62 buckets, by the sum of the name's bytes mod 256
    utlHashT *addresses;      // 62 buckets, by the IPv4 address or the IPv6 address's last four bytes
    uint32_t maximum;         // 0: no caching
    uint32_t timeout;         // seconds
    uint32_t hits;
    utlTimerT ageTimer;       // 10-second queue, six ticks
};
extern ipgDnsCacheT ipgDnsCache_g;

void ipgDnsCacheInit();
// With a name: the entry of that name and family (IP_DNS_FAMILY_*) that a
// name look-up gave; without one (nullptr): an entry of the family's address.
ipgDnsCacheEntryT *ipgDnsCacheFind(const char *name, uint32_t family, uint32_t ipv4, const uint8_t *ipv6);
// A finished query's success (status 1 or 3, TTL not 0).
void ipgDnsCacheAdd(const ipgDnsQueryT *query);
// Answers the request from the entry through its callback.
void ipgDnsCacheAnswer(ipgDnsCacheEntryT *entry, const ipDnsRequestT *request);
void ipgDnsCacheEntryDelete(ipgDnsCacheEntryT *entry, uint32_t free);
// The entries a configuration gave (it is being deleted), or all of them.
void ipgDnsCacheConfigDelete(const ipgDnsConfigT *config);
void ipgDnsCacheFlush();
// SET IP DNS CACHE: size IP_DNS_CACHE_SIZE_UNCHANGED and minutes 0 leave
// their setting as it is.
void ipgDnsCacheSet(uint32_t size, uint32_t minutes);
void ipgDnsCacheShow(uint32_t handle);
void ipgDnsCacheAgeTimeout(uintptr_t argument);

// ---------------------------------------------------------------------------
// The DNS relay (ipgnamrelay*.cpp).

inline constexpr char IP_DNS_RELAY_OWNER[] = "DNS RELAY";
inline constexpr uint32_t IP_DNS_RELAY_LIST_MAX = 256;
inline constexpr uint32_t IP_DNS_RELAY_AGE_MINUTES = 6;
// The queries one host may have waiting for their answers: a quarter of the
// resolver's look-ups, so that a host flooding the relay with names that
// are never answered holds at most that share and the other hosts' queries
// are still asked.
inline constexpr uint32_t IP_DNS_RELAY_SOURCE_MAX = IP_DNS_ACTIVE_MAX / 4;

// What became of the queries the relay heard, for SHOW IP DNS: each query
// that is not passed on counts once, by why.
struct ipgDnsRelayCountersT {
    uint32_t notRelayable;    // malformed or not a plain query: dropped
    uint32_t overShare;       // its host had IP_DNS_RELAY_SOURCE_MAX waiting: dropped
    uint32_t listFull;        // no room in the list, or no relay ID left: dropped
    uint32_t noBuffer;        // no pool buffer or entry for it: dropped
    uint32_t refused;         // the resolver would not take it: a server failure at once
};

struct ipgDnsRelayEntryT {
    utlQueueT link;           // in the relay list, by relay ID ascending
    uint32_t clientAddress;
    uint32_t localAddress;
    uint16_t clientPort;
    uint16_t clientId;
    uint16_t relayId;
    uint16_t queryType;       // of the host's question, repeated in a failure answer
    uint32_t timeReceived;    // millisecond of the day
    uint32_t ipIntIndex;      // where the query arrived, looked up again for the
    uint32_t logIntNumber;    // answer (the interface may have gone meanwhile)
};

struct ipgDnsRelayT {
    ipUdpPortT *udp;          // port 53, while the relay is on
    uint32_t on;              // the list and the timer exist
    utlQueueT entries;
    uint32_t count;
    utlTimerT ageTimer;       // 10-second queue, six ticks
    ipgDnsRelayCountersT counters;  // kept while the relay is switched off and on
};
extern ipgDnsRelayT ipgDnsRelay_g;
// The free list of relay entries.
extern struct utlFreeListT ipgDnsRelayEntries_g;

void ipgDnsRelayInit();
uint32_t ipgDnsRelayReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context);
void ipgDnsRelayAnswerSend(const ipDnsResultT *result);
uint32_t ipgDnsRelayIdAssign(ipgDnsRelayEntryT *entry);
uint32_t ipgDnsRelayAge();
void ipgDnsRelayAgeTimeout(uintptr_t argument);
// The relay's lines of SHOW IP DNS: its queries waiting and its counters.
void ipgDnsRelayShow(uint32_t handle);

// ---------------------------------------------------------------------------
// DNS messages (ipgnamwire*.cpp): every offset checked against the message.

inline constexpr uint32_t IP_DNS_HEADER_SIZE = 12;
inline constexpr uint16_t IP_DNS_FLAG_QR = 0x8000;
inline constexpr uint16_t IP_DNS_FLAG_RD = 0x0100;
inline constexpr uint16_t IP_DNS_FLAGS_OPCODE = 0x7800;  // any set: not a standard query
// The one reserved flag bit: a query may carry AD (0x0020) and CD (0x0010),
// which resolvers such as dig set, and is relayed all the same.
inline constexpr uint16_t IP_DNS_FLAGS_Z = 0x0040;
inline constexpr uint16_t IP_DNS_FLAGS_RCODE = 0x000F;
inline constexpr uint16_t IP_DNS_RCODE_SERVFAIL = 2;
// A compression pointer points below this offset; more pointer-to-pointer
// steps than IP_DNS_POINTER_STEPS_MAX make a name undecodable.
inline constexpr uint32_t IP_DNS_POINTER_LIMIT = 1500;
inline constexpr uint32_t IP_DNS_POINTER_STEPS_MAX = 4;
// The relay takes queries of IP total length up to this.
inline constexpr uint32_t IP_DNS_RELAY_QUERY_MAX = 1000;

// Decodes the name at position into output (size bytes, at most size - 2
// characters joined by "."): 1, or 0 when undecodable (a pointer outside
// the message or past IP_DNS_POINTER_LIMIT, too many chained pointers, a
// label past the end).
uint32_t ipgDnsNameDecode(const uint8_t *message, uint32_t length, uint32_t position, char *output, uint32_t size);
// The position after the name at position (its zero byte or its pointer):
// 1 and *next, or 0 when the name runs past the message.
uint32_t ipgDnsNameSkip(const uint8_t *message, uint32_t length, uint32_t position, uint32_t *next);
// Writes the text as labels and a zero byte: the bytes written, or 0 when
// the text has a label over IP_DNS_LABEL_MAX or an empty one, or does not
// fit.
uint32_t ipgDnsNameEncode(const char *text, uint8_t *output, uint32_t size);
// The text a reverse look-up asks for: "d.c.b.a.in-addr.arpa" of an IPv4
// address, the 32 nibble labels and "ip6.int" of an IPv6 one.
void ipgDnsReverseNameMake(uint32_t family, uint32_t ipv4, const uint8_t *ipv6, char *text, uint32_t size);
// Reads "d.c.b.a.in-addr.arpa" (case-insensitive) back as the address
// a.b.c.d: 1 and *address, else 0.
uint32_t ipgDnsArpaToAddr(const char *text, uint32_t *address);
// The query message of the query (ID, flags, one question): its length, 0
// when the name cannot be written. A reverse query's name holds the
// address bytes, the most significant first.
uint32_t ipgDnsQueryBuild(const ipgDnsQueryT *query, uint8_t *output, uint32_t size);

// What reading an answer for a query came to.
inline constexpr uint32_t IP_DNS_READ_FAILED = 0;     // nothing usable (the query fails)
inline constexpr uint32_t IP_DNS_READ_TAKEN = 1;      // query->result filled
inline constexpr uint32_t IP_DNS_READ_EXCHANGE = 2;   // MX records only: query->exchange is the best one
// Address records of other names only: no answer to this query (a forger's,
// or a confused server's); the query waits on for one.
inline constexpr uint32_t IP_DNS_READ_FOREIGN = 3;
// Reads the response (already matched to the query by its sender and ID):
// RCODE, questions, answers and, for a mail-exchanger look-up, the
// additional records. A or AAAA records are taken only when their owner is
// the name asked or a CNAME target reached from it.
uint32_t ipgDnsAnswerRead(ipgDnsQueryT *query, const uint8_t *message, uint32_t length);
// Reads a query the relay received (the IPv4 header first) into the
// request: 1 relayable, 0 not. The request's handle takes the query's ID,
// its name points at the name buffer.
uint32_t ipgDnsQueryParse(const uint8_t *ipHeader, ipDnsRequestT *request, char (&name)[IP_DNS_NAME_SIZE]);
// The relay's own answer to a client (from the cache, or a server
// failure without an answer record, its question of the host's type):
// its length, 0 when it does not fit.
uint32_t ipgDnsRelayAnswerBuild(const ipDnsResultT *result, uint16_t clientId, uint16_t queryType, uint8_t *output,
                                uint32_t size);
