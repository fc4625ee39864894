// PKI operations over LDAP, started through the retrieval units, with the
// LDAP client and the resolver played by the test: reads, searches over
// the repositories in index order, the attribute asked for by object type,
// failures, abandons, and results nobody waits for.
#include <gtest/gtest.h>

#include "pkiop_fake.h"

using namespace pkiop_fake;

namespace {

constexpr uint32_t DIRECTORY = 0xC6120206;  // 198.18.2.6
constexpr char ISSUER_DN[] = "cn=Test Intermediate,o=Test";

class pkiopldpTest : public pkiopTest {
protected:
    static const ldapT &Request()
    {
        EXPECT_FALSE(state.ldaps.empty());
        return state.ldaps.back();
    }
    static pkiLocationT Repository(uint32_t address, uint32_t port, const char *user, const char *password)
    {
        pkiLocationT location = ipv4(PKI_LOCATION_LDAP, address, port, "o=unused");
        std::snprintf(location.user, sizeof location.user, "%s", user);
        std::snprintf(location.password, sizeof location.password, "%s", password);
        return location;
    }
};

TEST_F(pkiopldpTest, AReadAsksForTheAttributeOfTheObjectTypeAndDeliversTheEntryThenTheEnd)
{
    struct caseT {
        const char *what;
        uint32_t type;  // certificate type, or 0 for a CRL
        uint32_t attribute;
    };
    const caseT cases[] = {
        {"CA certificate", PKI_CERT_TYPE_CA, LDAP_ATTR_CA_CERTIFICATE},
        {"end entity", PKI_CERT_TYPE_EE, LDAP_ATTR_USER_CERTIFICATE},
        {"self-signed", PKI_CERT_TYPE_SELF, LDAP_ATTR_USER_CERTIFICATE},
        {"CRL", 0, LDAP_ATTR_CRL},
    };
    pkiLocationT location = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 0, ISSUER_DN);
    std::snprintf(location.user, sizeof location.user, "cn=reader");
    std::snprintf(location.password, sizeof location.password, "secret");
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        state.certs.clear();
        state.crls.clear();
        if (c.type == 0)
            ASSERT_EQ(crlruStart("c", &location, nullptr), 1u);
        else
            ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_COMMAND, 16, "n", &location, c.type, 0, 0, nullptr), 1u);
        const ldapT request = Request();
        EXPECT_EQ(request.operation, LDAP_OPERATION_READ);
        EXPECT_EQ(request.address, DIRECTORY);
        EXPECT_EQ(request.port, 389u);
        EXPECT_EQ(request.base, ISSUER_DN);
        EXPECT_EQ(request.scopeOrAttribute, static_cast<int32_t>(c.attribute));
        EXPECT_EQ(request.bindName, "cn=reader");
        EXPECT_EQ(request.password, "secret");
        ldapEntry(request.id, "DER");
        EXPECT_TRUE(state.certs.empty() && state.crls.empty()) << "delivered before the end";
        ldapDone(request.id);
        if (c.type == 0) {
            ASSERT_EQ(state.crls.size(), 1u);
            EXPECT_EQ(state.crls[0].object.bytes, "DER");
        } else {
            ASSERT_EQ(state.certs.size(), 1u);
            EXPECT_EQ(state.certs[0].result, PKI_CERT_RETRIEVED);
            EXPECT_EQ(state.certs[0].object.bytes, "DER");
            EXPECT_EQ(state.certs[0].type, c.type);
        }
    }
}

TEST_F(pkiopldpTest, ASearchRunsOverEveryRepositoryInIndexOrderAndTellsWhereEachEntryCameFrom)
{
    const pkiLocationT first = Repository(DIRECTORY, 0, "cn=one", "p1");
    const pkiLocationT second = Repository(DIRECTORY + 1, 1389, "cn=two", "p2");
    pkiLocationT third = named(PKI_LOCATION_LDAP, "dir.test", 0, "o=unused");
    ASSERT_EQ(pkioplrdAdd("r1", &first), 1u);
    ASSERT_EQ(pkioplrdAdd("r2", &second), 1u);
    ASSERT_EQ(pkioplrdAdd("r3", &third), 1u);

    pkiLocationT location{};
    location.type = PKI_LOCATION_ANYLDAP;
    std::snprintf(location.string, sizeof location.string, "%s", ISSUER_DN);
    ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_VLD_UNIT, 7, "candidate", &location, PKI_CERT_TYPE_CA, 0, 0, nullptr), 1u);

    struct stepT {
        uint32_t address;
        uint32_t port;
        const char *bindName;
        const char *password;
        uint32_t entries;
    };
    const stepT steps[] = {
        {DIRECTORY, 389, "cn=one", "p1", 1},
        {DIRECTORY + 1, 1389, "cn=two", "p2", 0},
        {DIRECTORY + 2, 389, "", "", 2},
    };
    for (const stepT &step : steps) {
        SCOPED_TRACE(step.address);
        if (step.address == DIRECTORY + 2) {
            ASSERT_EQ(state.lookups.size(), 1u);
            EXPECT_EQ(state.lookups[0].name, "dir.test");
            dnsAnswer(state.lookups[0], DIRECTORY + 2);
        }
        const ldapT request = Request();
        EXPECT_EQ(request.operation, LDAP_OPERATION_SEARCH);
        EXPECT_EQ(request.address, step.address);
        EXPECT_EQ(request.port, step.port);
        EXPECT_EQ(request.base, ISSUER_DN);
        EXPECT_EQ(request.scopeOrAttribute, LDAP_SCOPE_BASE);
        EXPECT_EQ(request.filter, "");
        EXPECT_EQ(request.attribute, LDAP_ATTR_CA_CERTIFICATE);
        EXPECT_EQ(request.bindName, step.bindName);
        EXPECT_EQ(request.password, step.password);
        for (uint32_t entry = 0; entry < step.entries; ++entry)
            ldapEntry(request.id, "cert" + std::to_string(entry));
        ldapDone(request.id);
    }
    EXPECT_EQ(state.ldaps.size(), 3u);

    // Every entry at once, with the repository it came from and the entry's
    // DN; then the end.
    ASSERT_EQ(state.candidates.size(), 4u);
    const uint32_t from[] = {DIRECTORY, DIRECTORY + 2, DIRECTORY + 2};
    for (uint32_t i = 0; i < 3; ++i) {
        const candidateT &c = state.candidates[i];
        EXPECT_EQ(c.requestId, 7u);
        EXPECT_EQ(c.flags, PKI_CRTVG_RETRIEVED_OBJECT);
        EXPECT_TRUE(c.object.present);
        EXPECT_EQ(c.name, "candidate");
        EXPECT_EQ(std::string(c.location.string), ISSUER_DN);
        if (i == 0)
            EXPECT_EQ(c.location.address.ipv4, from[i]);
        else
            EXPECT_EQ(std::string(c.location.address.text), "dir.test");
    }
    EXPECT_EQ(state.candidates[3].flags, PKI_CRTVG_RETRIEVED_DONE);
    EXPECT_FALSE(state.candidates[3].object.present);
}

TEST_F(pkiopldpTest, ARepositoryWithoutTheEntryEndsTheSearchAsFailed)
{
    const pkiLocationT first = Repository(DIRECTORY, 0, "", "");
    ASSERT_EQ(pkioplrdAdd("r1", &first), 1u);
    ASSERT_EQ(pkioplrdAdd("r2", &first), 1u);
    pkiLocationT location{};
    location.type = PKI_LOCATION_ANYLDAP;
    std::snprintf(location.string, sizeof location.string, "%s", ISSUER_DN);
    ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_VLD_UNIT, 3, "candidate", &location, PKI_CERT_TYPE_CA, 0, 0, nullptr), 1u);
    ldapDone(Request().id, LDAP_RC_NO_RESULTS);
    EXPECT_EQ(state.ldaps.size(), 1u);
    ASSERT_EQ(state.candidates.size(), 1u);
    EXPECT_EQ(state.candidates[0].flags, 0u);

    // Without any repository nothing can be searched.
    pkioplrdDeleteAll();
    EXPECT_EQ(crtruStart(PKI_CERT_SOURCE_VLD_UNIT, 4, "candidate", &location, PKI_CERT_TYPE_CA, 0, 0, nullptr), 0u);
    EXPECT_EQ(pkiCrtruCounters_g.startOPStartFail, 1u);
}

TEST_F(pkiopldpTest, OnlyTheFirstOfSeveralEntriesReachesTheCrlDatabase)
{
    const pkiLocationT location = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 0, "cn=CA,o=Test");
    ASSERT_EQ(crlruStart("c", &location, nullptr), 1u);
    ldapEntry(Request().id, "first");
    ldapEntry(Request().id, "second");
    ldapDone(Request().id);
    ASSERT_EQ(state.crls.size(), 1u);
    EXPECT_EQ(state.crls[0].event, PKI_CRLRU_EVENT_RETRIEVED);
    EXPECT_EQ(state.crls[0].object.bytes, "first");
}

TEST_F(pkiopldpTest, AFailureAfterAnEntryReportsAFailedFetchAndFreesTheEntry)
{
    const pkiLocationT location = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 0, "cn=CA,o=Test");
    ASSERT_EQ(crlruStart("c", &location, nullptr), 1u);
    ldapEntry(Request().id, "first");
    ldapDone(Request().id, LDAP_RC_TIMEOUT);
    ASSERT_EQ(state.crls.size(), 1u);
    EXPECT_EQ(state.crls[0].event, PKI_CRLRU_EVENT_FAILED);
    EXPECT_FALSE(state.crls[0].object.present);

    // An end without any entry is a failed fetch too, never a CRL of none.
    ASSERT_EQ(crlruStart("c", &location, nullptr), 1u);
    ldapDone(Request().id);
    ASSERT_EQ(state.crls.size(), 2u);
    EXPECT_EQ(state.crls[1].event, PKI_CRLRU_EVENT_FAILED);
}

TEST_F(pkiopldpTest, TheLdapClientsRefusalFailsTheStartWithItsText)
{
    pkiGlobalParams_g.debugMask = PKI_DEBUG_OPLDAPTRACE;
    state.ldapAnswer = LDAP_RC_CONNECT_ERROR;
    const pkiLocationT location = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 0, "cn=CA,o=Test");
    EXPECT_EQ(crlruStart("c", &location, nullptr), 0u);
    EXPECT_EQ(pkiCrlruCounters_g.startOPStartFail, 1u);
    const std::string traced = Output();
    EXPECT_NE(traced.find(std::string("LDAP Module reports failure: ") + ldapResultText(LDAP_RC_CONNECT_ERROR)),
              std::string::npos)
        << traced;
    EXPECT_NE(traced.find("pkiOPLdapStart: Failed to Initiate Ldap Request"), std::string::npos);
}

TEST_F(pkiopldpTest, DeletingACertificateBeingFetchedAbandonsItsLdapRequest)
{
    const pkiLocationT location = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 0, "cn=EE,o=Test");
    ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_COMMAND, 16, "ee", &location, PKI_CERT_TYPE_EE, 0, 0, nullptr), 1u);
    const uint32_t id = Request().id;
    EXPECT_EQ(crtruIsRetrieving("ee"), 1u);
    EXPECT_EQ(crtruAbandonByName("ee"), 1u);
    EXPECT_EQ(crtruIsRetrieving("ee"), 0u);
    ASSERT_EQ(state.ldapAbandoned.size(), 1u);
    EXPECT_EQ(state.ldapAbandoned[0], id);
    ldapEntry(id, "late");
    ldapDone(id);
    EXPECT_TRUE(state.certs.empty());
    EXPECT_EQ(crtruAbandonByName("ee"), 0u);
}

TEST_F(pkiopldpTest, AResultNobodyWaitsForIsCountedAndItsObjectFreed)
{
    pkiOPResultDeliver(4711, PKI_OP_STATUS_OBJECT | PKI_OP_STATUS_DONE, PKI_OP_OBJECT_CRL, chain("x"), nullptr);
    pkiOPResultDeliver(4712, PKI_OP_STATUS_OBJECT, PKI_OP_OBJECT_CA_CERT, chain("y"), nullptr);
    EXPECT_EQ(pkiCrlruCounters_g.retrievedRequestNotExist, 1u);
    EXPECT_EQ(pkiCrtruCounters_g.retrievedRequestNotExist, 1u);
    // An authority revocation list has no retrieval unit: only freed.
    pkiOPResultDeliver(0, PKI_OP_STATUS_OBJECT | PKI_OP_STATUS_DONE, PKI_OP_OBJECT_ARL, chain("z"), nullptr);
    EXPECT_EQ(pkiCrlruCounters_g.retrievedRequestNotExist, 1u);
    EXPECT_EQ(pkiCrtruCounters_g.retrievedRequestNotExist, 1u);
    EXPECT_TRUE(state.crls.empty());
    EXPECT_TRUE(state.certs.empty());
}

// A request whose location type fetches nothing holds no operation id: a
// result for a real operation must reach the operation's own request.
TEST_F(pkiopldpTest, AResultReachesTheRequestOfItsOperationOnly)
{
    const pkiLocationT nothing = ipv4(PKI_LOCATION_IP, DIRECTORY, 0, "");
    ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_COMMAND, 16, "idle", &nothing, PKI_CERT_TYPE_EE, 0, 0, nullptr), 1u);
    const pkiLocationT location = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 0, "cn=EE,o=Test");
    ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_COMMAND, 16, "ee", &location, PKI_CERT_TYPE_EE, 0, 0, nullptr), 1u);
    ldapEntry(Request().id, "cert");
    ldapDone(Request().id);
    ASSERT_EQ(state.certs.size(), 1u);
    EXPECT_EQ(state.certs[0].name, "ee");
    EXPECT_EQ(crtruIsRetrieving("idle"), 1u);
    EXPECT_EQ(crtruAbandonByName("idle"), 1u);
}

TEST_F(pkiopldpTest, PasswordsOfLocationsAreNeverTraced)
{
    pkiGlobalParams_g.debugMask = PKI_DEBUG_ALL;
    pkiLocationT location = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 0, "cn=EE,o=Test");
    std::snprintf(location.user, sizeof location.user, "cn=reader");
    std::snprintf(location.password, sizeof location.password, "TopSecret1");
    ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_COMMAND, 16, "ee", &location, PKI_CERT_TYPE_EE, 0, 0, nullptr), 1u);
    ldapDone(Request().id, LDAP_RC_INVALID_CREDENTIALS);
    location.type = PKI_LOCATION_HTTP;
    ASSERT_EQ(crlruStart("c", &location, nullptr), 1u);
    pkiOPHttpCallback(state.gets.back().session, HTTP_CLIENT_REASON_FAILED, 0);
    const std::string traced = Output();
    EXPECT_NE(traced.find("username cn=reader"), std::string::npos) << traced;
    EXPECT_EQ(traced.find("TopSecret1"), std::string::npos) << traced;
}

}  // namespace

namespace {

// Both transports number from one counter: two CRLs fetched at once, one
// over HTTP and one over LDAP, each get their own result.
TEST_F(pkiopldpTest, OperationsOfBothTransportsNeverShareAnId)
{
    const pkiLocationT web = ipv4(PKI_LOCATION_HTTP, DIRECTORY, 0, "ca.crl");
    const pkiLocationT directory = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 0, "cn=CA,o=Test");
    ASSERT_EQ(crlruStart("web", &web, nullptr), 1u);
    ASSERT_EQ(crlruStart("directory", &directory, nullptr), 1u);
    ldapEntry(Request().id, "from the directory");
    ldapDone(Request().id);
    pkiOPHttpCallback(state.gets.back().session, HTTP_CLIENT_REASON_FAILED, 0);
    ASSERT_EQ(state.crls.size(), 2u);
    EXPECT_EQ(state.crls[0].name, "directory");
    EXPECT_EQ(state.crls[0].object.bytes, "from the directory");
    EXPECT_EQ(state.crls[1].name, "web");
    EXPECT_EQ(state.crls[1].event, PKI_CRLRU_EVENT_FAILED);
}

}  // namespace

namespace {

// PURGE LDAP drops a request without a last call to its caller, and the
// client then hands its id out again: the operation that held it ends as
// failed, and the new request's results reach the new operation.
TEST_F(pkiopldpTest, AnLdapIdHandedOutAgainEndsTheOperationThatHeldIt)
{
    const pkiLocationT location = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 0, "cn=EE,o=Test");
    ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_COMMAND, 16, "purged", &location, PKI_CERT_TYPE_EE, 0, 0, nullptr), 1u);
    const uint32_t id = Request().id;
    state.nextLdapId = id;
    ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_COMMAND, 16, "next", &location, PKI_CERT_TYPE_EE, 0, 0, nullptr), 1u);
    ASSERT_EQ(Request().id, id);
    ASSERT_EQ(state.certs.size(), 1u);
    EXPECT_EQ(state.certs[0].name, "purged");
    EXPECT_EQ(state.certs[0].result, 0u);
    ldapEntry(id, "cert");
    ldapDone(id);
    ASSERT_EQ(state.certs.size(), 2u);
    EXPECT_EQ(state.certs[1].name, "next");
    EXPECT_EQ(state.certs[1].object.bytes, "cert");
}

}  // namespace
