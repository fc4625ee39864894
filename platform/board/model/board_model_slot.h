// The SD card slot's four board-logic lines as the kernel reads and drives
// them: card present, card changed (a latch), the latch's reset, and the
// write-protect switch. Their state is in the board-state page, where the
// launcher (`boardctl card ...`) plays insertion, removal and the switch;
// a test plays them through the calls below.
#pragma once

#include <cstdint>

#include "utl_types.h"

enum class boardSlotLineT { Present, Changed, ChangedReset, WriteProtect };

// A line's level: 1 when active, else 0. FALSE for a line the slot lacks.
BOOL BoardModelSlotLineRead(boardSlotLineT line, uint32_t *value);
// Drives the changed-latch reset: any value but 0 holds the reset (the
// latch reads clear), 0 releases it. FALSE for the lines that are inputs.
BOOL BoardModelSlotLineWrite(boardSlotLineT line, uint32_t value);

// Inserts a card backed by the image at path (null: the board directory's
// card.img); FALSE when the path is too long. Removes the card. Sets the
// write-protect switch.
BOOL BoardModelSlotInsert(const char *path);
void BoardModelSlotRemove();
void BoardModelSlotWriteProtectSet(BOOL on);
