// RSA signature checks on the engine against signatures openssl made: MD5
// and SHA-1 over bytes spread across several buffers, and every way the
// opened block can fail to be the DigestInfo of those bytes (other bytes,
// another key, a digest of the wrong length, bytes beside the digest or in
// the parameters). Algorithms other than the two are refused at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "encokey.h"
#include "mono.h"
#include "pki_test_ca.h"
#include "pki_unit.h"
#include "pkicert_fixture.h"
#include "pkienco.h"
#include "pkix509.h"

namespace {

using bytesT = std::vector<uint8_t>;

struct resultT {
    uint32_t calls = 0;
    uint32_t reference = 0;
    uint32_t result = 99;
};
resultT result_f;

void done_f(uint32_t reference, uint32_t result, encoPacketT *tbs, encoPacketT *signature)
{
    ++result_f.calls;
    result_f.reference = reference;
    result_f.result = result;
    encoPacketChainFree(tbs);
    encoPacketChainFree(signature);
}

// The bytes over three engine buffers.
encoPacketT *ChainOf(const bytesT &bytes)
{
    return pkicert_test::encoChainOf(bytes.data(), bytes.size(), 3);
}

encoPacketT *SignatureOf(const bytesT &bytes)
{
    encoPacketT *packet = encoPacketGet(0);
    std::memcpy(packet->data, bytes.data(), bytes.size());
    packet->length = static_cast<uint16_t>(bytes.size());
    packet->totalLength = packet->length;
    return packet;
}

bytesT Hex(const std::string &hex)
{
    bytesT bytes;
    for (size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(at, 2), nullptr, 16)));
    return bytes;
}

class pkiEncoTest : public pkiUnitTest {
protected:
    void SetUp() override
    {
        pkiUnitTest::SetUp();
        result_f = {};
        dir_ = tmpDir_.dir();
        data_.resize(900);
        for (size_t index = 0; index < data_.size(); ++index)
            data_[index] = static_cast<uint8_t>(index * 7 + 3);
        Write("data.bin", data_);
    }

    void Write(const std::string &file, const bytesT &bytes)
    {
        FILE *out = std::fopen((dir_ + "/" + file).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    // openssl's signature of data.bin with the digest, by the key file.
    bytesT Sign(const std::string &digest, const std::string &key = "inter.key")
    {
        const std::string out = dir_ + "/sig.bin";
        pki_test_ca::run("openssl dgst -" + digest + " -sign " + pki_test_ca::path(key) + " -out " + out + " " +
                         dir_ + "/data.bin");
        return pki_test_ca::readFile(out);
    }
    // openssl's PKCS #1 v1.5 signature block around exactly these bytes.
    bytesT SignRaw(const bytesT &digestInfo)
    {
        Write("info.bin", digestInfo);
        const std::string out = dir_ + "/raw.bin";
        pki_test_ca::run("openssl pkeyutl -sign -inkey " + pki_test_ca::path("inter.key") + " -in " + dir_ +
                         "/info.bin -out " + out);
        return pki_test_ca::readFile(out);
    }
    // A pool buffer holding the intermediate's public key.
    static uint8_t *InterKey()
    {
        auto *key = static_cast<uint8_t *>(monoAppBufferGet());
        std::memset(key, 0, sizeof(encoKeyRsaBodyT));
        switchPktT *der = pkicert_test::chainOf(pki_test_ca::read("inter.der"));
        pkiX509T *parsed = pkiX509CertParse(der);
        EXPECT_NE(parsed, nullptr);
        EXPECT_EQ(pkiX509PublicKeyGet(parsed, reinterpret_cast<encoKeyRsaBodyT *>(key), PKI_X509_OID_RSA_ENCRYPTION),
                  1u);
        pkiX509CertFree(parsed);
        monoAppBufferChainFree(der);
        return key;
    }
    // The check of `signature` over `data` run to its end: the result, or
    // 99 when the callback was not called exactly once.
    uint32_t Check(const bytesT &data, const bytesT &signature, uint32_t algorithm = PKI_ENCO_ALG_SHA1_RSA)
    {
        result_f = {};
        uint8_t *key = InterKey();
        encoPacketT *tbs = ChainOf(data);
        encoPacketT *sig = SignatureOf(signature);
        if (pkiEncoVerifySignature(tbs, 31, done_f, key, algorithm, sig) == 0) {
            ADD_FAILURE() << "refused";
            encoPacketChainFree(tbs);
            encoPacketChainFree(sig);
            monoAppBufferFree(key);
            return 99;
        }
        Run();
        EXPECT_EQ(result_f.reference, 31u);
        return result_f.calls == 1 ? result_f.result : 99;
    }

    struct tmpDirT {
        tmpDirT()
        {
            char pattern[] = "/tmp/pkienco_test.XXXXXX";
            if (::mkdtemp(pattern) != nullptr)
                path = pattern;
        }
        ~tmpDirT()
        {
            if (!path.empty())
                pki_test_ca::run("rm -rf " + pki_test_ca::shellQuote(path));
        }
        const std::string &dir() const { return path; }
        std::string path;
    };
    tmpDirT tmpDir_;
    std::string dir_;
    bytesT data_;
};

TEST_F(pkiEncoTest, SignaturesOpensslMadeVerify)
{
    EXPECT_EQ(Check(data_, Sign("sha1")), 1u);
    EXPECT_EQ(Check(data_, Sign("md5"), PKI_ENCO_ALG_MD5_RSA), 1u);
}

TEST_F(pkiEncoTest, AnythingButTheDigestInfoOfTheBytesFails)
{
    // The SHA-1 digest of the data as openssl computes it.
    const std::string digest =
        pki_test_ca::run("openssl dgst -sha1 -r " + dir_ + "/data.bin | cut -c1-40").substr(0, 40);
    const std::string md5Oid = "06082a864886f70d0205";
    const std::string sha1Oid = "06052b0e03021a";
    struct rowT {
        const char *title;
        std::string digestInfo;  // hex
        uint32_t result;
    };
    bytesT other = data_;
    other[450] ^= 0x10;
    EXPECT_EQ(Check(other, Sign("sha1")), 0u) << "one bit of the data changed";
    EXPECT_EQ(Check(data_, Sign("sha1", "ee1024.key")), 0u) << "another key";
    const rowT rows[] = {
        {"NULL parameters", "30213009" + sha1Oid + "05000414" + digest, 1},
        {"no parameters", "301f3007" + sha1Oid + "0414" + digest, 1},
        {"an MD5 identifier with a 20-byte digest", "3024300c" + md5Oid + "05000414" + digest, 0},
        {"a byte after the digest", "30223009" + sha1Oid + "05000415" + digest + "00", 0},
        {"a byte after the OCTET STRING", "30223009" + sha1Oid + "05000414" + digest + "00", 0},
        {"parameters other than NULL", "3023300b" + sha1Oid + "04020000" + "0414" + digest, 0},
        {"a digest of other bytes", "30213009" + sha1Oid + "05000414" + std::string(40, '0'), 0},
    };
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(Check(data_, SignRaw(Hex(row.digestInfo))), row.result);
    }
}

TEST_F(pkiEncoTest, OtherAlgorithmsAreRefusedAtOnce)
{
    uint8_t *key = InterKey();
    encoPacketT *tbs = ChainOf(data_);
    encoPacketT *sig = SignatureOf(Sign("sha1"));
    const uint32_t md4WithRsa = 4;
    EXPECT_EQ(pkiEncoVerifySignature(tbs, 1, done_f, key, md4WithRsa, sig), 0u);
    Run();
    EXPECT_EQ(result_f.calls, 0u);
    encoPacketChainFree(tbs);
    encoPacketChainFree(sig);
    monoAppBufferFree(key);
}

}  // namespace
