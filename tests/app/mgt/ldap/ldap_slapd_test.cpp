// The LDAP client against Debian's slapd in a namespace, reached through a
// TUN device: reads and searches of certificate attributes loaded with
// ldapadd, the version 2 bind slapd accepts only with bind_v2 allowed, and
// slapd's own log of what the client asked.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "ldap_unit.h"
#include "pki_slapd.h"

namespace {

using namespace std::chrono_literals;

class ldapSlapdTest : public ldapUnitTest {
protected:
    void SetUp() override
    {
        ldapUnitTest::SetUp();
        std::string missing = TunMissing();
        if (missing.empty())
            missing = PkiSlapd::Missing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        netns_ = std::make_unique<TestNetns>("ldap");
        ASSERT_TRUE(netns_->Made());
        ASSERT_TRUE(TunOpen(*netns_));
        slapd_ = std::make_unique<PkiSlapd>(*netns_, "198.18.1.10");
    }
    void TearDown() override
    {
        slapd_.reset();
        netns_.reset();
        ldapUnitTest::TearDown();
    }

    // A self-signed certificate made by openssl, in DER.
    std::string Certificate(const std::string &name)
    {
        const std::string der = slapd_->Dir() + "/" + name + ".der";
        std::string output;
        EXPECT_TRUE(netns_->Run({"openssl", "req", "-x509", "-newkey", "rsa:1024", "-nodes", "-keyout",
                                 slapd_->Dir() + "/" + name + ".key", "-outform", "DER", "-out", der, "-subj",
                                 "/CN=" + name, "-days", "2"},
                                &output, 20s))
            << output;
        std::ifstream in(der, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    static ldapRequestParamsT Slapd(ldapRequestParamsT params)
    {
        params.serverAddress = TCP_TEST_PEER;
        params.serverPort = 389;
        params.bindName = "";
        params.password = "";
        return params;
    }

    // Starts the request and pumps until it has ended.
    void Complete(uint32_t operation, const ldapRequestParamsT &params)
    {
        ldapEvents_g.clear();
        uint32_t id = 0;
        ASSERT_EQ(ldap_Request(&id, LDAP_SCHEMA_PKI, operation, &params, ldapTestCallback), 0u);
        EXPECT_TRUE(PumpUntil([] { return ldap_g.openCount == 0; }, 15s));
    }

    std::unique_ptr<TestNetns> netns_;
    std::unique_ptr<PkiSlapd> slapd_;
};

TEST_F(ldapSlapdTest, ReadsAndSearchesFetchTheLoadedCertificates)
{
    ASSERT_TRUE(slapd_->Start());
    const std::string ca = Certificate("ca");
    const std::string ee = Certificate("ee");
    ASSERT_TRUE(slapd_->Add({PkiSlapd::Entry("cn=ca,o=test", {"applicationProcess", "pkiCA"})
                                 .Text("cn", "ca")
                                 .Binary("cACertificate", ca),
                             PkiSlapd::Entry("cn=ee,o=test", {"applicationProcess", "pkiUser"})
                                 .Text("cn", "ee")
                                 .Binary("userCertificate", ee)}));

    Complete(LDAP_OPERATION_READ, Slapd(ReadParams()));
    ASSERT_EQ(ldapEvents_g.size(), 2u);
    EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_MORE_RESULTS);
    EXPECT_TRUE(ldapEvents_g[0].value == ca) << "the DER as loaded";
    EXPECT_EQ(ldapEvents_g[1].resultCode, LDAP_RC_SUCCESS);
    EXPECT_TRUE(slapd_->LogWait("SRCH base=\"cn=ca,o=test\" scope=0 deref=0 filter=\"(objectClass=*)\""));
    EXPECT_TRUE(slapd_->LogWait("SRCH attr=cACertificate"));
    EXPECT_TRUE(slapd_->LogWait("BIND dn=\"\" method=128"));
    EXPECT_TRUE(slapd_->LogWait(" UNBIND"));

    // A search of the subtree, bound as the manager.
    ldapRequestParamsT search = Slapd(SearchParams("(&(objectclass=pkiUser)(cn=e*))"));
    search.bindName = PkiSlapd::MANAGER;
    search.password = PkiSlapd::MANAGER_PASSWORD;
    Complete(LDAP_OPERATION_SEARCH, search);
    ASSERT_EQ(ldapEvents_g.size(), 2u);
    EXPECT_TRUE(ldapEvents_g[0].value == ee);
    EXPECT_EQ(ldapEvents_g[1].resultCode, LDAP_RC_SUCCESS);
    EXPECT_TRUE(slapd_->LogWait("BIND dn=\"cn=admin,o=test\" mech=SIMPLE"));
    EXPECT_TRUE(slapd_->LogWait("filter=\"(&(objectClass=pkiUser)(cn=e*))\""));

    // Nothing found, and an entry that does not exist.
    Complete(LDAP_OPERATION_SEARCH, Slapd(SearchParams("(cn=nobody)")));
    ASSERT_EQ(ldapEvents_g.size(), 1u);
    EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_NO_RESULTS);
    ldapRequestParamsT missing = Slapd(ReadParams());
    missing.baseObject = "cn=nobody,o=test";
    Complete(LDAP_OPERATION_READ, missing);
    ASSERT_EQ(ldapEvents_g.size(), 1u);
    EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_NO_RESULTS);
    EXPECT_EQ(ldapEvents_g[0].matchedDN, "o=test");

    // A wrong password.
    ldapRequestParamsT wrong = Slapd(ReadParams());
    wrong.bindName = PkiSlapd::MANAGER;
    wrong.password = "wrong";
    Complete(LDAP_OPERATION_READ, wrong);
    ASSERT_EQ(ldapEvents_g.size(), 1u);
    EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_INVALID_CREDENTIALS);
}

// slapd refuses a version 2 bind unless bind_v2 is allowed: the client's
// bind is one.
TEST_F(ldapSlapdTest, WithoutBindV2SlapdRefusesTheClientsBind)
{
    ASSERT_TRUE(slapd_->Start(false));
    Complete(LDAP_OPERATION_READ, Slapd(ReadParams()));
    ASSERT_EQ(ldapEvents_g.size(), 1u);
    EXPECT_EQ(ldapEvents_g[0].operation, LDAP_OP_BIND_RESPONSE);
    EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_PROTOCOL_ERROR);
    EXPECT_NE(ldapEvents_g[0].errorMessage.find("historical protocol version"), std::string::npos)
        << ldapEvents_g[0].errorMessage;
}

TEST_F(ldapSlapdTest, AStoppedSlapdEndsTheRequestWithAConnectionFailure)
{
    ASSERT_TRUE(slapd_->Start());
    slapd_->Stop();
    Complete(LDAP_OPERATION_READ, Slapd(ReadParams()));
    ASSERT_EQ(ldapEvents_g.size(), 1u);
    EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_CONNECT_ERROR);
    EXPECT_STREQ(ldapResultText(LDAP_RC_CONNECT_ERROR), "There wasa failure with the connection");
}

}  // namespace
