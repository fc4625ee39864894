// The TACACS+ client's receive path fed any bytes: one server with a key,
// one authentication session waiting for its REPLY (seqNo 2) and one
// authorisation session waiting for its RESPONSE, each for a login entry
// made as the login logic makes them, both on a connection the test
// stands in for; the login logic handles what passes the checks. The first input byte chooses:
// - bits 0-1 the road: 0 and 1 the stream (the rest cut into reads at the
//   lengths the following bytes give), 2 one buffer straight into
//   tacpRxDataProcess, 3 the REPLY and RESPONSE parsers on the rest as a
//   raw body and again de-obfuscated;
// - bit 2 writes the waiting sessions' ids into each 12-byte header the
//   stream holds at the start, bit 3 the expected sequence number, so that
//   packets get past the session lookup and the sequence check.
// Then:
// - nothing is read past the bytes and nothing crashes;
// - the stream keeps no more than one packet's bytes, and a read is refused
//   only for a length field above the buffer;
// - no entry keeps a received buffer, and every pool buffer taken is given back;
// - a parser takes a body exactly when every length it gives fits inside.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_bytes.h"
#include "mono.h"
#include "sys.h"
#include "tacpint.h"
#include "tty.h"
#include "utl_wire.h"

namespace {

constexpr char KEY_f[] = "fuzzkey";
constexpr uint32_t SERVER_f = 0xC6120702;  // 198.18.7.2

void require_f(bool condition)
{
    if (!condition)
        std::abort();
}

struct stateT {
    tacpServerT *server;
    tacpSessionT *sessions[2];
    tacpStreamT *stream;
};

tacpSessionT *sessionAdd_f(tacpServerT *server, tacpUserT *entry, uint32_t id, uint8_t type)
{
    tacpSessionT *session = tacpSessionRecordGet();
    session->sessionId = id;
    session->type = type;
    session->state = TACP_SESSION_START_SENT;
    session->user = entry;
    utlTimerInit(&session->timer, UTL_TIMER_TICK_100MS, tacpSessionTimeout, reinterpret_cast<uintptr_t>(session));
    utlQueueAppend(&server->sessions, &session->links);
    ++server->sessionCount;
    entry->sessionId = id;
    entry->server = server;
    return session;
}

tacpUserT *entryNew_f(const char *name)
{
    tacpUserT *entry = tacpUserAdd(0, name, nullptr);
    std::strcpy(entry->password, "secret");
    entry->seqNo = 2;
    return entry;
}

bool listed_f(const tacpUserT *entry)
{
    for (utlQueueT *link = tacpUserList_g.next; link != &tacpUserList_g; link = link->next)
        if (link == &entry->links)
            return true;
    return false;
}

stateT setUp_f()
{
    stateT state{};
    state.server = tacpServerNew();
    state.server->address = SERVER_f;
    std::strcpy(state.server->key, KEY_f);
    utlQueueAppend(&tacpServerList_g, &state.server->links);
    state.sessions[0] = sessionAdd_f(state.server, entryNew_f("fuzz"), 0x11111111, TACP_TYPE_AUTHEN);
    state.sessions[1] = sessionAdd_f(state.server, entryNew_f("author"), 0x22222222, TACP_TYPE_AUTHOR);
    state.stream = static_cast<tacpStreamT *>(std::calloc(1, sizeof(tacpStreamT)));
    return state;
}

void tearDown_f(stateT &state)
{
    // The login logic may have ended an entry already; the others go now,
    // with their sessions.
    while (tacpUserList_g.next != &tacpUserList_g) {
        auto *entry = reinterpret_cast<tacpUserT *>(tacpUserList_g.next);
        require_f(entry->rxBuffer == nullptr);
        tacpUserDelete(entry);
    }
    tacpServerSessionsClose(state.server);
    tacpServerFree(state.server);
    std::free(state.stream);
}

// Header ids and sequence numbers of the packets the bytes start with, as
// the stream would cut them, written in place.
void headersPatch_f(uint8_t *bytes, uint32_t length, uint8_t choice, const stateT &state)
{
    uint32_t at = 0;
    for (uint32_t n = 0; n < 8 && at + TACP_HEADER_SIZE <= length; ++n) {
        const tacpSessionT *session = state.sessions[bytes[at + 1] == TACP_TYPE_AUTHOR ? 1 : 0];
        if ((choice & 4) != 0)
            UtlWirePutU32(bytes + at + 4, session->sessionId);
        if ((choice & 8) != 0)
            bytes[at + 2] = 2;
        const uint32_t body = UtlWireGetU32(bytes + at + 8);
        if (body > length)
            return;
        at += TACP_HEADER_SIZE + body;
    }
}

void streamRoad_f(stateT &state, const uint8_t *bytes, uint32_t length)
{
    // The first bytes give the reads' lengths (0 ends the list).
    uint32_t cuts[8] = {};
    uint32_t count = 0;
    uint32_t at = 0;
    while (at < length && count < 8 && bytes[at] != 0)
        cuts[count++] = bytes[at++] * 8u;
    if (at < length)
        ++at;
    for (uint32_t cut = 0; at < length; ++cut) {
        uint32_t n = length - at;
        if (cut < count && cuts[cut] < n)
            n = cuts[cut];
        auto read = fuzzBytesCopy(bytes + at, n);
        const uint32_t fed = tacpStreamFeed(state.server, nullptr, state.stream, read.get(), n);
        require_f(state.stream->length < TACP_PACKET_MAX);
        if (fed == 0) {
            // Only a header whose length is above the buffer is refused.
            require_f(state.stream->length == 0);
            return;
        }
        at += n;
    }
}

void directRoad_f(stateT &state, const uint8_t *bytes, uint32_t length)
{
    if (length > TACP_PACKET_MAX)
        length = TACP_PACKET_MAX;
    tacpPacketT *packet = tacpPacketGet();
    std::memcpy(packet->data, bytes, length);
    packet->length = length;
    tacpUserT *entry = state.sessions[0]->user;
    entry->rxBuffer = packet;
    tacpRxDataProcess(state.server, state.sessions[0], entry);
    require_f(!listed_f(entry) || entry->rxBuffer == nullptr);
}

void parsersCheck_f(const uint8_t *body, uint32_t length)
{
    const uint8_t *end = body + length;
    const bool fixed = length >= 6;
    const uint32_t message = fixed ? UtlWireGetU16(body + 2) : 0;
    const uint32_t data = fixed ? UtlWireGetU16(body + 4) : 0;
    tacpReplyT reply{};
    const uint32_t replied = tacpReplyParse(body, length, &reply);
    require_f(replied == (fixed && 6 + message + data <= length ? 1u : 0u));
    if (replied != 0) {
        require_f(reply.serverMsg >= body && reply.serverMsg + reply.serverMsgLength <= end);
        require_f(reply.data >= body && reply.data + reply.dataLength <= end);
    }
    uint32_t total = 6;
    const uint32_t argCount = fixed ? body[1] : 0;
    bool fits = fixed && 6 + argCount <= length;
    if (fits) {
        total += argCount + message + data;
        for (uint32_t i = 0; i < argCount; ++i)
            total += body[6 + i];
        fits = total <= length;
    }
    tacpResponseT response{};
    const uint32_t responded = tacpResponseParse(body, length, &response);
    require_f(responded == (fits ? 1u : 0u));
    if (responded != 0) {
        require_f(response.argCount == argCount);
        require_f(response.serverMsg + response.serverMsgLength <= end);
        require_f(response.data + response.dataLength <= end);
        for (uint32_t i = 0; i < response.argCount; ++i)
            require_f(response.args[i] >= body && response.args[i] + response.argLengths[i] <= end);
    }
}

void parserRoad_f(const uint8_t *bytes, uint32_t length)
{
    auto raw = fuzzBytesCopy(bytes, length);
    parsersCheck_f(raw.get(), length);
    const uint8_t header[TACP_HEADER_SIZE] = {TACP_VERSION, TACP_TYPE_AUTHEN, 2, 0, 0x11, 0x11, 0x11, 0x11};
    tacpBodyCrypt(header, KEY_f, raw.get(), length);
    parsersCheck_f(raw.get(), length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()) &&
                                    (sysUtilitiesInitialise(), ttyModuleInit(), tacpInit(), true);
    (void)initialised;
    if (size == 0 || size > 16 * TACP_PACKET_MAX)
        return 0;
    const uint8_t choice = data[0];
    auto bytes = fuzzBytesCopy(data + 1, size - 1);
    const auto length = static_cast<uint32_t>(size - 1);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    stateT state = setUp_f();
    switch (choice & 3) {
    case 0:
    case 1: {
        // The reads' lengths come first; the packets after them.
        uint32_t start = 0;
        while (start < length && start < 8 && bytes[start] != 0)
            ++start;
        if (start < length)
            ++start;
        headersPatch_f(bytes.get() + start, length - start, choice, state);
        streamRoad_f(state, bytes.get(), length);
        break;
    }
    case 2:
        headersPatch_f(bytes.get(), length, choice, state);
        directRoad_f(state, bytes.get(), length);
        break;
    default:
        parserRoad_f(bytes.get(), length);
        break;
    }
    tearDown_f(state);
    require_f(monoAppBufferFreeCountGet() == freeBefore);
    return 0;
}
