// The boot-loader UART: the kernel's console as an IODevice, registered by
// the UART service under UART_BOOTLOADER_DEVICE_NAME with the resource
// password and shared by the AddressSpaces of the system image. Every write
// to it, from any AddressSpace, holds the semaphore UART_BOOTLOADER_SEM_NAME.
#pragma once

#include "utl_types.h"

inline constexpr char UART_BOOTLOADER_DEVICE_NAME[] = "uartBootloader";
inline constexpr char UART_BOOTLOADER_SEM_NAME[] = "uartBootloaderAccessSem";
// The UART service thread's task, linkable, for the report take-over.
inline constexpr char UART_THREAD_RESOURCE_NAME[] = "uart_thread";

// Register read: UART_BOOTLOADER_MODE_DIRECT while the console is written
// directly (before the UART service owns port 0, and after a report took it
// over), UART_BOOTLOADER_MODE_SERVICE while port 0 belongs to the service.
inline constexpr uint32_t UART_BOOTLOADER_REG_MODE = 1;
inline constexpr uint32_t UART_BOOTLOADER_MODE_SERVICE = 0;
inline constexpr uint32_t UART_BOOTLOADER_MODE_DIRECT = 1;

// Register write (the device control call (2, 0)): puts the console into
// direct output for good; the value written is 0.
inline constexpr uint32_t UART_BOOTLOADER_REG_CONTROL = 2;

// Buffer write selector: the text (its bytes, no NUL) written to the console
// as it stands, in one piece.
inline constexpr uint32_t UART_BOOTLOADER_SELECT_TEXT = 0x81;
