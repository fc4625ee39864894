// Shared by the SD card driver's files: the driver's state, the bus
// primitives, the command and data phases, and the card identification.
#pragma once

#include <array>

#include "drsd.h"

inline constexpr uint32_t SD_SECTOR_SIZE = 512;
inline constexpr uint32_t SD_REGISTER_SIZE = 16;
inline constexpr uint32_t SD_SECTORS_PER_TRACK = 32;
inline constexpr uint32_t SD_CYLINDERS_MAX = 1023;
// Sectors the geometry keeps back from the card's size.
inline constexpr uint32_t SD_RESERVED_SECTORS = 32;
inline constexpr uint32_t SD_ATTEMPTS = 3;
inline constexpr uint16_t SD_NOT_SEEN = 0xFFFF;

// Clocks in kHz: while identifying, and afterwards.
inline constexpr uint32_t SD_CLOCK_IDENTIFY_KHZ = 400;
inline constexpr uint32_t SD_CLOCK_DATA_KHZ = 25000;

inline constexpr uint8_t SD_START_TOKEN = 0xFE;
inline constexpr uint8_t SD_IDLE_BYTE = 0xFF;
// Dummy bytes received after a failure, so the card finishes what it sends.
inline constexpr uint32_t SD_FLUSH_BYTES = 1024;
// Dummy bytes clocked to a deselected card before it is selected.
inline constexpr uint32_t SD_WAKE_BYTES = 10;
// Dummy bytes between commands.
inline constexpr uint32_t SD_GAP_BYTES = 8;

// Console texts, printed with the check option.
inline constexpr char SD_TEXT_COMMAND_CRC[] = "\r\n[SD Card] Command checksum error.\r\n";
inline constexpr char SD_TEXT_READ_CRC[] = "\r\n[SD Card] Data read checksum error.\r\n";
inline constexpr char SD_TEXT_WRITE_CRC[] = "\r\n[SD Card] Data write checksum error.\r\n";

// A command record: {command, R1, data start token, data response}.
using drsdCommandRecordT = std::array<uint16_t, 4>;
inline constexpr drsdCommandRecordT SD_RECORD_UNSEEN = {SD_NOT_SEEN, SD_NOT_SEEN, SD_NOT_SEEN,
                                                        SD_NOT_SEEN};
enum drsdRecordFieldT : uint32_t {
    SD_FIELD_COMMAND,
    SD_FIELD_R1,
    SD_FIELD_TOKEN,
    SD_FIELD_RESPONSE,
};

struct drsdStateT {
    BOOL initialised;
    sdConfig config;
    BOOL checkOption;
    BOOL writeProtected;
    std::array<uint8_t, SD_REGISTER_SIZE> csd;
    std::array<uint8_t, SD_REGISTER_SIZE> cid;
    uint32_t blockLength;
    uint32_t blockCount;
    uint32_t heads;
    uint32_t cylinders;
    uint32_t usableSectors;
    sdStatistics counters;  // the counters; the header and command records unused
    drsdCommandRecordT lastCommand;
    drsdCommandRecordT failedCommand;
    sdDriveEntryFindT driveEntryFind;
};

// The one card slot of the system.
drsdStateT &drsdState();
// The flags word of the drive's entry (flags may be null); FALSE when the
// driver is not initialised, the drive has no entry or it is not the
// card's (another signature).
BOOL drsdDriveFlags(int32_t driveNumber, uint32_t **flags);

// ---------------------------------------------------------------- the slot's lines

// Card present: the present line was read and is not 0.
BOOL drsdCardPresent();
// Changed and write-protected count as set unless their line read 0.
BOOL drsdCardChanged();
BOOL drsdSwitchWriteProtected();
// Pulses the changed latch's reset.
void drsdChangedReset();

// ---------------------------------------------------------------- the bus

// Each failure counts one SPI failure; FALSE then.
BOOL drsdClockSet(uint32_t kHz);
BOOL drsdSelect();
BOOL drsdDeselect();
BOOL drsdSend(const uint8_t *bytes, uint32_t count);
BOOL drsdReceive(uint8_t *bytes, uint32_t count);
// Receives count bytes one at a time and drops them.
void drsdDummyBytes(uint32_t count);

// ---------------------------------------------------------------- commands and data

// Sends the 6-byte frame of command with its argument and CRC7; FALSE
// (nothing sent) for a command the driver does not speak.
BOOL drsdCommandSend(uint32_t command, uint32_t argument);
// The frame of a command: FALSE for a command the driver does not speak.
BOOL drsdCommandFrame(uint32_t command, uint32_t argument, uint8_t frame[6]);
// Waits for R1 and checks it; with idle given, bit 0 goes there and is
// not an error. FALSE on a timeout, response error or checksum error.
BOOL drsdResponseR1(BOOL *idle);
// Receives a data block of count bytes with its start token and CRC16.
BOOL drsdDataReceive(uint8_t *data, uint32_t count);
// Sends a 512-byte block and checks the data response; then waits while
// the card is busy (drsdBusyWait).
BOOL drsdDataSend(const uint8_t *data);
BOOL drsdBusyWait();
// Copies the last-command record into the failed-command record.
void drsdCommandFailed();

uint8_t drsdCrc7(const uint8_t *bytes, uint32_t count);
uint16_t drsdCrc16(const uint8_t *bytes, uint32_t count);

// ---------------------------------------------------------------- identification

// Identifies the card with up to SD_ATTEMPTS attempts, counting retries,
// successes and failures; TRUE when identified (geometry and write
// protection then set).
BOOL drsdIdentify();
