// The server's RSA key and certificate: the key loaded from the key store
// for TCP to keep as the TCB's context, and the certificate of that key
// found in the certificate database.
#include <algorithm>
#include <cstring>

#include "encokey.h"
#include "mono.h"
#include "pkienco.h"
#include "sslint.h"
#include "tcp.h"
#include "utl_memory.h"

namespace {

void clearUpperWords_f(uint32_t count, uint32_t (&words)[ENCO_KEY_RSA_WORDS])
{
    const uint32_t used = std::min(count, ENCO_KEY_RSA_WORDS);
    std::fill(words + used, words + ENCO_KEY_RSA_WORDS, 0u);
}

void keyRecordFree_f(encoKeyRecordT *record)
{
    UtlMemWipe(record, sizeof *record);
    monoAppBufferFree(record);
}

// A copy of a DER chain in one buffer (TCP keeps it as one buffer of the
// listener's context): nullptr when it does not fit.
encoPacketT *derCopy_f(const switchPktT *der)
{
    uint32_t length = 0;
    for (const switchPktT *piece = der; piece != nullptr; piece = piece->nextBuffer)
        length += piece->length;
    encoPacketT *copy = encoPacketTryGet(0);
    if (copy == nullptr)
        return nullptr;
    if (length == 0 || length > MONO_APP_BUFFER_USER_SIZE - sizeof(encoPacketT)) {
        encoPacketChainFree(copy);
        return nullptr;
    }
    for (const switchPktT *piece = der; piece != nullptr; piece = piece->nextBuffer) {
        std::memcpy(copy->data + copy->length, piece->data, piece->length);
        copy->length = static_cast<uint16_t>(copy->length + piece->length);
    }
    copy->totalLength = length;
    copy->priority = SSL_PRIORITY_MESSAGE;
    return copy;
}

}  // namespace

encoPacketT *sslKeyLoad(uint32_t keyNumber)
{
    auto *record = static_cast<encoKeyRecordT *>(monoAppBufferTryGet());
    if (record == nullptr) {
        ++sslEncoCounters().getKeyFail;
        return nullptr;
    }
    if (keyNumber == SSL_KEY_NONE || encoUserKeyGet(keyNumber, record) == 0 ||
        record->type != ENCO_KEY_TYPE_RSA_PRIVATE) {
        ++sslEncoCounters().getKeyFail;
        keyRecordFree_f(record);
        return nullptr;
    }
    encoPacketT *key = encoPacketTryGet(0);
    if (key == nullptr) {
        ++sslEncoCounters().getKeyFail;
        keyRecordFree_f(record);
        return nullptr;
    }
    encoKeyRsaBodyT body = record->body.rsa;
    keyRecordFree_f(record);
    clearUpperWords_f(body.nCount, body.n);
    clearUpperWords_f(body.eCount, body.e);
    clearUpperWords_f(body.dCount, body.d);
    std::memcpy(key->data, &body, sizeof body);
    UtlMemWipe(&body, sizeof body);
    key->length = ENCO_KEY_BODY_RSA_PRIVATE;
    key->totalLength = ENCO_KEY_BODY_RSA_PRIVATE;
    ++sslEncoCounters().getKeyOk;
    return key;
}

encoPacketT *sslCertificateLoad(uint32_t keyNumber)
{
    encoPacketT *key = sslKeyLoad(keyNumber);
    if (key == nullptr) {
        ++sslEncoCounters().getCertFail;
        return nullptr;
    }
    const switchPktT *der =
        pkiCertFindByKey(reinterpret_cast<const encoKeyRsaBodyT *>(key->data), PKI_CERT_KEY_KIND_RSA);
    encoPacketT *copy = der != nullptr ? derCopy_f(der) : nullptr;
    UtlMemWipe(key->data, ENCO_KEY_BODY_RSA_PRIVATE);
    encoPacketChainFree(key);
    if (copy == nullptr) {
        ++sslEncoCounters().getCertFail;
        return nullptr;
    }
    ++sslEncoCounters().getCertGood;
    return copy;
}

encoPacketT *sslTcbCertificate(const tcpTcbT *tcb)
{
    return tcb->sslShare != nullptr ? static_cast<encoPacketT *>(tcb->sslShare->buffer) : nullptr;
}

encoPacketT *sslConnKeyBuffer(const sslConnT *conn)
{
    return conn->tcb != nullptr ? static_cast<encoPacketT *>(TCP_SslContextGet(conn->tcb)) : nullptr;
}

encoPacketT *sslConnCertificate(const sslConnT *conn)
{
    return conn->tcb != nullptr ? sslTcbCertificate(conn->tcb) : nullptr;
}
