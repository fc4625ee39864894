// RADIUS packets: the Access-Request and Accounting-Request of a request
// record, the User-Password hiding, the authenticators of requests and
// responses, the Message-Authenticator, and the reading of attributes.
#include <cstring>

#include "ipgip.h"
#include "ipgutl.h"
#include "tty.h"
#include "userradint.h"
#include "utl_wire.h"
#include "utlhmac.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t ATTRIBUTE_VALUE_MAX_f = 253;
constexpr uint32_t HIDDEN_MAX_f = 128;
constexpr uint32_t CHAP_RESPONSE_SIZE_f = 16;

struct writerT {
    uint8_t *packet;
    uint32_t length;
};

void put_f(writerT &out, uint8_t type, const void *value, uint32_t length)
{
    if (length > ATTRIBUTE_VALUE_MAX_f || out.length + 2 + length > RADIUS_PACKET_MAX)
        return;
    out.packet[out.length] = type;
    out.packet[out.length + 1] = static_cast<uint8_t>(length + 2);
    if (length > 0)
        std::memcpy(out.packet + out.length + 2, value, length);
    out.length += 2 + length;
}

void putU32_f(writerT &out, uint8_t type, uint32_t value)
{
    uint8_t bytes[4];
    UtlWirePutU32(bytes, value);
    put_f(out, type, bytes, sizeof bytes);
}

void putText_f(writerT &out, uint8_t type, const char *text)
{
    put_f(out, type, text, static_cast<uint32_t>(strnlen(text, RADIUS_TEXT_MAX)));
}

// The NAS-IP-Address: the server's local interface's address when it has
// one, else the first interface address.
uint32_t nasAddress_f(const radiusServerT *server)
{
    if (server->localInterface != RADIUS_LOCAL_INTERFACE_NONE) {
        const uint32_t address = ipLocalIntGetAddress(server->localInterface);
        if (address != 0)
            return address;
    }
    return ipFirstAddressGet();
}

// The asynchronous port of a login's session: true with its number.
bool asynPort_f(uint32_t tty, uint32_t *port)
{
    uint16_t kind = 0;
    if (tty == 0 || !ttySessionExists(tty) || ttySessionOwnerGet(tty, port, &kind, nullptr) == 0)
        return false;
    return kind == TTY_KIND_ASYN;
}

void nasPort_f(writerT &out, const radiusRequestT *request)
{
    uint32_t port = 0;
    if (request->nasPortType == 0 && asynPort_f(request->tty, &port))
        putU32_f(out, RADIUS_ATTR_NAS_PORT, port);
}

void nasPortAndType_f(writerT &out, const radiusRequestT *request)
{
    if (request->nasPortType == 0)
        return;
    putU32_f(out, RADIUS_ATTR_NAS_PORT, request->nasPort);
    putU32_f(out, RADIUS_ATTR_NAS_PORT_TYPE, request->nasPortType);
}

// Calling-Station-Id in upper case.
void callingStation_f(writerT &out, const radiusRequestT *request)
{
    char text[RADIUS_TEXT_MAX + 1];
    const size_t length = strnlen(request->callingStationId, RADIUS_TEXT_MAX);
    if (length == 0)
        return;
    for (size_t i = 0; i < length; ++i) {
        const char c = request->callingStationId[i];
        text[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    put_f(out, RADIUS_ATTR_CALLING_STATION_ID, text, static_cast<uint32_t>(length));
}

void accessAttributes_f(writerT &out, radiusRequestT *request)
{
    const radiusServerT *server = request->server;
    putText_f(out, RADIUS_ATTR_USER_NAME, request->userName);
    nasPortAndType_f(out, request);
    if (request->eap != 0) {
        // The EAP packet in pieces of at most 253 bytes, in order.
        for (uint32_t offset = 0; offset < request->eapLength; offset += ATTRIBUTE_VALUE_MAX_f) {
            const uint32_t left = request->eapLength - offset;
            put_f(out, RADIUS_ATTR_EAP_MESSAGE, request->eapPacket + offset,
                  left < ATTRIBUTE_VALUE_MAX_f ? left : ATTRIBUTE_VALUE_MAX_f);
        }
        if (request->stateLength > 0)
            put_f(out, RADIUS_ATTR_STATE, request->state, request->stateLength);
    } else if (request->authType == USER_AUTH_TYPE_CHAP) {
        uint8_t chap[1 + CHAP_RESPONSE_SIZE_f];
        chap[0] = request->chapId;
        std::memcpy(chap + 1, request->password, CHAP_RESPONSE_SIZE_f);
        put_f(out, RADIUS_ATTR_CHAP_PASSWORD, chap, sizeof chap);
        if (request->chapChallengeLength > RADIUS_AUTHENTICATOR_SIZE)
            put_f(out, RADIUS_ATTR_CHAP_CHALLENGE, request->chapChallenge, request->chapChallengeLength);
    } else {
        uint8_t hidden[HIDDEN_MAX_f];
        const uint32_t length = radiusPasswordHide(request->password, request->passwordLength, server->secret,
                                                   request->authenticator, hidden);
        put_f(out, RADIUS_ATTR_USER_PASSWORD, hidden, length);
    }
    nasPort_f(out, request);
    putU32_f(out, RADIUS_ATTR_NAS_IP_ADDRESS, nasAddress_f(server));
    callingStation_f(out, request);
}

void accountingAttributes_f(writerT &out, const radiusRequestT *request)
{
    const bool stop = request->acctStatusType == RADIUS_ACCT_STATUS_STOP;
    if (request->userName[0] != '\0')
        putText_f(out, RADIUS_ATTR_USER_NAME, request->userName);
    putU32_f(out, RADIUS_ATTR_ACCT_STATUS_TYPE, request->acctStatusType);
    if (request->acctStatusType != RADIUS_ACCT_STATUS_ON) {
        nasPort_f(out, request);
        nasPortAndType_f(out, request);
    }
    if (stop && (request->acctInputOctets | request->acctOutputOctets | request->acctInputPackets |
                 request->acctOutputPackets) != 0) {
        putU32_f(out, RADIUS_ATTR_ACCT_INPUT_OCTETS, request->acctInputOctets);
        putU32_f(out, RADIUS_ATTR_ACCT_OUTPUT_OCTETS, request->acctOutputOctets);
        putU32_f(out, RADIUS_ATTR_ACCT_INPUT_PACKETS, request->acctInputPackets);
        putU32_f(out, RADIUS_ATTR_ACCT_OUTPUT_PACKETS, request->acctOutputPackets);
    }
    if (stop) {
        putU32_f(out, RADIUS_ATTR_ACCT_SESSION_TIME, request->acctSessionTime);
        putU32_f(out, RADIUS_ATTR_ACCT_TERMINATE_CAUSE, request->acctTerminateCause);
    }
    if (request->acctAuthentic != 0)
        putU32_f(out, RADIUS_ATTR_ACCT_AUTHENTIC, request->acctAuthentic);
    putText_f(out, RADIUS_ATTR_ACCT_SESSION_ID, request->acctSessionId);
    putU32_f(out, RADIUS_ATTR_NAS_IP_ADDRESS, nasAddress_f(request->server));
}

}  // namespace

uint32_t radiusPasswordHide(const uint8_t *password, uint32_t length, const char *secret,
                            const uint8_t *authenticator, uint8_t *out)
{
    if (length > HIDDEN_MAX_f)
        length = HIDDEN_MAX_f;
    uint32_t padded = (length + RADIUS_AUTHENTICATOR_SIZE - 1) / RADIUS_AUTHENTICATOR_SIZE * RADIUS_AUTHENTICATOR_SIZE;
    if (padded == 0)
        padded = RADIUS_AUTHENTICATOR_SIZE;
    std::memset(out, 0, padded);
    if (length > 0)
        std::memcpy(out, password, length);
    const auto secretLength = static_cast<uint32_t>(strnlen(secret, RADIUS_TEXT_MAX));
    const uint8_t *chain = authenticator;
    for (uint32_t block = 0; block < padded; block += RADIUS_AUTHENTICATOR_SIZE) {
        utlMd5CtxT context;
        utlMd5Init(&context);
        utlMd5Update(&context, reinterpret_cast<const uint8_t *>(secret), secretLength);
        utlMd5Update(&context, chain, RADIUS_AUTHENTICATOR_SIZE);
        uint8_t digest[UTL_MD5_DIGEST_SIZE];
        utlMd5Final(digest, &context);
        for (uint32_t i = 0; i < RADIUS_AUTHENTICATOR_SIZE; ++i)
            out[block + i] ^= digest[i];
        chain = out + block;
    }
    return padded;
}

uint32_t radiusPacketBuild(radiusRequestT *request, uint8_t *out)
{
    writerT writer{out, RADIUS_HEADER_SIZE};
    const bool accounting = request->code == RADIUS_CODE_ACCOUNTING_REQUEST;
    out[0] = request->code;
    out[1] = request->identifier;
    if (accounting)
        std::memset(out + 4, 0, RADIUS_AUTHENTICATOR_SIZE);
    else
        std::memcpy(out + 4, request->authenticator, RADIUS_AUTHENTICATOR_SIZE);
    uint32_t messageAuthenticator = 0;
    if (accounting) {
        accountingAttributes_f(writer, request);
    } else {
        accessAttributes_f(writer, request);
        if (request->eap != 0) {
            static constexpr uint8_t ZERO_f[RADIUS_AUTHENTICATOR_SIZE] = {};
            messageAuthenticator = writer.length + 2;
            put_f(writer, RADIUS_ATTR_MESSAGE_AUTHENTICATOR, ZERO_f, sizeof ZERO_f);
        }
    }
    UtlWirePutU16(out + 2, static_cast<uint16_t>(writer.length));
    const radiusServerT *server = request->server;
    if (accounting) {
        uint8_t digest[RADIUS_AUTHENTICATOR_SIZE];
        radiusAuthenticatorCompute(out, writer.length, out + 4, server->secret, digest);
        std::memcpy(out + 4, digest, sizeof digest);
        std::memcpy(request->authenticator, digest, sizeof digest);
    } else if (messageAuthenticator != 0 && messageAuthenticator + RADIUS_AUTHENTICATOR_SIZE <= writer.length) {
        uint8_t digest[RADIUS_AUTHENTICATOR_SIZE];
        radiusMessageAuthenticatorCompute(out, writer.length, messageAuthenticator, request->authenticator,
                                          server->secret, digest);
        std::memcpy(out + messageAuthenticator, digest, sizeof digest);
    }
    return writer.length;
}

void radiusAuthenticatorCompute(const uint8_t *packet, uint32_t length, const uint8_t *requestAuthenticator,
                                const char *secret, uint8_t (&out)[RADIUS_AUTHENTICATOR_SIZE])
{
    utlMd5CtxT context;
    utlMd5Init(&context);
    utlMd5Update(&context, packet, 4);
    utlMd5Update(&context, requestAuthenticator, RADIUS_AUTHENTICATOR_SIZE);
    utlMd5Update(&context, packet + RADIUS_HEADER_SIZE, length - RADIUS_HEADER_SIZE);
    utlMd5Update(&context, reinterpret_cast<const uint8_t *>(secret),
                 static_cast<uint32_t>(strnlen(secret, RADIUS_TEXT_MAX)));
    utlMd5Final(out, &context);
}

void radiusMessageAuthenticatorCompute(const uint8_t *packet, uint32_t length, uint32_t valueOffset,
                                       const uint8_t *authenticator, const char *secret,
                                       uint8_t (&out)[RADIUS_AUTHENTICATOR_SIZE])
{
    uint8_t copy[RADIUS_PACKET_MAX];
    std::memcpy(copy, packet, length);
    std::memcpy(copy + 4, authenticator, RADIUS_AUTHENTICATOR_SIZE);
    std::memset(copy + valueOffset, 0, RADIUS_AUTHENTICATOR_SIZE);
    utlHmacMd5(copy, length, out, reinterpret_cast<const uint8_t *>(secret),
               static_cast<uint32_t>(strnlen(secret, RADIUS_TEXT_MAX)));
}

uint32_t radiusAttributesValid(const uint8_t *packet, uint32_t length)
{
    uint32_t offset = RADIUS_HEADER_SIZE;
    while (offset < length) {
        if (length - offset < 2)
            return 0;
        const uint8_t attributeLength = packet[offset + 1];
        if (attributeLength < 2 || attributeLength > length - offset)
            return 0;
        offset += attributeLength;
    }
    return 1;
}

const uint8_t *radiusAttributeNext(const uint8_t *packet, uint32_t length, uint8_t type, const uint8_t *previous)
{
    const uint8_t *end = packet + length;
    const uint8_t *at = previous == nullptr ? packet + RADIUS_HEADER_SIZE : previous + previous[1];
    while (at + 2 <= end && at[1] >= 2 && at + at[1] <= end) {
        if (at[0] == type)
            return at;
        at += at[1];
    }
    return nullptr;
}

uint32_t radiusAttributesConcatenate(const uint8_t *packet, uint32_t length, uint8_t type, uint8_t *out)
{
    uint32_t total = 0;
    for (const uint8_t *at = radiusAttributeNext(packet, length, type, nullptr); at != nullptr;
         at = radiusAttributeNext(packet, length, type, at)) {
        const uint32_t valueLength = at[1] - 2u;
        if (total + valueLength > RADIUS_PACKET_MAX)
            break;
        std::memcpy(out + total, at + 2, valueLength);
        total += valueLength;
    }
    return total;
}
