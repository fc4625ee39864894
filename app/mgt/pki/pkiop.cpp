// PKI operations: the start and abandon that pick the transport by location
// type, the delivery of results to the retrieval units, and the operation
// ids both transports share.
#include "pki.h"
#include "pkicrlru.h"
#include "pkicrtru.h"
#include "pkiopint.h"

namespace {

uint32_t nextOperationId_f = 0;

bool idInUse_f(uint32_t id) { return pkiophtpFindById(id) != nullptr || pkiopldpFindById(id) != nullptr; }

}  // namespace

const pkiopTransportsT pkiopTransportsReal_g = {
    ipgDnsServerGet, ipDnsResolve, httpClientGet, httpClientClose, ldap_Request, ldap_AbandonRequest, ldapResultText,
};
pkiopTransportsT pkiopTransports_g = pkiopTransportsReal_g;

uint32_t pkiopIdTake()
{
    // At most one value per running operation is skipped, so this ends.
    uint32_t id = nextOperationId_f++;
    while (idInUse_f(id))
        id = nextOperationId_f++;
    return id;
}

void pkiopIdReset() { nextOperationId_f = 0; }

uint32_t pkiopResolve(pkiopLookupT *lookup, uint32_t operationId, const char *name, ipDnsCallbackT callback)
{
    *lookup = {};
    ipDnsRequestT request{};
    request.handle = operationId;
    request.module = PKI_MODULE_ID;
    request.callback = callback;
    request.kind = IP_DNS_KIND_NAME;
    request.queryType = IP_DNS_TYPE_A;
    request.name = name;
    request.family = IP_DNS_FAMILY_IPV4;
    lookup->inResolver = 1;
    const uint32_t accepted = pkiopTransports_g.dnsResolve(&request);
    lookup->inResolver = 0;
    return accepted;
}

uint32_t pkiopLookupAnswer(pkiopLookupT *lookup, const ipDnsResultT *result, uint32_t *address)
{
    *address = result->status == IP_DNS_STATUS_IPV4_OK ? result->ipv4 : 0;
    if (lookup->inResolver == 0)
        return 0;
    lookup->answered = 1;
    lookup->address = *address;
    return 1;
}

uint32_t pkiOPStart(uint32_t *operationId, uint32_t objectType, const pkiLocationT *location,
                    const pkiLocationT *proxy)
{
    if (location == nullptr)
        return 0;
    switch (location->type) {
    case PKI_LOCATION_LDAP:
    case PKI_LOCATION_ANYLDAP:
        return pkiOPLdapStart(operationId, location, objectType);
    case PKI_LOCATION_HTTP:
        return pkiOPHttpStart(operationId, objectType, location, proxy);
    default:
        return 0;
    }
}

void pkiOPAbandon(uint32_t operationId, uint32_t locationType)
{
    switch (locationType) {
    case PKI_LOCATION_LDAP:
    case PKI_LOCATION_ANYLDAP:
        pkiOPLdapAbandon(operationId);
        return;
    case PKI_LOCATION_HTTP:
        pkiOPHttpAbandon(operationId);
        return;
    default:
        return;
    }
}

void pkiOPResultDeliver(uint32_t operationId, uint32_t status, uint32_t objectType, switchPktT *object,
                        const pkiLocationT *found)
{
    switch (objectType) {
    case PKI_OP_OBJECT_EE_CERT:
    case PKI_OP_OBJECT_CA_CERT:
        crtruRetrieved(operationId, status, object, found);
        return;
    case PKI_OP_OBJECT_CRL:
        crlruRetrieved(operationId, status, object, found);
        return;
    default:
        if (object != nullptr)
            monoAppBufferChainFree(object);
        return;
    }
}
