// PKI operations over LDAP: the start of a read of one entry or of a search
// over the LDAP repositories, the name look-up of the directory server, the
// request to the LDAP client, and the abandon. The client's results are
// handled in pkiopldp_event.cpp.
#include "pki.h"
#include "pkiopint.h"
#include "pkioplrd.h"
#include "utlfree.h"
#include "utlstr.h"

utlListT pkiopldpList_g = nullptr;

namespace {

utlFreeListT records_f;

uint32_t idMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const pkiopldpRequestT *>(item)->operationId == key ? UTL_LIST_MATCH : 0;
}

// The LDAP client hands out an id again only once the request that had it
// is gone, its end told to its caller: an operation still holding the id
// missed that end, is over, and ends as failed, so that the new request's
// results never reach it.
void staleEnd_f(const pkiopldpRequestT *fresh)
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, pkiopldpList_g);
    while (auto *request = reinterpret_cast<pkiopldpRequestT *>(utlListIterNext(&iterator))) {
        if (request != fresh && request->ldapRequestId == fresh->ldapRequestId) {
            request->ldapRequestId = 0;
            pkiopldpTrace("\r\npkiOPLdapCallback: LDAP module indicates failure: %s",
                          pkiopTransports_g.ldapText(LDAP_RC_INVALID_REQUEST));
            pkiopldpFail(request);
            return;
        }
    }
}

uint32_t startFail_f(pkiopldpRequestT *request)
{
    utlListFindRemove(pkiopldpList_g, reinterpret_cast<uintptr_t>(request));
    pkiopldpRequestFree(request);
    return 0;
}

struct attributeMapT {
    uint32_t objectType;
    uint32_t attribute;
};
constexpr attributeMapT attributes_f[] = {
    {PKI_OP_OBJECT_EE_CERT, LDAP_ATTR_USER_CERTIFICATE},
    {PKI_OP_OBJECT_CA_CERT, LDAP_ATTR_CA_CERTIFICATE},
    {PKI_OP_OBJECT_CRL, LDAP_ATTR_CRL},
    {PKI_OP_OBJECT_ARL, LDAP_ATTR_ARL},
};

}  // namespace

uint32_t pkiopldpAttributeOf(uint32_t objectType, uint32_t *attribute)
{
    for (const attributeMapT &entry : attributes_f) {
        if (entry.objectType == objectType) {
            *attribute = entry.attribute;
            return 1;
        }
    }
    return 0;
}

uint32_t pkiopldpObjectTypeOf(uint32_t attribute)
{
    for (const attributeMapT &entry : attributes_f)
        if (entry.attribute == attribute)
            return entry.objectType;
    return 0;
}

pkiopldpRequestT *pkiopldpFindById(uint32_t operationId)
{
    if (pkiopldpList_g == nullptr)
        return nullptr;
    return reinterpret_cast<pkiopldpRequestT *>(utlListFindByFunc(pkiopldpList_g, operationId, idMatch_f));
}

// The record carries bind passwords: cleared before it goes back.
void pkiopldpRequestFree(pkiopldpRequestT *request)
{
    utlMemZero(request, sizeof *request);
    utlFreeListPut(&records_f, request);
}

void pkiOPLdapInit()
{
    if (records_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreateBounded(&records_f, sizeof(pkiopldpRequestT));
    if (pkiopldpList_g == nullptr)
        pkiopldpList_g = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    while (auto *request = reinterpret_cast<pkiopldpRequestT *>(utlListRemoveFirst(pkiopldpList_g)))
        pkiopldpRequestFree(request);
    pkiopIdReset();
}

uint32_t pkiopldpInitiateLdapRequest(pkiopldpRequestT *request)
{
    if (request->serverAddress == 0)
        return 0;
    ldapRequestParamsT params{};
    params.serverAddress = request->serverAddress;
    uint32_t operation = 0;
    switch (request->location.type) {
    case PKI_LOCATION_ANYLDAP:
        operation = LDAP_OPERATION_SEARCH;
        params.serverPort = request->repository.port != 0 ? request->repository.port : PKI_OP_LDAP_PORT_DEFAULT;
        params.bindName = request->repository.user;
        params.password = request->repository.password;
        params.baseObject = request->location.string;
        params.scopeOrAttribute = LDAP_SCOPE_BASE;
        params.filter = request->filter;
        params.attribute = request->attribute;
        pkiopldpTrace("\r\npkiopldpInitiateLdapRequest: Submitting Ldap Request: \r\n    Type = PKI Search Request");
        break;
    case PKI_LOCATION_LDAP:
        operation = LDAP_OPERATION_READ;
        params.serverPort = request->location.port != 0 ? request->location.port : PKI_OP_LDAP_PORT_DEFAULT;
        params.bindName = request->location.user;
        params.password = request->location.password;
        params.baseObject = request->location.string;
        params.scopeOrAttribute = static_cast<int32_t>(request->attribute);
        pkiopldpTrace("\r\npkiopldpInitiateLdapRequest: Submitting Ldap Request: \r\n    Type = PKI Read Request");
        break;
    default:
        return 0;
    }
    request->serverPort = params.serverPort;
    const uint32_t code =
        pkiopTransports_g.ldapRequest(&request->ldapRequestId, LDAP_SCHEMA_PKI, operation, &params, pkiOPLdapCallback);
    if (code != 0) {
        request->ldapRequestId = 0;
        pkiopldpTrace("\r\npkiopldpInitiateLdapRequest: LDAP Module reports failure: %s ",
                      pkiopTransports_g.ldapText(code));
        return 0;
    }
    staleEnd_f(request);
    return 1;
}

uint32_t pkiopldpConnect(pkiopldpRequestT *request, const pkiLocationT &connect)
{
    switch (connect.addressType) {
    case PKI_ADDR_NAME: {
        request->serverPort = connect.port != 0 ? connect.port : PKI_OP_LDAP_PORT_DEFAULT;
        if (pkiopTransports_g.dnsServerGet() == 0)
            return PKI_OPLDP_NO_NAMESERVER;
        request->serverAddress = 0;
        if (pkiopResolve(&request->lookup, request->operationId, connect.address.text, pkiopldpDNSCallback) == 0)
            return PKI_OPLDP_RESOLVE_REFUSED;
        if (request->lookup.answered == 0)
            return PKI_OPLDP_RESOLVING;
        request->serverAddress = request->lookup.address;
        if (request->serverAddress == 0)
            return PKI_OPLDP_NO_ADDRESS;
        return pkiopldpInitiateLdapRequest(request) != 0 ? PKI_OPLDP_STARTED : PKI_OPLDP_INITIATE_FAILED;
    }
    case PKI_ADDR_IPV4:
        request->serverAddress = connect.address.ipv4;
        request->serverPort = connect.port != 0 ? connect.port : PKI_OP_LDAP_PORT_DEFAULT;
        return pkiopldpInitiateLdapRequest(request) != 0 ? PKI_OPLDP_STARTED : PKI_OPLDP_INITIATE_FAILED;
    default:
        request->serverAddress = 0;
        return PKI_OPLDP_NO_ADDRESS_TYPE;
    }
}

uint32_t pkiOPLdapStart(uint32_t *operationId, const pkiLocationT *location, uint32_t objectType)
{
    if (operationId == nullptr || location == nullptr)
        return 0;
    const uint32_t id = pkiopIdTake();
    auto *request = static_cast<pkiopldpRequestT *>(utlFreeListGetZeroed(&records_f));
    if (request == nullptr)
        return 0;
    request->operationId = id;
    utlListAddTail(pkiopldpList_g, reinterpret_cast<uintptr_t>(request));

    if (pkiopldpAttributeOf(objectType, &request->attribute) == 0) {
        pkiopldpTrace("\r\npkiOPLdapStart: invalid objectType");
        return startFail_f(request);
    }
    request->location = *location;
    const pkiLocationT *connect = nullptr;
    if (location->type == PKI_LOCATION_ANYLDAP) {
        request->repositoriesToTry = pkioplrdCount();
        const pkiLocationT *repository = pkioplrdLocationGet(request->repositoriesTried);
        request->repositoriesTried++;
        if (repository == nullptr) {
            pkiopldpTrace("\r\npkiOPLdapStart: failed to retrieve repository information");
            return startFail_f(request);
        }
        request->repository = *repository;
        connect = &request->repository;
    } else if (location->type == PKI_LOCATION_LDAP) {
        connect = &request->location;
    } else {
        pkiopldpTrace("\r\npkiOPLdapStart: invalid locPt->type");
        return startFail_f(request);
    }

    switch (pkiopldpConnect(request, *connect)) {
    case PKI_OPLDP_RESOLVING:
        *operationId = id;
        return 1;
    case PKI_OPLDP_STARTED:
        pkiopldpTrace("\r\npkiOPLdapStart: Ldap Request Started for Request ID %u", id);
        *operationId = id;
        return 1;
    case PKI_OPLDP_NO_NAMESERVER:
        pkiopldpTrace("\r\npkiOPLdapStart: No IP nameserver is defined");
        return startFail_f(request);
    case PKI_OPLDP_RESOLVE_REFUSED:
        pkiopldpTrace("\r\npkiOPLdapStart: UDP failure when resolving domain name");
        return startFail_f(request);
    default:
        pkiopldpTrace("\r\npkiOPLdapStart: Failed to Initiate Ldap Request");
        return startFail_f(request);
    }
}

void pkiopldpDNSCallback(const ipDnsResultT *result)
{
    pkiopldpRequestT *request = pkiopldpFindById(result->handle);
    if (request == nullptr) {
        pkiopldpTrace("\r\npkiopldpDNSCallback:Did not find Request Info");
        return;
    }
    uint32_t address = 0;
    if (pkiopLookupAnswer(&request->lookup, result, &address) != 0)
        return;
    pkiopldpTrace("\r\npkiopldpDNSCallback entered");
    if (address == 0) {
        pkiopldpFail(request);
        return;
    }
    request->serverAddress = address;
    if (pkiopldpInitiateLdapRequest(request) == 0) {
        pkiopldpTrace("\r\npkiopldpDNSCallback: pkiopldpInitiateLdapRequest failed");
        pkiopldpFail(request);
    }
}

void pkiopldpFail(pkiopldpRequestT *request)
{
    utlListFindRemove(pkiopldpList_g, reinterpret_cast<uintptr_t>(request));
    pkiOPResultDeliver(request->operationId, PKI_OP_STATUS_FAILED, pkiopldpObjectTypeOf(request->attribute), nullptr,
                       nullptr);
    pkiopldpRequestFree(request);
}

uint32_t pkiOPLdapAbandon(uint32_t operationId)
{
    pkiopldpRequestT *request = pkiopldpFindById(operationId);
    if (request == nullptr) {
        pkiopldpTrace("\r\npkiOPLdapAbandon:Did not find Request Info");
        return 0;
    }
    pkiopldpTrace("\r\npkiOPLdapAbandon: Abandoning Request #%u", operationId);
    utlListFindRemove(pkiopldpList_g, reinterpret_cast<uintptr_t>(request));
    if (request->ldapRequestId != 0)
        pkiopTransports_g.ldapAbandon(request->ldapRequestId);
    pkiopldpRequestFree(request);
    return 1;
}

uint32_t pkiOPLdapCount() { return pkiopldpList_g == nullptr ? 0 : utlListCountGet(pkiopldpList_g); }
