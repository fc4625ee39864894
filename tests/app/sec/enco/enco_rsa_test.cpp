// The RSA process on the engine's thread against OpenSSL's RSA: keys the
// engine generates pass OpenSSL's key check, its signatures verify there and
// what OpenSSL encrypts decrypts here (both with PKCS #1 v1.5 padding), and
// malformed blocks, oversized data and bad keys are refused and counted.
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "enco_core_unit.h"
#include "encorsa.h"
#include "encorsaint.h"
#include "mono.h"
#include "utlprint.h"

namespace {

using bnPtr = std::unique_ptr<BIGNUM, decltype(&BN_free)>;
using pkeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using ctxPtr = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

bnPtr bn_f(const uint32_t *words, uint32_t count)
{
    std::vector<uint8_t> bytes;
    for (uint32_t index = count; index-- > 0;)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(words[index] >> shift));
    return bnPtr(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr), BN_free);
}

std::vector<uint8_t> bytes_f(const BIGNUM *number, size_t length)
{
    std::vector<uint8_t> out(length);
    EXPECT_EQ(BN_bn2binpad(number, out.data(), static_cast<int>(length)), static_cast<int>(length));
    return out;
}

// The key as OpenSSL holds it, private parts included.
pkeyPtr pkey_f(const encoKeyRsaBodyT &key)
{
    const bnPtr n = bn_f(key.n, key.nCount), e = bn_f(key.e, key.eCount), d = bn_f(key.d, key.dCount),
                p = bn_f(key.p, key.pCount), q = bn_f(key.q, key.qCount), dp = bn_f(key.dp, key.dpCount),
                dq = bn_f(key.dq, key.dqCount), qInv = bn_f(key.qinv, key.qinvCount);
    OSSL_PARAM_BLD *build = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, n.get());
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, e.get());
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_D, d.get());
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_FACTOR1, p.get());
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_FACTOR2, q.get());
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_EXPONENT1, dp.get());
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_EXPONENT2, dq.get());
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qInv.get());
    OSSL_PARAM *params = OSSL_PARAM_BLD_to_param(build);
    ctxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY *made = nullptr;
    EXPECT_EQ(EVP_PKEY_fromdata_init(ctx.get()), 1);
    EXPECT_EQ(EVP_PKEY_fromdata(ctx.get(), &made, EVP_PKEY_KEYPAIR, params), 1);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    return pkeyPtr(made, EVP_PKEY_free);
}

// OpenSSL's raw RSA of a whole block: block^exponent mod n, k bytes.
std::vector<uint8_t> rawPower_f(const encoKeyRsaBodyT &key, const std::vector<uint8_t> &block, bool privateKey)
{
    const bnPtr n = bn_f(key.n, key.nCount);
    const bnPtr exponent = privateKey ? bn_f(key.d, key.dCount) : bn_f(key.e, key.eCount);
    const bnPtr base(BN_bin2bn(block.data(), static_cast<int>(block.size()), nullptr), BN_free);
    bnPtr result(BN_new(), BN_free);
    BN_CTX *ctx = BN_CTX_new();
    EXPECT_EQ(BN_mod_exp(result.get(), base.get(), exponent.get(), n.get(), ctx), 1);
    BN_CTX_free(ctx);
    return bytes_f(result.get(), block.size());
}

// The number in hexadecimal, for the command-line peers.
std::string hex_f(const uint32_t *words, uint32_t count)
{
    const bnPtr number = bn_f(words, count);
    char *text = BN_bn2hex(number.get());
    std::string out = text;
    OPENSSL_free(text);
    return out;
}

// A scratch directory for one test's files, removed with them.
class scratchDirT {
public:
    scratchDirT()
    {
        char pattern[] = "/tmp/encoRsaTestXXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~scratchDirT() { std::system(("rm -rf " + path_).c_str()); }
    std::string File(const std::string &name) const { return path_ + "/" + name; }
    std::string Write(const std::string &name, const std::vector<uint8_t> &bytes) const
    {
        std::ofstream(File(name), std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
        return File(name);
    }
    std::vector<uint8_t> Read(const std::string &name) const
    {
        std::ifstream in(File(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
};

// The command's output and error text.
std::string shell_f(const std::string &command)
{
    std::string output;
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return output;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, n);
    pclose(pipe);
    return output;
}

// python3 cryptography turns the key's numbers into PKCS #1 DER, private
// (priv.der) and public (pub.der); it refuses numbers that do not make a key.
constexpr const char *TO_DER_SCRIPT = R"(
import sys
from cryptography.hazmat.primitives import serialization as s
from cryptography.hazmat.primitives.asymmetric import rsa
n, e, d, p, q, dp, dq, qi = (int(v, 16) for v in sys.argv[2:10])
key = rsa.RSAPrivateNumbers(p, q, d, dp, dq, qi, rsa.RSAPublicNumbers(e, n)).private_key()
open(sys.argv[1] + '/priv.der', 'wb').write(
    key.private_bytes(s.Encoding.DER, s.PrivateFormat.TraditionalOpenSSL, s.NoEncryption()))
open(sys.argv[1] + '/pub.der', 'wb').write(key.public_key().public_bytes(s.Encoding.DER, s.PublicFormat.PKCS1))
print('written')
)";

// Keys the engine generated, by modulus words, made once for the program.
std::map<uint32_t, std::vector<uint8_t>> &records_f()
{
    static std::map<uint32_t, std::vector<uint8_t>> records;
    return records;
}

class encoRsaTest : public encoEngineTest {
protected:
    // A channel of the RSA process in `mode`, its key body (when given) in
    // a pool buffer the channel takes.
    uint32_t RsaChannel(uint32_t userId, uint32_t mode, const std::vector<uint8_t> *body)
    {
        encoChannelConfigT request = Request(userId, ENCO_PROCESS_RSA);
        encoRsaRequestT part{mode, nullptr};
        if (body != nullptr) {
            encoPacketT *buffer = encoPacketGet(0);
            std::memcpy(buffer->data, body->data(), body->size());
            part.key = buffer->data;
        }
        std::memcpy(request.process, &part, sizeof part);
        uint32_t channel = 0;
        EXPECT_EQ(encoChannelAttach(&request, &channel), 1u);
        Run();
        EXPECT_EQ(events.back().event, ENCO_EVENT_ATTACH_DONE);
        return channel;
    }

    // One job; the event and the output's bytes.
    std::pair<uint32_t, std::vector<uint8_t>> Job(uint32_t channel, uint32_t operation, const std::vector<uint8_t> &in)
    {
        encoPacketT *packet = encoPacketGet(0);
        std::memcpy(packet->data, in.data(), in.size());
        packet->length = static_cast<uint16_t>(in.size());
        packet->totalLength = packet->length;
        const uint32_t queued =
            operation == ENCO_OP_ENCODE ? encoEncode(channel, packet, nullptr) : encoDecode(channel, packet, nullptr);
        EXPECT_EQ(queued, 1u);
        Run();
        const encoEventRecordT &done = events.back();
        return {done.event, done.output != nullptr ? Bytes(done.output) : std::vector<uint8_t>{}};
    }

    // A key record whose body asks for `words` modulus words, turned into a
    // private key by a GENERATE channel.
    std::vector<uint8_t> Generate(uint32_t words)
    {
        std::vector<uint8_t> record(ENCO_KEY_GEN_PACKET, 0);
        record[0] = 0x11;  // the header is the store's: it comes back as it went
        WordsSet(record, words);
        const uint32_t channel = RsaChannel(900 + words, ENCO_RSA_MODE_KEYGEN, nullptr);
        auto [event, out] = Job(channel, ENCO_OP_ENCODE, record);
        EXPECT_EQ(event, ENCO_EVENT_ENCODE_DONE);
        EXPECT_EQ(out.size(), record.size());
        EXPECT_EQ(out[0], 0x11);
        EXPECT_EQ(encoChannelDetach(channel), 1u);
        Run();
        return out;
    }

    // The key of `words` words the engine generated for this program.
    std::vector<uint8_t> Record(uint32_t words)
    {
        auto &records = records_f();
        if (records.count(words) == 0)
            records[words] = Generate(words);
        return records[words];
    }

    static encoKeyRsaBodyT Key(const std::vector<uint8_t> &record)
    {
        encoKeyRsaBodyT key{};
        EXPECT_EQ(record.size(), ENCO_KEY_GEN_PACKET);
        std::memcpy(&key, record.data() + ENCO_KEY_HEADER_V1, sizeof key);
        return key;
    }

    // The modulus word count a key generation asks for.
    static void WordsSet(std::vector<uint8_t> &record, uint32_t words)
    {
        std::memcpy(record.data() + ENCO_KEY_HEADER_V1 + offsetof(encoKeyRsaBodyT, nCount), &words, sizeof words);
    }

    static std::vector<uint8_t> Body(const std::vector<uint8_t> &record)
    {
        return {record.begin() + ENCO_KEY_HEADER_V1, record.end()};
    }
};

std::vector<uint8_t> pattern_f(size_t length, uint8_t seed)
{
    std::vector<uint8_t> data(length);
    for (size_t index = 0; index < length; ++index)
        data[index] = static_cast<uint8_t>(seed + index * 7);
    return data;
}

// Keys of even and odd word counts (q a word longer than p): OpenSSL's key
// check passes them and verifies what the engine signs with them by the
// Chinese remainder theorem.
TEST_F(encoRsaTest, GeneratedKeysPassOpensslsCheck)
{
    for (const uint32_t words : {16u, 17u, 32u}) {
        const std::vector<uint8_t> record = Record(words);
        const encoKeyRsaBodyT key = Key(record);
        EXPECT_EQ(key.nCount, words);
        EXPECT_EQ(key.pCount, words / 2);
        EXPECT_EQ(key.qCount, words - words / 2);
        EXPECT_EQ(key.eCount, 1u);
        EXPECT_EQ(key.e[0], 65537u);
        const pkeyPtr pkey = pkey_f(key);
        ASSERT_NE(pkey, nullptr);
        EXPECT_EQ(EVP_PKEY_get_bits(pkey.get()), static_cast<int>(32 * words));
        ctxPtr check(EVP_PKEY_CTX_new(pkey.get(), nullptr), EVP_PKEY_CTX_free);
        EXPECT_EQ(EVP_PKEY_check(check.get()), 1) << words << " words";

        const std::vector<uint8_t> body = Body(record);
        const std::vector<uint8_t> data = pattern_f(20, static_cast<uint8_t>(words));
        auto [event, signature] = Job(RsaChannel(words, ENCO_RSA_MODE_PRIVATE, &body), ENCO_OP_ENCODE, data);
        ASSERT_EQ(event, ENCO_EVENT_ENCODE_DONE) << words;
        EXPECT_EQ(signature.size(), 4 * words);
        ctxPtr verify(EVP_PKEY_CTX_new(pkey.get(), nullptr), EVP_PKEY_CTX_free);
        ASSERT_EQ(EVP_PKEY_verify_init(verify.get()), 1);
        ASSERT_EQ(EVP_PKEY_CTX_set_rsa_padding(verify.get(), RSA_PKCS1_PADDING), 1);
        EXPECT_EQ(EVP_PKEY_verify(verify.get(), signature.data(), signature.size(), data.data(), data.size()), 1)
            << words;
    }
    EXPECT_EQ(encoRsaCounters_g.badKey, 0u);
}

// The key store's own request on the utility path: its record comes back
// with the header it sent and a whole private key in the body.
TEST_F(encoRsaTest, TheKeyStoresGenerationRequestGetsAWholeKey)
{
    encoPacketT *packet = encoPacketGet(0);
    auto *record = reinterpret_cast<encoKeyRecordT *>(packet->data);
    std::memset(record, 0, ENCO_KEY_GEN_PACKET);
    record->keyId = 7;
    record->type = ENCO_KEY_TYPE_RSA_PRIVATE;
    record->keyLength = 512;
    record->family = ENCO_KEY_FAMILY_IPV4;
    record->body.rsa.nCount = 16;
    packet->length = ENCO_KEY_GEN_PACKET;
    packet->totalLength = packet->length;
    packet->priority = 1;
    ASSERT_EQ(encoKeyRsaGenerate(packet, 7, Request(0).callback), 1u);
    Run();
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(events.back().event, ENCO_EVENT_ENCODE_DONE);
    EXPECT_EQ(events.back().channel, ENCO_CHANNEL_UTILITY);
    const std::vector<uint8_t> out = Bytes(events.back().output);
    ASSERT_EQ(out.size(), ENCO_KEY_GEN_PACKET);
    encoKeyRecordT generated{};
    std::memcpy(&generated, out.data(), out.size());
    EXPECT_EQ(generated.keyId, 7u);
    EXPECT_EQ(generated.type, ENCO_KEY_TYPE_RSA_PRIVATE);
    EXPECT_EQ(generated.keyLength, 512u);
    EXPECT_EQ(generated.body.rsa.imported, 0u);
    EXPECT_EQ(generated.body.rsa.nCount, 16u);
    const pkeyPtr pkey = pkey_f(generated.body.rsa);
    ASSERT_NE(pkey, nullptr);
    ctxPtr ctx(EVP_PKEY_CTX_new(pkey.get(), nullptr), EVP_PKEY_CTX_free);
    EXPECT_EQ(EVP_PKEY_check(ctx.get()), 1);
    EXPECT_EQ(encoRsaCounters_g.goodGenerateKey, 1u);
}

TEST_F(encoRsaTest, SignaturesVerifyInOpensslAndItsEncryptionDecryptsHere)
{
    const std::vector<uint8_t> record = Record(32);
    const std::vector<uint8_t> body = Body(record);
    const encoKeyRsaBodyT key = Key(record);
    const pkeyPtr pkey = pkey_f(key);
    const uint32_t signer = RsaChannel(1, ENCO_RSA_MODE_PRIVATE, &body);
    const uint32_t verifier = RsaChannel(2, ENCO_RSA_MODE_PUBLIC, &body);
    // A SHA-1 DigestInfo, as PKI and SSL sign.
    const std::vector<uint8_t> digestInfo = pattern_f(35, 0x30);

    auto [signEvent, signature] = Job(signer, ENCO_OP_ENCODE, digestInfo);
    ASSERT_EQ(signEvent, ENCO_EVENT_ENCODE_DONE);
    ASSERT_EQ(signature.size(), 128u);
    ctxPtr verify(EVP_PKEY_CTX_new(pkey.get(), nullptr), EVP_PKEY_CTX_free);
    ASSERT_EQ(EVP_PKEY_verify_init(verify.get()), 1);
    ASSERT_EQ(EVP_PKEY_CTX_set_rsa_padding(verify.get(), RSA_PKCS1_PADDING), 1);
    EXPECT_EQ(EVP_PKEY_verify(verify.get(), signature.data(), signature.size(), digestInfo.data(), digestInfo.size()),
              1);
    auto [verifyEvent, recovered] = Job(verifier, ENCO_OP_DECODE, signature);
    EXPECT_EQ(verifyEvent, ENCO_EVENT_DECODE_DONE);
    EXPECT_EQ(recovered, digestInfo);

    // OpenSSL encrypts to the public key, the private channel decrypts; and
    // the other way round, with a message of the most a 1024-bit block takes.
    const std::vector<uint8_t> secret = pattern_f(48, 3);
    ctxPtr encrypt(EVP_PKEY_CTX_new(pkey.get(), nullptr), EVP_PKEY_CTX_free);
    ASSERT_EQ(EVP_PKEY_encrypt_init(encrypt.get()), 1);
    ASSERT_EQ(EVP_PKEY_CTX_set_rsa_padding(encrypt.get(), RSA_PKCS1_PADDING), 1);
    std::vector<uint8_t> cipher(128);
    size_t cipherLength = cipher.size();
    ASSERT_EQ(EVP_PKEY_encrypt(encrypt.get(), cipher.data(), &cipherLength, secret.data(), secret.size()), 1);
    auto [decryptEvent, plain] = Job(signer, ENCO_OP_DECODE, cipher);
    EXPECT_EQ(decryptEvent, ENCO_EVENT_DECODE_DONE);
    EXPECT_EQ(plain, secret);

    const std::vector<uint8_t> longest = pattern_f(128 - 11, 9);
    auto [encryptEvent, ours] = Job(verifier, ENCO_OP_ENCODE, longest);
    ASSERT_EQ(encryptEvent, ENCO_EVENT_ENCODE_DONE);
    ASSERT_EQ(ours.size(), 128u);
    ctxPtr decrypt(EVP_PKEY_CTX_new(pkey.get(), nullptr), EVP_PKEY_CTX_free);
    ASSERT_EQ(EVP_PKEY_decrypt_init(decrypt.get()), 1);
    ASSERT_EQ(EVP_PKEY_CTX_set_rsa_padding(decrypt.get(), RSA_PKCS1_PADDING), 1);
    std::vector<uint8_t> back(128);
    size_t backLength = back.size();
    ASSERT_EQ(EVP_PKEY_decrypt(decrypt.get(), back.data(), &backLength, ours.data(), ours.size()), 1);
    back.resize(backLength);
    EXPECT_EQ(back, longest);
    // Random padding: the same message twice gives two ciphertexts.
    EXPECT_NE(Job(verifier, ENCO_OP_ENCODE, longest).second, ours);

    EXPECT_EQ(encoRsaCounters_g.goodPrivateEncrypt, 1u);
    EXPECT_EQ(encoRsaCounters_g.goodPublicDecrypt, 1u);
    EXPECT_EQ(encoRsaCounters_g.goodPrivateDecrypt, 1u);
    EXPECT_EQ(encoRsaCounters_g.goodPublicEncrypt, 2u);
}

// The same through the command-line peers: python3 cryptography writes the
// generated key as DER, `openssl rsa -check` passes it, `openssl pkeyutl`
// verifies the engine's signature and encrypts what the engine decrypts.
TEST_F(encoRsaTest, CommandLinePeersAcceptTheKeysAndTheirUse)
{
    for (const uint32_t words : {16u, 64u}) {
        const std::vector<uint8_t> record = Record(words);
        const std::vector<uint8_t> body = Body(record);
        const encoKeyRsaBodyT key = Key(record);
        const scratchDirT dir;
        const std::string script = dir.Write("der.py", std::vector<uint8_t>(TO_DER_SCRIPT, TO_DER_SCRIPT +
                                                                                            std::strlen(TO_DER_SCRIPT)));
        const std::string numbers = hex_f(key.n, key.nCount) + " " + hex_f(key.e, key.eCount) + " " +
                                    hex_f(key.d, key.dCount) + " " + hex_f(key.p, key.pCount) + " " +
                                    hex_f(key.q, key.qCount) + " " + hex_f(key.dp, key.dpCount) + " " +
                                    hex_f(key.dq, key.dqCount) + " " + hex_f(key.qinv, key.qinvCount);
        ASSERT_EQ(shell_f("/usr/bin/python3 " + script + " " + dir.File("") + " " + numbers), "written\n") << words;
        EXPECT_NE(shell_f("openssl rsa -check -noout -inform DER -in " + dir.File("priv.der")).find("RSA key ok"),
                  std::string::npos)
            << words;

        const uint32_t signer = RsaChannel(10 + words, ENCO_RSA_MODE_PRIVATE, &body);
        const std::vector<uint8_t> digestInfo = pattern_f(35, 0x30);
        auto [signEvent, signature] = Job(signer, ENCO_OP_ENCODE, digestInfo);
        ASSERT_EQ(signEvent, ENCO_EVENT_ENCODE_DONE);
        const std::string pubkey = " -pubin -keyform DER -inkey " + dir.File("pub.der");
        EXPECT_NE(shell_f("openssl pkeyutl -verify" + pubkey + " -in " + dir.Write("data", digestInfo) +
                          " -sigfile " + dir.Write("sig", signature))
                      .find("Signature Verified Successfully"),
                  std::string::npos)
            << words;

        const std::vector<uint8_t> secret = pattern_f(48, 5);
        shell_f("openssl pkeyutl -encrypt -pkeyopt rsa_padding_mode:pkcs1" + pubkey + " -in " +
                dir.Write("secret", secret) + " -out " + dir.File("cipher"));
        auto [decryptEvent, plain] = Job(signer, ENCO_OP_DECODE, dir.Read("cipher"));
        EXPECT_EQ(decryptEvent, ENCO_EVENT_DECODE_DONE) << words;
        EXPECT_EQ(plain, secret) << words;
    }
}

// Blocks made by hand and raised with OpenSSL's raw RSA: only a block of the
// right type with at least eight padding bytes of its kind and the 0x00
// before the data opens; anything else is one and the same failure.
TEST_F(encoRsaTest, OnlyWellFormedBlocksOpen)
{
    const std::vector<uint8_t> record = Record(16);
    const std::vector<uint8_t> body = Body(record);
    const encoKeyRsaBodyT key = Key(record);
    const uint32_t publicChannel = RsaChannel(1, ENCO_RSA_MODE_PUBLIC, &body);
    const uint32_t privateChannel = RsaChannel(2, ENCO_RSA_MODE_PRIVATE, &body);
    const std::vector<uint8_t> data = pattern_f(20, 0x40);
    struct caseT {
        const char *name;
        uint8_t type;
        uint32_t padding;  // padding bytes before the 0x00
        uint8_t fill;      // their value
        bool opens;
    };
    const caseT cases[] = {
        {"signature, eight 0xFF", 1, 8, 0xFF, true},
        {"signature, long 0xFF run", 1, 64 - 3 - 20, 0xFF, true},
        {"signature, seven 0xFF", 1, 7, 0xFF, false},
        {"signature, padding not 0xFF", 1, 20, 0xAB, false},
        {"signature, type 2", 2, 20, 0xFF, false},
        {"cipher, eight non-zero", 2, 8, 0x5C, true},
        {"cipher, seven non-zero", 2, 7, 0x5C, false},
        {"cipher, type 1", 1, 20, 0xFF, false},
        {"cipher, no zero separator", 2, 64 - 2, 0x5C, false},
    };
    for (const caseT &c : cases) {
        const bool signature = std::strncmp(c.name, "signature", 9) == 0;
        std::vector<uint8_t> block{0, c.type};
        block.insert(block.end(), c.padding, c.fill);
        if (block.size() < 64) {
            block.push_back(0);
            block.insert(block.end(), data.begin(), data.begin() + static_cast<long>(64 - block.size()));
        }
        ASSERT_EQ(block.size(), 64u) << c.name;
        const std::vector<uint8_t> in = rawPower_f(key, block, signature);
        const encoRsaCountersT before = encoRsaCounters_g;
        auto [event, out] = Job(signature ? publicChannel : privateChannel, ENCO_OP_DECODE, in);
        if (c.opens) {
            EXPECT_EQ(event, ENCO_EVENT_DECODE_DONE) << c.name;
            EXPECT_EQ(out, std::vector<uint8_t>(block.begin() + 3 + c.padding, block.end())) << c.name;
        } else {
            EXPECT_EQ(event, ENCO_EVENT_DECODE_FAILED) << c.name;
            const uint32_t counted = signature ? encoRsaCounters_g.badPublicDecrypt - before.badPublicDecrypt
                                               : encoRsaCounters_g.badPrivateDecrypt - before.badPrivateDecrypt;
            EXPECT_EQ(counted, 1u) << c.name;
        }
    }
}

TEST_F(encoRsaTest, SizesAndKeysOutsideTheLimitsAreRefused)
{
    const std::vector<uint8_t> record = Record(16);
    const std::vector<uint8_t> body = Body(record);
    const encoKeyRsaBodyT key = Key(record);
    const uint32_t publicChannel = RsaChannel(1, ENCO_RSA_MODE_PUBLIC, &body);
    const uint32_t privateChannel = RsaChannel(2, ENCO_RSA_MODE_PRIVATE, &body);
    // 64-byte blocks carry at most 64 - 11 bytes of data.
    EXPECT_EQ(Job(publicChannel, ENCO_OP_ENCODE, pattern_f(53, 1)).first, ENCO_EVENT_ENCODE_DONE);
    EXPECT_EQ(Job(publicChannel, ENCO_OP_ENCODE, pattern_f(54, 1)).first, ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(Job(privateChannel, ENCO_OP_ENCODE, pattern_f(54, 1)).first, ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(Job(privateChannel, ENCO_OP_DECODE, pattern_f(65, 1)).first, ENCO_EVENT_DECODE_FAILED);
    EXPECT_EQ(encoRsaCounters_g.badDataLength, 3u);
    // The modulus itself is no block of the key.
    std::vector<uint8_t> modulus(64);
    for (uint32_t index = 0; index < 16; ++index)
        for (uint32_t byte = 0; byte < 4; ++byte)
            modulus[63 - 4 * index - byte] = static_cast<uint8_t>(key.n[index] >> (8 * byte));
    EXPECT_EQ(Job(publicChannel, ENCO_OP_DECODE, modulus).first, ENCO_EVENT_DECODE_FAILED);
    EXPECT_EQ(encoRsaCounters_g.badPublicDecrypt, 1u);

    // A body whose modulus count runs past its array, a public key asked to
    // sign, and no key at all.
    std::vector<uint8_t> overlong = body;
    const uint32_t tooMany = ENCO_KEY_RSA_WORDS + 1;
    std::memcpy(overlong.data() + offsetof(encoKeyRsaBodyT, nCount), &tooMany, sizeof tooMany);
    const std::vector<uint8_t> publicOnly(body.begin(), body.begin() + ENCO_KEY_BODY_RSA_PUBLIC);
    const uint32_t bad = RsaChannel(3, ENCO_RSA_MODE_PUBLIC, &overlong);
    EXPECT_EQ(Job(bad, ENCO_OP_ENCODE, pattern_f(8, 1)).first, ENCO_EVENT_ENCODE_FAILED);
    std::vector<uint8_t> zeroPrivate(ENCO_KEY_BODY_RSA_PRIVATE, 0);
    std::memcpy(zeroPrivate.data(), publicOnly.data(), publicOnly.size());
    const uint32_t noPrivate = RsaChannel(4, ENCO_RSA_MODE_PRIVATE, &zeroPrivate);
    EXPECT_EQ(Job(noPrivate, ENCO_OP_ENCODE, pattern_f(8, 1)).first, ENCO_EVENT_ENCODE_FAILED);
    const uint32_t none = RsaChannel(5, ENCO_RSA_MODE_PUBLIC, nullptr);
    EXPECT_EQ(Job(none, ENCO_OP_DECODE, pattern_f(8, 1)).first, ENCO_EVENT_DECODE_FAILED);
    // A private key whose q does not belong to n signs nothing.
    encoKeyRsaBodyT damaged = key;
    damaged.q[3] ^= 0x10;
    std::vector<uint8_t> damagedBody(sizeof damaged);
    std::memcpy(damagedBody.data(), &damaged, sizeof damaged);
    const uint32_t wrong = RsaChannel(6, ENCO_RSA_MODE_PRIVATE, &damagedBody);
    EXPECT_EQ(Job(wrong, ENCO_OP_ENCODE, pattern_f(8, 1)).first, ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(encoRsaCounters_g.badKey, 4u);
    EXPECT_EQ(encoRsaCounters_g.goodPrivateEncrypt, 0u);

    // Every channel's key buffer goes back to the pool with its channel,
    // its key cleared.
    std::vector<const uint8_t *> keys;
    for (uint32_t channel = ENCO_CHANNEL_FIRST; channel <= ENCO_CHANNEL_LAST; ++channel)
        if (encoChannels_g[channel] != nullptr)
            keys.push_back(static_cast<const encoRsaConfigT *>(encoChannels_g[channel]->processConfig)->key);
    for (const uint32_t channel : {publicChannel, privateChannel, bad, noPrivate, none, wrong})
        EXPECT_EQ(encoChannelDetach(channel), 1u);
    Run();
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
    for (const uint8_t *body : keys)
        if (body != nullptr)
            EXPECT_EQ(std::count(body, body + ENCO_KEY_BODY_RSA_PRIVATE, 0), ENCO_KEY_BODY_RSA_PRIVATE);
}

// Private parts longer than n give a result up to p q, more bytes than a
// block: such a key fails its job with a bad-key count, writing nothing
// past the block. A private decode with primes twice n's size, and a
// signature that e = 1 and n = q would pass (its result is the message
// mod n, whatever multiple of q sits on top).
TEST_F(encoRsaTest, PrivatePartsLongerThanTheModulusFailTheJob)
{
    const encoKeyRsaBodyT real = Key(Record(16));
    const auto fill = [](uint32_t *number, uint32_t *count, uint32_t words, uint32_t seed) {
        *count = words;
        for (uint32_t index = 0; index < words; ++index)
            number[index] = 0x9E3779B9u * (seed + index) | 0x80000001u;
    };
    encoKeyRsaBodyT decoding = real;
    fill(decoding.p, &decoding.pCount, ENCO_KEY_RSA_HALF_WORDS, 1);
    fill(decoding.q, &decoding.qCount, ENCO_KEY_RSA_HALF_WORDS, 50);
    fill(decoding.dp, &decoding.dpCount, 3, 100);
    fill(decoding.dq, &decoding.dqCount, 3, 200);
    fill(decoding.qinv, &decoding.qinvCount, 8, 300);
    encoKeyRsaBodyT signing{};
    fill(signing.q, &signing.qCount, 16, 400);
    signing.nCount = 16;
    std::memcpy(signing.n, signing.q, sizeof signing.q);
    signing.eCount = 1;
    signing.e[0] = 1;
    fill(signing.p, &signing.pCount, ENCO_KEY_RSA_HALF_WORDS, 500);
    signing.dpCount = signing.dqCount = 1;
    signing.dp[0] = 2;
    signing.dq[0] = 1;
    fill(signing.qinv, &signing.qinvCount, 8, 600);
    struct caseT {
        const char *name;
        const encoKeyRsaBodyT *key;
        uint32_t operation;
        std::vector<uint8_t> input;
    };
    std::vector<uint8_t> belowN = pattern_f(64, 3);
    belowN[0] = 0;
    const caseT cases[] = {
        {"private decode", &decoding, ENCO_OP_DECODE, belowN},
        {"signature", &signing, ENCO_OP_ENCODE, pattern_f(8, 1)},
    };
    for (uint32_t index = 0; index < std::size(cases); ++index) {
        const caseT &c = cases[index];
        std::vector<uint8_t> body(sizeof *c.key);
        std::memcpy(body.data(), c.key, sizeof *c.key);
        const uint32_t channel = RsaChannel(10 + index, ENCO_RSA_MODE_PRIVATE, &body);
        const uint32_t before = encoRsaCounters_g.badKey;
        auto [event, out] = Job(channel, c.operation, c.input);
        EXPECT_EQ(event, c.operation == ENCO_OP_ENCODE ? ENCO_EVENT_ENCODE_FAILED : ENCO_EVENT_DECODE_FAILED)
            << c.name;
        EXPECT_EQ(encoRsaCounters_g.badKey - before, 1u) << c.name;
        EXPECT_EQ(encoChannelDetach(channel), 1u);
        Run();
    }
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

// Debug option PKT traces what a private key opens by its length only.
TEST_F(encoRsaTest, ThePacketTraceShowsNoPlaintextAPrivateKeyOpens)
{
    const std::vector<uint8_t> body = Body(Record(16));
    const uint32_t publicChannel = RsaChannel(1, ENCO_RSA_MODE_PUBLIC, &body);
    const uint32_t privateChannel = RsaChannel(2, ENCO_RSA_MODE_PRIVATE, &body);
    const std::vector<uint8_t> secret = pattern_f(24, 0xC1);
    auto [sealed, cipher] = Job(publicChannel, ENCO_OP_ENCODE, secret);
    ASSERT_EQ(sealed, ENCO_EVENT_ENCODE_DONE);
    constexpr uint32_t TRACE_HANDLE = 7;
    encoDebug_g = ENCO_DEBUG_PKT;
    encoDebugHandle_g = TRACE_HANDLE;
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(TRACE_HANDLE);
    auto [opened, plain] = Job(privateChannel, ENCO_OP_DECODE, cipher);
    std::string trace = utlPrintCaptureTake(TRACE_HANDLE);
    utlPrintCaptureSet(false);
    encoDebug_g = 0;
    EXPECT_EQ(opened, ENCO_EVENT_DECODE_DONE);
    EXPECT_EQ(plain, secret);
    for (char &c : trace)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(trace.find("decoded:"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("c1c8cfd6"), std::string::npos) << trace;
}

// About one signature in 256 has a leading zero byte: it still comes out k
// bytes long, equal to OpenSSL's raw signature of the same block.
TEST_F(encoRsaTest, SignatureWithALeadingZeroKeepsItsFullLength)
{
    const std::vector<uint8_t> record = Record(16);
    const std::vector<uint8_t> body = Body(record);
    const encoKeyRsaBodyT key = Key(record);
    std::vector<uint8_t> message, expected;
    for (uint32_t attempt = 0; attempt < 20000 && expected.empty(); ++attempt) {
        std::vector<uint8_t> block{0, 1};
        block.insert(block.end(), 64 - 3 - 4, 0xFF);
        block.push_back(0);
        const std::vector<uint8_t> candidate{static_cast<uint8_t>(attempt >> 24), static_cast<uint8_t>(attempt >> 16),
                                             static_cast<uint8_t>(attempt >> 8), static_cast<uint8_t>(attempt)};
        block.insert(block.end(), candidate.begin(), candidate.end());
        const std::vector<uint8_t> signature = rawPower_f(key, block, true);
        if (signature[0] == 0) {
            message = candidate;
            expected = signature;
        }
    }
    ASSERT_FALSE(expected.empty());
    const uint32_t signer = RsaChannel(1, ENCO_RSA_MODE_PRIVATE, &body);
    auto [event, signature] = Job(signer, ENCO_OP_ENCODE, message);
    EXPECT_EQ(event, ENCO_EVENT_ENCODE_DONE);
    EXPECT_EQ(signature, expected);
}

// A 2048-bit key generation runs in slices: no pass of the main loop waits
// long for it, the throttle counts its yields, and the key passes OpenSSL's
// check.
TEST_F(encoRsaTest, LongKeyGenerationLeavesTheMainLoopItsPasses)
{
    std::vector<uint8_t> record(ENCO_KEY_GEN_PACKET, 0);
    WordsSet(record, 64);
    const uint32_t channel = RsaChannel(1, ENCO_RSA_MODE_KEYGEN, nullptr);
    const uint32_t yieldsBefore = encoEngine_g.throttleYields;
    encoPacketT *packet = encoPacketGet(0);
    std::memcpy(packet->data, record.data(), record.size());
    packet->length = static_cast<uint16_t>(record.size());
    packet->totalLength = packet->length;
    ASSERT_EQ(encoEncode(channel, packet, nullptr), 1u);
    using clock = std::chrono::steady_clock;
    clock::duration longest{};
    uint32_t passes = 0;
    while (encoWorkWord_g != 0) {
        const clock::time_point start = clock::now();
        encoService();
        longest = std::max(longest, clock::now() - start);
        ++passes;
    }
    ASSERT_EQ(events.back().event, ENCO_EVENT_ENCODE_DONE);
    EXPECT_LT(longest, std::chrono::seconds(1));
    EXPECT_GT(passes, 100u);
    EXPECT_GT(encoEngine_g.throttleYields - yieldsBefore, 100u);
    const std::vector<uint8_t> out = Bytes(events.back().output);
    const encoKeyRsaBodyT key = Key(out);
    EXPECT_EQ(key.nCount, 64u);
    const pkeyPtr pkey = pkey_f(key);
    ASSERT_NE(pkey, nullptr);
    ctxPtr ctx(EVP_PKEY_CTX_new(pkey.get(), nullptr), EVP_PKEY_CTX_free);
    EXPECT_EQ(EVP_PKEY_check(ctx.get()), 1);
}

}  // namespace
