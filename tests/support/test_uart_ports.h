// The serial ports of a test process that runs the UART service: the unit
// information service it finds them in, and their records.
#pragma once

#include "board_description.h"
#include "utl_types.h"

// Publishes the boot-loader console's semaphore, as the kernel's character
// sessions do, for a process that plays another AddressSpace.
BOOL TestUartBootloaderSemaphorePublish();
// Creates the unit information service; before SvrStartThreads.
BOOL TestUartUnitInformationCreate();
// Adds both ports' records, by default port 0 without modem lines and
// port 1 with them (carrier detect polled), and tells the subscribers;
// from a thread that may call the service, after the threads started.
BOOL TestUartPortsAdd(const boardSerialT *serial = nullptr);
