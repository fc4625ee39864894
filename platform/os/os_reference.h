// Buffers handed over between tasks of the process by reference: the frame
// carries a token of this table, never the buffer's address. Internal to the
// operating-system layer.
#pragma once

#include <cstdint>

// Holds the buffer and gives its token (never 0).
uint32_t OsReferenceHold(void *buffer, uint32_t length);
// Takes the buffer of a token out of the table: false when it is not held.
bool OsReferenceTake(uint32_t token, void **buffer, uint32_t *length);
