// The boot-loader console device "uartBootloader": polled output to the
// serial console through the boot loader's routines or the board's own
// (DUART channel 0 at 9600 baud 8N1). Its calls run on the OS layer's
// device thread, the in-use flag is also written by the UART service, so
// the flag is atomic; the routines are chosen before the device exists and
// never change.
#include <atomic>

#include "board_services.h"
#include "os.h"
#include "svr_config.h"
#include "uart_bootloader.h"
#include "uart_server_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "uart_bootloader";

namespace {

std::atomic<uint32_t> inUse_f{UART_BOOTLOADER_RELEASED};
std::atomic<bool> registered_f{false};
uartBootloaderRoutinesT routines_f{};

// The board's polled console output: one character on DUART channel 0.
osErrorT boardConsolePut(uint8_t byte)
{
    BoardConsolePutChar(static_cast<char>(byte));
    return Success;
}

// The board's console set-up: DUART channel 0 at 9600 baud, 8 data bits,
// no parity, 1 stop bit.
osErrorT boardConsoleInitialise()
{
    BoardConsoleInitialise();
    return Success;
}

osErrorT statusRead(void *, uint32_t kind, uint32_t *value)
{
    if (kind != UART_BOOTLOADER_REG_IN_USE)
        return Failure;
    *value = inUse_f.load();
    return Success;
}

osErrorT statusWrite(void *, uint32_t kind, uint32_t value)
{
    switch (kind) {
    case UART_BOOTLOADER_REG_IN_USE:
        inUse_f.store(value);
        return Success;
    case UART_BOOTLOADER_REG_CONTROL:
        return routines_f.initialise();
    default:
        return Failure;
    }
}

// Every byte to the output routine in order; a byte the console refuses
// ends the write with the routine's failure and the count sent before it.
osErrorT bufferWrite(void *, uint32_t option, const void *buffer, uint32_t length,
                     uint32_t *transferred)
{
    *transferred = 0;
    if ((option & UART_BOOTLOADER_OPTION_OUTPUT) == 0)
        return UART_BOOTLOADER_ERROR_OPTION;
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    // The board's own console takes the text as one run, so it never
    // interleaves with another writer's bytes.
    if (routines_f.put == boardConsolePut) {
        BoardConsoleWrite(static_cast<const char *>(buffer), length);
        *transferred = length;
        return Success;
    }
    for (uint32_t index = 0; index < length; ++index) {
        const osErrorT error = routines_f.put(bytes[index]);
        if (error != Success)
            return error;
        *transferred = index + 1;
    }
    return Success;
}

constexpr osDeviceModelT model_f = {statusRead, statusWrite, nullptr, bufferWrite};

}  // namespace

svrStatusT UartBootloaderRegister(const uartBootloaderRoutinesT *reported)
{
    if (registered_f.exchange(true))
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    inUse_f.store(UART_BOOTLOADER_IN_USE);
    routines_f = reported != nullptr ? *reported : uartBootloaderRoutinesT{};
    if (routines_f.put == nullptr)
        routines_f.put = boardConsolePut;
    if (routines_f.initialise == nullptr)
        routines_f.initialise = boardConsoleInitialise;
    osObjectT device = 0;
    osErrorT error = OsIoDeviceModelCreate(&model_f, nullptr, &device);
    if (error != Success) {
        UtlAssertOsStatus("OsIoDeviceModelCreate( &model_f, NULL, &device )", error,
                          utlSourceName_f, __LINE__);
        return SVR_STATUS_OS_ERROR;
    }
    error = OsResourceRegister(UART_BOOTLOADER_DEVICE_NAME, device, SvrResourcePasswordGet());
    if (error != Success) {
        UtlAssertOsStatus("OsResourceRegister( \"uartBootloader\", device, password )", error,
                          utlSourceName_f, __LINE__);
        return SVR_STATUS_OS_ERROR;
    }
    // A console line that cannot be set up still carries the output.
    routines_f.initialise();
    return SVR_STATUS_SUCCESS;
}

