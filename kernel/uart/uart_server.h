// The UART service: the component "UartService" on its own framework
// thread, owner of the unit's serial ports. It creates a port for every
// serial-port record of the unit information service on the UART driver's
// devices "uart0" and "uart1"; port 0 is the console, which it takes over
// from the boot loader's polled output. The service also publishes its
// thread's task as "uart_thread" and the boot-loader console device
// "uartBootloader", and copies diagnostic event texts to port 0.
#pragma once

#include "svr_api.h"

// The component's name "UartService", its interface version and its
// callbacks, for SvrComponentCreateV2.
const char *UartGetComponentName();
uint32_t UartGetVersion();
const svrRequiredInterfaceT *UartGetRequiredInterface();
// Hands the created component to the service (before SvrStartThreads) and
// registers the boot-loader console device and then the driver's devices;
// the ports are made when their records exist. FUNCTION_CAN_ONLY_BE_CALLED_ONCE on a second call;
// SVR_STATUS_OS_ERROR when the device cannot be registered.
svrStatusT UartComponentHandleSet(svrHandleT component);
// Publishes the task of the service's pending thread as "uart_thread", the
// task the character sessions halt when a report takes the console over.
// FRAMEWORK_ERROR for a thread that is not pending, OS_ERROR when the
// registration fails.
svrStatusT UartThreadPublish(uint32_t thread);

// The whole service on a thread of its own with the kernel's parameters
// for it ("UartService", 127, 0x1000, 60 s, queue 20, overflow limit 10):
// the thread, the component, the hand-over and "uart_thread", each step's
// failing status otherwise. For hosts that run the service without the
// kernel's start-up.
svrStatusT UartServiceCreate();
