// PKI operations over LDAP: the LDAP client's results. Each entry found is
// delivered at once; a search that ends on one repository moves on to the
// next; the end of the last one, or of a read, finishes the operation.
#include "pki.h"
#include "pkiopint.h"
#include "pkioplrd.h"

namespace {

uint32_t ldapIdMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const pkiopldpRequestT *>(item)->ldapRequestId == key ? UTL_LIST_MATCH : 0;
}

void finish_f(pkiopldpRequestT *request)
{
    utlListFindRemove(pkiopldpList_g, reinterpret_cast<uintptr_t>(request));
    pkiOPResultDeliver(request->operationId, PKI_OP_STATUS_DONE, pkiopldpObjectTypeOf(request->attribute), nullptr,
                       nullptr);
    pkiopldpRequestFree(request);
}

void entryFound_f(pkiopldpRequestT *request, ldapResultInfoT *info)
{
    switchPktT *value = info->value;
    if (value == nullptr)
        return;
    info->value = nullptr;
    // The receiver may abandon this operation: what it is handed is a copy.
    const bool search = request->location.type == PKI_LOCATION_ANYLDAP;
    const pkiLocationT found = request->repository;
    pkiOPResultDeliver(request->operationId, PKI_OP_STATUS_OBJECT, pkiopldpObjectTypeOf(request->attribute), value,
                       search ? &found : nullptr);
}

// One repository has answered in full: the next one, or the end.
void searchDone_f(pkiopldpRequestT *request)
{
    request->ldapRequestId = 0;
    if (request->repositoriesTried >= request->repositoriesToTry) {
        finish_f(request);
        return;
    }
    const pkiLocationT *repository = pkioplrdLocationGet(request->repositoriesTried);
    request->repositoriesTried++;
    if (repository == nullptr) {
        pkiopldpTrace("\r\npkiOPLdapCallback: failed to retrieve repository information");
        pkiopldpFail(request);
        return;
    }
    request->repository = *repository;
    switch (pkiopldpConnect(request, request->repository)) {
    case PKI_OPLDP_STARTED:
    case PKI_OPLDP_RESOLVING:
        return;
    case PKI_OPLDP_NO_ADDRESS_TYPE:
        finish_f(request);
        return;
    case PKI_OPLDP_INITIATE_FAILED:
        pkiopldpTrace("\r\npkiOPLdapCallback: pkiopldpInitiateLdapRequest failed");
        pkiopldpFail(request);
        return;
    default:
        pkiopldpFail(request);
        return;
    }
}

}  // namespace

void pkiOPLdapCallback(ldapResultInfoT *info)
{
    if (info == nullptr)
        return;
    auto *request = info->requestId == 0 || pkiopldpList_g == nullptr
                        ? nullptr
                        : reinterpret_cast<pkiopldpRequestT *>(
                              utlListFindByFunc(pkiopldpList_g, info->requestId, ldapIdMatch_f));
    if (request == nullptr) {
        pkiopldpTrace("\r\npkiOPLdapCallback:Did not find pkiRequest with this ldapRequestID");
        return;
    }
    if (info->operation == LDAP_OP_SEARCH_ENTRY && info->resultCode == LDAP_RC_MORE_RESULTS) {
        entryFound_f(request, info);
        return;
    }
    if (info->operation == LDAP_OP_SEARCH_DONE && info->resultCode == LDAP_RC_SUCCESS) {
        searchDone_f(request);
        return;
    }
    pkiopldpTrace("\r\npkiOPLdapCallback: LDAP module indicates failure: %s",
                  pkiopTransports_g.ldapText(info->resultCode));
    pkiopldpFail(request);
}
