// The CMP component fixture: the unit's engine, key store (real RSA keys
// from libcrypto written to the board model's flash), PKI module and TCP
// in the test process, the main loop played by the test (the
// application's work rows, TCP's 20 ms tick and the timers' 100 ms and 1 s
// ticks against real time, or faster when only the unit's own timers
// matter). The engine and PKI start once per program; each test begins
// with PKI purged, no request, keys 1 and 2 fresh and the machine's and
// the messages' traces on the console.
#pragma once

#include <gtest/gtest.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "enco.h"
#include "encoint.h"
#include "encokey.h"
#include "file_server_test_unit.h"
#include "http_tun.h"
#include "../pki_loop.h"
#include "mono_app_main.h"
#include "pki.h"
#include "pkim.h"
#include "pkimtcp.h"
#include "shim_file.h"
#include "sys.h"

class cmpUnitTest : public httpTunTest {
protected:
    static constexpr uint32_t CONSOLE = 16;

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
        ClockNow();
        pkiCmdActionPurge(CONSOLE);
        pkimEnrollmentDestroyAll();
        pkimKeyUpdateDestroyAll();
        Run();
        for (uint32_t keyId : {1u, 2u}) {
            EVP_PKEY *key = RsaKeyPut(keyId);
            ASSERT_NE(key, nullptr);
            keys_.push_back(key);
        }
        cmdDriverDiscard();
        pkiCmdActionEnableDebug(CONSOLE, PKI_DEBUG_MPTRACE | PKI_DEBUG_MPSTATE);
    }

    void TearDown() override
    {
        pkimEnrollmentDestroyAll();
        pkimKeyUpdateDestroyAll();
        // The transport lets go of its TCP connections before TCP restarts.
        pkimtcpInit();
        for (EVP_PKEY *key : keys_)
            EVP_PKEY_free(key);
        keys_.clear();
        fileDeleteMatching("flash:*.ukf");
        pkiCmdActionDisableDebug(CONSOLE, PKI_DEBUG_ALL);
        pkiCmdActionPurge(CONSOLE);
        pkiGlobalParams_g.cmpRetryMax = PKI_CMP_RETRY_MAX_DEFAULT;
        pkiGlobalParams_g.cmpRetryPeriod = PKI_CMP_RETRY_PERIOD_DEFAULT;
        Run();
        cmdDriverDiscard();
        httpTunTest::TearDown();
    }

    static void ClockNow()
    {
        utlDateTimeT now{};
        utlDateTimeFromEpoch(static_cast<uint32_t>(std::time(nullptr)), &now);
        now.kind = UTL_DATE_TIME_KIND_DATE_TIME;
        rtcFixtureSet(&now, 0);
    }

    // A real 1024-bit RSA key from libcrypto written as key `keyId` of the
    // key store (words least significant first); the key, or nullptr.
    static EVP_PKEY *RsaKeyPut(uint32_t keyId)
    {
        EVP_PKEY *pkey = EVP_RSA_gen(1024);
        if (pkey == nullptr)
            return nullptr;
        encoKeyRecordT record{};
        record.version = 1;
        record.keyId = keyId;
        record.type = ENCO_KEY_TYPE_RSA_PRIVATE;
        record.keyLength = 1024;
        record.family = ENCO_KEY_FAMILY_IPV4;
        encoKeyRsaBodyT &rsa = record.body.rsa;
        const auto take = [pkey](const char *name, uint32_t *words, uint32_t capacity) {
            BIGNUM *value = nullptr;
            if (EVP_PKEY_get_bn_param(pkey, name, &value) != 1)
                return 0u;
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
        if (encoKeyFileWrite(keyId, ENCO_KEY_DEVICE_FLASH, &record, 0) != 1) {
            EVP_PKEY_free(pkey);
            return nullptr;
        }
        return pkey;
    }

    // The application's work rows until none has work.
    static void Run() { pkiLoopRun(1000000); }

    // Runs the line from the console; what the console received.
    std::string Command(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        std::string out = cmdDriverRun(line, how).text(CONSOLE);
        Run();
        return out + cmdDriverCollect().text(CONSOLE);
    }

    // Everything the console received outside Command so far.
    std::string Console()
    {
        Run();
        console_ += cmdDriverCollect().text(CONSOLE);
        return console_;
    }

    // The main loop against real time: datagrams from the device into TCP
    // with TCP's 20 ms tick (PumpUntil), the application's rows and the
    // timers' ticks, until done() holds (true) or the limit passes.
    template <typename F>
    bool Pump(F done, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        using namespace std::chrono_literals;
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

    // Seconds of the timers played faster than the clock (while no peer
    // answers only the unit's own timers matter), each tenth with one look
    // at the device.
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

    // Pumps until no request of that name is left.
    bool Ended(const std::string &name, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        return Pump([&name] { return pkimRequestFindByName(name.c_str()) == nullptr; }, limit);
    }

    std::vector<EVP_PKEY *> keys_;  // keys_[0] is key 1
    std::string console_;
};
