// Stand-ins for the clients under the PKI operations (resolver, HTTP client,
// LDAP client) and recorders in place of the databases the retrieval units
// report to, on the PKI component harness. Each test plays the servers by
// calling the operations' callbacks as the clients would. Objects handed to
// the recorders are read and freed at once, so that a leak shows as pool
// buffers missing at the end of a test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mono.h"
#include "pki.h"
#include "pki_unit.h"
#include "pkicrlru.h"
#include "pkicrtru.h"
#include "pkicrtvg.h"
#include "pkiop.h"
#include "pkiopint.h"
#include "pkioplrd.h"
#include "pkiruint.h"

namespace pkiop_fake {

// One object as a recorder saw it.
struct objectT {
    bool present = false;
    std::string bytes;
    uint32_t totalLength = 0;
    uint32_t buffers = 0;
};

inline objectT take(switchPktT *chain)
{
    objectT object;
    if (chain == nullptr)
        return object;
    object.present = true;
    object.totalLength = chain->totalLength;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer) {
        object.bytes.append(reinterpret_cast<const char *>(buffer->data), buffer->length);
        ++object.buffers;
    }
    monoAppBufferChainFree(chain);
    return object;
}

// The bytes as a chain of pool buffers of at most `piece` bytes each.
inline switchPktT *chain(const std::string &bytes, uint32_t piece = 1000)
{
    switchPktT *first = nullptr;
    switchPktT *last = nullptr;
    uint32_t at = 0;
    do {
        auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
        *buffer = {};
        buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
        const uint32_t count = std::min<uint32_t>(piece, static_cast<uint32_t>(bytes.size()) - at);
        std::memcpy(buffer->data, bytes.data() + at, count);
        buffer->length = static_cast<uint16_t>(count);
        at += count;
        if (first == nullptr)
            first = buffer;
        else
            last->nextBuffer = buffer;
        last = buffer;
    } while (at < bytes.size());
    first->totalLength = static_cast<uint32_t>(bytes.size());
    return first;
}

struct lookupT {
    uint32_t handle;
    uint32_t module;
    std::string name;
    ipDnsCallbackT callback;
};
struct getT {
    std::string url;
    uint32_t address;
    uint32_t port;
    std::string user;
    std::string password;
    httpClientSessionT *session;
};
struct ldapT {
    uint32_t id;
    uint32_t operation;
    uint32_t address;
    uint32_t port;
    std::string bindName;
    std::string password;
    std::string base;
    int32_t scopeOrAttribute;
    std::string filter;
    uint32_t attribute;
};
struct crlT {
    uint32_t event;
    objectT object;
    std::string name;
};
struct certT {
    uint32_t requester;
    uint32_t requesterId;
    uint32_t result;
    objectT object;
    std::string name;
    pkiLocationT location;
    bool proxyGiven;
    uint32_t type;
};
struct candidateT {
    uint32_t requestId;
    uint32_t flags;
    objectT object;
    std::string name;
    pkiLocationT location;
    uint32_t type;
};

// How the resolver answers a look-up.
enum class dnsT { LATER, CACHE_HIT, CACHE_MISS, REFUSE };

struct stateT {
    uint32_t nameServer = 0xC6120235;  // 198.18.2.53
    dnsT dns = dnsT::LATER;
    uint32_t cacheAddress = 0;
    std::vector<lookupT> lookups;
    uint32_t httpAnswer = HTTP_CLIENT_OK;
    std::vector<getT> gets;
    std::vector<httpClientSessionT *> closed;
    uint32_t ldapAnswer = 0;
    uint32_t nextLdapId = 1;
    std::vector<ldapT> ldaps;
    std::vector<uint32_t> ldapAbandoned;
    std::vector<crlT> crls;
    std::vector<certT> certs;
    uint32_t certAnswer = 0;
    std::vector<candidateT> candidates;
};
inline stateT state;

inline void dnsAnswer(const lookupT &lookup, uint32_t address)
{
    ipDnsResultT result{};
    result.handle = lookup.handle;
    result.module = lookup.module;
    result.status = address != 0 ? IP_DNS_STATUS_IPV4_OK : IP_DNS_STATUS_IPV4_FAILED;
    result.ipv4 = address;
    lookup.callback(&result);
}

inline uint32_t dnsServerGet() { return state.nameServer; }
inline uint32_t dnsResolve(const ipDnsRequestT *request)
{
    if (state.dns == dnsT::REFUSE)
        return 0;
    const lookupT lookup{request->handle, request->module, request->name, request->callback};
    state.lookups.push_back(lookup);
    if (state.dns == dnsT::CACHE_HIT)
        dnsAnswer(lookup, state.cacheAddress);
    else if (state.dns == dnsT::CACHE_MISS)
        dnsAnswer(lookup, 0);
    return 1;
}
inline uint32_t httpGet(const char *path, const uint32_t *serverAddress, uint32_t port, const char *userName,
                        const char *password, httpClientCallbackT, uint32_t, httpClientSessionT **session)
{
    if (state.httpAnswer != HTTP_CLIENT_OK)
        return state.httpAnswer;
    *session = reinterpret_cast<httpClientSessionT *>(0x1000 + 0x10 * (state.gets.size() + 1));
    state.gets.push_back({path, *serverAddress, port, userName, password, *session});
    return HTTP_CLIENT_OK;
}
inline uint32_t httpClose(httpClientSessionT *session)
{
    state.closed.push_back(session);
    // The client tells of the close; the operation must no longer hear it.
    pkiOPHttpCallback(session, HTTP_CLIENT_REASON_CLOSED, 0);
    return HTTP_CLIENT_OK;
}
inline std::string text(const char *value) { return value == nullptr ? "" : value; }
inline uint32_t ldapRequest(uint32_t *requestId, uint32_t, uint32_t operation, const ldapRequestParamsT *params,
                            ldapCallbackT)
{
    if (state.ldapAnswer != 0)
        return state.ldapAnswer;
    *requestId = state.nextLdapId++;
    state.ldaps.push_back({*requestId, operation, params->serverAddress, params->serverPort, text(params->bindName),
                           text(params->password), text(params->baseObject), params->scopeOrAttribute,
                           text(params->filter), params->attribute});
    return 0;
}
inline uint32_t ldapAbandon(uint32_t requestId)
{
    state.ldapAbandoned.push_back(requestId);
    return 0;
}

// The LDAP client's calls for a request: an entry with the value, and the end.
inline void ldapEntry(uint32_t requestId, const std::string &value)
{
    ldapResultInfoT info{};
    info.requestId = requestId;
    info.operation = LDAP_OP_SEARCH_ENTRY;
    info.resultCode = LDAP_RC_MORE_RESULTS;
    info.value = chain(value);
    pkiOPLdapCallback(&info);
    // A value the operation left in the record is the client's to free.
    if (info.value != nullptr)
        monoAppBufferChainFree(info.value);
}
inline void ldapDone(uint32_t requestId, uint32_t code = LDAP_RC_SUCCESS)
{
    ldapResultInfoT info{};
    info.requestId = requestId;
    info.operation = LDAP_OP_SEARCH_DONE;
    info.resultCode = code;
    pkiOPLdapCallback(&info);
}

inline void crliRetrieved(uint32_t event, switchPktT *object, const char *name)
{
    state.crls.push_back({event, take(object), name});
}
inline uint32_t certRetrieved(uint32_t requester, uint32_t requesterId, uint32_t result, switchPktT *data,
                              const char *name, const pkiLocationT *location, const pkiLocationT *proxy, uint32_t type,
                              uint32_t, uintptr_t)
{
    state.certs.push_back({requester, requesterId, result, take(data), name, *location, proxy != nullptr, type});
    return state.certAnswer;
}
inline void candidateRetrieved(uint32_t requestId, uint32_t flags, switchPktT *object, const char *name,
                               const pkiLocationT *location, uint32_t type)
{
    state.candidates.push_back({requestId, flags, take(object), name, *location, type});
}

// Locations as the commands make them.
inline pkiLocationT ipv4(uint32_t type, uint32_t address, uint32_t port, const std::string &string)
{
    pkiLocationT location{};
    location.type = type;
    location.addressType = PKI_ADDR_IPV4;
    location.address.ipv4 = address;
    location.port = port;
    std::snprintf(location.string, sizeof location.string, "%s", string.c_str());
    return location;
}
inline pkiLocationT named(uint32_t type, const std::string &host, uint32_t port, const std::string &string)
{
    pkiLocationT location{};
    location.type = type;
    location.addressType = PKI_ADDR_NAME;
    std::snprintf(location.address.text, sizeof location.address.text, "%s", host.c_str());
    location.port = port;
    std::snprintf(location.string, sizeof location.string, "%s", string.c_str());
    return location;
}
inline pkiLocationT file(const std::string &name)
{
    pkiLocationT location{};
    location.type = PKI_LOCATION_FILE;
    std::snprintf(location.string, sizeof location.string, "%s", name.c_str());
    return location;
}

}  // namespace pkiop_fake

// The harness with the stand-ins in place; every operation, retrieval and
// buffer must be gone again when a test ends.
class pkiopTest : public pkiUnitTest {
protected:
    void SetUp() override
    {
        pkiUnitTest::SetUp();
        pkiop_fake::state = {};
        pkiopTransports_g = {pkiop_fake::dnsServerGet, pkiop_fake::dnsResolve, pkiop_fake::httpGet,
                             pkiop_fake::httpClose,    pkiop_fake::ldapRequest, pkiop_fake::ldapAbandon,
                             ldapResultText};
        pkiRuReceivers_g = {pkiop_fake::crliRetrieved, pkiop_fake::certRetrieved, pkiop_fake::candidateRetrieved};
        crlruInit();
        crtruInit();
        freeBuffers_ = monoAppBufferFreeCountGet();
    }
    void TearDown() override
    {
        EXPECT_EQ(pkiOPHttpCount(), 0u) << "an HTTP operation left running";
        EXPECT_EQ(pkiOPLdapCount(), 0u) << "an LDAP operation left running";
        EXPECT_EQ(crlruPendingCount(), 0u) << "a CRL retrieval left pending";
        EXPECT_EQ(utlListCountGet(pkiCrtruList_g), 0u) << "a certificate retrieval left pending";
        pkiOPHttpInit();
        pkiOPLdapInit();
        crlruInit();
        crtruInit();
        pkioplrdDeleteAll();
        Output(CONSOLE);
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBuffers_) << "pool buffers not given back";
        pkiopTransports_g = pkiopTransportsReal_g;
        pkiRuReceivers_g = pkiRuReceiversReal_g;
        pkiGlobalParams_g.debugMask = 0;
        pkiUnitTest::TearDown();
    }

    uint32_t freeBuffers_ = 0;
};
