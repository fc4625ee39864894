// The HTTP server's receive path on any bytes a connection delivers. The
// first octet says in how many TCP pieces the rest arrives (at least one).
// First the readers alone: the pieces are collected as the receiver
// collects them, and each time the collected bytes hold a whole request it
// is read (request line, Connection, framing), its credentials taken and
// its record built (forms, multipart, Content-Length), then freed; bytes
// still incomplete beyond the server's bound are dropped as it drops them.
// Then the server itself: a connection from a peer is accepted on port 80,
// the pieces arrive as its segments, and the peer resets it, with the
// message dumps on: credentials the readers took must not appear in them
// (when the input holds them once only, in their header). Nothing may be
// read past a message (AddressSanitizer) or assert, a complete request must
// hold its blank line, every record's texts must end within their fields
// and every parameter's value must be there whole, and every pool buffer
// must come back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "httpint.h"
#include "ipgbytes.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "snmp_mib.h"
#include "shim_thread.h"
#include "sys.h"
#include "tcpint.h"
#include "tty.h"
#include "user.h"
#include "utlprint.h"

namespace {

constexpr uint32_t OWN = 0xC6120101;   // 198.18.1.1
constexpr uint32_t PEER = 0xC612010A;  // 198.18.1.10
constexpr uint32_t PEER_PORT = 40000;
constexpr uint32_t PEER_ISS = 1000;
constexpr uint32_t SERVER_PORT = 80;
constexpr uint32_t SEGMENT_MAX = 1460;
// Shorter credentials could match other bytes of a dump by chance.
constexpr size_t CREDENTIALS_CHECKED_MIN = 8;

// The credentials the readers took from the requests of one input.
std::vector<std::string> credentials_f;

void sink_f(switchPktT *packet) { monoAppBufferChainFree(packet); }

void settle_f()
{
    for (uint32_t i = 0; i < 10000 && (tcpWork_g & ~TCP_WORK_TICK) != 0; ++i)
        tcpService();
}

// A segment from the peer to the server's port, seq and ack as given,
// with as much of the data as one pool buffer holds: the bytes it carried.
uint32_t deliver_f(uint32_t seq, uint32_t ack, uint8_t flags, const uint8_t *data, uint32_t length)
{
    switchPktT *packet = ipPktNew(64);
    if (packet == nullptr)
        return 0;
    const uint32_t room = ipPktRoomAfter(packet) - 40;
    if (length > room)
        length = room;
    const uint32_t total = 20 + 20 + length;
    uint8_t *ip = packet->data;
    ipHeaderBuild(ip, total, IP_PROTOCOL_TCP, PEER, OWN, 0, 0);
    uint8_t *tcp = ip + 20;
    std::memset(tcp, 0, 20);
    ipPut16(tcp, PEER_PORT);
    ipPut16(tcp + 2, SERVER_PORT);
    ipPut32(tcp + 4, seq);
    ipPut32(tcp + 8, ack);
    tcp[12] = 5 << 4;
    tcp[13] = flags;
    ipPut16(tcp + 14, 65535);
    if (length != 0)
        std::memcpy(tcp + 20, data, length);
    ipPut16(tcp + 16, tcpChecksum(ip));
    packet->length = static_cast<uint16_t>(total);
    packet->totalLength = total;
    tcpInputEnqueue(packet);
    settle_f();
    return length;
}

// The peer's handshake with the server's listener; the connection made.
tcpTcbT *accept_f()
{
    deliver_f(PEER_ISS, 0, TCP_SYN, nullptr, 0);
    tcpTcbT *spawned = nullptr;
    for (tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr && tcb->tcpConnLocalPort == SERVER_PORT && tcb->tcpConnState == TCP_STATE_SYN_RECEIVED)
            spawned = tcb;
    if (spawned == nullptr)
        std::abort();
    deliver_f(PEER_ISS + 1, spawned->sndNxt, TCP_ACK, nullptr, 0);
    if (spawned->tcpConnState != TCP_STATE_ESTABLISHED)
        std::abort();
    return spawned;
}

// The pieces as segments of one connection, which the peer then resets.
void serverFeed_f(const uint8_t *data, size_t size, size_t pieceSize)
{
    tcpTcbT *connection = accept_f();
    for (size_t at = 0; at < size && tcpTcbValid(connection) &&
                        connection->tcpConnState == TCP_STATE_ESTABLISHED;) {
        const size_t count = size - at < pieceSize ? size - at : pieceSize;
        const uint32_t carried = deliver_f(connection->rcvNxt, connection->sndNxt, TCP_ACK | TCP_PSH, data + at,
                                           static_cast<uint32_t>(count < SEGMENT_MAX ? count : SEGMENT_MAX));
        if (carried == 0)
            break;
        at += carried;
    }
    if (tcpTcbValid(connection))
        deliver_f(connection->rcvNxt, connection->sndNxt, TCP_RST | TCP_ACK, nullptr, 0);
}

bool initialise_f()
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        return false;
    sysUtilitiesInitialise();
    snmpMibInit();
    ipgipInit();
    ipIntConfigT config = ipIntConfigDefault(IP_IF_ID_LOCAL, 1);
    config.address = OWN;
    config.mask = 0xFFFFFFFF;
    ipLogIntT *own = nullptr;
    ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &own);
    ipOutputSinkSet(sink_f);
    tcpInit();
    monoAppMainTaskSet();
    ttyModuleInit();
    userModuleInit();
    // The server with its listener on port 80, and the records' free lists.
    httpModuleInit();
    return httpServer_g.listener != nullptr;
}

void check_f(bool holds)
{
    if (!holds)
        std::abort();
}

bool ends_f(const char *text, uint32_t size) { return std::memchr(text, '\0', size) != nullptr; }

void recordCheck_f(const httpRequestT *request)
{
    check_f(request->tag == HTTP_REQUEST_TAG);
    check_f(ends_f(request->host, sizeof request->host) && ends_f(request->path, sizeof request->path) &&
            ends_f(request->referer, sizeof request->referer) &&
            ends_f(request->userName, sizeof request->userName) &&
            ends_f(request->interfaceName, sizeof request->interfaceName));
    if (request->params == nullptr)
        return;
    utlListIterT iterator;
    utlListIterInit(&iterator, request->params->params);
    while (utlListIterValid(&iterator)) {
        const auto *param = reinterpret_cast<const httpParamT *>(utlListIterNext(&iterator));
        check_f(param->kind == HTTP_PARAM_VALUE || param->kind == HTTP_PARAM_FILE);
        check_f(ends_f(param->name, sizeof param->name));
        utlDtmsgReaderT *value = utlDtmsgReaderCopy(param->value);
        check_f(utlDtmsgSkip(value, param->valueLength) == param->valueLength);
        utlDtmsgReaderFree(value);
    }
}

// Reads and builds one complete request as the server does.
void requestServe_f(utlDtmsgT *message)
{
    utlDtmsgStringPut(message, "\r\n");
    httpServerSessionT session{};
    session.tag = HTTP_SERVER_TAG;
    session.kind = HTTP_KIND_SERVER;
    session.requestMessage = message;
    if (httpServerRequestRead(&session) == 0)
        return;
    check_f(session.method == HTTP_METHOD_GET || session.method == HTTP_METHOD_POST);
    check_f(session.version == HTTP_VERSION_1_0 || session.version == HTTP_VERSION_1_1);
    check_f(session.closeFlag <= 1 && ends_f(session.path, HTTP_PATH_SIZE));
    char credentials[HTTP_AUTH_CREDENTIALS_SIZE];
    const uint32_t length = httpAuthorizationRead(message, credentials);
    check_f(length < HTTP_AUTH_CREDENTIALS_SIZE && std::strlen(credentials) == length);
    if (length >= CREDENTIALS_CHECKED_MIN)
        credentials_f.emplace_back(credentials, length);
    httpRequestT *request = nullptr;
    httpRequestBuild(message, &request, &session);
    check_f(request != nullptr && session.request == request);
    recordCheck_f(request);
    const uint32_t body = utlDtmsgLengthGet(request->body);
    check_f(body == 0 || body == httpContentLengthRead(message) + 2);
    httpRequestFree(request);
}

// The server's run with its message dumps captured: no credentials that
// the input holds once (the dump drops NUL bytes, so they are counted
// without them) may be in the dumps.
void dumpedFeed_f(const uint8_t *data, size_t size, size_t pieceSize)
{
    httpDebug_g.mask = HTTP_DEBUG_MSG;
    utlPrintCaptureSet(true);
    serverFeed_f(data, size, pieceSize);
    const std::string dumped = utlPrintCaptureTake(httpDebug_g.handle);
    utlPrintCaptureSet(false);
    httpDebug_g.mask = 0;
    std::string input;
    for (size_t at = 0; at < size; ++at)
        if (data[at] != 0)
            input.push_back(static_cast<char>(data[at]));
    for (const std::string &credentials : credentials_f) {
        const size_t first = input.find(credentials);
        if (first != std::string::npos && input.find(credentials, first + 1) == std::string::npos)
            check_f(dumped.find(credentials) == std::string::npos);
    }
    credentials_f.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = initialise_f();
    if (!initialised || size < 1)
        return 0;
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    const size_t bytes = size - 1;
    const size_t pieces = data[0] == 0 ? 1 : data[0];
    const size_t pieceSize = bytes / pieces + 1;
    utlDtmsgT *message = utlDtmsgCreate();
    std::string shadow;  // the same bytes, for the checks
    for (size_t at = 1; at < size; at += pieceSize) {
        const size_t count = size - at < pieceSize ? size - at : pieceSize;
        utlDtmsgBytesPut(message, data + at, static_cast<uint32_t>(count));
        shadow.append(reinterpret_cast<const char *>(data + at), count);
        if (httpServerRequestComplete(message) == 1) {
            check_f(shadow.find("\r\n\r\n") != std::string::npos);
            requestServe_f(message);
            utlDtmsgFree(message);
            message = utlDtmsgCreate();
            shadow.clear();
        } else if (utlDtmsgLengthGet(message) > HTTP_REQUEST_SIZE_MAX) {
            utlDtmsgClear(message);
            shadow.clear();
        }
    }
    utlDtmsgFree(message);
    dumpedFeed_f(data + 1, bytes, pieceSize);
    check_f(monoAppBufferFreeCountGet() == freeBefore);
    return 0;
}
