// The UART service: the component "UartService" on its own framework
// thread, owner of the unit's serial ports. Port 0 is the console (the
// terminal that started the kernel, or its standard input and the console
// output); port 1 is a pseudo-terminal whose slave is published in the
// board directory as the symbolic link "uart1". The service also publishes
// its thread's task as "uart_thread" and the boot-loader console device
// "uartBootloader", and copies diagnostic event texts to port 0.
#pragma once

#include "svr_status.h"

// Creates the service's thread and component, the boot-loader console device
// and the "uart_thread" resource. Called once after SvrInitialise and before
// SvrStartThreads; the ports are made when the thread starts. A framework
// failure is returned as it came; a failed resource registration gives
// SVR_STATUS_OS_ERROR.
svrStatusT UartServiceCreate();
