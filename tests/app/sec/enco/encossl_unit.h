// What the SSL process's tests share: libcrypto's side of every derivation
// (the TLS 1.0 PRF as its TLS1-PRF KDF, the SSL 3.0 construction on its
// digests, the ciphers and MACs), connection records with known secrets,
// and an engine with a channel of the SSL process on such a record.
#pragma once

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/provider.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "enco_core_unit.h"
#include "enco_peer_tools.h"
#include "encossl.h"
#include "ssl.h"

using sslBytesT = std::vector<uint8_t>;

inline sslBytesT sslText_f(const char *text)
{
    return sslBytesT(text, text + std::strlen(text));
}

inline sslBytesT sslCat_f(std::initializer_list<sslBytesT> parts)
{
    sslBytesT out;
    for (const sslBytesT &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// PRF(secret, label, seed) by libcrypto's TLS 1.0 KDF (MD5-SHA1).
inline sslBytesT sslEvpPrf_f(const sslBytesT &secret, const char *label, const sslBytesT &seed, size_t length)
{
    EVP_KDF *kdf = EVP_KDF_fetch(nullptr, "TLS1-PRF", nullptr);
    EVP_KDF_CTX *context = EVP_KDF_CTX_new(kdf);
    EVP_KDF_free(kdf);
    const sslBytesT labelSeed = sslCat_f({sslText_f(label), seed});
    // The KDF wants a secret pointer even when it is empty.
    uint8_t none = 0;
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char *>("MD5-SHA1"), 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SECRET,
                                          secret.empty() ? &none : const_cast<uint8_t *>(secret.data()),
                                          secret.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SEED, const_cast<uint8_t *>(labelSeed.data()),
                                          labelSeed.size()),
        OSSL_PARAM_construct_end()};
    sslBytesT out(length);
    const int derived = EVP_KDF_derive(context, out.data(), out.size(), params);
    EVP_KDF_CTX_free(context);
    EXPECT_EQ(derived, 1) << "TLS1-PRF of a " << secret.size() << "-byte secret";
    return out;
}

inline sslBytesT sslEvpDigest_f(const EVP_MD *md, std::initializer_list<sslBytesT> parts)
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, md, nullptr);
    for (const sslBytesT &part : parts)
        EVP_DigestUpdate(context, part.data(), part.size());
    sslBytesT out(EVP_MD_size(md));
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, out.data(), &length);
    EVP_MD_CTX_free(context);
    return out;
}

// SSL 3.0's derivation: MD5(secret + SHA-1("A" + secret + r1 + r2)) + ...
inline sslBytesT sslEvpSsl3_f(const sslBytesT &secret, const sslBytesT &random1, const sslBytesT &random2,
                              size_t length)
{
    sslBytesT out;
    for (size_t block = 1; out.size() < length; ++block) {
        const sslBytesT label(block, static_cast<uint8_t>('A' + block - 1));
        const sslBytesT inner = sslEvpDigest_f(EVP_sha1(), {label, secret, random1, random2});
        const sslBytesT digest = sslEvpDigest_f(EVP_md5(), {secret, inner});
        out.insert(out.end(), digest.begin(), digest.end());
    }
    out.resize(length);
    return out;
}

// CBC without padding over whole blocks: "DES-EDE3-CBC" or "DES-CBC" (the
// latter needs the legacy provider).
inline sslBytesT sslEvpCbc_f(const char *cipherName, bool encrypt, const sslBytesT &key, const sslBytesT &iv,
                             const sslBytesT &data)
{
    static OSSL_PROVIDER *legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER *standard = OSSL_PROVIDER_load(nullptr, "default");
    (void)legacy;
    (void)standard;
    EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, cipherName, nullptr);
    EXPECT_NE(cipher, nullptr) << cipherName;
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(context, cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(context, 0);
    sslBytesT out(data.size() + 16);
    int length = 0, last = 0;
    EVP_CipherUpdate(context, out.data(), &length, data.data(), static_cast<int>(data.size()));
    EVP_CipherFinal_ex(context, out.data() + length, &last);
    out.resize(static_cast<size_t>(length + last));
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
    return out;
}

// The record MAC over sequence number, type, (TLS 1.0: version,) length
// and fragment: HMAC-SHA1 for TLS 1.0, the SSL 3.0 MAC with SHA-1 else.
inline sslBytesT sslEvpRecordMac_f(bool tls, const sslBytesT &secret, uint64_t sequence, uint8_t type,
                                   const sslBytesT &fragment)
{
    sslBytesT header;
    for (int shift = 56; shift >= 0; shift -= 8)
        header.push_back(static_cast<uint8_t>(sequence >> shift));
    header.push_back(type);
    if (tls) {
        header.push_back(3);
        header.push_back(1);
    }
    header.push_back(static_cast<uint8_t>(fragment.size() >> 8));
    header.push_back(static_cast<uint8_t>(fragment.size()));
    const sslBytesT data = sslCat_f({header, fragment});
    if (tls) {
        sslBytesT mac(20);
        unsigned int length = 0;
        HMAC(EVP_sha1(), secret.data(), static_cast<int>(secret.size()), data.data(), data.size(), mac.data(),
             &length);
        return mac;
    }
    const sslBytesT inner = sslEvpDigest_f(EVP_sha1(), {secret, sslBytesT(40, 0x36), data});
    return sslEvpDigest_f(EVP_sha1(), {secret, sslBytesT(40, 0x5c), inner});
}

inline sslBytesT sslField_f(const uint8_t *field, size_t length)
{
    return sslBytesT(field, field + length);
}

inline const sslCipherParamsT &sslParamsOf_f(uint32_t suite)
{
    for (const sslCipherSuiteParamsT &row : sslCipherParamsTable)
        if (row.suite == suite)
            return row.params;
    ADD_FAILURE() << "suite " << suite;
    return sslCipherParamsTable[0].params;
}

// The engine with its real processes and SSL channels on connection
// records the test owns (they outlive the channels, which the fixture's
// tear-down detaches).
class encoSslTest : public encoEngineTest {
protected:
    // A live record for the version and suite with randoms, pre-master and
    // master secrets from the seed; its key block not yet derived.
    sslConnT *Conn(uint8_t version, uint32_t suite, bool server, uint32_t seed = 1)
    {
        conns_.push_back(std::make_unique<sslConnT>());
        sslConnT *conn = conns_.back().get();
        std::memset(conn, 0, sizeof *conn);
        conn->magic = SSL_CONN_MAGIC;
        conn->version = version;
        conn->isServer = server ? 1 : 0;
        conn->cipherSuite = suite;
        conn->cipherParams = sslParamsOf_f(suite);
        std::mt19937 random(seed);
        for (uint8_t &byte : conn->clientRandom)
            byte = static_cast<uint8_t>(random());
        for (uint8_t &byte : conn->serverRandom)
            byte = static_cast<uint8_t>(random());
        for (uint8_t &byte : conn->preMasterSecret)
            byte = static_cast<uint8_t>(random());
        for (uint8_t &byte : conn->masterSecret)
            byte = static_cast<uint8_t>(random());
        return conn;
    }

    // A channel of the SSL process on the record, up; 0 when refused.
    uint32_t Attach(sslConnT *conn)
    {
        encoChannelConfigT request = Request(++userId_, ENCO_PROCESS_SSL);
        const encoSslRequestT part = {conn};
        std::memcpy(request.process, &part, sizeof part);
        uint32_t channel = 0;
        if (encoChannelAttach(&request, &channel) == 0)
            return 0;
        Run();
        conn->channel = channel;
        return channel;
    }

    // A change of cipher spec for one direction (0 encode): the event.
    uint32_t CipherChange(uint32_t channel, uint32_t direction)
    {
        encoChannelReset(direction, channel, nullptr);
        Run();
        return events.back().event;
    }

    // Attached, both directions under the new keys.
    uint32_t Open(sslConnT *conn)
    {
        const uint32_t channel = Attach(conn);
        EXPECT_NE(channel, 0u);
        EXPECT_EQ(CipherChange(channel, 0), ENCO_EVENT_RESET_ENCODE_DONE);
        EXPECT_EQ(CipherChange(channel, 1), ENCO_EVENT_RESET_DECODE_DONE);
        return channel;
    }

    // A packet of the given bytes with room before them, for job `job`.
    static encoPacketT *JobPacket(const sslBytesT &bytes, uint32_t job)
    {
        encoPacketT *packet = encoPacketGet(64);
        std::memcpy(packet->data, bytes.data(), bytes.size());
        packet->length = static_cast<uint16_t>(bytes.size());
        packet->totalLength = packet->length;
        packet->priority = SSL_PRIORITY_RECORD;
        sslPacketJob(packet) = job;
        return packet;
    }

    // A record: type, version {3, minor}, length, fragment.
    static sslBytesT Record(uint8_t type, uint8_t minor, const sslBytesT &fragment)
    {
        sslBytesT record = {type, 3, minor, static_cast<uint8_t>(fragment.size() >> 8),
                            static_cast<uint8_t>(fragment.size())};
        record.insert(record.end(), fragment.begin(), fragment.end());
        return record;
    }

    // One job, run to its event: the event, with the output's bytes.
    uint32_t Job(uint32_t channel, bool encode, const sslBytesT &bytes, uint32_t job, sslBytesT *output = nullptr)
    {
        encoPacketT *packet = JobPacket(bytes, job);
        const size_t before = events.size();
        EXPECT_EQ(encode ? encoEncode(channel, packet, nullptr) : encoDecode(channel, packet, nullptr), 1u);
        Run();
        EXPECT_EQ(events.size(), before + 1);
        if (output != nullptr)
            *output = events.back().output != nullptr ? Bytes(events.back().output) : sslBytesT{};
        const uint32_t event = events.back().event;
        FreeHanded();
        return event;
    }

private:
    std::vector<std::unique_ptr<sslConnT>> conns_;
    uint32_t userId_ = 0;
};
