// Command frames, R1 responses and data blocks on the bus, and their CRCs.
#include "drsd_int.h"
#include "portkern.h"

namespace {

constexpr uint32_t SD_FRAME_BYTES = 6;
constexpr uint8_t SD_FRAME_START = 0x40;
constexpr uint32_t SD_RESPONSE_TIMEOUT_MS = 200;
constexpr uint32_t SD_BUSY_TIMEOUT_MS = 1000;
constexpr uint32_t SD_BUSY_POLL_US = 1000;
constexpr uint32_t SD_BUSY_POLL_BYTES = 4;
// Polls a response wait makes at most even when the clock stands still.
constexpr uint32_t SD_RESPONSE_POLLS_MAX = 100000;

// R1 bits.
constexpr uint8_t SD_R1_ERROR_LIMIT = 0x80;
constexpr uint8_t SD_R1_IDLE = 0x01;
constexpr uint8_t SD_R1_COMMAND_CRC = 0x08;
constexpr uint8_t SD_R1_ERRORS = 0x7F;

// Data responses: (response & 0x11) == 0x01 frames the status bits 0x0E.
constexpr uint8_t SD_DATA_FRAME_MASK = 0x11;
constexpr uint8_t SD_DATA_FRAME = 0x01;
constexpr uint8_t SD_DATA_STATUS_MASK = 0x0E;
constexpr uint8_t SD_DATA_ACCEPTED = 0x04;
constexpr uint8_t SD_DATA_CRC_ERROR = 0x0A;

// The commands the driver speaks.
constexpr uint32_t SD_COMMANDS[] = {0, 1, 9, 10, 13, 17, 24, 58, 59};

bool CommandSpoken(uint32_t command)
{
    for (uint32_t spoken : SD_COMMANDS)
        if (spoken == command)
            return true;
    return false;
}

void Record(drsdRecordFieldT field, uint8_t value)
{
    drsdState().lastCommand[field] = value;
}

void CheckMessage(const char *text)
{
    if (drsdState().checkOption)
        portConsolePuts(text);
}

// Receives single bytes until one is not 0xFF; FALSE, counted in
// *timeouts, after SD_RESPONSE_TIMEOUT_MS without one.
BOOL ByteWait(uint8_t *byte, uint32_t *timeouts)
{
    const uint32_t start = portElapsedMs();
    for (uint32_t polls = 0; polls < SD_RESPONSE_POLLS_MAX; ++polls) {
        if (drsdReceive(byte, 1) && *byte != SD_IDLE_BYTE)
            return TRUE;
        if (portElapsedMs() - start > SD_RESPONSE_TIMEOUT_MS)
            break;
    }
    ++*timeouts;
    return FALSE;
}

// Ends a failed phase: the card is given time to finish what it sends.
BOOL Flushed()
{
    drsdDummyBytes(SD_FLUSH_BYTES);
    return FALSE;
}

}  // namespace

uint8_t drsdCrc7(const uint8_t *bytes, uint32_t count)
{
    uint32_t crc = 0;
    for (uint32_t index = 0; index < count; ++index) {
        crc ^= bytes[index];
        for (int bit = 0; bit < 8; ++bit)
            crc = ((crc & 0x80) != 0 ? (crc << 1) ^ (0x09 << 1) : crc << 1) & 0xFF;
    }
    return static_cast<uint8_t>((crc >> 1) & 0x7F);
}

uint16_t drsdCrc16(const uint8_t *bytes, uint32_t count)
{
    uint32_t crc = 0;
    for (uint32_t index = 0; index < count; ++index) {
        crc ^= static_cast<uint32_t>(bytes[index]) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = ((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1) & 0xFFFF;
    }
    return static_cast<uint16_t>(crc);
}

BOOL drsdCommandFrame(uint32_t command, uint32_t argument, uint8_t frame[6])
{
    if (!CommandSpoken(command))
        return FALSE;
    uint32_t carried = 0;
    if (command == 17 || command == 24)
        carried = argument;
    else if (command == 59)
        carried = argument & 1;
    frame[0] = static_cast<uint8_t>(SD_FRAME_START | command);
    for (uint32_t index = 0; index < 4; ++index)
        frame[1 + index] = static_cast<uint8_t>(carried >> (24 - 8 * index));
    frame[5] = static_cast<uint8_t>(drsdCrc7(frame, 5) << 1 | 1);
    return TRUE;
}

BOOL drsdCommandSend(uint32_t command, uint32_t argument)
{
    uint8_t frame[SD_FRAME_BYTES] = {};
    if (!drsdCommandFrame(command, argument, frame))
        return FALSE;
    drsdState().lastCommand = SD_RECORD_UNSEEN;
    drsdState().lastCommand[SD_FIELD_COMMAND] = static_cast<uint16_t>(command);
    return drsdSend(frame, SD_FRAME_BYTES);
}

BOOL drsdResponseR1(BOOL *idle)
{
    sdStatistics &counters = drsdState().counters;
    uint8_t r1 = 0;
    if (!ByteWait(&r1, &counters.commandResponseErrors))
        return FALSE;
    Record(SD_FIELD_R1, r1);
    if (r1 >= SD_R1_ERROR_LIMIT) {
        ++counters.commandResponseErrors;
        return Flushed();
    }
    if (idle != nullptr) {
        *idle = (r1 & SD_R1_IDLE) != 0 ? TRUE : FALSE;
        r1 &= static_cast<uint8_t>(~SD_R1_IDLE);
    }
    if ((r1 & SD_R1_COMMAND_CRC) != 0) {
        ++counters.commandCrcErrors;
        CheckMessage(SD_TEXT_COMMAND_CRC);
        return Flushed();
    }
    if ((r1 & SD_R1_ERRORS) != 0) {
        ++counters.commandResponseErrors;
        return Flushed();
    }
    return TRUE;
}

BOOL drsdDataReceive(uint8_t *data, uint32_t count)
{
    sdStatistics &counters = drsdState().counters;
    uint8_t token = 0;
    if (!ByteWait(&token, &counters.dataReadTokenErrors))
        return Flushed();
    Record(SD_FIELD_TOKEN, token);
    if (token != SD_START_TOKEN) {
        ++counters.dataReadTokenErrors;
        for (uint32_t index = 0; index < count; ++index)
            data[index] = 0;
        return Flushed();
    }
    uint8_t crc[2] = {};
    if (!drsdReceive(data, count) || !drsdReceive(crc, sizeof crc))
        return Flushed();
    if (drsdCrc16(data, count) != (static_cast<uint16_t>(crc[0]) << 8 | crc[1])) {
        ++counters.dataReadCrcErrors;
        CheckMessage(SD_TEXT_READ_CRC);
        return Flushed();
    }
    return TRUE;
}

BOOL drsdDataSend(const uint8_t *data)
{
    sdStatistics &counters = drsdState().counters;
    const uint16_t crc = drsdCrc16(data, SD_SECTOR_SIZE);
    const uint8_t token = SD_START_TOKEN;
    const uint8_t tail[2] = {static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
    // Three transfers: a block with its token and CRC is longer than one
    // SPI transfer may be.
    if (!drsdSend(&token, 1) || !drsdSend(data, SD_SECTOR_SIZE) || !drsdSend(tail, sizeof tail))
        return Flushed();
    uint8_t response = 0;
    if (!ByteWait(&response, &counters.dataWriteResponseErrors))
        return Flushed();
    Record(SD_FIELD_RESPONSE, response);
    const uint8_t status = response & SD_DATA_STATUS_MASK;
    if ((response & SD_DATA_FRAME_MASK) == SD_DATA_FRAME && status == SD_DATA_ACCEPTED)
        return TRUE;
    if ((response & SD_DATA_FRAME_MASK) == SD_DATA_FRAME && status == SD_DATA_CRC_ERROR) {
        ++counters.dataWriteCrcErrors;
        CheckMessage(SD_TEXT_WRITE_CRC);
    } else {
        ++counters.dataWriteResponseErrors;
    }
    return Flushed();
}

BOOL drsdBusyWait()
{
    const uint32_t start = portElapsedMs();
    for (;;) {
        portDelayUs(SD_BUSY_POLL_US);
        uint8_t bytes[SD_BUSY_POLL_BYTES] = {};
        if (drsdReceive(bytes, SD_BUSY_POLL_BYTES)) {
            bool ready = true;
            for (uint8_t byte : bytes)
                ready = ready && byte == SD_IDLE_BYTE;
            if (ready)
                return TRUE;
        }
        if (portElapsedMs() - start > SD_BUSY_TIMEOUT_MS) {
            ++drsdState().counters.dataWriteResponseErrors;
            return FALSE;
        }
    }
}

void drsdCommandFailed()
{
    drsdState().failedCommand = drsdState().lastCommand;
}
