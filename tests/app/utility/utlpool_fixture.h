// What the block pool, event list and wildcard tests share: a buffer pool
// created once per program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "mono.h"

inline constexpr uint32_t MISC_TEST_POOL_BUFFERS = 64;

inline void MiscPoolReady()
{
    static const bool ready = monoAppBufferPoolCreate(MISC_TEST_POOL_BUFFERS);
    ASSERT_TRUE(ready);
}
