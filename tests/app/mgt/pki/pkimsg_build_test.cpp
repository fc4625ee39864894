// The enrollment messages the unit sends, read by an independent decoder
// (pyasn1-modules' RFC 4210/4211 and RFC 2986 schemas), with their MACs
// recomputed by hashlib/hmac and their signatures checked by cryptography
// and `openssl req -verify`.
#include <gtest/gtest.h>

#include "pkimsg_fixture.h"

namespace {

using namespace pkimsg_test;

class pkimsgBuildTest : public Test {};

constexpr char SYSTEM_NAME[] = "CN=switch1,O=Quillon Test,C=NZ";
constexpr char CA_DN[] = "cn=Test CA,o=Test PKI,c=US";
constexpr char CA_NAME[] = "CN=Test CA,O=Test PKI,C=US";

TEST_F(pkimsgBuildTest, InitializationRequestDecodesWithVerifiedMacAndProofOfPossession)
{
    struct caseT {
        const char *caName;
        uint32_t insertSubject;
        std::string recipient;
        std::string subject;
    };
    const caseT cases[] = {
        {CA_DN, 1, CA_NAME, SYSTEM_NAME},
        // No CA name: the recipient is a directoryName around an empty Name.
        {nullptr, 0, "(empty)", ""},
    };
    for (const caseT &row : cases) {
        SCOPED_TRACE(row.recipient);
        pkimRequestT *request = Enrollment("e", row.caName, row.insertSubject);
        pkiGlobalParams_g.debugMask |= PKI_DEBUG_ALL;
        Output();
        const std::string ir = Build(CreateIR, request);
        // Neither the secret nor the reference number reaches a trace.
        const std::string traced = Output();
        EXPECT_FALSE(pkim_test::Has(traced, SECRET));
        EXPECT_FALSE(pkim_test::Has(traced, REFERENCE));
        ASSERT_FALSE(ir.empty());
        fieldsT fields = Decode(ir);
        EXPECT_EQ(fields["rest"], "0");
        EXPECT_EQ(fields["reencodes"], "1");  // canonical DER: minimal lengths and INTEGERs
        EXPECT_EQ(fields["pvno"], "1");
        EXPECT_EQ(fields["body"], "ir");
        EXPECT_EQ(fields["sender"], SYSTEM_NAME);
        EXPECT_EQ(fields["recipient"], row.recipient);
        EXPECT_EQ(fields["messageTime"], "1");
        EXPECT_EQ(fields["senderKID"], Hex(reinterpret_cast<const uint8_t *>(REFERENCE), std::strlen(REFERENCE)));
        EXPECT_EQ(fields["transactionID"], Hex(reinterpret_cast<const uint8_t *>(&request->transactionId), 4));
        EXPECT_EQ(fields["senderNonce"], Hex(request->senderNonce, PKIMSG_NONCE_SIZE));
        EXPECT_EQ(fields["salt"].size(), 40u);
        EXPECT_EQ(fields["iterations"], "1");
        EXPECT_EQ(fields["owf"], "1.3.14.3.2.26");
        EXPECT_EQ(fields["mac"], "1.3.6.1.5.5.8.1.2");
        EXPECT_EQ(fields["mac_ok"], "1");
        EXPECT_EQ(fields["extraCerts"], "0");
        EXPECT_EQ(fields["certReqId"], "0");
        EXPECT_EQ(fields["subject"], row.subject);
        EXPECT_EQ(fields["key_bits"], "1024");
        EXPECT_EQ(fields["publication_action"], "1");
        EXPECT_EQ(fields["pop_alg"], "1.2.840.113549.1.1.5");
        EXPECT_EQ(fields["pop_ok"], "1");
        pkimRequestKill(request);
    }
}

TEST_F(pkimsgBuildTest, ConfirmationCarriesFreshSaltAndTheAnswersNonce)
{
    pkimRequestT *request = Enrollment("e", CA_DN);
    const fieldsT ir = Decode(Build(CreateIR, request));
    // What a verified answer leaves behind: its sender nonce.
    for (uint32_t at = 0; at < PKIMSG_NONCE_SIZE; ++at)
        request->msg.recipientNonce[at] = static_cast<uint8_t>(0xA0 + at);
    request->msg.recipientNonceSet = 1;
    fieldsT conf = Decode(Build(CreateConf, request));
    EXPECT_EQ(conf["reencodes"], "1");
    EXPECT_EQ(conf["body"], "pkiconf");
    EXPECT_EQ(conf["messageTime"], "0");
    EXPECT_EQ(conf["recipNonce"], Hex(request->msg.recipientNonce, PKIMSG_NONCE_SIZE));
    EXPECT_EQ(conf["senderNonce"], ir.at("senderNonce"));
    EXPECT_EQ(conf["transactionID"], ir.at("transactionID"));
    EXPECT_EQ(conf["mac_ok"], "1");
    EXPECT_EQ(conf["salt"].size(), 40u);
    EXPECT_NE(conf["salt"], ir.at("salt"));
}

TEST_F(pkimsgBuildTest, KeyUpdateAndItsConfirmationAreSignedByTheOldCertificatesKey)
{
    FlashPutCa("ee.cer", "ee1024.der");
    ASSERT_TRUE(pkim_test::Has(Command("add pki certificate=old location=ee.cer"), "successful"));
    EeKeyStore();
    pkimRequestT *request = pkimRequestNew(PKIM_KIND_KEY_UPDATE, "k");
    request->protocol = PKIM_PROTOCOL_CMP;
    request->protection = PKIM_PROTECTION_SIGNATURE;
    request->keyPair = KEY;
    std::snprintf(request->certificateName, sizeof request->certificateName, "old");

    fieldsT kur = Decode(Build(CreateKUR, request), "ee1024.pem");
    const std::string eeName = "CN=switch.example.net,O=Test PKI,C=US";
    const std::string interName = Shell("openssl x509 -noout -issuer -nameopt RFC2253 -in " +
                                        pki_test_ca::path("ee1024.pem") + " | sed 's/^issuer=//' | tr -d '\\n'");
    EXPECT_EQ(kur["reencodes"], "1");
    EXPECT_EQ(kur["body"], "kur");
    EXPECT_EQ(kur["sender"], eeName);
    EXPECT_EQ(kur["recipient"], interName);
    EXPECT_EQ(kur["signature_ok"], "1");
    EXPECT_EQ(kur["pop_ok"], "1");  // by the new key 1
    EXPECT_EQ(kur["old_serial"], "4096");
    EXPECT_EQ(kur["old_issuer"], interName);
    EXPECT_EQ(kur["subject"], "");

    request->msg.recipientNonceSet = 1;
    fieldsT conf = Decode(Build(CreateConf, request), "ee1024.pem");
    EXPECT_EQ(conf["body"], "pkiconf");
    EXPECT_EQ(conf["sender"], eeName);
    EXPECT_EQ(conf["recipient"], "(empty)");
    EXPECT_EQ(conf["signature_ok"], "1");
}

TEST_F(pkimsgBuildTest, CertificationRequestNamesTheSubjectAltNameByItsKind)
{
    struct caseT {
        const char *altName;
        uint32_t format;
        std::string attributes;
        std::string altNames;
    };
    const caseT cases[] = {
        {"", PKIM_FORMAT_DER, "0", ""},
        {"198.18.0.10", PKIM_FORMAT_DER, "1", "iPAddress:c612000a"},
        {"ops@example.net", PKIM_FORMAT_PEM, "1", "rfc822Name:ops@example.net"},
        {"switch.example.net", PKIM_FORMAT_BASE64, "1", "dNSName:switch.example.net"},
        {"cn=alt,o=Example", PKIM_FORMAT_DER, "1", "directoryName:CN=alt,O=Example"},
    };
    for (const caseT &row : cases) {
        SCOPED_TRACE(row.altName);
        std::snprintf(pkiGlobalParams_g.subjectAltName, sizeof pkiGlobalParams_g.subjectAltName, "%s", row.altName);
        pkimRequestT *request = pkimRequestNew(PKIM_KIND_ENROLLMENT, "m");
        request->keyPair = KEY;
        request->format = row.format;
        const std::string output = Build(CreatePKCS10, request);
        pkimRequestKill(request);
        ASSERT_FALSE(output.empty());
        std::string der = output;
        if (row.format == PKIM_FORMAT_PEM) {
            EXPECT_EQ(output.rfind("-----BEGIN CERTIFICATE REQUEST-----\r\n", 0), 0u);
            EXPECT_NE(output.find("\r\n-----END CERTIFICATE REQUEST-----\r\n"), std::string::npos);
            const size_t begin = std::strlen("-----BEGIN CERTIFICATE REQUEST-----\r\n");
            const std::string body = output.substr(begin, output.find("\r\n-----END") - begin);
            for (size_t line = 0; line + 64 < body.size(); line += 66)
                EXPECT_EQ(body.substr(line + 64, 2), "\r\n") << line;
        }
        if (row.format != PKIM_FORMAT_DER) {
            const std::string text = Scratch("request.txt", output);
            der = Shell("sed '/-----/d' " + text + " | tr -d '\\r\\n' | base64 -d");
        }
        const std::string path = Scratch("request.der", der);
        EXPECT_TRUE(pkim_test::Has(Shell("openssl req -in " + path + " -inform DER -verify -noout"),
                                   "verify OK"));
        EXPECT_TRUE(pkim_test::Has(Shell("openssl req -in " + path + " -inform DER -noout -subject -nameopt RFC2253"),
                                   SYSTEM_NAME));
        fieldsT fields = Peered("pkcs10 " + path);
        EXPECT_EQ(fields["rest"], "0");
        EXPECT_EQ(fields["reencodes"], "1");
        EXPECT_EQ(fields["version"], "0");
        EXPECT_EQ(fields["attributes"], row.attributes);
        EXPECT_EQ(fields["altName"], row.altNames);
    }
}

TEST_F(pkimsgBuildTest, MissingKeyOrCertificateFailsOnceAtOnce)
{
    pkiGlobalParams_g.debugMask |= PKI_DEBUG_MPTRACE;
    struct caseT {
        void (*builder)(pkimRequestT *, pkimsgDoneFnT);
        uint32_t kind;
        std::string trace;
    };
    const caseT cases[] = {
        {CreateIR, PKIM_KIND_ENROLLMENT, "\r\nPKI MMSG   ERROR: CreateIR: KeyNotFound. Req: r"},
        {CreatePKCS10, PKIM_KIND_ENROLLMENT, "\r\nPKI MMSG   ERROR: CreatePKCS10: KeyNotFound. Req: r"},
        {CreateKUR, PKIM_KIND_KEY_UPDATE,
         "\r\nPKI MMSG   ERROR: CreateKUR: Can't Extract CertID info from Certificate gone. Req: r"},
    };
    for (const caseT &row : cases) {
        SCOPED_TRACE(row.trace);
        pkimRequestT *request = pkimRequestNew(row.kind, "r");
        request->keyPair = 9;
        std::snprintf(request->certificateName, sizeof request->certificateName, "gone");
        Output();
        built_g = {};
        row.builder(request, Built);
        EXPECT_EQ(built_g.calls, 1u);
        EXPECT_EQ(built_g.status, PKIMSG_FAILED);
        EXPECT_EQ(request->msg.outgoing, nullptr);
        EXPECT_TRUE(pkim_test::Has(Output(), row.trace));
        Run();
        EXPECT_EQ(built_g.calls, 1u);
        pkimRequestKill(request);
    }
}

TEST_F(pkimsgBuildTest, KeyUpdateWithoutTheOldPrivateKeyFails)
{
    FlashPutCa("ee.cer", "ee1024.der");
    ASSERT_TRUE(pkim_test::Has(Command("add pki certificate=old location=ee.cer"), "successful"));
    pkiGlobalParams_g.debugMask |= PKI_DEBUG_MPTRACE;
    pkimRequestT *request = pkimRequestNew(PKIM_KIND_KEY_UPDATE, "k");
    request->protection = PKIM_PROTECTION_SIGNATURE;
    request->keyPair = KEY;
    std::snprintf(request->certificateName, sizeof request->certificateName, "old");
    Output();
    EXPECT_EQ(Build(CreateKUR, request), "");
    EXPECT_EQ(built_g.status, PKIMSG_FAILED);
    EXPECT_TRUE(pkim_test::Has(Output(),
                               "\r\nPKI MMSG   ERROR: CreateKUR: No PrivateKey Match found for PublicKey. Req: k"));
}

// A request released while its signature job runs: the completion finds
// nothing and only gives back the job's buffers.
TEST_F(pkimsgBuildTest, RequestReleasedDuringSigningIsLeftAlone)
{
    pkiGlobalParams_g.debugMask |= PKI_DEBUG_MPTRACE;
    pkimRequestKill(Enrollment("warm", CA_DN));  // the free lists have grown
    Output();
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    pkimRequestT *request = Enrollment("gone", CA_DN);
    built_g = {};
    CreateIR(request, Built);
    pkimRequestKill(request);
    // Output runs the main loop: the job completes.
    EXPECT_TRUE(pkim_test::Has(Output(), "\r\nPKI MMSG   ERROR:  CreateIrEncoCallback: Req Not Found:"));
    EXPECT_EQ(built_g.calls, 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
}

}  // namespace
