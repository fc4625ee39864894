// The PKI commands' private face: parameter indexes, the parameter block
// one command line fills, the value tables, the per-verb parameter
// callbacks and handlers, and the helpers they share.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "pkicert.h"
#include "pkicmd.h"
#include "utlcmd.h"

// Parameter indexes: the descriptors' ids and the slots of the seen flags.
enum : uint8_t {
    PKI_P_PKI = 1,
    PKI_P_TRUSTED = 2,
    PKI_P_CERTIFICATE = 3,
    PKI_P_SECRETVALUE = 4,
    PKI_P_CRL = 5,
    PKI_P_CRLUPDATEPERIOD = 6,
    PKI_P_ENROLLMENTREQUEST = 7,
    PKI_P_KEYUPDATEREQUEST = 8,
    PKI_P_REVOCATIONREQUEST = 9,  // a keyword of no command: never seen
    PKI_P_CMPRETRYMAX = 10,
    PKI_P_CMPRETRYPERIOD = 11,
    PKI_P_FORMAT = 12,
    PKI_P_SUBJECTALTNAME = 13,
    PKI_P_KEYPAIR = 14,
    PKI_P_LDAPREPOSITORY = 15,
    PKI_P_LOCATION = 16,
    PKI_P_PASSWORD = 17,
    PKI_P_PROTOCOL = 18,
    PKI_P_TYPE = 19,
    PKI_P_USERNAME = 20,
    PKI_P_DEBUG = 21,
    PKI_P_BADSINCE = 22,
    PKI_P_REASON = 23,
    PKI_P_COUNTERS = 24,
    PKI_P_REFERENCENUMBER = 25,
    PKI_P_VALIDATIONREQUEST = 26,
    PKI_P_CERTSTORELIMIT = 27,
    PKI_P_PROXYADDRESS = 28,
    PKI_P_PROXYPORT = 29,
    PKI_P_SUBJECT = 31,
    PKI_P_SERIALNUMBER = 32,
    PKI_P_CANAME = 33,
    PKI_P_INSERTSUBJECT = 34,
    PKI_P_COUNT = 35,
};

// Lengths of the texts (characters, without the terminator).
inline constexpr uint32_t PKI_CMD_NAME_MAX = 24;
inline constexpr uint32_t PKI_CMD_USER_MAX = 64;
inline constexpr uint32_t PKI_CMD_ALT_NAME_MAX = 64;
inline constexpr uint32_t PKI_CMD_DN_MAX = 255;
inline constexpr uint32_t PKI_CMD_HOST_MAX = 128;

// Value tables' values.
inline constexpr uint32_t PKI_CMD_PROTOCOL_MANUAL = 0;
inline constexpr uint32_t PKI_CMD_PROTOCOL_CMP = 1;
inline constexpr uint32_t PKI_CMD_REQUEST_PKCS10 = 0;
inline constexpr uint32_t PKI_CMD_REQUEST_PKIX = 1;
inline constexpr uint32_t PKI_CMD_FORMAT_DER = 1;
inline constexpr uint32_t PKI_CMD_ALL = 1;

// One command line's parameters.
struct pkiCmdParamsT {
    uint8_t seen[PKI_P_COUNT];
    // The object came with a value (SHOW PKI, where it is optional).
    uint32_t certificateGiven;
    uint32_t crlGiven;
    uint32_t enrollmentGiven;
    uint32_t keyUpdateGiven;
    uint32_t ldapGiven;
    uint32_t validationGiven;
    // The value was the keyword ALL (DELETE and DESTROY PKI).
    uint32_t certificateAll;
    uint32_t crlAll;
    uint32_t enrollmentAll;
    uint32_t keyUpdateAll;
    uint32_t ldapAll;
    uint32_t trusted;
    char certificate[PKI_CMD_NAME_MAX + 1];
    char secretValue[PKI_CMD_NAME_MAX + 1];
    char crl[PKI_CMD_NAME_MAX + 1];
    uint32_t crlUpdatePeriod;
    char enrollment[PKI_CMD_NAME_MAX + 1];
    char keyUpdate[PKI_CMD_NAME_MAX + 1];
    uint32_t cmpRetryMax;
    uint32_t cmpRetryPeriod;
    uint32_t format;
    char referenceNumber[PKI_CMD_NAME_MAX + 1];
    char subjectAltName[PKI_CMD_ALT_NAME_MAX + 1];
    char subject[PKI_CMD_DN_MAX + 1];
    char caName[PKI_CMD_DN_MAX + 1];
    uint32_t serialNumber;
    uint32_t keyPair;
    char ldapRepository[PKI_CMD_NAME_MAX + 1];
    pkiLocationT location;
    pkiLocationT proxy;  // address type, address and port only
    uint32_t protocol;
    uint32_t requestType;
    uint32_t certType;
    uint32_t debugMask;
    uint32_t validationRequest;
    uint32_t certStoreLimit;
    uint32_t insertSubject;
};
static_assert(sizeof(pkiLocationT) == PKI_CMD_LOCATION_SIZE, "the location record travels with its size");

// The block of the line being parsed or run.
pkiCmdParamsT *pkiCmdParams(cmdContextT *context);
inline bool pkiCmdSeen(const pkiCmdParamsT *params, uint8_t id) { return params->seen[id] != 0; }

// The name of parameter `id` as messages print it.
const char *pkiCmdName(uint8_t id);

// The steps every parameter callback begins with: the parameter's index is
// known (else common message 12) and it was not typed before (else common
// message 0); then its seen flag is set. The block, or nullptr after the
// message.
pkiCmdParamsT *pkiCmdParamEnter(cmdContextT *context, const utlCmdParamT *param);
// Stores the value in the block (texts copied and terminated, the location
// copied whole); CREATE's TYPE is a request type. 1.
int32_t pkiCmdParamStore(pkiCmdParamsT *params, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, bool createTable);

// Room for "A and X" of message 46.
inline constexpr uint32_t PKI_CMD_PAIR_SIZE = 64;

// Every record's init callback: clears the block, sets the defaults and
// the command module; 1.
int32_t pkiCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);

// The parameter callbacks, one per verb.
int32_t pkiCmdAddParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                       uint32_t size, uint32_t op);
int32_t pkiCmdCreateParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
int32_t pkiCmdDeleteParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
int32_t pkiCmdDestroyParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op);
// ENABLE, DISABLE and PURGE PKI: no rules beyond the common steps.
int32_t pkiCmdPlainParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op);
int32_t pkiCmdSetParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                       uint32_t size, uint32_t op);
int32_t pkiCmdShowParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t op);

// The handlers: 1 on success, 0 after the refusal's message.
int32_t pkiCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t pkiCmdCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t pkiCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t pkiCmdDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t pkiCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t pkiCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t pkiCmdPurge(cmdContextT *context, const utlCmdRecordT *record);
int32_t pkiCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t pkiCmdShow(cmdContextT *context, const utlCmdRecordT *record);

// Runs a handler's body through the security-command prompt with module 95
// current; the body begins with the security-officer check.
int32_t pkiCmdSecure(cmdContextT *context, int32_t (*body)(cmdContextT *context, void *argument));

// A handler's ends: "One or more parameters may be missing" (0), and
// "Operation successful" when the action's result is non-zero (1, else 0).
int32_t pkiCmdMissing(const cmdContextT *context);
int32_t pkiCmdSucceeded(const cmdContextT *context, uint32_t result);

// Common message 46 with "A and X", 47 with A and X; false, for the
// refusing callback to return.
bool pkiCmdExclusive(const cmdContextT *context, const char *first, const char *second);
bool pkiCmdRequires(const cmdContextT *context, const char *parameter, const char *required);

// The key check of the CREATE actions: key pair `keyPair` exists, is an RSA
// private key with a 512..2048-bit modulus; else message 269 and false.
bool pkiCmdKeyCheck(uint32_t handle, uint32_t keyPair);

