// Trust over time: the hourly check driven by a fake clock, revalidation
// along the validated-by tree, and the operator's change of trust and type.
#include <tuple>

#include "pkicert_fixture.h"
#include "cmd_driver.h"
#include "pkicrli.h"
#include "utltimer.h"
#include "utltimerint.h"

using namespace pkicert_test;

namespace {

// Seconds of the one-second tick queue, each followed by the timer step,
// without running the main loop: validations started stay VALIDATING.
void ticksOnly(uint32_t seconds)
{
    for (uint32_t i = 0; i < seconds; i++) {
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
        utlTimerProcess();
    }
}

class CertTrustTest : public CertDbTest {
protected:
    static pkiCertT *validatedBy(pkiCertT *cert, const char *validator)
    {
        pkiCertTextCopy(cert->validatedBy, validator, sizeof cert->validatedBy);
        return cert;
    }
};

// A chain validated by the real units; once its certificates are past
// their validity, the next hourly check makes them UNTRUSTED (the root,
// valid longer, stays) and logs the operator's certificate as expired.
TEST_F(CertTrustTest, HourlyCheckExpiresAValidatedChain)
{
    uint32_t requesterId = 1;
    for (const auto &[name, file, type, trusted] :
         {std::tuple{"root", "root.der", PKI_CERT_TYPE_CA, 1u}, {"inter", "inter.der", PKI_CERT_TYPE_CA, 0u},
          {"ee", "ee1024.der", PKI_CERT_TYPE_EE, 0u}}) {
        ASSERT_GT(pkiCertAdd(name, fixtureChain(file), type, trusted, PKI_CERT_SOURCE_COMMAND, requesterId++, nullptr,
                             nullptr, 0, nullptr),
                  0)
            << name;
        Run();
    }
    pkiCertT *root = pkiCrtdbFindByName("root");
    pkiCertT *inter = pkiCrtdbFindByName("inter");
    pkiCertT *ee = pkiCrtdbFindByName("ee");
    for (pkiCertT *cert : {root, inter, ee}) {
        ASSERT_EQ(cert->state, PKI_CERT_STATE_TRUSTED) << cert->name << " " << pkiCertFailReasonName(cert->failReason);
    }
    EXPECT_STREQ(ee->validatedBy, "inter");
    cmdDriverDiscard();

    ClockSet(2046, 6, 1, 12, 0, 0);
    Advance(PKI_CERT_CHECK_PERIOD);
    for (pkiCertT *cert : {inter, ee}) {
        EXPECT_EQ(cert->state, PKI_CERT_STATE_UNTRUSTED) << cert->name;
        EXPECT_EQ(cert->failReason, PKI_CERT_FAIL_BAD_TIME) << cert->name;
    }
    EXPECT_EQ(root->state, PKI_CERT_STATE_TRUSTED);
    bool logged = false;
    for (const logRecordedT &log : cmdDriverCollect().logs) {
        logged = logged || log.text.find("User added certificate inter has expired") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

// A CRL of the intermediate listing a TRUSTED certificate: once the list is
// in force the check runs at once and the certificate becomes UNTRUSTED
// ("certificate has been revoked"), logged with the CRL's name; the others
// of the chain stay TRUSTED.
TEST_F(CertTrustTest, RevokedByACrlInForce)
{
    uint32_t requesterId = 1;
    for (const auto &[name, file, type, trusted] :
         {std::tuple{"root", "root.der", PKI_CERT_TYPE_CA, 1u}, {"inter", "inter.der", PKI_CERT_TYPE_CA, 0u},
          {"revoked", "revoked.der", PKI_CERT_TYPE_EE, 0u}, {"ee", "ee2048.der", PKI_CERT_TYPE_EE, 0u}}) {
        ASSERT_GT(pkiCertAdd(name, fixtureChain(file), type, trusted, PKI_CERT_SOURCE_COMMAND, requesterId++, nullptr,
                             nullptr, 0, nullptr),
                  0)
            << name;
        Run();
        ASSERT_EQ(pkiCrtdbFindByName(name)->state, PKI_CERT_STATE_TRUSTED) << name;
    }
    cmdDriverDiscard();

    FlashPutCa("inter.crl", "inter.crl.der");
    pkiLocationT location{};
    location.type = PKI_LOCATION_FILE;
    pkiCertTextCopy(location.string, "inter.crl", sizeof location.string);
    ASSERT_EQ(crliAdd("c", &location, nullptr), 1u);
    Run();
    pkiCertT *revoked = pkiCrtdbFindByName("revoked");
    EXPECT_EQ(revoked->state, PKI_CERT_STATE_UNTRUSTED);
    EXPECT_EQ(revoked->failReason, PKI_CERT_FAIL_REVOKED);
    for (const char *name : {"root", "inter", "ee"}) {
        EXPECT_EQ(pkiCrtdbFindByName(name)->state, PKI_CERT_STATE_TRUSTED) << name;
    }
    bool logged = false;
    for (const logRecordedT &log : cmdDriverCollect().logs) {
        logged = logged || log.text.find("User added certificate revoked found to be revoked in CRL c") !=
                               std::string::npos;
    }
    EXPECT_TRUE(logged);
}

// The hourly check looks at TRUSTED certificates only: one past its
// validity becomes UNTRUSTED with reason 3 and the tree it validated goes
// through validation again; UNTRUSTED and VALIDATING ones stay as they are.
TEST_F(CertTrustTest, HourlyCheckOfTheValidityPeriod)
{
    ClockSet(2030, 6, 1, 12, 0, 0);
    pkiCertValidityCheckNow();  // a whole period from here

    pkiCertT *out = listed("out", "expired.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED);
    pkiCertT *child =
        validatedBy(listed("child", "ee1024.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED), "out");
    pkiCertT *grandchild =
        validatedBy(listed("grandchild", "revoked.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED), "child");
    pkiCertT *untrusted = listed("untrusted", "expired.der", PKI_CERT_SOURCE_COMMAND);
    pkiCertT *validating = listed("validating", "expired.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_VALIDATING);
    pkiCertT *fine = listed("fine", "root.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED);
    ASSERT_TRUE(out && child && grandchild && untrusted && validating && fine);

    ticksOnly(PKI_CERT_CHECK_PERIOD - 1);
    EXPECT_EQ(out->state, PKI_CERT_STATE_TRUSTED);
    ticksOnly(1);
    EXPECT_EQ(out->state, PKI_CERT_STATE_UNTRUSTED);
    EXPECT_EQ(out->failReason, PKI_CERT_FAIL_BAD_TIME);
    EXPECT_STREQ(pkiCertFailReasonName(out->failReason), "certificate not valid at current time");
    EXPECT_EQ(child->state, PKI_CERT_STATE_VALIDATING);
    EXPECT_EQ(grandchild->state, PKI_CERT_STATE_VALIDATING);
    EXPECT_EQ(untrusted->failReason, PKI_CERT_FAIL_UNKNOWN);
    EXPECT_EQ(validating->state, PKI_CERT_STATE_VALIDATING);
    EXPECT_EQ(fine->state, PKI_CERT_STATE_TRUSTED);

    // The timer runs on: a certificate not yet valid fails at the next hour.
    pkiCertDeleteAll();
    ClockSet(2025, 6, 1, 12, 0, 0);
    pkiCertT *notYet = listed("notyet", "ee2048.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED);
    ASSERT_NE(notYet, nullptr);
    ticksOnly(PKI_CERT_CHECK_PERIOD);
    EXPECT_EQ(notYet->state, PKI_CERT_STATE_UNTRUSTED);
    EXPECT_EQ(notYet->failReason, PKI_CERT_FAIL_BAD_TIME);
}

TEST_F(CertTrustTest, OperatorChangeOfTrustAndType)
{
    pkiCertT *root = listed("root", "root.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED);
    ASSERT_NE(root, nullptr);
    root->manualTrust = 1;
    validatedBy(root, "root");
    pkiCertT *inter =
        validatedBy(listed("inter", "inter.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED), "root");
    // One fetched by the validation unit is not validated again itself, but
    // what it validated is.
    pkiCertT *fetched =
        validatedBy(listed("fetched", "notca.der", PKI_CERT_SOURCE_VLD_UNIT, PKI_CERT_STATE_TRUSTED), "root");
    pkiCertT *leaf = validatedBy(listed("leaf", "undernotca.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED),
                                 "fetched");
    pkiCertT *ee = validatedBy(listed("ee", "ee1024.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED), "inter");
    ASSERT_TRUE(inter && fetched && leaf && ee);

    EXPECT_EQ(pkiCertSetTrustType(SESSION, "nope", 1, 1, 0, 0), 0u);
    EXPECT_NE(sessionOutput().find("Certificate nope not found"), std::string::npos);
    EXPECT_EQ(pkiCertSetTrustType(SESSION, "root", 1, 1, 1, PKI_CERT_TYPE_EE), 0u);
    EXPECT_NE(sessionOutput().find("Unnecessary command - no action taken"), std::string::npos);
    EXPECT_EQ(root->state, PKI_CERT_STATE_TRUSTED);

    // Clearing the anchor's manual trust sends it and its whole tree through validation.
    EXPECT_EQ(pkiCertSetTrustType(SESSION, "root", 1, 0, 0, 0), 1u);
    EXPECT_EQ(root->manualTrust, 0u);
    for (pkiCertT *cert : {root, inter, leaf, ee}) {
        EXPECT_EQ(cert->state, PKI_CERT_STATE_VALIDATING) << cert->name;
    }
    EXPECT_EQ(fetched->state, PKI_CERT_STATE_TRUSTED);
    EXPECT_EQ(sessionOutput(), "");

    // A type change alone starts a validation of that certificate only.
    fetched->state = PKI_CERT_STATE_UNTRUSTED;
    EXPECT_EQ(pkiCertSetTrustType(SESSION, "fetched", 0, 0, 1, PKI_CERT_TYPE_CA), 1u);
    EXPECT_EQ(fetched->type, PKI_CERT_TYPE_CA);
    EXPECT_EQ(fetched->state, PKI_CERT_STATE_VALIDATING);
}

// A certificate that becomes TRUSTED starts validation of the UNTRUSTED
// ones it issued, except a self-issued root; deleting a validator sends
// what it validated through validation again.
TEST_F(CertTrustTest, RevalidationAfterTrustAndDelete)
{
    pkiCertT *inter = listed("inter", "inter.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED);
    pkiCertT *issued = listed("issued", "ee1024.der", PKI_CERT_SOURCE_COMMAND);
    pkiCertT *trustedIssued = listed("trustedIssued", "ee2048.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED);
    pkiCertT *stranger = listed("stranger", "undernotca.der", PKI_CERT_SOURCE_COMMAND);
    pkiCertT *root = listed("root", "root.der", PKI_CERT_SOURCE_COMMAND);
    ASSERT_TRUE(inter && issued && trustedIssued && stranger && root);

    pkiCertValidated(1, PKI_CERT_SOURCE_COMMAND, 0, 0, inter);
    EXPECT_EQ(issued->state, PKI_CERT_STATE_VALIDATING);
    EXPECT_EQ(trustedIssued->state, PKI_CERT_STATE_TRUSTED);
    EXPECT_EQ(stranger->state, PKI_CERT_STATE_UNTRUSTED);

    pkiCertT *rootAsIssuer = listed("root2", "root.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED);
    ASSERT_NE(rootAsIssuer, nullptr);
    pkiCertValidated(1, PKI_CERT_SOURCE_COMMAND, 0, 0, rootAsIssuer);
    EXPECT_EQ(root->state, PKI_CERT_STATE_UNTRUSTED);  // self-issued: left alone

    validatedBy(trustedIssued, "inter");
    EXPECT_EQ(pkiCertDelete("inter"), 1u);
    EXPECT_EQ(trustedIssued->state, PKI_CERT_STATE_VALIDATING);
    EXPECT_EQ(pkiCrtdbFindByName("inter"), nullptr);
}

// The management protocol's completion routine hears the result.
TEST_F(CertTrustTest, ResultReachesTheManagementProtocol)
{
    static uint32_t heardId = 0;
    static uint32_t heardResult = 9;
    pkiCertDoneFnT done = [](uint32_t requesterId, uint32_t result) {
        heardId = requesterId;
        heardResult = result;
    };
    pkiCertT *cert = listed("m0", "ee1024.der", PKI_CERT_SOURCE_MGMT_PROT, PKI_CERT_STATE_UNTRUSTED);
    ASSERT_NE(cert, nullptr);
    pkiCertValidated(0, PKI_CERT_SOURCE_MGMT_PROT, 77, reinterpret_cast<uintptr_t>(done), cert);
    EXPECT_EQ(heardId, 77u);
    EXPECT_EQ(heardResult, 0u);
}

}  // namespace
