// The enrollment answers on any bytes a certification authority sends.
// The first octet chooses the path (bit 0: 0 the PKIMessage verification
// alone, 1 the TCP framing of port 829 in front of it) and in how many
// buffers or deliveries the rest arrives (bits 1-3, plus one). A request
// waits with transaction id "abcd" and a known secret, so that answers
// reach the version, nonce and MAC checks and the extra-certificate path.
// Nothing may be read past a buffer (AddressSanitizer); a verification
// ends with at most one verdict, and once the request, its connection and
// the certificates it added are released every pool buffer is back (each
// input runs twice: the first run may grow free lists that stay).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_chain.h"
#include "mono.h"
#include "pki.h"
#include "pkicert.h"
#include "pkim.h"
#include "pkimcmp.h"
#include "pkimsg.h"
#include "pkimtcpint.h"
#include "pkix509.h"
#include "sys.h"
#include "utlasn1.h"

namespace {

constexpr uint32_t TRANSACTION_ID = 0x64636261;  // "abcd" in memory order
constexpr size_t DATA_OFFSET = 64;
constexpr size_t BUFFER_ROOM = MONO_APP_BUFFER_USER_SIZE - DATA_OFFSET;

uint32_t verdicts_f = 0;

void check_f(bool holds)
{
    if (!holds)
        std::abort();
}

void verdict_f(uint32_t /*result*/, pkimRequestT * /*request*/) { ++verdicts_f; }

void received_f(switchPktT *chain, uint32_t event)
{
    if (event == MCMP_RECV_MESSAGE && chain != nullptr) {
        DecodeAndVerify(chain, verdict_f);
        return;
    }
    monoAppBufferChainFree(chain);
}

switchPktT *bufferNew_f()
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return nullptr;
    std::memset(buffer, 0, sizeof *buffer);
    buffer->data = reinterpret_cast<uint8_t *>(buffer) + DATA_OFFSET;
    return buffer;
}

bool initialise_f()
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        return false;
    sysUtilitiesInitialise();
    utlAsn1Init();
    pkiX509Init();
    pkimInit();
    pkiCertUnitInit();
    pkimtcpReceiverSet(received_f);
    return true;
}

// One pass of the input: its verdicts.
uint32_t pass_f(const uint8_t *data, size_t size)
{
    verdicts_f = 0;
    pkimRequestT *request = pkimRequestNew(PKIM_KIND_ENROLLMENT, "fuzz");
    request->transactionId = TRANSACTION_ID;
    std::strcpy(request->secretValue, "fuzz-secret");
    std::memset(request->senderNonce, 0x5a, sizeof request->senderNonce);

    const size_t bytes = size - 1;
    const size_t pieces = ((data[0] >> 1) & 7) + 1;
    const size_t pieceSize = std::min(bytes / pieces + 1, BUFFER_ROOM);
    if ((data[0] & 1) == 0) {
        switchPktT *chain = fuzzChain(data + 1, bytes, pieceSize, bufferNew_f);
        if (chain != nullptr) {
            chain->totalLength = static_cast<uint32_t>(bytes);
            DecodeAndVerify(chain, verdict_f);
        }
    } else {
        // A server whose address is not known yet: nothing is sent to it.
        pkimtcpConnectionT *connection = pkimtcpConnectionNew(PKIMTCP_PORT);
        check_f(connection != nullptr);
        bool open = true;
        for (size_t at = 1; at < size && open; at += pieceSize) {
            const size_t count = size - at < pieceSize ? size - at : pieceSize;
            open = pkimtcpBytesReceive(connection, data + at, static_cast<uint32_t>(count));
        }
        if (open && pkimtcp_g.connections == connection)
            pkimtcpConnectionDestroy(connection);
    }
    pkimRequestKill(request);
    pkiCertDeleteAll();
    check_f(pkimtcp_g.connections == nullptr && pkimtcp_g.requests == nullptr);
    return verdicts_f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = initialise_f();
    if (!initialised || size < 1)
        return 0;
    // The first pass may grow the units' free lists for good; the second
    // must give back every buffer it takes.
    pass_f(data, size);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    const uint32_t verdicts = pass_f(data, size);
    // One answer, one verdict at most (a signed one may still wait for its
    // certificate's validation).
    if ((data[0] & 1) == 0)
        check_f(verdicts <= 1);
    check_f(monoAppBufferFreeCountGet() == freeBefore);
    return 0;
}
