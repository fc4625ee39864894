// The boot-loader console device "uartBootloader": the console as the
// system image's AddressSpaces see it before the UART service owns port 0
// and after a report took it over. Its calls run on the OS layer's device
// thread, so its state is atomic.
#include <atomic>

#include "os_console.h"
#include "svr_config.h"
#include "uart_bootloader.h"
#include "uart_server_int.h"

namespace {

std::atomic<bool> serviceOwnsConsole_f{false};
std::atomic<bool> takenOver_f{false};

osErrorT modeRead(void *, uint32_t reg, uint32_t *value)
{
    if (reg != UART_BOOTLOADER_REG_MODE)
        return IllegalParameter;
    *value = serviceOwnsConsole_f.load() && !takenOver_f.load() ? UART_BOOTLOADER_MODE_SERVICE
                                                                 : UART_BOOTLOADER_MODE_DIRECT;
    return Success;
}

// The control write (2, 0) puts the console into direct output for good.
osErrorT controlWrite(void *, uint32_t reg, uint32_t value)
{
    if (reg != UART_BOOTLOADER_REG_CONTROL || value != 0)
        return IllegalParameter;
    takenOver_f.store(true);
    return Success;
}

osErrorT textWrite(void *, uint32_t selector, const void *buffer, uint32_t length,
                   uint32_t *transferred)
{
    if (selector != UART_BOOTLOADER_SELECT_TEXT)
        return IllegalParameter;
    const osErrorT error = OsConsoleWrite(static_cast<const char *>(buffer), length);
    *transferred = error == Success ? length : 0;
    return error;
}

constexpr osDeviceModelT model_f = {modeRead, controlWrite, nullptr, textWrite};

}  // namespace

svrStatusT UartBootloaderCreate()
{
    osObjectT device = 0;
    if (OsIoDeviceModelCreate(&model_f, nullptr, &device) != Success ||
        OsResourceRegister(UART_BOOTLOADER_DEVICE_NAME, device, SvrResourcePasswordGet()) != Success)
        return SVR_STATUS_OS_ERROR;
    return SVR_STATUS_SUCCESS;
}

void UartBootloaderServiceMode() { serviceOwnsConsole_f.store(true); }
