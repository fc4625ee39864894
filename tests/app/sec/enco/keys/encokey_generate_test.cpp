// RSA key generation as the store runs it: the request on the engine's
// utility path, the creation in progress until the completion comes back on
// the main loop, and the generated key written whole. The RSA process is
// stood in for by one that answers with a key openssl made, so that the
// file's private key can be checked by openssl.
#include <gtest/gtest.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "encokey_test_unit.h"
#include "mono.h"
#include "shim_thread.h"

namespace {

encoKeyRsaBodyT madeKey_f;
bool processFails_f = false;
uint32_t modeSeen_f = 0;

// A number of openssl's key into count and words.
void Number(EVP_PKEY *key, const char *name, uint32_t *count, uint32_t *words, uint32_t size)
{
    BIGNUM *number = nullptr;
    ASSERT_EQ(EVP_PKEY_get_bn_param(key, name, &number), 1) << name;
    uint8_t bytes[ENCO_KEY_RSA_WORDS * 4];
    const int length = BN_bn2binpad(number, bytes, static_cast<int>(size * 4));
    ASSERT_GT(length, 0);
    for (uint32_t index = 0; index < size; ++index) {
        const uint8_t *at = bytes + (size - 1 - index) * 4;
        words[index] = static_cast<uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
    }
    *count = size;
    while (*count != 0 && words[*count - 1] == 0)
        --*count;
    BN_free(number);
}

uint32_t configure_f(uint32_t, const encoChannelConfigT *request, void **configOut)
{
    std::memcpy(&modeSeen_f, request->process, sizeof modeSeen_f);
    *configOut = &madeKey_f;
    return ENCO_RESULT_OK;
}

uint32_t process_f(uint32_t operation, void *, encoPacketT *input, encoPacketT *output, encoPacketT *)
{
    if (operation != ENCO_OP_ENCODE || processFails_f || input->length != ENCO_KEY_GEN_PACKET ||
        encoOutputRoom(output) < ENCO_KEY_GEN_PACKET)
        return ENCO_RESULT_FAIL;
    encoKeyRecordT record;
    std::memcpy(&record, input->data, ENCO_KEY_GEN_PACKET);
    if (record.body.rsa.nCount != record.keyLength / 32)
        return ENCO_RESULT_FAIL;
    record.body.rsa = madeKey_f;
    std::memcpy(output->data, &record, ENCO_KEY_GEN_PACKET);
    output->length = ENCO_KEY_GEN_PACKET;
    return ENCO_RESULT_OK;
}

const encoProcessOpsT standIn_f = {configure_f, nullptr, process_f, nullptr, nullptr, nullptr};

// openssl's verdict on the stored private key, written as PKCS #1 DER.
std::string OpensslCheck(uint32_t keyId, const std::filesystem::path &dir)
{
    encoKeyRecordT record;
    if (encoUserKeyGet(keyId, &record) == 0)
        return "no key";
    fileDelete("flash:kcheck.der");
    if (encoKeyTextWrite(0, &record, "kcheck.der", 10, ENCO_KEY_FORMAT_PKCS, 0, 16) == 0)
        return "not written";
    const std::string der = encoKeyTest::FileBytes("flash:kcheck.der");
    fileDelete("flash:kcheck.der");
    std::ofstream((dir / "kcheck.der").string(), std::ios::binary) << der;
    const std::string command = "openssl rsa -inform DER -in " + (dir / "kcheck.der").string() + " -check -noout 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "no openssl";
    char answer[256] = {};
    std::fread(answer, 1, sizeof answer - 1, pipe);
    pclose(pipe);
    return answer;
}

class encoKeyGenerateTest : public encoKeyTest {
protected:
    static void SetUpTestSuite()
    {
        encoKeyTest::SetUpTestSuite();
        char pattern[] = "/tmp/encokey_gen_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_f = pattern;
        EVP_PKEY *key = EVP_RSA_gen(1024);
        ASSERT_NE(key, nullptr);
        encoKeyRsaBodyT &k = madeKey_f;
        Number(key, OSSL_PKEY_PARAM_RSA_N, &k.nCount, k.n, 32);
        Number(key, OSSL_PKEY_PARAM_RSA_E, &k.eCount, k.e, 32);
        Number(key, OSSL_PKEY_PARAM_RSA_D, &k.dCount, k.d, 32);
        Number(key, OSSL_PKEY_PARAM_RSA_FACTOR1, &k.pCount, k.p, 16);
        Number(key, OSSL_PKEY_PARAM_RSA_FACTOR2, &k.qCount, k.q, 16);
        Number(key, OSSL_PKEY_PARAM_RSA_EXPONENT1, &k.dpCount, k.dp, 16);
        Number(key, OSSL_PKEY_PARAM_RSA_EXPONENT2, &k.dqCount, k.dq, 16);
        Number(key, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, &k.qinvCount, k.qinv, 16);
        EVP_PKEY_free(key);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_f); }

    void SetUp() override
    {
        encoKeyTest::SetUp();
        ASSERT_EQ(monoAppMainTaskSet(), TRUE);
        encoModuleInit();
        ASSERT_TRUE(encoProcessRegister(ENCO_PROCESS_RSA, &standIn_f, 1));
        processFails_f = false;
        encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
        Serve();
        Printed();
    }

    // The main loop's passes while the engine has work.
    static void Serve()
    {
        for (uint32_t pass = 0; encoWorkWord_g != 0 && pass < 100000; ++pass)
            encoService();
    }

    static std::string Generate(uint32_t keyId)
    {
        encoKeyArgsT args{};
        args.keyId = keyId;
        args.type = ENCO_KEY_TYPE_RSA_PRIVATE;
        args.length = 1024;
        args.description = "Generated";
        encoKeyCreateRandom(16, &args);
        return Printed();
    }

    static std::filesystem::path dir_f;
};
std::filesystem::path encoKeyGenerateTest::dir_f;

TEST_F(encoKeyGenerateTest, TheGeneratedKeyIsWrittenWhenTheEngineAnswers)
{
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    EXPECT_NE(Generate(9).find("RSA Key Generation process started"), std::string::npos);
    encoKeyList(16);
    EXPECT_NE(Printed().find("Currently generating a RSA-PRIVATE key with keyid     9"), std::string::npos);
    EXPECT_NE(Generate(10).find("Key Generation currently in progress. Try later"), std::string::npos);

    Serve();
    EXPECT_EQ(modeSeen_f, ENCO_RSA_MODE_KEYGEN) << "the RSA process was asked for a key generation";
    EXPECT_NE(Printed().find("RSA Key generation process completed"), std::string::npos);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore) << "every packet and record given back";
    EXPECT_EQ(Content(KeyName(9)).size(), 64u + 1444u);
    encoKeyList(16);
    const std::string list = Printed();
    EXPECT_NE(list.find("    9  RSA-PRIVATE 1024"), std::string::npos) << list;
    EXPECT_EQ(list.find("Currently generating"), std::string::npos);

    // The stored private key, written as PKCS #1 DER, is a sound key to openssl.
    EXPECT_EQ(OpensslCheck(9, dir_f), "RSA key ok\n");
    encoKeyRecordT record;
    ASSERT_EQ(encoUserKeyGet(9, &record), 1u);

    // SHOW ENCO KEY shows the public half only.
    encoKeyShow(16, 9);
    const std::string shown = Printed();
    char dWord[9];
    std::snprintf(dWord, sizeof dWord, "%08X", record.body.rsa.d[5]);
    EXPECT_EQ(shown.find(dWord), std::string::npos) << "no word of the private exponent";
    EXPECT_NE(shown.find("0x010001"), std::string::npos);
}

TEST_F(encoKeyGenerateTest, AFailedGenerationWritesNothingAndEndsTheCreation)
{
    processFails_f = true;
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    EXPECT_NE(Generate(9).find("RSA Key Generation process started"), std::string::npos);
    Serve();
    EXPECT_FALSE(fileExists(KeyName(9).c_str()));
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
    processFails_f = false;
    EXPECT_NE(Generate(9).find("RSA Key Generation process started"), std::string::npos) << "no longer busy";
    Serve();
    EXPECT_TRUE(fileExists(KeyName(9).c_str()));

    // A completion that finds its creation gone (the store started again
    // meanwhile) writes nothing and only frees what it was handed.
    EXPECT_NE(Generate(11).find("RSA Key Generation process started"), std::string::npos);
    encoKeyStart();
    Serve();
    EXPECT_FALSE(fileExists(KeyName(11).c_str()));
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
}

// With the engine's own RSA process, when the build has one: keys of the
// smallest and the largest size the store makes are sound to openssl.
class encoKeyGenerateRealTest : public encoKeyTest {
protected:
    void SetUp() override
    {
        encoKeyTest::SetUp();
        ASSERT_EQ(monoAppMainTaskSet(), TRUE);
        encoModuleInit();
        if (encoProcessAvailable(ENCO_PROCESS_RSA) == 0)
            GTEST_SKIP() << "this build has no RSA process";
        encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
        for (uint32_t pass = 0; encoWorkWord_g != 0 && pass < 100000; ++pass)
            encoService();
        Printed();
        char pattern[] = "/tmp/encokey_real_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
        encoKeyTest::TearDown();
    }
    std::filesystem::path dir;
};

TEST_F(encoKeyGenerateRealTest, GeneratedKeysOf512And2048BitsPassOpensslsCheck)
{
    for (uint32_t bits : {512u, 2048u}) {
        SCOPED_TRACE(bits);
        encoKeyArgsT args{};
        args.keyId = bits;
        args.type = ENCO_KEY_TYPE_RSA_PRIVATE;
        args.length = bits;
        encoKeyCreateRandom(16, &args);
        EXPECT_NE(Printed().find("RSA Key Generation process started"), std::string::npos);
        // A 2048-bit generation yields to the main loop many times; the
        // passes are bounded only to end a run that never completes.
        for (uint32_t pass = 0; encoWorkWord_g != 0 && pass < 50000000; ++pass)
            encoService();
        EXPECT_NE(Printed().find("RSA Key generation process completed"), std::string::npos);
        EXPECT_EQ(OpensslCheck(bits, dir), "RSA key ok\n");
    }
}

}  // namespace
