// Kernel main's own parts: the table of service threads it creates in
// order, each with its components, and the client interfaces it registers.
#pragma once

#include "svr_api.h"

// The rows of the thread table, in the order of creation. Kernel main
// follows some rows with steps of its own, so it names them.
enum : uint32_t {
    KERNEL_ROW_UART = 0,
    KERNEL_ROW_SOFTWARE_MANAGER,
    KERNEL_ROW_UNIT_INFORMATION,
    KERNEL_ROW_UNIT_DISCOVERY,
    KERNEL_ROW_FILE_SYSTEM,
    KERNEL_ROW_PCI,
    KERNEL_ROW_TIME,
    KERNEL_ROW_REGISTER,
    KERNEL_ROW_EVENT,
    KERNEL_ROW_ENVIRONMENT,
    KERNEL_ROW_I2C,
    KERNEL_ROW_LED,
    KERNEL_ROW_XCVR,
    KERNEL_ROW_COUNT,
};

// Creates the row's framework thread, then its components in table order
// (name, version and required interface fetched in that order), then
// hands each component's handle to its service, first component first.
// *thread is the new thread's handle (untouched for a row whose service
// creates its thread itself). Call after SvrInitialise and before
// SvrStartThreads; the first failing status otherwise, INVALID_PARAMETER
// for a row beyond the table.
svrStatusT KernelThreadRowCreate(uint32_t row, uint32_t *thread);

// Registers the client side of the interfaces kernel-space code calls, in
// their fixed order, "TmsService" first: it returns only once the thread
// monitor has published it. Results are not checked; a client whose
// registration failed fails its own calls later.
void KernelClientsRegister();
