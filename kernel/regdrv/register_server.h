// The register driver's component "RegisterDriver" (kernel image, on the
// framework thread "Register_Driver"): the board's control and status lines
// as logical registers, small bit fields named by a logical index, each
// lying in a physical register (a byte, half-word or word of the board
// logic, or an I2C expander's output). Which registers exist is board data:
// the unit information service's components of class 15 (logical) and 16
// (physical), loaded at start-up and again whenever components of those
// classes are added. Serves primitive 0 (read) and 1 (write) of the
// interface "RegisterDriver"; other kernel code calls the operations below
// directly. Results are the REGISTER_STATUS_ codes of register_interface.h.
#pragma once

#include "register_interface.h"
#include "svr_api.h"

inline constexpr char REGISTER_THREAD_NAME[] = "Register_Driver";

// The component's name "RegisterDriver", its interface version (1) and its
// callbacks, for SvrComponentCreate.
const char *RegisterGetName();
uint32_t RegisterGetVersion();
const svrRequiredInterfaceT *RegisterGetRequiredInterface();
// The component on a thread of its own with the kernel's parameters
// ("Register_Driver", priority 140), for hosts without the kernel's
// start-up; after SvrInitialise and before SvrStartThreads. Once only
// (FUNCTION_CAN_ONLY_BE_CALLED_ONCE afterwards).
svrStatusT RegisterServiceCreate();

// Reads logical register `index` into *value, right-aligned and active-high.
// With `useHeld` a value read from the hardware less than the register's
// hold time ago is answered again without a hardware access.
registerStatusT RegisterRead(uint32_t index, uint32_t useHeld, uint32_t *value);
// Writes `value` (0xFFFFFFFF: all ones of the field) into logical register
// `index`. With `deferred` and a hold time the hardware write waits for the
// hold time, so that writes to other fields of the same physical register
// in that time reach the hardware together. A deferred write needs the
// caller to be a framework thread (its timer runs there); elsewhere the
// write is done at once.
registerStatusT RegisterWrite(uint32_t index, uint32_t deferred, uint32_t value);
// Updates the register as an immediate write would. For an I2C expander the
// hardware is not written: *prepared is 1 and the caller gets the
// expander's I2C logical index, the frame's length and a frame allocated
// with UtlMalloc that it sends and frees itself. For any other kind the
// register is written now and *prepared is 0.
registerStatusT RegisterWritePrepared(uint32_t index, uint32_t value, uint32_t *prepared,
                                      uint32_t *device, uint32_t *length, uint8_t **frame);
