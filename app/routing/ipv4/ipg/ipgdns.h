// The name resolver that the telnet client and the mailer use: A and MX
// look-ups sent as UDP queries to the name server of SET IP NAMESERVER,
// each answered once through its requester's callback.
#pragma once

#include <cstddef>
#include <cstdint>

// IP messages of host-name look-ups.
inline constexpr uint32_t IP_MSG_RESOLVE_FAILED = 322;
inline constexpr uint32_t IP_MSG_NO_NAMESERVER = 323;
inline constexpr uint32_t IP_MSG_RESOLVING = 327;
inline constexpr uint32_t IP_MSG_RESOLVED = 328;

inline constexpr uint32_t IP_DNS_TYPE_A = 1;
inline constexpr uint32_t IP_DNS_TYPE_MX = 15;
inline constexpr uint32_t IP_DNS_TYPE_AAAA = 28;
// Longest name a query carries (text form, without a final dot).
inline constexpr uint32_t IP_DNS_NAME_MAX = 253;
inline constexpr uint16_t IP_DNS_PORT = 53;
// Look-ups in progress at once.
inline constexpr uint32_t IP_DNS_PENDING_MAX = 8;
// Each query waits this many seconds for its answer, and is sent at most
// IP_DNS_TRIES times.
inline constexpr uint32_t IP_DNS_WAIT_SECONDS = 2;
inline constexpr uint32_t IP_DNS_TRIES = 3;

struct ipDnsRequestT;
// Called once for an accepted request, with its result and address set.
using ipDnsDoneT = void (*)(ipDnsRequestT *request);
// A look-up as its requester keeps it; the name is read at the call only.
struct ipDnsRequestT {
    void *owner;
    uint32_t ownerModule;
    ipDnsDoneT callback;
    uint32_t result;     // on the answer: 1 resolved, 0 not
    uint32_t queryType;  // IP_DNS_TYPE_A or IP_DNS_TYPE_MX
    uint32_t address;    // on the answer: the IPv4 address when resolved
    const char *name;
};

// The primary name server of SET IP NAMESERVER, 0 when none.
uint32_t ipgDnsServerGet();
// Starts a look-up: 1 when accepted (the callback follows later), 0 when it
// cannot start (no name server, IP disabled, a bad name, an unsupported
// type, every slot busy). An MX look-up answers the address of the
// preferred mail exchanger (from the answer's additional records, else by
// an A look-up of its name).
uint32_t ipDnsResolve(ipDnsRequestT *request);
// Withdraws an accepted request whose callback has not come: it never does.
void ipDnsCancel(const ipDnsRequestT *request);
// Look-ups in progress.
uint32_t ipDnsPendingCount();

// A TTY's look-up of a host for the telnet client: the TTY waits in state 3
// meanwhile. Resolved: back to state 1, IP message 328 and the connection;
// else (or when it cannot start) state 1, the prompt restored and IP
// message 322.
void ipDnsTtyLookup(uint32_t kind, uint32_t tty, const char *name);

// The wire form of queries and answers.
// Writes a query for the name; its length, 0 when the name is not one a
// query can carry or the buffer is too small.
uint32_t ipDnsQueryBuild(uint8_t *buffer, size_t size, uint16_t id, const char *name, uint32_t queryType);
// What an answer gave: its rcode, the first A record's address, the
// preferred MX record's exchange and the A record of that exchange among
// all records.
struct ipDnsAnswerT {
    uint32_t rcode;
    uint32_t address;        // of the first A record, 0 when none
    uint32_t hasExchange;    // 1 when an MX record was found
    char exchange[IP_DNS_NAME_MAX + 1];
    uint32_t exchangeAddress;  // an A record of the exchange, 0 when none
};
// Parses an answer to the query of the id for the name and type: 1 and
// *answer when it is one (a response, its question that of the query, every
// record within the datagram), else 0.
uint32_t ipDnsAnswerParse(const uint8_t *data, size_t length, uint16_t id, const char *name, uint32_t queryType,
                          ipDnsAnswerT *answer);
