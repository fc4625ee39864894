// The TFTP client on any datagrams: the input starts a read or a write and
// then plays a sequence of steps against it: raw datagrams, DATA blocks of
// any number and length, ACKs, ticks of the clock and the user's calls, from
// the server's two ports or another address. Each datagram sits at the end
// of its own allocation, so a read past it is caught; blocks reach the
// user only in order, each exactly as sent; a write is asked for data only
// on the ACK of the block it sent; nothing comes after a failure; and every
// pool buffer is back when the sessions end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mono.h"
#include "sys.h"
#include "tftpint.h"
#include "utlstr.h"

namespace {

constexpr uint32_t SERVER = 0xC6120002;
constexpr uint32_t OTHER = 0xC6120003;
constexpr uint32_t UNIT = 0xC6120001;
constexpr uint16_t TID_A = 3001;
constexpr uint16_t TID_B = 3002;
constexpr uint32_t STEPS_MAX = 4096;
// The user's block length that stands for "nothing more to send".
constexpr uint32_t WRITE_DONE = TFTP_BLOCK_SIZE + 7;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// What the harness knows of session 0.
struct watchT {
    bool running;
    uint32_t direction;
    bool atOnce;                 // continue or send from within the callback
    uint16_t taken;              // the last block handed to the user (read)
    uint16_t asked;              // the ACK block a data request is due on (write)
    bool held;                   // a read block handed over and not yet continued
    bool lastHeld;               // ... and it is the last one
    const uint8_t *delivering;   // the datagram's UDP data while it is being received, else nullptr
    uint32_t deliveringLength;
    uint32_t writeLength;        // the length the user gives the next block
};
watchT watch_f;

uint16_t get16(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void callback_f(uint32_t index, const tftpEventT *event)
{
    check(index == 0 && watch_f.running);
    if (event->kind == TFTP_EVENT_FAILURE) {
        check(event->failure == TFTP_FAILURE_ERROR || event->failure == TFTP_FAILURE_TIMEOUT);
        check(event->failure != TFTP_FAILURE_ERROR || (event->errorText != nullptr &&
                                                      std::memchr(event->errorText, 0, 1024) != nullptr));
        check(tftpSessionGet(0) == nullptr);
        watch_f.running = false;
        return;
    }
    // Data and data requests come only from a datagram of the server.
    check(watch_f.delivering != nullptr && watch_f.deliveringLength >= TFTP_HEADER_SIZE);
    const uint8_t *datagram = watch_f.delivering;
    if (event->kind == TFTP_EVENT_DATA) {
        check(watch_f.direction == TFTP_DIRECTION_READ && !watch_f.held);
        check(get16(datagram) == TFTP_OP_DATA);
        check(static_cast<uint32_t>(get16(datagram + 2)) == static_cast<uint32_t>(watch_f.taken) + 1);
        check(event->data == datagram + TFTP_HEADER_SIZE);
        check(event->dataLength == watch_f.deliveringLength - TFTP_HEADER_SIZE && event->dataLength <= TFTP_BLOCK_SIZE);
        check(event->lastBlock == (event->dataLength < TFTP_BLOCK_SIZE ? 1u : 0u));
        ++watch_f.taken;
        watch_f.held = true;
        watch_f.lastHeld = event->lastBlock != 0;
        if (watch_f.atOnce) {
            const int32_t result = tftpReceiveContinue(0);
            check(result == (watch_f.lastHeld ? TFTP_RESULT_LAST : TFTP_RESULT_OK));
            watch_f.held = false;
            watch_f.running = !watch_f.lastHeld;
        }
        return;
    }
    check(event->kind == TFTP_EVENT_DATA_REQUEST && watch_f.direction == TFTP_DIRECTION_WRITE);
    check(get16(datagram) == TFTP_OP_ACK && get16(datagram + 2) == watch_f.asked);
    ++watch_f.asked;
    if (watch_f.writeLength == WRITE_DONE) {
        // Nothing more to send: the session ends on return.
        *event->writeDone = 1;
        watch_f.running = false;
        return;
    }
    std::memset(event->writeData, 0xA5, TFTP_BLOCK_SIZE);
    *event->writeLength = watch_f.writeLength;
    if (watch_f.atOnce)
        tftpSendData(0);
}

void start_f(uint8_t flags)
{
    tftpStartParamsT params{};
    params.serverAddress = SERVER;
    params.direction = flags & 1;
    params.mode = (flags >> 2) & 1;
    params.fileName = "fuzz.bin";
    params.callback = callback_f;
    watch_f = watchT{};
    watch_f.direction = params.direction;
    watch_f.atOnce = (flags & 2) != 0;
    watch_f.writeLength = TFTP_BLOCK_SIZE;
    watch_f.running = tftpStart(&params) == 0;
    check(watch_f.running);
}

// The datagram handed to the client as the UDP layer would, at the end of
// an allocation of its own.
void deliver_f(const uint8_t *data, uint32_t length, uint16_t sourcePort, uint32_t source)
{
    const tftpSessionT *session = tftpSessionGet(0);
    const uint16_t port = session != nullptr ? session->localPort : 0x8001;
    const uint32_t total = 28 + length;
    auto *ip = new uint8_t[total];
    std::memset(ip, 0, 28);
    ip[0] = 0x45;
    utlBytesPutU16(ip + 2, static_cast<uint16_t>(total));
    ip[9] = 17;
    utlBytesPutU32(ip + 12, source);
    utlBytesPutU32(ip + 16, UNIT);
    utlBytesPutU16(ip + 20, sourcePort);
    utlBytesPutU16(ip + 22, port);
    utlBytesPutU16(ip + 24, static_cast<uint16_t>(8 + length));
    if (length != 0)
        std::memcpy(ip + 28, data, length);
    watch_f.delivering = ip + 28;
    watch_f.deliveringLength = length;
    tftpIpReceive(ip, 1, 0, nullptr);
    watch_f.delivering = nullptr;
    delete[] ip;
}

struct readerT {
    const uint8_t *at;
    size_t left;
    uint32_t byte()
    {
        if (left == 0)
            return 0;
        --left;
        return *at++;
    }
    uint32_t word() { return byte() << 8 | byte(); }
};

void userStep_f(uint32_t action, readerT &in)
{
    switch (action) {
    case 0: {
        const int32_t result = tftpReceiveContinue(0);
        if (!watch_f.running) {
            check(result == TFTP_RESULT_NO_SESSION);
        } else if (watch_f.held) {
            check(result == (watch_f.lastHeld ? TFTP_RESULT_LAST : TFTP_RESULT_OK));
            watch_f.held = false;
            watch_f.running = !watch_f.lastHeld;
        } else {
            check(result == TFTP_RESULT_OK);
        }
        break;
    }
    case 1: {
        // The length of the block asked for (WRITE_DONE: of the next
        // request, which then ends the write), and the send.
        watch_f.writeLength = in.word() % (TFTP_BLOCK_SIZE + 8);
        tftpSessionT *session = tftpSessionGet(0);
        if (session != nullptr && session->state == TFTP_STATE_WRITE_HELD && watch_f.writeLength != WRITE_DONE)
            session->writeLength = watch_f.writeLength;
        // A length above a block ends the session through a failure record.
        const bool running = watch_f.running;
        check(tftpSendData(0) == (running ? TFTP_RESULT_OK : TFTP_RESULT_NO_SESSION));
        break;
    }
    case 2:
        tftpAbort(0);
        watch_f.running = false;
        break;
    default:
        if (!watch_f.running)
            start_f(static_cast<uint8_t>(in.byte()));
        break;
    }
    check(watch_f.running == (tftpSessionGet(0) != nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
            std::abort();
        sysUtilitiesInitialise();
        return true;
    }();
    (void)ready;
    tftpInit();
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    readerT in{data, size};
    start_f(static_cast<uint8_t>(in.byte()));
    std::vector<uint8_t> payload;
    for (uint32_t step = 0; step < STEPS_MAX && in.left != 0; ++step) {
        const uint32_t control = in.byte();
        const uint16_t sourcePort = (control & 4) != 0 ? TID_B : TID_A;
        const uint32_t source = (control & 8) != 0 ? OTHER : SERVER;
        switch (control & 3) {
        case 0: {
            // Raw bytes as they come.
            const uint32_t length = in.word() % 700;
            payload.clear();
            for (uint32_t i = 0; i < length && in.left != 0; ++i)
                payload.push_back(static_cast<uint8_t>(in.byte()));
            deliver_f(payload.data(), static_cast<uint32_t>(payload.size()), sourcePort, source);
            break;
        }
        case 1: {
            // A DATA or ACK of any block; DATA of 0 to 519 bytes.
            const bool ack = (control & 16) != 0;
            const uint32_t block = in.word();
            const uint32_t length = ack ? 0 : in.word() % (TFTP_BLOCK_SIZE + 8);
            payload.assign(TFTP_HEADER_SIZE + length, static_cast<uint8_t>(control));
            utlBytesPutU16(payload.data(), ack ? TFTP_OP_ACK : TFTP_OP_DATA);
            utlBytesPutU16(payload.data() + 2, static_cast<uint16_t>(block));
            deliver_f(payload.data(), static_cast<uint32_t>(payload.size()), sourcePort, source);
            break;
        }
        case 2:
            for (uint32_t tick = 0; tick < (control >> 2) + 1; ++tick)
                tftpSecondTick();
            break;
        default:
            userStep_f((control >> 2) & 3, in);
            break;
        }
        check(watch_f.running == (tftpSessionGet(0) != nullptr));
    }
    tftpInit();
    check(tftpSessionCountGet() == 0);
    check(monoAppBufferFreeCountGet() == freeBefore);
    return 0;
}
