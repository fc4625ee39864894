// The PKT decoder: a record as it is in the clear (its header, then by
// content type the handshake messages with the hellos in detail, the alert,
// or the payload in hex; the SSL 2.0 CLIENT HELLO form too), printed to the
// debug output. It reads the record's chain of buffers through a bounded
// cursor: a length field that claims more than the chain holds only ends
// the decode.
#include <iterator>

#include "ssl.h"
#include "sslmain.h"
#include "utlprint.h"

namespace {

constexpr uint32_t HEX_BYTES_PER_LINE_f = 16;
constexpr uint32_t RANDOM_SIZE_f = 32;
constexpr uint32_t SSL2_SPEC_SIZE_f = 3;
constexpr uint32_t SUITE_SIZE_f = 2;
constexpr uint8_t SSL2_MSG_CLIENT_HELLO_f = 1;
constexpr uint8_t HS_CLIENT_HELLO_f = 1;
constexpr uint8_t HS_SERVER_HELLO_f = 2;
constexpr uint8_t ALERT_WARNING_f = 1;
constexpr uint8_t ALERT_FATAL_f = 2;

// A read position in a chain of buffers.
struct cursorT {
    const encoPacketT *buffer;
    uint32_t offset;  // in the buffer
};

// The next byte, skipping empty buffers; false at the chain's end. `spanned`
// is set when the byte came from a buffer after the one before.
bool next_f(cursorT &at, uint8_t &byte, bool *spanned = nullptr)
{
    while (at.buffer != nullptr && at.offset >= at.buffer->length) {
        at.buffer = at.buffer->next;
        at.offset = 0;
        if (spanned != nullptr && at.buffer != nullptr)
            *spanned = true;
    }
    if (at.buffer == nullptr)
        return false;
    byte = at.buffer->data[at.offset++];
    return true;
}

uint32_t chainBytes_f(const encoPacketT *chain)
{
    uint32_t bytes = 0;
    for (const encoPacketT *buffer = chain; buffer != nullptr; buffer = buffer->next)
        bytes += buffer->length;
    return bytes;
}

bool u8_f(cursorT &at, uint32_t &value)
{
    uint8_t byte = 0;
    if (!next_f(at, byte))
        return false;
    value = byte;
    return true;
}

bool number_f(cursorT &at, uint32_t bytes, uint32_t &value)
{
    value = 0;
    for (uint32_t n = 0; n < bytes; ++n) {
        uint32_t byte = 0;
        if (!u8_f(at, byte))
            return false;
        value = (value << 8) | byte;
    }
    return true;
}

// Bytes in hex, a new line every 16; a byte from a further buffer of the
// chain first prints the span line and starts its own lines. Stops at the
// chain's end. No line end after the last byte.
void hexDump_f(uint32_t out, cursorT &at, uint32_t count)
{
    uint32_t inLine = 0;
    for (uint32_t n = 0; n < count; ++n) {
        bool spanned = false;
        uint8_t byte = 0;
        if (!next_f(at, byte, n == 0 ? nullptr : &spanned))
            return;
        if (spanned) {
            utlPrint(out, "\r\n    Data has spanned to another packet:");
            inLine = 0;
        }
        if (inLine % HEX_BYTES_PER_LINE_f == 0)
            utlPrint(out, "\r\n        ");
        utlPrint(out, "%h ", &byte, 1u);
        ++inLine;
    }
}

struct cipherNameT {
    uint32_t value;
    const char *name;
};
// The SSL 3.0 suites 0x0000 to 0x001E, in order.
constexpr const char *SSL3_SUITES_f[] = {
    "SSL_NULL_WITH_NULL_NULL",
    "SSL_RSA_WITH_NULL_MD5",
    "SSL_RSA_WITH_NULL_SHA",
    "SSL_RSA_EXPORT_WITH_RC4_40_MD5",
    "SSL_RSA_WITH_RC4_128_MD5",
    "SSL_RSA_WITH_RC4_128_SHA",
    "SSL_RSA_EXPORT_WITH_RC2_CBC_40_MD5",
    "SSL_RSA_WITH_IDEA_CBC_SHA",
    "SSL_RSA_EXPORT_WITH_DES40_CBC_SHA",
    "SSL_RSA_WITH_DES_CBC_SHA",
    "SSL_RSA_WITH_3DES_EDE_CBC_SHA",
    "SSL_DH_DSS_EXPORT_WITH_DES40_CBC_SHA",
    "SSL_DH_DSS_WITH_DES_CBC_SHA",
    "SSL_DH_DSS_WITH_3DES_EDE_CBC_SHA",
    "SSL_DH_RSA_EXPORT_WITH_DES40_CBC_SHA",
    "SSL_DH_RSA_WITH_DES_CBC_SHA",
    "SSL_DH_RSA_WITH_3DES_EDE_CBC_SHA",
    "SSL_DHE_DSS_EXPORT_WITH_DES40_CBC_SHA",
    "SSL_DHE_DSS_WITH_DES_CBC_SHA",
    "SSL_DHE_DSS_WITH_3DES_EDE_CBC_SHA",
    "SSL_DHE_RSA_EXPORT_WITH_DES40_CBC_SHA",
    "SSL_DHE_RSA_WITH_DES_CBC_SHA",
    "SSL_DHE_RSA_WITH_3DES_EDE_CBC_SHA",
    "SSL_DH_anon_EXPORT_WITH_RC4_40_MD5",
    "SSL_DH_anon_WITH_RC4_128_MD5",
    "SSL_DH_anon_EXPORT_WITH_DES40_CBC_SHA",
    "SSL_DH_anon_WITH_DES_CBC_SHA",
    "SSL_DH_anon_WITH_3DES_EDE_CBC_SHA",
    "SSL_FORTEZZA_KEA_WITH_NULL_SHA",
    "SSL_FORTEZZA_KEA_WITH_FORTEZZA_CBC_SHA",
    "SSL_FORTEZZA_KEA_WITH_RC4_128_SHA",
};
// The SSL 2.0 cipher kinds.
constexpr cipherNameT SSL2_KINDS_f[] = {
    {0x010080, "SSL_CK_RC4_128_WITH_MD5"},
    {0x020080, "SSL_CK_RC4_128_EXPORT40_WITH_MD5"},
    {0x030080, "SSL_CK_RC2_128_CBC_WITH_MD5"},
    {0x040080, "SSL_CK_RC2_128_CBC_EXPORT40_WITH_MD5"},
    {0x050080, "SSL_CK_IDEA_128_CBC_WITH_MD5"},
    {0x060040, "SSL_CK_DES_64_CBC_WITH_MD5"},
    {0x0700C0, "SSL_CK_DES_192_EDE3_CBC_WITH_MD5"},
};

const char *cipherName_f(uint32_t value)
{
    if (value < std::size(SSL3_SUITES_f))
        return SSL3_SUITES_f[value];
    for (const cipherNameT &kind : SSL2_KINDS_f)
        if (kind.value == value)
            return kind.name;
    return "Unknown Cipher";
}

// One "(hex) - name" line per cipher of `count` entries of `size` bytes.
bool cipherList_f(uint32_t out, cursorT &at, uint32_t count, uint32_t size)
{
    for (uint32_t n = 0; n < count; ++n) {
        uint8_t bytes[SSL2_SPEC_SIZE_f] = {};
        uint32_t value = 0;
        for (uint32_t b = 0; b < size; ++b) {
            if (!next_f(at, bytes[b]))
                return false;
            value = (value << 8) | bytes[b];
        }
        utlPrint(out, "        (%h) - %s\r\n", bytes, size, cipherName_f(value));
    }
    return true;
}

void recordHeader_f(uint32_t out, uint32_t type, uint32_t major, uint32_t minor, uint32_t length)
{
    utlPrint(out, "    Record Header: Type=");
    switch (type) {
    case SSL_CT_HANDSHAKE:
        utlPrint(out, "HANDSHAKE, ");
        break;
    case SSL_CT_CHANGE_CIPHER_SPEC:
        utlPrint(out, "CHANGE CIPHER SPEC, ");
        break;
    case SSL_CT_ALERT:
        utlPrint(out, "ALERT, ");
        break;
    case SSL_CT_APPLICATION_DATA:
        utlPrint(out, "APP. DATA, ");
        break;
    default:
        utlPrint(out, "UNKNOWN(%u). ", type);
        break;
    }
    utlPrint(out, "Version=");
    if (minor == 0)
        utlPrint(out, "SSLv%s", major == 2 ? "2" : "3");
    else
        utlPrint(out, "TLSv1");
    utlPrint(out, "(%u.%u), Length=%u.\r\n", major, minor, length);
}

const char *handshakeName_f(uint32_t type)
{
    switch (type) {
    case 0:
        return "HELLO REQUEST, ";
    case 1:
        return "CLIENT HELLO, ";
    case 2:
        return "SERVER HELLO, ";
    case 11:
        return "CERTIFICATE, ";
    case 12:
        return "SERVER KEY EXHANGE, ";
    case 13:
        return "CERTIFICATE REQUEST, ";
    case 14:
        return "SERVER HELLO DONE, ";
    case 15:
        return "CERTIFICATE VERIFY, ";
    case 16:
        return "CLIENT KEY EXHANGE, ";
    case 20:
        return "FINISHED, ";
    default:
        return nullptr;
    }
}

// The body of a CLIENT HELLO or SERVER HELLO: version, random, session id
// and the suites (a counted list in the client's, one in the server's).
void helloDecode_f(uint32_t out, cursorT &at, uint32_t type)
{
    uint32_t major = 0;
    uint32_t minor = 0;
    if (!u8_f(at, major) || !u8_f(at, minor))
        return;
    utlPrint(out, "    Version=%u.%u\r\n", major, minor);
    utlPrint(out, "    Random[%u]:", RANDOM_SIZE_f);
    hexDump_f(out, at, RANDOM_SIZE_f);
    uint32_t idLength = 0;
    if (!u8_f(at, idLength))
        return;
    if (idLength > SSL_SESSION_ID_SIZE) {
        utlPrint(out, "\r\n    SessionID[%u]: too long max length=%u\r\n", idLength, SSL_SESSION_ID_SIZE);
        return;
    }
    utlPrint(out, "\r\n    SessionID[%u]:", idLength);
    hexDump_f(out, at, idLength);
    utlPrint(out, "\r\n");
    uint32_t count = 1;
    if (type == HS_CLIENT_HELLO_f) {
        uint32_t bytes = 0;
        if (!number_f(at, 2, bytes))
            return;
        count = bytes / SUITE_SIZE_f;
    }
    utlPrint(out, "    Cipher[%u]:\r\n", count);
    cipherList_f(out, at, count, SUITE_SIZE_f);
}

// The handshake messages of a record's payload, one after the other.
void handshakeDecode_f(uint32_t out, cursorT &at, uint32_t payload)
{
    uint32_t used = 0;
    while (used + SSL_HANDSHAKE_HEADER_SIZE <= payload) {
        uint32_t type = 0;
        uint32_t length = 0;
        if (!u8_f(at, type) || !number_f(at, 3, length))
            return;
        used += SSL_HANDSHAKE_HEADER_SIZE;
        const char *name = handshakeName_f(type);
        utlPrint(out, "    Handshake Header: Type=");
        if (name != nullptr)
            utlPrint(out, "%s", name);
        else
            utlPrint(out, "Unknown(%u), ", type);
        utlPrint(out, "Length=%u.\r\n", length);
        if (length > payload - used)
            length = payload - used;
        const cursorT body = at;
        if (type == HS_CLIENT_HELLO_f || type == HS_SERVER_HELLO_f) {
            cursorT fields = body;
            helloDecode_f(out, fields, type);
        } else {
            cursorT bytes = body;
            utlPrint(out, "    Handshake Payload[%u]:", length);
            hexDump_f(out, bytes, length);
            utlPrint(out, "\r\n");
        }
        // The next message starts after this one's length, whatever its
        // fields said.
        for (uint32_t n = 0; n < length; ++n) {
            uint8_t skipped = 0;
            if (!next_f(at, skipped))
                return;
        }
        used += length;
    }
}

void alertDecode_f(uint32_t out, cursorT &at)
{
    uint32_t level = 0;
    uint32_t description = 0;
    if (!u8_f(at, level) || !u8_f(at, description))
        return;
    utlPrint(out, "    Level = ");
    if (level == ALERT_WARNING_f)
        utlPrint(out, "WARNING, ");
    else if (level == ALERT_FATAL_f)
        utlPrint(out, "FATAL, ");
    else
        utlPrint(out, "UNKNOWN(%u), ", level);
    utlPrint(out, "Message = ");
    utlPrint(out, sslAlertInfoGet(static_cast<uint8_t>(description))->decoderText, description);
}

// The SSL 2.0 CLIENT HELLO: 0x80, the length byte, then the message.
void ssl2Decode_f(uint32_t out, cursorT &at)
{
    uint32_t length = 0;
    if (!u8_f(at, length))
        return;
    utlPrint(out, "    Record Header: SSLv2, Length=%u.\r\n", length);
    uint32_t type = 0;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t specsLength = 0;
    uint32_t idLength = 0;
    uint32_t challengeLength = 0;
    if (!u8_f(at, type))
        return;
    utlPrint(out, "    Handshake Header: ");
    if (type == SSL2_MSG_CLIENT_HELLO_f)
        utlPrint(out, "Type=CLIENT HELLO, ");
    else
        utlPrint(out, "Type=UNSUPPORTED(%u), ", type);
    if (!u8_f(at, major) || !u8_f(at, minor))
        return;
    utlPrint(out, "Version=%u.%u.\r\n", major, minor);
    if (type != SSL2_MSG_CLIENT_HELLO_f || !number_f(at, 2, specsLength) || !number_f(at, 2, idLength) ||
        !number_f(at, 2, challengeLength))
        return;
    utlPrint(out, "    Cipher List[%u]:\r\n", specsLength / SSL2_SPEC_SIZE_f);
    if (!cipherList_f(out, at, specsLength / SSL2_SPEC_SIZE_f, SSL2_SPEC_SIZE_f))
        return;
    utlPrint(out, "    SessionID[%u]:", idLength);
    hexDump_f(out, at, idLength);
    utlPrint(out, "\r\n    Challenge[%u]:", challengeLength);
    hexDump_f(out, at, challengeLength);
    utlPrint(out, "\r\n");
}

}  // namespace

void sslTraceRecord(const sslConnT *conn, const encoPacketT *record, uint32_t headerOnly)
{
    if (sslDebugOn(conn, SSL_DEBUG_PKT) == 0 || record == nullptr)
        return;
    const uint32_t out = sslGlobal_g.debugOutput;
    cursorT at{record, 0};
    uint32_t type = 0;
    if (!u8_f(at, type))
        return;
    if (type == SSL_CT_SSL2) {
        ssl2Decode_f(out, at);
        return;
    }
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t length = 0;
    if (!u8_f(at, major) || !u8_f(at, minor) || !number_f(at, 2, length))
        return;
    recordHeader_f(out, type, major, minor, length);
    if (headerOnly != 0)
        return;
    switch (type) {
    case SSL_CT_HANDSHAKE:
        handshakeDecode_f(out, at, length);
        break;
    case SSL_CT_ALERT:
        alertDecode_f(out, at);
        break;
    case SSL_CT_APPLICATION_DATA:
        utlPrint(out, "    Record Payload[%u]:", length);
        hexDump_f(out, at, length);
        utlPrint(out, "\r\n");
        break;
    default:
        break;
    }
}

void sslTraceHandshake(const sslConnT *conn, const encoPacketT *message)
{
    if (sslDebugOn(conn, SSL_DEBUG_PKT) == 0 || message == nullptr)
        return;
    cursorT at{message, 0};
    handshakeDecode_f(sslGlobal_g.debugOutput, at, chainBytes_f(message));
}

void sslPktHex(const sslConnT *conn, const encoPacketT *chain)
{
    if (sslDebugOn(conn, SSL_DEBUG_PKT) == 0 || chain == nullptr)
        return;
    cursorT at{chain, 0};
    hexDump_f(sslGlobal_g.debugOutput, at, chainBytes_f(chain));
    utlPrint(sslGlobal_g.debugOutput, "\r\n");
}
