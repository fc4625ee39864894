// The board glue of the UART driver: the dual UART's two channels as the
// I/O devices "uart0" and "uart1", and the creation of their ports. A
// device answers its calls once its port exists: status reads and writes
// are the driver's status kinds, buffer reads and writes (option 0) its
// receive and transmit FIFOs, and the driver's events reach the device
// channel as interrupt identifiers equal to the event codes.
#pragma once

#include "svr_api.h"
#include "uart_driver.h"

inline constexpr char UART_BSP_DEVICE_NAME_0[] = "uart0";
inline constexpr char UART_BSP_DEVICE_NAME_1[] = "uart1";

// The priority the dual UART's vector is enabled with.
inline constexpr uint32_t UART_BSP_VECTOR_PRIORITY = 5;

// Registers both devices, right after the boot-loader console device. Once
// only (FUNCTION_CAN_ONLY_BE_CALLED_ONCE); OS_ERROR when the operating
// system refuses a device, which is also reported as an assertion.
svrStatusT UartBspDevicesRegister();

// Creates the driver's port of the described channel and links it with
// its device, so that the device serves it and its events reach the
// device's channel. Channel 0 installs the one interrupt handler of both
// channels on the description's vector and enables the vector. The
// driver's status otherwise; BAD_PORT also for a channel already created
// or a handler that cannot be installed.
uartDrvStatusT UartBspPortCreate(const uartDrvPortDescriptionT *description);
