// The boot-loader console device "uartBootloader": an IODevice of the kernel
// image that writes bytes to the serial console with polled output, for the
// AddressSpaces of the system image until the UART service owns port 0 (and
// for reports afterwards). It is requested with the resource password; every
// write to it, from any AddressSpace, holds the semaphore
// UART_BOOTLOADER_SEM_NAME, which the kernel's character sessions publish.
//
// Device calls:
//   OsIoDeviceRegisterRead (kind, value): kind UART_BOOTLOADER_REG_IN_USE
//     gives the in-use flag and Success; any other kind Failure.
//   OsIoDeviceRegisterWrite (kind, value): UART_BOOTLOADER_REG_IN_USE sets
//     the flag to the value; UART_BOOTLOADER_REG_CONTROL sets the console up
//     again (the value is not used); any other kind Failure.
//   OsIoDeviceBufferWrite (flags, option, buffer): the option travels as the
//     selector, which is what reaches the device. With the
//     UART_BOOTLOADER_OPTION_OUTPUT bit set every byte goes to the console
//     in order; without it UART_BOOTLOADER_ERROR_OPTION and nothing is sent.
// The device has no buffer read and no interrupts. Writes are not gated by
// the in-use flag: the flag only tells the device's users whether the
// console is still theirs.
#pragma once

#include "os_types.h"
#include "svr_status.h"

inline constexpr char UART_BOOTLOADER_DEVICE_NAME[] = "uartBootloader";
inline constexpr char UART_BOOTLOADER_SEM_NAME[] = "uartBootloaderAccessSem";
// The UART service thread's task, linkable, for the report take-over.
inline constexpr char UART_THREAD_RESOURCE_NAME[] = "uart_thread";

// Status kinds.
inline constexpr uint32_t UART_BOOTLOADER_REG_IN_USE = 0;
inline constexpr uint32_t UART_BOOTLOADER_REG_CONTROL = 2;

// In-use flag values: 1 from registration until the UART service has taken
// port 0 over, then 0.
inline constexpr uint32_t UART_BOOTLOADER_IN_USE = 1;
inline constexpr uint32_t UART_BOOTLOADER_RELEASED = 0;

// The bit of a buffer write's option that asks for output; the other bits
// are ignored, so callers may pass their buffer type with it (0x81).
inline constexpr uint32_t UART_BOOTLOADER_OPTION_OUTPUT = 1;
// The answer to a buffer write without the output option.
inline constexpr osErrorT UART_BOOTLOADER_ERROR_OPTION = 0x95;

// The console routines the boot loader left behind, as the board services
// report them; either may be null. `put` sends one byte with polled output,
// `initialise` sets the console line up; each gives Success or the failure.
struct uartBootloaderRoutinesT {
    osErrorT (*put)(uint8_t byte);
    osErrorT (*initialise)();
};

// Registers the device (kernel image, board initialisation, before the UART
// ports): the in-use flag becomes 1, the routines are chosen (the reported
// ones, or null for none; each missing one is replaced by the board's own
// routine on the console at 9600 baud, 8 data bits, no parity, 1 stop bit)
// and the initialisation routine runs once. Once per process: a second call
// changes nothing and gives SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE. A
// failed registration is an assertion; SVR_STATUS_OS_ERROR when it returns.
svrStatusT UartBootloaderRegister(const uartBootloaderRoutinesT *reported);
