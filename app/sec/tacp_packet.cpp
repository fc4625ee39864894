// The packets the client sends: the 12-byte header, the body obfuscation by
// the MD5 pseudo-pad, and the authentication START and CONTINUE and the
// authorisation REQUEST of a login entry.
#include <cstring>

#include "tacpint.h"
#include "tty.h"
#include "user.h"
#include "utl_wire.h"
#include "utlmd5.h"
#include "utlsprint.h"
#include "utlstr.h"

namespace {

constexpr uint32_t SESSION_ID_OFFSET_f = 4;
constexpr uint32_t LENGTH_OFFSET_f = 8;

constexpr uint8_t ACTION_LOGIN_f = 1;
constexpr uint8_t ACTION_CHPASS_f = 2;
constexpr uint8_t AUTHEN_TYPE_ASCII_f = 1;
constexpr uint8_t SERVICE_LOGIN_f = 1;
constexpr uint8_t SERVICE_ENABLE_f = 2;
constexpr uint8_t AUTHEN_METHOD_TACACSPLUS_f = 6;
constexpr uint8_t CONTINUE_FLAG_ABORT_f = 1;
constexpr uint32_t REQUEST_ENABLE_f = 2;
constexpr uint32_t REQUEST_CHPASS_f = 3;

constexpr char ARG_SERVICE_f[] = "service=shell";
constexpr char ARG_CMD_f[] = "cmd*";
constexpr uint32_t PORT_TEXT_SIZE_f = 7;
constexpr uint32_t REMOTE_TEXT_MAX_f = 64;

// The remote address text of START and REQUEST: the session's description,
// or for a telnet session the peer's address in dotted decimal.
uint32_t remoteText_f(uint32_t tty, char (&out)[REMOTE_TEXT_MAX_f + 1])
{
    out[0] = '\0';
    char *description = nullptr;
    ttyNamesGet(tty, &description);
    if (description == nullptr)
        return 0;
    uint16_t kind = 0;
    ttySessionOwnerGet(tty, nullptr, &kind, nullptr);
    if (kind != TTY_KIND_ASYN && utlStrCaseStr(description, "telnet") != nullptr)
        return utlSnprint(out, sizeof out, "%I", userTtyPeerAddressGet(tty), 0u);
    return utlSnprint(out, sizeof out, "%s", description);
}

uint8_t *bodyOf_f(tacpPacketT *packet)
{
    return packet->data + TACP_HEADER_SIZE;
}

// Puts `length` bytes at *at and moves it on.
void put_f(uint8_t *&at, const void *bytes, uint32_t length)
{
    if (length > 0)
        std::memcpy(at, bytes, length);
    at += length;
}

// The body ends at `end`: the length field, the obfuscation with the
// current server's key, and seqNo moved on to the number the reply carries.
tacpPacketT *packetFinish_f(tacpUserT *entry, tacpPacketT *packet, const uint8_t *end)
{
    const auto bodyLength = static_cast<uint32_t>(end - bodyOf_f(packet));
    UtlWirePutU32(packet->data + LENGTH_OFFSET_f, bodyLength);
    packet->length = TACP_HEADER_SIZE + bodyLength;
    const char *key = entry->server != nullptr ? entry->server->key : "";
    tacpBodyCrypt(packet->data, key, bodyOf_f(packet), bodyLength);
    ++entry->seqNo;
    return packet;
}

// The texts of START and REQUEST: user, port and remote address with their
// lengths at `lengths` (three bytes).
void textsPut_f(const tacpUserT *entry, uint8_t *lengths, uint8_t *&at)
{
    char port[PORT_TEXT_SIZE_f];
    tacpPortText(entry->tty, port);
    char remote[REMOTE_TEXT_MAX_f + 1];
    const uint32_t remoteLength = remoteText_f(entry->tty, remote);
    const auto nameLength = static_cast<uint32_t>(strnlen(entry->name, TACP_NAME_MAX));
    const auto portLength = static_cast<uint32_t>(std::strlen(port));
    lengths[0] = static_cast<uint8_t>(nameLength);
    lengths[1] = static_cast<uint8_t>(portLength);
    lengths[2] = static_cast<uint8_t>(remoteLength);
    put_f(at, entry->name, nameLength);
    put_f(at, port, portLength);
    put_f(at, remote, remoteLength);
}

}  // namespace

void tacpPadCompute(const uint8_t *header, const char *key, const uint8_t *previous, uint8_t *out)
{
    utlMd5CtxT context;
    utlMd5Init(&context);
    utlMd5Update(&context, header + SESSION_ID_OFFSET_f, 4);
    utlMd5Update(&context, reinterpret_cast<const uint8_t *>(key), static_cast<uint32_t>(strnlen(key, TACP_KEY_MAX)));
    utlMd5Update(&context, header, 1);      // version
    utlMd5Update(&context, header + 2, 1);  // seq_no
    if (previous != nullptr)
        utlMd5Update(&context, previous, UTL_MD5_DIGEST_SIZE);
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Final(digest, &context);
    std::memcpy(out, digest, UTL_MD5_DIGEST_SIZE);
}

void tacpBodyCrypt(const uint8_t *header, const char *key, uint8_t *body, uint32_t length)
{
    if (key == nullptr || key[0] == '\0')
        return;
    uint8_t block[UTL_MD5_DIGEST_SIZE];
    for (uint32_t at = 0; at < length; at += UTL_MD5_DIGEST_SIZE) {
        tacpPadCompute(header, key, at == 0 ? nullptr : block, block);
        const uint32_t n = length - at < UTL_MD5_DIGEST_SIZE ? length - at : UTL_MD5_DIGEST_SIZE;
        for (uint32_t i = 0; i < n; ++i)
            body[at + i] ^= block[i];
    }
}

void tacpPortText(uint32_t tty, char *out)
{
    const uint32_t digits = tty % 1000;
    out[0] = 't';
    out[1] = 't';
    out[2] = 'y';
    out[3] = static_cast<char>('0' + digits / 100);
    out[4] = static_cast<char>('0' + digits / 10 % 10);
    out[5] = static_cast<char>('0' + digits % 10);
    out[6] = '\0';
}

tacpPacketT *tacpPacketNew(tacpUserT *entry, uint8_t type)
{
    tacpPacketT *packet = tacpPacketGet();
    uint8_t *header = packet->data;
    header[0] = TACP_VERSION;
    header[1] = type;
    header[2] = entry->seqNo;
    header[3] = 0;
    UtlWirePutU32(header + SESSION_ID_OFFSET_f, entry->sessionId);
    UtlWirePutU32(header + LENGTH_OFFSET_f, 0);
    packet->length = TACP_HEADER_SIZE;
    return packet;
}

tacpPacketT *tacpCreateAuthenStartPkt(tacpUserT *entry)
{
    entry->seqNo = 1;
    tacpPacketT *packet = tacpPacketNew(entry, TACP_TYPE_AUTHEN);
    uint8_t *body = bodyOf_f(packet);
    body[0] = entry->requestType == REQUEST_CHPASS_f ? ACTION_CHPASS_f : ACTION_LOGIN_f;
    body[1] = entry->privLevel;
    body[2] = AUTHEN_TYPE_ASCII_f;
    body[3] = entry->requestType == REQUEST_ENABLE_f ? SERVICE_ENABLE_f : SERVICE_LOGIN_f;
    body[7] = 0;  // data_len
    uint8_t *at = body + 8;
    textsPut_f(entry, body + 4, at);
    return packetFinish_f(entry, packet, at);
}

tacpPacketT *tacpCreateAuthenContinuePkt(tacpUserT *entry)
{
    ++entry->seqNo;
    tacpPacketT *packet = tacpPacketNew(entry, TACP_TYPE_AUTHEN);
    uint8_t *body = bodyOf_f(packet);
    const char *message = "";
    uint8_t flags = 0;
    if (entry->authenStatus == TACP_AUTHEN_GETUSER)
        message = entry->name;
    else if (entry->authenStatus == TACP_AUTHEN_GETPASS)
        message = entry->password;
    else
        flags = CONTINUE_FLAG_ABORT_f;
    const auto messageLength = static_cast<uint32_t>(strnlen(message, TACP_PASSWORD_MAX));
    UtlWirePutU16(body, static_cast<uint16_t>(messageLength));
    UtlWirePutU16(body + 2, 0);  // data_len
    body[4] = flags;
    uint8_t *at = body + 5;
    put_f(at, message, messageLength);
    return packetFinish_f(entry, packet, at);
}

tacpPacketT *tacpCreateAuthorRequestPkt(tacpUserT *entry)
{
    ++entry->seqNo;
    tacpPacketT *packet = tacpPacketNew(entry, TACP_TYPE_AUTHOR);
    uint8_t *body = bodyOf_f(packet);
    body[0] = AUTHEN_METHOD_TACACSPLUS_f;
    body[1] = entry->privLevel;
    body[2] = AUTHEN_TYPE_ASCII_f;
    body[3] = SERVICE_LOGIN_f;
    body[7] = 2;  // arg_cnt
    body[8] = sizeof ARG_SERVICE_f - 1;
    body[9] = sizeof ARG_CMD_f - 1;
    uint8_t *at = body + 10;
    textsPut_f(entry, body + 4, at);
    put_f(at, ARG_SERVICE_f, sizeof ARG_SERVICE_f - 1);
    put_f(at, ARG_CMD_f, sizeof ARG_CMD_f - 1);
    return packetFinish_f(entry, packet, at);
}
