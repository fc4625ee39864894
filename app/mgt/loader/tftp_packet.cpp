// TFTP packets as the client sends them: requests, ACK, DATA and ERROR, each
// built in a pool buffer behind room for the IPv4 and UDP headers.
#include <cstdio>
#include <cstring>

#include "ip.h"
#include "mono.h"
#include "tftpint.h"
#include "utlstr.h"

namespace {

constexpr const char *ERROR_TEXTS_f[] = {
    "Not defined",
    "File not found",
    "Access violation",
    "Disk full or allocation exceeded",
    "Illegal TFTP operation",
    "Unknown transfer ID",
    "File already exists",
    "No such user",
};
constexpr const char *MODE_NAMES_f[] = {"netascii", "octet"};
constexpr uint32_t ERROR_TEXT_MAX_f = 128;

// Sends `length` bytes built at packet to the session's server; the buffer
// is given back here whatever the outcome.
uint32_t send_f(const tftpSessionT *session, uint8_t *buffer, uint32_t length)
{
    if (ipUdpSendPkt(buffer, session->serverAddress, session->localPort, session->remotePort, length,
                     IP_UDP_FLAG_CHECKSUM, nullptr, nullptr) == 0)
        return 0;
    monoAppBufferFree(buffer);
    return 1;
}

uint8_t *packetGet_f()
{
    return static_cast<uint8_t *>(monoAppBufferTryGet());
}

// The text copied with its NUL at `at`; the bytes written.
uint32_t textPut_f(uint8_t *at, const char *text, uint32_t max)
{
    const uint32_t length = static_cast<uint32_t>(strnlen(text, max));
    std::memcpy(at, text, length);
    at[length] = 0;
    return length + 1;
}

}  // namespace

const char *tftpErrorText(uint32_t code, char (&buffer)[16])
{
    if (code <= TFTP_ERROR_NO_USER)
        return ERROR_TEXTS_f[code];
    std::snprintf(buffer, sizeof buffer, "Error %02x", code & 0xFF);
    return buffer;
}

uint32_t tftpRequestSend(const tftpSessionT *session)
{
    uint8_t *buffer = packetGet_f();
    if (buffer == nullptr)
        return 0;
    uint8_t *packet = buffer + IP_UDP_DATA_OFFSET;
    utlBytesPutU16(packet, session->direction == TFTP_DIRECTION_READ ? TFTP_OP_RRQ : TFTP_OP_WRQ);
    uint32_t length = 2;
    length += textPut_f(packet + length, session->fileName, TFTP_FILE_NAME_MAX);
    length += textPut_f(packet + length, MODE_NAMES_f[session->mode != 0 ? 1 : 0], 8);
    return send_f(session, buffer, length);
}

uint32_t tftpAckSend(const tftpSessionT *session, uint16_t block)
{
    uint8_t *buffer = packetGet_f();
    if (buffer == nullptr)
        return 0;
    uint8_t *packet = buffer + IP_UDP_DATA_OFFSET;
    utlBytesPutU16(packet, TFTP_OP_ACK);
    utlBytesPutU16(packet + 2, block);
    return send_f(session, buffer, TFTP_HEADER_SIZE);
}

uint32_t tftpDataSend(const tftpSessionT *session)
{
    uint8_t *buffer = packetGet_f();
    if (buffer == nullptr)
        return 0;
    uint8_t *packet = buffer + IP_UDP_DATA_OFFSET;
    utlBytesPutU16(packet, TFTP_OP_DATA);
    utlBytesPutU16(packet + 2, session->block);
    const uint32_t length = session->writeLength <= TFTP_BLOCK_SIZE ? session->writeLength : TFTP_BLOCK_SIZE;
    std::memcpy(packet + TFTP_HEADER_SIZE, session->writeData, length);
    return send_f(session, buffer, TFTP_HEADER_SIZE + length);
}

uint32_t tftpErrorSend(const tftpSessionT *session, uint16_t code, const char *text)
{
    uint8_t *buffer = packetGet_f();
    if (buffer == nullptr)
        return 0;
    uint8_t *packet = buffer + IP_UDP_DATA_OFFSET;
    utlBytesPutU16(packet, TFTP_OP_ERROR);
    utlBytesPutU16(packet + 2, code);
    const uint32_t length = TFTP_HEADER_SIZE + textPut_f(packet + TFTP_HEADER_SIZE, text, ERROR_TEXT_MAX_f);
    return send_f(session, buffer, length);
}
