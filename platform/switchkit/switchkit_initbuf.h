// The kit's start-up buffer hand-back: when the core phase-1 record asks
// for it, the kit fills a buffer before a packet processor's phase 1 and
// takes it back for that device.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

inline constexpr uint32_t SWITCHKIT_PP_BUFFER_SIZE = 256;

// Fills `buffer` (SWITCHKIT_PP_BUFFER_SIZE bytes) and its length.
GT_STATUS corePpBufferGet(uint8_t *buffer, uint32_t *length);
GT_STATUS corePpBufferSet(uint8_t device, const uint8_t *buffer, uint32_t length);
