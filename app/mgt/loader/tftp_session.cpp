// TFTP sessions: the table of four, starting a transfer, aborting and
// releasing one.
#include <cstring>
#include <new>

#include "ip.h"
#include "mono.h"
#include "sys.h"
#include "tftpint.h"

tftpSessionT *tftpSessions_g[TFTP_SESSION_MAX] = {};

namespace {

static_assert(sizeof(tftpSessionT) <= MONO_APP_BUFFER_USER_SIZE, "a session fits one pool buffer");

constexpr uint16_t LOCAL_PORT_BIT_f = 0x8000;

bool portTaken_f(uint16_t port)
{
    if (ipUdpPortFind(port) != nullptr)
        return true;
    for (const tftpSessionT *each : tftpSessions_g) {
        if (each != nullptr && each->localPort == port)
            return true;
    }
    return false;
}

// The local port: the low 16 bits of the millisecond clock with bit 15 set.
// Two starts within one millisecond would draw the same port, so a port in
// use is passed over for the next one of the upper half.
uint16_t localPortChoose_f()
{
    uint16_t port = static_cast<uint16_t>(sysMillisecondClockGet() | LOCAL_PORT_BIT_f);
    for (uint32_t tries = 0; tries < 0x8000 && portTaken_f(port); ++tries)
        port = static_cast<uint16_t>((port + 1) | LOCAL_PORT_BIT_f);
    return port;
}

bool paramsValid_f(const tftpStartParamsT *params)
{
    if (params == nullptr || params->callback == nullptr || params->fileName == nullptr)
        return false;
    if (params->direction != TFTP_DIRECTION_READ && params->direction != TFTP_DIRECTION_WRITE)
        return false;
    if (params->mode != TFTP_MODE_OCTET && params->mode != TFTP_MODE_NETASCII)
        return false;
    const size_t length = strnlen(params->fileName, TFTP_FILE_NAME_MAX + 1);
    if (length < 1 || length > TFTP_FILE_NAME_MAX)
        return false;
    // A transfer talks to one host: never to a broadcast or group address.
    return params->ipv6 != 0 || ipAddressIsUnicastPeer(params->serverAddress) != 0;
}

int32_t freeSlot_f()
{
    for (uint32_t i = 0; i < TFTP_SESSION_MAX; ++i) {
        if (tftpSessions_g[i] == nullptr)
            return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace

tftpSessionT *tftpSessionGet(uint32_t index)
{
    return index < TFTP_SESSION_MAX ? tftpSessions_g[index] : nullptr;
}

void tftpSessionRelease(tftpSessionT *session)
{
    if (session->udp != nullptr)
        ipUdpClose(session->udp);
    if (tftpSessions_g[session->index] == session)
        tftpSessions_g[session->index] = nullptr;
    if (session->writeData != nullptr)
        monoAppBufferFree(session->writeData);
    monoAppBufferFree(session);
}

uint32_t tftpInit()
{
    // A second start-up (the loader initialised again) ends what runs, silently.
    for (tftpSessionT *each : tftpSessions_g) {
        if (each != nullptr)
            tftpSessionRelease(each);
    }
    return 0;
}

int32_t tftpStart(const tftpStartParamsT *params)
{
    // No IPv6 UDP layer in this image: an IPv6 transfer cannot be had.
    if (!paramsValid_f(params) || params->ipv6 != 0)
        return -1;
    const int32_t slot = freeSlot_f();
    if (slot < 0)
        return -1;
    void *buffer = monoAppBufferTryGet();
    if (buffer == nullptr)
        return -1;
    auto *session = new (buffer) tftpSessionT{};
    session->index = static_cast<uint32_t>(slot);
    session->serverAddress = params->serverAddress;
    session->callback = params->callback;
    session->localPort = localPortChoose_f();
    session->remotePort = TFTP_SERVER_PORT;
    session->direction = static_cast<uint16_t>(params->direction);
    session->mode = static_cast<uint16_t>(params->mode);
    session->awaitingFirstReply = 1;
    std::strncpy(session->fileName, params->fileName, TFTP_FILE_NAME_MAX);
    // A write takes the buffer the user fills at the start, so that no
    // block of it can fail for want of one.
    if (params->direction == TFTP_DIRECTION_WRITE) {
        session->writeData = static_cast<uint8_t *>(monoAppBufferTryGet());
        if (session->writeData == nullptr) {
            tftpSessionRelease(session);
            return -1;
        }
    }
    session->udp = ipUdpOpen(tftpIpReceive, 0, session->localPort, TFTP_OWNER);
    if (session->udp == nullptr) {
        tftpSessionRelease(session);
        return -1;
    }
    tftpSessions_g[slot] = session;
    session->state = params->direction == TFTP_DIRECTION_READ ? TFTP_STATE_AWAIT_DATA : TFTP_STATE_AWAIT_WRQ_ACK;
    session->countdown = TFTP_TIMEOUT_SECONDS;
    if (tftpRequestSend(session) == 0) {
        tftpSessionRelease(session);
        return -1;
    }
    return slot;
}

void tftpAbort(uint32_t index)
{
    tftpSessionT *session = tftpSessionGet(index);
    if (session == nullptr)
        return;
    tftpErrorSend(session, TFTP_ERROR_NOT_DEFINED, TFTP_TEXT_ABORTED);
    tftpSessionRelease(session);
}

uint32_t tftpSessionCountGet()
{
    uint32_t count = 0;
    for (const tftpSessionT *each : tftpSessions_g)
        count += each != nullptr ? 1 : 0;
    return count;
}

void tftpFailureReport(tftpSessionT *session, uint32_t failure, uint32_t code, const char *text)
{
    const uint32_t index = session->index;
    const tftpCallbackT callback = session->callback;
    tftpSessionRelease(session);
    tftpEventT event{};
    event.kind = TFTP_EVENT_FAILURE;
    event.failure = failure;
    event.errorCode = code;
    event.errorText = text;
    callback(index, &event);
}

void tftpLocalFail(tftpSessionT *session, uint32_t code, const char *text)
{
    char own[16];
    const char *told = text != nullptr ? text : tftpErrorText(code, own);
    tftpErrorSend(session, static_cast<uint16_t>(code > TFTP_ERROR_NO_USER ? TFTP_ERROR_NOT_DEFINED : code), told);
    tftpFailureReport(session, TFTP_FAILURE_ERROR, code, told);
}
