// Enrollment over CMP against a small certification authority in Python
// (tests/peers/cmp_ca.py) in a test namespace at 198.18.1.10, reached
// through a TUN device, on the component fixture of cmp_unit.h. The CA
// decodes what the unit sends with pyasn1-modules, checks the MAC with
// hashlib/hmac and signatures with cryptography, and logs one line per
// event, which the test reads.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "cmp_unit.h"
#include "file_interface.h"
#include "pkicert.h"
#include "shell_cmd_system_settings.h"
#include "utlasn1.h"

namespace {

using namespace std::chrono_literals;

constexpr char SECRET[] = "s3cret";
constexpr char REFERENCE[] = "4711";

std::string fileRead(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class cmpCaTest : public cmpUnitTest {
protected:
    void SetUp() override
    {
        cmpUnitTest::SetUp();
        const std::string missing = TunMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        netns_ = std::make_unique<TestNetns>("cmp");
        ASSERT_TRUE(netns_->Made());
        ASSERT_TRUE(TunOpen(*netns_));
        char pattern[] = "/tmp/cmp-ca-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }

    void TearDown() override
    {
        sysDistNameReplace(nullptr);
        pkimtcpInit();
        ca_.reset();
        netns_.reset();
        fileDeleteMatching("flash:cmpca.cer");
        if (!dir_.empty())
            std::system(("rm -rf " + dir_).c_str());
        cmpUnitTest::TearDown();
    }

    // The CA in the namespace, its certificate loaded into PKI as a
    // trusted root.
    ::testing::AssertionResult CaStart(const std::string &mode)
    {
        log_ = dir_ + "/log";
        ca_ = std::make_unique<TestProcess>(
            std::vector<std::string>{"/usr/bin/python3", CMP_CA_SCRIPT, "--address", "198.18.1.10", "--mode", mode,
                                     "--secret", SECRET, "--workdir", dir_, "--log", log_},
            netns_.get());
        if (!Pump([this] { return Logged("READY") > 0; }, 20s))
            return ::testing::AssertionFailure() << "the CA did not start: " << fileRead(log_);
        const std::string der = fileRead(dir_ + "/ca.der");
        uint32_t error = 0;
        const fileHandleT handle = FileIfaceOpen("flash:cmpca.cer", FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
        if (FileIfaceHandleIsInvalid(handle))
            return ::testing::AssertionFailure() << "flash:cmpca.cer error " << error;
        FileIfaceWrite(handle, der.data(), der.size(), nullptr);
        FileIfaceClose(handle, nullptr);
        const std::string added = Command("add pki certificate=ca location=cmpca.cer trusted=yes type=self");
        pkiCertT *ca = nullptr;
        Pump([&ca] {
            ca = pkiCrtdbFindByName("ca");
            return ca != nullptr && ca->state != PKI_CERT_STATE_VALIDATING;
        });
        if (ca == nullptr || ca->state != PKI_CERT_STATE_TRUSTED)
            return ::testing::AssertionFailure() << "the CA certificate is not trusted: " << added;
        return ::testing::AssertionSuccess();
    }

    // Lines of the CA's log that start with `prefix`.
    size_t Logged(const std::string &prefix) const
    {
        std::istringstream lines(fileRead(log_));
        size_t count = 0;
        for (std::string line; std::getline(lines, line);)
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    std::unique_ptr<TestNetns> netns_;
    std::unique_ptr<TestProcess> ca_;
    std::string dir_;
    std::string log_;
};

std::string enrollLine(const char *name = "e", uint32_t keyPair = 1)
{
    return "create pki enrollmentrequest=" + std::string(name) + " keypair=" + std::to_string(keyPair) +
           " protocol=cmp location=198.18.1.10 referencenumber=" + REFERENCE + " secretvalue=" + SECRET;
}

TEST_F(cmpCaTest, EnrollmentGetsItsCertificateInTheDatabase)
{
    ASSERT_TRUE(CaStart("normal"));
    Command(enrollLine());
    ASSERT_TRUE(Ended("e")) << fileRead(log_) << Console();
    EXPECT_EQ(Logged("IR pvno=1 framing=10 mac=ok pop=ok kid=4711"), 1u) << fileRead(log_);
    EXPECT_EQ(Logged("CONF pvno=1 framing=10 mac=ok"), 1u) << fileRead(log_);
    EXPECT_NE(Console().find("PKI Management Request e Completed"), std::string::npos) << Console();
    pkiCertT *issued = nullptr;
    EXPECT_TRUE(Pump([&issued] {
        issued = pkiCrtdbFindByName("e");
        return issued != nullptr && issued->state != PKI_CERT_STATE_VALIDATING;
    }));
    ASSERT_NE(issued, nullptr);
    EXPECT_EQ(issued->state, PKI_CERT_STATE_TRUSTED);
}

TEST_F(cmpCaTest, PollingCaIsAskedAgainAfterTheTimeToCheckBack)
{
    ASSERT_TRUE(CaStart("poll"));
    Command(enrollLine());
    ASSERT_TRUE(Ended("e")) << fileRead(log_) << Console();
    EXPECT_EQ(Logged("POLL ref=1 framing=10"), 1u) << fileRead(log_);
    EXPECT_EQ(Logged("CONF"), 1u) << fileRead(log_);
    EXPECT_NE(Console().find("PKI Management Request e Completed"), std::string::npos) << Console();
}

TEST_F(cmpCaTest, Version9CaIsServedAfterTheFallBack)
{
    ASSERT_TRUE(CaStart("v9"));
    Command(enrollLine());
    ASSERT_TRUE(Ended("e")) << fileRead(log_) << Console();
    EXPECT_EQ(Logged("CLOSED-V10"), 2u) << fileRead(log_);
    EXPECT_EQ(Logged("IR pvno=1 framing=9 mac=ok"), 1u) << fileRead(log_);
    EXPECT_EQ(Logged("CONF pvno=1 framing=9"), 1u) << fileRead(log_);
    EXPECT_NE(Console().find("PKI Management Request e Completed"), std::string::npos) << Console();
}

TEST_F(cmpCaTest, SilentCaEndsTheRequestAfterTheRetries)
{
    ASSERT_TRUE(CaStart("silent"));
    Command("set pki cmpretrymax=1 cmpretryperiod=10");
    Command(enrollLine());
    ASSERT_TRUE(Pump([this] { return Logged("IR") == 1; })) << fileRead(log_);
    // One resend a retry period later, then the end another period on.
    Advance(10);
    ASSERT_TRUE(Pump([this] { return Logged("IR") == 2; })) << fileRead(log_);
    EXPECT_NE(pkimRequestFindByName("e"), nullptr);
    Advance(10);
    EXPECT_EQ(pkimRequestFindByName("e"), nullptr);
    EXPECT_EQ(Logged("IR"), 2u);
    EXPECT_NE(Console().find("PKI Management Request e Failed"), std::string::npos) << Console();
}

TEST_F(cmpCaTest, KeyUpdateIsSignedWithTheOldCertificatesKey)
{
    ASSERT_TRUE(CaStart("normal"));
    Command(enrollLine("e", 1));
    ASSERT_TRUE(Ended("e")) << fileRead(log_) << Console();
    ASSERT_TRUE(Pump([] {
        pkiCertT *issued = pkiCrtdbFindByName("e");
        return issued != nullptr && issued->state == PKI_CERT_STATE_TRUSTED;
    }));
    Command("create pki keyupdaterequest=k certificate=e keypair=2 location=198.18.1.10");
    ASSERT_TRUE(Ended("k")) << fileRead(log_) << Console();
    EXPECT_EQ(Logged("KUR pvno=1 framing=10 sig=ok pop=ok"), 1u) << fileRead(log_);
    EXPECT_EQ(Logged("CONF pvno=1 framing=10 sig=ok"), 1u) << fileRead(log_);
    EXPECT_NE(Console().find("PKI Management Request k Completed"), std::string::npos) << Console();
    EXPECT_NE(pkiCrtdbFindByName("k"), nullptr);
}

TEST_F(cmpCaTest, SubjectOfTheRequestIsTheSystemName)
{
    ASSERT_TRUE(CaStart("normal"));
    const char name[] = "cn=switch, o=test";
    sysDistNameReplace(utlAsn1DnParse(name, sizeof name - 1));
    Command(enrollLine() + " insertsubject=yes caname=\"cn=cmp ca, o=test\"");
    ASSERT_TRUE(Ended("e")) << fileRead(log_) << Console();
    EXPECT_EQ(Logged("IR pvno=1 framing=10 mac=ok pop=ok kid=4711 subject=CN=switch,O=test"), 1u) << fileRead(log_);
    EXPECT_NE(Console().find("PKI Management Request e Completed"), std::string::npos) << Console();
}

}  // namespace
