// The unit of the asyn tests: the kernel's side (board model, unit
// information, UART service) on framework threads, the application's
// utilities and the asyn port shim on the test's main thread.
#include "asyn_unit.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "board_model.h"
#include "mono.h"
#include "shim_asyn_int.h"
#include "svr_interface.h"
#include "sys.h"
#include "test_uart_ports.h"
#include "test_unit.h"
#include "uart_interface.h"
#include "uart_server.h"

namespace {

constexpr uint32_t PLL_RATIO = 8;

std::filesystem::path boardDirectory_f;
std::array<int, BOARD_DUART_CHANNELS> farEnd_f{-1, -1};
bool started_f = false;

void boardDirectoryRemove()
{
    std::error_code error;
    std::filesystem::remove_all(boardDirectory_f, error);
}

std::string farTake(uint32_t channel)
{
    std::string received;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = recv(farEnd_f[channel], buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
        received.append(buffer, static_cast<size_t>(count));
    return received;
}

void detachAll()
{
    for (uint32_t port = 0; port < asynPortCountGet(); ++port) {
        const asynPortT *record = asynPortGet(port);
        if (record != nullptr && record->attached)
            asynLineDetach(port);
    }
}

}  // namespace

// A board directory whose flash holds "no_diag_console.txt", so that the
// service needs no event server; the board model with a socketpair end on
// each DUART channel; the services; then this thread joins the framework
// with a receive queue for the notifications, and the port records are added.
void AsynUnitStart()
{
    if (started_f)
        return;
    started_f = true;
    char pattern[] = "/tmp/quillon-asyn-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    boardDirectory_f = pattern;
    std::filesystem::create_directory(boardDirectory_f / "flash");
    std::ofstream(boardDirectory_f / "flash" / "no_diag_console.txt") << "\n";
    setenv("QUILLON_BOARD_DIR", pattern, 1);

    ASSERT_TRUE(TestFrameworkStart(boardDirectoryRemove));
    ASSERT_TRUE(TestUartBootloaderSemaphorePublish());
    const boardModelConfigT board{PLL_RATIO};
    ASSERT_TRUE(BoardModelInitialise(&board));
    for (uint32_t channel = 0; channel < BOARD_DUART_CHANNELS; ++channel) {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        ASSERT_TRUE(BoardModelDuartEndpointSet(channel, ends[0]));
        farEnd_f[channel] = ends[1];
    }
    ASSERT_TRUE(TestUartUnitInformationCreate());
    ASSERT_EQ(UartServiceCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
    ASSERT_EQ(UartApiAuxInitialise(), UART_STATUS_SUCCESS);
    ASSERT_TRUE(TestUartPortsAdd());
    ASSERT_EQ(UartIfaceServiceWait(), UART_STATUS_SUCCESS);

    monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
    sysUtilitiesInitialise();
}

void AsynUnitFarWrite(uint32_t channel, const std::string &bytes)
{
    ASSERT_EQ(send(farEnd_f[channel], bytes.data(), bytes.size(), 0),
              static_cast<ssize_t>(bytes.size()));
}

std::string AsynUnitFarReadUntil(uint32_t channel,
                                 const std::function<bool(const std::string &)> &done,
                                 std::chrono::milliseconds limit)
{
    std::string received;
    TestPollUntil(
        [&] {
            received += farTake(channel);
            return done(received);
        },
        limit);
    return received;
}

void AsynUnitSettle(std::chrono::milliseconds time)
{
    TestPollUntil([] { return false; }, time);
    for (uint32_t channel = 0; channel < BOARD_DUART_CHANNELS; ++channel)
        farTake(channel);
}

bool AsynUnitPollUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    return TestPollUntil(done, limit);
}

switchPktT *AsynUnitChain(std::initializer_list<uint16_t> lengths)
{
    switchPktT *first = nullptr;
    switchPktT **link = &first;
    char fill = 'a';
    for (uint16_t length : lengths) {
        auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
        std::memset(buffer, 0, sizeof *buffer);
        buffer->data = reinterpret_cast<uint8_t *>(buffer) + ASYN_RX_DATA_OFFSET;
        buffer->length = length;
        std::memset(buffer->data, fill++, length);
        *link = buffer;
        link = &buffer->nextBuffer;
    }
    return first;
}

void asynUnitTest::SetUp()
{
    detachAll();
    ASSERT_EQ(asynShimInitialise(), ASYN_OK);
    AsynUnitSettle();
}

void asynUnitTest::TearDown()
{
    detachAll();
    AsynUnitSettle();
}
