// The certificate database: the PKI location record every unit keeps, the
// certificate record and its retrieval-failed counterpart, and the
// operations of the certificate unit (CERT: create, check, add, route
// retrieval and validation results, the hourly check) and of the database
// unit (CRTDB: lists, counts, limit, eviction, lookups).
//
// Everything here runs on the main loop or on the command processor thread
// while the main loop waits for it; there is no locking.
#pragma once

#include <cstdint>

#include "utlasn1.h"
#include "utldate.h"
#include "utlpkt.h"
#include "utlprint.h"

// --- Enumerations (stored in records and passed between units) --------------

enum pkiCertTypeT : uint32_t {
    PKI_CERT_TYPE_NONE = 0,   // shown "UNDEF"
    PKI_CERT_TYPE_UNDEF = 1,  // "UNDEF"
    PKI_CERT_TYPE_SELF = 2,   // "SELF ": a self-signed trust anchor
    PKI_CERT_TYPE_CA = 3,     // "CA   "
    PKI_CERT_TYPE_EE = 4,     // "EE   ": an end entity
};
inline constexpr uint32_t PKI_CERT_TYPE_MAX = PKI_CERT_TYPE_EE;

// Who added a certificate; also the requester of a validation.
enum pkiCertSourceT : uint32_t {
    PKI_CERT_SOURCE_COMMAND = 0,    // "COMMAND  ": the operator
    PKI_CERT_SOURCE_MGMT_PROT = 1,  // "MGMT_PROT": the management protocol
    PKI_CERT_SOURCE_VLD_UNIT = 2,   // "VLD_UNIT ": the validation unit
    PKI_CERT_SOURCE_UM_ISAKMP = 3,  // "UM_ISAKMP": key exchange
    PKI_CERT_SOURCE_CERT_UNIT = 4,  // "CERT_UNIT": the certificate unit
    PKI_CERT_SOURCE_SSL = 5,        // "SSL"
};
inline constexpr uint32_t PKI_CERT_SOURCE_MAX = PKI_CERT_SOURCE_SSL;

enum pkiCertStateT : uint32_t {
    PKI_CERT_STATE_UNTRUSTED = 0,   // "UNTRUSTED "
    PKI_CERT_STATE_TRUSTED = 1,     // "TRUSTED   "
    PKI_CERT_STATE_VALIDATING = 2,  // "VALIDATING"
};
inline constexpr uint32_t PKI_CERT_STATE_MAX = PKI_CERT_STATE_VALIDATING;

// Why a certificate is UNTRUSTED.
enum pkiCertFailReasonT : uint32_t {
    PKI_CERT_FAIL_UNKNOWN = 0,
    PKI_CERT_FAIL_NO_ISSUER = 1,
    PKI_CERT_FAIL_TOO_DEEP = 2,
    PKI_CERT_FAIL_BAD_TIME = 3,
    PKI_CERT_FAIL_REVOKED = 4,
    PKI_CERT_FAIL_ISSUER_NOT_CA = 5,
    PKI_CERT_FAIL_NO_CERT_SIGN = 6,
    PKI_CERT_FAIL_SELF_NOT_CA = 7,
    PKI_CERT_FAIL_SELF_NOT_TRUSTED = 8,
};
inline constexpr uint32_t PKI_CERT_FAIL_MAX = PKI_CERT_FAIL_SELF_NOT_TRUSTED;

enum pkiLocationTypeT : uint32_t {
    PKI_LOCATION_INVALID = 0,  // "INVALID"
    PKI_LOCATION_LDAP = 1,     // "LDAP   "
    PKI_LOCATION_HTTP = 2,     // "HTTP   "
    PKI_LOCATION_IP = 3,       // "IP     "
    PKI_LOCATION_FILE = 4,     // "FILE   "
    PKI_LOCATION_ANYLDAP = 5,  // "ANYLDAP"
    PKI_LOCATION_LDAPREP = 6,  // "LDAPREP"
    PKI_LOCATION_ISAKMP = 7,   // "ISAKMP"
    PKI_LOCATION_SSL = 8,      // "SSL"
    PKI_LOCATION_UNRECOGNISED = 9,  // the location parser's answer for an unknown form; no name
};
inline constexpr uint32_t PKI_LOCATION_TYPE_NAMED_MAX = PKI_LOCATION_SSL;

// The address kept inside a location.
enum pkiAddrTypeT : uint32_t {
    PKI_ADDR_NONE = 0,
    PKI_ADDR_IPV4 = 1,
    PKI_ADDR_NAME = 2,  // a domain name, or an e-mail address when it holds "@"
    PKI_ADDR_IPV6 = 3,
    PKI_ADDR_DN = 4,    // distinguished name text
};

// Lookup criteria of the database and the value each compares.
enum pkiCrtdbCriterionT : uint32_t {
    PKI_CRTDB_BY_SUBJECT = 0,        // const utlAsn1DnAttrT *
    PKI_CRTDB_BY_ISSUER = 1,         // const utlAsn1DnAttrT *
    PKI_CRTDB_BY_VALIDATED_BY = 2,   // const char *
    PKI_CRTDB_BY_ALT_IP = 3,         // uint32_t, as stored
    PKI_CRTDB_BY_ALT_DNS = 4,        // const char *
    PKI_CRTDB_BY_ALT_RFC822 = 5,     // const char *
    PKI_CRTDB_BY_ALT_DIR_NAME = 6,   // const utlAsn1DnAttrT *
    PKI_CRTDB_BY_KEY_FINGERPRINT = 7,  // const uint8_t[20]
    PKI_CRTDB_BY_SUBJ_KEY_ID = 8,    // const uint8_t *, compared up to its first zero byte
    PKI_CRTDB_BY_AUTH_KEY_ID = 9,    // as for 8
};

// Result code of a retrieval that delivered the object.
inline constexpr uint32_t PKI_CERT_RETRIEVED = 3;

// --- Sizes ---------------------------------------------------------------------

inline constexpr uint32_t PKI_CERT_NAME_SIZE = 65;         // text and terminator
inline constexpr uint32_t PKI_CERT_OPERATOR_NAME_MAX = 24;  // operator names: 1..24 characters
inline constexpr uint32_t PKI_LOCATION_ADDRESS_SIZE = 132;
inline constexpr uint32_t PKI_LOCATION_TEXT_MAX = 128;     // address text, type-specific string
inline constexpr uint32_t PKI_LOCATION_STRING_SIZE = 129;
inline constexpr uint32_t PKI_LOCATION_USER_SIZE = 65;     // user name and password: 64 + terminator
inline constexpr uint32_t PKI_CERT_SERIAL_SHOWN = 24;      // serial bytes a display shows
inline constexpr uint32_t PKI_CERT_SERIAL_MAX = 64;        // longest serial accepted
inline constexpr uint32_t PKI_CERT_ALT_NAME_SIZE = 65;     // dNSName, rfc822Name: 63 + terminator
inline constexpr uint32_t PKI_CERT_KEY_USAGE_KEPT = 2;
inline constexpr uint32_t PKI_CERT_KEY_ID_MAX = 64;
inline constexpr uint32_t PKI_CERT_SHA1_SIZE = 20;
inline constexpr uint32_t PKI_CERT_MD5_SIZE = 16;
inline constexpr uint32_t PKI_CERT_DEFAULT_MAX = 24;       // "Max. # of certificates" default
inline constexpr uint32_t PKI_CERT_CHECK_PERIOD = 3600;    // seconds between validity checks

// --- Records -------------------------------------------------------------------

// Where an object (certificate, CRL, repository) is fetched from; copied by
// value into every record that keeps one. A proxy is a second location of
// which only the address type (IPv4 or name), the address and the port count.
struct pkiLocationT {
    uint32_t type;         // pkiLocationTypeT
    uint32_t addressType;  // pkiAddrTypeT
    union {
        uint32_t ipv4;     // the address as a value, first octet in the top byte (%I)
        uint8_t ipv6[16];
        char text[PKI_LOCATION_ADDRESS_SIZE];  // at most 128 characters, terminated
    } address;
    uint32_t port;                             // 0 when not given, else 1..65535
    char string[PKI_LOCATION_STRING_SIZE];     // FILE: file name; LDAP, ANYLDAP: DN; HTTP: path
    char user[PKI_LOCATION_USER_SIZE];         // empty when not given
    char password[PKI_LOCATION_USER_SIZE];     // empty when not given; never shown
};

// A certificate known to the switch. Owned by the database while listed;
// owns its DER chain and its three name lists.
struct pkiCertT {
    char name[PKI_CERT_NAME_SIZE];  // unique in the database
    uint32_t type;                  // pkiCertTypeT as the adder gave it
    uint32_t manualTrust;           // 1: the operator declared it a trust anchor
    uint32_t source;                // pkiCertSourceT
    pkiLocationT location;          // where it was fetched (zero when none)
    pkiLocationT proxy;
    switchPktT *der;                // the DER encoding as a chain of pool buffers
    char validatedBy[PKI_CERT_NAME_SIZE];  // validating certificate; own name when self-signed
    uint32_t state;                 // pkiCertStateT
    uint32_t failReason;            // pkiCertFailReasonT, meaningful when UNTRUSTED
    uint32_t version;               // as encoded: 0 = v1, 2 = v3
    // The serial's magnitude whole, so that equivalence and revocation compare
    // it exactly; displays show its first PKI_CERT_SERIAL_SHOWN bytes.
    uint8_t serial[PKI_CERT_SERIAL_MAX];
    uint32_t serialLength;          // magnitude length (at most 64)
    uint32_t signatureAlg;          // known-identifier index
    uint32_t publicKeyAlg;          // known-identifier index (rsaEncryption only)
    utlDateTimeT notBefore;         // GMT
    utlDateTimeT notAfter;          // GMT
    utlAsn1DnAttrT *issuer;
    utlAsn1DnAttrT *subject;
    uint32_t hasAltName;            // 1 when any of the four kinds below was found
    uint32_t altNameIp;             // last four bytes of the first iPAddress as a value
                                    // (first on top, as in a location); 0 when none
    char altNameDns[PKI_CERT_ALT_NAME_SIZE];     // first dNSName (longer ones cut, ending "..")
    char altNameRfc822[PKI_CERT_ALT_NAME_SIZE];  // first rfc822Name, likewise
    utlAsn1DnAttrT *altNameDirName;  // first directoryName, or nullptr
    uint32_t altNameCritical;
    uint8_t keyUsage[PKI_CERT_KEY_USAGE_KEPT];  // as the BIT STRING decoder gives it
    uint32_t keyUsageLength;        // 0 when absent
    uint32_t keyUsageCritical;
    uint8_t subjKeyId[PKI_CERT_KEY_ID_MAX];
    uint32_t subjKeyIdLength;
    uint32_t subjKeyIdCritical;
    uint8_t authKeyId[PKI_CERT_KEY_ID_MAX];  // a CA's own subject key ID when it has none
    uint32_t authKeyIdLength;
    uint32_t authKeyIdCritical;
    uint32_t basicConstraintsPresent;
    uint32_t basicConstraintsCa;
    int32_t basicConstraintsPathLength;  // -1: no constraint
    uint32_t basicConstraintsCritical;
    uint8_t sha1Fingerprint[PKI_CERT_SHA1_SIZE];  // over the whole DER encoding
    uint8_t md5Fingerprint[PKI_CERT_MD5_SIZE];
    uint8_t keyFingerprint[PKI_CERT_SHA1_SIZE];   // SHA-1 over the RSA public key record
};

// An operator certificate whose retrieval failed, kept so that the
// configuration still holds it. Shown as "CERTIFICATE RETRIEVAL FAILED".
struct pkiCertFailedT {
    char name[PKI_CERT_NAME_SIZE];
    uint32_t type;
    uint32_t manualTrust;
    pkiLocationT location;
    pkiLocationT proxy;
};

// Certificate unit counters (shown by the certificate display).
struct pkiCertCountersT {
    uint32_t checkExtractParseFail;     // DER that did not parse
    uint32_t checkExtractFieldGetFail;  // a required field missing or bad
    uint32_t createFingerprintFail;     // a fingerprint digest that failed
};
extern pkiCertCountersT pkiCertCounters_g;

// Completion routine of a MGMT_PROT requester, passed as the requester
// argument: (requester id, result 1 trusted / 0 not).
using pkiCertDoneFnT = void (*)(uint32_t requesterId, uint32_t result);
// Traversal callback: (certificate or failed entry, argument).
using pkiCrtdbVisitFnT = void (*)(void *entry, uintptr_t argument);

// --- Names shown for the enumerations -----------------------------------------
// Each gives the fallback ("undefined ", "undef", "undefined", "INVALID")
// for a value without a name.
const char *pkiCertStateName(uint32_t state);
const char *pkiCertTypeName(uint32_t type);
const char *pkiCertSourceName(uint32_t source);
const char *pkiCertFailReasonName(uint32_t reason);
const char *pkiLocationTypeName(uint32_t type);
inline constexpr const char *PKI_CERT_STATE_RETRIEVAL_FAILED = "CERTIFICATE RETRIEVAL FAILED";

// --- Certificate unit (CERT) ----------------------------------------------------

// Start-up from the PKI module: free lists, both lists, the retrieval and
// validation units, the reference counter and the hourly timer.
void pkiCertUnitInit();

// A location record from the shared free list, zeroed; and its return.
pkiLocationT *pkiLocationAlloc();
void pkiLocationFree(pkiLocationT *location);

// A new, unlisted, UNTRUSTED record with the fields extracted from `der`
// and its fingerprints; nullptr when the DER does not pass the checks. Takes
// `der` in every case. location and proxy may be nullptr.
pkiCertT *pkiCertCreate(const char *name, switchPktT *der, uint32_t type, uint32_t manualTrust,
                        uint32_t source, const pkiLocationT *location, const pkiLocationT *proxy);
// Releases a record that is not (or no longer) listed, with all it owns;
// a record still VALIDATING has its validation stopped first.
void pkiCertFree(pkiCertT *cert);

// Creates, checks the identity against the location, looks for an
// equivalent, inserts and starts validation. Takes `der`. 0 not added;
// -1 an equivalent TRUSTED certificate exists (*existing set); -2 an
// equivalent that is not TRUSTED; else the validation request id.
int32_t pkiCertAdd(const char *name, switchPktT *der, uint32_t type, uint32_t manualTrust,
                   uint32_t source, uint32_t requesterId, const pkiLocationT *location,
                   const pkiLocationT *proxy, uintptr_t requesterArg, pkiCertT **existing);

// Starts a retrieval through the retrieval unit; for the operator a start
// that failed leaves a retrieval-failed entry (a file location: message
// 274 and nothing kept). 1 when one is under way.
uint32_t pkiCertRetrieve(uint32_t requester, uint32_t requesterId, const char *name,
                         const pkiLocationT *location, uint32_t type, uint32_t manualTrust,
                         uintptr_t requesterArg, const pkiLocationT *proxy);

// A retrieval's outcome (result PKI_CERT_RETRIEVED with data, or a failure
// code). Takes `data`. For the operator the session handle is the low 16
// bits of the requester id; every failure prints message 274 (or 262 for an
// equivalent), and one from a server leaves a retrieval-failed entry when
// the certificate came but could not be added. 1 when an equivalent
// certificate already existed for the operator, else 0.
uint32_t pkiCertRetrieved(uint32_t requester, uint32_t requesterId, uint32_t result,
                          switchPktT *data, const char *name, const pkiLocationT *location,
                          const pkiLocationT *proxy, uint32_t type, uint32_t manualTrust,
                          uintptr_t requesterArg);

// The validation unit's report that a request ended (result 1 trusted, 0
// not); revalidates what a newly trusted certificate may validate and
// passes the result to the requester.
void pkiCertValidated(uint32_t result, uint32_t requester, uint32_t requesterId,
                      uintptr_t requesterArg, pkiCertT *cert);

// Operator change of manual trust and type; messages go to `handle`. 1 when
// something changed (and validation started), else 0.
uint32_t pkiCertSetTrustType(utlPrintHandleT handle, const char *name, uint32_t setTrust,
                             uint32_t trust, uint32_t setType, uint32_t type);

// Removes the certificate, the failed entry or the pending retrieval of
// that name; 1 when one was.
uint32_t pkiCertDelete(const char *name);
// Empties both lists and cancels every pending retrieval.
void pkiCertDeleteAll();
// 1 when the name is in either list or being retrieved.
uint32_t pkiCertExists(const char *name);
// 1 when pending operator retrievals plus the user count reach the maximum.
uint32_t pkiCertIsFull();

pkiCertT *pkiCertFind(const char *name);
// The first TRUSTED certificate, newest first, matching the criterion.
pkiCertT *pkiCertFindTrusted(uint32_t criterion, uintptr_t value);

// Revalidation: every UNTRUSTED certificate issued by `cert` (self-issued
// roots aside); and the tree of TRUSTED certificates validated through
// `cert`, then `cert` itself unless the validation unit fetched it.
void pkiCertRevalidateIssued(const pkiCertT *cert);
void pkiCertRevalidate(pkiCertT *cert);
// The hourly check of one TRUSTED certificate: validity period, then revocation.
void pkiCertValidityCheck(pkiCertT *cert);
// Runs the hourly check over the whole list (what the timer does).
void pkiCertValidityCheckAll();
// Runs it at once and starts the hourly period anew (a new CRL in force).
void pkiCertValidityCheckNow();

// A retrieval-failed entry (nullptr parts zero) and its release.
pkiCertFailedT *pkiCertFailedCreate(const char *name, uint32_t type, uint32_t manualTrust,
                                    const pkiLocationT *location, const pkiLocationT *proxy);
void pkiCertFailedFree(pkiCertFailedT *entry);

// --- Database unit (CRTDB) -------------------------------------------------------

void pkiCrtdbInit();
// Inserts a created record at the head and evicts down to the maximum.
// 1 listed; 0 refused for its name (still the caller's) or evicted at once
// (already released): a certificate of that name left in the list tells a
// refusal.
uint32_t pkiCrtdbAdd(pkiCertT *cert);
// Takes a listed record out of the list (counts lowered); 1 when it was listed.
uint32_t pkiCrtdbRemove(pkiCertT *cert);
// Inserts a failed entry: 1 listed; 0 refused (name in either list; still
// the caller's).
uint32_t pkiCrtdbFailedAdd(pkiCertFailedT *entry);
// Takes the failed entry of that name out; nullptr when none.
pkiCertFailedT *pkiCrtdbFailedRemove(const char *name);
// Evicts one protocol-learnt certificate; 1 when one was.
uint32_t pkiCrtdbEvict();

pkiCertT *pkiCrtdbFindByName(const char *name);
// The first, then each further, certificate matching, newest first.
pkiCertT *pkiCrtdbFindFirst(uint32_t criterion, uintptr_t value);
pkiCertT *pkiCrtdbFindNext(uint32_t criterion, uintptr_t value);
// 1 when the certificate matches the criterion's value.
uint32_t pkiCrtdbMatch(const pkiCertT *cert, uint32_t criterion, uintptr_t value);
// function(certificate, argument) for every certificate, newest first; the
// function must not remove entries.
void pkiCrtdbTraverse(pkiCrtdbVisitFnT function, uintptr_t argument);
// First (restart 1) or next entry, newest first; nullptr at the end.
pkiCertT *pkiCrtdbGetNext(uint32_t restart);
pkiCertFailedT *pkiCrtdbFailedGetNext(uint32_t restart);
// The last (oldest) entry, then each newer one; nullptr at the end.
pkiCertT *pkiCrtdbGetPrev(uint32_t restart);
pkiCertFailedT *pkiCrtdbFailedFind(const char *name);
void pkiCrtdbFailedTraverse(pkiCrtdbVisitFnT function, uintptr_t argument);
// Bytes held by the certificate list, as the database table shows them.
uint32_t pkiCrtdbMemoryUse();
uint32_t pkiCrtdbCountGet();      // entries of both lists
uint32_t pkiCrtdbUserCountGet();  // COMMAND certificates plus failed entries
uint32_t pkiCrtdbMaxGet();        // the store limit in force
