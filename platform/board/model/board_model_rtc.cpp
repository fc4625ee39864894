// The port C registers and the clock chip behind three of their pins: the
// pins' levels as the processor drives them, the chip's serial protocol on
// their edges, and the chip's contents loaded from and kept in the board
// directory's "rtc.json".
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>

#include "board_model_int.h"
#include "board_model_rtc.h"
#include "board_model_rtc_int.h"
#include "board_page.h"
#include "board_page_file.h"

namespace {

// Direction, assignment, special options, open drain, data: 32 bits each.
constexpr uint32_t portFirst_f = BOARD_PORTC_DIRECTION;
constexpr uint32_t portSize_f = 0x20;
constexpr uint32_t directionOffset_f = 0x00;
constexpr uint32_t dataOffset_f = BOARD_PORTC_DATA - BOARD_PORTC_DIRECTION;

constexpr uint8_t commandValid_f = 0x80;
constexpr uint8_t commandRam_f = 0x40;
constexpr uint8_t commandRead_f = 0x01;
constexpr uint32_t burstAddress_f = 31;

enum class phaseT { Idle, Command, Read, Write, Done };

struct boardRtcModelT {
    std::mutex lock;
    bool mapped = false;
    uint8_t port[portSize_f] = {};
    // The pins' last levels as the chip saw them.
    bool chipEnable = false;
    bool clock = false;
    // The transfer in progress.
    phaseT phase = phaseT::Idle;
    uint8_t shift = 0;
    uint32_t bits = 0;
    uint8_t command = 0;
    uint32_t byteIndex = 0;
    boardRtcRegistersT snapshot{};  // the clock registers a read started with
    bool output = true;             // the level the chip drives while it answers
    bool written = false;           // the transfer changed the contents
    // The battery-backed contents and where they are kept.
    boardRtcContentsT contents{};
    bool blank = true;  // nothing written since the contents were lost
    std::string path;
};

boardRtcModelT model_f;

int64_t hostNow() { return static_cast<int64_t>(std::time(nullptr)); }

uint32_t portWord(uint32_t offset) { return boardModelBytesLoad(&model_f.port[offset], 4); }

bool batteryFailed() { return BoardPageAttach()->rtcBatteryFailed.load() != 0; }

// Replaces rtc.json whole; a board without a directory keeps the chip in
// memory only.
void contentsSave()
{
    if (model_f.path.empty())
        return;
    const std::string text = BoardModelRtcContentsFormat(model_f.contents, hostNow());
    std::string reason;
    if (!BoardFileReplace(model_f.path, text.data(), text.size(), &reason))
        std::fprintf(stderr, "board: the clock chip's contents not kept (%s)\n", reason.c_str());
}

// A failed battery loses the contents once; the chip stays blank until
// written again with a good battery.
void batteryCheck()
{
    if (!batteryFailed() || model_f.blank)
        return;
    model_f.contents = BoardModelRtcBlank(hostNow());
    model_f.blank = true;
    contentsSave();
}

void contentsLoad()
{
    std::string directory;
    model_f.contents = BoardModelRtcBlank(hostNow());
    if (!BoardModelDirectoryGet(&directory))
        return;
    model_f.path = directory + "/" + BOARD_RTC_FILE_NAME;
    std::ifstream file(model_f.path);
    if (!file)
        return;  // a blank chip
    std::stringstream text;
    text << file.rdbuf();
    std::string reason;
    boardRtcContentsT loaded{};
    if (!BoardModelRtcContentsParse(text.str(), hostNow(), &loaded, &reason)) {
        // Left as it is until the chip is written; the chip reads blank.
        std::fprintf(stderr, "board: %s not read (%s), the clock chip is blank\n",
                     model_f.path.c_str(), reason.c_str());
        return;
    }
    model_f.contents = loaded;
    model_f.blank = false;
}

bool writeProtected()
{
    return (model_f.contents.registers[BOARD_RTC_WRITE_PROTECT_REGISTER] &
            BOARD_RTC_WRITE_PROTECT) != 0;
}

uint32_t address() { return model_f.command >> 1 & 0x1F; }
bool ramCommand() { return (model_f.command & commandRam_f) != 0; }

// The byte a read moves at the current position: a clock register from
// the snapshot taken when the read began, or a RAM byte; 0 past the end.
uint8_t byteRead()
{
    const bool burst = address() == burstAddress_f;
    const uint32_t index = burst ? model_f.byteIndex : address();
    if (ramCommand())
        return index < BOARD_RTC_RAM_BYTES ? model_f.contents.ram[index] : 0;
    return index < BOARD_RTC_CLOCK_REGISTERS ? model_f.snapshot[index] : 0;
}

void byteWrite(uint8_t value)
{
    const bool burst = address() == burstAddress_f;
    const uint32_t index = burst ? model_f.byteIndex : address();
    if (batteryFailed())
        return;
    if (ramCommand()) {
        if (index >= BOARD_RTC_RAM_BYTES || writeProtected())
            return;
        model_f.contents.ram[index] = value;
    } else {
        if (index >= BOARD_RTC_CLOCK_REGISTERS ||
            (writeProtected() && index != BOARD_RTC_WRITE_PROTECT_REGISTER))
            return;
        BoardModelRtcRegisterWrite(&model_f.contents, index, value, hostNow());
    }
    model_f.written = true;
    model_f.blank = false;
}

void commandDecode()
{
    model_f.command = model_f.shift;
    model_f.bits = 0;
    model_f.shift = 0;
    model_f.byteIndex = 0;
    if ((model_f.command & commandValid_f) == 0) {
        model_f.phase = phaseT::Done;
        return;
    }
    batteryCheck();
    model_f.snapshot = BoardModelRtcRegistersAt(model_f.contents, hostNow());
    model_f.phase = (model_f.command & commandRead_f) != 0 ? phaseT::Read : phaseT::Write;
}

void clockRises(bool data)
{
    if (model_f.phase != phaseT::Command && model_f.phase != phaseT::Write)
        return;
    model_f.shift |= static_cast<uint8_t>(data ? 1u << model_f.bits : 0u);
    if (++model_f.bits < 8)
        return;
    if (model_f.phase == phaseT::Command) {
        commandDecode();
        return;
    }
    byteWrite(model_f.shift);
    model_f.shift = 0;
    model_f.bits = 0;
    ++model_f.byteIndex;
    if (address() != burstAddress_f)
        model_f.phase = phaseT::Done;
}

// A read puts the next bit out on each falling edge, the first one on the
// falling edge that ends the command.
void clockFalls()
{
    if (model_f.phase != phaseT::Read)
        return;
    model_f.output = (byteRead() >> model_f.bits & 1) != 0;
    if (++model_f.bits == 8) {
        model_f.bits = 0;
        ++model_f.byteIndex;
    }
}

void transferEnd()
{
    if (model_f.written)
        contentsSave();
    model_f.written = false;
    model_f.phase = phaseT::Idle;
    model_f.output = true;
}

// The pins after a write of the direction or data register: chip enable
// and the clock follow the data register (the chip only listens to them),
// the data line only while the processor's pin drives; the chip sees the
// edges.
void pinsUpdate()
{
    const uint32_t drives = portWord(directionOffset_f);
    const uint32_t data = portWord(dataOffset_f);
    const bool chipEnable = (data & BOARD_RTC_PIN_CE) != 0;
    const bool clock = (data & BOARD_RTC_PIN_SCLK) != 0;
    const bool line = (drives & BOARD_RTC_PIN_IO) != 0 ? (data & BOARD_RTC_PIN_IO) != 0 : true;
    if (chipEnable && !model_f.chipEnable) {
        model_f.phase = phaseT::Command;
        model_f.bits = 0;
        model_f.shift = 0;
        model_f.written = false;
    } else if (!chipEnable && model_f.chipEnable) {
        transferEnd();
    }
    model_f.chipEnable = chipEnable;
    if (chipEnable && clock && !model_f.clock)
        clockRises(line);
    else if (chipEnable && !clock && model_f.clock)
        clockFalls();
    model_f.clock = clock;
}

uint32_t portRead(void *, uint32_t offset, uint32_t width)
{
    std::lock_guard guard(model_f.lock);
    uint32_t value = boardModelBytesLoad(&model_f.port[offset], width);
    // The data line of an input pin reads what the chip drives (pulled up
    // while it drives nothing).
    const uint32_t dataLast = dataOffset_f + 3;
    if (offset <= dataLast && dataLast < offset + width &&
        (portWord(directionOffset_f) & BOARD_RTC_PIN_IO) == 0) {
        const uint32_t shift = 8 * (offset + width - 1 - dataLast);
        const bool line = model_f.phase == phaseT::Read ? model_f.output : true;
        value = line ? value | BOARD_RTC_PIN_IO << shift : value & ~(BOARD_RTC_PIN_IO << shift);
    }
    return value;
}

void portWrite(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    std::lock_guard guard(model_f.lock);
    boardModelBytesStore(&model_f.port[offset], width, value);
    pinsUpdate();
}

}  // namespace

BOOL BoardModelRtcAttach()
{
    std::lock_guard guard(model_f.lock);
    if (model_f.mapped)
        return TRUE;
    const boardModelDeviceT port = {"cpm-port-c", portFirst_f, portFirst_f + portSize_f - 1,
                                    portRead, portWrite, nullptr};
    if (!BoardBusDeviceAdd(&port))
        return FALSE;
    contentsLoad();
    model_f.mapped = true;
    return TRUE;
}
