// The board initialisation hook: what the operating system's board layer
// runs for this board before the kernel-space main, in the board's order.
#include <cerrno>
#include <cstring>
#include <string>

#include "board_description.h"
#include "board_devices.h"
#include "board_model.h"
#include "board_model_bay_irq.h"
#include "board_model_flash.h"
#include "board_model_module.h"
#include "board_model_nvs.h"
#include "board_model_pld.h"
#include "board_model_rtc.h"
#include "board_model_sd.h"
#include "board_model_spi.h"
#include "board_serial.h"
#include "board_services.h"
#include "os.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "board_init";

namespace {

// The interrupt controller's vectors whose two settings start at 0.
constexpr uint32_t picClearedFirst_f = 0x40;
constexpr uint32_t picClearedLast_f = 0x4A;

void boardConsoleLine_f(const std::string &line)
{
    BoardConsoleWrite(line.data(), static_cast<uint32_t>(line.size()));
}

// The board model takes what it models from the board description; a
// description that cannot be read leaves the board's defaults, reported on
// the console once the model serves it.
void boardModelStart_f()
{
    boardDescriptionT board;
    std::string reason;
    const BOOL described = BoardDescriptionRead(&board, &reason);
    if (!described)
        board = boardDescriptionT{};
    const boardModelConfigT config{board.pllRatio, board.mainBoardType};
    UTL_ASSERT_TRUE(BoardModelInitialise(&config));
    // The serial ports' far ends, as the launcher hands them over.
    const BOOL serialAttached = BoardSerialEndpointsAttach(board.serial);
    UTL_ASSERT_TRUE(BoardModelPldAttach());
    UTL_ASSERT_TRUE(BoardModelBayInterruptAttach());
    UTL_ASSERT_TRUE(BoardModelRtcAttach());
    // The expansion-module bays the description wires; the others read empty.
    const BOOL baysAttached = BoardModelModuleBaysAttach(board.moduleBays);
    if (!described)
        boardConsoleLine_f("board: description not read (" + reason + "), defaults used\r\n");
    if (!serialAttached)
        boardConsoleLine_f("board: a serial port's endpoint not attached\r\n");
    if (!baysAttached)
        boardConsoleLine_f("board: module bays not attached\r\n");
}

// The flash (x16 bus, not windowed) and the NVS keep their contents in
// files of the board directory; a medium that cannot be attached (a full
// disk, a file of another size) is said so with the reason and stays
// unmapped (the flash) or reads as all ones (the NVS), and its driver then
// fails to start. An NVS image cut short is said so: what it lost reads as
// all ones, and the NVS driver's checksums fail the sectors it took.
void boardMediaAttach_f()
{
    const char *directory = nullptr;
    if (OsBoardDirectoryGet(&directory) != Success || directory == nullptr) {
        boardConsoleLine_f("board: no board directory, flash and NVS not attached\r\n");
        return;
    }
    const std::string flash = std::string(directory) + "/" + BOARD_FLASH_FILE_NAME;
    const boardModelFlashConfigT flashConfig{flash.c_str(), 2, 0};
    if (!BoardModelFlashAttach(&flashConfig))
        boardConsoleLine_f("board: flash not attached (" + flash + ": " + std::strerror(errno) +
                           ")\r\n");
    const std::string nvs = std::string(directory) + "/" + BOARD_NVS_FILE_NAME;
    if (!BoardModelNvsAttach(nvs.c_str()))
        boardConsoleLine_f("board: NVS not attached (" + nvs + ": " + std::strerror(errno) +
                           ")\r\n");
    else if (BoardModelNvsCutShortGet() != 0)
        boardConsoleLine_f("board: NVS image cut short (" + nvs + ": " +
                           std::to_string(BoardModelNvsCutShortGet()) + " of " +
                           std::to_string(BOARD_NVS_SIZE) +
                           " bytes); the missing part reads as all ones, its sectors as "
                           "damaged\r\n");
    // The SD card slot sits on chip select 0 of the communications
    // processor's SPI; the card in it is the one the launcher inserted.
    BoardModelSpiInitialise();
    if (!BoardModelSdSpiAttach(0))
        boardConsoleLine_f("board: SD card slot not attached\r\n");
}

void picVectorsClear_f()
{
    for (uint32_t vector = picClearedFirst_f; vector <= picClearedLast_f; ++vector) {
        BoardBusWrite32(BoardPicVectorRegister(vector), 0);
        BoardBusWrite32(BoardPicVectorRegister(vector) + BOARD_PIC_DESTINATION_OFFSET, 0);
    }
}

}  // namespace

void BoardInitialise()
{
    uint32_t ranges = 0;
    boardMemoryRangeT *map = BoardMemoryMapGet(&ranges);
    BoardMemoryMapSort(map, ranges);
    boardModelStart_f();
    boardMediaAttach_f();
    // No exception source raises the L2 error here; L2Handler serves the
    // board model's error registers when called.
    // The boot-loader console device is registered when the UART service's
    // component is created, before any kernel-space text is written.
    UTL_ASSERT_TRUE(PciDeviceSetup(2));
    UTL_ASSERT_TRUE(I2cDevicesRegister(2));
    UTL_ASSERT_TRUE(EnvmonIoDeviceRegister());
    picVectorsClear_f();
    UTL_ASSERT_TRUE(BoardWatchdogInterruptStart());
    UTL_ASSERT_TRUE(BoardRtcDriverRegister());
    BoardAppInterruptsCreate();
    BoardRegionsCreate();
}
