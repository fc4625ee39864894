// The PKI operations' own records and the entry points of the clients they
// use, kept in one table so that a test can put stand-ins in their place.
#pragma once

#include <cstdint>

#include "httpclnt.h"
#include "ipgnam.h"
#include "ldap.h"
#include "pki.h"
#include "pkiop.h"
#include "utllist.h"

inline constexpr uint32_t PKI_OP_HTTP_BUFFER_DATA = 2032;  // body bytes kept per buffer of an object
inline constexpr uint32_t PKI_OP_FILTER_SIZE = 512;
// The largest HTTP body an operation gathers, as large as the longest
// message the LDAP client takes: no certificate or CRL the unit keeps comes
// near it, and a server sending more would otherwise hold pool buffers
// down to the record floor. A longer body ends the operation as failed.
inline constexpr uint32_t PKI_OP_HTTP_OBJECT_MAX = 262144;

// A request's name look-up. The resolver may answer from its cache before
// ipDnsResolve returns: that answer is held here and acted on once the
// resolver has returned, so that no result is delivered for an operation
// whose starter has not been told of it yet.
struct pkiopLookupT {
    uint32_t inResolver;  // 1 while ipDnsResolve runs for it
    uint32_t answered;    // 1 when the answer came during that call
    uint32_t address;     // the address it gave (host order), 0 for none
};

// Trace lines of the HTTP and the LDAP operations, printed on the PKI debug
// device only while their debug type is on.
template <typename... ArgsT>
void pkiophtpTrace(const char *format, ArgsT... arguments)
{
    pkiTracePrint(PKI_DEBUG_OPHTTPTRACE, format, arguments...);
}
template <typename... ArgsT>
void pkiopldpTrace(const char *format, ArgsT... arguments)
{
    pkiTracePrint(PKI_DEBUG_OPLDAPTRACE, format, arguments...);
}

// One running HTTP operation.
struct pkiophtpRequestT {
    uint32_t operationId;
    httpClientSessionT *session;  // nullptr while none
    pkiLocationT location;        // the object's
    pkiLocationT proxy;           // all zero without a proxy
    uint32_t serverAddress;       // host order; 0 while unknown
    uint32_t serverPort;
    char url[PKI_OP_URL_MAX + 1];
    uint32_t objectType;
    switchPktT *object;           // the body received so far
    pkiopLookupT lookup;
};

// One running LDAP operation (a read, or a search over the repositories).
struct pkiopldpRequestT {
    uint32_t operationId;
    uint32_t ldapRequestId;       // 0 while none
    uint32_t repositoriesTried;
    uint32_t repositoriesToTry;   // 0 for a read
    uint32_t serverAddress;       // host order; 0 while unknown
    uint32_t serverPort;
    char filter[PKI_OP_FILTER_SIZE];  // always empty: the client's default filter
    uint32_t attribute;           // LDAP_ATTR_* of the object type
    pkiLocationT repository;      // the repository being searched
    pkiLocationT location;        // the object's
    pkiopLookupT lookup;
};

// The clients' entry points.
struct pkiopTransportsT {
    uint32_t (*dnsServerGet)();
    uint32_t (*dnsResolve)(const ipDnsRequestT *request);
    uint32_t (*httpGet)(const char *path, const uint32_t *serverAddress, uint32_t port, const char *userName,
                        const char *password, httpClientCallbackT callback, uint32_t useSsl,
                        httpClientSessionT **session);
    uint32_t (*httpClose)(httpClientSessionT *session);
    uint32_t (*ldapRequest)(uint32_t *requestId, uint32_t schema, uint32_t operation,
                            const ldapRequestParamsT *params, ldapCallbackT callback);
    uint32_t (*ldapAbandon)(uint32_t requestId);
    const char *(*ldapText)(uint32_t code);
};
extern pkiopTransportsT pkiopTransports_g;
extern const pkiopTransportsT pkiopTransportsReal_g;

// The two transports' request lists, in arrival order.
extern utlListT pkiophtpList_g;
extern utlListT pkiopldpList_g;

// A new operation id: the shared counter's value, skipping any id a running
// operation of either transport holds; the counter wraps.
uint32_t pkiopIdTake();
// The counter back to 0 (start-up of the first transport).
void pkiopIdReset();
// The running requests of each transport with that operation id; nullptr when none.
pkiophtpRequestT *pkiophtpFindById(uint32_t operationId);
pkiopldpRequestT *pkiopldpFindById(uint32_t operationId);

// The object type a LDAP attribute index stands for, and back (0 for none).
uint32_t pkiopldpAttributeOf(uint32_t objectType, uint32_t *attribute);
uint32_t pkiopldpObjectTypeOf(uint32_t attribute);

// Starts the look-up of a request's server name (caller reference = the
// operation id): 1 accepted, 0 refused. An answer that came meanwhile is in
// *lookup (answered 1).
uint32_t pkiopResolve(pkiopLookupT *lookup, uint32_t operationId, const char *name, ipDnsCallbackT callback);
// The address a resolver's answer gives (0 for none). 1 when the answer
// came inside pkiopResolve and is held in *lookup for the start.
uint32_t pkiopLookupAnswer(pkiopLookupT *lookup, const ipDnsResultT *result, uint32_t *address);

// HTTP: the GET of a request whose server address is known (1 started);
// the failure of a running operation (delivered as failed, record freed);
// a record's release with the object it holds.
uint32_t pkiophtpInitiateHttpRequest(pkiophtpRequestT *request);
void pkiophtpFail(pkiophtpRequestT *request);
void pkiophtpRequestFree(pkiophtpRequestT *request);

// LDAP: the read or search of a request whose server address is known
// (1 started); the failure of a running operation; a record's release.
uint32_t pkiopldpInitiateLdapRequest(pkiopldpRequestT *request);
void pkiopldpFail(pkiopldpRequestT *request);
void pkiopldpRequestFree(pkiopldpRequestT *request);

// How pkiopldpConnect went with a connect location.
inline constexpr uint32_t PKI_OPLDP_STARTED = 0;          // the LDAP request is under way
inline constexpr uint32_t PKI_OPLDP_RESOLVING = 1;        // the name is being looked up
inline constexpr uint32_t PKI_OPLDP_NO_NAMESERVER = 2;
inline constexpr uint32_t PKI_OPLDP_RESOLVE_REFUSED = 3;
inline constexpr uint32_t PKI_OPLDP_NO_ADDRESS = 4;       // the look-up found none
inline constexpr uint32_t PKI_OPLDP_INITIATE_FAILED = 5;
inline constexpr uint32_t PKI_OPLDP_NO_ADDRESS_TYPE = 6;  // neither an address nor a name

// Connects the request to the server of the location: by its address at
// once, or by a look-up of its name.
uint32_t pkiopldpConnect(pkiopldpRequestT *request, const pkiLocationT &connect);
