// The HTTP client's response path on any bytes a server sends. The first
// octet says in how many pieces the rest arrives (at least one); each piece
// becomes a received chain of pool buffers of up to 700 bytes, raised on a
// client session that has sent its request, and the connection's close
// follows the last piece. Nothing may be read past a buffer
// (AddressSanitizer) or assert; the user must hear a header before any
// body, exactly one final reason, no more body bytes than the server sent
// (nor than a Content-Length allowed), and every pool buffer must come back
// with the session released.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_chain.h"
#include "httpclntint.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "shim_thread.h"
#include "snmp_mib.h"
#include "sys.h"
#include "tcpint.h"
#include "tty.h"
#include "user.h"
#include "utlpkt.h"

namespace {

constexpr uint32_t OWN = 0xC6120101;   // 198.18.1.1
constexpr uint32_t PEER = 0xC612010A;  // 198.18.1.10
constexpr uint32_t BUFFER_BYTES = 700;

struct heardT {
    uint32_t headers;   // reason 2
    uint32_t finals;    // reasons other than 2 and 3
    uint32_t bodyEarly; // reason 3 before reason 2
    uint32_t length;    // reason 2's data
    size_t bodyBytes;
};
heardT heard_f{};

void check_f(bool holds)
{
    if (!holds)
        std::abort();
}

void sink_f(switchPktT *packet) { monoAppBufferChainFree(packet); }

void callback_f(httpClientSessionT *, uint32_t reason, uintptr_t data)
{
    if (reason == HTTP_CLIENT_REASON_HEADER_OK) {
        ++heard_f.headers;
        heard_f.length = static_cast<uint32_t>(data);
        return;
    }
    if (reason != HTTP_CLIENT_REASON_BODY) {
        ++heard_f.finals;
        return;
    }
    if (heard_f.headers == 0)
        ++heard_f.bodyEarly;
    auto *chain = reinterpret_cast<switchPktT *>(data);
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer) {
        // Every byte is read, so that one outside the buffer shows.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < buffer->length; ++i)
            sum = static_cast<uint8_t>(sum + buffer->data[i]);
        heard_f.bodyBytes += buffer->length;
    }
    check_f(chain != nullptr);
    monoAppBufferChainFree(chain);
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
    // The session layer's free lists, the event free list and the client.
    httpModuleInit();
    return true;
}

switchPktT *bufferTake_f() { return ipPktNew(0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = initialise_f();
    if (!initialised || size < 1)
        return 0;
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    const uint32_t closedBefore = httpClientCounters_g.sessionsClosed;
    heard_f = heardT{};
    httpClientSessionT *session =
        httpClientSessionGet(HTTP_KIND_CLIENT, "/f", PEER, 80, "", "", callback_f, 0, HTTP_SSL_KEY_NONE);
    check_f(session != nullptr);
    // The request has gone: the header is awaited.
    session->ownerState = HTTP_CLT_ST_RECEIVING_HEADER;
    const size_t bytes = size - 1;
    const size_t pieces = data[0] == 0 ? 1 : data[0];
    const size_t pieceSize = bytes / pieces + 1;
    for (size_t at = 1; at < size; at += pieceSize) {
        const size_t count = size - at < pieceSize ? size - at : pieceSize;
        session->receivedChain = fuzzChain(data + at, count, BUFFER_BYTES, bufferTake_f);
        httpClientEventPost(session, HTTP_CLT_EV_TCP_BUFFER_RX);
    }
    httpClientEventPost(session, HTTP_CLT_EV_TCP_CLOSE);
    check_f(httpClientCounters_g.sessionsClosed == closedBefore + 1);
    check_f(heard_f.finals == 1 && heard_f.headers <= 1 && heard_f.bodyEarly == 0);
    check_f(heard_f.bodyBytes <= bytes);
    if (heard_f.headers == 1 && heard_f.length != HTTP_CLIENT_LENGTH_UNKNOWN)
        check_f(heard_f.bodyBytes <= heard_f.length);
    check_f(monoAppBufferFreeCountGet() == freeBefore);
    return 0;
}
