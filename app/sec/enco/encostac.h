// The STAC LZS process (process id 2): a channel configured for it
// compresses each encode packet and decompresses each decode packet with
// the LZS coder, optionally keeping the history from packet to packet, and
// writes or checks a one-byte check value in the first byte of the job's
// parameter block. How many channels may use it at once is set by command:
// each configured channel holds one pair of histories until it is
// destroyed.
#pragma once

#include <cstdint>

#include "encolzs.h"

// The process part of a STAC configuration request.
struct encoStacRequestT {
    uint32_t noHistory;  // 0: keep the history from packet to packet
    uint32_t checkType;  // ENCO_STAC_CHECK_*
};

inline constexpr uint32_t ENCO_STAC_CHECK_NONE = 0;
inline constexpr uint32_t ENCO_STAC_CHECK_XOR8 = 1;
inline constexpr uint32_t ENCO_STAC_CHECK_SEQ256 = 2;

// The most channels, and the longest packet a STAC channel compresses.
inline constexpr uint32_t ENCO_STAC_CHANNELS_MAX = 4;
inline constexpr uint32_t ENCO_STAC_DATA_MAX = 16384;

// Start-up: configuration records, no channels, counters cleared.
void encoStacInit();
// Sets aside histories for `count` channels (0..4): 1 done, 0 refused (a
// count above 4, or a channel still holding a history).
uint32_t encoStacHistoriesAllocate(uint32_t count);
// TRUE while a channel holds one of the histories.
bool encoStacHistoryHeld();
// Channels set aside by the last allocation.
extern uint32_t encoStacChannels_g;

// The XOR8 check of STAC packets: 0xFF XOR the XOR of all bytes, a 32-bit
// word at a time once the data are aligned.
uint8_t encoStacXor8(const uint8_t *data, uint32_t length);
