// The I2C buses: which device a bus's address byte reaches, its route
// check, the board-state page's faults, and the log of bus conditions. The
// devices' own behaviour is in board_model_i2c_devices.cpp.
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "board_model_i2c_bus.h"
#include "board_model_module.h"
#include "board_model_xcvr.h"
#include "board_page.h"

namespace {

constexpr uint32_t BUSES = 2;
constexpr uint8_t IDLE_LINE = 0xFF;

// One bay's module as last seen: its type, whether it was powered in its
// bay, and its placed devices.
struct boardI2cBayT {
    uint32_t type = 0;
    BOOL active = FALSE;
    const boardLayoutT *layout = nullptr;
    std::vector<boardI2cDeviceT> devices;
};

// The bus a controller drives: the device it addressed and which way.
struct boardI2cBusStateT {
    boardI2cDeviceT *addressed = nullptr;
    BOOL reading = FALSE;
};

struct boardI2cBusesT {
    std::mutex lock;
    const boardLayoutT *layout = nullptr;
    boardI2cModuleLayoutGetT moduleLayoutGet = nullptr;
    std::vector<boardI2cDeviceT> devices;
    std::array<boardI2cBayT, BOARD_LAYOUT_MODULE_BAYS> bays;
    std::array<boardI2cBusStateT, BUSES> buses;
    std::deque<boardI2cFrameT> log;
};

boardI2cBusesT &buses_s = *new boardI2cBusesT;

void logAdd(uint32_t bus, boardI2cFrameWhatT what, uint8_t byte, BOOL acknowledged)
{
    if (buses_s.log.size() >= BOARD_I2C_FRAME_LOG_MAX)
        buses_s.log.pop_front();
    buses_s.log.push_back({bus, what, byte, acknowledged});
}

std::vector<boardI2cDeviceT> devicesOf(const boardLayoutT &layout, int bay)
{
    std::vector<boardI2cDeviceT> devices;
    for (const boardLayoutI2cDeviceT &place : layout.i2cDevices) {
        devices.push_back(BoardI2cDeviceMake(&place, bay));
        BoardXcvrDeviceWire(&devices.back(), layout);
    }
    return devices;
}

// The module type of a bay's identity record (big-endian first two bytes).
uint32_t moduleTypeOf(const boardPageModuleT &module)
{
    return (static_cast<uint32_t>(module.identity[0].load()) << 8) | module.identity[1].load();
}

BOOL moduleActive(uint32_t bay)
{
    const boardPageModuleT &module = BoardPageAttach()->modules[bay];
    return module.present.load() != 0 &&
           (module.control.load() & BOARD_MODULE_CONTROL_POWER) != 0;
}

// A bus that addressed one of the bay's devices lets go of it before the
// devices are replaced.
void addressedRelease(const boardI2cBayT &slot)
{
    for (boardI2cBusStateT &state : buses_s.buses)
        if (state.addressed != nullptr && !slot.devices.empty() &&
            state.addressed >= slot.devices.data() &&
            state.addressed < slot.devices.data() + slot.devices.size())
            state = {};
}

// Follows the bays: a module of another type than the one placed, or one
// that was pulled or lost its power and came back, gets its own devices
// (fresh, as a newly inserted module's are).
void baysFollow()
{
    for (uint32_t bay = 0; bay < BOARD_LAYOUT_MODULE_BAYS; ++bay) {
        boardI2cBayT &slot = buses_s.bays[bay];
        const boardPageModuleT &module = BoardPageAttach()->modules[bay];
        const uint32_t type = module.present.load() != 0 ? moduleTypeOf(module) : 0;
        const BOOL active = moduleActive(bay);
        if (type == slot.type && active == slot.active)
            continue;
        addressedRelease(slot);
        slot = boardI2cBayT{};
        slot.type = type;
        slot.active = active;
        if (type != 0 && buses_s.moduleLayoutGet != nullptr)
            slot.layout = buses_s.moduleLayoutGet(type);
        if (slot.layout != nullptr)
            slot.devices = devicesOf(*slot.layout, static_cast<int>(bay));
    }
}

boardI2cDeviceT *deviceNamed(std::vector<boardI2cDeviceT> &devices, const std::string &name)
{
    for (boardI2cDeviceT &device : devices)
        if (device.place->name == name)
            return &device;
    return nullptr;
}

// A board-logic register as the register file keeps it in the board-state
// page (the multiplexer settings are plain registers there), read without
// going over the bus: no trace entry, no side effect. Wider registers are
// consecutive bytes, the first the most significant.
uint32_t pldRegisterPeek(uint32_t address, uint32_t accessWidth)
{
    const uint32_t bytes = accessWidth == 32 ? 4 : accessWidth == 16 ? 2 : 1;
    boardPageT *page = BoardPageAttach();
    uint32_t word = 0;
    for (uint32_t at = 0; at < bytes; ++at)
        word = (word << 8) | page->pld[(address + at) % BOARD_PAGE_PLD_REGISTERS].load();
    return word;
}

// The current value of a logical register, from the tables that name it:
// a board-logic field from the register file's page, an expander's pin
// from the expander's model (an input pin reads pulled up, or the cage
// line on it). FALSE when the tables do not know it.
BOOL registerValue(const boardLayoutT &layout, std::vector<boardI2cDeviceT> &devices,
                   const std::string &name, uint32_t *value)
{
    const auto logical = std::find_if(layout.logical.begin(), layout.logical.end(),
                                      [&](const boardLayoutLogicalT &l) { return l.name == name; });
    if (logical == layout.logical.end())
        return FALSE;
    const auto physical =
        std::find_if(layout.physical.begin(), layout.physical.end(),
                     [&](const boardLayoutPhysicalT &p) { return p.name == logical->physical; });
    if (physical == layout.physical.end())
        return FALSE;
    uint32_t word = 0;
    if (physical->kind == BOARD_REGISTER_PLD) {
        word = pldRegisterPeek(physical->address, physical->accessWidth);
    } else {
        const boardI2cDeviceT *expander = deviceNamed(devices, physical->device);
        if (expander == nullptr)
            return FALSE;
        word = BoardI2cExpanderPins(*expander);
    }
    const uint32_t mask = logical->width >= 32 ? 0xFFFFFFFFu : (1u << logical->width) - 1;
    uint32_t field = (word >> logical->shift) & mask;
    if (logical->invert != 0)
        field ^= mask;
    *value = field;
    return TRUE;
}

BOOL routeOn(const std::vector<boardLayoutRouteStepT> &route, const boardLayoutT &layout,
             std::vector<boardI2cDeviceT> &devices)
{
    for (const boardLayoutRouteStepT &step : route) {
        uint32_t value = 0;
        if (!registerValue(layout, devices, step.reg, &value) || value != step.on)
            return FALSE;
    }
    return TRUE;
}

// A device is connected while its route (a module's: the bay's route on
// the main board, then its own) is switched on.
BOOL connected(const boardI2cDeviceT &device)
{
    const std::vector<boardLayoutRouteStepT> &route = device.place->route;
    if (device.bay < 0)
        return routeOn(route, *buses_s.layout, buses_s.devices);
    const auto bay = static_cast<uint32_t>(device.bay);
    boardI2cBayT &slot = buses_s.bays[bay];
    return moduleActive(bay) &&
           routeOn(buses_s.layout->bayRoutes[bay], *buses_s.layout, buses_s.devices) &&
           routeOn(route, *slot.layout, slot.devices);
}

// The page's fault for the device: its addressing goes unacknowledged
// while the count lasts (counted down here).
BOOL nackInjected(const boardI2cDeviceT &device)
{
    // The launcher writes the name before it sets the count (releasing it).
    boardPageT *page = BoardPageAttach();
    uint32_t count = page->i2cNackCount.load(std::memory_order_acquire);
    if (count == 0)
        return FALSE;
    const std::string wanted(page->i2cNackDevice,
                             strnlen(page->i2cNackDevice, sizeof page->i2cNackDevice));
    if (wanted != device.place->name && wanted != BoardI2cDeviceName(device))
        return FALSE;
    while (count > 0 && !page->i2cNackCount.compare_exchange_weak(count, count - 1)) {
    }
    return count > 0;
}

// The connected device at the address on the bus; null when none answers.
boardI2cDeviceT *deviceAt(uint32_t bus, uint32_t address)
{
    if (buses_s.layout == nullptr)
        return nullptr;
    baysFollow();
    auto match = [&](boardI2cDeviceT &device) {
        return device.place->controller == bus && device.place->address == address &&
               connected(device);
    };
    for (boardI2cDeviceT &device : buses_s.devices)
        if (match(device))
            return &device;
    for (boardI2cBayT &slot : buses_s.bays)
        for (boardI2cDeviceT &device : slot.devices)
            if (match(device))
                return &device;
    return nullptr;
}

}  // namespace

BOOL BoardModelI2cBusPlace(const boardLayoutT *layout, boardI2cModuleLayoutGetT moduleLayoutGet)
{
    if (layout == nullptr)
        return FALSE;
    {
        std::lock_guard guard(buses_s.lock);
        buses_s.layout = layout;
        buses_s.moduleLayoutGet = moduleLayoutGet;
        buses_s.devices = devicesOf(*layout, -1);
        buses_s.bays = {};
        buses_s.buses = {};
    }
    for (uint32_t index = 0; index < layout->controllers.size(); ++index) {
        const boardLayoutI2cControllerT &controller = layout->controllers[index];
        if (controller.type == BOARD_I2C_CONTROLLER_ON_CHIP)
            boardModelI2cOnChipWire(index, controller.vector);
        else if (controller.type == BOARD_I2C_CONTROLLER_CPM)
            boardModelI2cCpmWire(index, controller.vector);
    }
    return TRUE;
}

void BoardModelI2cBusStart(uint32_t bus, BOOL repeated)
{
    std::lock_guard guard(buses_s.lock);
    if (bus >= BUSES)
        return;
    // A repeated START ends what the addressed device was given, as a STOP
    // does: its writes are kept before the next addressing.
    if (buses_s.buses[bus].addressed != nullptr)
        BoardI2cDeviceStop(buses_s.buses[bus].addressed);
    buses_s.buses[bus] = {};
    logAdd(bus, repeated ? boardI2cFrameWhatT::RepeatedStart : boardI2cFrameWhatT::Start, 0, FALSE);
}

BOOL BoardModelI2cBusAddress(uint32_t bus, uint8_t addressByte)
{
    std::lock_guard guard(buses_s.lock);
    if (bus >= BUSES)
        return FALSE;
    boardI2cBusStateT &state = buses_s.buses[bus];
    const BOOL reading = (addressByte & 1) != 0;
    boardI2cDeviceT *device = deviceAt(bus, addressByte >> 1);
    if (device != nullptr && (nackInjected(*device) || !BoardI2cDeviceStart(device, reading)))
        device = nullptr;
    state.addressed = device;
    state.reading = reading;
    logAdd(bus, boardI2cFrameWhatT::Address, addressByte, device != nullptr);
    return device != nullptr;
}

BOOL BoardModelI2cBusWrite(uint32_t bus, uint8_t byte)
{
    std::lock_guard guard(buses_s.lock);
    if (bus >= BUSES)
        return FALSE;
    const boardI2cBusStateT &state = buses_s.buses[bus];
    const BOOL acknowledged = state.addressed != nullptr && !state.reading &&
                              BoardI2cDeviceWrite(state.addressed, byte);
    logAdd(bus, boardI2cFrameWhatT::Write, byte, acknowledged);
    return acknowledged;
}

uint8_t BoardModelI2cBusRead(uint32_t bus, BOOL acknowledge)
{
    std::lock_guard guard(buses_s.lock);
    if (bus >= BUSES)
        return IDLE_LINE;
    boardI2cBusStateT &state = buses_s.buses[bus];
    uint8_t byte = IDLE_LINE;
    if (state.addressed != nullptr && state.reading)
        byte = BoardI2cDeviceRead(state.addressed);
    // Without the master's acknowledge the device lets go of the bus.
    if (!acknowledge)
        state.addressed = nullptr;
    logAdd(bus, boardI2cFrameWhatT::Read, byte, acknowledge);
    return byte;
}

void BoardModelI2cBusStop(uint32_t bus)
{
    std::lock_guard guard(buses_s.lock);
    if (bus >= BUSES)
        return;
    if (buses_s.buses[bus].addressed != nullptr)
        BoardI2cDeviceStop(buses_s.buses[bus].addressed);
    buses_s.buses[bus] = {};
    logAdd(bus, boardI2cFrameWhatT::Stop, 0, FALSE);
}

BOOL BoardModelI2cBusForeignBusy()
{
    return BoardPageAttach()->i2cBusBusy.load() != 0 ? TRUE : FALSE;
}

void BoardModelI2cFrameLogClear()
{
    std::lock_guard guard(buses_s.lock);
    buses_s.log.clear();
}

std::vector<boardI2cFrameT> BoardModelI2cFrameLogGet()
{
    std::lock_guard guard(buses_s.lock);
    return {buses_s.log.begin(), buses_s.log.end()};
}

BOOL BoardModelI2cExpanderOutputGet(const std::string &name, uint32_t *output)
{
    std::lock_guard guard(buses_s.lock);
    baysFollow();
    auto find = [&](std::vector<boardI2cDeviceT> &devices) -> const boardI2cDeviceT * {
        for (const boardI2cDeviceT &device : devices)
            if (BoardI2cDeviceName(device) == name &&
                (device.place->kind == boardI2cDeviceKindT::Expander16 ||
                 device.place->kind == boardI2cDeviceKindT::Expander8))
                return &device;
        return nullptr;
    };
    const boardI2cDeviceT *device = find(buses_s.devices);
    for (boardI2cBayT &slot : buses_s.bays)
        if (device == nullptr)
            device = find(slot.devices);
    if (device == nullptr || output == nullptr)
        return FALSE;
    *output = device->output;
    return TRUE;
}
