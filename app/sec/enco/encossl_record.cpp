// Record protection: the MAC over sequence number, header fields and
// fragment, block padding and CBC encryption on the way out; decryption,
// padding check and MAC check on the way in. A record whose padding is
// wrong still has its MAC computed, and fails the same way as one whose
// MAC is wrong, so that neither the answer nor the work tells them apart.
#include <cstring>

#include "encosslint.h"
#include "utlhmac.h"

namespace {

constexpr uint32_t HEADER = SSL_RECORD_HEADER_SIZE;
constexpr uint32_t SEQUENCE_BYTES = 8;
constexpr uint32_t BLOCK = 8;
// The MAC input's header: sequence number, type, (TLS 1.0: version,)
// length.
constexpr uint32_t MAC_HEADER_TLS = SEQUENCE_BYTES + 1 + 2 + 2;
constexpr uint32_t MAC_HEADER_SSL3 = SEQUENCE_BYTES + 1 + 2;
// Where a fragment is assembled in the SSL work area: past the room for the
// MAC input's header.
constexpr uint32_t AREA_FRAGMENT = 16;
// Room a decoded record's output must have before its data: the MAC
// input's header.
constexpr uint32_t OUTPUT_HEADROOM = MAC_HEADER_TLS;

bool bulkOn_f(const sslConnT *conn)
{
    return conn->cipherParams.bulkCipher != SSL_BULK_NONE;
}

uint8_t minorVersion_f(const sslConnT *conn)
{
    return conn->version == SSL_VERSION_SSL3 ? 0 : 1;
}

void sequenceIncrement_f(uint8_t (&sequence)[SEQUENCE_BYTES])
{
    for (uint32_t index = SEQUENCE_BYTES; index-- > 0;)
        if (++sequence[index] != 0)
            break;
}

// Writes the MAC input's header just before `fragment` and returns its
// length.
uint32_t macHeaderWrite_f(const sslConnT *conn, const uint8_t (&sequence)[SEQUENCE_BYTES], uint8_t type,
                          uint8_t *fragment, uint32_t length)
{
    const bool tls = conn->version != SSL_VERSION_SSL3;
    const uint32_t size = tls ? MAC_HEADER_TLS : MAC_HEADER_SSL3;
    uint8_t *at = fragment - size;
    std::memcpy(at, sequence, SEQUENCE_BYTES);
    at += SEQUENCE_BYTES;
    *at++ = type;
    if (tls) {
        *at++ = 3;
        *at++ = 1;
    }
    *at++ = static_cast<uint8_t>(length >> 8);
    *at = static_cast<uint8_t>(length);
    return size;
}

// The MAC of the fragment (the MAC input's header written before it) by the
// HMAC process's direction, into the MAC scratch packet; null on failure.
const encoPacketT *macCompute_f(sslConnT *conn, bool encode, uint8_t type, uint8_t *fragment, uint32_t length)
{
    const uint8_t(&sequence)[SEQUENCE_BYTES] = encode ? conn->writeSequence : conn->readSequence;
    const uint32_t headerBytes = macHeaderWrite_f(conn, sequence, type, fragment, length);
    encoPacketT input = encoSslView(fragment - headerBytes, headerBytes + length);
    encoPacketT *mac = encoSslScratch(ENCO_SSL_SCRATCH_MAC);
    if (!encoSslSubJob(ENCO_PROCESS_HMAC, encode ? ENCO_OP_ENCODE : ENCO_OP_DECODE, conn->hmacConfig, &input, mac,
                       nullptr) ||
        mac->length != encoSslMacBytes(conn->cipherParams.mac))
        return nullptr;
    return mac;
}

// The record header in front of the output's data.
void headerPut_f(encoPacketT *output, uint8_t type, uint8_t major, uint8_t minor, uint32_t length)
{
    output->data -= HEADER;
    output->data[0] = type;
    output->data[1] = major;
    output->data[2] = minor;
    output->data[3] = static_cast<uint8_t>(length >> 8);
    output->data[4] = static_cast<uint8_t>(length);
    output->length = static_cast<uint16_t>(length + HEADER);
}

uint32_t headroom_f(const encoPacketT *packet)
{
    return static_cast<uint32_t>(packet->data - reinterpret_cast<const uint8_t *>(packet)) - sizeof(encoPacketT);
}

// The padding of a decrypted fragment: its bytes (p + 1), or 0 when it is
// not well formed. TLS 1.0 checks every padding byte, SSL 3.0 only that p is
// below the block size.
uint32_t paddingBytes_f(const sslConnT *conn, const uint8_t *plain, uint32_t length)
{
    const uint32_t p = plain[length - 1];
    if (p + 1 > length)
        return 0;
    if (conn->version == SSL_VERSION_SSL3)
        return p < BLOCK ? p + 1 : 0;
    uint8_t differ = 0;
    for (uint32_t index = length - p - 1; index < length; ++index)
        differ |= static_cast<uint8_t>(plain[index] ^ p);
    return differ == 0 ? p + 1 : 0;
}

}  // namespace

uint32_t encoSslRecordProtect(sslConnT *conn, encoPacketT *input, encoPacketT *output)
{
    const uint32_t macBytes = encoSslMacBytes(conn->cipherParams.mac);
    if (input->length < HEADER || AREA_FRAGMENT + input->length + macBytes + BLOCK > ENCO_AREA_BYTES) {
        ++(macBytes != 0 ? encoSslCounters_g.appDataHmacEncFail : encoSslCounters_g.appDataDesEncFail);
        return ENCO_RESULT_FAIL;
    }
    const uint8_t type = input->data[0];
    uint32_t length = input->length - HEADER;
    uint8_t *fragment = encoSslArea_g + AREA_FRAGMENT;
    std::memcpy(fragment, input->data + HEADER, length);
    if (macBytes != 0) {
        const encoPacketT *mac = macCompute_f(conn, true, type, fragment, length);
        if (mac == nullptr) {
            ++encoSslCounters_g.appDataHmacEncFail;
            return ENCO_RESULT_FAIL;
        }
        std::memcpy(fragment + length, mac->data, macBytes);
        length += macBytes;
    }
    if (bulkOn_f(conn)) {
        const uint32_t p = BLOCK - 1 - length % BLOCK;
        std::memset(fragment + length, static_cast<int>(p), p + 1);
        length += p + 1;
        encoPacketT plain = encoSslView(fragment, length);
        if (!encoSslSubJob(ENCO_PROCESS_DES, ENCO_OP_ENCODE, conn->desConfig, &plain, output, nullptr) ||
            output->length != length) {
            ++encoSslCounters_g.appDataDesEncFail;
            return ENCO_RESULT_FAIL;
        }
    } else {
        if (encoOutputRoom(output) < length) {
            ++encoSslCounters_g.appDataDesEncFail;
            return ENCO_RESULT_FAIL;
        }
        std::memcpy(output->data, fragment, length);
    }
    sequenceIncrement_f(conn->writeSequence);
    headerPut_f(output, type, 3, minorVersion_f(conn), length);
    ++encoSslCounters_g.appDataEncoded;
    return ENCO_RESULT_OK;
}

uint32_t encoSslRecordUnprotect(sslConnT *conn, encoPacketT *input, encoPacketT *output)
{
    const uint32_t macBytes = encoSslMacBytes(conn->cipherParams.mac);
    if (input->length < HEADER || headroom_f(output) < OUTPUT_HEADROOM + HEADER) {
        ++encoSslCounters_g.appDataDesDecFail;
        return ENCO_RESULT_FAIL;
    }
    const uint8_t type = input->data[0];
    const uint8_t minor = input->data[2];
    encoPacketT cipher = encoSslView(input->data + HEADER, input->length - HEADER);
    uint32_t length = cipher.length;
    bool paddingGood = true;
    if (bulkOn_f(conn)) {
        if (!encoSslSubJob(ENCO_PROCESS_DES, ENCO_OP_DECODE, conn->desConfig, &cipher, output, nullptr) ||
            output->length != length) {
            ++encoSslCounters_g.appDataDesDecFail;
            return ENCO_RESULT_FAIL;
        }
        // A bad padding is taken as none, so that the MAC below runs over
        // the same bytes either way.
        const uint32_t padding = paddingBytes_f(conn, output->data, length);
        paddingGood = padding != 0;
        length -= padding;
    } else {
        if (encoOutputRoom(output) < length) {
            ++encoSslCounters_g.appDataDesDecFail;
            return ENCO_RESULT_FAIL;
        }
        std::memcpy(output->data, cipher.data, length);
    }
    if (macBytes != 0) {
        if (length < macBytes) {
            ++(paddingGood ? encoSslCounters_g.appDataHmacDecFail : encoSslCounters_g.appDataDesDecFail);
            return ENCO_RESULT_FAIL;
        }
        length -= macBytes;
        const encoPacketT *mac = macCompute_f(conn, false, type, output->data, length);
        const bool macGood = mac != nullptr && utlSecretEqual(mac->data, output->data + length, macBytes) != 0;
        if (!paddingGood || !macGood) {
            ++(paddingGood ? encoSslCounters_g.appDataHmacDecFail : encoSslCounters_g.appDataDesDecFail);
            return ENCO_RESULT_FAIL;
        }
    } else if (!paddingGood) {
        ++encoSslCounters_g.appDataDesDecFail;
        return ENCO_RESULT_FAIL;
    }
    sequenceIncrement_f(conn->readSequence);
    headerPut_f(output, type, 3, minor, length);
    ++encoSslCounters_g.appDataDecoded;
    return ENCO_RESULT_OK;
}
