// PKI operations over HTTP, started through the CRL and certificate
// retrieval units, with the resolver and the HTTP client played by the
// test: the GET line and server, name look-ups (also answered from the
// resolver's cache inside the start), the body gathered over several
// events, failures, and abandons.
#include <gtest/gtest.h>

#include "pkiop_fake.h"

using namespace pkiop_fake;

namespace {

constexpr uint32_t SERVER = 0xC6120205;  // 198.18.2.5
constexpr uint32_t PROXY = 0xC6120209;   // 198.18.2.9

class pkiophtpTest : public pkiopTest {
protected:
    // The operation's last GET.
    static const getT &Get()
    {
        EXPECT_FALSE(state.gets.empty());
        return state.gets.back();
    }
    static void Event(uint32_t reason, uintptr_t data = 0) { pkiOPHttpCallback(Get().session, reason, data); }
    static void Body(const std::string &bytes, uint32_t piece = 1000)
    {
        Event(HTTP_CLIENT_REASON_BODY, reinterpret_cast<uintptr_t>(chain(bytes, piece)));
    }
};

TEST_F(pkiophtpTest, TheGetCarriesThePathToTheServerAndTheWholeUrlToAProxy)
{
    struct caseT {
        const char *what;
        pkiLocationT location;
        bool proxied;
        pkiLocationT proxy;
        std::string url;
        uint32_t address;
        uint32_t port;
    };
    pkiLocationT proxy = ipv4(PKI_LOCATION_HTTP, PROXY, 3128, "");
    const caseT cases[] = {
        {"port 0 is 80", ipv4(PKI_LOCATION_HTTP, SERVER, 0, "ca/root.crl"), false, {}, "/ca/root.crl", SERVER, 80},
        {"own port", ipv4(PKI_LOCATION_HTTP, SERVER, 8080, "root.crl"), false, {}, "/root.crl", SERVER, 8080},
        {"proxy, object by name and port", named(PKI_LOCATION_HTTP, "ca.test", 8080, "c/root.crl"), true, proxy,
         "http://ca.test:8080/c/root.crl", PROXY, 3128},
        {"proxy, object by address without port", ipv4(PKI_LOCATION_HTTP, SERVER, 0, "root.crl"), true, proxy,
         "http://198.18.2.5/root.crl", PROXY, 3128},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        state.gets.clear();
        pkiLocationT location = c.location;
        std::snprintf(location.user, sizeof location.user, "fetcher");
        std::snprintf(location.password, sizeof location.password, "pw");
        ASSERT_EQ(crlruStart("c", &location, c.proxied ? &c.proxy : nullptr), 1u);
        ASSERT_EQ(state.gets.size(), 1u);
        EXPECT_EQ(Get().url, c.url);
        EXPECT_EQ(Get().address, c.address);
        EXPECT_EQ(Get().port, c.port);
        // The object's credentials go with the GET, also through a proxy.
        EXPECT_EQ(Get().user, "fetcher");
        EXPECT_EQ(Get().password, "pw");
        Event(HTTP_CLIENT_REASON_FAILED);
    }
    EXPECT_EQ(state.crls.size(), 4u);
}

TEST_F(pkiophtpTest, AStartThatCannotGoOnFailsLeavingNothingAndDeliveringNothing)
{
    const std::string longPath(PKI_LOCATION_TEXT_MAX, 'p');
    const std::string longHost(PKI_LOCATION_TEXT_MAX, 'h');
    pkiLocationT proxy = ipv4(PKI_LOCATION_HTTP, PROXY, 3128, "");
    pkiLocationT noAddress = ipv4(PKI_LOCATION_HTTP, SERVER, 0, "a.crl");
    noAddress.addressType = PKI_ADDR_NONE;
    struct caseT {
        const char *what;
        pkiLocationT location;
        const pkiLocationT *proxy;
        dnsT dns;
        uint32_t nameServer;
        uint32_t httpAnswer;
    };
    const caseT cases[] = {
        {"URL over 255 characters", named(PKI_LOCATION_HTTP, longHost, 0, longPath), &proxy, dnsT::LATER, 1,
         HTTP_CLIENT_OK},
        {"no address", noAddress, nullptr, dnsT::LATER, 1, HTTP_CLIENT_OK},
        {"address 0", ipv4(PKI_LOCATION_HTTP, 0, 0, "a.crl"), nullptr, dnsT::LATER, 1, HTTP_CLIENT_OK},
        {"no name server", named(PKI_LOCATION_HTTP, "ca.test", 0, "a.crl"), nullptr, dnsT::LATER, 0,
         HTTP_CLIENT_OK},
        {"look-up refused", named(PKI_LOCATION_HTTP, "ca.test", 0, "a.crl"), nullptr, dnsT::REFUSE, 1,
         HTTP_CLIENT_OK},
        {"name unknown to the cache", named(PKI_LOCATION_HTTP, "ca.test", 0, "a.crl"), nullptr, dnsT::CACHE_MISS, 1,
         HTTP_CLIENT_OK},
        {"connection not opened", ipv4(PKI_LOCATION_HTTP, SERVER, 0, "a.crl"), nullptr, dnsT::LATER, 1,
         HTTP_CLIENT_NOT_OPENED},
    };
    uint32_t failures = 0;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        state.dns = c.dns;
        state.nameServer = c.nameServer;
        state.httpAnswer = c.httpAnswer;
        EXPECT_EQ(crlruStart("c", &c.location, c.proxy), 0u);
        EXPECT_EQ(pkiCrlruCounters_g.startOPStartFail, ++failures);
        EXPECT_EQ(pkiOPHttpCount(), 0u);
        EXPECT_EQ(crlruPendingCount(), 0u);
    }
    EXPECT_TRUE(state.gets.empty());
    EXPECT_TRUE(state.crls.empty());
}

TEST_F(pkiophtpTest, ANameIsLookedUpFirstAndItsAnswerStartsTheGet)
{
    const pkiLocationT location = named(PKI_LOCATION_HTTP, "ca.test", 0, "ca.crl");
    ASSERT_EQ(crlruStart("c", &location, nullptr), 1u);
    ASSERT_EQ(state.lookups.size(), 1u);
    EXPECT_EQ(state.lookups[0].name, "ca.test");
    EXPECT_EQ(state.lookups[0].module, PKI_MODULE_ID);
    EXPECT_TRUE(state.gets.empty());
    dnsAnswer(state.lookups[0], SERVER);
    EXPECT_EQ(Get().address, SERVER);
    EXPECT_EQ(Get().port, 80u);
    EXPECT_EQ(Get().url, "/ca.crl");
    Body("crl");
    Event(HTTP_CLIENT_REASON_DONE);

    // A name the resolver does not know ends the operation as failed.
    ASSERT_EQ(crlruStart("d", &location, nullptr), 1u);
    dnsAnswer(state.lookups.back(), 0);
    ASSERT_EQ(state.crls.size(), 2u);
    EXPECT_EQ(state.crls[0].event, PKI_CRLRU_EVENT_RETRIEVED);
    EXPECT_EQ(state.crls[0].object.bytes, "crl");
    EXPECT_EQ(state.crls[1].event, PKI_CRLRU_EVENT_FAILED);
    EXPECT_EQ(state.crls[1].name, "d");
    EXPECT_EQ(state.gets.size(), 1u);
}

// The resolver may answer from its cache before ipDnsResolve returns: the
// GET then starts inside the start, and the result comes back to the
// request the retrieval unit knows by the id the start gave it.
TEST_F(pkiophtpTest, AnAnswerFromTheResolversCacheInsideTheStartIsNotLost)
{
    state.dns = dnsT::CACHE_HIT;
    state.cacheAddress = SERVER;
    const pkiLocationT location = named(PKI_LOCATION_HTTP, "ca.test", 0, "ca.crl");
    ASSERT_EQ(crlruStart("c", &location, nullptr), 1u);
    ASSERT_EQ(state.gets.size(), 1u);
    EXPECT_EQ(Get().address, SERVER);
    EXPECT_TRUE(state.crls.empty());
    Body("the list");
    Event(HTTP_CLIENT_REASON_DONE);
    ASSERT_EQ(state.crls.size(), 1u);
    EXPECT_EQ(state.crls[0].event, PKI_CRLRU_EVENT_RETRIEVED);
    EXPECT_EQ(state.crls[0].object.bytes, "the list");
    EXPECT_EQ(pkiCrlruCounters_g.retrievedRequestNotExist, 0u);
}

TEST_F(pkiophtpTest, ABodyOverSeveralEventsArrivesAsOneChainWithItsTotal)
{
    const pkiLocationT location = ipv4(PKI_LOCATION_HTTP, SERVER, 0, "big.crl");
    ASSERT_EQ(crlruStart("c", &location, nullptr), 1u);
    std::string body;
    for (uint32_t i = 0; i < 4500; ++i)
        body.push_back(static_cast<char>('a' + i % 26));
    Event(HTTP_CLIENT_REASON_HEADER_OK, HTTP_CLIENT_LENGTH_UNKNOWN);
    Body("");
    Body(body.substr(0, 1500), 700);
    Body(body.substr(1500, 1500));
    Body(body.substr(3000), 1460);
    EXPECT_TRUE(state.crls.empty());
    Event(HTTP_CLIENT_REASON_DONE);
    ASSERT_EQ(state.crls.size(), 1u);
    const objectT &object = state.crls[0].object;
    EXPECT_EQ(object.totalLength, 4500u);
    EXPECT_EQ(object.bytes, body);
    EXPECT_GE(object.buffers, 3u);
}

TEST_F(pkiophtpTest, AnHttpFailureOrAnEmptyBodyEndsTheOperationAsFailed)
{
    const uint32_t events[] = {404, HTTP_CLIENT_REASON_FAILED, HTTP_CLIENT_REASON_OPEN_FAILED,
                               HTTP_CLIENT_REASON_OPEN_CLOSED, HTTP_CLIENT_REASON_DONE};
    const pkiLocationT location = ipv4(PKI_LOCATION_HTTP, SERVER, 0, "a.crl");
    for (const uint32_t event : events) {
        SCOPED_TRACE(event);
        state.crls.clear();
        ASSERT_EQ(crlruStart("c", &location, nullptr), 1u);
        if (event != HTTP_CLIENT_REASON_DONE)
            Body("part of it");
        Event(event, event == 404 ? reinterpret_cast<uintptr_t>("Not Found") : 0);
        ASSERT_EQ(state.crls.size(), 1u);
        EXPECT_EQ(state.crls[0].event, PKI_CRLRU_EVENT_FAILED);
        EXPECT_FALSE(state.crls[0].object.present);
        EXPECT_EQ(pkiOPHttpCount(), 0u);
    }
}

// A body at the limit arrives whole; one byte more ends the operation as
// failed at once, closes the session and keeps no buffer of it, and the
// client's later events for that session find nothing.
TEST_F(pkiophtpTest, ABodyLongerThanAnyObjectEndsTheOperationOnceAndFreesItsBuffers)
{
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "one byte over" : "at the limit");
        state = {};
        const pkiLocationT location = ipv4(PKI_LOCATION_HTTP, SERVER, 0, "huge.crl");
        ASSERT_EQ(crlruStart("c", &location, nullptr), 1u);
        httpClientSessionT *session = Get().session;
        Event(HTTP_CLIENT_REASON_HEADER_OK, HTTP_CLIENT_LENGTH_UNKNOWN);
        constexpr uint32_t STEP = 16 * 2000;
        for (uint32_t sent = 0; sent < PKI_OP_HTTP_OBJECT_MAX; sent += STEP)
            Body(std::string(std::min(STEP, PKI_OP_HTTP_OBJECT_MAX - sent), 'x'), 2000);
        EXPECT_TRUE(state.crls.empty());
        if (over)
            Body("y");
        pkiOPHttpCallback(session, HTTP_CLIENT_REASON_DONE, 0);
        ASSERT_EQ(state.crls.size(), 1u);
        if (!over) {
            EXPECT_EQ(state.crls[0].event, PKI_CRLRU_EVENT_RETRIEVED);
            EXPECT_EQ(state.crls[0].object.totalLength, PKI_OP_HTTP_OBJECT_MAX);
            continue;
        }
        EXPECT_EQ(state.crls[0].event, PKI_CRLRU_EVENT_FAILED);
        EXPECT_FALSE(state.crls[0].object.present);
        ASSERT_EQ(state.closed.size(), 1u);
        EXPECT_EQ(state.closed[0], session);
    }
}

TEST_F(pkiophtpTest, DeletingACertificateBeingFetchedClosesItsSessionAndNothingComesBack)
{
    pkiGlobalParams_g.debugMask = PKI_DEBUG_OPHTTPTRACE;
    const pkiLocationT location = ipv4(PKI_LOCATION_HTTP, SERVER, 0, "ee.crt");
    ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_COMMAND, 16, "ee", &location, PKI_CERT_TYPE_EE, 0, 0, nullptr), 1u);
    Body("half a certificate");
    httpClientSessionT *session = Get().session;
    EXPECT_EQ(crtruAbandonByName("ee"), 1u);
    ASSERT_EQ(state.closed.size(), 1u);
    EXPECT_EQ(state.closed[0], session);
    // Events the client still has for the session find no operation.
    pkiOPHttpCallback(session, HTTP_CLIENT_REASON_BODY, reinterpret_cast<uintptr_t>(chain("late")));
    EXPECT_TRUE(state.certs.empty());
    EXPECT_NE(Output().find("pkiOPHttpCallback:Did not find pkiRequest with this httpSessionID"), std::string::npos);

    // Abandoned while its server's name is looked up: the late answer finds
    // no request and starts nothing.
    const pkiLocationT byName = named(PKI_LOCATION_HTTP, "ca.test", 0, "ee.crt");
    ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_COMMAND, 16, "ee", &byName, PKI_CERT_TYPE_EE, 0, 0, nullptr), 1u);
    EXPECT_EQ(crtruAbandonByName("ee"), 1u);
    dnsAnswer(state.lookups.back(), SERVER);
    EXPECT_EQ(state.gets.size(), 1u);
    EXPECT_TRUE(state.certs.empty());
    EXPECT_NE(Output().find("pkiophtpDNSCallback:Did not find Request Info"), std::string::npos);
}

}  // namespace
