// What a fault signal's machine context tells: the general registers in the
// host's order and the instruction pointer. Async-signal-safe. Internal to
// the operating-system layer.
#pragma once

#include <cstdint>

#include "os.h"

// Copies the context's general registers into `registers`; returns how many
// were filled (0 on a host whose context is not known here).
uint32_t OsFaultRegistersTake(const void *context,
                              uint64_t (&registers)[OS_EXCEPTION_REGISTERS_MAX]);
// The instruction pointer of the context (0 when it is not known here).
uint64_t OsFaultInstructionPointer(const void *context);
