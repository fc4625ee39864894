// RSA public keys through text files: a key made by openssl imported from
// its PKCS #1 DER, exported in every format and imported back, the DER
// export read by openssl, and texts that do not describe a key refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "encokey_test_unit.h"

namespace {

std::string Shell(const std::string &command)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char chunk[256];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) != 0;)
        out.append(chunk, got);
    pclose(pipe);
    return out;
}

std::string HostRead(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The modulus as openssl prints it: upper-case hex, no leading zeros.
std::string ModulusHex(const encoKeyRsaBodyT &key)
{
    std::string hex;
    char word[9];
    for (uint32_t index = key.nCount; index-- > 0;) {
        std::snprintf(word, sizeof word, "%08X", key.n[index]);
        hex += word;
    }
    return hex.substr(hex.find_first_not_of('0'));
}

class encoKeyTextTest : public encoKeyTest {
protected:
    static void SetUpTestSuite()
    {
        encoKeyTest::SetUpTestSuite();
        char pattern[] = "/tmp/encokey_text_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_f = pattern;
        const std::string pem = (dir_f / "k.pem").string();
        Shell("openssl genrsa -out " + pem + " 1024 2>/dev/null");
        Shell("openssl rsa -in " + pem + " -RSAPublicKey_out -outform DER -out " + (dir_f / "k.der").string() +
            " 2>/dev/null");
        der_f = HostRead(dir_f / "k.der");
        modulus_f = Shell("openssl rsa -in " + pem + " -noout -modulus 2>/dev/null");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_f); }

    void SetUp() override
    {
        encoKeyTest::SetUp();
        ASSERT_GT(der_f.size(), 100u) << "openssl made no key";
        fileDeleteMatching("flash:*.der");
    }

    // Imports (or exports, when the key exists) through the command's path.
    static std::string Transfer(uint32_t keyId, const char *file, uint32_t format)
    {
        encoKeyArgsT args{};
        args.keyId = keyId;
        args.fileName = file;
        args.format = format;
        encoKeyTextTransfer(16, &args);
        return Printed();
    }

    static std::filesystem::path dir_f;
    static std::string der_f;
    static std::string modulus_f;  // "Modulus=...\n"
};
std::filesystem::path encoKeyTextTest::dir_f;
std::string encoKeyTextTest::der_f;
std::string encoKeyTextTest::modulus_f;

TEST_F(encoKeyTextTest, AnOpensslKeyGoesThroughEveryFormat)
{
    Make("flash:k1.der", der_f);
    EXPECT_NE(Transfer(1, "k1.der", ENCO_KEY_FORMAT_PKCS).find("Operation successful"), std::string::npos);
    encoKeyRecordT imported;
    ASSERT_EQ(encoUserKeyGet(1, &imported), 1u);
    EXPECT_EQ(imported.type, ENCO_KEY_TYPE_RSA_PUBLIC);
    EXPECT_EQ(imported.keyLength, 1024u);
    EXPECT_EQ(imported.body.rsa.imported, 1u);
    EXPECT_EQ("Modulus=" + ModulusHex(imported.body.rsa) + "\n", modulus_f);
    ASSERT_EQ(imported.body.rsa.eCount, 1u);
    EXPECT_EQ(imported.body.rsa.e[0], 65537u);

    struct formatT {
        uint32_t format;
        const char *file;
        uint32_t keyId;
    };
    const formatT formats[] = {
        {ENCO_KEY_FORMAT_SSH, "kssh.txt", 2},
        {ENCO_KEY_FORMAT_VYX, "kvyx.txt", 3},
        {ENCO_KEY_FORMAT_HEX, "khex.txt", 4},
        {ENCO_KEY_FORMAT_PKCS, "kout.der", 5},
    };
    for (const formatT &f : formats) {
        SCOPED_TRACE(f.file);
        fileDelete((std::string("flash:") + f.file).c_str());
        EXPECT_NE(Transfer(1, f.file, f.format).find(std::string("File ") + f.file + " created successfully"),
                  std::string::npos);
        EXPECT_NE(Transfer(1, f.file, f.format).find("may already exist"), std::string::npos);
        EXPECT_NE(Transfer(f.keyId, f.file, f.format).find("Operation successful"), std::string::npos);
        encoKeyRecordT back;
        ASSERT_EQ(encoUserKeyGet(f.keyId, &back), 1u);
        EXPECT_EQ(ModulusHex(back.body.rsa), ModulusHex(imported.body.rsa));
        EXPECT_EQ(back.body.rsa.e[0], 65537u);
        EXPECT_EQ(back.digest, imported.digest);
    }
    EXPECT_TRUE(Content("flash:kvyx.txt").starts_with("-Vyx Router RSA Public Key\r\n1024"));

    // openssl reads the DER export, which is its own encoding byte for byte.
    const std::string exported = Content("flash:kout.der");
    EXPECT_EQ(exported, der_f);
    std::ofstream((dir_f / "out.der").string(), std::ios::binary) << exported;
    EXPECT_EQ(Shell("openssl rsa -pubin -inform DER -RSAPublicKey_in -in " + (dir_f / "out.der").string() +
                  " -noout -modulus 2>/dev/null"),
              modulus_f);

    // SHOW ENCO KEY shows the public key in hex.
    encoKeyShow(16, 1);
    EXPECT_NE(Printed().find(ModulusHex(imported.body.rsa).substr(0, 32)), std::string::npos);

    uint32_t found = 0;
    EXPECT_EQ(encoKeyFindByModulus(&imported.body.rsa, ENCO_KEY_TYPE_RSA_PUBLIC, &found, 0), 1u);
    EXPECT_GE(found, 1u);
    EXPECT_EQ(encoKeyFindByModulus(&imported.body.rsa, ENCO_KEY_TYPE_RSA_PRIVATE, &found, 0), 0u);
    EXPECT_EQ(encoKeyFindByDigest(imported.digest, &found, 75), 0u) << "no key of module SSH";
    EXPECT_EQ(encoKeyFindByDigest(imported.digest, &found, 0), 1u);
}

TEST_F(encoKeyTextTest, TextsThatAreNotAKeyAreRefused)
{
    Make("flash:k1.der", der_f);
    Transfer(1, "k1.der", ENCO_KEY_FORMAT_PKCS);
    fileDelete("flash:khex.txt");
    fileDelete("flash:kssh.txt");
    Transfer(1, "khex.txt", ENCO_KEY_FORMAT_HEX);
    Transfer(1, "kssh.txt", ENCO_KEY_FORMAT_SSH);
    const std::string hex = Content("flash:khex.txt");
    const std::string ssh = Content("flash:kssh.txt");
    ASSERT_TRUE(hex.starts_with("    1024\r\n")) << hex;
    ASSERT_TRUE(ssh.starts_with("1024     ")) << ssh;

    struct caseT {
        const char *what;
        std::string text;
        uint32_t format;
    };
    std::string hexCommented = "# made by hand\r\n" + hex;
    const caseT refused[] = {
        {"HEX with 1000 bits", "    1000" + hex.substr(8), ENCO_KEY_FORMAT_HEX},
        {"HEX with 2048 bits for a 1024-bit modulus", "    2048" + hex.substr(8), ENCO_KEY_FORMAT_HEX},
        {"HEX with an odd digit count", hex.substr(0, hex.size() - 3) + "\r\n", ENCO_KEY_FORMAT_HEX},
        {"SSH with a leading blank", " " + ssh, ENCO_KEY_FORMAT_SSH},
        {"SSH with a 5-digit bit count", "01024" + ssh.substr(4), ENCO_KEY_FORMAT_SSH},
        {"SSH with a letter in the modulus", ssh.substr(0, ssh.size() - 3) + "A ", ENCO_KEY_FORMAT_SSH},
        {"VYX without its title", "1024\r\n65537\r\n" + ssh.substr(15), ENCO_KEY_FORMAT_VYX},
        {"PKCS cut short", der_f.substr(0, der_f.size() - 1), ENCO_KEY_FORMAT_PKCS},
        {"PKCS with a byte after it", der_f + "x", ENCO_KEY_FORMAT_PKCS},
        {"PKCS with a one-word modulus", std::string("\x30\x0A\x02\x05\x00\xC0\x00\x00\x01\x02\x01\x03", 12),
         ENCO_KEY_FORMAT_PKCS},
        {"a file over one buffer", std::string(3000, '1'), ENCO_KEY_FORMAT_SSH},
    };
    uint32_t keyId = 10;
    for (const caseT &c : refused) {
        SCOPED_TRACE(c.what);
        Make("flash:bad.txt", c.text);
        EXPECT_NE(Transfer(++keyId, "bad.txt", c.format).find("Incorrect text file format"), std::string::npos);
        EXPECT_FALSE(fileExists(KeyName(keyId).c_str()));
    }
    Make("flash:good.txt", hexCommented);
    EXPECT_NE(Transfer(30, "good.txt", ENCO_KEY_FORMAT_HEX).find("Operation successful"), std::string::npos)
        << "comments are skipped";
    EXPECT_NE(Transfer(31, "none.txt", ENCO_KEY_FORMAT_HEX).find("Cannot find the specified keyfile none.txt"),
              std::string::npos);
}

}  // namespace
