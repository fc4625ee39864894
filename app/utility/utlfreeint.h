// Free lists and arenas: what their files share.
#pragma once

#include <cstdint>

#include "utlfree.h"

// Source name of the free lists' assertions.
inline constexpr const char *UTL_FREE_ASSERT_FILE = "utlfree";

// Kinds of change passed to the statistics update.
inline constexpr uint32_t UTL_FREE_CHANGE_BLOCK_TAKEN = 1;
inline constexpr uint32_t UTL_FREE_CHANGE_BLOCK_GIVEN = 2;

// Pool buffers are named in block links by their index in the pool plus one,
// so that 0 means none and a link takes 32 bits.
uint32_t utlFreeBufferIndex(const void *userArea);
uint8_t *utlFreeBufferUser(uint32_t index);
// The user area of the pool buffer holding `address`, or null outside the pool.
uint8_t *utlFreeBufferUserOf(const void *address);

// Counts a block taken or given back by a list with owners, and fires the
// watches of its owners. Runs outside the interrupt lock.
void utlFreeStatsUpdate(utlFreeListT *list, uint32_t change);
