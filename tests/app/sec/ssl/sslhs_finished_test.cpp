// FINISHED values against libcrypto: SSL 3.0's MD5/SHA-1 construction with
// the sender and pads, TLS 1.0's PRF over the two digests, for both
// senders; and the running hashes untouched by computing one.
#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <cstring>
#include <string>
#include <vector>

#include "sslhsint.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes digest_f(const EVP_MD *md, const Bytes &data)
{
    Bytes out(EVP_MD_get_size(md));
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr);
    return out;
}

Bytes concat_f(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// SSL 3.0: hash(master + pad2 + hash(messages + sender + master + pad1)).
Bytes ssl3Reference(const Bytes &messages, const Bytes &sender, const Bytes &master)
{
    auto part = [&](const EVP_MD *md, size_t padLength) {
        const Bytes inner = digest_f(md, concat_f({messages, sender, master, Bytes(padLength, 0x36)}));
        return digest_f(md, concat_f({master, Bytes(padLength, 0x5C), inner}));
    };
    return concat_f({part(EVP_md5(), 48), part(EVP_sha1(), 40)});
}

Bytes tls1Reference(const Bytes &messages, const std::string &label, const Bytes &master)
{
    const Bytes seed = concat_f({digest_f(EVP_md5(), messages), digest_f(EVP_sha1(), messages)});
    EVP_KDF *kdf = EVP_KDF_fetch(nullptr, "TLS1-PRF", nullptr);
    EVP_KDF_CTX *ctx = EVP_KDF_CTX_new(kdf);
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char *>("MD5-SHA1"), 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SECRET, const_cast<uint8_t *>(master.data()), master.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SEED, const_cast<char *>(label.data()), label.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SEED, const_cast<uint8_t *>(seed.data()), seed.size()),
        OSSL_PARAM_construct_end()};
    Bytes out(12);
    EXPECT_EQ(EVP_KDF_derive(ctx, out.data(), out.size(), params), 1);
    EVP_KDF_CTX_free(ctx);
    EVP_KDF_free(kdf);
    return out;
}

TEST(SslHsFinishedTest, BothVersionsAndSendersMatchTheReference)
{
    Bytes messages;
    for (int i = 0; i < 700; ++i)  // more than one hash block
        messages.push_back(static_cast<uint8_t>(i * 7));
    Bytes master(48);
    for (size_t i = 0; i < master.size(); ++i)
        master[i] = static_cast<uint8_t>(0xA0 + i);

    for (const uint8_t version : {SSL_VERSION_SSL3, SSL_VERSION_TLS1}) {
        for (const uint32_t fromClient : {1u, 0u}) {
            sslConnT conn{};
            conn.version = version;
            std::copy(master.begin(), master.end(), conn.masterSecret);
            sslHsHashRestart(&conn);
            sslHsHashBytes(&conn, messages.data(), 300);
            sslHsHashBytes(&conn, messages.data() + 300, static_cast<uint32_t>(messages.size() - 300));
            const utlMd5CtxT md5Before = conn.md5Hash;
            const utlSha1CtxT sha1Before = conn.sha1Hash;

            uint8_t out[SSL3_FINISHED_SIZE] = {};
            const uint32_t length = sslHsFinishedCompute(&conn, fromClient, out);
            const Bytes wanted =
                version == SSL_VERSION_SSL3
                    ? ssl3Reference(messages, fromClient != 0 ? Bytes{'C', 'L', 'N', 'T'} : Bytes{'S', 'R', 'V', 'R'},
                                    master)
                    : tls1Reference(messages, fromClient != 0 ? "client finished" : "server finished", master);
            EXPECT_EQ(Bytes(out, out + length), wanted) << "version " << int(version) << " client " << fromClient;
            // The running hashes go on as they were.
            EXPECT_EQ(std::memcmp(&conn.md5Hash, &md5Before, sizeof md5Before), 0);
            EXPECT_EQ(std::memcmp(&conn.sha1Hash, &sha1Before, sizeof sha1Before), 0);
        }
    }
}

}  // namespace
