// The add-only identity memory on the 1-Wire line: Search ROM, Match ROM,
// Read Memory and Write Memory, byte by byte as the line model hands it the
// bits the master wrote. Programming only clears bits, and each programmed
// byte goes to the memory's file at once.
#include <cstdio>

#include "board_model_onewire_int.h"

namespace {

constexpr uint8_t SEARCH_ROM = 0xF0;
constexpr uint8_t MATCH_ROM = 0x55;
constexpr uint8_t READ_MEMORY = 0xF0;
constexpr uint8_t WRITE_MEMORY = 0x0F;
constexpr uint32_t ROM_BITS = 64;

void byteQueue_f(oneWireModelDeviceT *device, uint8_t byte)
{
    for (int bit = 0; bit < 8; bit++)
        device->transmit.push_back(static_cast<uint8_t>((byte >> bit) & 1));
}

uint32_t romBit_f(const oneWireModelDeviceT *device, uint32_t index)
{
    return (device->rom[index / 8] >> (index % 8)) & 1;
}

void searchBitQueue_f(oneWireModelDeviceT *device)
{
    const uint32_t bit = romBit_f(device, device->searchBit);
    device->transmit.push_back(static_cast<uint8_t>(bit));
    device->transmit.push_back(static_cast<uint8_t>(bit ^ 1));
}

void phaseEnter_f(oneWireModelDeviceT *device, oneWireModelPhaseT phase)
{
    device->phase = phase;
    device->received = 0;
    device->byte = 0;
    device->byteCount = 0;
}

// Everything from address to the end of memory, then the CRC of what was
// sent; the command's CRC first.
void memoryReadQueue_f(oneWireModelDeviceT *device)
{
    const uint8_t command[] = {READ_MEMORY, device->bytes[0], device->bytes[1]};
    byteQueue_f(device, BoardPpromCrc8(command, sizeof command));
    const uint32_t address = device->bytes[0] | (device->bytes[1] << 8);
    uint8_t crc = 0;
    for (uint32_t at = address; at < BOARD_PPROM_MEMORY_SIZE; at++) {
        byteQueue_f(device, device->memory[at]);
        crc = BoardPpromCrc8(&device->memory[at], 1, crc);
    }
    if (address < BOARD_PPROM_MEMORY_SIZE)
        byteQueue_f(device, crc);
    phaseEnter_f(device, oneWireModelPhaseT::Silent);
}

// The first data byte of a Write Memory: its CRC covers the command, the
// address and the byte.
void memoryWriteStart_f(oneWireModelDeviceT *device)
{
    const uint8_t command[] = {WRITE_MEMORY, device->bytes[0], device->bytes[1], device->bytes[2]};
    device->address = device->bytes[0] | (device->bytes[1] << 8);
    device->pending = device->bytes[2];
    byteQueue_f(device, BoardPpromCrc8(command, sizeof command));
    phaseEnter_f(device, device->address < BOARD_PPROM_MEMORY_SIZE
                             ? oneWireModelPhaseT::AwaitPulse
                             : oneWireModelPhaseT::Silent);
}

// A further data byte goes to the next address; its CRC covers that
// address and the byte.
void memoryWriteNext_f(oneWireModelDeviceT *device, uint8_t byte)
{
    device->address++;
    device->pending = byte;
    const uint8_t sequence[] = {static_cast<uint8_t>(device->address),
                                static_cast<uint8_t>(device->address >> 8), byte};
    byteQueue_f(device, BoardPpromCrc8(sequence, sizeof sequence));
    phaseEnter_f(device, device->address < BOARD_PPROM_MEMORY_SIZE
                             ? oneWireModelPhaseT::AwaitPulse
                             : oneWireModelPhaseT::Silent);
}

void romCommand_f(oneWireModelDeviceT *device, uint8_t command)
{
    if (command == SEARCH_ROM) {
        phaseEnter_f(device, oneWireModelPhaseT::SearchDirection);
        device->searchBit = 0;
        searchBitQueue_f(device);
    } else if (command == MATCH_ROM) {
        phaseEnter_f(device, oneWireModelPhaseT::MatchRom);
    } else {
        phaseEnter_f(device, oneWireModelPhaseT::Silent);
    }
}

// Only a memory of the PPROM family answers memory commands; a device of
// another family on the line answers the ROM commands alone.
void memoryCommand_f(oneWireModelDeviceT *device, uint8_t command)
{
    if (device->rom[0] != BOARD_PPROM_FAMILY)
        phaseEnter_f(device, oneWireModelPhaseT::Silent);
    else if (command == READ_MEMORY)
        phaseEnter_f(device, oneWireModelPhaseT::ReadAddress);
    else if (command == WRITE_MEMORY)
        phaseEnter_f(device, oneWireModelPhaseT::WriteAddress);
    else
        phaseEnter_f(device, oneWireModelPhaseT::Silent);
}

void byteReceived_f(oneWireModelDeviceT *device, uint8_t byte)
{
    device->bytes[device->byteCount++] = byte;
    switch (device->phase) {
    case oneWireModelPhaseT::RomCommand:
        romCommand_f(device, byte);
        break;
    case oneWireModelPhaseT::MatchRom:
        if (device->bytes[device->byteCount - 1] != device->rom[device->byteCount - 1])
            phaseEnter_f(device, oneWireModelPhaseT::Silent);
        else if (device->byteCount == BOARD_PPROM_ROM_SIZE)
            phaseEnter_f(device, oneWireModelPhaseT::MemoryCommand);
        break;
    case oneWireModelPhaseT::MemoryCommand:
        memoryCommand_f(device, byte);
        break;
    case oneWireModelPhaseT::ReadAddress:
        if (device->byteCount == 2)
            memoryReadQueue_f(device);
        break;
    case oneWireModelPhaseT::WriteAddress:
        if (device->byteCount == 3)
            memoryWriteStart_f(device);
        break;
    case oneWireModelPhaseT::WriteData:
        memoryWriteNext_f(device, byte);
        break;
    default:
        break;
    }
}

void searchDirection_f(oneWireModelDeviceT *device, uint32_t bit)
{
    if (bit != romBit_f(device, device->searchBit)) {
        phaseEnter_f(device, oneWireModelPhaseT::Silent);
        return;
    }
    if (++device->searchBit == ROM_BITS) {
        phaseEnter_f(device, oneWireModelPhaseT::MemoryCommand);
        return;
    }
    searchBitQueue_f(device);
}

// Reads the file: the ROM, then the memory; anything shorter is no memory.
bool fileLoad_f(oneWireModelDeviceT *device)
{
    FILE *file = fopen(device->path.c_str(), "rb");
    if (file == nullptr)
        return false;
    const bool whole = fread(device->rom.data(), 1, device->rom.size(), file) == device->rom.size() &&
                       fread(device->memory.data(), 1, device->memory.size(), file) ==
                           device->memory.size();
    fclose(file);
    return whole;
}

// Writes one byte of memory to the file; false when the file refuses it.
bool fileByteStore_f(const oneWireModelDeviceT *device, uint32_t address, uint8_t byte)
{
    FILE *file = fopen(device->path.c_str(), "r+b");
    if (file == nullptr)
        return false;
    const bool written =
        fseek(file, static_cast<long>(BOARD_PPROM_ROM_SIZE + address), SEEK_SET) == 0 &&
        fwrite(&byte, 1, 1, file) == 1;
    const bool closed = fclose(file) == 0;
    return written && closed;
}

}  // namespace

void OneWireModelDeviceReset(oneWireModelDeviceT *device, const std::string &path)
{
    device->path = path;
    device->transmit.clear();
    device->present = !path.empty() && fileLoad_f(device);
    phaseEnter_f(device, device->present ? oneWireModelPhaseT::RomCommand
                                         : oneWireModelPhaseT::Silent);
}

void OneWireModelDeviceBitReceived(oneWireModelDeviceT *device, uint32_t bit)
{
    switch (device->phase) {
    case oneWireModelPhaseT::Silent:
    case oneWireModelPhaseT::AwaitPulse:
        return;
    case oneWireModelPhaseT::SearchDirection:
        searchDirection_f(device, bit);
        return;
    default:
        break;
    }
    device->byte |= static_cast<uint8_t>(bit << device->received);
    if (++device->received < 8)
        return;
    const uint8_t byte = device->byte;
    device->received = 0;
    device->byte = 0;
    byteReceived_f(device, byte);
}

void OneWireModelDeviceProgram(oneWireModelDeviceT *device)
{
    if (device->phase != oneWireModelPhaseT::AwaitPulse || !device->transmit.empty())
        return;
    const uint8_t programmed = device->memory[device->address] & device->pending;
    if (fileByteStore_f(device, device->address, programmed))
        device->memory[device->address] = programmed;
    byteQueue_f(device, device->memory[device->address]);
    phaseEnter_f(device, oneWireModelPhaseT::WriteData);
}
