// The port mode word in the hardware: the MAC's state, back pressure,
// pause, CRC checking, watchdog, speed, duplex and autonegotiation through
// the kit, the copper PHY's control and advertisement registers, the fibre
// PHY's gigabit mode; and jumbo frames on every port of an instance.
#include "if_table.h"
#include "shim_board_info.h"
#include "swmxgbic.h"
#include "swmxportmode.h"
#include "switchkit_device.h"
#include "switchkit_phy.h"
#include "switchkit_portmode.h"
#include "switchkit_vlan.h"
#include "switrace.h"

namespace {

constexpr uint32_t ADMIN_DOWN = 2;
constexpr uint32_t WATCHDOG_TIME = 1000;
constexpr uint32_t JUMBO_CODE = 5;
constexpr uint32_t NORMAL_CODE = 1;
constexpr uint32_t WORD_BITS = 32;

// PHY registers and their fields.
constexpr uint32_t PHY_CONTROL = 0;
constexpr uint32_t PHY_ADVERTISE = 4;
constexpr uint32_t PHY_GIG_CONTROL = 9;
constexpr uint32_t PHY_SPECIFIC_CONTROL = 24;
constexpr uint32_t PHY_FIBRE_MODE = 27;
constexpr uint32_t BIT_SPEED_LOW = 13;
constexpr uint32_t BIT_AUTONEG = 12;
constexpr uint32_t BIT_DUPLEX = 8;
constexpr uint32_t BIT_SPEED_HIGH = 6;
constexpr uint32_t BIT_RESET = 15;
constexpr uint32_t BIT_LOOPBACK = 14;
constexpr uint32_t BIT_FIBRE_GIG = 12;
constexpr uint32_t ADVERTISE_FIRST = 5;
constexpr uint32_t ADVERTISE_BITS = 4;
constexpr uint32_t ADVERTISE_ALL = 0xF;
constexpr uint32_t PAUSE_FIRST = 10;
constexpr uint32_t GIG_FIRST = 8;
constexpr uint32_t GIG_ALL = 3;
constexpr uint32_t CROSSOVER_FIRST = 5;

constexpr uint32_t SPEED_10G = 3;
constexpr uint32_t SPEED_1000 = 2;
constexpr uint32_t DUPLEX_FULL = 0;
constexpr uint32_t CFG_SPEED_1000 = 3;

// What a speed/duplex code gives: kit speed and duplex, the 10/100 and
// 1000 advertisements of a restricted autonegotiation.
struct speedCodeT {
    uint32_t speed;
    uint32_t duplex;
    uint32_t advertise;
    uint32_t gigabit;
};
constexpr speedCodeT SPEED_CODES[16] = {
    {0, 1, 0x1, 0}, {0, 0, 0x2, 0}, {1, 1, 0x4, 0}, {1, 0, 0x8, 0}, {2, 1, 0, 0x1}, {2, 0, 0, 0x2},
    {0, 1, 0, 0},   {3, 0, 0, 0},   {0, 1, 0x3, 0}, {1, 1, 0xC, 0}, {0, 1, 0, 0},   {0, 1, 0, 0},
    {0, 1, 0, 0},   {0, 1, 0, 0},   {0, 1, 0, 0},   {0, 1, 0, 0},
};
constexpr uint32_t CODE_10_AUTO_DUPLEX = 8;
constexpr uint32_t CODE_100_AUTO_DUPLEX = 9;

// Devices whose flow control is only the kit's pause enable, and those of
// them without a crossover setting.
constexpr uint32_t PAUSE_ONLY_DEVICES[] = {0x01D711AB, 0x01D111AB, 0x015111AB, 0x015511AB};
constexpr uint32_t NO_POLARITY_DEVICES[] = {0x01D111AB, 0x015111AB, 0x015511AB};

template <size_t N>
bool listed_f(const uint32_t (&list)[N], uint32_t value)
{
    for (uint32_t entry : list)
        if (entry == value)
            return true;
    return false;
}

bool hybridBoard_f(uint32_t board)
{
    return (board >= 217 && board <= 225) || board == 255 || board == 270 || board == 271 || board == 280;
}

bool fibrePhy_f(uint32_t board, const switchPortT &port)
{
    if (board >= 217 && board <= 225)
        return true;
    return port.gbicPort != 0 && (board == 267 || board == 271 || board == 273);
}

uint32_t deviceType_f(const swmxDynT *dyn)
{
    const switchKitDeviceT *device = SwitchKitDeviceGet(static_cast<uint8_t>(dyn->devNum));
    return device != nullptr ? device->deviceType : 0;
}

// A port's bit in a pair of words: the first for device ports 32-63.
void portBitSet_f(std::array<uint32_t, 2> *set, uint32_t devicePort, bool on)
{
    const uint32_t word = devicePort >= WORD_BITS ? 0 : 1;
    const uint32_t bit = 1U << (devicePort % WORD_BITS);
    (*set)[word] = on ? ((*set)[word] | bit) : ((*set)[word] & ~bit);
}

struct modeStepT {
    switchInstanceT *instance;
    switchPortT *port;
    const swmxDynT *dyn;
    uint8_t device;
    uint8_t p;
    uint32_t word;
};

// The failure report of a step; -200.
int32_t stop_f(const modeStepT &s, uint32_t status, const char *what)
{
    switchTraceError("(%u) swmxPortSetMode Port:%P - %s, error %u", status, s.port->displayNum, what, status);
    return SWITCH_ERR_GENERAL;
}

void phy_f(const modeStepT &s, uint32_t reg, uint32_t value, uint32_t first, uint32_t count)
{
    swmxPhyWriteDataToRegister(s.dyn, s.port, reg, value, first, count);
}

int32_t flowControl_f(const modeStepT &s, uint32_t mode)
{
    const uint32_t pause = (mode & SWMX_MODE_PAUSE) != 0 ? 1 : 0;
    if (!listed_f(PAUSE_ONLY_DEVICES, deviceType_f(s.dyn))) {
        GT_STATUS status = corePortPauseAnSet(s.device, s.p, pause, pause);
        if (status != GT_OK)
            return stop_f(s, status, "Cannot set pause AN");
        const uint32_t written =
            swmxPhyWriteDataToRegister(s.dyn, s.port, PHY_ADVERTISE, pause != 0 ? 3 : 0, PAUSE_FIRST, 2);
        if (written != GT_OK)
            return stop_f(s, written, "Cannot set pause AN on PHY");
    }
    const GT_STATUS status = corePortPauseSet(s.device, s.p, pause);
    return status != GT_OK ? stop_f(s, status, "Cannot set pause") : SWITCH_OK;
}

int32_t speedDuplex_f(const modeStepT &s, uint32_t mode, const speedCodeT &code, uint32_t codeNumber)
{
    const bool copper = s.port->gbicPort == 0;
    GT_STATUS status = corePortDuplexSet(s.device, s.p, code.duplex);
    if (status != GT_OK)
        return stop_f(s, status, "Cannot set duplex");
    if (copper)
        phy_f(s, PHY_CONTROL, code.duplex == DUPLEX_FULL ? 1 : 0, BIT_DUPLEX, 1);
    status = corePortSpeedSet(s.device, s.p, code.speed);
    if (status != GT_OK)
        return stop_f(s, status, "Cannot set speed");
    if (copper && code.speed != SPEED_10G) {
        phy_f(s, PHY_CONTROL, code.speed == SPEED_1000 ? 0 : code.speed, BIT_SPEED_LOW, 1);
        phy_f(s, PHY_CONTROL, code.speed == SPEED_1000 ? 1 : 0, BIT_SPEED_HIGH, 1);
    }
    const uint32_t autoneg = (mode & SWMX_MODE_AUTONEG) != 0 ? 1 : 0;
    status = corePortSpeedAnSet(s.device, s.p, autoneg);
    if (status != GT_OK)
        return stop_f(s, status, "Cannot set speed AN");
    status = corePortDuplexAnSet(s.device, s.p, autoneg);
    if (status != GT_OK)
        return stop_f(s, status, "Cannot set duplex AN");
    if (!copper)
        return SWITCH_OK;
    phy_f(s, PHY_CONTROL, autoneg, BIT_AUTONEG, 1);
    if (autoneg == 0)
        return SWITCH_OK;
    if ((mode & SWMX_MODE_RESTRICT) != 0) {
        if (codeNumber == CODE_10_AUTO_DUPLEX || codeNumber == CODE_100_AUTO_DUPLEX)
            phy_f(s, PHY_ADVERTISE, 0, ADVERTISE_FIRST, ADVERTISE_BITS);
        phy_f(s, PHY_ADVERTISE, code.advertise, ADVERTISE_FIRST, ADVERTISE_BITS);
        phy_f(s, PHY_GIG_CONTROL, code.gigabit, GIG_FIRST, 2);
    } else {
        phy_f(s, PHY_ADVERTISE, ADVERTISE_ALL, ADVERTISE_FIRST, ADVERTISE_BITS);
        phy_f(s, PHY_GIG_CONTROL, GIG_ALL, GIG_FIRST, 2);
    }
    return SWITCH_OK;
}

// The fibre PHY's gigabit bit follows a forced 1000 Mb/s configuration;
// written only when it changes, each time with a PHY reset.
void fibreGigMode_f(const modeStepT &s)
{
    switchPortT &port = *s.port;
    const bool forced = port.cfgSpeed == CFG_SPEED_1000 && port.autoneg == 0 && port.autonegAtSpeed == 0;
    if (forced == (port.fibreGigMode != 0))
        return;
    phy_f(s, PHY_FIBRE_MODE, forced ? 1 : 0, BIT_FIBRE_GIG, 1);
    port.fibreGigMode = forced ? 1 : 0;
    phy_f(s, PHY_CONTROL, 1, BIT_RESET, 1);
}

}  // namespace

uint32_t swmxPortSetPolarity(switchInstanceT *instance, const switchPortT *port, uint32_t code)
{
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || port == nullptr)
        return 1;
    return swmxPhyWriteDataToRegister(dyn, port, PHY_SPECIFIC_CONTROL, code, CROSSOVER_FIRST, 2);
}

uint32_t swmxPortSetLoopback(switchInstanceT *instance, const switchPortT *port, uint32_t on)
{
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || port == nullptr)
        return 1;
    return swmxPhyWriteDataToRegister(dyn, port, PHY_CONTROL, on != 0 ? 1 : 0, BIT_LOOPBACK, 1);
}

int32_t swmxPortSetMode(switchInstanceT *instance, switchPortT *port, uint32_t mode)
{
    const uint32_t baseBoard = boardTypeCodeGet(0);
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxPortSetMode Port:%P Mode:%u", port != nullptr ? port->displayNum : 0, mode);
    if (instance == nullptr || port == nullptr)
        return SWITCH_ERR_NO_PORT;
    swmxDynT *sets = swmxDynGet(instance);
    if (sets == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    const swmxDynT *dyn = sets;
    const modeStepT s{instance, port, dyn, static_cast<uint8_t>(dyn->devNum), static_cast<uint8_t>(port->portOnDevice),
                      swmxPortWord(dyn, port->portOnDevice)};
    port->modeApplied = 1;
    const bool down = port->ifEntry != nullptr && port->ifEntry->ifAdminStatus == ADMIN_DOWN;
    GT_STATUS status = gprtPortEnable(s.word, down ? 0 : 1);
    if (status != GT_OK)
        return stop_f(s, status, "Cannot set state");
    const uint32_t codeNumber = (mode & SWMX_MODE_SPEED_MASK) >> SWMX_MODE_SPEED_SHIFT;
    const speedCodeT &code = SPEED_CODES[codeNumber];
    const bool restricted = swmxRestrictedDeviceGet(instance) != 0;
    if (!restricted && dyn->boardType != 265 && dyn->boardType != 272) {
        const bool on = (mode & SWMX_MODE_BACK_PRESSURE) != 0;
        status = corePortBackPressureSet(s.device, s.p, on ? 1 : 0);
        if (status != GT_OK) {
            switchTraceError("(%u) swmxPortSetMode Port:%P - Cannot set back pressure %s, error %u", status,
                             port->displayNum, on ? "on" : "off", status);
            return SWITCH_ERR_GENERAL;
        }
    }
    int32_t result = flowControl_f(s, mode);
    if (result != SWITCH_OK)
        return result;
    status = gprtForceLinkDown(s.word, 0);
    if (status != GT_OK)
        return stop_f(s, status, "Cannot set force link down");
    if (!restricted) {
        status = corePortCrcCheckSet(s.device, s.p, 1);
        if (status != GT_OK)
            return stop_f(s, status, "Cannot set crc check");
    }
    if (port->gbicPort == 0 && !listed_f(NO_POLARITY_DEVICES, deviceType_f(dyn))) {
        const uint32_t crossover = (mode & SWMX_MODE_AUTO_MDIX) != 0 ? 3 : (mode & SWMX_MODE_MANUAL_MDI) != 0 ? 2 : 1;
        const uint32_t set = swmxPortSetPolarity(instance, port, crossover);
        if (set != 0)
            return stop_f(s, set, "Cannot enable Auto MDI/MDIX");
    }
    status = corePortWatchdogSet(s.device, s.p, 1, WATCHDOG_TIME);
    if (status != GT_OK)
        return stop_f(s, status, "Cannot set port watchdog");
    const uint32_t actual = port->siModeAct;
    if ((mode & SWMX_MODE_BIT4) != 0 && (actual & SWMX_MODE_BIT4) == 0)
        portBitSet_f(&sets->modeBit4Ports, s.p, true);
    else if ((mode & SWMX_MODE_BIT4) == 0 && (actual & SWMX_MODE_BIT4) != 0)
        portBitSet_f(&sets->modeBit4Ports, s.p, false);
    if (port->linkPollAllowed != 0 && (mode & SWMX_MODE_LINK_POLL) != 0 && (actual & SWMX_MODE_LINK_POLL) == 0) {
        portBitSet_f(&sets->linkUpdatePorts, s.p, true);
        utlTimerStart(&instance->linkUpdateTimer);
    }
    if (hybridBoard_f(baseBoard) && port->gbicPort != 0 && port->xcvrPresent != 0 &&
        SwmxXcvrSupportsMultiSpeed(port) != 0) {
        const uint32_t set = SwmxXcvrHybridSetMode(dyn, port, mode);
        if (set != 0) {
            switchTraceError("(%u) swmxPortSetMode SFP Port:%P - Cannot set speed/duplex, error %u", set,
                             port->displayNum, set);
            return SWITCH_ERR_GENERAL;
        }
    } else if (!restricted) {
        result = speedDuplex_f(s, mode, code, codeNumber);
        if (result != SWITCH_OK)
            return result;
    }
    if (fibrePhy_f(dyn->boardType, *port))
        fibreGigMode_f(s);
    port->siModeReq = (mode & ~SWMX_MODE_LINK_UP) | (port->siModeReq & SWMX_MODE_LINK_UP);
    if (hybridBoard_f(baseBoard) && (mode & SWMX_MODE_LOOPBACK) != 0) {
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxPortSetMode(): Re-configuring loopback on port %P\r\n", port->displayNum);
        const uint32_t set = swmxPortSetLoopback(instance, port, 1);
        if (set != 0) {
            switchTraceError("(%u) swmxPortSetMode(): swmxPortSetLoopback() returned %u when trying to re-enable "
                             "loopback on port %P\r\n",
                             set, set, port->displayNum);
            return SWITCH_ERR_GENERAL;
        }
    }
    return SWITCH_OK;
}

int32_t swmxJumboSet(switchInstanceT *instance, uint32_t enable)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxJumboSet [%u] - %s Jumbo Frame", instance != nullptr ? instance->index : 0,
                    enable != 0 ? "Enable" : "Disable");
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    uint32_t failed = 0;
    for (uint32_t k = 0; k < instance->portCount && k < SWITCH_DEV_PORT_MAX; ++k) {
        const absPortNumT abs = instance->absPort[k];
        switchPortT *port = switchPortGet(abs);
        if (port == nullptr)
            return SWITCH_ERR_GENERAL;
        const GT_STATUS status = corePortMaxRxSizeSet(static_cast<uint8_t>(dyn->devNum), static_cast<uint8_t>(k),
                                                      enable != 0 ? JUMBO_CODE : NORMAL_CODE);
        // The records say what the port takes: a refused size leaves them.
        if (status == GT_OK) {
            port->maxFrameSize = enable != 0 ? SWMX_FRAME_JUMBO : SWMX_FRAME_NORMAL;
            if (port->ifEntry != nullptr)
                port->ifEntry->ifMtu = enable != 0 ? SWMX_MTU_JUMBO : SWMX_MTU_NORMAL;
        }
        failed |= status;
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxJumboSet [%u] - port=%u, absPortNum=%u\r\n", instance->index, k, abs);
    }
    if (failed != 0) {
        switchTraceError("(%u) swmxJumboSet [%u] - Unable to set jumbo frame size", failed, instance->index);
        return SWITCH_ERR_GENERAL;
    }
    switchTraceInfo(SWMX_MAIN_SOURCE, "swmxJumboSet [%u] - %s jumbo frame", instance->index,
                    enable != 0 ? "Enable" : "Disable");
    return SWITCH_OK;
}
