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

// An intermediate CA named under slapd's suffix and an end entity it
// issued, made from a scratch copy of the test CA's root: the end entity's
// issuer is then an entry slapd can hold.
::testing::AssertionResult DirectoryChainMake(const pki_test_ca::scratchCaT &ca)
{
    int status = 0;
    const std::string output = pki_test_ca::run(
        "cd " + pki_test_ca::shellQuote(ca.dir()) +
            " && export CADB=rootdb && (openssl genrsa -out dirca.key 2048"
            " && openssl req -new -config ca.cnf -key dirca.key -subj '/O=test/CN=dir ca' -out dirca.csr"
            " && openssl ca -batch -notext -preserveDN -config ca.cnf -cert root.pem -keyfile root.key"
            " -extensions inter_ext -in dirca.csr -out dirca.pem"
            " && mkdir -p dirdb && : > dirdb/index.txt && echo 3000 > dirdb/serial && echo 01 > dirdb/crlnumber"
            " && openssl req -new -config ca.cnf -key ee1024.key -subj '/O=test/CN=dir ee' -out diree.csr"
            " && CADB=dirdb openssl ca -batch -notext -preserveDN -config ca.cnf -cert dirca.pem -keyfile dirca.key"
            " -extensions ee_plain_ext -in diree.csr -out diree.pem"
            " && openssl x509 -in dirca.pem -outform DER -out dirca.der) 2>&1",
        &status);
    if (status != 0)
        return ::testing::AssertionFailure() << output;
    return ::testing::AssertionSuccess();
}

// A certificate whose issuer is not held here: validation searches the LDAP
// repository for the issuer's entry, reads its cACertificate (slapd logs the
// version 2 bind and the search), and the chain to the trusted root holds.
// Both certificates come over HTTP.
TEST_F(PkiLdapPeersTest, AnIssuerMissingHereIsFetchedFromTheRepositoryAndTheChainValidates)
{
    pki_test_ca::scratchCaT ca;
    ASSERT_TRUE(DirectoryChainMake(ca));
    ASSERT_TRUE(slapd_->Add(PkiSlapd::Entry("cn=dir ca,o=test", {"applicationProcess", "pkiCA"})
                                .Text("cn", "dir ca")
                                .Binary("cACertificate", LoaderFileBytes(ca.path("dirca.der")))));
    LoaderServe(*unit_, ca.path("root.pem"), "root.pem");
    LoaderServe(*unit_, ca.path("diree.pem"), "diree.pem");
    std::unique_ptr<TestProcess> http = PkiHttpServerStart(*unit_);
    const std::string server = PKI_HOST_ADDRESS;

    // Inside the test CA's validity.
    Command("set time=12:00:00 date=04-jan-2027");
    Command("add pki ldaprepository=dir location=ldap://" + server);
    Command("add pki certificate=dirroot location=http://" + server + "/root.pem trusted=yes type=self");
    std::string shown;
    ASSERT_TRUE(PkiCommandUntil(*unit_, "show pki certificate", "dirroot                                 TRUSTED   ",
                                20s, &shown))
        << shown << Command("show pki certificate=dirroot");
    const size_t logged = slapd_->Log().size();
    Command("add pki certificate=diree location=http://" + server + "/diree.pem");
    EXPECT_TRUE(http->WaitForOutput("GET /diree.pem", 10s));
    EXPECT_TRUE(PkiCommandUntil(*unit_, "show pki certificate", "diree                                   TRUSTED   ",
                                30s, &shown))
        << shown << slapd_->Log().substr(logged);
    const std::string log = slapd_->Log().substr(logged);
    EXPECT_TRUE(PkiHas(log, "BIND dn=\"\" method=128")) << log;
    EXPECT_TRUE(PkiHas(log, "SRCH base=\"cn=dir ca,o=test\" scope=0")) << log;
    EXPECT_TRUE(PkiHas(log, "SRCH attr=cACertificate")) << log;
    const std::string path = Command("show pki certificate=diree");
    EXPECT_TRUE(PkiHas(path, "dirroot")) << path;
    EXPECT_TRUE(PkiCommandUntil(*unit_, "show ldap", "Number of outstanding requests: 0", 10s, &shown)) << shown;
    Command("delete pki certificate=all");
    Command("delete pki ldaprepository=dir");
}

// An operator certificate whose LDAP server cannot be reached (its name
// cannot be looked up: the unit has no name server) is kept as a failed
// retrieval, shown so, and nothing is left open.
TEST_F(PkiLdapPeersTest, ACertificateFromAnUnreachableLdapLocationShowsItsRetrievalFailed)
{
    Command("add pki certificate=far location=ldap://directory.example/cn=ee,o=test");
    std::string shown;
    EXPECT_TRUE(PkiCommandUntil(*unit_, "show pki certificate=far", "CERTIFICATE RETRIEVAL FAILED", 20s, &shown))
        << shown;
    EXPECT_TRUE(PkiCommandUntil(*unit_, "show ldap", "Number of outstanding requests: 0", 10s, &shown)) << shown;
    Command("delete pki certificate=far");
}

}  // namespace
