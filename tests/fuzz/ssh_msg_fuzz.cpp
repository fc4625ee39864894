// The SSH message parsers on any bytes: the first byte sets up a session
// (server or client role, the protocol state it is in), the rest is a run
// of messages, each a type byte (picking from a table of types), a 16-bit
// length and that many data bytes, framed here as clear packets and
// checked by the packet layer, which hands them to the dispatcher and its
// handlers: session key, user name, password, RSA key and response, the
// client's public key and challenge, disconnect and the refused requests.
// The session has no connection, so its answers go nowhere, and the keys
// are numbered 0, so no key is read. The session must stay in a state the
// protocol knows, and once it is freed every buffer is back in the pool.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "enco.h"
#include "mono.h"
#include "ssh.h"
#include "sshint.h"
#include "sys.h"
#include "tcp.h"
#include "utlmd5.h"

namespace {

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "ssh_msg: %s\n", what);
    std::abort();
}

// The CRC of protocol 1.5, written here so the packet layer's own is not
// what makes the packets pass.
uint32_t crc_f(const uint8_t *data, uint32_t length)
{
    uint32_t crc = 0;
    for (uint32_t index = 0; index < length; ++index) {
        crc ^= data[index];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

void put32_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// Data bytes one message may carry: a frame in one buffer.
constexpr uint32_t DATA_MAX = 1500;
// The types a message byte picks from: the handshake's, both roles', and
// the ones answered or dropped without a terminal behind them.
constexpr uint8_t TYPES[] = {SSH_MSG_DISCONNECT, SSH_SMSG_PUBLIC_KEY, SSH_CMSG_SESSION_KEY, SSH_CMSG_USER,
                             SSH_CMSG_AUTH_RHOSTS, SSH_CMSG_AUTH_RSA, SSH_SMSG_AUTH_RSA_CHALLENGE,
                             SSH_CMSG_AUTH_RSA_RESPONSE, SSH_CMSG_AUTH_PASSWORD, SSH_CMSG_WINDOW_SIZE,
                             SSH_SMSG_SUCCESS, SSH_SMSG_FAILURE, SSH_CMSG_PORT_FORWARD_REQUEST, SSH_MSG_IGNORE,
                             SSH_CMSG_AUTH_RHOSTS_RSA, SSH_CMSG_MAX_PACKET_SIZE, 0, 26, 45, 255};

// A clear packet of the type and data, as a receive would have assembled it.
encoPacketT *packet_f(uint8_t type, const uint8_t *data, uint32_t length)
{
    encoPacketT *packet = sshPacketBufferGet();
    const uint32_t frameLength = length + 5;
    const uint32_t padding = 8 - frameLength % 8;
    uint8_t *at = packet->data;
    put32_f(at, frameLength);
    std::memset(at + 4, 0, padding);
    at[4 + padding] = type;
    if (length != 0)
        std::memcpy(at + 5 + padding, data, length);
    put32_f(at + 4 + padding + 1 + length, crc_f(at + 4, padding + 1 + length));
    packet->length = static_cast<uint16_t>(4 + padding + frameLength);
    packet->totalLength = packet->length;
    return packet;
}

void setUp_f()
{
    sshInitialise();
    // Key number 0 is never read: the key store stays out of it.
    sshServer_g.hostKeyId = 0;
    sshServer_g.serverKeyId = 0;
    sshServer_g.ciphersMask = 0x0C;
    sshUserT *alice = sshUserAdd("alice");
    alice->method = SSH_AUTH_PASSWORD;
    utlMd5Digest(reinterpret_cast<const uint8_t *>("secret"), 6, alice->digest);
    sshUserT *bob = sshUserAdd("bob");
    bob->method = SSH_AUTH_RSA;
    bob->keyId = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised =
        monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()) && (sysUtilitiesInitialise(), setUp_f(), true);
    (void)initialised;
    if (size < 1)
        return 0;
    // Lock-outs of earlier inputs are undone.
    for (const char *name : {"alice", "bob"}) {
        sshUserT *user = sshUserFind(name);
        user->status = 1;
        user->consecutiveFailures = 0;
    }
    const uint32_t freeAtStart = monoAppBufferFreeCountGet();
    // The record is made for a connection from 198.18.1.10 and then loses
    // it, so that nothing is sent.
    static tcpTcbT tcb;
    std::memset(&tcb, 0, sizeof tcb);
    tcb.tcpConnRemAddress = 0xC612010A;
    sshSessionT *session = sshSessionCreate(SSH_SLOT_FIRST, &tcb, (data[0] & 0x80) != 0 ? 0 : 1);
    if (session == nullptr)
        Fail("no session record");
    tcb.userData = nullptr;
    session->tcb = nullptr;
    session->protocolState = data[0] % (SSH_STATE_OPEN + 1);
    size_t at = 1;
    while (at + 3 <= size && sshSessionValid(session) != 0 && session->rxEnabled != 0) {
        const uint8_t type = TYPES[data[at] % sizeof TYPES];
        uint32_t length = static_cast<uint32_t>(data[at + 1]) << 8 | data[at + 2];
        at += 3;
        if (length > size - at)
            length = static_cast<uint32_t>(size - at);
        if (length > DATA_MAX)
            length = DATA_MAX;
        sshMessageProcess(session, packet_f(type, data + at, length));
        at += length;
        if (sshSessionValid(session) != 0 && session->protocolState > SSH_STATE_OPEN)
            Fail("a state the protocol does not know");
    }
    if (sshSessionValid(session) != 0)
        sshSessionFree(session);
    if (monoAppBufferFreeCountGet() != freeAtStart)
        Fail("a buffer was not given back");
    return 0;
}
