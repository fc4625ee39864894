// The candidate-issuer search: local candidates in the order the search
// offers them (the first found, then the last found first), a candidate
// deleted while it waits in the list, and what a remote retrieval brings
// (a duplicate of a held certificate is dropped, a second certificate
// under the search's name is kept under a name of its own, a report for a
// request that has gone only frees its object, a retrieval cancelled
// while the search waits for it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkicrtvg.h"
#include "pkicrtvu_fixture.h"
#include "pkiop_fake.h"
#include "pkioplrd.h"
#include "utllist.h"

namespace {

std::string Der(const std::string &stem) { return pki_test_ca::path(stem + ".der"); }

// The names of the CRTVG trace lines of one kind, in order.
std::vector<std::string> Traced(const std::string &trace, const std::string &kind)
{
    std::vector<std::string> names;
    const std::string mark = kind + ": rid ";
    for (size_t at = trace.find(mark); at != std::string::npos; at = trace.find(mark, at + 1)) {
        const size_t name = trace.find("cname ", at) + 6;
        names.push_back(trace.substr(name, trace.find_first_of("\r ", name) - name));
    }
    return names;
}

class pkiCrtvgTest : public pkiValidationTest {
protected:
    // Three certificates with the intermediate's subject, listed c1, c2, c3
    // (newest last): only c2, the real intermediate, holds the key that
    // signed ee2048; c1 and c3 have keys of their own. All trusted.
    void ThreeCandidates()
    {
        const std::string subject = "/C=US/O=Test PKI/OU=Issuing/CN=Test Intermediate CA";
        ASSERT_TRUE(ca_.Issue("other1", subject, "root", "ca_ext"));
        ASSERT_TRUE(ca_.Issue("other3", subject, "root", "ca_ext"));
        ASSERT_NE(Add("root", Der("root"), PKI_CERT_TYPE_SELF, true), nullptr);
        for (const auto &[name, path] : {std::pair{"c1", ca_.path("other1.der")}, std::pair{"c2", Der("inter")},
                                         std::pair{"c3", ca_.path("other3.der")}})
            ASSERT_EQ(Verdict(Add(name, path, PKI_CERT_TYPE_CA)), "TRUSTED   ") << name;
    }
    scratchIssuerT ca_;
};

TEST_F(pkiCrtvgTest, LocalCandidatesFirstFoundThenLastFoundFirst)
{
    ThreeCandidates();
    pkiCmdActionEnableDebug(CONSOLE, PKI_DEBUG_CRTVGTRACE);
    Output();
    pkiCertT *ee = List("ee", Der("ee2048"));
    Validate(ee);
    const std::string trace = Output();
    pkiCmdActionDisableDebug(CONSOLE, PKI_DEBUG_ALL);
    EXPECT_EQ(Traced(trace, "startGetLocalCICFound"), (std::vector<std::string>{"c3", "c2", "c1"}));
    // c3 is examined first; then c1, found last, before c2.
    EXPECT_EQ(Traced(trace, "getNextCICFound"), (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(Verdict(ee), "TRUSTED   ");
    EXPECT_STREQ(ee->validatedBy, "c2");
}

TEST_F(pkiCrtvgTest, CandidateDeletedWhileWaitingIsSkipped)
{
    ThreeCandidates();
    pkiCertT *ee = List("ee", Der("ee2048"));
    const uint32_t id = startRequest(PKI_CERT_SOURCE_UM_ISAKMP, 1, 0, ee, 0);
    for (uint32_t pass = 0; pass < 1000; ++pass) {
        const pkiCrtvuRequestT *request = crtvuRequestFind(id);
        if (request == nullptr || utlListCountGet(request->candidates) == 2)
            break;
        Run(1);
    }
    const uint32_t skipped = pkiCrtvgCounters_g.getNextCICNotFound;
    EXPECT_EQ(pkiCertDelete("c1"), 1u);
    Run();
    EXPECT_EQ(pkiCrtvgCounters_g.getNextCICNotFound, skipped + 1);
    EXPECT_EQ(Verdict(ee), "TRUSTED   ");
    EXPECT_STREQ(ee->validatedBy, "c2");
}

TEST_F(pkiCrtvgTest, RetrievedDuplicateIsDroppedAndNewCandidateListed)
{
    ASSERT_NE(Add("root", Der("root"), PKI_CERT_TYPE_SELF, true), nullptr);
    ASSERT_NE(Add("inter", Der("inter"), PKI_CERT_TYPE_CA), nullptr);
    ASSERT_TRUE(ca_.Issue("other1", "/C=US/O=Test PKI/OU=Issuing/CN=Test Intermediate CA", "root", "ca_ext"));
    pkiCertT *ee = List("ee", Der("ee2048"));
    const uint32_t id = startRequest(PKI_CERT_SOURCE_UM_ISAKMP, 1, 0, ee, 0);
    pkiLocationT location{};
    location.type = PKI_LOCATION_ANYLDAP;
    const uint32_t freeBuffers = monoAppBufferFreeCountGet();
    // The intermediate again, under another name: same subject and serial.
    remoteRetrievedRequest(id, PKI_CRTVG_RETRIEVED_OBJECT, pkicert_test::chainOf(pki_test_ca::read("inter.der")),
                           "d90", &location, PKI_CERT_TYPE_CA);
    EXPECT_EQ(pkiCrtdbFindByName("d90"), nullptr);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBuffers);
    remoteRetrievedRequest(id, PKI_CRTVG_RETRIEVED_OBJECT,
                           pkicert_test::chainOf(pki_test_ca::readFile(ca_.path("other1.der"))), "d91", &location,
                           PKI_CERT_TYPE_CA);
    ASSERT_NE(pkiCrtdbFindByName("d91"), nullptr);
    // A second certificate of the same search, under the same name, is kept
    // under a name of its own.
    ASSERT_TRUE(ca_.Issue("other2", "/C=US/O=Test PKI/OU=Issuing/CN=Test Intermediate CA", "root", "ca_ext"));
    const uint32_t listed = pkiCrtdbCountGet();
    remoteRetrievedRequest(id, PKI_CRTVG_RETRIEVED_OBJECT,
                           pkicert_test::chainOf(pki_test_ca::readFile(ca_.path("other2.der"))), "d91", &location,
                           PKI_CERT_TYPE_CA);
    EXPECT_EQ(pkiCrtdbCountGet(), listed + 1);
    EXPECT_EQ(utlListCountGet(crtvuRequestFind(id)->candidates), 2u);
    Run();
    EXPECT_EQ(Verdict(ee), "TRUSTED   ");

    // A report for a request that has gone frees what it brought.
    const uint32_t notFound = pkiCrtvgCounters_g.remoteRetrievdReqNotFnd;
    const uint32_t before = monoAppBufferFreeCountGet();
    remoteRetrievedRequest(id, PKI_CRTVG_RETRIEVED_OBJECT | PKI_CRTVG_RETRIEVED_DONE,
                           pkicert_test::chainOf(pki_test_ca::read("inter.der")), "d92", &location, PKI_CERT_TYPE_CA);
    EXPECT_EQ(pkiCrtvgCounters_g.remoteRetrievdReqNotFnd, notFound + 1);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
    EXPECT_EQ(pkiCrtdbFindByName("d92"), nullptr);
}

// The certificate database cancels a pending retrieval by its name (DELETE
// PKI CERTIFICATE of the search's temporary name): the search that waits
// for it hears of a failed retrieval, and the validation ends instead of
// staying VALIDATING.
TEST_F(pkiCrtvgTest, CancelledRemoteRetrievalEndsTheValidation)
{
    // An LDAP client that takes the search and never answers.
    struct fakeLdapT {
        fakeLdapT()
        {
            pkiop_fake::state = {};
            pkiopTransports_g.ldapRequest = pkiop_fake::ldapRequest;
            pkiopTransports_g.ldapAbandon = pkiop_fake::ldapAbandon;
        }
        ~fakeLdapT()
        {
            pkioplrdDeleteAll();
            pkiopTransports_g = pkiopTransportsReal_g;
        }
    } fake;
    const pkiLocationT repository = pkiop_fake::ipv4(PKI_LOCATION_LDAP, 0xC6120206, 0, "o=Test");
    ASSERT_EQ(pkioplrdAdd("dir", &repository), 1u);
    ASSERT_NE(Add("root", Der("root"), PKI_CERT_TYPE_SELF, true), nullptr);
    pkiCertT *ee = List("ee", Der("ee2048"));  // its issuer is not held
    Validate(ee);
    ASSERT_EQ(pkiop_fake::state.ldaps.size(), 1u);
    ASSERT_EQ(Verdict(ee), "VALIDATING");
    const auto *pending = reinterpret_cast<const pkiCrtruRequestT *>(utlListGetFirst(pkiCrtruList_g));
    ASSERT_NE(pending, nullptr);
    const std::string name = pending->name;

    EXPECT_EQ(pkiCertDelete(name.c_str()), 1u);
    Run();
    EXPECT_EQ(pkiop_fake::state.ldapAbandoned.size(), 1u);
    EXPECT_EQ(Verdict(ee), "UNTRUSTED : no issuer certificate found");
    EXPECT_EQ(crtvuRequestCount(), 0u);
    EXPECT_EQ(utlListCountGet(pkiCrtruList_g), 0u);
}

}  // namespace
