// The parameter callbacks of the nine PKI commands: which parameters go
// together and in which order. A callback looks only at the parameters
// seen before it on the line, so an object (CERTIFICATE, CRL,
// LDAPREPOSITORY, ENROLLMENTREQUEST, KEYUPDATEREQUEST) comes before the
// parameters that depend on it. A refusal prints one message and ends the
// line; nothing is changed before the handler runs.
#include <initializer_list>

#include "pkicmd_msg.h"
#include "pkicmdint.h"
#include "utlparam.h"

namespace {

constexpr char OBJECTS_TEXT[] = "CERTIFICATE, CRL or LDAPREPOSITORY";
constexpr char CRL_OR_LDAP_TEXT[] = "CRL or LDAPREPOSITORY";
constexpr char CERT_OR_CRL_TEXT[] = "CERIFICATE or CRL";
constexpr char REQUESTS_TEXT[] = "ENROLLMENTREQUEST, KEYUPDATEREQUEST or CERTIFICATE";
constexpr uint32_t TYPE_DIGITS = 8;

// `id` excludes each of `others` seen earlier (message 46 naming `id` first).
bool excludes_f(const cmdContextT *context, const pkiCmdParamsT *params, uint8_t id,
                std::initializer_list<uint8_t> others)
{
    for (uint8_t other : others)
        if (pkiCmdSeen(params, other))
            return pkiCmdExclusive(context, pkiCmdName(id), pkiCmdName(other));
    return true;
}

// `id` needs one of `any` seen earlier (message 47 with the text given).
bool needs_f(const cmdContextT *context, const pkiCmdParamsT *params, uint8_t id, std::initializer_list<uint8_t> any,
             const char *text)
{
    for (uint8_t other : any)
        if (pkiCmdSeen(params, other))
            return true;
    return pkiCmdRequires(context, pkiCmdName(id), text);
}

bool locationTypeError_f(const cmdContextT *context, const char *text, uint32_t value, uint32_t digits)
{
    pkiMsgError(context->handle, PKI_MSG_LOCATION_TYPE, text, value, digits);
    return false;
}

bool locationSyntaxError_f(const cmdContextT *context, const char *text)
{
    pkiMsgError(context->handle, PKI_MSG_LOCATION_SYNTAX, text, 0u, 0u);
    return false;
}

const pkiLocationT *parsedLocation_f(const void *value, uint32_t size)
{
    return size == PKI_CMD_LOCATION_SIZE ? static_cast<const pkiLocationT *>(value) : nullptr;
}

bool addLocation_f(const cmdContextT *context, const pkiCmdParamsT *params, const pkiLocationT *location)
{
    if (!needs_f(context, params, PKI_P_LOCATION, {PKI_P_CERTIFICATE, PKI_P_CRL, PKI_P_LDAPREPOSITORY},
                 OBJECTS_TEXT))
        return false;
    if (location == nullptr)
        return false;
    if (location->type == PKI_LOCATION_IP)
        return locationTypeError_f(context, "- IP address", 0, 0);
    if (pkiCmdSeen(params, PKI_P_LDAPREPOSITORY)) {
        if (location->type != PKI_LOCATION_LDAP)
            return locationTypeError_f(context, "for LDAP repository ", location->type, TYPE_DIGITS);
        if (location->string[0] != '\0')
            return locationSyntaxError_f(context, "unexpected characters after address");
    }
    if (location->type != PKI_LOCATION_LDAP && location->type != PKI_LOCATION_HTTP &&
        location->type != PKI_LOCATION_FILE)
        return locationSyntaxError_f(context, "unrecognised address type");
    return true;
}

bool addRules_f(const cmdContextT *context, const pkiCmdParamsT *params, uint8_t id, const void *value,
                uint32_t size)
{
    switch (id) {
    case PKI_P_CERTIFICATE:
        if (pkiCmdSeen(params, PKI_P_CRL))
            return pkiCmdExclusive(context, "CERTIFICATE", "CRL");
        if (pkiCmdSeen(params, PKI_P_LDAPREPOSITORY))
            return pkiCmdExclusive(context, "CERTIFICATE", "LDAPREPOSITORY");
        return true;
    case PKI_P_CRL:
        if (pkiCmdSeen(params, PKI_P_CERTIFICATE))
            return pkiCmdExclusive(context, "CERTIFICATE", "CRL");
        if (pkiCmdSeen(params, PKI_P_LDAPREPOSITORY))
            return pkiCmdExclusive(context, "CRL", "LDAPREPOSITORY");
        return true;
    case PKI_P_LDAPREPOSITORY:
        if (pkiCmdSeen(params, PKI_P_CERTIFICATE))
            return pkiCmdExclusive(context, "CERTIFICATE", "LDAPREPOSITORY");
        if (pkiCmdSeen(params, PKI_P_CRL))
            return pkiCmdExclusive(context, "CRL", "LDAPREPOSITORY");
        return true;
    case PKI_P_LOCATION:
        return addLocation_f(context, params, parsedLocation_f(value, size));
    case PKI_P_TRUSTED:
    case PKI_P_TYPE:
        return needs_f(context, params, id, {PKI_P_CERTIFICATE}, "CERTIFICATE");
    case PKI_P_USERNAME:
        return needs_f(context, params, id, {PKI_P_LOCATION}, "LOCATION") &&
               needs_f(context, params, id, {PKI_P_CERTIFICATE, PKI_P_CRL, PKI_P_LDAPREPOSITORY}, CRL_OR_LDAP_TEXT);
    case PKI_P_PASSWORD:
        if (!needs_f(context, params, id, {PKI_P_LOCATION}, "LOCATION"))
            return false;
        if (!pkiCmdSeen(params, PKI_P_USERNAME) ||
            !(pkiCmdSeen(params, PKI_P_CERTIFICATE) || pkiCmdSeen(params, PKI_P_CRL) ||
              pkiCmdSeen(params, PKI_P_LDAPREPOSITORY)))
            return pkiCmdRequires(context, "PASSWORD", "USERNAME and CRL or LDAPREPOSITORY");
        return true;
    case PKI_P_PROXYADDRESS:
        if (!needs_f(context, params, id, {PKI_P_CERTIFICATE, PKI_P_CRL}, CERT_OR_CRL_TEXT))
            return false;
        if (!pkiCmdSeen(params, PKI_P_LOCATION) || params->location.type != PKI_LOCATION_HTTP)
            return pkiCmdRequires(context, "PROXYADDRESS", "LOCATION=HTTP");
        return true;
    case PKI_P_PROXYPORT:
        return needs_f(context, params, id, {PKI_P_CERTIFICATE, PKI_P_CRL}, CERT_OR_CRL_TEXT);
    default:
        return true;
    }
}

bool setLocation_f(const cmdContextT *context, const pkiCmdParamsT *params, const pkiLocationT *location)
{
    if (!needs_f(context, params, PKI_P_LOCATION, {PKI_P_CRL, PKI_P_LDAPREPOSITORY}, CRL_OR_LDAP_TEXT))
        return false;
    if (location == nullptr)
        return false;
    if (pkiCmdSeen(params, PKI_P_LDAPREPOSITORY) && location->type != PKI_LOCATION_LDAP)
        return locationTypeError_f(context, "for LDAP repository ", location->type, TYPE_DIGITS);
    if (pkiCmdSeen(params, PKI_P_CRL) && location->type != PKI_LOCATION_LDAP &&
        location->type != PKI_LOCATION_HTTP && location->type != PKI_LOCATION_FILE)
        return locationSyntaxError_f(context, "unrecognised address type for CRL");
    return true;
}

bool setRules_f(const cmdContextT *context, const pkiCmdParamsT *params, uint8_t id, const void *value,
                uint32_t size)
{
    switch (id) {
    case PKI_P_CERTIFICATE:
        return excludes_f(context, params, id,
                          {PKI_P_SUBJECTALTNAME, PKI_P_CRLUPDATEPERIOD, PKI_P_CMPRETRYPERIOD, PKI_P_CMPRETRYMAX,
                           PKI_P_CRL, PKI_P_LDAPREPOSITORY});
    case PKI_P_CRL:
        return excludes_f(context, params, id,
                          {PKI_P_SUBJECTALTNAME, PKI_P_CRLUPDATEPERIOD, PKI_P_CMPRETRYPERIOD, PKI_P_CMPRETRYMAX,
                           PKI_P_CERTIFICATE, PKI_P_LDAPREPOSITORY});
    case PKI_P_LDAPREPOSITORY:
        return excludes_f(context, params, id,
                          {PKI_P_SUBJECTALTNAME, PKI_P_CRLUPDATEPERIOD, PKI_P_CMPRETRYPERIOD, PKI_P_CMPRETRYMAX,
                           PKI_P_CRL, PKI_P_CERTIFICATE});
    case PKI_P_SUBJECTALTNAME:
    case PKI_P_CRLUPDATEPERIOD:
    case PKI_P_CMPRETRYPERIOD:
    case PKI_P_CMPRETRYMAX:
    case PKI_P_CERTSTORELIMIT:
        return excludes_f(context, params, id, {PKI_P_CERTIFICATE, PKI_P_CRL, PKI_P_LDAPREPOSITORY});
    case PKI_P_TRUSTED:
    case PKI_P_TYPE:
        return needs_f(context, params, id, {PKI_P_CERTIFICATE}, "CERTIFICATE");
    case PKI_P_LOCATION:
        return setLocation_f(context, params, parsedLocation_f(value, size));
    case PKI_P_USERNAME:
    case PKI_P_PASSWORD:
        return needs_f(context, params, id, {PKI_P_CRL, PKI_P_LDAPREPOSITORY}, CRL_OR_LDAP_TEXT);
    case PKI_P_PROXYADDRESS:
    case PKI_P_PROXYPORT:
        return needs_f(context, params, id, {PKI_P_CRL}, "CRL");
    default:
        return true;
    }
}

bool createRules_f(const cmdContextT *context, const pkiCmdParamsT *params, uint8_t id, const void *value,
                   uint32_t size)
{
    switch (id) {
    case PKI_P_ENROLLMENTREQUEST:
        return excludes_f(context, params, id, {PKI_P_KEYUPDATEREQUEST});
    case PKI_P_KEYUPDATEREQUEST:
        return excludes_f(context, params, id, {PKI_P_ENROLLMENTREQUEST});
    case PKI_P_FORMAT:
    case PKI_P_KEYPAIR:
    case PKI_P_TYPE:
        return needs_f(context, params, id, {PKI_P_ENROLLMENTREQUEST, PKI_P_KEYUPDATEREQUEST, PKI_P_CERTIFICATE},
                       REQUESTS_TEXT);
    case PKI_P_LOCATION: {
        if (!needs_f(context, params, id, {PKI_P_ENROLLMENTREQUEST, PKI_P_KEYUPDATEREQUEST},
                     "ENROLLMENTREQUEST or KEYUPDATEREQUEST"))
            return false;
        const pkiLocationT *location = parsedLocation_f(value, size);
        if (location == nullptr)
            return false;
        if (location->type != PKI_LOCATION_IP && location->type != PKI_LOCATION_UNRECOGNISED)
            return locationTypeError_f(context, "for management protocol ", location->type, TYPE_DIGITS);
        return true;
    }
    case PKI_P_PROTOCOL:
    case PKI_P_REFERENCENUMBER:
    case PKI_P_SECRETVALUE:
    case PKI_P_CANAME:
    case PKI_P_INSERTSUBJECT:
        return needs_f(context, params, id, {PKI_P_ENROLLMENTREQUEST}, "ENROLLMENTREQUEST");
    case PKI_P_SUBJECT:
    case PKI_P_SERIALNUMBER:
        return needs_f(context, params, id, {PKI_P_CERTIFICATE}, "CERTIFICATE");
    case PKI_P_BADSINCE:
    case PKI_P_REASON:
        return needs_f(context, params, id, {PKI_P_REVOCATIONREQUEST}, "REVOCATIONREQUEST");
    default:
        return true;
    }
}

bool deleteRules_f(const cmdContextT *context, const pkiCmdParamsT *params, uint8_t id)
{
    switch (id) {
    case PKI_P_CERTIFICATE:
        return excludes_f(context, params, id, {PKI_P_CRL, PKI_P_LDAPREPOSITORY});
    case PKI_P_CRL:
        return excludes_f(context, params, id, {PKI_P_CERTIFICATE, PKI_P_LDAPREPOSITORY});
    case PKI_P_LDAPREPOSITORY:
        return excludes_f(context, params, id, {PKI_P_CERTIFICATE, PKI_P_CRL});
    default:
        return true;
    }
}

bool destroyRules_f(const cmdContextT *context, const pkiCmdParamsT *params, uint8_t id)
{
    switch (id) {
    case PKI_P_ENROLLMENTREQUEST:
        return excludes_f(context, params, id, {PKI_P_KEYUPDATEREQUEST});
    case PKI_P_KEYUPDATEREQUEST:
        return excludes_f(context, params, id, {PKI_P_ENROLLMENTREQUEST});
    default:
        return true;
    }
}

// SHOW PKI's seven objects exclude one another, the one being parsed named
// first; a VALIDATIONREQUEST before CERTIFICATE, CRL or LDAPREPOSITORY is
// named first itself.
constexpr uint8_t SHOW_OBJECTS_f[] = {PKI_P_COUNTERS,          PKI_P_CERTIFICATE,      PKI_P_CRL,
                                      PKI_P_LDAPREPOSITORY,    PKI_P_ENROLLMENTREQUEST, PKI_P_KEYUPDATEREQUEST,
                                      PKI_P_VALIDATIONREQUEST};

bool showRules_f(const cmdContextT *context, const pkiCmdParamsT *params, uint8_t id)
{
    for (uint8_t other : SHOW_OBJECTS_f) {
        if (other == id || !pkiCmdSeen(params, other))
            continue;
        const bool validationFirst = other == PKI_P_VALIDATIONREQUEST &&
                                     (id == PKI_P_CERTIFICATE || id == PKI_P_CRL || id == PKI_P_LDAPREPOSITORY);
        return validationFirst ? pkiCmdExclusive(context, pkiCmdName(other), pkiCmdName(id))
                               : pkiCmdExclusive(context, pkiCmdName(id), pkiCmdName(other));
    }
    return true;
}

// The steps every callback shares, then the verb's rules, then the store.
template <typename rulesT>
int32_t param_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
                bool createTable, rulesT rules)
{
    pkiCmdParamsT *params = pkiCmdParamEnter(context, param);
    if (params == nullptr)
        return 0;
    if (param->id == PKI_P_PKI)
        return 1;
    if (!rules(params))
        return 0;
    return pkiCmdParamStore(params, param, present, value, size, createTable);
}

}  // namespace

int32_t pkiCmdAddParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                       uint32_t size, uint32_t)
{
    return param_f(context, param, present, value, size, false, [&](const pkiCmdParamsT *params) {
        return addRules_f(context, params, param->id, value, size);
    });
}

int32_t pkiCmdSetParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                       uint32_t size, uint32_t)
{
    return param_f(context, param, present, value, size, false, [&](const pkiCmdParamsT *params) {
        return setRules_f(context, params, param->id, value, size);
    });
}

int32_t pkiCmdCreateParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    return param_f(context, param, present, value, size, true, [&](const pkiCmdParamsT *params) {
        return createRules_f(context, params, param->id, value, size);
    });
}

int32_t pkiCmdDeleteParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    return param_f(context, param, present, value, size, false,
                   [&](const pkiCmdParamsT *params) { return deleteRules_f(context, params, param->id); });
}

int32_t pkiCmdDestroyParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t)
{
    return param_f(context, param, present, value, size, false,
                   [&](const pkiCmdParamsT *params) { return destroyRules_f(context, params, param->id); });
}

int32_t pkiCmdShowParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t)
{
    return param_f(context, param, present, value, size, false,
                   [&](const pkiCmdParamsT *params) { return showRules_f(context, params, param->id); });
}

int32_t pkiCmdPlainParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t)
{
    return param_f(context, param, present, value, size, false, [](const pkiCmdParamsT *) { return true; });
}
