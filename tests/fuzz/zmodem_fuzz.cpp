// ZMODEM's frame layer and receive procedure on any bytes from the port.
// First the bytes go to a session that reads headers and subpackets in
// turn (no subpacket past its 1024 bytes, no header type outside 0..19);
// then a receiver started on the board model's flash takes them in pieces
// the first byte sizes, with time-outs between the pieces. Every run ends
// with the session gone, the port its terminal's again, no open file or
// queued data left with the loader, and every pool buffer back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "file_test_unit.h"
#include "loaderint.h"
#include "mono.h"
#include "tty.h"
#include "utlpkt.h"
#include "utlprint.h"
#include "utltimerint.h"
#include "zmint.h"

namespace {

constexpr uint32_t PORT = 0;

class FixtureT : public fileUnitTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
    }
};

uint32_t tty_f = 0;
FixtureT *fixture_f = nullptr;  // the file server's unit, kept for the run

void check(bool condition)
{
    if (!condition)
        std::abort();
}

uint32_t discard_f(uint32_t, switchPktT *chain)
{
    monoAppBufferChainFree(chain);
    return 1;
}

void fixtureMake_f()
{
    fixture_f = new FixtureT;
    fixture_f->Start();
    ttyModuleInit();
    loaderInit();
    ttySessionParamsT params{};
    params.state = TTY_STATE_COMMAND;
    params.ownerModule = TTY_OWNER_TERMINAL_SERVER;
    params.kind = TTY_KIND_ASYN;
    params.ownerContext = PORT;
    params.writeFn = discard_f;
    tty_f = ttyAttach(&params);
    check(tty_f != 0);
    ttySecureSet(tty_f, 0);
}

void serve_f()
{
    utlPrintFlush();
    for (int passes = 0; ttyWork_g != 0 && passes < 100000; ++passes) {
        ttyService();
        utlPrintFlush();
    }
}

void ticks_f(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
        if (i % 10 == 9)
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
        for (int pass = 0; pass < 4; ++pass)
            utlTimerProcess();
    }
    serve_f();
}

void receive_f(const uint8_t *data, size_t size)
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
    *buffer = switchPktT{};
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    std::memcpy(buffer->data, data, size);
    buffer->length = static_cast<uint16_t>(size);
    ttyReceive(tty_f, buffer);
    serve_f();
}

// The frame layer alone: a header read, and after each header a subpacket.
int32_t lastEvent_f = 0;
void frameEvent_f(zmSessionT *session, int32_t event)
{
    lastEvent_f = event;
    check(event >= ZM_EVENT_TIMEOUT);
    check(event < 0 || event <= ZM_HEADER_TYPE_MAX || (event & ZM_EVENT_END) != 0);
    check(session->bufferLength <= session->bufferLimit && session->subpacketLength <= ZM_SUBPACKET_MAX);
    if (event >= 0 && event <= ZM_HEADER_TYPE_MAX)
        zmSubpacketRead(session, session->data, ZM_SUBPACKET_MAX);
    else
        zmHeaderRead(session, 1);
}

void frames_f(const uint8_t *data, size_t size)
{
    zmSessionT *session = zmSessionTake(UTL_PRINT_HANDLE_DISCARD, PORT, tty_f);
    check(session != nullptr);
    session->frameEvent = frameEvent_f;
    session->directEvent = frameEvent_f;
    zmHeaderRead(session, 1);
    for (size_t i = 0; i < size; ++i)
        zmFrameInput(session, data[i]);
    zmSessionEnd(session, false, 0);
    loader_g.status = LOADER_STATUS_IDLE;
    serve_f();
}

void receiver_f(const uint8_t *data, size_t size)
{
    loader_g.current.method = LOADER_METHOD_ZMODEM;
    loader_g.current.destination = LOADER_DEST_FLASH;
    loader_g.current.destFile[0] = '\0';
    loader_g.current.asynPort = PORT;
    loader_g.status = LOADER_STATUS_LOADING;
    loader_g.requesterHandle = UTL_PRINT_HANDLE_DISCARD;
    ttyPromptModeSet(tty_f, TTY_PROMPT_NONE);
    ttyStateSet(tty_f, TTY_STATE_HANDLER);
    ttyRawInputHandlerSet(tty_f, zmInputHandler);
    check(zmReceiveStart(UTL_PRINT_HANDLE_DISCARD, PORT, "Flash") == 0);
    const size_t piece = size == 0 ? 1 : (data[0] % 64) * 16 + 1;
    for (size_t from = 1; from < size && zmSessionFindByTty(tty_f) != nullptr; from += piece) {
        const size_t length = size - from < piece ? size - from : piece;
        receive_f(data + from, length);
        if (data[from] & 1)
            ticks_f(data[from] >> 1);
    }
    // The sender goes quiet: the receiver's retries end the session.
    for (int i = 0; i < 20000 && zmSessionFindByTty(tty_f) != nullptr; ++i)
        ticks_f(10);
    check(zmSessionFindByTty(tty_f) == nullptr);
    check(ttyStateGet(tty_f) == TTY_STATE_COMMAND && loader_g.current.asynPort == LOADER_ASYN_NONE);
    // Lines a release-type file queued are the installer's: the loader's
    // service runs it to its end first.
    for (int pass = 0; pass < 100000 && loaderWork_g != 0; ++pass)
        loaderService();
    serve_f();
    check(loader_g.file == nullptr && loader_g.queueCount == 0);
    loader_g.status = LOADER_STATUS_IDLE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool made = false;
    if (!made) {
        fixtureMake_f();
        made = true;
    }
    serve_f();
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    frames_f(data, size);
    receiver_f(data, size);
    FileIfaceDeleteMatching("flash:/*.*", nullptr);
    check(monoAppBufferFreeCountGet() == freeBefore);
    return 0;
}
