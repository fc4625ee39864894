// The handlers of ADD and CREATE PKI: the checks of the whole line that
// the parameter callbacks cannot make, then the action.
#include <initializer_list>

#include "pki.h"
#include "pkicmd_msg.h"
#include "pkicmdint.h"
#include "shim_file.h"
#include "user.h"
#include "utlparam.h"

namespace {

// A file location must exist and takes no server settings.
bool fileLocationCheck_f(const cmdContextT *context, const pkiCmdParamsT *params)
{
    if (!fileExists(params->location.string)) {
        pkiMsgError(context->handle, PKI_MSG_NOT_FOUND, "Specified file");
        return false;
    }
    for (uint8_t id : {PKI_P_USERNAME, PKI_P_PASSWORD, PKI_P_PROXYADDRESS, PKI_P_PROXYPORT})
        if (pkiCmdSeen(params, id))
            return pkiCmdExclusive(context, "LOCATION=filename", pkiCmdName(id));
    return true;
}

int32_t add_f(cmdContextT *context, void *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const pkiCmdParamsT *params = pkiCmdParams(context);
    if (!pkiCmdSeen(params, PKI_P_LOCATION)) {
        utlCmdParamError(context, PKI_MSG_REQUIRED, "LOCATION");
        return 0;
    }
    if (params->location.type == PKI_LOCATION_FILE && !fileLocationCheck_f(context, params))
        return 0;
    // A proxy port alone is not passed on.
    const pkiLocationT *proxy = pkiCmdSeen(params, PKI_P_PROXYADDRESS) ? &params->proxy : nullptr;
    const uint32_t handle = context->handle;
    if (pkiCmdSeen(params, PKI_P_CERTIFICATE))
        return static_cast<int32_t>(pkiCmdActionAddCertificate(handle, params->certificate, &params->location,
                                                               params->certType, params->trusted, proxy));
    if (pkiCmdSeen(params, PKI_P_CRL))
        return pkiCmdSucceeded(context, pkiCmdActionAddCrl(handle, params->crl, &params->location, proxy));
    if (pkiCmdSeen(params, PKI_P_LDAPREPOSITORY))
        return pkiCmdSucceeded(context,
                         pkiCmdActionAddLdapRepository(handle, params->ldapRepository, &params->location));
    return pkiCmdMissing(context);
}

bool requires_f(const cmdContextT *context, const pkiCmdParamsT *params, const char *what,
                std::initializer_list<uint8_t> needed)
{
    for (uint8_t id : needed)
        if (!pkiCmdSeen(params, id))
            return pkiCmdRequires(context, what, pkiCmdName(id));
    return true;
}

bool enrollmentCheck_f(const cmdContextT *context, const pkiCmdParamsT *params)
{
    if (!requires_f(context, params, "ENROLLMENTREQUEST", {PKI_P_KEYPAIR}))
        return false;
    const bool pkix = params->requestType == PKI_CMD_REQUEST_PKIX;
    if (params->protocol == PKI_CMD_PROTOCOL_CMP) {
        if (!requires_f(context, params, "PROTOCOL=CMP", {PKI_P_LOCATION}))
            return false;
        if (params->requestType == PKI_CMD_REQUEST_PKCS10)
            return pkiCmdExclusive(context, "PROTOCOL=CMP", "TYPE=PKCS10");
    } else {
        for (uint8_t id : {PKI_P_LOCATION, PKI_P_CANAME, PKI_P_INSERTSUBJECT})
            if (pkiCmdSeen(params, id))
                return pkiCmdExclusive(context, "PROTOCOL=MANUAL", pkiCmdName(id));
    }
    if (pkix && !requires_f(context, params, "TYPE=PKIX", {PKI_P_REFERENCENUMBER, PKI_P_SECRETVALUE}))
        return false;
    if (!pkix && params->requestType != PKI_CMD_REQUEST_PKCS10) {
        utlCmdParamError(context, PKI_MSG_VALUE_NOT_ALLOWED, "TYPE");
        return false;
    }
    return true;
}

const char *given_f(const pkiCmdParamsT *params, uint8_t id, const char *text)
{
    return pkiCmdSeen(params, id) ? text : nullptr;
}

int32_t create_f(cmdContextT *context, void *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const pkiCmdParamsT *params = pkiCmdParams(context);
    const uint32_t handle = context->handle;
    if (pkiCmdSeen(params, PKI_P_ENROLLMENTREQUEST)) {
        if (!enrollmentCheck_f(context, params))
            return 0;
        return static_cast<int32_t>(pkiCmdActionCreateEnrollmentRequest(
            handle, params->enrollment, params->keyPair, params->protocol,
            pkiCmdSeen(params, PKI_P_LOCATION) ? &params->location : nullptr, params->requestType, params->format,
            given_f(params, PKI_P_REFERENCENUMBER, params->referenceNumber),
            given_f(params, PKI_P_SECRETVALUE, params->secretValue), given_f(params, PKI_P_CANAME, params->caName),
            params->insertSubject));
    }
    if (pkiCmdSeen(params, PKI_P_KEYUPDATEREQUEST)) {
        if (!requires_f(context, params, "KEYUPDATEREQUEST", {PKI_P_CERTIFICATE, PKI_P_KEYPAIR, PKI_P_LOCATION}))
            return 0;
        return static_cast<int32_t>(pkiCmdActionCreateKeyUpdateRequest(handle, params->keyUpdate, params->certificate,
                                                                       params->keyPair, &params->location));
    }
    if (pkiCmdSeen(params, PKI_P_CERTIFICATE)) {
        if (!requires_f(context, params, "CERTIFICATE", {PKI_P_SERIALNUMBER, PKI_P_KEYPAIR}))
            return 0;
        return static_cast<int32_t>(pkiCmdActionCreateCertificate(handle, params->certificate, params->serialNumber,
                                                                  params->keyPair, params->requestType,
                                                                  params->subject, params->format));
    }
    return pkiCmdMissing(context);
}

}  // namespace

int32_t pkiCmdAdd(cmdContextT *context, const utlCmdRecordT *) { return pkiCmdSecure(context, add_f); }
int32_t pkiCmdCreate(cmdContextT *context, const utlCmdRecordT *) { return pkiCmdSecure(context, create_f); }
