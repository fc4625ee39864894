// The SD card in the board's card slot, in SPI mode, behind the SPI
// controller's chip select 0. The card's memory is an image file (card.img
// of the board directory unless another is named); its registers follow
// the image's size: a version-1 CSD (READ_BL_LEN 9) up to 1 GB, a version-1
// CSD with READ_BL_LEN 10 up to 2 GB, a version-2 CSD above. The card is
// addressed by byte and answers CMD0, 1, 9, 10, 13, 17, 24, 58 and 59; any
// other command is an illegal command. Once CMD59 switches CRCs on, command
// frames must carry their CRC7 and written data its CRC16 (0x1021).
//
// Faults can be injected for tests: response errors, CRC errors on
// commands or data, a write that stays busy, a card that stays idle.
#pragma once

#include <cstdint>

#include "utl_types.h"

// The card image's file in the board directory.
inline constexpr char BOARD_SD_FILE_NAME[] = "card.img";
inline constexpr uint32_t BOARD_SD_SECTOR_SIZE = 512;

// The card follows the slot (board_model_slot.h): at each select it takes
// the image of the latest insertion, and with no card in the slot it
// drives all ones. An image that cannot be opened, or whose size is not a
// non-zero multiple of 512, is a card that does not answer.

// Maps the card on chip select chipSelect of the SPI model.
BOOL BoardModelSdSpiAttach(uint32_t chipSelect);

// The card's side of the bus: chip select (an active select starts with a
// fresh command state when it was inactive) and one byte exchanged (what
// the host clocks out in, what the card drives back out).
void BoardModelSdSelect(BOOL selected);
uint8_t BoardModelSdExchange(uint8_t in);

// Injected faults. Each applies to the next `count` commands of index
// `command` (BOARD_SD_ANY_COMMAND for any command):
//   ResponseError  R1 answers "illegal command" (0x04) and nothing follows;
//   CommandCrc     R1 answers "command CRC error" (0x08);
//   DataCrc        a read block carries a wrong CRC16 / a written block is
//                  refused with data response 0x0B;
//   Busy           a write stays busy until the card is deselected;
//   Idle           CMD1 leaves the card idle.
enum class boardSdFaultT { ResponseError, CommandCrc, DataCrc, Busy, Idle };
inline constexpr uint32_t BOARD_SD_ANY_COMMAND = 0xFF;
void BoardModelSdFaultSet(boardSdFaultT fault, uint32_t command, uint32_t count);
// Clears every injected fault.
void BoardModelSdFaultsClear();

// The CSD the card reports for an image of imageBytes, in wire order (16
// bytes, CRC7 in the last).
void BoardModelSdCsdOf(uint64_t imageBytes, uint8_t csd[16]);
// The CRC7 of a command frame or register (x^7 + x^3 + 1) and the CRC16 of
// a data block (x^16 + x^12 + x^5 + 1, initial value 0).
uint8_t BoardModelSdCrc7(const uint8_t *bytes, uint32_t count);
uint16_t BoardModelSdCrc16(const uint8_t *bytes, uint32_t count);
