// The LDAP client's response reader on any bytes a server sends: framing
// across deliveries, message decoding and result handling. The first octet
// chooses the request's state (bit 0: still binding, else waiting for the
// search's results) and in how many deliveries the rest arrives (bits 1-3,
// plus one); each delivery is a chain of pool buffers of up to 700 bytes.
// The connection's loss follows the last one. Nothing may be read past a
// buffer (AddressSanitizer); the caller must hear exactly one final result,
// no value longer than the bytes sent, and every request record and pool
// buffer must come back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_chain.h"
#include "ldapint.h"
#include "mono.h"
#include "sys.h"
#include "utlasn1.h"

namespace {

constexpr uint32_t BUFFER_BYTES = 700;

struct heardT {
    uint32_t finals;
    uint32_t entries;
    size_t valueBytes;
};
heardT heard_f{};

// A connection record TCP never made: every TCP call on it is refused.
tcpTcbT connection_f{};

void check_f(bool holds)
{
    if (!holds)
        std::abort();
}

void callback_f(ldapResultInfoT *info)
{
    if (info->resultCode != LDAP_RC_MORE_RESULTS) {
        ++heard_f.finals;
        return;
    }
    ++heard_f.entries;
    check_f(info->value != nullptr);
    for (const switchPktT *buffer = info->value; buffer != nullptr; buffer = buffer->nextBuffer) {
        // Every byte is read, so that one outside the buffer shows.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < buffer->length; ++i)
            sum = static_cast<uint8_t>(sum + buffer->data[i]);
        heard_f.valueBytes += buffer->length;
    }
    // Every other entry's value is taken, the rest left to the client.
    if ((heard_f.entries & 1) != 0) {
        monoAppBufferChainFree(info->value);
        info->value = nullptr;
    }
}

bool initialise_f()
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        return false;
    sysUtilitiesInitialise();
    utlAsn1Init();
    ldapInit();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = initialise_f();
    if (!initialised || size < 1)
        return 0;
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    heard_f = heardT{};
    ldapRequestT *request = ldapRequestAlloc();
    check_f(request != nullptr && request->requestId == 1);
    request->session = ldapSessionAlloc();
    check_f(request->session != nullptr);
    ldapSessionT *session = request->session;
    session->state = LDAP_SESSION_OPEN;
    session->version = LDAP_VERSION;
    session->connection = &connection_f;
    request->callback = callback_f;
    request->operation = LDAP_OPERATION_SEARCH;
    request->attribute = LDAP_ATTR_USER_CERTIFICATE;
    std::strcpy(request->filter, "(cn=a*)");
    request->status = (data[0] & 1) != 0 ? LDAP_STATUS_BINDING : LDAP_STATUS_WAITING;
    const size_t bytes = size - 1;
    const size_t pieces = ((data[0] >> 1) & 7) + 1;
    const size_t pieceSize = bytes / pieces + 1;
    for (size_t at = 1; at < size; at += pieceSize) {
        if (session->state != LDAP_SESSION_OPEN || session->connection != &connection_f)
            break;
        const size_t count = size - at < pieceSize ? size - at : pieceSize;
        ldapReceiveChain(session, &connection_f, fuzzChain(data + at, count, BUFFER_BYTES, ldapChainBufferNew));
    }
    // The connection is lost: whatever is still open ends.
    if (ldapRequestFind(1) != nullptr) {
        ldapResultInfoT info{1, 0, LDAP_RC_CONNECT_ERROR, nullptr, nullptr, nullptr};
        ldap_Result(&info);
    }
    check_f(heard_f.finals == 1);
    check_f(heard_f.valueBytes <= bytes);
    check_f(ldap_g.openCount == 0 && ldap_g.requests == nullptr);
    check_f(monoAppBufferFreeCountGet() == freeBefore);
    return 0;
}
