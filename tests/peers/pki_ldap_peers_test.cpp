// The LDAP client of a booted unit against slapd in the host's namespace
// of its eth0: the requests a certificate from an LDAP location makes, as
// slapd logs them and as SHOW LDAP and the LDAP debug output show them,
// PURGE LDAP, and a slapd that has gone. One boot for the suite.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pki_peers.h"
#include "pki_slapd.h"

namespace {

using namespace std::chrono_literals;

constexpr char LDAP_BASE[] = "ldap://198.18.255.2/";

std::string der_f(const std::string &file)
{
    const std::vector<uint8_t> bytes = pki_test_ca::read(file);
    return std::string(bytes.begin(), bytes.end());
}

class PkiLdapPeersTest : public PkiSuiteT {
protected:
    static void SetUpTestSuite()
    {
        UnitStart("pkld", {});
        if (!unit_->missing.empty() || !unit_->booted || !PkiSlapd::Missing().empty())
            return;
        slapd_ = std::make_unique<PkiSlapd>(*unit_->host, PKI_HOST_ADDRESS);
        ::testing::AssertionResult started = slapd_->Start();
        if (started)
            started = slapd_->Add({PkiSlapd::Entry("cn=ca,o=test", {"applicationProcess", "pkiCA"})
                                       .Text("cn", "ca")
                                       .Binary("cACertificate", der_f("inter.der")),
                                   PkiSlapd::Entry("cn=ee,o=test", {"applicationProcess", "pkiUser", "pkiCA"})
                                       .Text("cn", "ee")
                                       .Binary("userCertificate", der_f("ee1024.der"))
                                       .Binary("cACertificate", der_f("ee1024.der"))});
        if (!started)
            setUp_ = started.message();
    }
    static void TearDownTestSuite()
    {
        slapd_.reset();
        PkiSuiteT::TearDownTestSuite();
    }
    std::string PeersMissing() const override { return PkiSlapd::Missing(); }

    // The console's output from `from` on.
    static std::string ConsoleSince(size_t from)
    {
        const std::string all = SystemOutputGet(&unit_->launcher);
        return from < all.size() ? all.substr(from) : "";
    }
    static size_t ConsoleAt() { return SystemOutputGet(&unit_->launcher).size(); }
    // Whether the console shows the text after `from` within the limit.
    static bool ConsoleWait(size_t from, const std::string &text, std::chrono::milliseconds limit = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (ConsoleSince(from).find(text) != std::string::npos)
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(50ms);
        }
    }

    static inline std::unique_ptr<PkiSlapd> slapd_;
};

// A certificate at an LDAP location: the unit binds with version 2 (its
// debug dump shows the bind, the password masked), reads the attribute,
// unbinds; the request finishes and none is left open.
TEST_F(PkiLdapPeersTest, ACertificateReadBindsSearchesAndFinishes)
{
    ASSERT_TRUE(PkiHas(Command("enable ldap debug"), "Operation successful"));
    const size_t from = ConsoleAt();
    Command(std::string("add pki certificate=ldapee location=") + LDAP_BASE + "cn=ee,o=test");
    EXPECT_TRUE(slapd_->LogWait("BIND dn=\"\" method=128"));
    EXPECT_TRUE(slapd_->LogWait("RESULT tag=97 err=0"));
    EXPECT_TRUE(slapd_->LogWait("SRCH base=\"cn=ee,o=test\" scope=0 deref=0 filter=\"(objectClass=*)\""));
    // The attribute of the certificate's kind.
    EXPECT_TRUE(slapd_->LogWait("SRCH attr=")) << slapd_->Log();
    const std::string log = slapd_->Log();
    EXPECT_TRUE(PkiHas(log, "SRCH attr=userCertificate") || PkiHas(log, "SRCH attr=cACertificate")) << log;
    EXPECT_TRUE(slapd_->LogWait(" UNBIND"));
    EXPECT_TRUE(ConsoleWait(from, "ldapin:ldap_Result in FINISHED state")) << ConsoleSince(from);
    // The bind as dumped: version 2, an empty name and password.
    EXPECT_TRUE(ConsoleWait(from, "600702010204008000")) << ConsoleSince(from);
    Command("disable ldap debug");
    std::string shown;
    EXPECT_TRUE(PkiCommandUntil(*unit_, "show ldap", "Number of outstanding requests: 0", 10s, &shown)) << shown;
    EXPECT_TRUE(PkiHas(Command("show ldap request"), "There are no LDAP requests currently open.")) << shown;
}

// While slapd answers nothing, the request waits in its status with its
// server shown; PURGE LDAP removes it.
TEST_F(PkiLdapPeersTest, AWaitingRequestIsShownAndPurged)
{
    ASSERT_TRUE(slapd_->Pause());
    Command(std::string("add pki certificate=stalled location=") + LDAP_BASE + "cn=ee,o=test");
    std::string shown;
    EXPECT_TRUE(PkiCommandUntil(*unit_, "show ldap request", "Request Status .... BINDING TO SERVER", 10s, &shown))
        << shown;
    EXPECT_EQ(PkiShown(shown, "Host IP/Port"), "198.18.255.2:389") << shown;
    EXPECT_EQ(PkiShown(shown, "Base Object DN"), "cn=ee,o=test") << shown;
    EXPECT_TRUE(PkiHas(Command("show ldap"), "Number of outstanding requests: 1"));
    EXPECT_TRUE(PkiHas(Command("purge ldap"), "Operation successful"));
    EXPECT_TRUE(PkiHas(Command("show ldap"), "Number of outstanding requests: 0"));
    ASSERT_TRUE(slapd_->Resume());
}

// slapd gone: the connection fails, the request ends with it and none is
// left open.
TEST_F(PkiLdapPeersTest, ARequestToAStoppedSlapdEndsAndLeavesNothingOpen)
{
    slapd_->Stop();
    ASSERT_TRUE(PkiHas(Command("enable ldap debug"), "Operation successful"));
    const size_t from = ConsoleAt();
    Command(std::string("add pki certificate=gone location=") + LDAP_BASE + "cn=ee,o=test");
    EXPECT_TRUE(ConsoleWait(from, "ldapin:ldap_Result in NOTIFY FAIL state")) << ConsoleSince(from);
    Command("disable ldap debug");
    std::string shown;
    EXPECT_TRUE(PkiCommandUntil(*unit_, "show ldap", "Number of outstanding requests: 0", 10s, &shown)) << shown;
    ASSERT_TRUE(slapd_->Restart());
}

}  // namespace
