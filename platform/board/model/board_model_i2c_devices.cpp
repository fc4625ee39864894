// The devices on the I2C buses, by kind: I/O expanders, EEPROMs (the
// module bays' identity memories backed by their files in the board
// directory), fabric adaptors, sensors; the transceiver parts are
// board_model_xcvr.cpp's.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "board_model.h"
#include "board_model_envmon.h"
#include "board_model_i2c_bus.h"
#include "board_model_xcvr.h"
#include "board_page.h"
#include "board_page_file.h"
#include "board_page_pprom.h"

namespace {

constexpr uint32_t EEPROM_PAGE = 8;
// A fabric adaptor takes its whole register image (42 address and value
// pairs) in one write.
constexpr uint32_t FABRIC_SETUP_SIZE = 336;
constexpr uint8_t EXPANDER_OUTPUT = 0x02;
constexpr uint8_t EXPANDER_DIRECTION = 0x06;
constexpr uint8_t ERASED = 0xFF;

// The identity memory of a module bay: its name and its file.
struct boardI2cPpromT {
    const char *device;
    const char *file;
};
constexpr boardI2cPpromT ppromsOfBays_f[] = {
    {"I2CDEV_LIDX_VUB_LEFT_PPROM", BOARD_PPROM_VUB_LEFT},
    {"I2CDEV_LIDX_VUB_RIGHT_PPROM", BOARD_PPROM_VUB_RIGHT},
};

// The bay whose identity memory the device is; -1 for any other device.
int ppromBay(const boardI2cDeviceT &device)
{
    if (device.bay >= 0)
        return -1;
    for (uint32_t bay = 0; bay < std::size(ppromsOfBays_f); ++bay)
        if (device.place->name == ppromsOfBays_f[bay].device)
            return static_cast<int>(bay);
    return -1;
}

BOOL ppromPath(int bay, std::string *path)
{
    std::string directory;
    if (!BoardModelDirectoryGet(&directory))
        return FALSE;
    *path = BoardPpromPath(directory, ppromsOfBays_f[bay].file);
    return TRUE;
}

// A bay's identity memory answers while a module is in the bay and its
// file holds the whole memory. The memory takes the file's bytes at its
// first addressing after the module came in, and keeps them from there.
BOOL ppromLoad(boardI2cDeviceT *device, int bay)
{
    if (BoardPageAttach()->modules[bay].present.load() == 0) {
        device->loaded = FALSE;
        return FALSE;
    }
    if (device->loaded)
        return TRUE;
    std::string path;
    if (!ppromPath(bay, &path))
        return FALSE;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return FALSE;
    file.read(reinterpret_cast<char *>(device->memory.data()),
              static_cast<std::streamsize>(device->memory.size()));
    device->loaded =
        file.gcount() == static_cast<std::streamsize>(device->memory.size()) ? TRUE : FALSE;
    device->changed = FALSE;
    return device->loaded;
}

void ppromStore(const boardI2cDeviceT &device, int bay)
{
    std::string path;
    if (!ppromPath(bay, &path))
        return;
    std::string reason;
    if (!BoardFileReplace(path, device.memory.data(), device.memory.size(), &reason))
        std::fprintf(stderr, "board: a module's identity memory not kept (%s)\n",
                     reason.c_str());
}

// The first byte of a write sets the memory's pointer; the next ones are
// stored from there, within the pointer's 8-byte page for an EEPROM.
BOOL memoryWrite(boardI2cDeviceT *device, uint8_t byte, BOOL paged)
{
    if (device->written == 1) {
        device->pointer = byte;
        return TRUE;
    }
    device->memory[device->pointer] = byte;
    device->changed = TRUE;
    if (paged)
        device->pointer = static_cast<uint8_t>((device->pointer & ~(EEPROM_PAGE - 1)) |
                                               ((device->pointer + 1) & (EEPROM_PAGE - 1)));
    else
        device->pointer = static_cast<uint8_t>(device->pointer + 1);
    return TRUE;
}

uint32_t expanderWidthMask(const boardI2cDeviceT &device)
{
    return device.place->kind == boardI2cDeviceKindT::Expander16 ? 0xFFFF : 0xFF;
}

// A 16-bit expander: a command byte, then the two bytes of the word it
// names, low byte first.
BOOL expander16Write(boardI2cDeviceT *device, uint8_t byte)
{
    if (device->written == 1) {
        device->command = byte;
        device->pointer = 0;
        return TRUE;
    }
    const uint32_t shift = (device->pointer++ & 1) * 8;
    const uint32_t bits = static_cast<uint32_t>(byte) << shift;
    const uint32_t keep = ~(0xFFu << shift) & 0xFFFF;
    const uint32_t output = device->output;
    const uint32_t direction = device->direction;
    if (device->command == EXPANDER_OUTPUT)
        device->output = (device->output & keep) | bits;
    else if (device->command == EXPANDER_DIRECTION)
        device->direction = (device->direction & keep) | bits;
    if (device->output != output || device->direction != direction)
        BoardXcvrExpanderOutputsMirror(*device);
    return TRUE;
}

// The input port (command 0x00, or any other), or the output or direction
// word the command names.
uint8_t expander16Read(boardI2cDeviceT *device)
{
    uint32_t word = BoardI2cExpanderPins(*device);
    if (device->command == EXPANDER_OUTPUT)
        word = device->output;
    else if (device->command == EXPANDER_DIRECTION)
        word = device->direction;
    const uint32_t shift = (device->pointer++ & 1) * 8;
    return static_cast<uint8_t>(word >> shift);
}

}  // namespace

boardI2cDeviceT BoardI2cDeviceMake(const boardLayoutI2cDeviceT *place, int bay)
{
    boardI2cDeviceT device;
    device.place = place;
    device.bay = bay;
    const boardI2cDeviceKindT kind = place->kind;
    if (kind == boardI2cDeviceKindT::Eeprom)
        device.memory.fill(ERASED);
    if (kind == boardI2cDeviceKindT::Expander16)
        device.output = 0xFFFF;
    if (kind == boardI2cDeviceKindT::Expander8) {
        device.output = 0xFF;
        device.direction = 0;
    }
    if (kind == boardI2cDeviceKindT::Lm85 || kind == boardI2cDeviceKindT::Lm87)
        BoardEnvmonPowerOn(&device);
    return device;
}

uint32_t BoardI2cExpanderPins(const boardI2cDeviceT &device)
{
    const uint32_t mask = expanderWidthMask(device);
    const uint32_t pins = (device.output & ~device.direction) | device.direction;
    return BoardXcvrExpanderInputs(device, pins) & mask;
}

std::string BoardI2cDeviceName(const boardI2cDeviceT &device)
{
    if (device.bay < 0)
        return device.place->name;
    return device.place->name + "." + std::to_string(device.bay + 1);
}

BOOL BoardI2cDeviceStart(boardI2cDeviceT *device, BOOL reading)
{
    device->written = 0;
    const boardI2cDeviceKindT kind = device->place->kind;
    if (reading && kind == boardI2cDeviceKindT::Expander16)
        device->pointer = 0;
    if (reading && kind == boardI2cDeviceKindT::FabricAdaptor)
        device->setupPointer = 0;
    if (kind == boardI2cDeviceKindT::SfpId || kind == boardI2cDeviceKindT::SfpPhy ||
        kind == boardI2cDeviceKindT::XfpMem)
        return BoardXcvrStart(device);
    const int bay = ppromBay(*device);
    return bay < 0 || ppromLoad(device, bay);
}

BOOL BoardI2cDeviceWrite(boardI2cDeviceT *device, uint8_t byte)
{
    device->written++;
    switch (device->place->kind) {
    case boardI2cDeviceKindT::Expander16:
        return expander16Write(device, byte);
    case boardI2cDeviceKindT::Expander8:
        if (device->output == byte)
            return TRUE;
        device->output = byte;
        BoardXcvrExpanderOutputsMirror(*device);
        return TRUE;
    case boardI2cDeviceKindT::Eeprom:
        return memoryWrite(device, byte, TRUE);
    case boardI2cDeviceKindT::FabricAdaptor:
        if (device->written == 1)
            device->setup.clear();
        if (device->setup.size() >= FABRIC_SETUP_SIZE)
            return FALSE;
        device->setup.push_back(byte);
        return TRUE;
    case boardI2cDeviceKindT::Lm85:
    case boardI2cDeviceKindT::Lm87:
        return BoardEnvmonWrite(device, byte);
    case boardI2cDeviceKindT::Lm81:
        return memoryWrite(device, byte, FALSE);
    case boardI2cDeviceKindT::SfpId:
    case boardI2cDeviceKindT::SfpPhy:
    case boardI2cDeviceKindT::XfpMem:
        return BoardXcvrWrite(device, byte);
    }
    return FALSE;
}

uint8_t BoardI2cDeviceRead(boardI2cDeviceT *device)
{
    switch (device->place->kind) {
    case boardI2cDeviceKindT::Expander16:
        return expander16Read(device);
    case boardI2cDeviceKindT::Expander8:
        return static_cast<uint8_t>(BoardI2cExpanderPins(*device));
    case boardI2cDeviceKindT::FabricAdaptor:
        return device->setupPointer < device->setup.size() ? device->setup[device->setupPointer++] : 0;
    case boardI2cDeviceKindT::Lm85:
    case boardI2cDeviceKindT::Lm87:
        return BoardEnvmonRead(device);
    case boardI2cDeviceKindT::Eeprom:
    case boardI2cDeviceKindT::Lm81:
        return device->memory[device->pointer++];
    case boardI2cDeviceKindT::SfpId:
    case boardI2cDeviceKindT::SfpPhy:
    case boardI2cDeviceKindT::XfpMem:
        return BoardXcvrRead(device);
    }
    return ERASED;
}

void BoardI2cDeviceStop(boardI2cDeviceT *device)
{
    const int bay = ppromBay(*device);
    if (bay >= 0 && device->changed)
        ppromStore(*device, bay);
    device->changed = FALSE;
}
