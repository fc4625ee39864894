// The management unit's tests: the PKI units as the unit runs them, a real
// RSA key pair in the key store (made by libcrypto once per program), the
// system distinguished name, and the files the unit writes read back and
// handed to the openssl command line.
#pragma once

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "encokey.h"
#include "pki_test_ca.h"
#include "pki_unit.h"
#include "shell_cmd_system_settings.h"
#include "shim_file.h"
#include "utlasn1.h"

namespace pkim_test {

inline bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// A big number of libcrypto as the key store's words, least significant first.
inline uint32_t Words(const BIGNUM *number, uint32_t *words, uint32_t room)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(BN_num_bytes(number)));
    BN_bn2bin(number, bytes.data());
    const auto count = static_cast<uint32_t>((bytes.size() + 3) / 4);
    if (count > room)
        return 0;
    for (uint32_t word = 0; word < count; ++word)
        words[word] = 0;
    for (size_t index = 0; index < bytes.size(); ++index)
        words[index / 4] |= static_cast<uint32_t>(bytes[bytes.size() - 1 - index]) << (8 * (index % 4));
    return count;
}

inline uint32_t Param(const EVP_PKEY *key, const char *name, uint32_t *words, uint32_t room)
{
    BIGNUM *number = nullptr;
    EVP_PKEY_get_bn_param(key, name, &number);
    const uint32_t count = number != nullptr ? Words(number, words, room) : 0;
    BN_free(number);
    return count;
}

// A fresh RSA private key in the key store's layout.
inline encoKeyRecordT KeyMake(uint32_t bits)
{
    encoKeyRecordT record{};
    record.version = 1;
    record.type = ENCO_KEY_TYPE_RSA_PRIVATE;
    record.keyLength = bits;
    record.family = ENCO_KEY_FAMILY_IPV4;
    EVP_PKEY *key = EVP_RSA_gen(bits);
    encoKeyRsaBodyT &rsa = record.body.rsa;
    rsa.nCount = Param(key, OSSL_PKEY_PARAM_RSA_N, rsa.n, ENCO_KEY_RSA_WORDS);
    rsa.eCount = Param(key, OSSL_PKEY_PARAM_RSA_E, rsa.e, ENCO_KEY_RSA_WORDS);
    rsa.dCount = Param(key, OSSL_PKEY_PARAM_RSA_D, rsa.d, ENCO_KEY_RSA_WORDS);
    rsa.pCount = Param(key, OSSL_PKEY_PARAM_RSA_FACTOR1, rsa.p, ENCO_KEY_RSA_HALF_WORDS);
    rsa.qCount = Param(key, OSSL_PKEY_PARAM_RSA_FACTOR2, rsa.q, ENCO_KEY_RSA_HALF_WORDS);
    rsa.dpCount = Param(key, OSSL_PKEY_PARAM_RSA_EXPONENT1, rsa.dp, ENCO_KEY_RSA_HALF_WORDS);
    rsa.dqCount = Param(key, OSSL_PKEY_PARAM_RSA_EXPONENT2, rsa.dq, ENCO_KEY_RSA_HALF_WORDS);
    rsa.qinvCount = Param(key, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, rsa.qinv, ENCO_KEY_RSA_HALF_WORDS);
    EVP_PKEY_free(key);
    return record;
}

// The modulus as openssl prints it in "Modulus=..." (upper-case hexadecimal).
inline std::string ModulusHex(const encoKeyRsaBodyT &rsa)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (uint32_t word = rsa.nCount; word-- > 0;)
        for (int shift = 28; shift >= 0; shift -= 4)
            hex += digits[(rsa.n[word] >> shift) & 0xF];
    return hex.substr(hex.find_first_not_of('0'));
}

class Test : public pkiUnitTest {
protected:
    static constexpr uint32_t KEY = 1;
    static constexpr char SYSTEM_DN[] = "cn=switch1,o=Quillon Test,c=NZ";

    static void SetUpTestSuite()
    {
        pkiUnitTest::SetUpTestSuite();
        key_ = KeyMake(1024);
    }

    void SetUp() override
    {
        pkiUnitTest::SetUp();
        encoKeyRecordT record = key_;
        record.keyId = KEY;
        ASSERT_EQ(encoKeyFileWrite(KEY, ENCO_KEY_DEVICE_FLASH, &record, 0), 1u);
        SystemDnSet(SYSTEM_DN);
        char pattern[] = "/tmp/pkimTestXXXXXX";
        scratch_ = ::mkdtemp(pattern);
    }

    void TearDown() override
    {
        sysDistNameReplace(nullptr);
        fileDeleteMatching("flash:*.ukf");
        for (const std::string &name : written_)
            fileDelete(("flash:" + name).c_str());
        pki_test_ca::run("rm -rf " + pki_test_ca::shellQuote(scratch_));
        pkiUnitTest::TearDown();
    }

    static void SystemDnSet(const char *text)
    {
        sysDistNameReplace(text != nullptr ? utlAsn1DnParse(text, static_cast<uint32_t>(std::strlen(text)))
                                           : nullptr);
    }

    // A file the unit wrote to flash (removed when the test ends), "" when
    // there is none.
    std::string Written(const std::string &name)
    {
        written_.push_back(name);
        return Content("flash:" + name);
    }

    // The bytes as a file of the scratch directory; its full path.
    std::string Scratch(const std::string &name, const std::string &bytes)
    {
        const std::string path = scratch_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A shell command's output and error text, and its exit status.
    static std::string Shell(const std::string &command, int *status = nullptr)
    {
        return pki_test_ca::run(command + " 2>&1", status);
    }

    static encoKeyRecordT key_;
    std::string scratch_;
    std::vector<std::string> written_;
};

inline encoKeyRecordT Test::key_{};

}  // namespace pkim_test
