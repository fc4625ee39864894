// The flash translation layer's journal on a board's flash image: before a
// host tool touches the volume of a flash.bin, an interrupted block rewrite
// (a sound journal record not marked done, left by a power cut) is
// completed, as the unit's mount completes it. A done record is left alone,
// so a later change to the image is never undone.
#pragma once

#include <cstdint>
#include <string>

// *block when no rewrite was completed.
inline constexpr uint32_t BOARD_JOURNAL_NONE = 0xFFFFFFFF;

// Completes the rewrite on the open image (read and write): *block is the
// block written, or BOARD_JOURNAL_NONE. False with the reason when the
// image could not be read or written.
bool BoardJournalReplay(int fd, uint32_t *block, std::string *error);

// The same on the image file at path.
bool BoardJournalReplayFile(const std::string &path, uint32_t *block, std::string *error);

// The note a host tool prints when it completed a rewrite of block.
std::string BoardJournalNote(uint32_t block);
