// Handshake messages as chains of pool buffers: building one behind its
// 4-byte header, flattening one for parsing, and the running MD5 and SHA-1
// of the handshake that every sent and received message goes into.
#include "mono.h"
#include "sslhsint.h"
#include "utlstr.h"

namespace {

// The one parse area: main-loop code only, one message at a time.
uint8_t parseArea_f[SSL_HS_PARSE_MAX];

// Bytes a buffer holds from its data pointer to the end of its user area.
uint32_t room_f(const encoPacketT *buffer)
{
    const auto *end = reinterpret_cast<const uint8_t *>(buffer) + MONO_APP_BUFFER_USER_SIZE;
    return static_cast<uint32_t>(end - buffer->data);
}

// Appends bytes at the end of the chain, taking buffers as needed; false
// when the pool is empty.
bool append_f(encoPacketT *first, encoPacketT **last, const uint8_t *bytes, uint32_t length)
{
    while (length > 0) {
        encoPacketT *tail = *last;
        uint32_t space = room_f(tail) - tail->length;
        if (space == 0) {
            encoPacketT *next = sslBufferGet(tail->priority);
            if (next == nullptr)
                return false;
            tail->next = next;
            *last = tail = next;
            space = room_f(tail);
        }
        const uint32_t n = length < space ? length : space;
        utlMemCpy(tail->data + tail->length, bytes, n);
        tail->length = static_cast<uint16_t>(tail->length + n);
        first->totalLength += n;
        bytes += n;
        length -= n;
    }
    return true;
}

}  // namespace

encoPacketT *sslHsMessageBuild(uint8_t type, const uint8_t *prefix, uint32_t prefixLength, const encoPacketT *tail)
{
    const uint32_t bodyLength = prefixLength + (tail != nullptr ? sslChainLength(tail) : 0);
    encoPacketT *message = sslBufferGet(SSL_PRIORITY_MESSAGE);
    if (message == nullptr)
        return nullptr;
    message->length = 0;
    message->totalLength = 0;
    encoPacketT *last = message;
    const uint8_t header[SSL_HANDSHAKE_HEADER_SIZE] = {type, static_cast<uint8_t>(bodyLength >> 16),
                                                       static_cast<uint8_t>(bodyLength >> 8),
                                                       static_cast<uint8_t>(bodyLength)};
    bool ok = append_f(message, &last, header, sizeof header) && append_f(message, &last, prefix, prefixLength);
    for (const encoPacketT *piece = tail; ok && piece != nullptr; piece = piece->next)
        ok = append_f(message, &last, piece->data, piece->length);
    if (!ok) {
        encoPacketChainFree(message);
        return nullptr;
    }
    return message;
}

void sslHsMessageSend(sslConnT *conn, encoPacketT *message)
{
    sslHsHashChain(conn, message);
    sslRecordSend(conn, message, SSL_CT_HANDSHAKE);
}

void sslHsHashRestart(sslConnT *conn)
{
    utlMd5Init(&conn->md5Hash);
    utlSha1Init(&conn->sha1Hash);
}

void sslHsHashBytes(sslConnT *conn, const uint8_t *bytes, uint32_t length)
{
    utlMd5Update(&conn->md5Hash, bytes, length);
    utlSha1Update(&conn->sha1Hash, bytes, length);
}

void sslHsHashChain(sslConnT *conn, const encoPacketT *chain)
{
    for (const encoPacketT *piece = chain; piece != nullptr; piece = piece->next)
        sslHsHashBytes(conn, piece->data, piece->length);
}

uint32_t sslHsFlatten(const encoPacketT *chain, uint8_t *out, uint32_t size)
{
    const uint32_t length = sslChainLength(chain);
    if (length > size || sslChainPeek(out, chain, 0, length) == 0)
        return 0;
    return length;
}

const uint8_t *sslHsBody(const encoPacketT *message, uint32_t *bodyLength, uint32_t *headerLength)
{
    const uint32_t length = sslHsFlatten(message, parseArea_f, sizeof parseArea_f);
    if (length < SSL_HANDSHAKE_HEADER_SIZE)
        return nullptr;
    *bodyLength = length - SSL_HANDSHAKE_HEADER_SIZE;
    *headerLength =
        (static_cast<uint32_t>(parseArea_f[1]) << 16) | (static_cast<uint32_t>(parseArea_f[2]) << 8) | parseArea_f[3];
    return parseArea_f + SSL_HANDSHAKE_HEADER_SIZE;
}

encoPacketT *sslHsCertificateMessage(const encoPacketT *certificate)
{
    if (certificate == nullptr) {
        constexpr uint8_t EMPTY[3] = {};
        return sslHsMessageBuild(SSL_HS_CERTIFICATE, EMPTY, sizeof EMPTY, nullptr);
    }
    const uint32_t length = sslChainLength(certificate);
    const uint32_t list = length + 3;
    const uint8_t lengths[6] = {static_cast<uint8_t>(list >> 16),  static_cast<uint8_t>(list >> 8),
                                static_cast<uint8_t>(list),        static_cast<uint8_t>(length >> 16),
                                static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    return sslHsMessageBuild(SSL_HS_CERTIFICATE, lengths, sizeof lengths, certificate);
}
