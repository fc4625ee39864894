// The handlers of SHOW, SET, DELETE, DESTROY, ENABLE, DISABLE and PURGE
// PKI: each chooses one action by the parameters seen. Every handler but
// SHOW's runs through the security-command prompt and begins with the
// security-officer check.
#include "pki.h"
#include "pkicmd_msg.h"
#include "pkicmdint.h"
#include "pkicrtvu.h"
#include "user.h"

int32_t pkiCmdMissing(const cmdContextT *context)
{
    pkiMsgError(context->handle, PKI_MSG_MISSING);
    return 0;
}

int32_t pkiCmdSucceeded(const cmdContextT *context, uint32_t result)
{
    if (result == 0)
        return 0;
    pkiMsgInfo(context->handle, PKI_MSG_SUCCESS);
    return 1;
}

namespace {

int32_t setCrl_f(cmdContextT *context, const pkiCmdParamsT *params)
{
    const bool proxy = pkiCmdSeen(params, PKI_P_PROXYADDRESS) || pkiCmdSeen(params, PKI_P_PROXYPORT);
    if (!pkiCmdSeen(params, PKI_P_LOCATION) && !pkiCmdSeen(params, PKI_P_USERNAME) &&
        !pkiCmdSeen(params, PKI_P_PASSWORD) && !proxy)
        return pkiCmdMissing(context);
    return static_cast<int32_t>(
        pkiCmdActionSetCrl(context->handle, params->crl, &params->location, proxy ? &params->proxy : nullptr));
}

int32_t setLdap_f(cmdContextT *context, const pkiCmdParamsT *params)
{
    if (!pkiCmdSeen(params, PKI_P_LOCATION) && !pkiCmdSeen(params, PKI_P_USERNAME) &&
        !pkiCmdSeen(params, PKI_P_PASSWORD))
        return pkiCmdMissing(context);
    return pkiCmdSucceeded(context,
                     pkiCmdActionSetLdapRepository(context->handle, params->ldapRepository, &params->location));
}

int32_t setGlobals_f(cmdContextT *context, const pkiCmdParamsT *params)
{
    pkiCmdActionSetGlobalParameters(
        context->handle, pkiCmdSeen(params, PKI_P_SUBJECTALTNAME), params->subjectAltName,
        pkiCmdSeen(params, PKI_P_CRLUPDATEPERIOD), params->crlUpdatePeriod, pkiCmdSeen(params, PKI_P_CMPRETRYPERIOD),
        params->cmpRetryPeriod, pkiCmdSeen(params, PKI_P_CMPRETRYMAX), params->cmpRetryMax,
        pkiCmdSeen(params, PKI_P_CERTSTORELIMIT), params->certStoreLimit);
    return pkiCmdSucceeded(context, 1);
}

int32_t set_f(cmdContextT *context, void *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const pkiCmdParamsT *params = pkiCmdParams(context);
    if (pkiCmdSeen(params, PKI_P_TRUSTED) || pkiCmdSeen(params, PKI_P_TYPE))
        return static_cast<int32_t>(pkiCmdActionSetCertificate(context->handle, params->certificate,
                                                               pkiCmdSeen(params, PKI_P_TRUSTED), params->trusted,
                                                               pkiCmdSeen(params, PKI_P_TYPE), params->certType));
    if (pkiCmdSeen(params, PKI_P_CRL))
        return setCrl_f(context, params);
    if (pkiCmdSeen(params, PKI_P_LDAPREPOSITORY))
        return setLdap_f(context, params);
    // A certificate with nothing to change; a store limit typed before it is ignored.
    if (pkiCmdSeen(params, PKI_P_CERTIFICATE))
        return pkiCmdMissing(context);
    for (uint8_t id : {PKI_P_SUBJECTALTNAME, PKI_P_CRLUPDATEPERIOD, PKI_P_CMPRETRYPERIOD, PKI_P_CMPRETRYMAX,
                       PKI_P_CERTSTORELIMIT})
        if (pkiCmdSeen(params, id))
            return setGlobals_f(context, params);
    return pkiCmdMissing(context);
}

int32_t delete_f(cmdContextT *context, void *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const pkiCmdParamsT *params = pkiCmdParams(context);
    const uint32_t handle = context->handle;
    if (pkiCmdSeen(params, PKI_P_CERTIFICATE))
        return pkiCmdSucceeded(context, params->certificateAll != 0 ? pkiCmdActionDeleteCertificateAll(handle)
                                                              : pkiCmdActionDeleteCertificate(handle, params->certificate));
    if (pkiCmdSeen(params, PKI_P_CRL))
        return pkiCmdSucceeded(context, params->crlAll != 0 ? pkiCmdActionDeleteCrlAll(handle)
                                                      : pkiCmdActionDeleteCrl(handle, params->crl));
    if (pkiCmdSeen(params, PKI_P_LDAPREPOSITORY))
        return pkiCmdSucceeded(context, params->ldapAll != 0
                                      ? pkiCmdActionDeleteLdapRepositoryAll(handle)
                                      : pkiCmdActionDeleteLdapRepository(handle, params->ldapRepository));
    return pkiCmdMissing(context);
}

int32_t destroy_f(cmdContextT *context, void *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const pkiCmdParamsT *params = pkiCmdParams(context);
    const uint32_t handle = context->handle;
    if (pkiCmdSeen(params, PKI_P_ENROLLMENTREQUEST))
        return pkiCmdSucceeded(context, params->enrollmentAll != 0
                                      ? pkiCmdActionDestroyEnrollmentRequestAll(handle)
                                      : pkiCmdActionDestroyEnrollmentRequest(handle, params->enrollment));
    if (pkiCmdSeen(params, PKI_P_KEYUPDATEREQUEST))
        return pkiCmdSucceeded(context, params->keyUpdateAll != 0
                                      ? pkiCmdActionDestroyKeyUpdateRequestAll(handle)
                                      : pkiCmdActionDestroyKeyUpdateRequest(handle, params->keyUpdate));
    return pkiCmdMissing(context);
}

int32_t enable_f(cmdContextT *context, void *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const pkiCmdParamsT *params = pkiCmdParams(context);
    if (!pkiCmdSeen(params, PKI_P_DEBUG))
        return pkiCmdMissing(context);
    return pkiCmdSucceeded(context, pkiCmdActionEnableDebug(context->handle, params->debugMask));
}

int32_t disable_f(cmdContextT *context, void *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const pkiCmdParamsT *params = pkiCmdParams(context);
    if (!pkiCmdSeen(params, PKI_P_DEBUG))
        return pkiCmdMissing(context);
    return pkiCmdSucceeded(context, pkiCmdActionDisableDebug(context->handle, params->debugMask));
}

int32_t purge_f(cmdContextT *context, void *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return pkiCmdSucceeded(context, pkiCmdActionPurge(context->handle));
}

}  // namespace

int32_t pkiCmdSecure(cmdContextT *context, int32_t (*body)(cmdContextT *context, void *argument))
{
    context->module = PKI_MODULE_ID;
    return userSecurityCmdPasswordPrompt(context, nullptr, body);
}

int32_t pkiCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const pkiCmdParamsT *params = pkiCmdParams(context);
    const uint32_t handle = context->handle;
    if (pkiCmdSeen(params, PKI_P_CERTIFICATE))
        return static_cast<int32_t>(params->certificateGiven != 0
                                        ? pkiCmdActionShowCertificate(handle, params->certificate)
                                        : pkiCmdActionShowCertificateAll(handle));
    if (pkiCmdSeen(params, PKI_P_CRL))
        return static_cast<int32_t>(params->crlGiven != 0 ? pkiCmdActionShowCrl(handle, params->crl)
                                                          : pkiCmdActionShowCrlAll(handle));
    if (pkiCmdSeen(params, PKI_P_LDAPREPOSITORY))
        return static_cast<int32_t>(pkiCmdActionShowLdapRepositoryAll(handle));
    if (pkiCmdSeen(params, PKI_P_ENROLLMENTREQUEST))
        return static_cast<int32_t>(params->enrollmentGiven != 0
                                        ? pkiCmdActionShowEnrollmentRequest(handle, params->enrollment)
                                        : pkiCmdActionShowEnrollmentRequestAll(handle));
    if (pkiCmdSeen(params, PKI_P_KEYUPDATEREQUEST))
        return static_cast<int32_t>(params->keyUpdateGiven != 0
                                        ? pkiCmdActionShowKeyUpdateRequest(handle, params->keyUpdate)
                                        : pkiCmdActionShowKeyUpdateRequestAll(handle));
    if (pkiCmdSeen(params, PKI_P_VALIDATIONREQUEST)) {
        crtvuShowRequest(handle, params->validationGiven != 0 ? params->validationRequest : 0);
        return 1;
    }
    if (pkiCmdSeen(params, PKI_P_COUNTERS))
        return static_cast<int32_t>(pkiCmdActionShowCounters(handle));
    return static_cast<int32_t>(pkiCmdActionShowGlobalParameters(handle));
}

int32_t pkiCmdSet(cmdContextT *context, const utlCmdRecordT *) { return pkiCmdSecure(context, set_f); }
int32_t pkiCmdDelete(cmdContextT *context, const utlCmdRecordT *) { return pkiCmdSecure(context, delete_f); }
int32_t pkiCmdDestroy(cmdContextT *context, const utlCmdRecordT *) { return pkiCmdSecure(context, destroy_f); }
int32_t pkiCmdEnable(cmdContextT *context, const utlCmdRecordT *) { return pkiCmdSecure(context, enable_f); }
int32_t pkiCmdDisable(cmdContextT *context, const utlCmdRecordT *) { return pkiCmdSecure(context, disable_f); }
int32_t pkiCmdPurge(cmdContextT *context, const utlCmdRecordT *) { return pkiCmdSecure(context, purge_f); }
