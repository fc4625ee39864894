// The FINISHED values: SSL 3.0's MD5 and SHA-1 over the handshake, the
// sender and the master secret with the two pads, and TLS 1.0's PRF over
// the two digests. Both work on copies of the running hashes, so the
// connection's contexts go on undisturbed.
#include "encossl.h"
#include "sslhsrole.h"
#include "utlhmac.h"
#include "utlstr.h"

namespace {

constexpr uint8_t SENDER_CLIENT[4] = {0x43, 0x4C, 0x4E, 0x54};
constexpr uint8_t SENDER_SERVER[4] = {0x53, 0x52, 0x56, 0x52};
constexpr uint32_t MD5_PAD_SIZE = 48;
constexpr uint32_t SHA1_PAD_SIZE = 40;
constexpr uint8_t PAD1 = 0x36;
constexpr uint8_t PAD2 = 0x5C;
constexpr char LABEL_CLIENT[] = "client finished";
constexpr char LABEL_SERVER[] = "server finished";

// The mismatch lines: the server's and the client's words differ.
struct mismatchTextsT {
    const char *md5, *sha, *tls;
};
constexpr mismatchTextsT SERVER_TEXTS = {
    "SSL(%u) TRACE: Client and Server do not agree on md5 handshake hash.\r\n",
    "SSL(%u): Client and Server do not agree on sha handshake hash.\r\n",
    "SSL(%u) TRACE: Client and Server do not agree on handshake hash.\r\n",
};
constexpr mismatchTextsT CLIENT_TEXTS = {
    "SSL(%u) TRACE: Client and Server do not agree on md5 handshake hash.\r\n",
    "SSL(%u) TRACE: Client and Server do not agree on sha handshake hash.\r\n",
    "SSL(%u) TRACE: Client and Server do not agree on TLS handshake hash.\r\n",
};

void ssl3Md5_f(const sslConnT *conn, const uint8_t *sender, uint8_t *out)
{
    uint8_t pad[MD5_PAD_SIZE];
    uint8_t inner[UTL_MD5_DIGEST_SIZE];
    utlMd5CtxT md5 = conn->md5Hash;
    utlMemSet(pad, PAD1, sizeof pad);
    utlMd5Update(&md5, sender, 4);
    utlMd5Update(&md5, conn->masterSecret, SSL_SECRET_SIZE);
    utlMd5Update(&md5, pad, sizeof pad);
    utlMd5Final(inner, &md5);
    utlMemSet(pad, PAD2, sizeof pad);
    utlMd5Init(&md5);
    utlMd5Update(&md5, conn->masterSecret, SSL_SECRET_SIZE);
    utlMd5Update(&md5, pad, sizeof pad);
    utlMd5Update(&md5, inner, sizeof inner);
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Final(digest, &md5);
    utlMemCpy(out, digest, sizeof digest);
}

void ssl3Sha1_f(const sslConnT *conn, const uint8_t *sender, uint8_t *out)
{
    uint8_t pad[SHA1_PAD_SIZE];
    uint8_t inner[UTL_SHA1_DIGEST_SIZE];
    utlSha1CtxT sha = conn->sha1Hash;
    utlMemSet(pad, PAD1, sizeof pad);
    utlSha1Update(&sha, sender, 4);
    utlSha1Update(&sha, conn->masterSecret, SSL_SECRET_SIZE);
    utlSha1Update(&sha, pad, sizeof pad);
    utlSha1Final(&sha);
    utlMemCpy(inner, utlSha1DigestOf(&sha), sizeof inner);
    utlMemSet(pad, PAD2, sizeof pad);
    utlSha1Init(&sha);
    utlSha1Update(&sha, conn->masterSecret, SSL_SECRET_SIZE);
    utlSha1Update(&sha, pad, sizeof pad);
    utlSha1Update(&sha, inner, sizeof inner);
    utlSha1Final(&sha);
    utlMemCpy(out, utlSha1DigestOf(&sha), UTL_SHA1_DIGEST_SIZE);
}

}  // namespace

void sslSsl3FinishedHash(const sslConnT *conn, const uint8_t *sender, uint8_t (&out)[SSL3_FINISHED_SIZE])
{
    ssl3Md5_f(conn, sender, out);
    ssl3Sha1_f(conn, sender, out + UTL_MD5_DIGEST_SIZE);
}

uint32_t sslHsFinishedCompute(const sslConnT *conn, uint32_t fromClient, uint8_t (&out)[SSL3_FINISHED_SIZE])
{
    sslTimestamp(conn, SSL_TS_HASH_START);
    uint32_t length = 0;
    if (conn->version == SSL_VERSION_SSL3) {
        sslSsl3FinishedHash(conn, fromClient != 0 ? SENDER_CLIENT : SENDER_SERVER, out);
        length = SSL3_FINISHED_SIZE;
    } else {
        uint8_t seed[UTL_MD5_DIGEST_SIZE + UTL_SHA1_DIGEST_SIZE];
        utlMd5CtxT md5 = conn->md5Hash;
        utlSha1CtxT sha = conn->sha1Hash;
        uint8_t md5Digest[UTL_MD5_DIGEST_SIZE];
        utlMd5Final(md5Digest, &md5);
        utlSha1Final(&sha);
        utlMemCpy(seed, md5Digest, UTL_MD5_DIGEST_SIZE);
        utlMemCpy(seed + UTL_MD5_DIGEST_SIZE, utlSha1DigestOf(&sha), UTL_SHA1_DIGEST_SIZE);
        const char *label = fromClient != 0 ? LABEL_CLIENT : LABEL_SERVER;
        if (encoTlsPrf(conn->masterSecret, SSL_SECRET_SIZE, reinterpret_cast<const uint8_t *>(label),
                       sizeof LABEL_CLIENT - 1, seed, sizeof seed, out, TLS1_FINISHED_SIZE) != 0)
            length = TLS1_FINISHED_SIZE;
    }
    sslTimestamp(conn, SSL_TS_HASH_END);
    return length;
}

uint32_t sslHsFinishedCheck(sslConnT *conn, encoPacketT *message, uint32_t fromClient,
                            const sslHsFinishedCountersT &counters)
{
    const mismatchTextsT &texts = conn->isServer != 0 ? SERVER_TEXTS : CLIENT_TEXTS;
    uint8_t wanted[SSL3_FINISHED_SIZE] = {};
    const uint32_t wantedLength = sslHsFinishedCompute(conn, fromClient, wanted);
    uint32_t length = 0, said = 0;
    const uint8_t *body = sslHsBody(message, &length, &said);
    uint32_t good = 1;
    if (conn->version == SSL_VERSION_SSL3) {
        if (body == nullptr || length != SSL3_FINISHED_SIZE || utlSecretEqual(body, wanted, UTL_MD5_DIGEST_SIZE) == 0) {
            sslTrace(conn, texts.md5, conn->connId);
            ++*counters.md5;
            good = 0;
        } else if (utlSecretEqual(body + UTL_MD5_DIGEST_SIZE, wanted + UTL_MD5_DIGEST_SIZE, UTL_SHA1_DIGEST_SIZE) == 0) {
            sslTrace(conn, texts.sha, conn->connId);
            ++*counters.sha;
            good = 0;
        }
    } else if (body == nullptr || wantedLength != TLS1_FINISHED_SIZE || length != TLS1_FINISHED_SIZE ||
               utlSecretEqual(body, wanted, TLS1_FINISHED_SIZE) == 0) {
        sslTrace(conn, texts.tls, conn->connId);
        ++*counters.tls;
        good = 0;
    }
    utlMemSet(wanted, 0, sizeof wanted);
    return good;
}
