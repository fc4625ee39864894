// The LDAP client, module 96: LDAP version 2 over TCP for the PKI
// operations. A request opens its own TCP connection, binds (simple, version
// 2), reads one entry or searches under a base entry for one attribute,
// unbinds and closes; its results come back through the caller's callback,
// once per entry found and once at the end. Up to 32 requests (top-level and
// abandon requests together) with ids 1..32; a request the server does not
// finish ends by the client's own time limit. Operator commands: ENABLE,
// DISABLE, PURGE and SHOW LDAP.
#pragma once

#include <cstdint>

#include "utlpkt.h"

inline constexpr uint32_t LDAP_MODULE_ID = 96;
inline constexpr uint32_t LDAP_PORT_DEFAULT = 389;
inline constexpr uint32_t LDAP_REQUESTS_MAX = 32;

// Texts the caller gives: at most this many characters (else 89).
inline constexpr uint32_t LDAP_BIND_TEXT_MAX = 127;    // bind name, password
inline constexpr uint32_t LDAP_OBJECT_TEXT_MAX = 511;  // base object, filter

// The only schema, and the two operations.
inline constexpr uint32_t LDAP_SCHEMA_PKI = 0;
inline constexpr uint32_t LDAP_OPERATION_READ = 0;
inline constexpr uint32_t LDAP_OPERATION_SEARCH = 1;

// Search scopes.
inline constexpr int32_t LDAP_SCOPE_BASE = 0;
inline constexpr int32_t LDAP_SCOPE_ONE_LEVEL = 1;
inline constexpr int32_t LDAP_SCOPE_SUBTREE = 2;

// Attribute indexes: the one attribute a request asks for.
inline constexpr uint32_t LDAP_ATTR_USER_CERTIFICATE = 0;
inline constexpr uint32_t LDAP_ATTR_CRL = 1;
inline constexpr uint32_t LDAP_ATTR_CA_CERTIFICATE = 2;
inline constexpr uint32_t LDAP_ATTR_ARL = 3;
inline constexpr uint32_t LDAP_ATTR_DELTA_CRL = 4;
inline constexpr uint32_t LDAP_ATTR_CROSS_CERTIFICATE_PAIR = 5;
inline constexpr uint32_t LDAP_ATTR_COUNT = 6;

// Protocol-operation tags of the responses handed to the callback.
inline constexpr uint32_t LDAP_OP_BIND_RESPONSE = 0x61;
inline constexpr uint32_t LDAP_OP_SEARCH_ENTRY = 0x64;
inline constexpr uint32_t LDAP_OP_SEARCH_DONE = 0x65;

// Result codes: 0..71 as the server sent them, and the client's own.
inline constexpr uint32_t LDAP_RC_SUCCESS = 0;
inline constexpr uint32_t LDAP_RC_OPERATIONS_ERROR = 1;
inline constexpr uint32_t LDAP_RC_PROTOCOL_ERROR = 2;
inline constexpr uint32_t LDAP_RC_TIME_LIMIT_EXCEEDED = 3;
inline constexpr uint32_t LDAP_RC_NO_SUCH_OBJECT = 32;
inline constexpr uint32_t LDAP_RC_INVALID_CREDENTIALS = 49;
inline constexpr uint32_t LDAP_RC_LOCAL_ERROR = 82;
inline constexpr uint32_t LDAP_RC_ENCODING_ERROR = 83;
inline constexpr uint32_t LDAP_RC_TIMEOUT = 85;
inline constexpr uint32_t LDAP_RC_CANCELLED = 88;
inline constexpr uint32_t LDAP_RC_FILTER_ERROR = 87;
inline constexpr uint32_t LDAP_RC_PARAM_ERROR = 89;
inline constexpr uint32_t LDAP_RC_NO_MEMORY = 90;
inline constexpr uint32_t LDAP_RC_CONNECT_ERROR = 91;
inline constexpr uint32_t LDAP_RC_NO_RESULTS = 94;
inline constexpr uint32_t LDAP_RC_MORE_RESULTS = 95;
inline constexpr uint32_t LDAP_RC_INVALID_REQUEST = 98;
inline constexpr uint32_t LDAP_RC_INVALID_SCHEMA = 99;
inline constexpr uint32_t LDAP_RC_COUNT = 100;

// The caller's parameters, read by ldap_Request and not kept. Texts are
// NUL-terminated; nullptr is the empty text.
struct ldapRequestParamsT {
    uint32_t serverAddress;    // IPv4 address of the directory server, host order
    uint32_t serverPort;       // 0: 389
    const char *bindName;      // distinguished name to bind as (may be empty)
    const char *password;      // simple-bind password (may be empty)
    const char *baseObject;    // the entry to read, or the base of the search
    int32_t scopeOrAttribute;  // read: attribute index; search: scope (negative: 0)
    uint32_t sizeLimit;        // search only; above 65535 sent as 65535
    uint32_t timeLimit;        // search only, seconds; above 65535 sent as 65535
    const char *filter;        // search only; empty: "(objectclass=*)"
    uint32_t attribute;        // search only: attribute index
};

// What the callback is handed, on the main-loop thread. It belongs to the
// client and is gone when the callback returns, except the value chain:
// for result code 95 the callback may take it by setting `value` to
// nullptr (it then owns and frees it); a chain left in the info is freed
// by the client.
struct ldapResultInfoT {
    uint32_t requestId;        // the request's id; 0 when unknown
    uint32_t operation;        // response tag (0x61, 0x64, 0x65, ...); 0 for a local event
    uint32_t resultCode;       // LDAP result code or one of the client's codes
    const char *matchedDN;     // nullptr when none
    const char *errorMessage;  // nullptr when none
    // Code 95: the first value of the asked attribute, a chain of pool
    // buffers; its first buffer's carried[0] holds the entry's number
    // (1 for the first entry) and totalLength the value's length.
    switchPktT *value;
};
using ldapCallbackT = void (*)(ldapResultInfoT *info);

// Starts a request: 0 with the id in *requestId, or a result code with
// nothing left behind and the callback never called: 99 schema or
// operation unknown, 90 no free id (32 open) or record, 89 a text longer
// than its limit or an attribute index above 5, 83 the bind could not be
// encoded, 91 the connection could not be opened. After 0 the callback is
// called once per entry (code 95, with the value) and once at the end (any
// other code); after that last call the id is free again. The callback may
// start requests and may abandon its own.
uint32_t ldap_Request(uint32_t *requestId, uint32_t schema, uint32_t operation,
                      const ldapRequestParamsT *params, ldapCallbackT callback);
// Abandons a request: 98 when none has the id, 90 when no record or id is
// free for the abandon, else 0. Its callback is not called again.
uint32_t ldap_AbandonRequest(uint32_t requestId);

// The text of a result code ("" for codes without one and above 99).
const char *ldapResultText(uint32_t code);
// The attribute name of an index ("" above 5).
const char *ldapAttributeName(uint32_t index);

// Seconds a request may wait for the server before it ends with code 85
// (a connection that never opens, a bind or search never answered, a
// search whose entries never end), counted from its start. Default 60;
// it applies to requests started after the call.
inline constexpr uint32_t LDAP_REQUEST_TIMEOUT_DEFAULT = 60;
void ldapRequestTimeoutSet(uint32_t seconds);

// The module initialiser (module table slot 96): debugging off to output
// handle 16, the tables cleared, the commands and the debug entry
// registered with the shell.
void ldapInit();
// Debugging on or off, its output to the handle.
void ldapDebugSet(uint16_t handle, uint32_t on);
// The SHOW DEBUG item of the module ("Debug Selected" YES while on);
// nonzero when debugging is on.
uint32_t ldapDebugShow(uint32_t handle);
// Removes the newest open request with its connection; its callback hears
// code 88 (an abandoned request's hears nothing). 0, also when none was open.
uint32_t ldapPurgeLdapModule();
