// CRLs on a booted unit from real servers in the host's namespace: one
// from slapd's certificateRevocationList attribute, one from python3's
// http.server, both fetched as they are added and shown with their fields;
// after openssl revokes a certificate and writes a new list, a location
// change fetches it and the certificate the new list revokes fails.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "pki_peers.h"
#include "pki_slapd.h"

namespace {

using namespace std::chrono_literals;

class PkiCrlPeersTest : public PkiSuiteT {
protected:
    static void SetUpTestSuite()
    {
        ca_ = new pki_test_ca::scratchCaT;
        if (!ca_->issue("late", "late")) {
            setUp_ = "openssl could not issue the certificate to revoke";
            unit_ = new loaderUnitT;
            return;
        }
        UnitStart("pkcr", {{"root.cer", ca_->path("root.der")},
                           {"inter.cer", ca_->path("inter.der")},
                           {"late.cer", ca_->path("late.der")}});
    }
    static void TearDownTestSuite()
    {
        PkiSuiteT::TearDownTestSuite();
        delete ca_;
        ca_ = nullptr;
    }
    std::string PeersMissing() const override { return PkiSlapd::Missing(); }

    // The clock inside the test CA's validity, then the three certificates
    // added from flash, the root trusted; the last one TRUSTED through the
    // intermediate.
    static ::testing::AssertionResult CertificatesAdded()
    {
        for (const char *line : {"set time=12:00:00 date=04-jan-2027",
                                 "add pki certificate=root location=root.cer trusted=yes type=self",
                                 "add pki certificate=inter location=inter.cer type=ca",
                                 "add pki certificate=late location=late.cer"})
            Command(line);
        std::string last;
        if (!PkiCommandUntil(*unit_, "show pki certificate=late", "  state ............... TRUSTED", 20s, &last))
            return ::testing::AssertionFailure() << "late never became TRUSTED:\n"
                                                 << last << Command("show pki certificate=inter");
        return ::testing::AssertionSuccess();
    }

    static inline pki_test_ca::scratchCaT *ca_ = nullptr;
};

TEST_F(PkiCrlPeersTest, ListsFromLdapAndHttpAreFetchedAtOnceAndALocationChangeRevokes)
{
    ASSERT_TRUE(CertificatesAdded());
    const std::string crl = LoaderFileBytes(ca_->path("inter.crl.der"));

    PkiSlapd slapd(*unit_->host, PKI_HOST_ADDRESS);
    ASSERT_TRUE(slapd.Start());
    ASSERT_TRUE(slapd.Add(PkiSlapd::Entry("cn=inter,o=test", {"applicationProcess", "pkiCA"})
                              .Text("cn", "inter")
                              .Binary("certificateRevocationList", crl)));
    LoaderServe(*unit_, ca_->path("inter.crl.der"), "ca.crl");
    std::unique_ptr<TestProcess> http = PkiHttpServerStart(*unit_);

    Command(std::string("add pki crl=c location=\"ldap://") + PKI_HOST_ADDRESS + "/cn=inter,o=test\"");
    Command(std::string("add pki crl=d location=http://") + PKI_HOST_ADDRESS + "/ca.crl");
    EXPECT_TRUE(slapd.LogWait("certificateRevocationList")) << slapd.Log();
    EXPECT_TRUE(http->WaitForOutput("GET /ca.crl", 10s));
    for (const char *name : {"c", "d"}) {
        SCOPED_TRACE(name);
        std::string shown;
        ASSERT_TRUE(PkiCommandUntil(*unit_, std::string("show pki crl=") + name, "UPTODATE", 20s, &shown))
            << shown << Command("show pki counters");
        EXPECT_EQ(PkiShown(shown, "  Signature algorithm"), "SHA1 with RSA") << shown;
        EXPECT_EQ(PkiShown(shown, "  Number of entries"), "1");
        EXPECT_EQ(PkiShown(shown, "  Version"), "V2");
        EXPECT_NE(PkiShown(shown, "  This update"), "(none)");
        EXPECT_NE(PkiShown(shown, "  Next update"), "(none)");
    }
    const std::string list = Command("show pki crl");
    for (const char *name : {"c", "d"})
        EXPECT_TRUE(PkiHas(list, std::string("  ") + name + std::string(25, ' ') + "UPTODATE        14")) << list;

    // openssl revokes the certificate; the server gets the new list under
    // a new name, in PEM as openssl writes it, and the location change
    // fetches it.
    ASSERT_TRUE(ca_->revoke("late"));
    LoaderServe(*unit_, ca_->path("inter.crl.pem"), "ca2.crl");
    Command(std::string("set pki crl=d location=http://") + PKI_HOST_ADDRESS + "/ca2.crl");
    EXPECT_TRUE(http->WaitForOutput("GET /ca2.crl", 10s));
    std::string late;
    EXPECT_TRUE(PkiCommandUntil(*unit_, "show pki certificate=late", "certificate has been revoked", 20s, &late))
        << late;
    const std::string updated = Command("show pki crl=d");
    EXPECT_EQ(PkiShown(updated, "  Number of entries"), "2") << updated;
    EXPECT_EQ(PkiShown(updated, "  Number of updates"), "2") << updated;
    const auto verdict = pki_test_ca::verify(ca_->path("late.pem"), ca_->path("root.pem"), {ca_->path("inter.pem")},
                                             {ca_->path("inter.crl.pem")});
    EXPECT_FALSE(verdict.ok) << verdict.output;
}

}  // namespace
