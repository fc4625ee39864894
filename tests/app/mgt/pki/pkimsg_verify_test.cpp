// Verification of the authority's answers, written by the Python side
// with one fault each: version, nonce, header length, the MAC's
// parameters and key, the body without protection, unknown transactions,
// and signatures by an extra certificate that validates or does not.
#include <gtest/gtest.h>

#include <fstream>

#include "pkimsg_fixture.h"

namespace {

using namespace pkimsg_test;

struct verdictT {
    uint32_t calls = 0;
    uint32_t result = 99;
    pkimRequestT *request = nullptr;
};
verdictT verdict_f;

void Verdict(uint32_t result, pkimRequestT *request)
{
    ++verdict_f.calls;
    verdict_f.result = result;
    verdict_f.request = request;
}

class pkimsgVerifyTest : public Test {
protected:
    void SetUp() override
    {
        Test::SetUp();
        request_ = Enrollment("v", "cn=Test CA,o=Test PKI,c=US");
        pkiGlobalParams_g.debugMask |= PKI_DEBUG_MPTRACE;
        verdict_f = {};
    }

    std::string TransactionHex() const
    {
        return Hex(reinterpret_cast<const uint8_t *>(&request_->transactionId), 4);
    }
    std::string NonceHex() const { return Hex(request_->senderNonce, PKIMSG_NONCE_SIZE); }

    // The answer the Python side writes for the JSON fields; tid and secret
    // are the request's unless the fields name them again (the later key wins).
    std::vector<uint8_t> Answer(const std::string &fields)
    {
        const std::string spec = "{\"tid\": \"" + TransactionHex() + "\", \"secret\": \"" + SECRET + "\"" +
                                 (fields.empty() ? "" : ", " + fields) + "}";
        const std::string path = Scratch("answer.json", spec);
        return Unhex(Shell("/usr/bin/python3 " + Peer() + " answer " + path));
    }

    // Verifies the bytes, `piece` bytes a buffer, and runs the main loop
    // until the verdict.
    void Verify(const std::vector<uint8_t> &bytes, uint32_t piece = pkicert_test::BUFFER_ROOM)
    {
        Output();
        verdict_f = {};
        DecodeAndVerify(pkicert_test::chainOf(bytes, piece), Verdict);
        for (uint32_t pass = 0; pass < 200 && verdict_f.calls == 0; ++pass)
            Run();
        EXPECT_EQ(verdict_f.calls, 1u);
    }

    pkimRequestT *request_ = nullptr;
};

TEST_F(pkimsgVerifyTest, MacProtectedAnswers)
{
    struct caseT {
        std::string name;
        std::string fields;
        uint32_t result;
        std::string trace;
        bool matched = true;  // refusals before the match name no request
    };
    const std::string nonce = NonceHex();
    std::string otherNonce = nonce;
    otherNonce[31] = otherNonce[31] == '0' ? '1' : '0';
    const caseT cases[] = {
        {"good", "\"recipNonce\": \"" + nonce + "\"", 1, ""},
        {"without recipNonce", "", 1, ""},
        {"md5 as one-way function", "\"owf\": \"md5\"", 1, ""},
        {"three iterations", "\"iterations\": 3", 1, ""},
        {"header of 2032 bytes", "\"headerLength\": 2032", 1, ""},
        {"hmac-md5", "\"mac\": \"hmac-md5\"", 0, "ERROR:  Decode and Verify: Unsupported Algorithm type"},
        {"other secret", "\"secret\": \"guess\"", 0, "ERROR:  Decode and Verify: Failed Verifying Protection"},
        {"pvno 2", "\"pvno\": 2", 0, "ERROR:  Decode and Verify: Incorrect Message Version"},
        {"nonce differs in byte 16", "\"recipNonce\": \"" + otherNonce + "\"", 0,
         "ERROR:  Decode and Verify: Verify Recv'd RecipNonce Failed"},
        {"header of 2033 bytes", "\"headerLength\": 2033", 0, "ERROR:  Decode and Verify: Header to long", false},
        {"iterations beyond the bound", "\"iterations\": 1000000", 0,
         "ERROR:  Decode and Verify: Failed extracting ProtectionAlg Parameters"},
        {"error without protection", "\"body\": \"error\", \"protect\": \"none\"", 1, ""},
        {"ip without protection", "\"protect\": \"none\"", 0, ""},
    };
    for (const caseT &row : cases) {
        SCOPED_TRACE(row.name);
        Verify(Answer(row.fields));
        const std::string traced = Output();
        EXPECT_EQ(verdict_f.result, row.result) << traced;
        EXPECT_EQ(verdict_f.request, row.matched ? request_ : nullptr);
        EXPECT_EQ(request_->msg.received != nullptr, row.matched);
        EXPECT_TRUE(pkim_test::Has(traced, row.trace)) << traced;
        EXPECT_FALSE(pkim_test::Has(traced, SECRET));
        pkimsgWorkRelease(request_);
    }
}

TEST_F(pkimsgVerifyTest, VerifiedAnswerAcrossBuffersKeepsItsNonceForTheConf)
{
    Verify(Answer("\"senderNonce\": \"" + std::string(32, 'c') + "\""), 40);
    EXPECT_EQ(verdict_f.result, 1u);
    EXPECT_EQ(request_->msg.recipientNonceSet, 1u);
    EXPECT_EQ(Hex(request_->msg.recipientNonce, PKIMSG_NONCE_SIZE), std::string(32, 'c'));
}

TEST_F(pkimsgVerifyTest, UnmatchedOrBrokenAnswersAreFreedWithoutARequest)
{
    std::vector<uint8_t> good = Answer("");
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> lying = good;
    lying[1] = 0x84;  // a length field of four octets claiming far more than is there
    struct caseT {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string trace;
    };
    const caseT cases[] = {
        {"unknown transaction", Answer("\"tid\": \"" + std::string(8, 'e') + "\""),
         "ERROR:  Decode and Verify: Failed matching recv'd request to a current request"},
        {"cut in half", cut, "ERROR:  Decode and Verify: Failed extracting Hdr and Bdy"},
        {"length past the bytes", lying, "ERROR:  Decode and Verify: Failed extracting Hdr and Bdy"},
        {"not DER", {0x04, 0x01, 0x00}, "ERROR:  Decode and Verify: Failed extracting Hdr and Bdy"},
    };
    for (const caseT &row : cases) {
        SCOPED_TRACE(row.name);
        Output();
        const uint32_t freeBefore = monoAppBufferFreeCountGet();
        Verify(row.bytes, 64);
        const std::string traced = Output();
        EXPECT_EQ(verdict_f.result, 0u);
        EXPECT_EQ(verdict_f.request, nullptr);
        EXPECT_EQ(request_->msg.received, nullptr);
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
        EXPECT_TRUE(pkim_test::Has(traced, row.trace)) << traced;
    }
}

TEST_F(pkimsgVerifyTest, SignedAnswersNeedAValidatedExtraCertificate)
{
    FlashPutCa("root.cer", "root.der");
    const std::string signedByInter = "\"protect\": \"sig\", \"key\": \"" + pki_test_ca::path("inter.key") + "\"";
    const std::string withCert = signedByInter + ", \"extraCert\": \"" + pki_test_ca::path("inter.pem") + "\"";

    // The root not yet trusted: the authority's certificate does not validate.
    Verify(Answer(withCert));
    EXPECT_EQ(verdict_f.result, 0u);
    EXPECT_TRUE(pkim_test::Has(Output(), "ERROR:  Decode and Verify CB: Signing Cert Validation Failed."));
    const pkiCertT *m0 = pkiCrtdbFindByName("m0");
    ASSERT_NE(m0, nullptr);
    EXPECT_EQ(m0->source, PKI_CERT_SOURCE_MGMT_PROT);

    ASSERT_TRUE(pkim_test::Has(Command("delete pki certificate=m0"), "successful"));
    ASSERT_TRUE(pkim_test::Has(Command("add pki certificate=root location=root.cer trusted=yes type=self"), "successful"));
    Run();
    Verify(Answer(withCert));
    EXPECT_EQ(verdict_f.result, 1u);
    EXPECT_NE(pkiCrtdbFindByName("m1"), nullptr);

    // The same certificate again: already held and trusted.
    Verify(Answer(withCert));
    EXPECT_EQ(verdict_f.result, 1u);
    EXPECT_TRUE(pkim_test::Has(Output(), "INFO:  Decode and Verify: Extra Cert already in Cert DB"));

    Verify(Answer(withCert + ", \"flip\": 1"));
    EXPECT_EQ(verdict_f.result, 0u);
    EXPECT_TRUE(pkim_test::Has(Output(), "ERROR:  Decode and Verify CB2: Verify Protection Failed. Req: v"));

    Verify(Answer(signedByInter));
    EXPECT_EQ(verdict_f.result, 0u);
    EXPECT_TRUE(pkim_test::Has(Output(), "ERROR:  Decode and Verify: Failed finding ExtraCerts Field"));
}

}  // namespace
