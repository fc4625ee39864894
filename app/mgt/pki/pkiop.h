// PKI operations: one fetch of a DER object (a certificate or a revocation
// list) from a remote location, by an HTTP GET of a URL (directly or
// through a proxy), an LDAP read of one directory entry, or an LDAP search
// run over every LDAP repository in index order. The transport layer under
// the two retrieval units: a start hands back an operation id, and the
// result (status bits, the object as a chain of pool buffers, the location
// it was found at) comes later through pkiOPResultDeliver. Host names are
// resolved by the DNS resolver first.
//
// Operation ids come from one counter shared by both transports, so that an
// id names one running operation whichever transport carries it.
//
// Runs on the main-loop thread, or on the command thread while the main
// loop waits for it; no locks.
#pragma once

#include <cstdint>

#include "pkicert.h"
#include "utlpkt.h"

struct ipDnsResultT;
struct httpClientSessionT;
struct ldapResultInfoT;

// What is fetched; handed back unchanged in meaning with the result.
inline constexpr uint32_t PKI_OP_OBJECT_EE_CERT = 1;  // LDAP attribute userCertificate
inline constexpr uint32_t PKI_OP_OBJECT_CA_CERT = 2;  // cACertificate
inline constexpr uint32_t PKI_OP_OBJECT_CRL = 3;      // certificateRevocationList
inline constexpr uint32_t PKI_OP_OBJECT_ARL = 4;      // authorityRevocationList

// Status bits of a result: an object comes with this call; the operation is
// finished and its record gone. 0 = failed, 1 = an object and more may
// follow, 2 = finished without a further object, 3 = an object and finished.
inline constexpr uint32_t PKI_OP_STATUS_OBJECT = 0x1;
inline constexpr uint32_t PKI_OP_STATUS_DONE = 0x2;
inline constexpr uint32_t PKI_OP_STATUS_FAILED = 0;

inline constexpr uint32_t PKI_OP_HTTP_PORT_DEFAULT = 80;
inline constexpr uint32_t PKI_OP_LDAP_PORT_DEFAULT = 389;
inline constexpr uint32_t PKI_OP_URL_MAX = 255;  // characters of the URL sent

// Starts a fetch of the object type from the location (type LDAP, ANYLDAP
// or HTTP; proxy may be nullptr, and counts for HTTP only). 1 with the id
// in *operationId when the operation is under way; 0 when it could not be
// started (nothing is delivered for it then).
uint32_t pkiOPStart(uint32_t *operationId, uint32_t objectType, const pkiLocationT *location,
                    const pkiLocationT *proxy);
// Stops the operation of that id (its location type picks the transport);
// no result is delivered for it afterwards.
void pkiOPAbandon(uint32_t operationId, uint32_t locationType);
// Hands a result to the retrieval unit of the object type (certificates to
// the certificate unit, CRLs to the CRL unit); takes `object`, which is
// freed for any other type. `found` may be nullptr.
void pkiOPResultDeliver(uint32_t operationId, uint32_t status, uint32_t objectType, switchPktT *object,
                        const pkiLocationT *found);

// Start-up (once, from the PKI module): empty request lists, id counter 0.
void pkiOPHttpInit();
void pkiOPLdapInit();

// The transports' own starts and abandons (pkiOPStart and pkiOPAbandon
// dispatch to them): 1 started / abandoned, 0 not.
uint32_t pkiOPHttpStart(uint32_t *operationId, uint32_t objectType, const pkiLocationT *location,
                        const pkiLocationT *proxy);
uint32_t pkiOPLdapStart(uint32_t *operationId, const pkiLocationT *location, uint32_t objectType);
uint32_t pkiOPHttpAbandon(uint32_t operationId);
uint32_t pkiOPLdapAbandon(uint32_t operationId);

// Callbacks given to the resolver, the HTTP client and the LDAP client.
void pkiophtpDNSCallback(const ipDnsResultT *result);
void pkiopldpDNSCallback(const ipDnsResultT *result);
void pkiOPHttpCallback(httpClientSessionT *session, uint32_t event, uintptr_t data);
void pkiOPLdapCallback(ldapResultInfoT *info);

// Operations running on each transport (for tests and displays).
uint32_t pkiOPHttpCount();
uint32_t pkiOPLdapCount();

// 1 when a FILE location's name is a plain file name on a device of this
// unit's file system (flash or NVS, no device given meaning flash) that
// stays on that device: no wildcard, no ".." path step, no other unit's or
// device's prefix. The location parser refuses any other name with the
// location syntax error, and the retrieval units read no other.
uint32_t pkiOPFileLocationValid(const char *name);
