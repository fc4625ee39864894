// Enrollment over CMP against a small certification authority in Python
// (tests/peers/cmp_ca.py) in a test namespace at 198.18.1.10, reached
// through a TUN device: the unit's engine, key store (real RSA keys on the
// board model's flash), PKI module and TCP run in the test process, the
// main loop is played by the test. The CA decodes what the unit sends with
// pyasn1-modules, checks the MAC with hashlib/hmac and signatures with
// cryptography, and logs one line per event, which the test reads.
#include <gtest/gtest.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "enco.h"
#include "encoint.h"
#include "encokey.h"
#include "file_interface.h"
#include "file_server_test_unit.h"
#include "http_tun.h"
#include "mono.h"
#include "mono_app_main.h"
#include "pki.h"
#include "pkicert.h"
#include "pkim.h"
#include "pkimtcp.h"
#include "shim_file.h"
#include "sys.h"

namespace {

using namespace std::chrono_literals;

constexpr char SECRET[] = "s3cret";
constexpr char REFERENCE[] = "4711";

// A real RSA key from libcrypto as a key-store record (words least
// significant first).
void rsaKeyPut(uint32_t keyId)
{
    EVP_PKEY *pkey = EVP_RSA_gen(1024);
    ASSERT_NE(pkey, nullptr);
    encoKeyRecordT record{};
    record.version = 1;
    record.keyId = keyId;
    record.type = ENCO_KEY_TYPE_RSA_PRIVATE;
    record.keyLength = 1024;
    record.family = ENCO_KEY_FAMILY_IPV4;
    encoKeyRsaBodyT &rsa = record.body.rsa;
    const auto take = [pkey](const char *name, uint32_t *words, uint32_t capacity) {
        BIGNUM *value = nullptr;
        EXPECT_EQ(EVP_PKEY_get_bn_param(pkey, name, &value), 1) << name;
        std::vector<uint8_t> bytes(capacity * 4);
        BN_bn2lebinpad(value, bytes.data(), static_cast<int>(bytes.size()));
        BN_free(value);
        uint32_t count = 0;
        for (uint32_t word = 0; word < capacity; ++word) {
            words[word] = bytes[4 * word] | bytes[4 * word + 1] << 8 | bytes[4 * word + 2] << 16 |
                          static_cast<uint32_t>(bytes[4 * word + 3]) << 24;
            if (words[word] != 0)
                count = word + 1;
        }
        return count;
    };
    rsa.nCount = take(OSSL_PKEY_PARAM_RSA_N, rsa.n, ENCO_KEY_RSA_WORDS);
    rsa.eCount = take(OSSL_PKEY_PARAM_RSA_E, rsa.e, ENCO_KEY_RSA_WORDS);
    rsa.dCount = take(OSSL_PKEY_PARAM_RSA_D, rsa.d, ENCO_KEY_RSA_WORDS);
    rsa.pCount = take(OSSL_PKEY_PARAM_RSA_FACTOR1, rsa.p, ENCO_KEY_RSA_HALF_WORDS);
    rsa.qCount = take(OSSL_PKEY_PARAM_RSA_FACTOR2, rsa.q, ENCO_KEY_RSA_HALF_WORDS);
    rsa.dpCount = take(OSSL_PKEY_PARAM_RSA_EXPONENT1, rsa.dp, ENCO_KEY_RSA_HALF_WORDS);
    rsa.dqCount = take(OSSL_PKEY_PARAM_RSA_EXPONENT2, rsa.dq, ENCO_KEY_RSA_HALF_WORDS);
    rsa.qinvCount = take(OSSL_PKEY_PARAM_RSA_COEFFICIENT1, rsa.qinv, ENCO_KEY_RSA_HALF_WORDS);
    EVP_PKEY_free(pkey);
    ASSERT_EQ(encoKeyFileWrite(keyId, ENCO_KEY_DEVICE_FLASH, &record, 0), 1u);
}

std::string fileRead(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class cmpCaTest : public httpTunTest {
protected:
    static void SetUpTestSuite()
    {
        tcpTest::SetUpTestSuite();
        ASSERT_TRUE(fileservertest::Unit::Start());
        static bool started = false;
        if (started)
            return;
        ASSERT_EQ(monoAppMainTaskSet(), TRUE);
        ClockNow();
        encoModuleInit();
        encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
        Run();
        pkiInit();
        Run();
        started = true;
    }

    void SetUp() override
    {
        httpTunTest::SetUp();
        const std::string missing = TunMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        ClockNow();
        pkiCmdActionPurge(CONSOLE);
        pkimEnrollmentDestroyAll();
        pkimKeyUpdateDestroyAll();
        Run();
        netns_ = std::make_unique<TestNetns>("cmp");
        ASSERT_TRUE(netns_->Made());
        ASSERT_TRUE(TunOpen(*netns_));
        char pattern[] = "/tmp/cmp-ca-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        rsaKeyPut(1);
        rsaKeyPut(2);
        cmdDriverDiscard();
    }

    void TearDown() override
    {
        pkimEnrollmentDestroyAll();
        pkimKeyUpdateDestroyAll();
        // The transport lets go of its TCP connections before TCP restarts.
        pkimtcpInit();
        ca_.reset();
        netns_.reset();
        fileDeleteMatching("flash:*.ukf");
        fileDeleteMatching("flash:cmpca.cer");
        if (!dir_.empty())
            std::system(("rm -rf " + dir_).c_str());
        pkiCmdActionPurge(CONSOLE);
        pkiCmdActionDisableDebug(CONSOLE, PKI_DEBUG_ALL);
        Run();
        cmdDriverDiscard();
        httpTunTest::TearDown();
    }

    static constexpr uint32_t CONSOLE = 16;

    static void ClockNow()
    {
        utlDateTimeT now{};
        utlDateTimeFromEpoch(static_cast<uint32_t>(time(nullptr)), &now);
        now.kind = UTL_DATE_TIME_KIND_DATE_TIME;
        rtcFixtureSet(&now, 0);
    }

    // The application's work rows until none has work.
    static void Run()
    {
        for (uint32_t pass = 0; pass < 1000000; ++pass) {
            bool worked = false;
            for (const monoAppWorkRowT &row : monoAppLoop_g.rows) {
                if (row.pending()) {
                    row.action();
                    worked = true;
                }
            }
            if (!worked)
                return;
        }
    }

    // The CA in the namespace, its certificate loaded into PKI as a
    // trusted root; false when it did not come up.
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

    // Runs the line from the console; what the console received.
    std::string Command(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        std::string out = cmdDriverRun(line, how).text(CONSOLE);
        Run();
        return out + cmdDriverCollect().text(CONSOLE);
    }

    std::string Console()
    {
        Run();
        console_ += cmdDriverCollect().text(CONSOLE);
        return console_;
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

    // The main loop against real time: datagrams from the device into TCP
    // with TCP's 20 ms tick (PumpUntil), the application's rows, and the
    // timers' 100 ms and 1 s ticks, until done().
    template <typename F>
    bool Pump(F done, std::chrono::milliseconds limit = 20s)
    {
        auto timerTick = std::chrono::steady_clock::now();
        uint32_t tenths = 0;
        return PumpUntil(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                if (now - timerTick >= 100ms) {
                    timerTick = now;
                    sysTimerFlagsSet(++tenths % 10 == 0 ? SYS_TIMER_FLAG_100MS | SYS_TIMER_FLAG_1S
                                                        : SYS_TIMER_FLAG_100MS);
                }
                Run();
                return done();
            },
            limit);
    }

    // Seconds of the timers played faster than the clock (while the CA
    // does not answer only the unit's own timers matter), each tenth with
    // one look at the device.
    void Advance(uint32_t seconds)
    {
        for (uint32_t tenth = 0; tenth < seconds * 10; ++tenth) {
            sysTimerFlagsSet(tenth % 10 == 9 ? SYS_TIMER_FLAG_100MS | SYS_TIMER_FLAG_1S : SYS_TIMER_FLAG_100MS);
            Run();
            uint32_t looks = 0;
            PumpUntil([&looks] {
                Run();
                return looks++ > 0;
            });
        }
    }

    // Waits for the request's end on the console ("Completed" or "Failed").
    bool Ended(const std::string &name, std::chrono::milliseconds limit = 20s)
    {
        return Pump([this, &name] { return pkimRequestFindByName(name.c_str()) == nullptr; }, limit);
    }

    std::unique_ptr<TestNetns> netns_;
    std::unique_ptr<TestProcess> ca_;
    std::string dir_;
    std::string log_;
    std::string console_;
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

}  // namespace
