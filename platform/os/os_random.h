// Random bytes for secrets (keys, nonces): the board's hardware generator,
// which on Linux is the kernel's.
#pragma once

#include <cstddef>

// Fills buffer with size random bytes; false when the source failed (the
// buffer is then not to be used).
bool OsRandomBytes(void *buffer, size_t size);
