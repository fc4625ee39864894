// The board's 1-Wire line: the drive, programming, sample and select
// registers, timed on the calling thread's model clock. A low pulse of at
// least 480 us is a reset, answered by a presence pulse when the selected
// memory exists; a shorter one is a bit slot: the master wrote a 1 when it
// released within 30 us, and a memory sending a 0 holds the line low for
// 60 us from the slot's start.
//
// The line's pulses and windows are measured on the thread's virtual clock
// alone, which the master's short delays advance: it runs each sequence
// with interrupts off, and a host preemption between two register accesses
// must not stretch a slot into a reset or a 1 into a 0, as nothing could on
// the board. The programming pulse, whose 1 ms delay sleeps, is measured on
// the full model clock (BoardModelMicrosecondsNow).
#include <mutex>

#include "board_model.h"
#include "board_model_onewire.h"
#include "board_model_onewire_int.h"
#include "board_model_pld.h"
#include "board_page.h"
#include "board_page_pprom.h"
#include "os.h"

namespace {

constexpr uint64_t RESET_LOW_MIN_US = 480;
constexpr uint64_t WRITE_ONE_LOW_MAX_US = 30;
constexpr uint64_t PRESENCE_DELAY_US = 15;
constexpr uint64_t PRESENCE_LENGTH_US = 240;
constexpr uint64_t ZERO_HOLD_US = 60;
constexpr uint64_t PROGRAM_PULSE_MIN_US = 480;
constexpr uint8_t LINE_BIT = 0x01;
constexpr uint8_t SAMPLE_HIGH = 0x80;

struct oneWireModelT {
    std::mutex lock;
    uint8_t select = 0;
    bool driven = false;         // the master pulls the line low
    uint64_t lowSince = 0;       // virtual clock
    bool programming = false;
    uint64_t programSince = 0;   // model clock
    uint64_t presenceFrom = 0;   // the memory's presence pulse (virtual clock)
    uint64_t presenceUntil = 0;
    uint64_t holdUntil = 0;      // the memory holds a 0 bit (virtual clock)
    bool sending = false;        // the slot now running carries a bit the memory sends
    oneWireModelDeviceT device;
};

oneWireModelT &model_f()
{
    static oneWireModelT model;
    return model;
}

// The file of the memory the select register connects; empty when none is
// there (a supply bay without a supply).
std::string selectedPath_f(uint8_t select)
{
    const char *name = nullptr;
    boardPageT *page = BoardPageAttach();
    if (select == BOARD_PLD_PPROM_SELECT_MAIN)
        name = BOARD_PPROM_MAIN;
    else if (select == BOARD_PLD_PPROM_SELECT_PSU_LEFT && page->psu[0].present.load() != 0)
        name = BOARD_PPROM_PSU_LEFT;
    else if (select == BOARD_PLD_PPROM_SELECT_PSU_RIGHT && page->psu[1].present.load() != 0)
        name = BOARD_PPROM_PSU_RIGHT;
    const char *directory = nullptr;
    if (name == nullptr || OsBoardDirectoryGet(&directory) != Success)
        return {};
    return BoardPpromPath(directory, name);
}

void fallingEdge_f(oneWireModelT *model)
{
    model->driven = true;
    model->lowSince = BoardModelVirtualMicrosecondsGet();
    model->holdUntil = 0;
    oneWireModelDeviceT &device = model->device;
    model->sending = device.present && !device.transmit.empty();
    if (model->sending && device.transmit.front() == 0)
        model->holdUntil = model->lowSince + ZERO_HOLD_US;
}

void risingEdge_f(oneWireModelT *model)
{
    model->driven = false;
    const uint64_t released = BoardModelVirtualMicrosecondsGet();
    const uint64_t low = released - model->lowSince;
    oneWireModelDeviceT &device = model->device;
    if (low >= RESET_LOW_MIN_US) {
        OneWireModelDeviceReset(&device, selectedPath_f(model->select));
        model->sending = false;
        model->holdUntil = 0;
        model->presenceFrom = device.present ? released + PRESENCE_DELAY_US : 0;
        model->presenceUntil = device.present ? model->presenceFrom + PRESENCE_LENGTH_US : 0;
        return;
    }
    if (!device.present)
        return;
    if (model->sending) {
        device.transmit.pop_front();
        model->sending = false;
        return;
    }
    OneWireModelDeviceBitReceived(&device, low <= WRITE_ONE_LOW_MAX_US ? 1 : 0);
}

void driveWrite_f(oneWireModelT *model, uint32_t value)
{
    const bool low = (value & LINE_BIT) != 0;
    if (low && !model->driven)
        fallingEdge_f(model);
    else if (!low && model->driven)
        risingEdge_f(model);
}

void programWrite_f(oneWireModelT *model, uint32_t value)
{
    const bool on = (value & LINE_BIT) != 0;
    const uint64_t now = BoardModelMicrosecondsNow();
    if (on && !model->programming) {
        model->programming = true;
        model->programSince = now;
    } else if (!on && model->programming) {
        model->programming = false;
        if (now - model->programSince >= PROGRAM_PULSE_MIN_US && model->device.present)
            OneWireModelDeviceProgram(&model->device);
    }
}

uint32_t sample_f(const oneWireModelT &model)
{
    const uint64_t now = BoardModelVirtualMicrosecondsGet();
    const bool presence = now >= model.presenceFrom && now < model.presenceUntil;
    const bool low = model.driven || presence || now < model.holdUntil;
    return low ? 0 : SAMPLE_HIGH;
}

}  // namespace

uint32_t BoardModelOneWireRead(uint32_t address)
{
    oneWireModelT &model = model_f();
    std::lock_guard<std::mutex> guard(model.lock);
    if (address == BOARD_PLD_ONEWIRE_SAMPLE)
        return sample_f(model);
    if (address == BOARD_PLD_PPROM_SELECT)
        return model.select;
    return 0;
}

void BoardModelOneWireWrite(uint32_t address, uint32_t value)
{
    oneWireModelT &model = model_f();
    std::lock_guard<std::mutex> guard(model.lock);
    if (address == BOARD_PLD_ONEWIRE_DRIVE)
        driveWrite_f(&model, value);
    else if (address == BOARD_PLD_ONEWIRE_PROGRAM)
        programWrite_f(&model, value);
    else if (address == BOARD_PLD_PPROM_SELECT)
        model.select = static_cast<uint8_t>(value);
}

void BoardModelOneWireReset()
{
    oneWireModelT &model = model_f();
    std::lock_guard<std::mutex> guard(model.lock);
    model.select = 0;
    model.driven = false;
    model.programming = false;
    model.presenceFrom = 0;
    model.presenceUntil = 0;
    model.holdUntil = 0;
    model.sending = false;
    OneWireModelDeviceReset(&model.device, {});
}
