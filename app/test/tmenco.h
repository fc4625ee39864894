// The ENCO coprocessor test of a row: blocks of the built-in test text, of
// every length from 1 to 1500 in turn, padded to whole cipher blocks with a
// check byte, encoded and decoded again on a channel of the encryption
// engine, and compared with what was sent when they come back.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "enco.h"
#include "tm.h"

// The built-in test text; a block is its first n characters.
inline constexpr uint32_t TM_ENCO_TEXT_LENGTH = 1500;
std::string_view tmEncoText();

// The cipher block of the channel's set-up.
inline constexpr uint32_t TM_ENCO_BLOCK = 8;
// The channel's parameters: the longest block it takes, and the room its
// outputs leave before their data.
inline constexpr uint32_t TM_ENCO_DATA_MAX = 1700;
inline constexpr uint32_t TM_ENCO_OVERHEAD = 40;
// The reply wait for a block (and for the channel to come up), in hundredths.
inline constexpr uint32_t TM_ENCO_REPLY_WAIT = 60;

// The length of a block of `textLength` text bytes once padded: the next
// whole number of cipher blocks that leaves at least two bytes of padding.
uint32_t tmEncoPaddedLength(uint32_t textLength);
// Pads the `textLength` text bytes at the start of `block`: zero bytes, the
// padding's length p, then the engine's check byte over everything before
// it. The padded length, or 0 (nothing written) when it does not fit.
uint32_t tmEncoPad(std::span<uint8_t> block, uint32_t textLength);
// Checks a decoded block against the text sent: TM_RX_GOOD when its
// padding, check byte, length and text are all as tmEncoPad makes them for
// that text, else TM_RX_WRONG_CONTENTS. Never reads outside the block.
uint32_t tmEncoBlockCheck(std::span<const uint8_t> block, std::string_view sent);

// The engine's event entry of the ENCO rows' channels (the channel's user
// id is the row number): the channel coming up sends the first block, an
// encoded block goes back to be decoded, a decoded one is queued for the
// row's receive check, a failed attach halts the row. Every packet handed
// over is freed here.
void tmEncoEvent(uint32_t userId, uint32_t event, uint32_t channel, encoPacketT *input, encoPacketT *output,
                 encoPacketT *param);

// The ENCO rows' procedure (entered in tmProcedureTable_g for TM_TYPE_ENCO).
extern const tmProcedureT tmProcEnco_g;
