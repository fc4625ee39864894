// The PKI commands' parameter block: the defaults every line starts from,
// the steps every parameter callback shares (a parameter typed twice, the
// seen flag) and the storing of each value.
#include <cstring>

#include "mono.h"
#include "pki.h"
#include "pkicmd_msg.h"
#include "pkicmdint.h"
#include "utlparam.h"
#include "utlsprint.h"
#include "utlval.h"

namespace {

static_assert(sizeof(pkiCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");

// The block of a context without a work buffer; commands run one at a time.
pkiCmdParamsT own_f{};

// The parameters' names as messages print them, by index.
constexpr const char *NAMES_f[PKI_P_COUNT] = {
    "",
    "PKI",
    "TRUSTED",
    "CERTIFICATE",
    "SECRETVALUE",
    "CRL",
    "CRLUPDATEPERIOD",
    "ENROLLMENTREQUEST",
    "KEYUPDATEREQUEST",
    "REVOCATIONREQUEST",
    "CMPRETRYMAX",
    "CMPRETRYPERIOD",
    "FORMAT",
    "SUBJECTALTNAME",
    "KEYPAIR",
    "LDAPREPOSITORY",
    "LOCATION",
    "PASSWORD",
    "PROTOCOL",
    "TYPE",
    "USERNAME",
    "DEBUG",
    "BADSINCE",
    "REASON",
    "COUNTERS",
    "REFERENCENUMBER",
    "VALIDATIONREQUEST",
    "CERTSTORELIMIT",
    "PROXYADDRESS",
    "PROXYPORT",
    "",
    "SUBJECT",
    "SERIALNUMBER",
    "CANAME",
    "INSERTSUBJECT",
};

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

void textCopy_f(char *to, uint32_t max, const void *value, uint32_t size)
{
    const uint32_t length = value == nullptr ? 0 : (size < max ? size : max);
    if (length != 0)
        std::memcpy(to, value, length);
    to[length] = '\0';
}

// A name of SHOW (value optional), DELETE or DESTROY (ALL arrives as a
// keyword value of size 0) or of any other command.
void objectStore_f(char *name, uint32_t *given, uint32_t *all, int32_t present, const void *value, uint32_t size)
{
    if (present == 0)
        return;
    *given = 1;
    if (size == 0) {
        if (all != nullptr)
            *all = 1;
        return;
    }
    textCopy_f(name, PKI_CMD_NAME_MAX, value, size);
}

// An address text into a location's address: dotted IPv4 (first octet in
// the high byte, as every PKI unit keeps it) or a host name.
void addressStore_f(pkiLocationT *location, const void *value, uint32_t size)
{
    const utlTokenT token{static_cast<const char *>(value), size};
    uint32_t address = 0;
    if (size < 16 && utlCmdIpAddrGet(&token, &address) != 0) {
        location->addressType = PKI_ADDR_IPV4;
        location->address.ipv4 = address;
        return;
    }
    location->addressType = PKI_ADDR_NAME;
    textCopy_f(location->address.text, PKI_LOCATION_TEXT_MAX, value, size);
}

// LOCATION replaces the whole record; a user name or password typed
// earlier on the same line is kept, so that the order of the parameters
// does not lose what the operator gave.
void locationStore_f(pkiCmdParamsT *params, const void *value, uint32_t size)
{
    if (value == nullptr || size != sizeof params->location)
        return;
    pkiLocationT parsed;
    std::memcpy(&parsed, value, sizeof parsed);
    if (pkiCmdSeen(params, PKI_P_USERNAME))
        std::memcpy(parsed.user, params->location.user, sizeof parsed.user);
    if (pkiCmdSeen(params, PKI_P_PASSWORD))
        std::memcpy(parsed.password, params->location.password, sizeof parsed.password);
    params->location = parsed;
}

}  // namespace

pkiCmdParamsT *pkiCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

const char *pkiCmdName(uint8_t id) { return id < PKI_P_COUNT ? NAMES_f[id] : ""; }

int32_t pkiCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    pkiCmdParamsT *params = pkiCmdParams(context);
    std::memset(params, 0, sizeof *params);
    params->format = PKI_CMD_FORMAT_DER;
    params->protocol = PKI_CMD_PROTOCOL_CMP;
    params->requestType = PKI_CMD_REQUEST_PKIX;
    params->certType = PKI_CERT_TYPE_EE;
    context->module = PKI_MODULE_ID;
    return 1;
}

pkiCmdParamsT *pkiCmdParamEnter(cmdContextT *context, const utlCmdParamT *param)
{
    pkiCmdParamsT *params = pkiCmdParams(context);
    if (param->id >= PKI_P_COUNT) {
        const char *name = utlCmdParamName(param);
        utlCmdParamError(context, PKI_MSG_UNKNOWN_PARAMETER, name, static_cast<uint32_t>(std::strlen(name)),
                         20u);
        return nullptr;
    }
    if (!utlCmdParamOnce(context, param, &params->seen[param->id]))
        return nullptr;
    return params;
}

int32_t pkiCmdParamStore(pkiCmdParamsT *params, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, bool createTable)
{
    switch (param->id) {
    case PKI_P_CERTIFICATE:
        objectStore_f(params->certificate, &params->certificateGiven, &params->certificateAll, present, value, size);
        break;
    case PKI_P_CRL:
        objectStore_f(params->crl, &params->crlGiven, &params->crlAll, present, value, size);
        break;
    case PKI_P_LDAPREPOSITORY:
        objectStore_f(params->ldapRepository, &params->ldapGiven, &params->ldapAll, present, value, size);
        break;
    case PKI_P_ENROLLMENTREQUEST:
        objectStore_f(params->enrollment, &params->enrollmentGiven, &params->enrollmentAll, present, value, size);
        break;
    case PKI_P_KEYUPDATEREQUEST:
        objectStore_f(params->keyUpdate, &params->keyUpdateGiven, &params->keyUpdateAll, present, value, size);
        break;
    case PKI_P_VALIDATIONREQUEST:
        params->validationGiven = present != 0 ? 1 : 0;
        params->validationRequest = present != 0 ? word_f(value, size) : 0;
        break;
    case PKI_P_LOCATION:
        locationStore_f(params, value, size);
        break;
    case PKI_P_USERNAME:
        textCopy_f(params->location.user, PKI_CMD_USER_MAX, value, size);
        break;
    case PKI_P_PASSWORD:
        textCopy_f(params->location.password, PKI_CMD_USER_MAX, value, size);
        break;
    case PKI_P_PROXYADDRESS:
        addressStore_f(&params->proxy, value, size);
        break;
    case PKI_P_PROXYPORT:
        params->proxy.port = word_f(value, size);
        break;
    case PKI_P_TRUSTED:
        params->trusted = word_f(value, size);
        break;
    case PKI_P_TYPE:
        if (createTable)
            params->requestType = word_f(value, size);
        else
            params->certType = word_f(value, size);
        break;
    case PKI_P_SECRETVALUE:
        textCopy_f(params->secretValue, PKI_CMD_NAME_MAX, value, size);
        break;
    case PKI_P_REFERENCENUMBER:
        textCopy_f(params->referenceNumber, PKI_CMD_NAME_MAX, value, size);
        break;
    case PKI_P_SUBJECTALTNAME:
        textCopy_f(params->subjectAltName, PKI_CMD_ALT_NAME_MAX, value, size);
        break;
    case PKI_P_SUBJECT:
        textCopy_f(params->subject, PKI_CMD_DN_MAX, value, size);
        break;
    case PKI_P_CANAME:
        textCopy_f(params->caName, PKI_CMD_DN_MAX, value, size);
        break;
    case PKI_P_CRLUPDATEPERIOD:
        params->crlUpdatePeriod = word_f(value, size);
        break;
    case PKI_P_CMPRETRYMAX:
        params->cmpRetryMax = word_f(value, size);
        break;
    case PKI_P_CMPRETRYPERIOD:
        params->cmpRetryPeriod = word_f(value, size);
        break;
    case PKI_P_CERTSTORELIMIT:
        params->certStoreLimit = word_f(value, size);
        break;
    case PKI_P_FORMAT:
        params->format = word_f(value, size);
        break;
    case PKI_P_KEYPAIR:
        params->keyPair = word_f(value, size);
        break;
    case PKI_P_SERIALNUMBER:
        params->serialNumber = word_f(value, size);
        break;
    case PKI_P_PROTOCOL:
        params->protocol = word_f(value, size);
        break;
    case PKI_P_INSERTSUBJECT:
        params->insertSubject = word_f(value, size);
        break;
    case PKI_P_DEBUG:
        params->debugMask = word_f(value, size);
        break;
    default:
        break;
    }
    return 1;
}

bool pkiCmdExclusive(const cmdContextT *context, const char *first, const char *second)
{
    char pair[PKI_CMD_PAIR_SIZE];
    utlSprint(pair, "%s and %s", first, second);
    utlCmdParamError(context, PKI_MSG_EXCLUSIVE, pair);
    return false;
}

bool pkiCmdRequires(const cmdContextT *context, const char *parameter, const char *required)
{
    utlCmdParamError(context, PKI_MSG_REQUIRES, parameter, required);
    return false;
}
