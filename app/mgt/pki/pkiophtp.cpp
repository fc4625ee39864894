// PKI operations over HTTP: the start (URL, direct or through a proxy), the
// name look-up of the server, the GET through the HTTP client, and the
// abandon. The client's events are handled in pkiophtp_event.cpp.
#include "pki.h"
#include "pkiopint.h"
#include "utlfree.h"
#include "utlsprint.h"
#include "utlstr.h"

utlListT pkiophtpList_g = nullptr;

namespace {

utlFreeListT records_f;

uint32_t idMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const pkiophtpRequestT *>(item)->operationId == key ? UTL_LIST_MATCH : 0;
}

// A failed start: the record goes, nothing is delivered, the id is not
// given back.
uint32_t startFail_f(pkiophtpRequestT *request)
{
    utlListFindRemove(pkiophtpList_g, reinterpret_cast<uintptr_t>(request));
    pkiophtpRequestFree(request);
    return 0;
}

bool addressUsable_f(const pkiLocationT &location)
{
    return (location.addressType == PKI_ADDR_IPV4 && location.address.ipv4 != 0) ||
           (location.addressType == PKI_ADDR_NAME && location.address.text[0] != '\0');
}

// The URL of the GET: the path alone to the server itself, the absolute
// URL to a proxy. 0 when the object's address cannot be written or the URL
// is longer than the client sends.
uint32_t urlBuild_f(pkiophtpRequestT *request, bool viaProxy)
{
    // Room for the longest URL a location can give, so that a long one is
    // seen as long instead of being cut.
    char url[2 * PKI_LOCATION_ADDRESS_SIZE + 32];
    uint32_t length = 0;
    const pkiLocationT &object = request->location;
    if (viaProxy) {
        if (object.addressType == PKI_ADDR_NAME)
            length = utlSnprint(url, sizeof url, "http://%s", object.address.text);
        else if (object.addressType == PKI_ADDR_IPV4)
            length = utlSnprint(url, sizeof url, "http://%I", object.address.ipv4, 0);
        else {
            pkiophtpTrace("\r\npkiOPHttpStart: invalid object address type");
            return 0;
        }
        if (object.port != 0)
            length += utlSnprint(url + length, sizeof url - length, ":%u", object.port);
    }
    length += utlSnprint(url + length, sizeof url - length, "/%s", object.string);
    if (length > PKI_OP_URL_MAX)
        return 0;
    utlStrCpy(request->url, url);
    return 1;
}

}  // namespace

pkiophtpRequestT *pkiophtpFindById(uint32_t operationId)
{
    if (pkiophtpList_g == nullptr)
        return nullptr;
    return reinterpret_cast<pkiophtpRequestT *>(utlListFindByFunc(pkiophtpList_g, operationId, idMatch_f));
}

// The record carries the location's password: cleared before it goes back.
void pkiophtpRequestFree(pkiophtpRequestT *request)
{
    if (request->object != nullptr)
        monoAppBufferChainFree(request->object);
    utlMemZero(request, sizeof *request);
    utlFreeListPut(&records_f, request);
}

void pkiOPHttpInit()
{
    if (records_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreateBounded(&records_f, sizeof(pkiophtpRequestT));
    if (pkiophtpList_g == nullptr)
        pkiophtpList_g = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    while (auto *request = reinterpret_cast<pkiophtpRequestT *>(utlListRemoveFirst(pkiophtpList_g)))
        pkiophtpRequestFree(request);
    pkiopIdReset();
}

uint32_t pkiophtpInitiateHttpRequest(pkiophtpRequestT *request)
{
    if (request->serverAddress == 0)
        return 0;
    if (request->serverPort == 0)
        request->serverPort = PKI_OP_HTTP_PORT_DEFAULT;
    httpClientSessionT *session = nullptr;
    const uint32_t result =
        pkiopTransports_g.httpGet(request->url, &request->serverAddress, request->serverPort, request->location.user,
                                  request->location.password, pkiOPHttpCallback, 0, &session);
    if (result != HTTP_CLIENT_OK || session == nullptr)
        return 0;
    request->session = session;
    return 1;
}

uint32_t pkiOPHttpStart(uint32_t *operationId, uint32_t objectType, const pkiLocationT *location,
                        const pkiLocationT *proxy)
{
    if (operationId == nullptr || location == nullptr)
        return 0;
    const uint32_t id = pkiopIdTake();
    auto *request = static_cast<pkiophtpRequestT *>(utlFreeListGetZeroed(&records_f));
    if (request == nullptr)
        return 0;
    request->operationId = id;
    request->objectType = objectType;
    request->location = *location;
    if (proxy != nullptr)
        request->proxy = *proxy;
    utlListAddTail(pkiophtpList_g, reinterpret_cast<uintptr_t>(request));

    if (location->type != PKI_LOCATION_HTTP) {
        pkiophtpTrace("\r\npkiOPHttpStart: invalid locPt->type");
        return startFail_f(request);
    }
    const bool viaProxy = request->proxy.addressType != PKI_ADDR_NONE;
    if (!viaProxy && !addressUsable_f(request->location)) {
        pkiophtpTrace("\r\npkiOPHttpStart: invalid address for server/proxy connect");
        return startFail_f(request);
    }
    if (urlBuild_f(request, viaProxy) == 0)
        return startFail_f(request);
    const pkiLocationT &connect = viaProxy ? request->proxy : request->location;

    switch (connect.addressType) {
    case PKI_ADDR_NAME: {
        if (connect.address.text[0] == '\0') {
            pkiophtpTrace("\r\npkiOPHttpStart: invalid address for server/proxy connect");
            return startFail_f(request);
        }
        request->serverPort = connect.port;
        if (pkiopTransports_g.dnsServerGet() == 0) {
            pkiophtpTrace("\r\npkiOPHttpStart: No IP nameserver is defined");
            return startFail_f(request);
        }
        if (pkiopResolve(&request->lookup, id, connect.address.text, pkiophtpDNSCallback) == 0) {
            pkiophtpTrace("\r\npkiOPHttpStart: UDP failure when resolving domain name");
            return startFail_f(request);
        }
        if (request->lookup.answered != 0) {
            request->serverAddress = request->lookup.address;
            if (request->serverAddress == 0) {
                pkiophtpTrace("\r\npkiophtpDNSCallback: no result from DNS");
                return startFail_f(request);
            }
            if (pkiophtpInitiateHttpRequest(request) == 0) {
                pkiophtpTrace("\r\npkiophtpDNSCallback: pkiophtpInitiateHttpRequest failed");
                return startFail_f(request);
            }
        }
        *operationId = id;
        return 1;
    }
    case PKI_ADDR_IPV4:
        if (connect.address.ipv4 == 0) {
            pkiophtpTrace("\r\npkiOPHttpStart: invalid address for server/proxy connect");
            return startFail_f(request);
        }
        request->serverAddress = connect.address.ipv4;
        request->serverPort = connect.port;
        if (pkiophtpInitiateHttpRequest(request) == 0) {
            pkiophtpTrace("\r\npkiOPHttpStart: failed to initiate request");
            return startFail_f(request);
        }
        pkiophtpTrace("\r\npkiOPHttpStart: initiated PKI request %u", id);
        *operationId = id;
        return 1;
    default:
        pkiophtpTrace("\r\npkiOPHttpStart: invalid Location->addressType for server/proxy");
        return startFail_f(request);
    }
}

void pkiophtpDNSCallback(const ipDnsResultT *result)
{
    pkiophtpRequestT *request = pkiophtpFindById(result->handle);
    if (request == nullptr) {
        pkiophtpTrace("\r\npkiophtpDNSCallback:Did not find Request Info");
        return;
    }
    uint32_t address = 0;
    if (pkiopLookupAnswer(&request->lookup, result, &address) != 0)
        return;
    pkiophtpTrace("\r\npkiophtpDNSCallback entered");
    if (address == 0) {
        pkiophtpTrace("\r\npkiophtpDNSCallback: no result from DNS");
        pkiophtpFail(request);
        return;
    }
    request->serverAddress = address;
    if (pkiophtpInitiateHttpRequest(request) == 0) {
        pkiophtpTrace("\r\npkiophtpDNSCallback: pkiophtpInitiateHttpRequest failed");
        pkiophtpFail(request);
    }
}

void pkiophtpFail(pkiophtpRequestT *request)
{
    // Off the list before the delivery, so that whatever the receiver
    // starts or abandons meanwhile cannot reach this record.
    utlListFindRemove(pkiophtpList_g, reinterpret_cast<uintptr_t>(request));
    pkiOPResultDeliver(request->operationId, PKI_OP_STATUS_FAILED, request->objectType, nullptr, nullptr);
    pkiophtpRequestFree(request);
}

uint32_t pkiOPHttpAbandon(uint32_t operationId)
{
    pkiophtpRequestT *request = pkiophtpFindById(operationId);
    if (request == nullptr) {
        pkiophtpTrace("\r\npkiOPHttpAbandon: There is no request with ID %u", operationId);
        return 0;
    }
    pkiophtpTrace("\r\npkiOPHttpAbandon: Abandoning PKI Request %u", operationId);
    // Unlisted first: the client's CLOSED event for this session then finds
    // no request, and nothing is delivered for an abandoned operation.
    utlListFindRemove(pkiophtpList_g, reinterpret_cast<uintptr_t>(request));
    if (request->session != nullptr)
        pkiopTransports_g.httpClose(request->session);
    pkiophtpRequestFree(request);
    return 1;
}

uint32_t pkiOPHttpCount() { return pkiophtpList_g == nullptr ? 0 : utlListCountGet(pkiophtpList_g); }
