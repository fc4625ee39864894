// Reading the hello messages, the certificate request and the certificate
// list. Every length comes from the peer and is checked against the bytes
// present before anything is read behind it.
#include "sslhsint.h"

namespace {

uint32_t u16_f(const uint8_t *p)
{
    return (static_cast<uint32_t>(p[0]) << 8) | p[1];
}
uint32_t u24_f(const uint8_t *p)
{
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

constexpr uint32_t VERSION_SIZE = 2;
constexpr uint32_t SUITE_SIZE = 2;
constexpr uint32_t SSL2_SPEC_SIZE = 3;
// SSL 2.0 CLIENT HELLO: type, version and three u16 lengths.
constexpr uint32_t SSL2_FIXED_SIZE = 9;

}  // namespace

uint32_t sslHsClientHelloParse(const uint8_t *body, uint32_t length, sslHsClientHelloT *hello)
{
    *hello = {};
    uint32_t at = VERSION_SIZE + SSL_RANDOM_SIZE;
    if (length < at + 1)
        return SSL_HS_PARSE_LAYOUT;
    hello->major = body[0];
    hello->minor = body[1];
    hello->random = body + VERSION_SIZE;
    hello->sessionIdLength = body[at++];
    if (hello->sessionIdLength > SSL_SESSION_ID_MAX)
        return SSL_HS_PARSE_SESSION_ID_LONG;
    hello->sessionId = body + at;
    at += hello->sessionIdLength;
    if (length < at + SUITE_SIZE)
        return SSL_HS_PARSE_LAYOUT;
    const uint32_t suiteBytes = u16_f(body + at);
    at += SUITE_SIZE;
    if (suiteBytes % SUITE_SIZE != 0 || length - at < suiteBytes)
        return SSL_HS_PARSE_LAYOUT;
    hello->suites = body + at;
    hello->suiteCount = suiteBytes / SUITE_SIZE;
    at += suiteBytes;
    if (length - at < 1)
        return SSL_HS_PARSE_LAYOUT;
    const uint32_t methods = body[at++];
    if (length - at < methods)
        return SSL_HS_PARSE_LAYOUT;
    at += methods;
    if (at == length)
        return SSL_HS_PARSE_OK;
    // An extensions block (a later client's): hashed with the message and
    // otherwise ignored, but it must fill the rest of the message exactly.
    if (length - at < 2 || u16_f(body + at) != length - at - 2)
        return SSL_HS_PARSE_LAYOUT;
    return SSL_HS_PARSE_OK;
}

uint32_t sslHsSsl2HelloParse(const uint8_t *record, uint32_t length, sslHsSsl2HelloT *hello)
{
    *hello = {};
    hello->expectedLength = SSL2_RECORD_HEADER_SIZE + SSL2_FIXED_SIZE;
    if (length < SSL2_RECORD_HEADER_SIZE + SSL2_FIXED_SIZE)
        return SSL2_PARSE_LENGTH;
    const uint8_t *body = record + SSL2_RECORD_HEADER_SIZE;
    hello->messageType = body[0];
    hello->major = body[1];
    hello->minor = body[2];
    const uint32_t specBytes = u16_f(body + 3);
    hello->sessionIdLength = u16_f(body + 5);
    hello->challengeLength = u16_f(body + 7);
    if (hello->messageType != SSL2_MT_CLIENT_HELLO)
        return SSL2_PARSE_TYPE;
    if (hello->major < 3)
        return SSL2_PARSE_VERSION;
    if (hello->sessionIdLength != 0)
        return SSL2_PARSE_SESSION_ID;
    if (hello->challengeLength < SSL2_CHALLENGE_MIN || hello->challengeLength > SSL2_CHALLENGE_MAX)
        return SSL2_PARSE_CHALLENGE;
    hello->expectedLength = SSL2_RECORD_HEADER_SIZE + SSL2_FIXED_SIZE + specBytes + hello->challengeLength;
    if (length != hello->expectedLength)
        return SSL2_PARSE_LENGTH;
    hello->specs = body + SSL2_FIXED_SIZE;
    hello->specCount = specBytes / SSL2_SPEC_SIZE;
    hello->challenge = hello->specs + specBytes;
    return SSL2_PARSE_OK;
}

uint32_t sslHsServerHelloParse(const uint8_t *body, uint32_t length, sslHsServerHelloT *hello)
{
    *hello = {};
    if (length < VERSION_SIZE)
        return SSL_HS_PARSE_LAYOUT;
    hello->major = body[0];
    hello->minor = body[1];
    if (hello->major != 3 || hello->minor > 1)
        return SSL_HS_PARSE_VERSION;
    uint32_t at = VERSION_SIZE + SSL_RANDOM_SIZE;
    if (length < at + 1)
        return SSL_HS_PARSE_LAYOUT;
    hello->random = body + VERSION_SIZE;
    hello->sessionIdLength = body[at++];
    if (hello->sessionIdLength > SSL_SESSION_ID_MAX)
        return SSL_HS_PARSE_SESSION_ID_LONG;
    hello->sessionId = body + at;
    at += hello->sessionIdLength;
    if (length - at < SUITE_SIZE)
        return SSL_HS_PARSE_LAYOUT;
    hello->suite = u16_f(body + at);
    return SSL_HS_PARSE_OK;
}

uint32_t sslHsCertRequestHasRsa(const uint8_t *body, uint32_t length)
{
    if (length < 1)
        return 0;
    const uint32_t count = body[0];
    for (uint32_t i = 0; i < count && 1 + i < length; ++i) {
        if (body[1 + i] == SSL_CERT_TYPE_RSA_SIGN)
            return 1;
    }
    return 0;
}

uint32_t sslHsCertificateLocate(const uint8_t *lengths, uint32_t bodyLength, uint32_t *offset, uint32_t *length)
{
    constexpr uint32_t LENGTH_SIZE = 3;
    *offset = 2 * LENGTH_SIZE;
    *length = 0;
    if (bodyLength < LENGTH_SIZE)
        return 0;
    const uint32_t listLength = u24_f(lengths);
    if (listLength > bodyLength - LENGTH_SIZE)
        return 0;
    if (listLength == 0)
        return 1;
    if (listLength < LENGTH_SIZE)
        return 0;
    const uint32_t certLength = u24_f(lengths + LENGTH_SIZE);
    if (certLength == 0 || certLength > listLength - LENGTH_SIZE)
        return 0;
    *length = certLength;
    return 1;
}

uint32_t sslHsSuiteChoose(const uint8_t *suites, uint32_t count, const uint16_t *list)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t suite = u16_f(suites + SUITE_SIZE * i);
        for (const uint16_t *own = list; *own != 0; ++own) {
            if (*own == suite)
                return suite;
        }
    }
    return 0;
}

uint32_t sslHsSuiteOffered(const uint8_t *suites, uint32_t count, uint32_t suite)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (u16_f(suites + SUITE_SIZE * i) == suite)
            return 1;
    }
    return 0;
}
