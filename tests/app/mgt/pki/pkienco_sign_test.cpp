// Signatures made on the engine with a key of the key store, checked by
// libcrypto; the key store look-ups behind them; HMAC-SHA1 over a chain.
#include <gtest/gtest.h>

#include <openssl/hmac.h>

#include "pkienco.h"
#include "pkimsg_fixture.h"

namespace {

using namespace pkimsg_test;

struct signedT {
    uint32_t calls = 0;
    uint32_t reference = 0;
    uint32_t result = 99;
    std::string signature;
    encoPacketT *message = nullptr;
};
signedT signed_f;

void Signed(uint32_t reference, uint32_t result, encoPacketT *message, encoPacketT *signature)
{
    ++signed_f.calls;
    signed_f.reference = reference;
    signed_f.result = result;
    signed_f.message = message;
    for (const encoPacketT *at = signature; at != nullptr; at = at->next)
        signed_f.signature.append(reinterpret_cast<const char *>(at->data), at->length);
    encoPacketChainFree(message);
    encoPacketChainFree(signature);
}

// The bytes over `pieces` engine buffers.
encoPacketT *PacketOf(const std::string &bytes, size_t pieces)
{
    return pkicert_test::encoChainOf(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), pieces);
}

class pkiEncoSignTest : public Test {
protected:
    void SetUp() override
    {
        Test::SetUp();
        EeKeyStore();
        signed_f = {};
    }

    std::string Sign(const std::string &bytes, size_t pieces, uint32_t algorithm)
    {
        signed_f = {};
        uint8_t *key = pkiEncoKeyLoad(EE_KEY, PKI_ENCO_KEY_PRIVATE);
        EXPECT_NE(key, nullptr);
        EXPECT_EQ(pkiEncoSign(PacketOf(bytes, pieces), 77, Signed, key, algorithm), 1u);
        for (uint32_t pass = 0; pass < 100 && signed_f.calls == 0; ++pass)
            Run();
        EXPECT_EQ(signed_f.calls, 1u);
        EXPECT_EQ(signed_f.reference, 77u);
        EXPECT_EQ(signed_f.result, 1u);
        return signed_f.signature;
    }
};

TEST_F(pkiEncoSignTest, SignatureOverAnyBufferSplitVerifiesWithLibcrypto)
{
    const std::string message(700, 'm');
    struct caseT {
        uint32_t algorithm;
        const char *digest;
    };
    for (const caseT row : {caseT{PKI_ENCO_ALG_SHA1_RSA, "-sha1"}, caseT{PKI_ENCO_ALG_MD5_RSA, "-md5"}}) {
        SCOPED_TRACE(row.digest);
        const std::string whole = Sign(message, 1, row.algorithm);
        EXPECT_EQ(whole.size(), 128u);
        EXPECT_EQ(Sign(message, 3, row.algorithm), whole);
        const std::string data = Scratch("data", message);
        const std::string signature = Scratch("signature", whole);
        const std::string publicKey = scratch_ + "/public.pem";
        Shell("openssl rsa -in " + pki_test_ca::path("ee1024.key") + " -pubout -out " + publicKey);
        EXPECT_TRUE(pkim_test::Has(Shell(std::string("openssl dgst ") + row.digest + " -verify " + publicKey +
                                         " -signature " + signature + " " + data),
                                   "Verified OK"));
    }
}

TEST_F(pkiEncoSignTest, OtherAlgorithmsAndMissingKeysAreRefused)
{
    uint8_t *key = pkiEncoKeyLoad(EE_KEY, PKI_ENCO_KEY_PRIVATE);
    ASSERT_NE(key, nullptr);
    encoPacketT *message = PacketOf("abc", 1);
    EXPECT_EQ(pkiEncoSign(message, 1, Signed, key, 7), 0u);
    Run();
    EXPECT_EQ(signed_f.calls, 0u);
    // Still the caller's.
    encoPacketChainFree(message);
    pkiEncoKeyFree(key);

    EXPECT_EQ(pkiEncoKeyLoad(9, PKI_ENCO_KEY_PRIVATE), nullptr);
    EXPECT_EQ(pkiEncoKeyLoad(EE_KEY, PKI_ENCO_KEY_PUBLIC), nullptr);
    EXPECT_EQ(pkiEncoKeyLoad(EE_KEY, 3), nullptr);
}

TEST_F(pkiEncoSignTest, StoredPrivateKeyIsFoundByItsPublicPart)
{
    encoKeyRecordT ee = KeyFromPem(pki_test_ca::path("ee1024.key"));
    encoKeyRsaBodyT publicPart{};
    std::memcpy(&publicPart, &ee.body.rsa, ENCO_KEY_BODY_RSA_PUBLIC);
    uint32_t keyId = 0;
    EXPECT_EQ(pkiEncoKeyMatch(&publicPart, PKI_X509_OID_RSA_ENCRYPTION, &keyId), 1u);
    EXPECT_EQ(keyId, EE_KEY);
    EXPECT_EQ(pkiEncoKeyMatch(&publicPart, PKI_X509_OID_MD5_WITH_RSA, &keyId), 0u);
    // Same modulus, another exponent: not the same key.
    publicPart.e[0] ^= 2;
    EXPECT_EQ(pkiEncoKeyMatch(&publicPart, PKI_X509_OID_RSA_ENCRYPTION, &keyId), 0u);
    encoKeyRecordT other = KeyFromPem(pki_test_ca::path("inter.key"));
    std::memcpy(&publicPart, &other.body.rsa, ENCO_KEY_BODY_RSA_PUBLIC);
    EXPECT_EQ(pkiEncoKeyMatch(&publicPart, PKI_X509_OID_RSA_ENCRYPTION, &keyId), 0u);
}

TEST_F(pkiEncoSignTest, HmacOverAChainEqualsLibcryptosOverTheBytes)
{
    const std::string data(300, 'h');
    const std::vector<uint8_t> key(20, 0x0b);
    uint8_t expected[20];
    unsigned int expectedLength = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const uint8_t *>(data.data()),
         data.size(), expected, &expectedLength);
    std::vector<uint8_t> bytes(data.begin(), data.end());
    switchPktT *chain = pkicert_test::chainOf(bytes, 77);
    uint8_t mac[20] = {};
    EXPECT_EQ(pkiEncoHmacSha1(chain, mac, key.data(), static_cast<uint32_t>(key.size())), 20u);
    monoAppBufferChainFree(chain);
    EXPECT_EQ(Hex(mac, 20), Hex(expected, 20));
}

}  // namespace
