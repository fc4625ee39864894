// The validation unit's own rules, on certificates of the openssl test CA
// and of a scratch CA: the depth limit, the validity period's edges, the
// two forms of manual trust, one request per requestor, a loop of issuers,
// events that find no request or an illegal pair, certificates deleted
// while they are validated, the start-up order and the request display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pki.h"
#include "pkicrli.h"
#include "pkicrtvg.h"
#include "pkicrtvu_fixture.h"
#include "cmd_driver.h"
#include "sys.h"

namespace {

std::string Der(const std::string &stem) { return pki_test_ca::path(stem + ".der"); }

// The request ids of the CRTVU EVENT trace lines, in order.
std::vector<uint32_t> EventRequests(const std::string &trace)
{
    std::vector<uint32_t> ids;
    const std::string mark = "PKI CRTVU EVENT: rid ";
    for (size_t at = trace.find(mark); at != std::string::npos; at = trace.find(mark, at + 1))
        ids.push_back(static_cast<uint32_t>(std::stoul(trace.substr(at + mark.size()))));
    return ids;
}

class pkiCrtvuTest : public pkiValidationTest {
protected:
    // The test CA's root (trusted) and intermediate, both TRUSTED.
    void TrustedChain()
    {
        ASSERT_EQ(Verdict(Add("root", Der("root"), PKI_CERT_TYPE_SELF, true)), "TRUSTED   ");
        ASSERT_EQ(Verdict(Add("inter", Der("inter"), PKI_CERT_TYPE_CA)), "TRUSTED   ");
    }
};

// Levels 0 to 3 pass the depth check: a root at level 3 still validates a
// chain, one at level 4 fails with the depth reason and no chain of five
// is trusted.
TEST_F(pkiCrtvuTest, FourCertificatesValidateAndAFifthLevelIsTooDeep)
{
    scratchIssuerT ca;
    ASSERT_TRUE(ca.SelfSign("deep", "Deep Root"));
    ASSERT_TRUE(ca.Issue("c1", "Deep CA 1", "deep", "ca_ext"));
    ASSERT_TRUE(ca.Issue("c2", "Deep CA 2", "c1", "ca_ext"));
    ASSERT_TRUE(ca.Issue("c3", "Deep CA 3", "c2", "ca_ext"));
    ASSERT_TRUE(ca.Issue("four", "four levels", "c2", "ee_plain_ext"));
    ASSERT_TRUE(ca.Issue("five", "five levels", "c3", "ee_plain_ext"));
    // Only listed, so that every issuer is validated as a sub-request.
    auto listChain = [&] {
        ASSERT_NE(List("deep", ca.path("deep.der"), PKI_CERT_TYPE_CA, true), nullptr);
        for (const char *name : {"c1", "c2", "c3"})
            ASSERT_NE(List(name, ca.path(std::string(name) + ".der"), PKI_CERT_TYPE_CA), nullptr);
    };

    listChain();
    pkiCertT *four = List("four", ca.path("four.der"));
    Validate(four);
    EXPECT_EQ(Verdict(four), "TRUSTED   ");
    EXPECT_STREQ(pkiCrtdbFindByName("deep")->validatedBy, "deep");

    pkiCmdActionPurge(CONSOLE);
    Run();
    listChain();
    const uint32_t tooDeep = pkiCrtvuCounters_g.startInitChecksTooDeep;
    pkiCertT *five = List("five", ca.path("five.der"));
    cmdDriverDiscard();
    Validate(five);
    EXPECT_EQ(Logged(), std::vector<std::string>{"Certificate deep validation failed cert chain too long (3)"});
    EXPECT_EQ(Verdict(five), "UNTRUSTED : no issuer certificate found");
    EXPECT_EQ(Verdict(pkiCrtdbFindByName("deep")), "UNTRUSTED : validation recursion level too deep");
    EXPECT_EQ(pkiCrtvuCounters_g.startInitChecksTooDeep, tooDeep + 1);
    EXPECT_EQ(crtvuRequestCount(), 0u);
}

// A current time equal to notBefore or notAfter is inside the validity
// period; a hundredth of a second outside it on either side is not.
TEST_F(pkiCrtvuTest, ValidityPeriodIncludesBothEdgesToTheHundredth)
{
    TrustedChain();
    struct rowT {
        const char *title;
        uint8_t year, month, day, hour, minute, second, hundredths;
        const char *verdict;
        bool expiryLogged;
    };
    // expired.pem: 2020-01-01 00:00:00 .. 2021-01-01 00:00:00 UTC.
    const char *const outside = "UNTRUSTED : certificate not valid at current time";
    const rowT rows[] = {
        {"at notBefore", 20, 1, 1, 0, 0, 0, 0, "TRUSTED   ", false},
        {"a hundredth before notBefore", 19, 12, 31, 23, 59, 59, 99, outside, false},
        {"at notAfter", 21, 1, 1, 0, 0, 0, 0, "TRUSTED   ", false},
        {"a hundredth after notAfter", 21, 1, 1, 0, 0, 0, 1, outside, true},
    };
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.title);
        pkiCertDelete("old");
        pkiCertT *old = List("old", Der("expired"));
        ASSERT_NE(old, nullptr);
        utlDateTimeT now{row.hundredths, row.hour, row.minute, row.second, row.month, row.day, row.year, 0,
                         UTL_DATE_TIME_KIND_DATE_TIME};
        rtcFixtureSet(&now, 0);
        cmdDriverDiscard();
        Validate(old);
        EXPECT_EQ(Verdict(old), row.verdict);
        // Only the late side logs the expiry, with the source's text.
        const std::vector<std::string> expired{"User added certificate old has expired"};
        EXPECT_EQ(Logged(), row.expiryLogged ? expired : std::vector<std::string>{});
    }
}

// A trusted self-signed certificate has its own signature checked and names
// itself; a trusted certificate that is not self-signed is taken as it is.
TEST_F(pkiCrtvuTest, ManualTrustChecksOnlyASelfSignedSignature)
{
    const uint32_t started = pkiCrtvuCounters_g.startVerifyStarted;
    pkiCertT *root = Add("root", Der("root"), PKI_CERT_TYPE_SELF, true);
    EXPECT_EQ(Verdict(root), "TRUSTED   ");
    EXPECT_STREQ(root->validatedBy, "root");
    EXPECT_EQ(pkiCrtvuCounters_g.startVerifyStarted, started + 1);

    pkiCmdActionPurge(CONSOLE);
    Run();
    pkiCertT *inter = Add("inter", Der("inter"), PKI_CERT_TYPE_CA, true);
    EXPECT_EQ(Verdict(inter), "TRUSTED   ");
    EXPECT_STREQ(inter->validatedBy, "");
    EXPECT_EQ(pkiCrtvuCounters_g.startVerifyStarted, started + 1);
}

// A second request of the same requestor and id while the first runs is
// refused and changes nothing, and so is a sub-request without a parent;
// the first still ends.
TEST_F(pkiCrtvuTest, RequestsThatCannotRunAreRefused)
{
    TrustedChain();
    pkiCertT *ee = List("ee", Der("ee2048"));
    EXPECT_EQ(startRequest(PKI_CERT_SOURCE_VLD_UNIT, 0, 0, ee, 0), 0u);
    EXPECT_EQ(startRequest(PKI_CERT_SOURCE_VLD_UNIT, 999, 0, ee, 1), 0u);
    EXPECT_EQ(ee->state, PKI_CERT_STATE_UNTRUSTED);
    EXPECT_EQ(crtvuRequestCount(), 0u);
    const uint32_t refused = pkiCrtvuCounters_g.startRequestEquivReqFnd;
    const uint32_t id = startRequest(PKI_CERT_SOURCE_UM_ISAKMP, 42, 0, ee, 0);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(startRequest(PKI_CERT_SOURCE_UM_ISAKMP, 42, 0, ee, 0), 0u);
    EXPECT_EQ(pkiCrtvuCounters_g.startRequestEquivReqFnd, refused + 1);
    EXPECT_EQ(ee->state, PKI_CERT_STATE_VALIDATING);
    EXPECT_EQ(crtvuRequestCount(), 1u);
    Run();
    EXPECT_EQ(Verdict(ee), "TRUSTED   ");
}

// An issuer that becomes TRUSTED as a sub-request of a chain puts the CRL
// it issued in force, as one validated for itself does: the revoked serial
// it lists is refused from then on.
TEST_F(pkiCrtvuTest, IssuerTrustedOnTheWayUpPutsItsCrlInForce)
{
    ASSERT_EQ(Verdict(Add("root", Der("root"), PKI_CERT_TYPE_SELF, true)), "TRUSTED   ");
    pkiCertT *inter = List("inter", Der("inter"), PKI_CERT_TYPE_CA);  // listed, not validated
    FlashPutCa("crl.der", "inter.crl.der");
    pkiLocationT location{};
    location.type = PKI_LOCATION_FILE;
    std::snprintf(location.string, sizeof location.string, "flash:crl.der");
    ASSERT_EQ(crliAdd("c", &location, nullptr), 1u);
    Run();
    ASSERT_EQ(Verdict(inter), "UNTRUSTED : unknown");
    // The list comes into force while the revoked certificate's own
    // validation runs, after its first checks passed.
    EXPECT_EQ(Verdict(Add("revoked", Der("revoked"))), "UNTRUSTED : certificate has been revoked");
    EXPECT_EQ(Verdict(inter), "TRUSTED   ");
    EXPECT_EQ(Verdict(Add("ee", Der("ee2048"))), "TRUSTED   ");
}

// Two certificates that name each other as issuer: the inner request finds
// the outer certificate VALIDATING and moves on instead of recursing.
TEST_F(pkiCrtvuTest, IssuerLoopEndsWithoutRecursion)
{
    scratchIssuerT ca;
    ASSERT_TRUE(ca.SelfSign("a0", "Loop A"));
    ASSERT_TRUE(ca.SelfSign("b0", "Loop B"));
    // a: subject Loop A under b0's key; b: subject Loop B under a0's key.
    ASSERT_TRUE(ca.Shell("cp a0.key a.key && cp b0.key b.key"));
    ASSERT_TRUE(ca.Issue("a", "Loop A", "b0", "ca_ext"));
    ASSERT_TRUE(ca.Issue("b", "Loop B", "a0", "ca_ext"));
    pkiCertT *a = List("a", ca.path("a.der"), PKI_CERT_TYPE_CA);
    pkiCertT *b = List("b", ca.path("b.der"), PKI_CERT_TYPE_CA);
    const uint32_t validating = pkiCrtvuCounters_g.startValCICAlrdyVldating;
    Validate(a);
    EXPECT_EQ(Verdict(a), "UNTRUSTED : no issuer certificate found");
    EXPECT_EQ(Verdict(b), "UNTRUSTED : no issuer certificate found");
    EXPECT_EQ(pkiCrtvuCounters_g.startValCICAlrdyVldating, validating + 1);
    EXPECT_EQ(crtvuRequestCount(), 0u);
}

// An illegal (state, event) pair is counted and keeps the state; events
// and a signature result for a request that has gone are counted and
// dropped, the result's buffers freed.
TEST_F(pkiCrtvuTest, IllegalAndStaleEventsAreCountedAndChangeNothing)
{
    TrustedChain();
    pkiCertT *ee = List("ee", Der("ee2048"));
    const uint32_t id = startRequest(PKI_CERT_SOURCE_UM_ISAKMP, 7, 0, ee, 0);
    const uint32_t illegal = pkiCrtvuCounters_g.actionIllegal;
    const uint32_t illegalCandidate = pkiCrtvgCounters_g.actionIllegal;
    crtvuEventDispatch(id, PKI_CRTVU_EV_SIGNER_FOUND);
    crtvgEventDispatch(id, PKI_CRTVG_EV_REQPLUS);
    EXPECT_EQ(pkiCrtvuCounters_g.actionIllegal, illegal + 1);
    EXPECT_EQ(pkiCrtvgCounters_g.actionIllegal, illegalCandidate + 1);
    ASSERT_NE(crtvuRequestFind(id), nullptr);
    EXPECT_EQ(crtvuRequestFind(id)->state, PKI_CRTVU_INITIAL);
    EXPECT_EQ(crtvuRequestFind(id)->candidateState, PKI_CRTVG_INITIAL);
    Run();
    ASSERT_EQ(Verdict(ee), "TRUSTED   ");

    const uint32_t notFound = pkiCrtvuCounters_g.eventRequestNotFound;
    const uint32_t resultNotFound = pkiCrtvuCounters_g.verifyCbackReqNotFound;
    const uint32_t freeBuffers = monoAppBufferFreeCountGet();
    crtvuEventPost(id, PKI_CRTVU_EV_START);
    Run();
    verifyCallback(id, 1, encoPacketGet(0), encoPacketGet(0));
    EXPECT_EQ(pkiCrtvuCounters_g.eventRequestNotFound, notFound + 1);
    EXPECT_EQ(pkiCrtvuCounters_g.verifyCbackReqNotFound, resultNotFound + 1);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBuffers);
    EXPECT_EQ(Verdict(ee), "TRUSTED   ");
}

// A certificate deleted while it is validated, or while it is the
// candidate a sub-request validates: no request is left waiting and the
// certificate that needed it ends without an issuer.
TEST_F(pkiCrtvuTest, DeletedCertificateEndsItsRequestsAndTheirParents)
{
    Add("root", Der("root"), PKI_CERT_TYPE_SELF, true);
    List("inter", Der("inter"), PKI_CERT_TYPE_CA);
    pkiCertT *ee = List("ee", Der("ee2048"));
    startRequest(PKI_CERT_SOURCE_UM_ISAKMP, 1, 0, ee, 0);
    for (uint32_t pass = 0; pass < 1000 && crtvuRequestCount() < 2; ++pass)
        Run(1);
    ASSERT_EQ(crtvuRequestCount(), 2u) << "no sub-request for the intermediate";
    EXPECT_EQ(pkiCertDelete("inter"), 1u);
    Run();
    EXPECT_EQ(Verdict(ee), "UNTRUSTED : no issuer certificate found");
    EXPECT_EQ(crtvuRequestCount(), 0u);

    startRequest(PKI_CERT_SOURCE_UM_ISAKMP, 2, 0, ee, 0);
    EXPECT_EQ(pkiCertDelete("ee"), 1u);
    Run();
    EXPECT_EQ(crtvuRequestCount(), 0u);

    // Two requests for one certificate (its type changed while it was
    // validated): when the first has ended the certificate is no longer
    // VALIDATING, and deleting it must still end the second.
    pkiCertT *again = List("again", Der("root"), PKI_CERT_TYPE_CA, true);
    startRequest(PKI_CERT_SOURCE_UM_ISAKMP, 3, 0, again, 0);
    ASSERT_EQ(pkiCertSetTrustType(CONSOLE, "again", 0, 0, 1, PKI_CERT_TYPE_SELF), 1u);
    for (uint32_t pass = 0; pass < 1000 && crtvuRequestCount() > 1; ++pass)
        Run(1);
    ASSERT_EQ(crtvuRequestCount(), 1u);
    ASSERT_NE(again->state, PKI_CERT_STATE_VALIDATING);
    EXPECT_EQ(pkiCertDelete("again"), 1u);
    EXPECT_EQ(crtvuRequestCount(), 0u);
    Run();
}

// While the module's start-up flag is set the requests run one at a time,
// oldest first, the oldest's own sub-request included; the flag clears
// when one request is left.
TEST_F(pkiCrtvuTest, StartUpValidatesOneRequestAtATimeOldestFirst)
{
    Add("root", Der("root"), PKI_CERT_TYPE_SELF, true);
    List("inter", Der("inter"), PKI_CERT_TYPE_CA);
    std::vector<pkiCertT *> certs = {List("e1", Der("ee2048")), List("e2", Der("ee1024")), List("e3", Der("v1"))};
    pkiCmdActionEnableDebug(CONSOLE, PKI_DEBUG_CRTVUSTATE);
    Output();
    pkiStartupFlag_g = 1;
    std::vector<uint32_t> outer;
    for (pkiCertT *cert : certs)
        outer.push_back(startRequest(PKI_CERT_SOURCE_UM_ISAKMP, 100 + static_cast<uint32_t>(outer.size()), 0, cert,
                                     0));
    Run();
    const std::string trace = Output();
    pkiCmdActionDisableDebug(CONSOLE, PKI_DEBUG_ALL);
    for (pkiCertT *cert : certs)
        EXPECT_EQ(Verdict(cert), "TRUSTED   ") << cert->name;
    EXPECT_EQ(pkiStartupFlag_g, 0u);
    // Outer requests' events never interleave: once a later one has run, an
    // earlier one has no event left.
    uint32_t last = 0;
    for (uint32_t id : EventRequests(trace)) {
        if (id > outer.back())
            continue;  // the first request's sub-request
        EXPECT_GE(id, last) << trace;
        last = id;
    }
    EXPECT_EQ(last, outer.back());
}

// The request table and the detail of one request, as SHOW PKI prints them.
TEST_F(pkiCrtvuTest, RequestDisplays)
{
    TrustedChain();
    pkiCertT *ee = List("ee", Der("ee2048"));
    const uint32_t id = startRequest(PKI_CERT_SOURCE_UM_ISAKMP, 42, 0, ee, 0);
    // Read what was printed without running the main loop, which would end
    // the request.
    auto printed = [] { return cmdDriverCollect().text(CONSOLE); };
    cmdDriverDiscard();
    crtvuShowRequest(CONSOLE, 0);
    char line[128];
    std::snprintf(line, sizeof line, "  %-10u  INITIAL      ISAKMP (0042)  ee\r\n", id);
    const std::string rule(78, '-');
    EXPECT_EQ(printed(), "\r\nPKI certificate validation requests:\r\n\r\n  Id          State      Requestor(id)  "
                        "Certificate name\r\n" + rule + "\r\n" + line + rule + "\r\n");
    crtvuShowRequest(CONSOLE, id);
    EXPECT_EQ(printed(), "\r\nPKI certificate validation request: " + std::to_string(id) +
                            "\r\n  Certificate name ...... ee\r\n  Requestor ............. ISAKMP \r\n"
                            "  Requestor id .......... 42\r\n  State ................. INITIAL    \r\n"
                            "  Recursion level ....... 0\r\n  Get next CIC state .... INITIAL    \r\n"
                            "  Current CIC ........... \r\n  CIC list:\r\n");
    crtvuShowRequest(CONSOLE, id + 1000);
    EXPECT_EQ(printed(), "");
    Run();
}

}  // namespace
