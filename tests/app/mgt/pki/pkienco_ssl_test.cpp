// The certificate database's services for SSL: peers' certificates named
// and validated on the module's behalf, the certificate of the unit's own
// key, and a certificate's public key.
#include <gtest/gtest.h>

#include "pkicert_fixture.h"
#include "pkienco.h"
#include "pkimsg_fixture.h"
#include "pkipeer.h"

namespace {

using namespace pkimsg_test;

class pkiEncoSslTest : public Test {
protected:
    void SetUp() override
    {
        Test::SetUp();
        pkiPeerCertInit();
        FlashPutCa("root.cer", "root.der");
        FlashPutCa("inter.cer", "inter.der");
        ASSERT_TRUE(pkim_test::Has(Command("add pki certificate=root location=root.cer trusted=yes type=self"),
                                   "successful"));
        ASSERT_TRUE(pkim_test::Has(Command("add pki certificate=inter location=inter.cer"), "successful"));
        Run();
    }
};

TEST_F(pkiEncoSslTest, PeerCertificatesAreNamedInTurnAndValidated)
{
    pkiPeerAddressT peer{};
    peer.kind = PKI_PEER_ADDR_IPV4;
    peer.ipv4 = 0xC612000A;
    EXPECT_EQ(pkiCertPeerAdd(pkicert_test::fixtureChain("ee1024.der"), PKI_PEER_MODULE_SSL, 5, &peer),
              PKI_PEER_VALIDATING);
    EXPECT_EQ(pkiCertPeerAdd(pkicert_test::fixtureChain("ee2048.der"), PKI_PEER_MODULE_ISAKMP, 6, nullptr),
              PKI_PEER_VALIDATING);
    Run();
    const pkiCertT *u0 = pkiCrtdbFindByName("u0");
    const pkiCertT *u1 = pkiCrtdbFindByName("u1");
    ASSERT_NE(u0, nullptr);
    ASSERT_NE(u1, nullptr);
    EXPECT_EQ(u0->source, PKI_CERT_SOURCE_SSL);
    EXPECT_EQ(u0->location.type, PKI_LOCATION_SSL);
    EXPECT_EQ(u0->location.addressType, PKI_ADDR_IPV4);
    EXPECT_EQ(u0->location.address.ipv4, 0xC612000Au);
    EXPECT_EQ(u0->state, PKI_CERT_STATE_TRUSTED);
    EXPECT_EQ(u1->source, PKI_CERT_SOURCE_UM_ISAKMP);
    EXPECT_EQ(u1->location.type, PKI_LOCATION_ISAKMP);

    // The same certificate again: its trusted equivalent answers at once.
    EXPECT_EQ(pkiCertPeerAdd(pkicert_test::fixtureChain("ee1024.der"), PKI_PEER_MODULE_SSL, 7, nullptr),
              PKI_PEER_TRUSTED);
    // Another module: not added, the chain given back.
    Run();
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    EXPECT_EQ(pkiCertPeerAdd(pkicert_test::fixtureChain("ee2048.der"), 95, 8, nullptr), PKI_PEER_NOT_ADDED);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
}

TEST_F(pkiEncoSslTest, OwnCertificateIsFoundByItsKeyOnceTrusted)
{
    encoKeyRsaBodyT key{};
    uint32_t algorithm = 0;
    switchPktT *der = pkicert_test::fixtureChain("ee1024.der");
    ASSERT_EQ(pkiCertPublicKeyGet(der, &key, &algorithm), 1u);
    EXPECT_EQ(algorithm, PKI_X509_OID_RSA_ENCRYPTION);
    monoAppBufferChainFree(der);
    EXPECT_EQ(pkiCertFindByKey(&key, PKI_CERT_KEY_KIND_RSA), nullptr);

    FlashPutCa("ee.cer", "ee1024.der");
    ASSERT_TRUE(pkim_test::Has(Command("add pki certificate=own location=ee.cer"), "successful"));
    Run();
    const switchPktT *found = pkiCertFindByKey(&key, PKI_CERT_KEY_KIND_RSA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, pkiCertDerGet("own"));
    const std::vector<uint8_t> expected = pki_test_ca::read("ee1024.der");
    EXPECT_EQ(Bytes(found), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(pkiCertFindByKey(&key, 1), nullptr);
    EXPECT_EQ(pkiCertDerGet("nothing"), nullptr);
}

TEST_F(pkiEncoSslTest, PublicKeyOfAnythingButAnRsaCertificateIsRefused)
{
    encoKeyRsaBodyT key{};
    uint32_t algorithm = 0;
    switchPktT *ec = pkicert_test::fixtureChain("ec.der");
    EXPECT_EQ(pkiCertPublicKeyGet(ec, &key, &algorithm), 0u);
    monoAppBufferChainFree(ec);
    switchPktT *junk = pkicert_test::chainOf({0x30, 0x03, 0x02, 0x01, 0x00});
    EXPECT_EQ(pkiCertPublicKeyGet(junk, &key, &algorithm), 0u);
    monoAppBufferChainFree(junk);
}

}  // namespace
